/*
 * Strips the directory and everything from the first '.', then lowers every character after the
 * first, so "/usr/bin/QUADRIVEX.bin" gives "Quadrivex".
 */
#include "classlib/app_title.h"

namespace qx::classlib {

QString ApplicationTitleFromPath(const QString& executablePath) {
    QString name = executablePath.mid(executablePath.lastIndexOf(u'/') + 1);
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

}  // namespace qx::classlib
