#pragma once

// The sentences the PSD reader and importer write for a person: a format with "%@" or
// "%1$@"… places, passed through the translator the app sets (unset: as written, in
// English). The PSD sources stand alone (a sanitized test program builds them with zlib
// and nothing else), so the app's translation comes in through this hook.

#include <functional>
#include <string>
#include <vector>

namespace lumigra {

std::function<std::string(const std::string& key)>& psdTranslator();
std::string psdText(const std::string& format, const std::vector<std::string>& arguments = {});
// A name (a mode, a colour mode) in the chosen language, taken as it is.
std::string psdWord(const std::string& name);

}  // namespace lumigra
