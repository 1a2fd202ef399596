/*
 * Builds the document errors from a code, with an optional failure reason added to the user info,
 * and tells whether a given error carries a certain document code.
 */
#include "documents/DocumentError.h"

#include "platform/foundation/Bundle.h"

#include <array>

namespace lumigra {

// The message is looked up by the code's number, so the array must keep the enum's order. A number
// outside it, even a negative one, gives an empty key but still keeps its code.
platform::ErrorPtr documentError(DocumentErrorCode code) {
    static const std::array<const char*, 8> messages = {
        "Method not implemented",
        "A file already exists at the same path and cannot be overwritten",
        "Couldn't create a file that is already opened",
        "The format of this file is not supported",
        "Couldn't open this file",
        "The version of this file is not supported",
        "This file is empty",
        "A layer file is missing",
    };
    const auto index = static_cast<std::size_t>(code);
    std::string key = index < messages.size() ? messages[index] : "";
    return platform::Error::make(kDocumentErrorDomain, static_cast<long>(code),
                                 platform::Bundle::main().localizedString(key, key));
}

platform::ErrorPtr documentError(DocumentErrorCode code, const std::string& failureReason) {
    auto general = documentError(code);
    if (failureReason.empty()) return general;
    // Errors are shared as const, so the reason goes into a copy of the user info.
    platform::Dictionary userInfo = general->userInfo();
    userInfo[platform::Error::kLocalizedFailureReasonKey] = failureReason;
    return std::make_shared<const platform::Error>(general->domain(), general->code(), std::move(userInfo));
}

// A null error matches no code.
bool isDocumentError(const platform::ErrorPtr& error, DocumentErrorCode code) {
    return error && error->is(kDocumentErrorDomain, static_cast<long>(code));
}

}  // namespace lumigra
