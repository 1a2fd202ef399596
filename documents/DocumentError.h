#pragma once

// The errors a document reports to the user: domain "DocumentErrorDomain", codes 0-7,
// each with its localized message.

#include "platform/foundation/Error.h"

namespace lumigra {

inline constexpr const char* kDocumentErrorDomain = "DocumentErrorDomain";

enum class DocumentErrorCode : long {
    NotImplemented = 0,
    FileExists = 1,
    AlreadyOpened = 2,
    UnsupportedFormat = 3,
    CannotOpen = 4,
    UnsupportedVersion = 5,
    EmptyFile = 6,
    MissingLayerFile = 7,
};

platform::ErrorPtr documentError(DocumentErrorCode code);
// The same error with why it failed, in a sentence the person can act on ("16-bit PSD
// files are not supported, only 8-bit"), under the failure-reason key of its user info.
platform::ErrorPtr documentError(DocumentErrorCode code, const std::string& failureReason);
bool isDocumentError(const platform::ErrorPtr& error, DocumentErrorCode code);

}  // namespace lumigra
