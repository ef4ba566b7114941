// The unit's sticky fault flags as the engine's workers read them: whether
// one is set once the given values have been computed (taken from memory,
// so that every one of them is), clearing them for the worker's next task.
#pragma once

#include <cstdint>

#include "core/fpu.h"

namespace qx {

// Once everything stored so far has been computed.
inline bool TakeFaultFlags() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status) : : "memory");
    asm volatile("fnclex");
    return (status & fpu::kFaultFlags) != 0;
}

template <class T>
inline bool TakeFaultFlags(const T& values) {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status) : "m"(values) : "memory");
    asm volatile("fnclex");
    return (status & fpu::kFaultFlags) != 0;
}

template <class T, class U>
inline bool TakeFaultFlags(const T& a, const U& b) {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status) : "m"(a), "m"(b) : "memory");
    asm volatile("fnclex");
    return (status & fpu::kFaultFlags) != 0;
}

}  // namespace qx
