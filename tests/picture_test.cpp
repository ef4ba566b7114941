// Pictures as quadrivex-calc writes them, checked by their content: the
// SVG's rectangles, the PNG's colours inside and outside the rectangles,
// and no file at all (or the old one untouched) when the request fails.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/fpu.h"
#include "core/rule.h"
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

// An SVG as QSvgGenerator writes it: every shape in a <g> that carries its
// pen and brush, all with identity transforms.
struct Svg {
    std::string text;

    // Every "<tag ...>" of that name, with the stroke of the group it is in.
    struct Element {
        std::string tag, stroke, strokeWidth;
    };
    std::vector<Element> Elements(const std::string& name) const {
        std::vector<Element> out;
        std::string stroke, width;
        for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
            const std::string tag = text.substr(at, text.find('>', at) - at);
            if (tag.rfind("<g ", 0) == 0) stroke = Attr(tag, "stroke"), width = Attr(tag, "stroke-width");
            if (tag.rfind("<" + name + " ", 0) == 0) out.push_back({tag, stroke, width});
        }
        return out;
    }
    static std::string Attr(const std::string& tag, const std::string& name) {
        const auto at = tag.find(" " + name + "=\"");
        if (at == std::string::npos) return {};
        const auto from = at + name.size() + 3;
        return tag.substr(from, tag.find('"', from) - from);
    }
    static std::vector<QPointF> Points(const std::string& tag) {
        std::vector<QPointF> points;
        std::string list = Attr(tag, "points");
        std::replace(list.begin(), list.end(), ',', ' ');
        std::istringstream in(list);
        for (double x, y; in >> x >> y;) points.emplace_back(x, y);
        return points;
    }
    // The polylines drawn with that stroke colour.
    std::vector<std::vector<QPointF>> Lines(const QColor& colour, const std::string& width = "") const {
        std::vector<std::vector<QPointF>> lines;
        for (const Element& e : Elements("polyline"))
            if (e.stroke == colour.name().toStdString() && (width.empty() || e.strokeWidth == width))
                lines.push_back(Points(e.tag));
        return lines;
    }
    // The plot frame: the rectangle drawn with the axes' colour.
    std::vector<QRectF> Frames() const {
        std::vector<QRectF> frames;
        for (const Element& e : Elements("rect"))
            if (e.stroke == "#333333")
                frames.emplace_back(std::stod(Attr(e.tag, "x")), std::stod(Attr(e.tag, "y")),
                                    std::stod(Attr(e.tag, "width")), std::stod(Attr(e.tag, "height")));
        return frames;
    }
    // The texts' contents.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (auto at = text.find("<text "); at != std::string::npos; at = text.find("<text ", at + 1)) {
            const auto from = text.find('>', at) + 1;
            texts.push_back(text.substr(from, text.find("</text>", from) - from));
        }
        return texts;
    }
};

// Heights of a rule's outlines above their base, in units of `unit`:
// per outline the points between its two feet on y = 0.
std::vector<std::vector<double>> Tops(const std::vector<std::vector<QPointF>>& outlines, double unit) {
    std::vector<std::vector<double>> tops;
    for (const auto& line : outlines) {
        std::vector<double> heights;
        for (std::size_t i = 1; i + 1 < line.size(); ++i) heights.push_back((line.front().y() - line[i].y()) / unit);
        tops.push_back(heights);
    }
    return tops;
}

