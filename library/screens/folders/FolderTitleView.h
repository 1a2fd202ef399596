#pragma once

// The title view above a special cover of the carousel (a learning page, the activities,
// the community gallery, a highlight): its title, a subtitle under it, both in the
// item's own colour. The highlight's carries two buttons under the subtitle: the
// trailer on the left (untitled and inert without one) and the price on the right. It
// fades as its cover moves away from the centre, as the cover's own title does.

#include "platform/view/core/View.h"

#include <functional>
#include <memory>
#include <string>

namespace lumigra::platform {
class Button;
class Label;
}  // namespace lumigra::platform

namespace lumigra::library {

class FolderTitleView : public platform::View {
public:
    std::shared_ptr<platform::Label> titleLabel, subtitleLabel;
    std::shared_ptr<platform::Button> leftButton, rightButton;

    void setTexts(const std::string& title, const std::string& subtitle, const platform::ViewColor& colour);
    // The kind with buttons; without, the buttons are hidden and take no touches.
    void setNeedsButtons(bool needsButtons);
    bool needsButtons() const { return needsButtons_; }
    // Titles and actions of the buttons; an empty title leaves that button blank and
    // a missing action makes a tap on it do nothing.
    void setButtons(const std::string& leftTitle, std::function<void()> left, const std::string& rightTitle,
                    std::function<void()> right);
    // The height the view wants at a width: title, subtitle and, with buttons, their row.
    double preferredHeight() const;

    void layoutSubviews() override;

protected:
    FolderTitleView() = default;
    void didCreate() override;
    friend class platform::View;

private:
    bool needsButtons_ = false;
    std::function<void()> left_, right_;
};

}  // namespace lumigra::library
