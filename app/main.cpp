// Quadrivex: the rectangle-rule integral of x^k over [a, b], left and right
// ends side by side.

#include "classlib/tapplication.h"
#include "ui/tform1.h"

int main(int argc, char** argv) {
    qx::classlib::TApplication application(argc, argv);
    // The desktop entry and metainfo the desktop knows the program by.
    application.setDesktopFileName(QStringLiteral("io.github.quadrivex.quadrivex"));
    application.CreateForm<qx::ui::TForm1>();
    return application.Run();
}
