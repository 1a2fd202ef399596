#pragma once

// An error value: a domain, a code and user info. Shared and immutable once made, so it
// can travel between threads and be kept as an underlying cause.

#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {

class Error;
using ErrorPtr = std::shared_ptr<const Error>;

class Error {
public:
    // The platform's general domain; code 3072 is its "user cancelled" code.
    static constexpr const char* kCocoaDomain = "NSCocoaErrorDomain";
    static constexpr long kUserCancelledCode = 3072;
    // User-info keys.
    static constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
    static constexpr const char* kLocalizedTitleKey = "NSLocalizedTitle";
    // Why it failed, in a sentence a user can act on ("There is no space left on the disk.").
    static constexpr const char* kLocalizedFailureReasonKey = "NSLocalizedFailureReason";
    static constexpr const char* kFilePathKey = "NSFilePath";

    Error(std::string domain, long code, Dictionary userInfo = {}, ErrorPtr underlying = nullptr,
          std::vector<ErrorPtr> multipleUnderlying = {})
        : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)),
          underlying_(std::move(underlying)), multipleUnderlying_(std::move(multipleUnderlying)) {}

    static ErrorPtr make(std::string domain, long code, std::string description = {},
                         Dictionary userInfo = {}) {
        if (!description.empty()) userInfo[kLocalizedDescriptionKey] = std::move(description);
        return std::make_shared<const Error>(std::move(domain), code, std::move(userInfo));
    }

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    const Dictionary& userInfo() const { return userInfo_; }
    // The error that caused this one (the platform's underlying-error entry).
    const ErrorPtr& underlyingError() const { return underlying_; }
    // Every cause of a combined error, in order.
    const std::vector<ErrorPtr>& multipleUnderlyingErrors() const { return multipleUnderlying_; }

    // The description from the user info, else a generic text naming domain and code.
    std::string localizedDescription() const;
    // The failure reason of this error or, failing that, of the first underlying error
    // that has one; empty when none says why.
    std::string localizedFailureReason() const;

    bool is(const std::string& domain, long code) const { return domain_ == domain && code_ == code; }

private:
    std::string domain_;
    long code_;
    Dictionary userInfo_;
    ErrorPtr underlying_;
    std::vector<ErrorPtr> multipleUnderlying_;
};

}  // namespace lumigra::platform
