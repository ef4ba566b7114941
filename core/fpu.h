// The x87 unit the sums run on.  Its exceptions stay masked, so a fault never
// becomes a signal: it leaves a sticky status flag, which RaiseFaults turns
// into the matching error and then resets the unit for the next request.
#pragma once

#include <cstdint>

#include "core/extended.h"

namespace qx::fpu {

// All six exceptions masked, 64-bit significand, round to nearest even.
inline constexpr std::uint16_t kProgramControlWord = 0x037F;

enum Flag : std::uint16_t {
    kInvalid = 0x01,
    kDenormal = 0x02,
    kZeroDivide = 0x04,
    kOverflow = 0x08,
    kUnderflow = 0x10,
    kPrecision = 0x20,
};

// Denormal, underflow and precision results pass silently.
inline constexpr std::uint16_t kFaultFlags = kInvalid | kZeroDivide | kOverflow;

std::uint16_t ControlWord();
void LoadControlWord(std::uint16_t word);

// Empties the register stack, clears the flags and loads the program's
// control word: the state every request starts from.
void Reset();

// The status word once `value` has been computed: taking the value as an
// operand keeps the compiler from moving its arithmetic past the read.
inline std::uint16_t StatusAfter(const Extended& value) {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status) : "f"(value));
    return status;
}

inline std::uint16_t Status() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status));
    return status;
}

// Throws the error of a pending fault, after resetting the unit.  Overflow
// wins over invalid: in the sums an invalid operation only ever follows an
// infinity that an overflow produced.
[[noreturn]] void ThrowFault(std::uint16_t status);

inline void RaiseFaults(const Extended& value) {
    const std::uint16_t status = StatusAfter(value);
    if (status & kFaultFlags) ThrowFault(status);
}

// The same once both values have been computed.
inline void RaiseFaults(const Extended& a, const Extended& b) {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status) : "f"(a), "f"(b));
    if (status & kFaultFlags) ThrowFault(status);
}

inline void RaisePendingFaults() {
    const std::uint16_t status = Status();
    if (status & kFaultFlags) ThrowFault(status);
}

// Gives the calling thread the program's floating-point environment for its
// lifetime and puts the previous control word back afterwards.
class Scope {
public:
    Scope() : saved_(ControlWord()) { Reset(); }
    ~Scope() { LoadControlWord(saved_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    std::uint16_t saved_;
};

}  // namespace qx::fpu
