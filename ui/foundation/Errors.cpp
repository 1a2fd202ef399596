/*
 * Builds the app's error values and picks the texts an alert shows for one. The fixed errors pass
 * through make, which looks the description up at each call, so an error made after a language
 * change has the new text. Several failures fold into one error, and the two readers at the end
 * fall back to a more general text when an error lacks the specific one.
 */
#include "ui/foundation/Errors.h"

#include "ui/foundation/Localization.h"

namespace lumigra::errors {

using platform::Error;
using platform::ErrorPtr;

namespace {
// With localized set, the English description doubles as the strings-table key, so rewording one
// here also needs its table entry changed.
ErrorPtr make(const char* domain, long code, const std::string& description, bool localized) {
    return Error::make(domain, code, localized ? localizedValue(description) : description);
}
}  // namespace

ErrorPtr unknownError() { return make(kDomain, 0, "Unknown", true); }
ErrorPtr notYetImplementedError() {
    return make(kDomain, 1, "This function is not yet implemented in this version.", true);
}
ErrorPtr tooManyPatternsError() {
    return make(kDomain, 2,
                "You reached the maximum number of custom patterns, you can delete some from the pattern selector.", true);
}
ErrorPtr cloudUnavailableError() {
    return make(kDomain, 3,
                "Error while establishing access to the iCloud container.\n\nQuit this app, then go to Settings and "
                "check that your iCloud account is signed in.",
                true);
}
ErrorPtr timeoutError() { return make(Error::kCocoaDomain, Error::kUserCancelledCode, "Operation timed out", false); }
ErrorPtr operationCancelledError() {
    return make(Error::kCocoaDomain, Error::kUserCancelledCode, "Operation cancelled", true);
}
ErrorPtr runningOperationError() {
    return make(Error::kCocoaDomain, Error::kUserCancelledCode,
                "Operation cancelled because another operation of same type is already running", true);
}

ErrorPtr errorCausedByTooManyErrors(const std::vector<ErrorPtr>& errors) {
    if (errors.empty()) return nullptr;
    // A lone error is passed on unwrapped, so its own domain, code and texts reach the user.
    if (errors.size() == 1) return errors.front();
    return std::make_shared<const Error>(kDomain, 2,
                                         platform::Dictionary{{Error::kLocalizedDescriptionKey, "Several errors occured"}},
                                         errors.front(), errors);
}

std::string localizedTitle(const Error& error) {
    auto it = error.userInfo().find(Error::kLocalizedTitleKey);
    // A title entry that is not a string counts as absent.
    if (it != error.userInfo().end() && it->second.isString()) return *it->second.asString();
    return localizedValue("Error");
}

std::string localizedReason(const Error& error) {
    if (auto reason = error.localizedFailureReason(); !reason.empty()) return reason;
    return error.localizedDescription();
}

}  // namespace lumigra::errors
