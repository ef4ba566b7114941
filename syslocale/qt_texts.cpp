/*
 * Loads Qt's own Italian translation from Qt's translations folder and installs it; the translator
 * is parented to the application, so it lives as long as the application does.
 */
#include "syslocale/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qx::syslocale {

void UseItalianQtTexts(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    }
}

}  // namespace qx::syslocale
