// quadrivex-esplora driven as a user drives it, offscreen: typing, the n
// slider, invalid entries, exports, the animation and the convergence tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <limits>

#include "explorer/convergence_tab.h"
#include "explorer/explorer_window.h"
#include "explorer/hand_off.h"
#include "explorer/numbers_panel.h"
#include "explorer/picture_view.h"
#include "explorer/steps_control.h"

namespace qx::explorer {
namespace {

bool WaitUntil(const std::function<bool()>& done, int milliseconds = 20000) {
    for (int waited = 0; !done(); waited += 10) {
        if (waited > milliseconds) return false;
        QTest::qWait(10);
    }
    return true;
}

class ExplorerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings().clear();
        window = std::make_unique<ExplorerWindow>();
        window->resize(1200, 800);
        window->show();
    }
    // Types a whole request and waits for its numbers.
    void Request(const char* k, const char* a, const char* b, std::int32_t n) {
        window->Entry(0)->setText(QString::fromLatin1(k));
        window->Entry(1)->setText(QString::fromLatin1(a));
        window->Entry(2)->setText(QString::fromLatin1(b));
        window->Steps()->SetSteps(n);
        ASSERT_TRUE(Settled(n));
    }
    bool Settled(std::int32_t n) {
        return WaitUntil([&] { return !window->Calc().Busy() && window->Shown().n == n; });
    }
    const plot::RectanglePicture& Shown() const { return window->View()->Picture()->panels.front(); }

    std::unique_ptr<ExplorerWindow> window;
};

TEST_F(ExplorerTest, TypingARequestUpdatesTheNumbersAndThePicture) {
    Request("2", "0", "1", 4);
    const NumbersPanel& numbers = *window->Numbers();
    ASSERT_EQ(numbers.RuleCount(), 2);
    // Left ends 7/32, right ends 15/32, the integral 1/3, all worked by hand.
    EXPECT_EQ(numbers.Cell(0, 0), "estremi sinistri (rettangoli inscritti)");
    EXPECT_EQ(numbers.Cell(0, 1), "0.21875");
    EXPECT_EQ(numbers.Cell(0, 2), "0.21875 (7/32)");
    EXPECT_EQ(numbers.Cell(0, 3), "-0.114583333333333");
    EXPECT_EQ(numbers.Cell(0, 4), "0");
    EXPECT_EQ(numbers.Cell(1, 0), "estremi destri (rettangoli circoscritti)");
    EXPECT_EQ(numbers.Cell(1, 1), "0.46875");
    EXPECT_EQ(numbers.IntegralText(), "Integrale esatto = 0.333333333333333");
    EXPECT_EQ(Shown().steps, 4);
    EXPECT_EQ(Shown().exponent, 2);

    // On [-1, 1] x^2 turns: neither sum may claim to be inscribed.
    window->Entry(1)->setText(QStringLiteral("-1"));
    ASSERT_TRUE(WaitUntil([&] { return window->Shown().a == -1 && !window->Calc().Busy(); }));
    EXPECT_EQ(numbers.Cell(0, 0), "estremi sinistri");
    EXPECT_EQ(numbers.Cell(1, 0), "estremi destri");
    EXPECT_EQ(Shown().a, -1);

    // Another rule checked: a row of its own, midpoints 4·(1/8)² … on [-1, 1].
    window->RuleBox(Rule::Midpoint)->setChecked(true);
    ASSERT_TRUE(WaitUntil([&] { return numbers.RuleCount() == 3 && !window->Calc().Busy(); }));
    EXPECT_EQ(numbers.Cell(2, 0), "punti medi");
    EXPECT_EQ(numbers.Cell(2, 2), "0.625 (5/8)");
}

TEST_F(ExplorerTest, TheSliderDoublesAndMovingItCancelsStaleWork) {
    Request("3", "0", "2", 1);
    QSlider* slider = window->Steps()->Slider();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(window->Steps()->Steps(), 2);
    QTest::keyClick(window->Steps()->SpinBox(), Qt::Key_Up);
    EXPECT_EQ(window->Steps()->Steps(), 4);
    QTest::keyClick(window->Steps()->SpinBox(), Qt::Key_Down);
    EXPECT_EQ(window->Steps()->Steps(), 2);
    ASSERT_TRUE(Settled(2));

    const int cancelledBefore = window->Calc().CancelledCount();
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(window->Steps()->Steps(), std::numeric_limits<std::int32_t>::max());
    QTest::qWait(100);
    EXPECT_TRUE(window->Calc().Busy());  // 2^31 − 1 steps take seconds
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(window->Calc().CancelledCount(), cancelledBefore + 1);
    ASSERT_TRUE(Settled(1));
    EXPECT_EQ(window->Numbers()->Cell(0, 1), "0");
    QTest::qWait(300);  // the stale request, had it not been dropped, would show now
    EXPECT_EQ(window->Shown().n, 1);
    EXPECT_EQ(Shown().steps, 1);
}

