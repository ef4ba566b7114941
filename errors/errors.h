// The error classes every layer raises and the window reports.  Each carries
// one message text; the report box shows it followed by a full stop.
#pragma once

#include <exception>
#include <string>

namespace qx {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that is not a number of the expected kind.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Arithmetic faults of the floating-point unit.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// A request the user abandoned.  It unwinds like any error but the
// application reports nothing for it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// The message for memory running out, as the command-line tool and its
// picture module report it.
inline constexpr const char* kOutOfMemory = "memoria esaurita";

}  // namespace qx
