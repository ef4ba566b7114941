// The program computes in the x87 80-bit extended format; long double is
// that format on x86-64 Linux and nowhere else we build.
#pragma once

#include <cfloat>

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381,
              "Quadrivex needs long double to be the x87 80-bit extended format");

namespace qx {
using Extended = long double;
}
