#pragma once

// A round sample of the tool whose settings are shown: a disc as wide as the brush shows
// at the canvas's fit zoom and as opaque as the tool, filled with the tool's look (the
// sample colour for drawing tools, the pattern's picture for pattern fills, which are
// always 100 points across whatever their scale). While it renders it follows every
// change of its settings; without a loaded engine tool it keeps what it showed.

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/view/core/View.h"
#include "tools/settings/ToolSettingsChangeWatch.h"

#include <memory>
#include <optional>

namespace lumigra {

class ToolSettings;

class ToolSampleView : public platform::View {
public:
    static constexpr double kFillSampleSize = 100;
    // The inner picture of a pattern sample (and the size asked of its preview).
    double maximumInnerWidth = 60, maximumInnerHeight = 60;

    ~ToolSampleView() override;

    void setSettings(const std::shared_ptr<ToolSettings>& settings);
    const std::shared_ptr<ToolSettings>& settings() const { return settings_; }
    // Reads the bound preset's width and opacity (a fill's opacity) under the engine lock.
    void updateSettings();
    void startRendering();
    void stopRendering();
    bool isRendering() const { return rendering_; }

    // The disc's diameter in points and its opacity (0-1).
    double size() const { return size_; }
    double sampleAlpha() const { return alpha_; }
    bool isFillSample() const { return fill_; }
    // What fills the disc: a picture, else a colour.
    const std::optional<platform::Image>& picture() const { return picture_; }
    const platform::Color& colour() const { return colour_; }

    platform::Size intrinsicContentSize() const override { return {size_, size_}; }
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    ToolSampleView();
    friend class platform::View;

private:
    std::shared_ptr<ToolSettings> settings_;
    double size_ = 0, alpha_ = 1;
    bool fill_ = false, rendering_ = false;
    std::optional<platform::Image> picture_;
    platform::Color colour_ = platform::Color::black();
    ToolSettingsChangeWatch settingsWatch_;
};

}  // namespace lumigra
