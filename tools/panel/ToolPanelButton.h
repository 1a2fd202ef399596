#pragma once

// One row of a tool panel: the sample of the tool's stroke, its name and its tip. It shows
// the selected look while it is the current tool's row and while a touch is down on it.
// The sample comes from the tool sketch maker; until it arrives the row shows a faint
// placeholder line.

#include "canvas/tools/ToolCase.h"
#include "platform/view/controls/Control.h"

#include <QImage>
#include <memory>

namespace lumigra {

class ToolPanelButton : public platform::Control {
public:
    static std::shared_ptr<ToolPanelButton> create(const std::shared_ptr<BasicTool>& tool);

    const std::shared_ptr<BasicTool>& tool() const { return tool_; }
    int buttonState() const { return state_; }
    void setButtonState(int state);
    const QImage& sample() const { return sample_; }
    void setSample(QImage sample);
    // Asks the sketch maker for the tool's sample at the row's size.
    void requestSample();

    void draw(QPainter& painter, const platform::Rect& rect) override;
    void setHighlighted(bool highlighted) override;

protected:
    ToolPanelButton() = default;
    friend class platform::View;

private:
    std::shared_ptr<BasicTool> tool_;
    int state_ = 0;
    QImage sample_;
};

}  // namespace lumigra
