// quadrivex-render FILE.png [K A B N]: draws the main window as it opens (or
// after computing on the given entries) into a PNG, without a display when
// run on the offscreen platform.

#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "classlib/tapplication.h"
#include "ui/tform1.h"

int main(int argc, char** argv) {
    qx::classlib::TApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 2 && args.size() != 6) {
        std::fprintf(stderr, "Uso: quadrivex-render FILE.png [ESPONENTE A B N]\n");
        return 2;
    }
    auto* form = application.CreateForm<qx::ui::TForm1>();
    form->show();
    if (args.size() == 6) {
        form->FillEntries({.exponent = args[2].toStdString(),
                           .a = args[3].toStdString(),
                           .b = args[4].toStdString(),
                           .n = args[5].toStdString()});
        form->Button2->click();
    }
    // The grab waits for the window system to have shown and laid out the
    // form (and a result to be written); a fifth of a second is ample, even
    // on a busy machine, and keeps the tool quick.
    QTimer::singleShot(200, &application, [&] {
        const bool saved = form->grab().save(args[1], "PNG");
        std::fprintf(saved ? stdout : stderr, saved ? "%s\n" : "Impossibile scrivere %s\n", qPrintable(args[1]));
        QCoreApplication::exit(saved ? 0 : 1);
    });
    return application.exec();
}
