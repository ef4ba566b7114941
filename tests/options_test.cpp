// The command line of quadrivex-calc read by the parser itself, as tables of
// arguments and what they ask for, or the usage error they end in (exit 2).
// The tool's own runs (calc_test.cpp) check what each request prints; these
// check every field the parser sets, so that a wrong reading that happens to
// print alike still shows.

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "tools/options.h"

namespace {

using qx::Rule;
using qx::RuleSet;
using namespace qx::calc;

// What a command line asks for, in one line: the choices that differ from a
// bare "K A B N" ("plain" for no option at all), then "| K A B | N…"; or
// "usage: MESSAGE" for a UsageError.  Any other exception is a fault of its
// own: the tool would report it as a failure (exit 1), not as a usage error.
std::string ChoicesText(const Options& o) {
    // Each token is added with a trailing space. Describe removes the last space when no values
    // follow, and otherwise keeps it as the separator before "|".
    std::string text;
    const auto add = [&](const std::string& token) { text += token + " "; };
    if (o.help) add("help");
    if (o.version) add("version");
    if (o.plain) add("plain");
    if (o.exact) add("exact");
    // Window is the default digit form. Full prints "full", and any other value prints "hex".
    if (o.digits != Digits::Window) add(o.digits == Digits::Full ? "full" : "hex");
    if (o.layout == Layout::Tsv) add("table");
    // Any CSV form other than C prints as plain "csv", so "--csv=locale" reads the same as "--csv"
    // (see CsvOfTheLocaleByName).
    if (o.layout == Layout::Csv) add(o.csvForm == CsvForm::C ? "csv=C" : "csv");
    // The default set is left and right, and only a different set is listed. Asking for exactly
    // that set, as "-r destra,sinistra", adds no token; the parser also clears plain then, so the
    // text starts straight at "|".
    if (!(o.rules == RuleSet{Rule::Left, Rule::Right})) {
        std::string names;
        // Names follow the order of kAllRules, not the order typed: "parabole,sinistra" gives
        // "rules=sinistra,parabole".
        for (Rule rule : qx::kAllRules)
            if (o.rules.Has(rule)) names += (names.empty() ? "" : ",") + std::string(qx::RuleName(rule));
        add("rules=" + names);
    }
    // The token appears when a file is named or when the size differs from 1200x800. So a --size
    // given without --picture would still show here.
    if (!o.picture.empty() || o.pictureWidth != 1200 || o.pictureHeight != 800)
        add("picture=" + o.picture + " " + std::to_string(o.pictureWidth) + "x" + std::to_string(o.pictureHeight));
    return text;
}

// Joins the choices with the values. It keeps apart a run with no values from one whose values
// happen to be empty strings only when at least one of them is non-empty.
std::string Describe(const Options& o) {
    std::string text = ChoicesText(o);
    // With no value stored, as after "--help", the result is the choices alone. The pop_back is
    // skipped when the text is empty, because popping an empty string is undefined.
    if (o.exponent.empty() && o.a.empty() && o.b.empty() && o.steps.empty()) {
        if (!text.empty()) text.pop_back();
        return text;
    }
    // Values are joined with single spaces, so an empty entry shows as two spaces: {"x", "",
    // "1,5", "4"} gives "| x  1,5 | 4".
    text += "| " + o.exponent + " " + o.a + " " + o.b + " |";
    // Each step gets its own leading space. A series arrives already expanded, so "1..100" shows
    // as "1 10 100".
    for (const std::string& n : o.steps) text += " " + n;
    return text;
}

// Turns any parse into one string, so each table row is checked by a single string comparison that
// names every field at once.
std::string Outcome(const std::vector<std::string>& args) {
    try {
        return Describe(ParseCommandLine(args));
    } catch (const UsageError& e) {
        // The message may be empty, as for too few values, which gives "usage: " alone.
        return "usage: " + e.message;
    } catch (const std::exception& e) {
        // No expected outcome in the tables starts with this text, so any other exception fails
        // the row and shows what was thrown.
        return std::string("not a usage error: ") + e.what();
    }
}

// One row of the command-line tables. The name becomes the gtest parameter name, so it must be a
// valid identifier and unique within its instantiation.
struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    std::string outcome;
};