// x^2 on [-1, 1] in 4 steps: nodes -1, -0.5, 0, 0.5, 1, heights 1, 1/4, 0,
// 1/4, 1, midpoints' heights 9/16, 1/16, 1/16, 9/16; the parabolas are x^2
// itself (at -3/4 it is 9/16, where a chord would give 5/8).
TEST_F(PictureTest, SvgHoldsEachRulesShapesAtTheirHeights) {
    const auto r = Draw("r.svg", {"-r", "sinistra,destra,medio,trapezi,parabole", "2", "-1", "1", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Svg svg{Read(File("r.svg"))};
    using qx::Rule;
    using qx::plot::RuleColour;
    const auto left = svg.Lines(RuleColour(Rule::Left));
    ASSERT_EQ(left.size(), 4u);
    const double unit = left[0].front().y() - left[0][1].y();  // the height 1
    ASSERT_GT(unit, 100);
    using Heights = std::vector<std::vector<double>>;
    const auto expectTops = [&](Rule rule, const Heights& expected) {
        const Heights tops = Tops(svg.Lines(RuleColour(rule)), unit);
        ASSERT_EQ(tops.size(), expected.size()) << qx::RuleName(rule);
        for (std::size_t i = 0; i < tops.size(); ++i) {
            ASSERT_EQ(tops[i].size(), expected[i].size()) << qx::RuleName(rule) << " " << i;
            for (std::size_t j = 0; j < tops[i].size(); ++j)
                EXPECT_NEAR(tops[i][j], expected[i][j], 0.002) << qx::RuleName(rule) << " " << i << " " << j;
        }
    };
    expectTops(Rule::Left, {{1, 1}, {0.25, 0.25}, {0, 0}, {0.25, 0.25}});
    expectTops(Rule::Right, {{0.25, 0.25}, {0, 0}, {0.25, 0.25}, {1, 1}});
    expectTops(Rule::Midpoint, {{0.5625, 0.5625}, {0.0625, 0.0625}, {0.0625, 0.0625}, {0.5625, 0.5625}});
    expectTops(Rule::Trapezoid, {{1, 0.25}, {0.25, 0}, {0, 0.25}, {0.25, 1}});
    const Heights arcs = Tops(svg.Lines(RuleColour(Rule::Simpson)), unit);
    ASSERT_EQ(arcs.size(), 2u) << "one arc per pair of steps";
    for (const auto& arc : arcs) ASSERT_GT(arc.size(), 8u);
    EXPECT_NEAR(arcs[0].front(), 1, 0.002);
    EXPECT_NEAR(arcs[0][arcs[0].size() / 4], 0.5625, 0.002) << "an arc, not a chord";
    EXPECT_NEAR(arcs[0][arcs[0].size() / 2], 0.25, 0.002);
    EXPECT_NEAR(arcs[1].back(), 1, 0.002);
    // Every step stands side by side on the same base, the same width.
    const auto lefts = svg.Lines(RuleColour(Rule::Left));
    for (std::size_t i = 1; i < lefts.size(); ++i) {
        EXPECT_NEAR(lefts[i].front().x(), lefts[i - 1].back().x(), 0.01);
        EXPECT_NEAR(lefts[i].front().y(), lefts[0].front().y(), 0.01);
    }
}

// The colours found inside the plot frame of a PNG.
std::set<std::string> ColoursInside(const QImage& image, const QRectF& frame) {
    std::set<std::string> colours;
    for (int y = static_cast<int>(frame.top()) + 2; y < frame.bottom() - 1; ++y)
        for (int x = static_cast<int>(frame.left()) + 2; x < frame.right() - 1; ++x)
            colours.insert(image.pixelColor(x, y).name().toStdString());
    return colours;
}

TEST_F(PictureTest, EveryLegendColourIsSeenInsideThePlot) {
    using qx::Rule;
    struct Case {
        std::vector<std::string> args;
        std::vector<Rule> rules;
    };
    // The end sums on a rising curve (one under, one over it), all the rules
    // at once (lower and upper coincide with the end sums there), a falling one.
    for (const Case& c :
         {Case{{"2", "0", "1", "8"}, {Rule::Left, Rule::Right}},
          Case{{"-r", "tutte", "2", "0", "1", "8"},
               {Rule::Left, Rule::Right, Rule::Lower, Rule::Upper, Rule::Midpoint, Rule::Trapezoid, Rule::Simpson}},
          Case{{"-r", "inferiore,superiore,medio", "-1", "1", "3", "6"}, {Rule::Lower, Rule::Upper, Rule::Midpoint}}}) {
        ASSERT_EQ(Draw("c.png", c.args).exitCode, 0);
        ASSERT_EQ(Draw("c.svg", c.args).exitCode, 0);
        const auto frames = Svg{Read(File("c.svg"))}.Frames();
        ASSERT_EQ(frames.size(), 1u);
        const auto colours = ColoursInside(QImage(QString::fromStdString(File("c.png"))), frames[0]);
        for (Rule rule : c.rules)
            EXPECT_TRUE(colours.count(qx::plot::RuleColour(rule).name().toStdString()))
                << qx::RuleName(rule) << " in " << c.args.back();
    }
}

// Every coordinate of every shape and text anchor lies in the view box.
void ExpectInsideViewBox(const std::string& file, double width, double height) {
    const Svg svg{file};
    ASSERT_NE(svg.text.find("viewBox=\"0 0 " + std::to_string(int(width)) + " " + std::to_string(int(height)) + "\""),
              std::string::npos);
    std::size_t checked = 0;
    const auto inside = [&](double x, double y, const std::string& what) {
        ++checked;
        EXPECT_TRUE(x >= -0.01 && x <= width + 0.01 && y >= -0.01 && y <= height + 0.01)
            << what << " at " << x << ", " << y;
    };
    for (const auto& e : svg.Elements("polyline"))
        for (const QPointF& p : Svg::Points(e.tag)) inside(p.x(), p.y(), "polyline");
    for (const auto& e : svg.Elements("path")) {
        std::string d = Svg::Attr(e.tag, "d");
        for (char& c : d)
            if (std::isalpha(static_cast<unsigned char>(c)) || c == ',') c = ' ';
        std::istringstream in(d);
        for (double x, y; in >> x >> y;) inside(x, y, "path");
    }
    for (const char* tag : {"rect", "text"}) {
        for (const auto& e : svg.Elements(tag)) {
            const double x = std::stod(Svg::Attr(e.tag, "x")), y = std::stod(Svg::Attr(e.tag, "y"));
            inside(x, y, tag);
            if (std::string(tag) == "rect")
                inside(x + std::stod(Svg::Attr(e.tag, "width")), y + std::stod(Svg::Attr(e.tag, "height")), tag);
        }
    }
    for (const auto& e : svg.Elements("circle"))
        inside(std::stod(Svg::Attr(e.tag, "cx")), std::stod(Svg::Attr(e.tag, "cy")), "circle");
    EXPECT_GT(checked, 50u);
}

TEST_F(PictureTest, NothingLiesOutsideTheViewBoxAndTextIsLargeEnough) {
    struct Case {
        std::vector<std::string> args;
        double width, height;
    };
    // Beyond the plot's range near a pole, with the pole inside, far beyond
    // double's range, small multiples, the errors with a zero and a failure.
    for (const Case& c :
         {Case{{"-r", "medio,trapezi", "-2", "0.01", "1", "5"}, 1200, 800},
          Case{{"-r", "medio", "-1", "-1.3", "2", "6"}, 1200, 800},
          Case{{"--size=900x500", "1", "-1e2000", "1e2000", "3"}, 900, 500},
          Case{{"--size=1600x1000", "2", "0", "1", "1", "2", "4", "8", "16", "32"}, 1600, 1000},
          Case{{"-e", "-r", "sinistra,parabole", "2", "0", "2", "0", "10", "15", "100..100000"}, 1200, 800}}) {
        const auto r = Draw("v.svg", c.args);
        EXPECT_LE(r.exitCode, 1) << r.err;
        const std::string file = Read(File("v.svg"));
        ExpectInsideViewBox(file, c.width, c.height);
        double smallest = 1e9;
        for (const auto& e : Svg{file}.Elements("text"))
            smallest = std::min(smallest, std::stod(Svg::Attr(e.tag, "font-size")));
        EXPECT_GE(smallest, c.height / 45) << c.args.back();
        EXPECT_LE(smallest, c.height / 40) << "text scales with the picture";
    }
}

TEST_F(PictureTest, ACurveIsNotJoinedAcrossThePole) {
    // x^-1 on [-1.3, 2]: the curve goes off the bottom before 0 and comes
    // in at the top after it, two pieces, each cut at the plot's edge.
    ASSERT_EQ(Draw("p.svg", {"-r", "medio", "-1", "-1.3", "2", "6"}).exitCode, 0);
    const Svg svg{Read(File("p.svg"))};
    const QRectF frame = svg.Frames().at(0);
    const auto curve = svg.Lines(qx::plot::kCurveColour, "2.66667");
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_NEAR(curve[0].back().y(), frame.bottom(), 0.01) << "clipped at the bottom edge, not squashed";
    EXPECT_NEAR(curve[1].front().y(), frame.top(), 0.01);
    EXPECT_LT(curve[0].back().x(), curve[1].front().x());
    EXPECT_LT(curve[1].front().x() - curve[0].back().x(), frame.width() / 4);
    // Where the pole is not inside, one piece.
    ASSERT_EQ(Draw("q.svg", {"-1", "1", "2", "6"}).exitCode, 0);
    EXPECT_EQ(Svg{Read(File("q.svg"))}.Lines(qx::plot::kCurveColour, "2.66667").size(), 1u);
}

// A TSV table's column by header name, as numbers.
std::vector<double> Column(const std::string& table, const std::string& name) {
    std::istringstream in(table);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    for (std::istringstream h(line); std::getline(h, line, '\t');) header.push_back(line);
    const auto index = std::find(header.begin(), header.end(), name) - header.begin();
    std::vector<double> values;
    for (std::string row; std::getline(in, row);) {
        std::vector<std::string> cells;
        for (std::istringstream r(row); std::getline(r, line, '\t');) cells.push_back(line);
        values.push_back(std::stod(cells.at(static_cast<std::size_t>(index))));
    }
    return values;
}

// x^2 on [0, 2]: the midpoints' method error falls as n^-2 while the
// rounding grows; the crossing named is where the printed errors cross.
TEST_F(PictureTest, TheConvergencePlotMarksWhereRoundingOvertakesTheMethod) {
    const std::vector<std::string> args{"-e", "-r", "sinistra,medio,parabole", "2", "0", "2", "10..10000000"};
    const auto r = Draw("c.svg", args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto n = Column(r.out, "n"), method = Column(r.out, "medio metodo"),
               rounding = Column(r.out, "medio arrotondamento");
    std::size_t after = 0;
    while (after < n.size() && std::fabs(rounding[after]) < std::fabs(method[after])) ++after;
    ASSERT_GT(after, 0u);
    ASSERT_LT(after, n.size()) << "the errors cross in this range";
    const auto texts = Svg{Read(File("c.svg"))}.Texts();
    const auto caption = std::find_if(texts.begin(), texts.end(), [](const std::string& t) {
        return t.rfind("medio: l&apos;errore di arrotondamento supera", 0) == 0 ||
               t.rfind("medio: l'errore di arrotondamento supera", 0) == 0;
    });
    ASSERT_NE(caption, texts.end());
    const std::string between = "(tra n = " + std::to_string(std::lround(n[after - 1])) +
                                " e n = " + std::to_string(std::lround(n[after])) + ")";
    EXPECT_NE(caption->find(between), std::string::npos) << *caption;
    // The n it names, 2 digits times a power of ten, lies between the two.
    const auto approx = caption->find("\u2248 ");
    ASSERT_NE(approx, std::string::npos);
    const double mantissa = std::stod(caption->substr(approx + 4));
    const auto power = caption->find("10^", approx);
    const double named =
        power == std::string::npos ? mantissa : mantissa * std::pow(10, std::stod(caption->substr(power + 3)));
    EXPECT_GT(named, n[after - 1]);
    EXPECT_LT(named, n[after]);
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "n \u2248 " + caption->substr(approx + 4, caption->find(' ', approx + 4) - approx - 4)),
              1)
        << "the crossing is marked on the plot too";
    // Cavalieri–Simpson is exact for x^2: its zero method error is said.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.find("parabole: errore di metodo nullo (segnato sul bordo inferiore)") != std::string::npos;
    }));
    for (const char* slope : {"pendenza \u22121", "pendenza \u22122"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), slope), 1) << slope;
}

