/*
 * Joins the suite name, a colon and the bare key.
 */
#include "app/preferences/UserDefaultsKeys.h"

#include "app/config/Config.h"

namespace lumigra {

std::string formattedKey(const std::string& key) { return Config::suiteName() + ":" + key; }

}  // namespace lumigra
