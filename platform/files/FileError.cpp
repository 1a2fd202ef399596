#include "platform/files/FileError.h"

#include <cstring>

namespace lumigra::platform {

ErrorPtr posixFileError(int errorNumber, const std::string& what) {
    return Error::make(kPOSIXErrorDomain, errorNumber, what + ": " + std::strerror(errorNumber));
}

ErrorPtr cancelledFileError(const std::string& what) {
    return Error::make(Error::kCocoaDomain, Error::kUserCancelledCode, what + ": the operation was cancelled");
}

ErrorPtr invalidFileNameError(const std::string& name) {
    return Error::make(Error::kCocoaDomain, kFileWriteInvalidFileNameCode, "not a plain file name: \"" + name + "\"");
}

}  // namespace lumigra::platform
