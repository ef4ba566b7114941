// The application's title, made from the executable's path: the file name
// up to its first '.', every character after the first in lower case.
#pragma once

#include <QString>

namespace qx::classlib {

QString ApplicationTitleFromPath(const QString& executablePath);

}  // namespace qx::classlib
