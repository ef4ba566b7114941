// Qt's own texts (context menus, standard buttons, file dialogs) in Italian
// like the program's, whatever the locale; in English where the translations
// are not installed.  The program's choice, made by each program's main, not
// by the class library under the window.
#pragma once

class QCoreApplication;

namespace qx::syslocale {

// Installs the translations for as long as the application lives.
void UseItalianQtTexts(QCoreApplication& application);

}  // namespace qx::syslocale
