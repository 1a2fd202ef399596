#pragma once

// One stored tool setting: an identifier ("opacity", "fillScale", ...), the label and unit
// the screen shows, and a number (a 0/1 flag, an integer mode or an amount). It belongs to
// the set whose identifier it keeps in "settingSet" (a set is unique per identifier).

#include "platform/store/ManagedObject.h"

#include <string>

namespace lumigra {

class Setting : public platform::ManagedObject {
public:
    static constexpr const char* kEntity = "Setting";

    std::string identifier() const;
    std::string title() const;
    std::string unit() const;
    double value() const;
    std::string settingSetIdentifier() const;

    void setIdentifier(const std::string& identifier);
    void setTitle(const std::string& title);
    void setUnit(const std::string& unit);
    // Stores the number only; ToolSettings::setSettingValue also reaches the engine.
    void setStoredValue(double value);
    void setSettingSetIdentifier(const std::string& identifier);

private:
    std::string text(const char* key) const;
};

}  // namespace lumigra
