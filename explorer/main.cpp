// quadrivex-esplora: the interactive explorer of the rules.
#include <QApplication>
#include <QIcon>

#include "explorer/explorer_window.h"
#include "syslocale/qt_texts.h"
#include "syslocale/system_locale.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("quadrivex"));
    QApplication::setApplicationName(QStringLiteral("quadrivex-esplora"));
    QApplication::setApplicationVersion(QStringLiteral(QUADRIVEX_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.quadrivex.esplora"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quadrivex-esplora")));
    qx::syslocale::UseItalianQtTexts(application);
    // The separator is read once here, and the window keeps it unchanged for reading entries and
    // showing numbers.
    qx::explorer::ExplorerWindow window(qx::syslocale::ReadSystemDecimalSeparator());
    window.show();
    // exec runs the event loop, and its result becomes the program's exit status.
    return QApplication::exec();
}