// gtest calls this overload to print a parameter in failure messages, so a failure shows the row's
// name instead of a byte dump of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLines : public ::testing::TestWithParam<ParseCase> {};

// Each row is parsed on its own, with nothing shared between rows.
TEST_P(CommandLines, AreReadAsTheyAsk) {
    EXPECT_EQ(Outcome(GetParam().args), GetParam().outcome);
}

// Takes the row's name as the suffix of the test's name.
std::string Name(const ::testing::TestParamInfo<ParseCase>& info) {
    return info.param.name;
}

// A value is whatever does not start with '-' and a letter: numbers,
// hexadecimal entries and a lone '-' stay values wherever they stand, and
// options may come between them.
INSTANTIATE_TEST_SUITE_P(
    Values, CommandLines,
    ::testing::Values(ParseCase{"Bare", {"2", "0", "1", "4"}, "plain | 2 0 1 | 4"},
                      ParseCase{"NegativeNumbersAreValues", {"-1", "-1", "-.5", "4"}, "plain | -1 -1 -.5 | 4"},
                      ParseCase{"SignedHexAndExponentAreValues", {"-$A", "-1e3", "-0", "4"}, "plain | -$A -1e3 -0 | 4"},
                      ParseCase{"ALoneDashIsAValue", {"-", "0", "1", "4"}, "plain | - 0 1 | 4"},
                      ParseCase{"OptionsBetweenValues", {"2", "-e", "0", "-t", "1", "4"}, "exact table | 2 0 1 | 4"},
                      ParseCase{"OptionsAfterTheLastValue", {"2", "0", "1", "4", "--hex"}, "hex | 2 0 1 | 4"},
                      ParseCase{"DoubleDashAloneIsNoOption", {"--", "2", "0", "1", "4"}, "plain | 2 0 1 | 4"},
                      ParseCase{"AfterDoubleDashOptionsAreValues", {"--", "-e", "0", "1", "4"}, "plain | -e 0 1 | 4"},
                      ParseCase{"ASecondDoubleDashIsAValue", {"--", "--", "0", "1", "4"}, "plain | -- 0 1 | 4"},
                      ParseCase{
                          "OptionsBeforeDoubleDashCount", {"-e", "--", "-1", "-1", "2", "4"}, "exact | -1 -1 2 | 4"},
                      ParseCase{"NoOptionResumesAfterDoubleDash",
                                {"2", "0", "1", "--", "4", "-e"},
                                "usage: N non valido: '-e' (serve un intero da 0 a 2147483647)"},
                      ParseCase{"TheLargestN", {"2", "0", "1", "2147483647"}, "plain | 2 0 1 | 2147483647"},
                      ParseCase{"AHexadecimalN", {"2", "0", "1", "$7FFFFFFF"}, "plain | 2 0 1 | $7FFFFFFF"},
                      ParseCase{"ZeroStepsIsAnEntry", {"2", "0", "1", "0"}, "plain | 2 0 1 | 0"},
                      ParseCase{"SeveralNMakeATable", {"2", "0", "1", "4", "8"}, "plain table | 2 0 1 | 4 8"},
                      ParseCase{"TheEntriesAreNotCheckedHere", {"x", "", "1,5", "4"}, "plain | x  1,5 | 4"}),
    Name);