TEST_F(PictureTest, AFailedRowIsNamedUnderTheConvergencePlot) {
    const auto r = Draw("f.svg", {"-e", "-r", "sinistra,parabole", "2", "0", "2", "0", "10", "15", "100"});
    EXPECT_EQ(r.exitCode, 1);
    const auto texts = Svg{Read(File("f.svg"))}.Texts();
    const auto has = [&](const std::string& start) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(has("n = 0: ")) << "the row that failed";
    EXPECT_TRUE(has("n = 15, parabole: ")) << "the rule that failed in a row";
}

// On a rising curve the lower sum is the left one, bit for bit, so the two
// rules' errors lie on the same spots of the convergence plot: the one drawn
// first must still show.  Rules of one order start their reference slopes
// at nearly one spot: their labels must not overprint each other.
TEST_F(PictureTest, CoincidingErrorsAndSlopesStayReadable) {
    using qx::Rule;
    const std::vector<std::string> args{"-e", "-r", "sinistra,inferiore,destra,parabole", "2", "0", "2", "10..10000"};
    ASSERT_EQ(Draw("o.png", args).exitCode, 0);
    ASSERT_EQ(Draw("o.svg", args).exitCode, 0);
    const Svg svg{Read(File("o.svg"))};
    const auto frames = svg.Frames();
    ASSERT_EQ(frames.size(), 1u);
    const auto colours = ColoursInside(QImage(QString::fromStdString(File("o.png"))), frames[0]);
    for (Rule rule : {Rule::Left, Rule::Lower, Rule::Right})
        EXPECT_TRUE(colours.count(qx::plot::RuleColour(rule).name().toStdString())) << qx::RuleName(rule);

    std::vector<QPointF> slopeLabels;
    for (const auto& e : svg.Elements("text")) {
        const auto at = svg.text.find(e.tag);
        const auto from = svg.text.find('>', at) + 1;
        if (svg.text.substr(from, svg.text.find("</text>", from) - from) == "pendenza \u22121")
            slopeLabels.emplace_back(std::stod(Svg::Attr(e.tag, "x")), std::stod(Svg::Attr(e.tag, "y")));
    }
    ASSERT_EQ(slopeLabels.size(), 3u) << "sinistra, inferiore and destra each have order 1";
    for (std::size_t i = 0; i < slopeLabels.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_TRUE(std::fabs(slopeLabels[i].y() - slopeLabels[j].y()) >= 15 ||
                        std::fabs(slopeLabels[i].x() - slopeLabels[j].x()) >= 150)
                << "labels " << j << " and " << i << " overprint";
    // Cavalieri–Simpson is exact for x^2 at every n: the span is said, not listed.
    const auto texts = svg.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "parabole: errore di metodo nullo (segnato sul bordo inferiore) in ogni punto, da n = 10 a n = "
                        "10000"),
              texts.end());
}

