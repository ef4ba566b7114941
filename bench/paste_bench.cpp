// quadrivex-paste-bench [MEGABYTES [qt|settext]]: pastes that many megabytes
// of '0' into the a entry box of the real main form (Ctrl+V, as a user would;
// with "qt" through Qt's own paste, with "settext" as the program's setText),
// then lets the window draw it, then edits the box once more (End, one
// more digit).  Prints the time of each step and the process's resident
// memory; asserts nothing.  Run it on the offscreen platform, one size per
// process so that the memory figures stay apart:
//   QT_QPA_PLATFORM=offscreen build/bench/quadrivex-paste-bench 1
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "classlib/tapplication.h"
#include "ui/tform1.h"

namespace {

using Clock = std::chrono::steady_clock;

// VmRSS or VmHWM of this process, in megabytes.
double Megabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size() + 1)) / 1024;
    }
    return 0;
}

template <typename Work>
void Step(const char* name, Work work) {
    const auto start = Clock::now();
    work();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("  %-22s %8.3f s   RSS %7.1f MB\n", name, seconds, Megabytes("VmRSS:"));
}

void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

}  // namespace

int main(int argc, char** argv) {
    qx::classlib::TApplication application(argc, argv);
    auto* form = application.CreateForm<qx::ui::TForm1>();
    form->show();
    QCoreApplication::processEvents();
    QWidget* box = form->Edit3;
    box->setFocus();
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 10;
    std::printf("%d MB of '0' into the a box (RSS at start %.1f MB)\n", megabytes, Megabytes("VmRSS:"));
    QGuiApplication::clipboard()->setText(QString(megabytes * 1000 * 1000, QLatin1Char('0')));
    std::printf("  %-22s %8s     RSS %7.1f MB\n", "on the clipboard", "", Megabytes("VmRSS:"));

    const std::string mode = argc > 2 ? argv[2] : "";
    if (mode == "settext") {
        // For comparison: the same text set by the program, without history.
        Step("setText", [&] { form->Edit3->setText(QGuiApplication::clipboard()->text()); });
    } else if (mode == "qt") {
        // For comparison: Qt's own paste, one undo record per character.
        Step("paste (Qt's own)", [&] { form->Edit3->QLineEdit::paste(); });
    } else {
        Step("paste (Ctrl+V)", [&] { Key(box, Qt::Key_V, Qt::ControlModifier); });
    }
    Step("draw", [&] { form->repaint(); });
    Step("End, type 1, draw", [&] {
        Key(box, Qt::Key_End);
        Key(box, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        form->repaint();
    });
    Step("clear clipboard", [&] { QGuiApplication::clipboard()->clear(); });
    std::printf("  peak RSS %.1f MB; box holds %lld characters\n", Megabytes("VmHWM:"),
                static_cast<long long>(form->Edit3->text().size()));
    return 0;
}
