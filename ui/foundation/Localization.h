#pragma once

// Every user-visible text of the app is a key of the strings table, translated here.
// The app installs its language-aware lookup at start (the "language" preference);
// until then texts come from the main bundle in the user's language.

#include <functional>
#include <string>
#include <vector>

namespace lumigra {

// The text for the key; the key itself when no table has it.
std::string localizedValue(const std::string& key);

// The text for a format key with its "%@" / "%1$@" places filled with the arguments, in
// order or by number, so a translation may put the name and the reason where its
// grammar wants them ("“%1$@” could not be imported: %2$@.").
std::string localizedFormat(const std::string& key, const std::vector<std::string>& arguments);

using LocalizedStringProvider = std::function<std::string(const std::string& key)>;
// nullptr goes back to the main bundle.
void setLocalizedStringProvider(LocalizedStringProvider provider);

}  // namespace lumigra