// Where a part of the error is exactly zero the caption says so: a run of
// three or more points in a row by its ends, shorter runs point by point,
// every point as a span.  The left sum of x^2 on [0, 2] rounds exactly for
// n a power of two.
TEST_F(PictureTest, ZeroPartsOfTheErrorAreSaidBriefly) {
    struct Case {
        std::vector<std::string> steps;
        std::string note;
    };
    const std::string start = "sinistra: errore di arrotondamento nullo (segnato sul bordo inferiore) ";
    for (const Case& c :
         {Case{{"1", "2", "4", "8", "10"}, "da n = 1 a n = 8"}, Case{{"1", "2", "10", "4"}, "a n = 1, 2, 4"},
          Case{{"3", "1", "2", "4", "6", "8"}, "da n = 1 a n = 4, a n = 8"},
          Case{{"1", "2", "4"}, "in ogni punto, da n = 1 a n = 4"}}) {
        std::vector<std::string> args{"-e", "-r", "sinistra", "2", "0", "2"};
        args.insert(args.end(), c.steps.begin(), c.steps.end());
        ASSERT_EQ(Draw("z.svg", args).exitCode, 0);
        const auto texts = Svg{Read(File("z.svg"))}.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), start + c.note), texts.end()) << c.note;
    }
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
    // The errors against n: a circle per method error, row and sum, and the
    // legend's sample.
    const std::string errors = Read(File("errors.svg"));
    std::size_t markers = 0;
    for (auto at = errors.find("<circle"); at != std::string::npos; at = errors.find("<circle", at + 1)) ++markers;
    EXPECT_EQ(markers, 9u);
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
    // One rule failing is named where its legend entry stands; the others are drawn.
    const auto r = Draw("part.svg", {"-r", "sinistra,parabole", "2", "0", "1", "7"});
    EXPECT_EQ(r.exitCode, 1);
    const Svg svg{Read(File("part.svg"))};
    EXPECT_EQ(svg.Lines(qx::plot::RuleColour(qx::Rule::Left)).size(), 7u);
    EXPECT_TRUE(svg.Lines(qx::plot::RuleColour(qx::Rule::Simpson)).empty());
    const auto texts = svg.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("parabole (Cavalieri–Simpson): ", 0) == 0; }));
}

