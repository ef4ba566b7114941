#include "syslocale/system_locale.h"

#include <QLocale>
#include <QtGlobal>

#include "numtext/separator.h"

namespace qx::syslocale {
namespace {
std::string SeparatorOf(const QLocale& locale) {
    return numtext::SeparatorFromLocaleSymbol(locale.decimalPoint().toStdString());
}
}  // namespace

std::string ReadSystemDecimalSeparator() {
    return SeparatorOf(QLocale::system());
}

std::string RereadSystemDecimalSeparator() {
    // The same variables, in the same order of precedence, as the system locale.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty()) return SeparatorOf(QLocale(name));
    }
    return SeparatorOf(QLocale::c());
}

}  // namespace qx::syslocale
