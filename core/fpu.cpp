#include "core/fpu.h"

#include "errors/errors.h"

namespace qx::fpu {

std::uint16_t ControlWord() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

void LoadControlWord(std::uint16_t word) {
    asm volatile("fldcw %0" : : "m"(word));
}

// Out of line on purpose: at a call the ABI leaves the register stack empty,
// so fninit discards nothing the compiler still holds.
[[gnu::noinline]] void Reset() {
    asm volatile("fninit" ::: "memory");
    LoadControlWord(kProgramControlWord);
}

void ThrowFault(std::uint16_t status) {
    Reset();
    if (status & kOverflow) throw EOverflow();
    if (status & kZeroDivide) throw EZeroDivide();
    throw EInvalidOp();
}

}  // namespace qx::fpu
