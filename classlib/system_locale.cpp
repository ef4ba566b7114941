/*
 * Copies the system locale's decimal point, as text, into numtext's separator setting.
 */
#include "classlib/system_locale.h"

#include <QLocale>

#include "numtext/separator.h"

namespace qx::classlib {

void ReadSystemDecimalSeparator() {
    numtext::SetDecimalSeparator(QLocale::system().decimalPoint().toStdString());
}

}  // namespace qx::classlib
