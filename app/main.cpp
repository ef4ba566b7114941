// Quadrivex: the rectangle-rule integral of x^k over [a, b], left and right
// ends side by side.

#include "classlib/tapplication.h"
#include "syslocale/qt_texts.h"
#include "syslocale/system_locale.h"
#include "ui/tform1.h"

int main(int argc, char** argv) {
    qx::classlib::TApplication application(argc, argv);
    qx::syslocale::UseItalianQtTexts(application);
    // The desktop entry and metainfo the desktop knows the program by.
    application.setDesktopFileName(QStringLiteral("io.github.quadrivex.quadrivex"));
    auto* form = application.CreateForm<qx::ui::TForm1>();
    form->UseDecimalSeparator(qx::syslocale::ReadSystemDecimalSeparator());
    return application.Run();
}
