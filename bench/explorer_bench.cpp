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
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

#include "explorer/convergence_tab.h"
#include "explorer/explorer_window.h"
#include "explorer/picture_view.h"
#include "explorer/steps_control.h"
#include "plot/picture_data.h"

using qx::Rule;
using qx::explorer::ExplorerWindow;
using qx::explorer::PictureView;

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

// n = 1, 2, 4, …, 2^30 and 2^31 − 1: every scale the slider reaches.
std::vector<std::int32_t> EveryScale() {
    std::vector<std::int32_t> series;
    for (std::int64_t n = 1; n <= kMax; n *= 2) series.push_back(static_cast<std::int32_t>(n));
    series.push_back(kMax);
    return series;
}

// The paint of a view showing a new picture of n steps (its legend texts
// need no sums), the best of a few, as the machine may be busy.
double RedrawMs(PictureView& view, qx::plot::Picture picture, std::int32_t n) {
    picture.panels.front().steps = n;
    double best = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 5; ++round) {
        view.SetPicture(picture);
        view.repaint();
        best = std::min(best, view.LastPaintMs());
    }
    return best;
}

// Median and worst of the redraw over every scale of n, in a view of its
// own of that size.
void PrintRedraw(const qx::plot::Picture& picture, QSize size, const char* what) {
    PictureView view;
    view.resize(size);
    view.show();
    QTest::qWait(20);
    std::vector<double> times;
    for (std::int32_t n : EveryScale()) times.push_back(RedrawMs(view, picture, n));
    std::sort(times.begin(), times.end());
    std::printf("  %4dx%-4d %-26s median %6.2f ms, worst %6.2f ms\n", size.width(), size.height(), what,
                times[times.size() / 2], times.back());
}

void PrintFigures(ExplorerWindow& w) {
    Request(w, "3", "0", "2", 1);
    std::printf("redraw of the picture after a change of n (k = 3 on [0, 2], n = 1 … 2^31 - 1, best of 5 each)\n");
    const qx::plot::Picture two = *w.View()->Picture();
    for (Rule rule : qx::kAllRules) w.RuleBox(rule)->setChecked(true);
    Request(w, "3", "0", "2", 2);  // Cavalieri–Simpson needs an even n
    const qx::plot::Picture seven = *w.View()->Picture();
    for (QSize size : {QSize(800, 500), QSize(1600, 1000)}) {
        PrintRedraw(two, size, "sinistra, destra");
        PrintRedraw(seven, size, "all seven rules");
    }
    for (Rule rule : qx::kAllRules) w.RuleBox(rule)->setChecked(rule == Rule::Left || rule == Rule::Right);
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