// Repeated flags, letter clusters, the precedence of CSV over table in either order, rule lists
// that add up, and help or version. An unknown option is still refused beside --help, while a
// conflict such as -fx is not.
INSTANTIATE_TEST_SUITE_P(
    Choices, CommandLines,
    ::testing::Values(
        ParseCase{"Exact", {"--exact", "2", "0", "1", "4"}, "exact | 2 0 1 | 4"},
        ParseCase{"Full", {"-f", "2", "0", "1", "4"}, "full | 2 0 1 | 4"},
        ParseCase{"FullTwice", {"-f", "--full", "2", "0", "1", "4"}, "full | 2 0 1 | 4"},
        ParseCase{"Hex", {"--hex", "2", "0", "1", "4"}, "hex | 2 0 1 | 4"},
        ParseCase{"AClusterOfFlags", {"-etx", "2", "0", "1", "4"}, "exact hex table | 2 0 1 | 4"},
        ParseCase{"Table", {"--table", "2", "0", "1", "4"}, "table | 2 0 1 | 4"},
        ParseCase{"Csv", {"--csv", "2", "0", "1", "4"}, "csv | 2 0 1 | 4"},
        ParseCase{"CsvForScripts", {"--csv=C", "2", "0", "1", "4"}, "csv=C | 2 0 1 | 4"},
        ParseCase{"CsvOfTheLocaleByName", {"--csv=locale", "2", "0", "1", "4"}, "csv | 2 0 1 | 4"},
        ParseCase{"CsvTakesItsFormOnlyAfterEquals", {"--csv", "C", "0", "1", "4"}, "csv | C 0 1 | 4"},
        ParseCase{"CsvWinsOverALaterTable", {"--csv", "-t", "2", "0", "1", "4"}, "csv | 2 0 1 | 4"},
        ParseCase{"CsvWinsOverAnEarlierTable", {"-t", "--csv=C", "2", "0", "1", "4"}, "csv=C | 2 0 1 | 4"},
        ParseCase{"SeveralNKeepTheCsv", {"--csv", "2", "0", "1", "4", "8"}, "csv | 2 0 1 | 4 8"},
        ParseCase{"TheDefaultRulesAskedForAreNotPlain", {"-r", "destra,sinistra", "2", "0", "1", "4"}, "| 2 0 1 | 4"},
        ParseCase{"RulesInTheirOwnOrder",
                  {"-r", "parabole,sinistra", "2", "0", "1", "4"},
                  "rules=sinistra,parabole | 2 0 1 | 4"},
        ParseCase{"RulesAddUp",
                  {"-rdestra", "--rule=medio", "--rule", "destra", "2", "0", "1", "4"},
                  "rules=destra,medio | 2 0 1 | 4"},
        ParseCase{"EveryRule",
                  {"--rule=medio,tutte", "2", "0", "1", "4"},
                  "rules=sinistra,destra,inferiore,superiore,medio,trapezi,parabole | 2 0 1 | 4"},
        ParseCase{"Help", {"--help"}, "help"}, ParseCase{"HelpNeedsNoValues", {"-h", "2"}, "help"},
        ParseCase{"HelpBeforeTheChecksBetweenOptions", {"-fx", "-h"}, "help"}, ParseCase{"Version", {"-V"}, "version"},
        ParseCase{"HelpStillRefusesAnUnknownOption", {"--help", "--bogus"}, "usage: opzione sconosciuta: --bogus"}),
    Name);