TEST_F(ExplorerTest, AnInvalidEntryShowsItsMessageAndKeepsTheLastGoodPicture) {
    Request("2", "0", "1", 8);
    window->Entry(1)->setText(QStringLiteral("1,5"));  // C locale: '.' is the separator
    EXPECT_EQ(window->EntryError(1)->text(), "'1,5' is not a valid floating point value");
    EXPECT_TRUE(window->EntryError(0)->text().isEmpty());
    window->Steps()->SetSteps(16);
    QTest::qWait(200);
    EXPECT_EQ(Shown().steps, 8);
    EXPECT_EQ(window->Shown().n, 8);
    window->Entry(0)->setText(QString());
    EXPECT_EQ(window->EntryError(0)->text(), "'' is not a valid integer value");

    window->Entry(0)->setText(QStringLiteral("2"));
    window->Entry(1)->setText(QStringLiteral("0.5"));
    ASSERT_TRUE(Settled(16));
    EXPECT_TRUE(window->EntryError(1)->text().isEmpty());
    EXPECT_EQ(Shown().a, 0.5L);
}

TEST_F(ExplorerTest, ExportsWriteFilesThatOpen) {
    Request("2", "0", "1", 4);
    QTemporaryDir dir;
    const QString png = dir.filePath("r.png"), svg = dir.filePath("r.svg"), pdf = dir.filePath("r.pdf"),
                  csv = dir.filePath("r.csv");
    ASSERT_EQ(window->ExportPicture(png), "");
    ASSERT_EQ(window->ExportPicture(svg), "");
    ASSERT_EQ(window->ExportPicture(pdf), "");
    ASSERT_EQ(window->ExportNumbers(csv), "");
    EXPECT_FALSE(QImage(png).isNull());
    EXPECT_TRUE(QSvgRenderer(svg).isValid());
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.readAll().startsWith("%PDF-"));

    // The numbers as the tool writes the same table.
    QProcess tool;
    tool.start(QStringLiteral(QX_CALC_PATH), {"--exact", "--csv", "--rule=sinistra,destra", "2", "0", "1", "4"});
    ASSERT_TRUE(tool.waitForFinished());
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(csvFile.readAll(), tool.readAllStandardOutput());

    EXPECT_NE(window->ExportConvergence(dir.filePath("c.png")), "");  // nothing computed yet
    window->Convergence()->Last()->setValue(64);
    window->Convergence()->Start();
    ASSERT_TRUE(WaitUntil([&] { return !window->Convergence()->Running(); }));
    ASSERT_EQ(window->ExportConvergence(dir.filePath("c.png")), "");
    EXPECT_FALSE(QImage(dir.filePath("c.png")).isNull());
}

TEST_F(ExplorerTest, PlayDoublesNUpToItsLimitAndStepsWhilePaused) {
    Request("1", "0", "1", 1);
    window->PlayLimit()->setValue(8);
    window->TogglePlay();
    EXPECT_TRUE(window->Playing());
    ASSERT_TRUE(WaitUntil([&] { return !window->Playing(); }, 10000));
    EXPECT_EQ(window->Steps()->Steps(), 8);
    ASSERT_TRUE(Settled(8));
    EXPECT_EQ(Shown().steps, 8);

    window->PlayLimit()->setValue(64);
    window->StepPlay();
    EXPECT_EQ(window->Steps()->Steps(), 16);
    EXPECT_FALSE(window->Playing());
}

TEST_F(ExplorerTest, TheConvergenceFillsInPointByPointAndStops) {
    Request("2", "0", "2", 1);
    ConvergenceTab& tab = *window->Convergence();
    EXPECT_EQ(tab.First()->value(), 1);
    EXPECT_EQ(tab.Last()->value(), std::numeric_limits<std::int32_t>::max());
    tab.Start();
    ASSERT_TRUE(WaitUntil([&] { return tab.Rows().size() >= 3; }));
    EXPECT_TRUE(tab.Running());
    tab.Stop();
    EXPECT_FALSE(tab.Running());
    const std::size_t had = tab.Rows().size();
    QTest::qWait(200);
    EXPECT_EQ(tab.Rows().size(), had);  // nothing arrives after the stop
    EXPECT_EQ(tab.Rows()[2].n, 4);
    EXPECT_EQ(tab.View()->Picture()->kind, plot::PictureKind::Errors);
    EXPECT_EQ(DoublingSeries(3, 20), (std::vector<std::int32_t>{3, 6, 12, 20}));
}

