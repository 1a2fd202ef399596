#pragma once

// A tool's stored settings as the canvas screen holds them (BoundToolSettings): the
// record bound to the loaded preset; a value set here is pushed and saved.

#include "canvas/tools/BoundToolSettings.h"

#include <memory>

namespace lumigra {

class ToolSettings;

class StoredToolSettings : public BoundToolSettings {
public:
    explicit StoredToolSettings(std::shared_ptr<ToolSettings> settings) : settings_(std::move(settings)) {}
    // Points the canvas's binder at the settings records.
    static void install();

    const std::shared_ptr<ToolSettings>& settings() const { return settings_; }
    void unbind() override;
    bool areEditable() const override;
    std::optional<double> value(const std::string& identifier) const override;
    void setValue(const std::string& identifier, double value) override;

private:
    std::shared_ptr<ToolSettings> settings_;
};

}  // namespace lumigra
