#include "platform/files/FileError.h"

#include <cstring>

namespace lumigra::platform {

FileError FileError::posix(int errorNumber, const std::string& what) {
    return {kPOSIXDomain, errorNumber, what + ": " + std::strerror(errorNumber)};
}

FileError FileError::cancelled(const std::string& what) {
    return {kCocoaDomain, kUserCancelledCode, what + ": the operation was cancelled"};
}

FileError FileError::invalidName(const std::string& name) {
    return {kCocoaDomain, kFileWriteInvalidFileNameCode, "not a plain file name: \"" + name + "\""};
}

}  // namespace lumigra::platform