// The value of -p is either the next argument, even one starting with '-', or the rest of its
// cluster. So "-pe" takes "e" as the file name and fails on the format, not as the flag -e.
INSTANTIATE_TEST_SUITE_P(
    Pictures, CommandLines,
    ::testing::Values(
        ParseCase{"ShortWithItsValueApart", {"-p", "a.svg", "2", "0", "1", "4"}, "picture=a.svg 1200x800 | 2 0 1 | 4"},
        ParseCase{"ShortWithItsValueJoined", {"-pa.PNG", "2", "0", "1", "4"}, "picture=a.PNG 1200x800 | 2 0 1 | 4"},
        ParseCase{"LastInACluster", {"-ep", "a.pdf", "2", "0", "1", "4"}, "exact picture=a.pdf 1200x800 | 2 0 1 | 4"},
        ParseCase{"AClusterEndsAtAValue",
                  {"-pe", "2", "0", "1", "4"},
                  "usage: formato dell'immagine sconosciuto: 'e' (si usi .svg, .png o .pdf)"},
        ParseCase{"AValueThatLooksLikeAnOption",
                  {"--picture", "-x.svg", "2", "0", "1", "4"},
                  "picture=-x.svg 1200x800 | 2 0 1 | 4"},
        ParseCase{"Sized",
                  {"--picture=x.pdf", "--size=1600x1000", "2", "0", "1", "4"},
                  "picture=x.pdf 1600x1000 | 2 0 1 | 4"},
        ParseCase{"SizedBeforeThePicture",
                  {"--size", "10000x200", "-p", "a.png", "2", "0", "1", "4"},
                  "picture=a.png 10000x200 | 2 0 1 | 4"},
        ParseCase{"TheSmallestSize",
                  {"-p", "a.png", "--size=200x200", "2", "0", "1", "4"},
                  "picture=a.png 200x200 | 2 0 1 | 4"},
        ParseCase{"TheSamePictureTwice",
                  {"-p", "a.svg", "-p", "a.svg", "2", "0", "1", "4"},
                  "usage: --picture si può dare una volta sola"},
        ParseCase{"AnExtensionAlone",
                  {"-p", ".svg", "2", "0", "1", "4"},
                  "usage: formato dell'immagine sconosciuto: '.svg' (si usi .svg, .png o .pdf)"},
        ParseCase{"ShortWithoutItsValue", {"2", "0", "1", "4", "-p"}, "usage: l'opzione -p richiede un argomento"},
        ParseCase{"SizeWithoutItsValue",
                  {"-p", "a.png", "2", "0", "1", "4", "--size"},
                  "usage: l'opzione --size richiede un argomento"}),
    Name);

// The offending size text is embedded verbatim between quotes, including an empty one.
std::string BadSize(const std::string& text) {
    return "usage: dimensione dell'immagine non valida: '" + text +
           "' (si usi LARGHEZZAxALTEZZA in pixel, da 200 a 10000, per esempio 1600x1000)";
}

// Uses the joined "--size=" form, so an empty size reaches the size check as '' instead of failing
// as a missing argument, which plain "--size" does.
ParseCase SizeCase(const char* name, const std::string& size) {
    return {name, {"-p", "a.png", "--size=" + size, "2", "0", "1", "4"}, BadSize(size)};
}

// Each bound is 200 to 10000 per side. One past a bound, a wrong separator, a sign, a third part,
// or a number beyond int are all refused with the same message.
INSTANTIATE_TEST_SUITE_P(BadSizes, CommandLines,
                         ::testing::Values(SizeCase("WidthTooLarge", "10001x800"),
                                           SizeCase("HeightTooSmall", "800x199"), SizeCase("NoHeight", "800x"),
                                           SizeCase("NoWidth", "x800"), SizeCase("CapitalX", "800X600"),
                                           SizeCase("Signed", "+800x600"), SizeCase("ThreeSides", "800x600x2"),
                                           SizeCase("BeyondAnInt", "99999999999x800"), SizeCase("Empty", "")),
                         Name);

// The option is appended as it was typed, except that a bad letter in a cluster is reported alone:
// "-eq" gives "-q" and "-e1" gives "-1".
const std::string kUnknown = "usage: opzione sconosciuta: ";