TEST_F(PictureTest, AnUnwritableFileIsAnError) {
    const auto r = RunProcess(QX_CALC_PATH, {"-p", "/nonexistent/x.png", "2", "0", "1", "4"}, {"LC_ALL=C"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("quadrivex-calc: impossibile scrivere l'immagine '/nonexistent/x.png': ", 0), 0u) << r.err;
}

TEST_F(PictureTest, AHundredMillionRectanglesMakeAPicture) {
    const std::vector<std::string> args{"2", "0", "1", "100000000"};
    const auto r = Draw("many.png", args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage image(QString::fromStdString(File("many.png")));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(Draw("many.svg", args).exitCode, 0);
    const QRectF area = Svg{Read(File("many.svg"))}.Frames().at(0);
    // Both ranges are [0, 1] with 1/20 of room either side.
    const qx::plot::Frame frame(area, qx::plot::Padded(0, 1), qx::plot::Padded(0, 1));
    // Under the curve both sums' fills; above it, nothing.
    EXPECT_NE(image.pixelColor(frame.MapX(0.8L), frame.MapY(0.3L)), qx::plot::kBackground);
    EXPECT_EQ(image.pixelColor(frame.MapX(0.5L), frame.MapY(0.6L)), qx::plot::kBackground);
}

// How many pixels of two pictures of one size differ by more than `levels`
// in some channel.
int Differing(const QImage& one, const QImage& other, int levels) {
    int count = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QColor p = one.pixelColor(x, y), q = other.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > levels || std::abs(p.green() - q.green()) > levels ||
                std::abs(p.blue() - q.blue()) > levels)
                ++count;
        }
    return count;
}

// A long staircase stroked in pieces must look as the whole stroke does:
// every corner keeps its join and the dashes run on from piece to piece.
TEST(StrokePolyline, PiecesOnARasterLookLikeTheWholeLine) {
    QPolygonF stairs;
    for (int i = 0; i < 300; ++i)
        stairs << QPointF(10 + 2 * i, 150 + 60 * std::sin(i / 17.0))
               << QPointF(12 + 2 * i, 150 + 60 * std::sin(i / 17.0));
    for (const Qt::PenStyle style : {Qt::SolidLine, Qt::DashLine}) {
        const auto paint = [&](bool pieces) {
            QImage image(620, 300, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            QPen pen(Qt::black, 3.5, style);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            pieces ? qx::plot::StrokePolyline(painter, stairs) : painter.drawPolyline(stairs);
            return image;
        };
        const QImage whole = paint(false), pieces = paint(true);
        EXPECT_EQ(pieces.pixelColor(0, 0), QColor(Qt::white));
        // Only the smoothed edge pixels of the segment each piece repeats.
        EXPECT_LT(Differing(whole, pieces, 8), 60) << style;
        EXPECT_EQ(Differing(whole, pieces, 100), 0) << style;
    }
}

}  // namespace
