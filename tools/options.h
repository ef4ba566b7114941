// The command line of quadrivex-calc: options anywhere (GNU style), "--" to
// end them, and a negative number always a value, never an option.
#pragma once

#include <string>
#include <vector>

#include "core/rule.h"

namespace qx::calc {

enum class Digits { Window, Full, Hex };  // 15 significant, 21 significant, hexadecimal
enum class Layout { Lines, Tsv, Csv };
// CSV as the spreadsheet of the user's language reads it (';' between fields
// and ',' in numbers where the decimal separator is ','), or always ',' and
// '.' for scripts.
enum class CsvForm { Locale, C };

struct Options {
    bool help = false;
    bool version = false;
    bool exact = false;
    Digits digits = Digits::Window;
    Layout layout = Layout::Lines;
    CsvForm csvForm = CsvForm::Locale;
    RuleSet rules{Rule::Left, Rule::Right};  // the rules shown, in the order of kAllRules
    bool plain = true;                       // no option at all: the window's two lines, byte for byte
    std::string picture;                     // empty: none
    int pictureWidth = 1200;                 // pixels (--size); text scales with the height
    int pictureHeight = 800;
    std::string exponent, a, b;
    std::vector<std::string> steps;  // one entry text per row, series expanded
};

inline constexpr int kMinPictureSide = 200;
inline constexpr int kMaxPictureSide = 10000;

// What went wrong with a command line: `message` (may be empty) comes before
// the usage on standard error, and the tool exits 2.
struct UsageError {
    std::string message;
};

// Throws UsageError.
Options ParseCommandLine(const std::vector<std::string>& args);

// The rows of "FROM..TO": FROM, 10·FROM, … up to TO, which must be FROM
// times a power of ten; empty when the text is not of that shape at all.
// Throws UsageError for a series of that shape that does not close.
std::vector<std::string> ExpandDecades(const std::string& text);

std::string UsageSynopsis();
std::string HelpText();
std::string VersionText();

}  // namespace qx::calc
