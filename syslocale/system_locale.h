// Reads the decimal symbol of the system locale (LC_ALL, LC_NUMERIC, LANG)
// as a separator for real entry and result display.  It is returned, never
// stored: whoever reads or shows numbers holds the one it was given.
#pragma once

#include <string>

namespace qx::syslocale {

// At start-up.
std::string ReadSystemDecimalSeparator();

// After the locale settings changed.  QLocale::system() keeps what it read
// first, so the variables are read afresh here.
std::string RereadSystemDecimalSeparator();

}  // namespace qx::syslocale
