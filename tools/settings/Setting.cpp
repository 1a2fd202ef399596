/*
 * Reads and writes the fields of one setting record through the object store's generic values,
 * turning each into a plain string or number; nothing is cached here.
 */
#include "tools/settings/Setting.h"

namespace lumigra {

using platform::Value;

// A field that holds anything but a string reads as empty, so a caller of unit() can't tell a
// missing unit from an empty one.
std::string Setting::text(const char* key) const {
    Value v = ManagedObject::value(key);
    return v.isString() ? *v.asString() : std::string();
}

std::string Setting::identifier() const { return text("identifier"); }
std::string Setting::title() const { return text("title"); }
std::string Setting::unit() const { return text("unit"); }
double Setting::value() const { return ManagedObject::value("value").doubleValue(); }
std::string Setting::settingSetIdentifier() const { return text("settingSet"); }

void Setting::setIdentifier(const std::string& identifier) { setValue("identifier", identifier); }
void Setting::setTitle(const std::string& title) { setValue("title", title); }
void Setting::setUnit(const std::string& unit) { setValue("unit", unit); }
void Setting::setStoredValue(double value) { setValue("value", value); }
void Setting::setSettingSetIdentifier(const std::string& identifier) { setValue("settingSet", identifier); }

}  // namespace lumigra
