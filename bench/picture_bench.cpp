// The painting time of quadrivex-calc's pictures, the sums left out (they
// are the engine's, measured by quadrivex-bench): a rectangle picture at
// n = 10^8 and small multiples of 12 panels at n up to 10^4, each into a
// PNG image and an SVG, best of a few runs.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QSvgGenerator>
#include <chrono>
#include <cstdio>
#include <functional>

#include "core/fpu.h"
#include "plot/paint.h"

namespace {

using qx::plot::Picture;

// Keeps the smallest steady-clock time over `times` runs. The 1e9-second start is replaced by the
// first real run.
double BestSeconds(const std::function<void()>& run, int times = 3) {
    double best = 1e9;
    for (int i = 0; i < times; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Paints into an RGB32 image of the picture's size and ends the painter before encoding, so the
// PNG holds the finished drawing. The bytes go to a memory buffer that is then dropped, so the
// time covers painting and compression but no disk.
void ToPng(const Picture& p) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    QPainter painter(&image);
    qx::plot::Paint(painter, p);
    painter.end();
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
}

void ToSvg(const Picture& p) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setSize(QSize(p.width, p.height));
    svg.setViewBox(QRect(0, 0, p.width, p.height));
    // Declared last, the painter is destroyed first, ending the SVG before the generator and the
    // buffer go.
    QPainter painter(&svg);
    qx::plot::Paint(painter, p);
}

// Builds a panel for x^2 on [0, 1] with n steps and the left, right and midpoint rules. Each
// legend text is fixed at "= 0.333", so no sum is computed.
qx::plot::RectanglePicture Panel(std::int32_t n) {
    qx::plot::RectanglePicture panel;
    panel.exponent = 2, panel.a = 0, panel.b = 1, panel.steps = n;
    for (qx::Rule rule : {qx::Rule::Left, qx::Rule::Right, qx::Rule::Midpoint})
        panel.rules.push_back({rule, std::string(qx::RuleName(rule)), std::string(qx::RuleName(rule)) + " = 0.333"});
    panel.title = "n = " + std::to_string(n);
    return panel;
}

void Report(const char* what, const Picture& p) {
    std::printf("%-58s PNG %6.0f ms   SVG %6.0f ms\n", what, 1000 * BestSeconds([&] { ToPng(p); }),
                1000 * BestSeconds([&] { ToSvg(p); }));
}

// Drops Qt's debug, info and warning messages and prints only critical and fatal ones, so the
// table stays readable.
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(Quiet);
    // Set before QGuiApplication is constructed, since the platform plugin is chosen then. This
    // overrides any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const qx::fpu::Scope environment;
    Picture one;
    one.heading = "k = 2;  a = 0;  b = 1;  n = 100000000";
    one.panels.push_back(Panel(100000000));
    Report("rectangles, n = 10^8, 3 rules, 1200x800", one);
    Picture many;
    many.kind = qx::plot::PictureKind::SmallMultiples;
    many.heading = "k = 2;  a = 0;  b = 1";
    // Twelve panels, n from 2 to 10^4.
    for (const std::int32_t n : {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 4096, 10000})
        many.panels.push_back(Panel(n));
    Report("small multiples, 12 panels, n = 2 ... 10^4, 3 rules", many);
    return 0;
}
