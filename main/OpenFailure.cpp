#include "main/OpenFailure.h"

#include "documents/DocumentError.h"
#include "documents/DocumentTypes.h"
#include "ui/foundation/Localization.h"

#include <unistd.h>

namespace lumigra {

namespace {

std::string shownName(const std::filesystem::path& url) {
    const auto name = url.filename().empty() ? url.parent_path().filename() : url.filename();
    return name.string();
}

}  // namespace

std::optional<std::string> OpenFailure::reasonBeforeReading(const std::filesystem::path& url) {
    std::error_code error;
    const auto status = std::filesystem::status(url, error);
    if (!std::filesystem::exists(status)) {
        const auto folder = url.parent_path();
        return folder.empty() ? localizedFormat("There is no “%@”.", {shownName(url)})
                              : localizedFormat("There is no “%1$@” in %2$@.", {shownName(url), folder.string()});
    }
    const bool folder = std::filesystem::is_directory(status);
    // A folder with our extension may be a drawing package; any other folder is not one.
    if (folder && !filePredicate(url)) return localizedValue("It is a folder, not a drawing.");
    if (!filePredicate(url) && !importedFilePredicate(url))
        return localizedValue(
            "It is not a drawing: Lumigra opens its own .lmz and .lmt drawings, and PNG, JPEG, TIFF and PSD pictures as new drawings.");
    if (::access(url.c_str(), folder ? R_OK | X_OK : R_OK) != 0) return localizedValue("Lumigra is not allowed to read it.");
    if (!folder && std::filesystem::file_size(url, error) == 0 && !error) return localizedValue("The file is empty.");
    return std::nullopt;
}

std::string OpenFailure::reasonAfterReading(const std::filesystem::path& url, const platform::ErrorPtr& error) {
    // A reader that says why it refused a file ("16-bit PSD files are not supported") is
    // taken at its word.
    if (std::string why = error ? error->localizedFailureReason() : std::string(); !why.empty()) {
        if (why.back() == '.') why.pop_back();
        return localizedValue(why) + ".";
    }
    std::string reason = std::filesystem::is_directory(url)
                             ? localizedValue("The folder does not hold a Lumigra drawing that can be read.")
                             : localizedValue("It is damaged, or is not a Lumigra drawing.");
    // The reader's own words where they tell more than "damaged": the general ones
    // ("empty", "not supported") are what it says of any broken file.
    platform::ErrorPtr cause = error;
    while (cause && isDocumentError(cause, DocumentErrorCode::CannotOpen)) cause = cause->underlyingError();
    if (isDocumentError(cause, DocumentErrorCode::UnsupportedVersion) ||
        isDocumentError(cause, DocumentErrorCode::MissingLayerFile))
        reason += " (" + cause->localizedDescription() + ")";
    return reason;
}

platform::ErrorPtr OpenFailure::error(const std::string& reason) {
    return platform::Error::make(kDocumentErrorDomain, static_cast<long>(DocumentErrorCode::CannotOpen), reason);
}

std::string OpenFailure::title(const std::filesystem::path& url) {
    return localizedFormat("“%@” could not be opened", {shownName(url)});
}

}  // namespace lumigra