// Each window reads and shows numbers with the separator it was given, a
// window on ',' beside one on '.'.
TEST_F(ExplorerTest, EachWindowReadsAndShowsWithItsOwnSeparator) {
    ExplorerWindow comma(",");
    comma.Entry(2)->setText(QStringLiteral("1,5"));
    comma.Steps()->SetSteps(4);
    Request("2", "0", "1.5", 4);
    ASSERT_TRUE(WaitUntil([&] { return !comma.Calc().Busy() && comma.Shown().n == 4 && comma.Shown().b == 1.5L; }));
    EXPECT_EQ(comma.Numbers()->Cell(0, 1), "0,73828125");
    EXPECT_EQ(comma.Numbers()->IntegralText(), "Integrale esatto = 1,125");
    EXPECT_EQ(window->Numbers()->Cell(0, 1), "0.73828125");
    comma.Entry(2)->setText(QStringLiteral("1.5"));
    EXPECT_EQ(comma.EntryError(2)->text(), "'1.5' is not a valid floating point value");
    EXPECT_EQ(window->EntryError(2)->text(), "");
}

TEST_F(ExplorerTest, SettingsKeepTheLastRequestAndRules) {
    Request("3", "1", "2", 32);
    window->RuleBox(Rule::Trapezoid)->setChecked(true);
    window->SaveSettings();
    window = std::make_unique<ExplorerWindow>();
    EXPECT_EQ(window->Entry(0)->text(), "3");
    EXPECT_EQ(window->Entry(1)->text(), "1");
    EXPECT_EQ(window->Steps()->Steps(), 32);
    EXPECT_TRUE(window->RuleBox(Rule::Trapezoid)->isChecked());
    EXPECT_FALSE(window->RuleBox(Rule::Simpson)->isChecked());
}

// Work goes to the pool and comes back to the GUI thread, in order; what is
// posted to an inbox that is gone by then is dropped, not run.
// The page keeps the picture's height and takes the view's shape, within
// 1:1 and 2.4:1, so that a wide window gives the plot its width; an export
// is the page as shown.
TEST(PictureViewPage, FollowsTheShapeOfTheView) {
    PictureView view;
    view.show();
    plot::Picture picture;
    picture.height = 800;
    struct Case {
        QSize view;
        int pageWidth;
    };
    for (const Case& c : {Case{{1500, 500}, 1920}, Case{{1000, 500}, 1600}, Case{{600, 800}, 800}}) {
        view.resize(c.view);
        view.SetPicture(picture);
        EXPECT_EQ(view.Picture()->width, c.pageWidth) << "set into " << c.view.width() << "x" << c.view.height();
        EXPECT_EQ(view.Picture()->height, 800);
    }
    view.resize(1000, 500);  // a picture already shown follows a resize
    EXPECT_EQ(view.Picture()->width, 1600);
}

TEST(HandOff, CallsComeBackOnTheInboxThreadInOrderAndNotAfterItIsGone) {
    QThreadPool pool;
    Inbox inbox;
    std::vector<int> arrived;
    std::atomic<bool> ranElsewhere{false}, posted{false};
    auto gone = std::make_unique<Inbox>();
    bool ranOnGone = false;
    StartTask(pool, [&] {
        ranElsewhere = QThread::currentThread() != inbox.thread();
        for (int i = 0; i < 100; ++i) PostCall(inbox, [&, i] { arrived.push_back(i); });
        PostCall(*gone, [&] { ranOnGone = true; });
        posted = true;
    });
    pool.waitForDone();
    ASSERT_TRUE(posted);  // and the atomic orders the task before what follows, as the sanitizer sees it
    gone.reset();
    EXPECT_TRUE(arrived.empty());  // only once the event loop runs
    ASSERT_TRUE(WaitUntil([&] { return arrived.size() == 100; }));
    EXPECT_TRUE(ranElsewhere);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(arrived[static_cast<std::size_t>(i)], i);
    QTest::qWait(50);
    EXPECT_FALSE(ranOnGone);
}

}  // namespace
}  // namespace qx::explorer

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // Settings of its own: ctest runs these tests side by side, each in a
    // process of its own, and one's saved rules must not show in another.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("quadrivex-test"));
    QApplication::setApplicationName(QStringLiteral("quadrivex-esplora-test"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
