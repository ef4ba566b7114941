// quadrivex-paste-bench [MEGABYTES [KEYS]]: pastes that many megabytes of
// '0' (default 10) into each entry box of the real main form (Ctrl+V, as a
// user would), then types KEYS more keys into it (default 20: End, a digit,
// Backspace, …), letting the window draw after each, and prints the time of
// the paste, the time per key, what the box kept and the process's resident
// memory.  Asserts nothing.  Run it on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/bench/quadrivex-paste-bench 10
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <algorithm>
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
double Seconds(Work work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

// One key of a user editing the end of the line: a digit, then Backspace.
void TypeOneKey(QWidget* form, QWidget* box, int i) {
    if (i % 2 == 0) {
        Key(box, Qt::Key_End);
        Key(box, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    } else {
        Key(box, Qt::Key_Backspace);
    }
    form->repaint();
}

void Measure(QWidget* form, qx::classlib::TEdit* box, const char* name, int keys) {
    box->setFocus();
    box->clear();
    QCoreApplication::processEvents();
    const double paste = Seconds([&] {
        Key(box, Qt::Key_V, Qt::ControlModifier);
        form->repaint();
    });
    const double typing = Seconds([&] {
        for (int i = 0; i < keys; ++i) TypeOneKey(form, box, i);
    });
    std::printf("  %-3s paste and draw %8.3f s   per key %8.2f ms   kept %9lld characters   RSS %7.1f MB\n", name,
                paste, typing / keys * 1000, static_cast<long long>(box->text().size()), Megabytes("VmRSS:"));
    box->clear();
}

}  // namespace

int main(int argc, char** argv) {
    qx::classlib::TApplication application(argc, argv);
    auto* form = application.CreateForm<qx::ui::TForm1>();
    form->show();
    QCoreApplication::processEvents();
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 10;
    const int keys = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    std::printf("%d MB of '0' pasted into each entry, then %d keys (RSS at start %.1f MB)\n", megabytes, keys,
                Megabytes("VmRSS:"));
    QGuiApplication::clipboard()->setText(QString(qsizetype{megabytes} * 1000 * 1000, QLatin1Char('0')));
    Measure(form, form->Edit1, "k", keys);
    Measure(form, form->Edit3, "a", keys);
    Measure(form, form->Edit4, "b", keys);
    Measure(form, form->Edit5, "n", keys);
    std::printf("  peak RSS %.1f MB\n", Megabytes("VmHWM:"));
    return 0;
}