// Every one of these ends the tool with exit 2 before anything is computed.
INSTANTIATE_TEST_SUITE_P(
    UsageErrors, CommandLines,
    ::testing::Values(
        ParseCase{"NoArguments", {}, "usage: "}, ParseCase{"ThreeValues", {"2", "0", "1"}, "usage: "},
        ParseCase{"ADoubleDashIsNoValue", {"2", "0", "1", "--"}, "usage: "},
        ParseCase{"AnOptionsValueIsNoValue", {"-p", "a.svg", "2", "0", "1"}, "usage: "},
        ParseCase{"NoPrefixOfALongName", {"--ex", "2", "0", "1", "4"}, kUnknown + "--ex"},
        ParseCase{"LongNamesAreLowerCase", {"--Exact", "2", "0", "1", "4"}, kUnknown + "--Exact"},
        ParseCase{"ShortNamesHaveTheirCase", {"-E", "2", "0", "1", "4"}, kUnknown + "-E"},
        ParseCase{"AnUnknownLetterInACluster", {"-eq", "2", "0", "1", "4"}, kUnknown + "-q"},
        ParseCase{"ADigitInACluster", {"-e1", "2", "0", "1", "4"}, kUnknown + "-1"},
        ParseCase{
            "AFlagWithAnEmptyValue", {"--exact=", "2", "0", "1", "4"}, "usage: l'opzione --exact non vuole argomenti"},
        ParseCase{
            "FullAndHexApart", {"-f", "2", "0", "1", "4", "--hex"}, "usage: --full e --hex si escludono a vicenda"},
        ParseCase{"ShortRuleWithoutItsList", {"2", "0", "1", "4", "-r"}, "usage: l'opzione -r richiede un argomento"},
        ParseCase{"AnEmptyFirstRule",
                  {"-r", ",destra", "2", "0", "1", "4"},
                  "usage: regola sconosciuta: '' (si usi sinistra, destra, inferiore, superiore, "
                  "medio, trapezi, parabole o tutte)"},
        ParseCase{"AnUnknownRuleAfterAll",
                  {"-r", "tutte,x", "2", "0", "1", "4"},
                  "usage: regola sconosciuta: 'x' (si usi sinistra, destra, inferiore, superiore, "
                  "medio, trapezi, parabole o tutte)"},
        ParseCase{"CsvFormsHaveTheirCase",
                  {"--csv=c", "2", "0", "1", "4"},
                  "usage: forma CSV sconosciuta: 'c' (si usi --csv o --csv=C)"},
        ParseCase{"AnEmptyCsvForm",
                  {"--csv=", "2", "0", "1", "4"},
                  "usage: forma CSV sconosciuta: '' (si usi --csv o --csv=C)"},
        ParseCase{"AnEmptyN", {"2", "0", "1", ""}, "usage: N non valido: '' (serve un intero da 0 a 2147483647)"},
        ParseCase{
            "ADecimalN", {"2", "0", "1", "1.5"}, "usage: N non valido: '1.5' (serve un intero da 0 a 2147483647)"},
        ParseCase{"AnNBeyondAnyInteger",
                  {"2", "0", "1", "99999999999999999999"},
                  "usage: N non valido: '99999999999999999999' (serve un intero da 0 a 2147483647)"}),
    Name);

// Series of N: FROM, 10·FROM, … TO, as the rows of the command line, among
// the other N in the order given.
INSTANTIATE_TEST_SUITE_P(SeriesOnTheCommandLine, CommandLines,
                         ::testing::Values(ParseCase{"AmongOtherN",
                                                     {"2", "0", "1", "4", "1..100", "8"},
                                                     "plain table | 2 0 1 | 4 1 10 100 8"},
                                           ParseCase{
                                               "OneTermIsOneRequest", {"2", "0", "1", "5..5"}, "plain | 2 0 1 | 5"},
                                           ParseCase{"AWrongSeriesAfterGoodOnes",
                                                     {"2", "0", "1", "1..10", "1..11"},
                                                     "usage: serie non valida: '1..11' (l'ultimo termine deve "
                                                     "essere il primo per una potenza di 10)"}),
                         Name);

// One input to ExpandDecades with either its expected rows or its expected message. At most one of
// the two is non-empty, and both are empty for text that is not a series.
struct SeriesCase {
    const char* name;
    std::string text;
    std::vector<std::string> rows;  // empty: not a series
    std::string error;              // the usage error's message instead
};

void PrintTo(const SeriesCase& c, std::ostream* os) {
    *os << c.name << " (" << c.text << ")";
}

class Series : public ::testing::TestWithParam<SeriesCase> {};

// A row passes when ExpandDecades returns the rows without throwing and no error was expected, or
// when it throws a UsageError whose message matches.
TEST_P(Series, ExpandToTheirRowsOrAreRefused) {
    const SeriesCase& c = GetParam();
    try {
        // For text that is no series, such as "1000" or "1.5", an empty vector comes back without
        // a throw.
        EXPECT_EQ(ExpandDecades(c.text), c.rows);
        // This fails with "accepted" when the rows matched but the row expected a refusal.
        EXPECT_EQ(c.error, "") << "accepted";
    } catch (const UsageError& e) {
        // When thrown, the rows are not compared; a row expecting success fails here because its
        // error is empty.
        EXPECT_EQ(e.message, c.error);
    }
}

