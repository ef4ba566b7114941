// Qt's own texts (context menus, standard buttons, file dialogs) in Italian
// like the program's, whatever the locale; in English where the translations
// are not installed.  Each program's main makes this choice, so that the
// class library under the window stays a thin layer over Qt.
#pragma once

class QCoreApplication;

namespace qx::syslocale {

// Installs the translations for as long as the application lives.
void UseItalianQtTexts(QCoreApplication& application);

}  // namespace qx::syslocale
