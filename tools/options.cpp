/*
 * Turns the argument list into an Options, or throws UsageError for anything invalid. Parser walks
 * the arguments once, putting values aside and dispatching each option through the kOptions table,
 * whose apply functions only record choices. Resolve then checks those choices against each other
 * and maps --full/--hex to one Digits value. It fills the exponent, A, B and the steps from the
 * values, expanding decade series, and finally checks the picture's extension. Help and version
 * skip every later check, so they work whatever else the line holds.
 */
#include "tools/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <optional>

#include "numtext/integer_entry.h"

namespace qx::calc {
namespace {

// Resolve needs at least this many values; each value beyond the third is another N or series.
constexpr std::size_t kEntryCount = 4;  // ESPONENTE A B N

// What the options set before they are checked against each other.
struct Choices {
    Options options;
    bool full = false;
    bool hex = false;
    bool picture = false;
    // Repeated -r options accumulate here, in kAllRules order; left empty, Resolve keeps Options'
    // own default rules.
    RuleSet rules;  // as asked; none asked: the default
    // Recorded so that Resolve can reject --size given without --picture.
    bool sized = false;
};

void ChoosePicture(Choices& c, const std::string& file) {
    if (c.picture) throw UsageError{"--picture si può dare una volta sola"};
    if (file.empty()) throw UsageError{"il nome dell'immagine è vuoto"};
    c.picture = true;
    c.options.picture = file;
}

struct OptionRule {
    char shortName;  // 0: long form only
    const char* longName;
    bool takesValue;
    void (*apply)(Choices&, const std::string& value);
    // Long checks this before reaching for the next argument, so a bare --csv never consumes what
    // follows it; the short form has no implicit value.
    const char* implicitValue = nullptr;  // set: the value may be left out (long form "--name=VALUE" only)
};

// "sinistra,medio", "tutte": every name must be known.
RuleSet ParseRuleList(const std::string& list) {
    RuleSet rules;
    std::size_t start = 0;
    for (;;) {
        // Missing comma makes this the list's end, so the last name is taken too: for
        // "sinistra,medio" the names are "sinistra" (0..8) and then "medio" (9..end).
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, comma - start);
        // "tutte" replaces whatever was collected so far with every rule; later names are then
        // already present.
        if (name == "tutte") {
            rules = RuleSet::All();
        } else if (const std::optional<Rule> rule = RuleByName(name)) {
            rules.Add(*rule);
        } else {
            throw UsageError{"regola sconosciuta: '" + name +
                             "' (si usi sinistra, destra, inferiore, superiore, medio, trapezi, parabole o tutte)"};
        }
        if (comma == list.size()) return rules;
        start = comma + 1;
    }
}

CsvForm ParseCsvForm(const std::string& form) {
    if (form == "locale") return CsvForm::Locale;
    if (form == "C") return CsvForm::C;
    throw UsageError{"forma CSV sconosciuta: '" + form + "' (si usi --csv o --csv=C)"};
}

// "WIDTHxHEIGHT" in pixels, within what a picture can sensibly be.
void ParsePictureSize(Choices& c, const std::string& text) {
    const auto x = text.find('x');
    const auto number = [](const std::string& digits) {
        // At most five digits keeps std::stoi far from overflow; a malformed part becomes 0 and
        // meets the same range check as an out-of-range side.
        const bool ok = !digits.empty() && digits.size() <= 5 &&
                        std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; });
        return ok ? std::stoi(digits) : 0;
    };
    const int width = x == std::string::npos ? 0 : number(text.substr(0, x));
    // Everything after the first 'x' is the height, so "1x2x3" gives the non-digit "2x3" and is
    // rejected, as is "1600x" with its empty height.
    const int height = x == std::string::npos ? 0 : number(text.substr(x + 1));
    if (width < kMinPictureSide || height < kMinPictureSide || width > kMaxPictureSide || height > kMaxPictureSide) {
        throw UsageError{"dimensione dell'immagine non valida: '" + text + "' (si usi LARGHEZZAxALTEZZA in pixel, da " +
                         std::to_string(kMinPictureSide) + " a " + std::to_string(kMaxPictureSide) +
                         ", per esempio 1600x1000)"};
    }
    c.options.pictureWidth = width;
    c.options.pictureHeight = height;
    c.sized = true;
}

const std::array<OptionRule, 10> kOptions{{
    {'e', "exact", false, [](Choices& c, const std::string&) { c.options.exact = true; }},
    {'f', "full", false, [](Choices& c, const std::string&) { c.full = true; }},
    {'x', "hex", false, [](Choices& c, const std::string&) { c.hex = true; }},
    {'t', "table", false,
     [](Choices& c, const std::string&) {
         // Only upgrades plain lines: after --csv the layout stays Csv, and a later --csv
         // overwrites Tsv, so the two options give CSV in either order.
         if (c.options.layout == Layout::Lines) c.options.layout = Layout::Tsv;
     }},
    {0, "csv", true,
     [](Choices& c, const std::string& form) {
         c.options.layout = Layout::Csv;
         c.options.csvForm = ParseCsvForm(form);
     },
     "locale"},
    {'r', "rule", true,
     [](Choices& c, const std::string& list) {
         const RuleSet asked = ParseRuleList(list);
         // Walking kAllRules adds the rules in the table's order, whatever order the list names
         // them in.
         for (Rule rule : kAllRules)
             if (asked.Has(rule)) c.rules.Add(rule);
     }},
    {'p', "picture", true, ChoosePicture},
    {0, "size", true, [](Choices& c, const std::string& size) { ParsePictureSize(c, size); }},
    {'h', "help", false, [](Choices& c, const std::string&) { c.options.help = true; }},
    {'V', "version", false, [](Choices& c, const std::string&) { c.options.version = true; }},
}};