std::string SeriesName(const ::testing::TestParamInfo<SeriesCase>& info) {
    return info.param.name;
}

// Each suffix starts with the closing quote of the echoed text. kShape is for malformed text,
// kNotClosed for a last term that is not the first times a power of ten, and kBeyond for a term
// above 2147483647.
const std::string kShape = "' (si scriva PRIMO..ULTIMO, con due interi positivi)";
const std::string kNotClosed = "' (l'ultimo termine deve essere il primo per una potenza di 10)";
const std::string kBeyond = "' (i termini vanno da 1 a 2147483647)";

// Builds a refused row: no rows, and the message "serie non valida: 'TEXT" followed by the given
// suffix.
SeriesCase Refused(const char* name, const std::string& text, const std::string& why) {
    return {name, text, {}, "serie non valida: '" + text + why};
}

// Each term is ten times the one before, stopping at the last term: "12..12000" gives 12, 120,
// 1200, 12000. Leading zeros are dropped, and a single term such as "1..1" gives one row.
INSTANTIATE_TEST_SUITE_P(
    Expanded, Series,
    ::testing::Values(SeriesCase{"NotASeries", "1000", {}, ""}, SeriesCase{"ADecimalIsNotASeries", "1.5", {}, ""},
                      SeriesCase{"FourDecades", "10..10000", {"10", "100", "1000", "10000"}, ""},
                      SeriesCase{"OneTerm", "1..1", {"1"}, ""}, SeriesCase{"TwoTerms", "7..70", {"7", "70"}, ""},
                      SeriesCase{"NotOnlyOnes", "12..12000", {"12", "120", "1200", "12000"}, ""},
                      SeriesCase{"LeadingZerosDropped", "012..0120", {"12", "120"}, ""},
                      SeriesCase{"TenTermsUpToTheRange",
                                 "1..1000000000",
                                 {"1", "10", "100", "1000", "10000", "100000", "1000000", "10000000", "100000000",
                                  "1000000000"},
                                 ""},
                      SeriesCase{"EndingNextToTheLargestN", "214748364..2147483640", {"214748364", "2147483640"}, ""},
                      SeriesCase{"TheLargestNAlone", "2147483647..2147483647", {"2147483647"}, ""}),
    SeriesName);

// "0..0" and "0..10" fall under kNotClosed, not kShape. A last term beyond 2147483647 falls under
// kBeyond even when it would otherwise close the series, as "1..100000000000000000000" does.
INSTANTIATE_TEST_SUITE_P(
    Refused, Series,
    ::testing::Values(Refused("ThreeDots", "1...10", kShape), Refused("NoFirst", "..10", kShape),
                      Refused("NoLast", "1..", kShape), Refused("DotsAlone", "..", kShape),
                      Refused("TwoSeries", "1..10..100", kShape), Refused("Negative", "-1..10", kShape),
                      Refused("NegativeLast", "1..-10", kShape), Refused("Signed", "+1..10", kShape),
                      Refused("Spaced", "1 ..10", kShape), Refused("Hexadecimal", "$1..$10", kShape),
                      Refused("ScientificLast", "1..1e3", kShape), Refused("Backwards", "100..10", kNotClosed),
                      Refused("NotAPowerOfTen", "1..11", kNotClosed), Refused("WithinADecade", "10..500", kNotClosed),
                      Refused("AnotherFirst", "12..1210", kNotClosed), Refused("FromZero", "0..0", kNotClosed),
                      Refused("FromZeroUp", "0..10", kNotClosed),
                      Refused("LastBeyondTheLargestN", "214748365..2147483650", kBeyond),
                      Refused("FirstBeyondTheLargestN", "2147483648..2147483648", kBeyond),
                      Refused("BeyondAnyInteger", "1..100000000000000000000", kBeyond)),
    SeriesName);

}  // namespace
