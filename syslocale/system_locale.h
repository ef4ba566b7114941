// Reads the decimal symbol of the system locale (LC_ALL, LC_NUMERIC, LANG)
// into the program's separator setting.
#pragma once

namespace qx::syslocale {

// At start-up.
void ReadSystemDecimalSeparator();

// After the locale settings changed.  QLocale::system() keeps what it read
// first, so the variables are read afresh here.
void RereadSystemDecimalSeparator();

}  // namespace qx::syslocale
