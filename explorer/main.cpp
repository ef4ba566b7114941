// quadrivex-esplora: the interactive explorer of the rules.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "explorer/explorer_window.h"
#include "syslocale/system_locale.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("quadrivex"));
    QApplication::setApplicationName(QStringLiteral("quadrivex-esplora"));
    QApplication::setApplicationVersion(QStringLiteral(QUADRIVEX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.quadrivex.esplora"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quadrivex-esplora")));
    // Qt's own texts (file dialogs, context menus) in Italian like the program's.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    qx::syslocale::ReadSystemDecimalSeparator();
    qx::explorer::ExplorerWindow window;
    window.show();
    return QApplication::exec();
}
