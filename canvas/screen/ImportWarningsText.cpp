/*
 * Joins a translated opening sentence naming the file and the warnings just as given, separated by
 * spaces; without warnings the sentence stands alone.
 */
#include "canvas/screen/ImportWarningsText.h"

#include "ui/foundation/Localization.h"

namespace lumigra {

std::string localizedImportWarnings(const std::string& fileName, const std::vector<std::string>& warnings) {
    std::string message = localizedFormat("“%@” was imported with changes.", {fileName});
    for (const auto& warning : warnings) message += " " + warning;
    return message;
}

}  // namespace lumigra
