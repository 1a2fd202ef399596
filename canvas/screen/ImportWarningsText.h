#pragma once

// The alert text that tells what an imported file could not keep as it was.

#include <string>
#include <vector>

namespace lumigra {

// The opening sentence in the user's language, then the reader's warnings as it wrote
// them: they quote the file's own layer and mode names.
std::string localizedImportWarnings(const std::string& fileName, const std::vector<std::string>& warnings);

}  // namespace lumigra
