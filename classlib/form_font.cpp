#include "classlib/form_font.h"

#include <QFontInfo>
#include <QStringList>
#include <cstdlib>

#include "classlib/scaling.h"

namespace qx::classlib {
namespace {

const QString kStoredFamily = QStringLiteral("MS Sans Serif");

struct StandIn {
    const char* family;
    int numerator, denominator;  // pixel size per stored character height
};

// In order of preference.  Microsoft's own successor needs no adjustment.
constexpr StandIn kStandIns[] = {
    {"Microsoft Sans Serif", 1, 1},
    {"Liberation Sans", 14, 13},
    {"Arimo", 14, 13},
    {"Arial", 14, 13},
};

}  // namespace

void UseStoredFontSubstitutes() {
    QStringList families;
    for (const StandIn& s : kStandIns) families << QString::fromLatin1(s.family);
    QFont::insertSubstitutions(kStoredFamily, families);
}

QFont FontOfHeight(QFont font, int characterHeight) {
    const int height = std::abs(characterHeight);
    font.setPixelSize(height);
    // Any other family keeps the plain height, because only the stored family has substitutes
    // registered.
    if (font.family() != kStoredFamily) return font;
    // QFontInfo reports the face the font actually resolved to after substitution, not the family
    // that was asked for.
    const QString drawn = QFontInfo(font).family();
    for (const StandIn& s : kStandIns) {
        if (drawn == QLatin1String(s.family)) {
            font.setPixelSize(MulDiv(height, s.numerator, s.denominator));
            break;
        }
    }
    return font;
}

}  // namespace qx::classlib
