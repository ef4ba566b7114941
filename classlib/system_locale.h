// Reads the decimal symbol of the system locale (LC_ALL, LC_NUMERIC, LANG)
// into the program's separator setting.
#pragma once

namespace qx::classlib {

void ReadSystemDecimalSeparator();

}  // namespace qx::classlib
