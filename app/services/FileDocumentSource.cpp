#include "app/services/FileDocumentSource.h"

#include "platform/foundation/JsonValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"

#include <filesystem>

namespace lumigra {

namespace fs = std::filesystem;

namespace {
// Collection and document names are single plain names: nothing outside the folder.
bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}
}  // namespace

FileDocumentSource::FileDocumentSource(std::string folder, std::string fallbackFolder)
    : folder_(std::move(folder)), fallback_(std::move(fallbackFolder)) {}

std::optional<platform::Dictionary> FileDocumentSource::readDocument(const std::string& collection,
                                                                     const std::string& document,
                                                                     std::chrono::milliseconds) {
    if (!plainName(collection) || !plainName(document)) return std::nullopt;
    for (const auto& folder : {folder_, fallback_}) {
        if (folder.empty()) continue;
        const fs::path file = fs::path(folder) / collection / (document + ".json");
        std::error_code missing;
        if (!fs::is_regular_file(file, missing)) continue;
        // A file that is there but unreadable is no document: the built-in one does not
        // silently stand in for a configuration the user wrote.
        auto text = platform::readWholeFile(file.string());
        std::string error;
        auto value = text ? platform::valueFromJson(*text, &error) : std::nullopt;
        if (!value || !value->isDictionary()) {
            platform::logWarning("The document " + file.string() + " is not a JSON object" +
                                 (error.empty() ? "" : " (" + error + ")"));
            return std::nullopt;
        }
        return *value->asDictionary();
    }
    return std::nullopt;
}

}  // namespace lumigra
