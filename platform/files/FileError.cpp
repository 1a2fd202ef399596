/*
 * Turns failed file operations into Error objects. A system call failure carries its errno as the
 * code, a technical description, and a sentence for the user that fileFailureReason picks from the
 * same errno. A write refused over a read-only file shares EACCES with ordinary permission
 * failures, so readOnlyFileError adds a marker to the user info for isReadOnlyFileError to find.
 */
#include "platform/files/FileError.h"

#include <cerrno>
#include <cstring>

namespace lumigra::platform {

std::string fileFailureReason(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC: return "There is no space left on the disk.";
    case EDQUOT: return "Your disk quota is used up.";
    case EFBIG: return "The file is larger than the disk allows.";
    case EROFS: return "The disk is read-only.";
    case EACCES:
    case EPERM: return "You do not have permission to change this file or its folder.";
    // Creating a file whose name is absent is no error in itself, so on a write ENOENT points at a
    // missing folder on the way to it.
    case ENOENT:
    case ENOTDIR: return "The folder of the file no longer exists.";
    case EISDIR: return "A folder stands where the file should be.";
    case EEXIST: return "A file of that name is already there.";
    case ENAMETOOLONG: return "The file's name is too long.";
    case ELOOP: return "The file's path has too many links.";
    case EBUSY:
    case ETXTBSY: return "The file is in use.";
    case EMFILE:
    case ENFILE: return "Too many files are open.";
    case ENOMEM: return "There is not enough memory.";
    case EIO: return "The disk reported an error.";
    default: break;
    }
    // Errors without a sentence of their own fall back to the system's text plus a full stop: with
    // glibc, EINVAL gives "Invalid argument."
    std::string text = std::strerror(errorNumber);
    return text + ".";
}

ErrorPtr posixFileError(int errorNumber, const std::string& what) {
    return Error::make(kPOSIXErrorDomain, errorNumber, what + ": " + std::strerror(errorNumber),
                       {{Error::kLocalizedFailureReasonKey, fileFailureReason(errorNumber)}});
}

namespace {
constexpr const char* kReadOnlyFileKey = "ReadOnlyFile";
}  // namespace

ErrorPtr readOnlyFileError(const std::string& path) {
    return Error::make(kPOSIXErrorDomain, EACCES, "overwrite " + path + ": the file is read-only",
                       {{Error::kLocalizedFailureReasonKey, std::string("The file is read-only.")},
                        {Error::kFilePathKey, path},
                        {kReadOnlyFileKey, true}});
}

bool isReadOnlyFileError(const ErrorPtr& error) {
    // A null error answers false. An EACCES from posixFileError passes this line but lacks the
    // marker checked below.
    if (!error || !error->is(kPOSIXErrorDomain, EACCES)) return false;
    const auto& info = error->userInfo();
    const auto found = info.find(kReadOnlyFileKey);
    return found != info.end() && found->second.asBool() && *found->second.asBool();
}

ErrorPtr cancelledFileError(const std::string& what) {
    return Error::make(Error::kCocoaDomain, Error::kUserCancelledCode, what + ": the operation was cancelled");
}

ErrorPtr invalidFileNameError(const std::string& name) {
    return Error::make(Error::kCocoaDomain, kFileWriteInvalidFileNameCode, "not a plain file name: \"" + name + "\"");
}

}  // namespace lumigra::platform
