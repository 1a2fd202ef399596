#pragma once

// The error a file operation reports: a domain, a code and a readable message. System
// call failures use "NSPOSIXErrorDomain" with errno as the code; a coordination that
// was cancelled or timed out uses "NSCocoaErrorDomain" code 3072, the code callers
// check to tell a cancellation from a failure.

#include <optional>
#include <string>
#include <utility>

namespace lumigra::platform {

struct FileError {
    std::string domain;
    int code = 0;
    std::string message;

    static constexpr const char* kPOSIXDomain = "NSPOSIXErrorDomain";
    static constexpr const char* kCocoaDomain = "NSCocoaErrorDomain";
    static constexpr int kUserCancelledCode = 3072;
    // A name that is not a plain name inside its folder.
    static constexpr int kFileWriteInvalidFileNameCode = 514;

    // errno of the failed call, with the operation and path in the message.
    static FileError posix(int errorNumber, const std::string& what);
    static FileError cancelled(const std::string& what);
    static FileError invalidName(const std::string& name);

    bool isCancellation() const { return domain == kCocoaDomain && code == kUserCancelledCode; }
};

// Success, or the error that stopped the operation.
class FileResult {
public:
    FileResult() = default;
    FileResult(FileError error) : error_(std::move(error)) {}  // NOLINT: an error converts to a failed result

    explicit operator bool() const { return !error_; }
    bool ok() const { return !error_; }
    const FileError& error() const { return *error_; }

private:
    std::optional<FileError> error_;
};

}  // namespace lumigra::platform