const OptionRule* FindShort(char name) {
    const auto it = std::find_if(kOptions.begin(), kOptions.end(), [&](const auto& o) { return o.shortName == name; });
    return it == kOptions.end() ? nullptr : &*it;
}

const OptionRule* FindLong(const std::string& name) {
    // Exact match only: abbreviations such as --ex are unknown options.
    const auto it = std::find_if(kOptions.begin(), kOptions.end(), [&](const auto& o) { return name == o.longName; });
    return it == kOptions.end() ? nullptr : &*it;
}

// "-e", "-ef", "-pFILE", "-p FILE", but "-1", "-.5", "-$10" and "-" are values.
bool LooksLikeOption(const std::string& arg) {
    // Only a letter after the dash makes an option, so negative numbers and "-.5" stay values. The
    // cast keeps isalpha defined for bytes beyond ASCII.
    return arg.size() > 1 && arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1]));
}

// "--", a long option or a short one: what the parser does not take as a value.
bool LooksLikeAnyOption(const std::string& arg) {
    // rfind at position 0 is a prefix test: any argument starting with "--", including "--"
    // itself, is treated as an option.
    return arg.rfind("--", 0) == 0 || LooksLikeOption(arg);
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    // i_ is a member so that NextValue can advance past an option's argument. After "--"
    // everything is a value, and values keep their order.
    Choices Run(std::vector<std::string>& values) {
        bool optionsEnded = false;
        for (i_ = 0; i_ < args_.size(); ++i_) {
            const std::string& arg = args_[i_];
            if (optionsEnded || !LooksLikeAnyOption(arg)) {
                values.push_back(arg);
            } else if (arg == "--") {
                optionsEnded = true;
            } else if (arg.rfind("--", 0) == 0) {
                Long(arg.substr(2));
            } else {
                Short(arg);
            }
        }
        return choices_;
    }

private:
    std::string NextValue(const std::string& option) {
        // The next argument is taken as is, even one that looks like an option: "-p --exact" names
        // the picture "--exact".
        if (i_ + 1 >= args_.size()) throw UsageError{"l'opzione " + option + " richiede un argomento"};
        return args_[++i_];
    }

    void Long(const std::string& body) {
        const auto equals = body.find('=');
        const std::string name = body.substr(0, equals);
        const OptionRule* rule = FindLong(name);
        if (!rule) throw UsageError{"opzione sconosciuta: --" + name};
        if (!rule->takesValue && equals != std::string::npos) {
            throw UsageError{"l'opzione --" + name + " non vuole argomenti"};
        }
        // Order of precedence: no value for a flag; then "=VALUE", even an empty one ("--csv="
        // reaches ParseCsvForm with ""); then the implicit value; then the next argument.
        const std::string value = !rule->takesValue             ? std::string()
                                  : equals != std::string::npos ? body.substr(equals + 1)
                                  : rule->implicitValue         ? std::string(rule->implicitValue)
                                                                : NextValue("--" + name);
        Apply(*rule, value);
    }

    void Short(const std::string& cluster) {
        for (std::size_t j = 1; j < cluster.size(); ++j) {
            const OptionRule* rule = FindShort(cluster[j]);
            if (!rule) throw UsageError{"opzione sconosciuta: -" + std::string(1, cluster[j])};
            // A value option ends the cluster: "-pFILE" takes the rest as its value, and "-ep
            // x.svg" applies -e and then takes "x.svg" as -p's value.
            if (rule->takesValue) {
                const std::string rest = cluster.substr(j + 1);
                Apply(*rule, rest.empty() ? NextValue("-" + std::string(1, cluster[j])) : rest);
                return;
            }
            Apply(*rule, {});
        }
    }

    void Apply(const OptionRule& rule, const std::string& value) {
        // Any recognised option, even -h, clears plain; only a command line without options keeps
        // it.
        choices_.options.plain = false;
        rule.apply(choices_, value);
    }

    const std::vector<std::string>& args_;
    std::size_t i_ = 0;
    Choices choices_;
};

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HasExtension(const std::string& path, const std::string& extension) {
    // Requires a name before the extension, so ".svg" alone is rejected. The comparison ignores
    // case, so "A.PNG" is accepted.
    if (path.size() <= extension.size()) return false;
    std::string tail = path.substr(path.size() - extension.size());
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == extension;
}

