// quadrivex-esplora's figures, offscreen: how long the picture takes to
// redraw at every n, and how long the numbers take to follow a change of n
// (and a change away from n = 2^31 − 1 to be cancelled).
//   quadrivex-esplora-bench               prints the figures
//   quadrivex-esplora-bench --shots DIR   renders the screenshots into DIR
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <functional>
#include <limits>

#include "explorer/convergence_tab.h"
#include "explorer/explorer_window.h"
#include "explorer/picture_view.h"
#include "explorer/steps_control.h"
#include "plot/picture_data.h"

using qx::explorer::ExplorerWindow;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

double WaitMs(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) QTest::qWait(1);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Request(ExplorerWindow& w, const char* k, const char* a, const char* b, std::int32_t n) {
    w.Entry(0)->setText(QString::fromLatin1(k));
    w.Entry(1)->setText(QString::fromLatin1(a));
    w.Entry(2)->setText(QString::fromLatin1(b));
    w.Steps()->SetSteps(n);
    WaitMs([&] { return !w.Calc().Busy() && w.Shown().n == n; });
}

// The painting alone, on a picture of n steps (its legend texts need no sums).
double RedrawMs(ExplorerWindow& w, std::int32_t n) {
    qx::plot::Picture picture = *w.View()->Picture();
    picture.panels.front().steps = n;
    w.View()->SetPicture(picture);
    constexpr int kRounds = 20;
    double total = 0;
    for (int i = 0; i < kRounds; ++i) {
        w.View()->repaint();
        total += w.View()->LastPaintMs();
    }
    return total / kRounds;
}

void PrintFigures(ExplorerWindow& w) {
    Request(w, "3", "0", "2", 1);
    std::printf("redraw of the picture (%dx%d, mean of 20 paints)\n", w.View()->width(), w.View()->height());
    for (std::int32_t n : {1, 10, 100, 1000, 1000000, 100000000, kMax})
        std::printf("  n = %10d  %7.2f ms\n", n, RedrawMs(w, n));
    std::printf("numbers after a change of n (k = 3 on [0, 2], sinistra and destra, exact values)\n");
    for (std::int32_t n : {10, 1000, 100000, 1000000, 10000000}) {
        w.Steps()->SetSteps(n);
        std::printf("  n = %10d  %7.1f ms\n", n, WaitMs([&] { return !w.Calc().Busy() && w.Shown().n == n; }));
    }
    w.Steps()->SetSteps(kMax);
    QTest::qWait(500);
    w.Steps()->SetSteps(1000);
    std::printf("  n = 2^31 - 1 left after 0.5 s for n = 1000: %.1f ms to its numbers\n",
                WaitMs([&] { return !w.Calc().Busy() && w.Shown().n == 1000; }));
}

void Shots(ExplorerWindow& w, const QString& dir) {
    w.RuleBox(qx::Rule::Midpoint)->setChecked(true);
    Request(w, "2", "0", "1", 8);
    QTest::qWait(100);
    w.grab().save(dir + QStringLiteral("/esplora.png"));
    Request(w, "2", "0", "2", 1);
    auto* tabs = w.findChild<QTabWidget*>();
    tabs->setCurrentIndex(1);
    w.Convergence()->Last()->setValue(1 << 24);
    w.Convergence()->Start();
    WaitMs([&] { return !w.Convergence()->Running(); });
    QTest::qWait(100);
    w.grab().save(dir + QStringLiteral("/esplora-convergenza.png"));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);  // leaves the user's settings alone
    QApplication application(argc, argv);
    ExplorerWindow window;
    window.resize(1280, 800);
    window.show();
    QTest::qWait(50);
    if (argc == 3 && QByteArray(argv[1]) == "--shots") Shots(window, QString::fromLocal8Bit(argv[2]));
    else PrintFigures(window);
    return 0;
}
