// Quadrivex: the rectangle-rule integral of x^k over [a, b], left and right
// ends side by side.

#include "classlib/tapplication.h"
#include "ui/tform1.h"

int main(int argc, char** argv) {
    qx::classlib::TApplication application(argc, argv);
    application.CreateForm<qx::ui::TForm1>();
    application.Run();
    return 0;
}
