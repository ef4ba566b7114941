// The pictures quadrivex-calc draws, as plain data: the texts come
// ready-made (Italian, with the locale's separator), the numbers as the
// request left them.  No Qt here, so that the tool can fill them in without
// loading Qt's graphics at all.  Here an "error" is the numerical error the
// convergence plot draws; the message of why something has no value is a
// "failure".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/extended.h"
#include "core/rule.h"

namespace qx::plot {

// One rule drawn: which, and its legend text (its name and value, or why it
// has none; a rule without a value is drawn as nothing but that text).
struct DrawnRule {
    Rule rule = Rule::Left;
    std::string name;   // "estremi sinistri (rettangoli inscritti)"
    std::string label;  // with the value: "… = 0.21875", or the name and the failure
    bool drawn = true;
};

// The curve x^k over [a, b] with every chosen rule's shapes on the n steps,
// on the abscissae the sums sampled.
struct RectanglePicture {
    std::int32_t exponent = 0;
    Extended a = 0;
    Extended b = 0;
    std::int32_t steps = 1;  // at least 1: the request failed otherwise
    std::vector<DrawnRule> rules;
    std::string title;    // the panel's own heading ("n = 4"), in small multiples
    std::string failure;  // the whole request's error at this n: nothing drawn
    std::string caption;  // under the legend: the exact integral, when asked for
};

// One row of the convergence plot for one rule: the parts of its error, as
// signed values; not `known` when the exact values could not be had.
struct ErrorSample {
    std::int32_t steps = 1;
    Extended method = 0;
    Extended rounding = 0;
    Extended total = 0;
    bool known = true;
};

struct RuleErrors {
    Rule rule = Rule::Left;
    std::string label;  // the rule's name
    std::vector<ErrorSample> samples;
};

struct ErrorPicture {
    std::vector<RuleErrors> rules;
    std::vector<std::string> failures;  // rows or rules without errors, with why
};

enum class PictureKind { Rectangles, SmallMultiples, Errors };

struct Picture {
    PictureKind kind = PictureKind::Rectangles;
    int width = 1200;  // pixels; text scales with the height
    int height = 800;
    std::string heading;                   // the request: k, a, b (and n for one panel)
    std::vector<RectanglePicture> panels;  // one, or one per n
    ErrorPicture errorPicture;
    std::string separator;  // for the numbers on the axes
};

// Paints the picture in `format` ("svg", "png" or "pdf") into `bytes`, in
// memory: the file is the caller's, who alone knows whether every byte
// reached the disk.  Returns the error message, empty on success.
std::string PaintPicture(const Picture& picture, const std::string& format, std::string& bytes);

// The loadable module's entry point, for dlopen: the same as PaintPicture,
// the message copied into `message` (size bytes, always terminated).
extern "C" int qx_plot_paint_picture(const Picture* picture, const char* format, std::string* bytes, char* message,
                                     std::size_t size);
inline constexpr const char* kEntryPointName = "qx_plot_paint_picture";
using EntryPoint = int (*)(const Picture*, const char*, std::string*, char*, std::size_t);

}  // namespace qx::plot
