#pragma once

// Errors of file operations, in the foundation's error type: system call failures in
// "NSPOSIXErrorDomain" with errno as the code; a coordination that was cancelled or
// timed out in "NSCocoaErrorDomain" with code 3072, the code callers check to tell a
// cancellation from a failure; a name that would leave its folder with code 514.

#include "platform/foundation/Error.h"

#include <string>
#include <utility>

namespace lumigra::platform {

inline constexpr const char* kPOSIXErrorDomain = "NSPOSIXErrorDomain";
inline constexpr long kFileWriteInvalidFileNameCode = 514;

// errno of the failed call, with the operation and path in the description and the
// reason a user can act on (fileFailureReason) as its failure reason.
ErrorPtr posixFileError(int errorNumber, const std::string& what);
// The reason behind a failed file operation in a sentence for the user: no space left,
// a read-only disk, no permission, a folder that is gone, …
std::string fileFailureReason(int errorNumber);
ErrorPtr cancelledFileError(const std::string& what);
// A write refused because the file it would replace is marked read-only (no write
// permission for its owner): EACCES, told apart by isReadOnlyFileError.
ErrorPtr readOnlyFileError(const std::string& path);
bool isReadOnlyFileError(const ErrorPtr& error);
ErrorPtr invalidFileNameError(const std::string& name);

inline bool isCancellation(const Error& error) { return error.is(Error::kCocoaDomain, Error::kUserCancelledCode); }

// Success, or the error that stopped the operation.
class FileResult {
public:
    FileResult() = default;
    FileResult(ErrorPtr error) : error_(std::move(error)) {}  // NOLINT: an error converts to a failed result

    explicit operator bool() const { return !error_; }
    bool ok() const { return !error_; }
    const ErrorPtr& error() const { return error_; }

private:
    ErrorPtr error_;
};

}  // namespace lumigra::platform
