// Pictures as quadrivex-calc writes them, checked by their content: the
// SVG's rectangles, the PNG's colours inside and outside the rectangles,
// and no file at all (or the old one untouched) when the request fails.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/fpu.h"
#include "plot/paint.h"
#include "run_process.h"

namespace {

namespace fs = std::filesystem;
using qx::testing::RunProcess;

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qx-picture-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string File(const std::string& name) const { return (folder_ / name).string(); }

    qx::testing::ProcessResult Draw(const std::string& file, std::vector<std::string> args) {
        args.insert(args.begin(), {"--picture", File(file)});
        return RunProcess(QX_CALC_PATH, args, {"LC_ALL=C"});
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path folder_;
};

struct SvgRect {
    double x, y, width, height;
};

double Attribute(const std::string& tag, const std::string& name) {
    const auto at = tag.find(" " + name + "=\"");
    return at == std::string::npos ? NAN : std::stod(tag.substr(at + name.size() + 3));
}

// The rectangles drawn with the given outline colour, in order: each is the
// <rect> right after a group with that stroke.
std::vector<SvgRect> OutlinedRects(const std::string& svg, const QColor& colour) {
    const std::string stroke = "stroke=\"" + colour.name().toStdString() + "\"";
    std::vector<SvgRect> rects;
    for (auto at = svg.find(stroke); at != std::string::npos; at = svg.find(stroke, at + 1)) {
        const auto next = svg.find('<', at);
        if (svg.compare(next, 6, "<rect ") != 0) continue;
        const std::string tag = svg.substr(next, svg.find('>', next) - next);
        rects.push_back({Attribute(tag, "x"), Attribute(tag, "y"), Attribute(tag, "width"), Attribute(tag, "height")});
    }
    return rects;
}

// x^2 on [-1, 1] in 4 steps: the left ends are -1, -0.5, 0, 0.5 and the
// right ends -0.5, 0, 0.5, 1, so heights 1, 1/4, 0, 1/4 and 1/4, 0, 1/4, 1.
TEST_F(PictureTest, SvgHasEachSumsRectanglesAtTheirHeights) {
    const auto r = Draw("r.svg", {"2", "-1", "1", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string svg = Read(File("r.svg"));
    const auto left = OutlinedRects(svg, qx::plot::kInscribedOutline);
    const auto right = OutlinedRects(svg, qx::plot::kCircumscribedOutline);
    // The four rectangles, then the legend's sample of each.
    ASSERT_EQ(left.size(), 5u);
    ASSERT_EQ(right.size(), 5u);
    const double unit = left[0].height;  // the height of 1
    ASSERT_GT(unit, 10);
    const double leftHeights[] = {1, 0.25, 0, 0.25}, rightHeights[] = {0.25, 0, 0.25, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(left[i].height, leftHeights[i] * unit, 0.01) << i;
        EXPECT_NEAR(right[i].height, rightHeights[i] * unit, 0.01) << i;
        EXPECT_NEAR(left[i].width, left[0].width, 0.01);
        EXPECT_NEAR(right[i].x, left[i].x, 0.01) << "both sums share the steps";
        EXPECT_NEAR(left[i].y + left[i].height, left[0].y + left[0].height, 0.01) << "all stand on y = 0";
        if (i > 0) {
            EXPECT_NEAR(left[i].x, left[i - 1].x + left[i - 1].width, 0.01);
        }
    }
}

TEST_F(PictureTest, PngHasTheColoursInsideAndOutsideTheRectangles) {
    const auto r = Draw("r.png", {"2", "-1", "1", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage image(QString::fromStdString(File("r.png")));
    ASSERT_FALSE(image.isNull());
    qx::plot::RectanglePicture picture;
    picture.exponent = 2, picture.a = -1, picture.b = 1, picture.steps = 4;
    const qx::fpu::Scope environment;
    const qx::plot::Frame frame = qx::plot::RectangleFrame(picture);
    const auto colourAt = [&](qx::Extended x, qx::Extended y) {
        return image.pixelColor(static_cast<int>(frame.MapX(x)), static_cast<int>(frame.MapY(y))).name().toStdString();
    };
    using namespace qx::plot;
    // First step: the left end (height 1) above the right end (1/4).
    EXPECT_EQ(colourAt(-0.75L, 0.6L), kInscribedFill.name().toStdString());
    EXPECT_EQ(colourAt(-0.75L, 0.1L), kCommonFill.name().toStdString());
    EXPECT_EQ(colourAt(-0.75L, 1.03L), kBackground.name().toStdString());
    // Last step: the right end above.
    EXPECT_EQ(colourAt(0.75L, 0.6L), kCircumscribedFill.name().toStdString());
    EXPECT_EQ(colourAt(0.75L, 0.1L), kCommonFill.name().toStdString());
    // Above the two middle steps (heights 1/4 and 0) and beyond b.
    EXPECT_EQ(colourAt(-0.25L, 0.5L), kBackground.name().toStdString());
    EXPECT_EQ(colourAt(0.25L, 0.5L), kBackground.name().toStdString());
    EXPECT_EQ(colourAt(1.05L, 0.1L), kBackground.name().toStdString());
}

TEST_F(PictureTest, EveryFormatAndShapeGivesACompletePicture) {
    struct Shape {
        const char* file;
        std::vector<std::string> args;
        std::string err = "";
    };
    const std::string poleWarning =
        "quadrivex-calc: attenzione: x^-1 ha un polo in 0, che sta in [a, b]: l'integrale diverge e le somme non "
        "hanno significato\n";
    for (const Shape& s :
         {Shape{"negative.png", {"3", "-2", "-0.5", "6"}}, Shape{"backwards.svg", {"3", "1", "-2", "6"}},
          Shape{"empty.png", {"2", "1", "1", "4"}}, Shape{"huge.pdf", {"1", "0", "1e2000", "3"}},
          Shape{"pole.pdf", {"-1", "-1", "2", "2"}, poleWarning}, Shape{"exact.pdf", {"-e", "2", "0", "1", "8"}},
          Shape{"errors.svg", {"-e", "2", "0", "1", "10..10000"}}}) {
        const auto r = Draw(s.file, s.args);
        EXPECT_EQ(r.exitCode, 0) << s.file << ": " << r.err;
        EXPECT_EQ(r.err, s.err) << s.file;
        const std::string content = Read(File(s.file));
        const std::string name = s.file;
        if (name.ends_with(".png")) {
            EXPECT_FALSE(QImage(QString::fromStdString(File(s.file))).isNull()) << s.file;
        } else if (name.ends_with(".svg")) {
            EXPECT_NE(content.find("</svg>"), std::string::npos) << s.file;
        } else {
            EXPECT_EQ(content.rfind("%PDF-", 0), 0u) << s.file;
            EXPECT_NE(content.find("%%EOF", content.size() - 8), std::string::npos) << s.file;
        }
    }
    // The errors against n: one marker per row and sum.
    const std::string errors = Read(File("errors.svg"));
    std::size_t markers = 0;
    for (auto at = errors.find("<circle"); at != std::string::npos; at = errors.find("<circle", at + 1)) ++markers;
    EXPECT_EQ(markers, 8u);
}

TEST_F(PictureTest, AFailedRequestWritesNoFileAndLeavesAnOldOneAlone) {
    // A sample at the pole; a power beyond the range, in the right-end sum only (the left one is 0 · h).
    const std::pair<std::vector<std::string>, std::string> requests[] = {
        {{"-1", "-1", "1", "2"}, ""},
        {{"2", "0", "1e3000", "1"},
         "estremi sinistri (rettangoli inscritti)  = 0\nestremi destri (rettangoli circoscritti) = Floating point "
         "overflow.\n"}};
    for (const auto& [args, out] : requests) {
        const auto r = Draw("new.png", args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, out);
        EXPECT_FALSE(fs::exists(File("new.png")));
        std::ofstream(File("old.svg")) << "old";
        EXPECT_EQ(Draw("old.svg", args).exitCode, 1);
        EXPECT_EQ(Read(File("old.svg")), "old");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "no temporary left";
}

TEST_F(PictureTest, AnUnwritableFileIsAnError) {
    const auto r = RunProcess(QX_CALC_PATH, {"-p", "/nonexistent/x.png", "2", "0", "1", "4"}, {"LC_ALL=C"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("quadrivex-calc: impossibile scrivere l'immagine '/nonexistent/x.png': ", 0), 0u) << r.err;
}

TEST_F(PictureTest, AHundredMillionRectanglesMakeAPicture) {
    const auto r = Draw("many.png", {"2", "0", "1", "100000000"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage image(QString::fromStdString(File("many.png")));
    ASSERT_FALSE(image.isNull());
    qx::plot::RectanglePicture picture;
    picture.exponent = 2, picture.a = 0, picture.b = 1, picture.steps = 100000000;
    const qx::fpu::Scope environment;
    const qx::plot::Frame frame = qx::plot::RectangleFrame(picture);
    // Under the curve both sums' rectangles; above it, nothing.
    EXPECT_EQ(image.pixelColor(frame.MapX(0.8L), frame.MapY(0.3L)), qx::plot::kCommonFill);
    EXPECT_EQ(image.pixelColor(frame.MapX(0.5L), frame.MapY(0.6L)), qx::plot::kBackground);
}

}  // namespace
