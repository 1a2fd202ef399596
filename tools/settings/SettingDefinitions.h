#pragma once

// The settings a tool keeps: the seven every tool has and the fourteen a pattern adds,
// each with the label and unit the settings screen shows.

#include <optional>
#include <string>
#include <vector>

namespace lumigra {

struct SettingDefinition {
    std::string identifier;
    std::string title;
    std::string unit;  // "%", "°", "" or none (empty with hasUnit false)
    bool hasUnit = false;
};

const std::vector<SettingDefinition>& commonSettingDefinitions();
const std::vector<SettingDefinition>& patternSettingDefinitions();
std::optional<SettingDefinition> settingDefinition(const std::string& identifier);

}  // namespace lumigra