void CheckPicture(const Options& o) {
    if (o.picture.empty()) return;
    if (!HasExtension(o.picture, ".svg") && !HasExtension(o.picture, ".png") && !HasExtension(o.picture, ".pdf")) {
        throw UsageError{"formato dell'immagine sconosciuto: '" + o.picture + "' (si usi .svg, .png o .pdf)"};
    }
}

constexpr std::int32_t kMostSteps = std::numeric_limits<std::int32_t>::max();
const std::string kStepsRange = "un intero da 0 a " + std::to_string(kMostSteps);

// Every N is read before any row is computed, so that a wrong one costs
// nothing.  0 is an entry the window takes (and reports on computing).
void CheckSteps(const std::string& text) {
    const std::optional<std::int32_t> steps = numtext::ParseInteger(text);
    if (!steps || *steps < 0) throw UsageError{"N non valido: '" + text + "' (serve " + kStepsRange + ")"};
}

UsageError BadSeries(const std::string& series, const std::string& why) {
    return UsageError{"serie non valida: '" + series + "' (" + why + ")"};
}

// A series end as digits without leading zeros, within the range of N.
std::string SeriesEnd(const std::string& digits, const std::string& series) {
    // Leading zeros are dropped ("0010" becomes "10", "000" becomes ""). An equal-length
    // comparison of digit strings then orders like the numbers: "2147483648" is rejected.
    std::string end = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    const std::string most = std::to_string(kMostSteps);
    if (end.size() > most.size() || (end.size() == most.size() && end > most)) {
        throw BadSeries(series, "i termini vanno da 1 a " + std::to_string(kMostSteps));
    }
    return end;
}

Options Resolve(Choices c, const std::vector<std::string>& values) {
    Options& o = c.options;
    // Returning here skips every check below, values included.
    if (o.help || o.version) return o;
    if (c.full && c.hex) throw UsageError{"--full e --hex si escludono a vicenda"};
    if (c.sized && o.picture.empty()) throw UsageError{"--size vale solo con --picture"};
    o.digits = c.hex ? Digits::Hex : c.full ? Digits::Full : Digits::Window;
    if (!c.rules.Empty()) o.rules = c.rules;
    // Checked after the option combinations, so a conflict is reported even when values are
    // missing.
    if (values.size() < kEntryCount) throw UsageError{};
    o.exponent = values[0];
    o.a = values[1];
    o.b = values[2];
    for (std::size_t i = 3; i < values.size(); ++i) {
        const std::vector<std::string> series = ExpandDecades(values[i]);
        // An empty series means the value has no "..", and it is checked as a single N. Series
        // terms are already bounded by SeriesEnd.
        if (series.empty()) {
            CheckSteps(values[i]);
            o.steps.push_back(values[i]);
        } else {
            o.steps.insert(o.steps.end(), series.begin(), series.end());
        }
    }
    // More than one N forces a table even without --table.
    if (o.steps.size() > 1 && o.layout == Layout::Lines) o.layout = Layout::Tsv;
    // Checked last, after every N has been read.
    CheckPicture(o);
    return o;
}

}  // namespace

std::vector<std::string> ExpandDecades(const std::string& text) {
    const auto dots = text.find("..");
    if (dots == std::string::npos) return {};
    const std::string from = text.substr(0, dots), to = text.substr(dots + 2);
    if (!AllDigits(from) || !AllDigits(to)) {
        throw BadSeries(text, "si scriva PRIMO..ULTIMO, con due interi positivi");
    }
    const std::string first = SeriesEnd(from, text), last = SeriesEnd(to, text);
    // The last term must be the first followed only by zeros. For 10..100000000, "100000000"
    // starts with "10" and ends in zeros, giving eight rows. "20..300" fails, and "0..5" fails
    // because its first end is empty.
    const bool closes = !first.empty() && last.size() >= first.size() && last.compare(0, first.size(), first) == 0 &&
                        last.find_first_not_of('0', first.size()) == std::string::npos;
    if (!closes) {
        throw BadSeries(text, "l'ultimo termine deve essere il primo per una potenza di 10");
    }
    std::vector<std::string> rows;
    // One row per extra zero, from first's length up to last's: "5..5" gives the single row "5".
    for (std::size_t zeros = 0; first.size() + zeros <= last.size(); ++zeros)
        rows.push_back(first + std::string(zeros, '0'));
    return rows;
}

Options ParseCommandLine(const std::vector<std::string>& args) {
    std::vector<std::string> values;
    // Run fills values while the choices accumulate; Resolve then reads both.
    Choices choices = Parser(args).Run(values);
    return Resolve(std::move(choices), values);
}

std::string UsageSynopsis() {
    return "Uso: quadrivex-calc [OPZIONI] ESPONENTE A B N [N...]\n"
           "Provate 'quadrivex-calc --help' per l'elenco delle opzioni.\n";
}

std::string VersionText() {
    // String-literal concatenation, so QUADRIVEX_VERSION must expand to a string literal.
    return "quadrivex-calc (Quadrivex) " QUADRIVEX_VERSION "\n";
}

}  // namespace qx::calc
