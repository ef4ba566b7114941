// Scaling by powers of ten from three tables of correctly rounded extended
// values (10^0…10^31, 10^32…10^480 in steps of 32, 10^512…10^4608 in steps
// of 512): at most three rounded multiplications or divisions for any
// power below 5120 in magnitude.
#pragma once

#include <cstdint>

#include "core/extended.h"

namespace qx::numtext {

// value · 10^power, or value / 10^−power for a negative power.  Powers of
// 5120 or more in magnitude apply 10^4608 as often as needed first.
Extended ScaleByPowerOfTen(Extended value, std::int64_t power);

}  // namespace qx::numtext
