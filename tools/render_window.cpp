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
        form->Edit1->setText(args[2]);
        form->Edit3->setText(args[3]);
        form->Edit4->setText(args[4]);
        form->Edit5->setText(args[5]);
        form->Button2->click();
    }
    QTimer::singleShot(200, &application, [&] {
        const bool saved = form->grab().save(args[1], "PNG");
        std::fprintf(saved ? stdout : stderr, saved ? "%s\n" : "Impossibile scrivere %s\n", qPrintable(args[1]));
        QCoreApplication::exit(saved ? 0 : 1);
    });
    return application.exec();
}
