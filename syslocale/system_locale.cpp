#include "syslocale/system_locale.h"

#include <QLocale>
#include <QtGlobal>

#include "numtext/separator.h"

namespace qx::syslocale {
namespace {
void UseDecimalSymbolOf(const QLocale& locale) {
    numtext::SetDecimalSeparator(locale.decimalPoint().toStdString());
}
}  // namespace

void ReadSystemDecimalSeparator() {
    UseDecimalSymbolOf(QLocale::system());
}

void RereadSystemDecimalSeparator() {
    // The same variables, in the same order of precedence, as the system locale.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty()) return UseDecimalSymbolOf(QLocale(name));
    }
    UseDecimalSymbolOf(QLocale::c());
}

}  // namespace qx::syslocale
