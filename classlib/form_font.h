// The stored forms' font, "MS Sans Serif", on a system that lacks it: which
// faces stand in, and at what pixel size a stand-in matches the original.
//
// The form's layout rests on that font's cell: at a character height of 13
// pixels it is 16 pixels tall (the stored text height).  Faces with Arial's
// metrics, Debian's Liberation Sans among them, have a shorter cell for the
// same character height: 15 pixels at 13.  Drawn at 14/13 of the height, they
// measure 16 at 14 pixels, and their caption widths come within a few per
// cent of the stored label widths, so the controls stand where stored.
#pragma once

#include <QFont>

namespace qx::classlib {

// Registers the stand-ins, once, before any form is read.
void UseStoredFontSubstitutes();

// `font` at a stored character height (negative, as stored, or positive):
// its pixel size, adjusted when the face drawn is a stand-in of known metrics.
QFont FontOfHeight(QFont font, int characterHeight);

}  // namespace qx::classlib
