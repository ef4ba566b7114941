#include "plot/rule_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/abscissa.h"
#include "core/sums.h"
#include "errors/errors.h"

namespace qx::plot {
namespace {

constexpr int kArcPieces = 24;               // segments of one parabola arc
constexpr std::int64_t kColumnsPerStep = 3;  // narrower steps are drawn per column

NumericState StateOf(const RectanglePicture& p) {
    NumericState state;
    state.A = p.a, state.B = p.b, state.Steps = p.steps, state.Exponent = p.exponent;
    return state;
}

// The first `count` abscissae of a chain, as the sums reach them.
std::vector<Extended> Samples(Chain which, const NumericState& state, Extended h, std::int32_t count) {
    std::vector<Extended> samples;
    samples.reserve(static_cast<std::size_t>(std::max(count, 0)));
    ChainPoint chain = ChainStart(which, state, h);
    for (std::int32_t i = 0; i < count; ++i) samples.push_back(NextSample(chain, h));
    return samples;
}

// The nodes a, a + h, …: a, then the right ends of the steps.
std::vector<Extended> Nodes(const NumericState& state, Extended h) {
    std::vector<Extended> nodes{state.A};
    const std::vector<Extended> rightEnds = Samples(Chain::Right, state, h, state.Steps);
    nodes.insert(nodes.end(), rightEnds.begin(), rightEnds.end());
    return nodes;
}

// Even k > 0 has its minimum 0 inside a step that holds 0.
bool DipsToZero(Extended from, Extended to, std::int32_t k) {
    return k > 0 && k % 2 == 0 && std::min(from, to) < 0 && std::max(from, to) > 0;
}

Extended LowestOn(Extended from, Extended to, std::int32_t k) {
    return DipsToZero(from, to, k) ? 0 : std::min(Height(from, k), Height(to, k));
}

Extended HighestOn(Extended from, Extended to, std::int32_t k) {
    return std::max(Height(from, k), Height(to, k));
}

Shape Box(Extended from, Extended to, Extended height) {
    return Shape{{{from, height}, {to, height}}};
}

// The parabola through the three nodes of a pair of steps, as a polyline.
Shape Arc(Extended x0, Extended x2, Extended y0, Extended y1, Extended y2) {
    Shape s;
    for (int i = 0; i <= kArcPieces; ++i) {
        const Extended t = static_cast<Extended>(i) / kArcPieces;  // 0 … 1 across the pair
        // Lagrange's form on t = 0, 1/2, 1.
        const Extended y = y0 * (2 * t - 1) * (t - 1) + y1 * 4 * t * (1 - t) + y2 * t * (2 * t - 1);
        s.top.push_back({x0 + (x2 - x0) * t, y});
    }
    return s;
}

std::vector<Shape> PerStep(const RectanglePicture& p, Rule rule) {
    const NumericState state = StateOf(p);
    const Extended h = UncheckedStepWidth(state);
    const std::vector<Extended> x = Nodes(state, h);
    const std::int32_t k = p.exponent;
    std::vector<Shape> shapes;
    if (rule == Rule::Simpson) {
        for (std::size_t i = 0; i + 2 < x.size(); i += 2)
            shapes.push_back(Arc(x[i], x[i + 2], Height(x[i], k), Height(x[i + 1], k), Height(x[i + 2], k)));
        return shapes;
    }
    const std::vector<Extended> middles =
        rule == Rule::Midpoint ? Samples(Chain::Midpoint, state, h, p.steps) : std::vector<Extended>{};
    for (std::size_t i = 0; i + 1 < x.size(); ++i) {
        const Extended from = x[i], to = x[i + 1];
        switch (rule) {
        case Rule::Left:
            shapes.push_back(Box(from, to, Height(from, k)));
            break;
        case Rule::Right:
            shapes.push_back(Box(from, to, Height(to, k)));
            break;
        case Rule::Lower:
            shapes.push_back(Box(from, to, LowestOn(from, to, k)));
            break;
        case Rule::Upper:
            shapes.push_back(Box(from, to, HighestOn(from, to, k)));
            break;
        case Rule::Midpoint:
            shapes.push_back(Box(from, to, Height(middles[i], k)));
            break;
        case Rule::Trapezoid:
            shapes.push_back(Shape{{{from, Height(from, k)}, {to, Height(to, k)}}});
            break;
        case Rule::Simpson:
            break;
        }
    }
    return shapes;
}

// Per page column, the top of the rule's shapes there: the steps are far
// narrower than a column, so the end heights are half a step either side of
// the column's middle (the abscissae's rounding drift, at most n·2^-64 of
// the width, is far below a column).
Extended TopAt(Rule rule, Extended middle, Extended h, std::int32_t k) {
    const Extended before = middle - h / 2, after = middle + h / 2;
    switch (rule) {
    case Rule::Left:
        return Height(before, k);
    case Rule::Right:
        return Height(after, k);
    case Rule::Lower:
        return LowestOn(before, after, k);
    case Rule::Upper:
        return HighestOn(before, after, k);
    case Rule::Trapezoid:
        return Height(before, k) / 2 + Height(after, k) / 2;
    case Rule::Midpoint:
    case Rule::Simpson:
        break;
    }
    return Height(middle, k);
}

std::vector<Shape> PerColumn(const RectanglePicture& p, Rule rule, int columns) {
    const Extended h = UncheckedStepWidth(StateOf(p));
    const Extended width = (p.b - p.a) / columns;
    Shape shape;
    for (int c = 0; c < columns; ++c) {
        const Extended from = p.a + width * c, to = c + 1 == columns ? p.b : p.a + width * (c + 1);
        const Extended top = TopAt(rule, from / 2 + to / 2, h, p.exponent);
        shape.top.push_back({from, top});
        shape.top.push_back({to, top});
    }
    return {shape};
}

}  // namespace

Extended Height(Extended x, std::int32_t k) {
    if (k < 0 && x == 0) return std::numeric_limits<Extended>::quiet_NaN();
    try {
        return Power(x, k);
    } catch (const Exception&) {  // beyond the range: no height to draw
        return std::numeric_limits<Extended>::quiet_NaN();
    }
}

std::vector<Shape> RuleShapes(const RectanglePicture& picture, Rule rule, int columns) {
    if (picture.steps * kColumnsPerStep <= std::max(columns, 1)) return PerStep(picture, rule);
    return PerColumn(picture, rule, std::max(columns, 1));
}

}  // namespace qx::plot
