#pragma once

// The errors the app makes itself, in its own domain "LumigraErrorDomain" or in the
// platform's domain (code 3072, its "user cancelled" code, for time-outs, cancellations
// and refused second runs). Nothing reads the codes back: consumers show the description.

#include "platform/foundation/Error.h"

#include <string>
#include <vector>

namespace lumigra::errors {

constexpr const char* kDomain = "LumigraErrorDomain";
constexpr const char* kMultipleUnderlyingErrorsKey = "NSMultipleUnderlyingErrorsKey";

platform::ErrorPtr unknownError();
platform::ErrorPtr notYetImplementedError();
platform::ErrorPtr tooManyPatternsError();
platform::ErrorPtr cloudUnavailableError();
platform::ErrorPtr timeoutError();            // description kept in English in every language
platform::ErrorPtr operationCancelledError();
platform::ErrorPtr runningOperationError();

// nullptr for none, the error itself for one, else a combined error (code 2) whose
// underlying error is the first and whose multiple-underlying list holds all, in order.
platform::ErrorPtr errorCausedByTooManyErrors(const std::vector<platform::ErrorPtr>& errors);

// The title of an error alert: the "NSLocalizedTitle" entry, else the translated "Error".
std::string localizedTitle(const platform::Error& error);

// Why an operation failed, for the user: the failure reason the error or one of its causes
// gives ("16-bit PSD files are not supported, only 8-bit"), else its description, which for
// a wrapped error is often only the general "Couldn't open this file".
std::string localizedReason(const platform::Error& error);

}  // namespace lumigra::errors
