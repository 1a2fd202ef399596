#pragma once

// The button that stands for one tool case on the tool bars: the case's symbol over its
// name, in one of four states — normal, selected, open (the case's tools are shown) and
// hidden (slid out while it changes case).

#include "platform/view/controls/Control.h"

#include <functional>
#include <memory>
#include <string>

namespace lumigra {

class ToolCaseButton : public platform::Control {
public:
    enum State { Normal = 0, Selected = 1, Open = 2, Hidden = 3 };
    static constexpr double kSize = 52;

    static std::shared_ptr<ToolCaseButton> create(const std::string& identifier);

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(const std::string& identifier);
    // The case's name as drawn under its symbol, in the user's language.
    std::string caption() const;
    // The size and text a caption is drawn with to fit a width in points: 9 points (7.5
    // for names of more than 8 letters), smaller down to 6 when that is still too wide,
    // and cut with an ellipsis only when even 6 points are.
    static constexpr double kCaptionPointSize = 9;
    static constexpr double kLongCaptionPointSize = 7.5;
    static constexpr double kMinimumCaptionPointSize = 6;
    struct CaptionFit {
        double pointSize;
        std::string text;
    };
    static CaptionFit fitCaption(const std::string& caption, double width);
    int state() const { return state_; }
    void setState(int state);
    // Called on a tap (touch up inside).
    std::function<void(ToolCaseButton&)> selectionHandler;
    // A long press and a double tap; the button recognises them only once one is set.
    void setLongPressHandler(std::function<void(ToolCaseButton&)> handler);
    void setDoubleTapHandler(std::function<void(ToolCaseButton&)> handler);
    void longPress();
    void doubleTap();

    void draw(QPainter& painter, const platform::Rect& rect) override;
    void setHighlighted(bool highlighted) override;

protected:
    ToolCaseButton() = default;
    friend class platform::View;

private:
    std::string identifier_;
    int state_ = Normal;
    std::function<void(ToolCaseButton&)> longPressHandler_, doubleTapHandler_;
    bool recognisesLongPress_ = false, recognisesDoubleTap_ = false;
};

}  // namespace lumigra
