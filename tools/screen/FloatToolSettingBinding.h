#pragma once

// An amount on a 0–100 slider with its title and value label; the slider snaps to the
// setting's stops (SettingSliderMapping).

#include "tools/screen/SettingSliderMapping.h"
#include "tools/screen/ToolSettingBinding.h"

namespace lumigra {

class Slider;

class FloatToolSettingBinding : public ToolSettingBinding {
public:
    static std::shared_ptr<FloatToolSettingBinding> setting(std::shared_ptr<ToolSettings> settings,
                                                            const std::string& identifier,
                                                            std::optional<std::string> variant = std::nullopt);
    bool isFloat() const override { return true; }
    bool isTracking() const { return tracking_; }
    bool needsSynchronization() const override { return !tracking_; }
    void reloadSetting() override;

    // The slider moved to a position; `stillTracking` while the finger is down.
    void sliderMoved(long position, bool stillTracking);
    const std::shared_ptr<Slider>& slider() const { return slider_; }
    std::string valueText() const;
    const SettingSliderMapping& mapping() const { return mapping_; }

protected:
    using ToolSettingBinding::ToolSettingBinding;
    std::shared_ptr<platform::View> makeView(const std::string& style) override;

private:
    SettingSliderMapping mapping_;
    std::shared_ptr<Slider> slider_;
    std::shared_ptr<platform::Label> valueLabel_;
    bool tracking_ = false;
};

}  // namespace lumigra
