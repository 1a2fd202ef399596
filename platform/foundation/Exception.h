#pragma once

// Exceptions: a named exception with a reason and user info (what abstract methods and
// programming faults raise), and the exception that carries an error object when code
// reports a failure by raising it.

#include "platform/foundation/Error.h"

#include <exception>
#include <string>

namespace lumigra::platform {

class Exception : public std::exception {
public:
    Exception(std::string name, std::string reason, Dictionary userInfo = {})
        : name_(std::move(name)), reason_(std::move(reason)), userInfo_(std::move(userInfo)) {}

    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }
    const Dictionary& userInfo() const { return userInfo_; }
    const char* what() const noexcept override { return reason_.c_str(); }

private:
    std::string name_;
    std::string reason_;
    Dictionary userInfo_;
};

// Raised with an error as its payload; catchers read the error back.
class ErrorException : public std::exception {
public:
    explicit ErrorException(ErrorPtr error)
        : error_(std::move(error)), what_(error_ ? error_->localizedDescription() : "error") {}
    const ErrorPtr& error() const { return error_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    ErrorPtr error_;
    std::string what_;
};

}  // namespace lumigra::platform
