/*
 * Runs the quadrivex-calc program as a child process and checks its standard output, standard
 * error and exit code byte for byte. RunProcess runs one invocation to completion under the given
 * environment, usually LC_ALL=C so that numbers use '.'. RunningProcess keeps the child alive so
 * that a test can send SIGINT mid-request, and a pseudo-terminal stands in for a user's terminal
 * where progress must show. The parameterised CalcRuns cases, grouped by theme, share one check.
 * Exit codes follow one scheme: 0 for results, 1 for an entry, computation or write failure, 2 for
 * a usage error, 130 after Ctrl-C.
 */
#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>

#include "run_process.h"

namespace {

using qx::testing::RunningProcess;
using qx::testing::RunProcess;

// x^2 on [0, 1] with n = 4 and h = 0.25: the left ends 0, 0.25, 0.5, 0.75 give (0 + 1 + 4 + 9)/16
// · 0.25 = 14/64 = 0.21875; the right ends drop the 0 and add 16/16, so 30/64 = 0.46875. Both
// values are exact in binary, so they print exactly, each after the window's caption and one
// space.
const char* const kLines =
    "INTEGRALE1(Rettangoli inscritti)     = 0.21875\n"
    "INTEGRALE2(Rettangoli circoscritti)= 0.46875\n";

// Without options the tool prints only the window's two results, the inscribed one first.
TEST(CalcTool, PrintsBothLabelledResults) {
    // The values come in the order exponent, a, b, n; LC_ALL=C pins the decimal separator to '.'
    // whatever the machine's locale, so the expected text is fixed.
    const auto r = RunProcess(QX_CALC_PATH, {"2", "0", "1", "4"}, {"LC_ALL=C"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kLines);
    // A successful run writes nothing at all to standard error.
    EXPECT_EQ(r.err, "");
}

TEST(CalcTool, FollowsTheLocaleSeparator) {
    // Under the Italian locale b must be typed with a comma. With b = 1.5, h = 0.375: the squared
    // left ends 0 + 0.140625 + 0.5625 + 1.265625 = 1.96875, times 0.375, give 0.73828125; the
    // right ends swap the 0 for 2.25, so 4.21875 · 0.375 = 1.58203125. The results are shown with
    // the same comma.
    const auto r = RunProcess(QX_CALC_PATH, {"2", "0", "1,5", "4"}, {"LC_ALL=it_IT.UTF-8"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out,
              "INTEGRALE1(Rettangoli inscritti)     = 0,73828125\n"
              "INTEGRALE2(Rettangoli circoscritti)= 1,58203125\n");
    // Under that locale the point is no separator at all: the entry is refused with exit code 1
    // and the conversion message, which stays in English.
    const auto refused = RunProcess(QX_CALC_PATH, {"2", "0", "1.5", "4"}, {"LC_ALL=it_IT.UTF-8"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "'1.5' is not a valid floating point value.\n");
}

// Entry errors give one line on standard error and exit code 1, and leave standard output
// untouched.
TEST(CalcTool, ErrorsGoToStandardErrorWithAFullStop) {
    // An empty exponent is not a number; the message is the conversion error followed by a full
    // stop and a newline.
    const auto r = RunProcess(QX_CALC_PATH, {"", "0", "1", "4"}, {"LC_ALL=C"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "'' is not a valid integer value.\n");
    // Taken exactly as given, formatting characters included.
    const auto hostile = RunProcess(QX_CALC_PATH, {"2", "%s%n{}", "1", "4"}, {"LC_ALL=C"});
    // The entry is echoed byte for byte inside the message, so printf-style directives in it are
    // neither expanded nor consumed.
    EXPECT_EQ(hostile.err, "'%s%n{}' is not a valid floating point value.\n");
}

TEST(CalcTool, WrongArgumentCountShowsUsage) {
    // No values, three values, or an option plus three values: each case lacks the fourth value,
    // since an option does not count as one. Each case must end with exit code 2 and the Italian
    // usage line on standard error only.
    for (const auto& args : {std::vector<std::string>{}, {"2", "0", "1"}, {"-e", "2", "0", "1"}}) {
        const auto r = RunProcess(QX_CALC_PATH, args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Uso: quadrivex-calc"), std::string::npos);
    }
}

TEST(CalcTool, ALongRequestOnAPipePrintsNothingExtra) {
    // n = 10^7 makes this a long request, yet with standard output a pipe no progress reaches
    // standard error. For x on [0, 1] the left sum is h²·n(n−1)/2 = (n−1)/(2n) = 0.49999995, so
    // only the first digits are checked; rfind at position 0 tests for a prefix.
    const auto r = RunProcess(QX_CALC_PATH, {"1", "0", "1", "10000000"}, {"LC_ALL=C"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("INTEGRALE1(Rettangoli inscritti)     = 0.4999999", 0), 0u) << r.out;
}

TEST(CalcTool, CtrlCEndsALongRequestWith130AndNoOutput) {
    // x^3 on [0, 2] with 2·10^9 steps runs long enough to be interrupted midway.
    RunningProcess calc(QX_CALC_PATH, {"3", "0", "2", "2000000000"}, {"LC_ALL=C"});
    // SIGINT is sent only after WaitUntilCatching reports true for the child, so the test
    // exercises the tool's own handling of Ctrl-C and not the default action on a process still
    // starting up.
    ASSERT_TRUE(qx::testing::WaitUntilCatching(calc.Pid(), SIGINT));
    kill(calc.Pid(), SIGINT);
    const auto r = calc.Finish();
    // 130 is 128 plus the number of SIGINT, the code a shell gives a process ended by Ctrl-C; no
    // partial result may appear on either stream.
    EXPECT_EQ(r.exitCode, 130);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

// A long request on a terminal, interrupted with Ctrl-C once its progress
// shows: what the terminal showed, and how the tool ended.
struct InterruptedOnATerminal {
    // Everything read from the master side of the terminal, escape sequences included.
    std::string screen;
    // The exit code and outputs as Finish returns them.
    qx::testing::ProcessResult result;
};

// The child is handed the slave side of a new pseudo-terminal, so it runs on a terminal and shows
// its progress. The parent reads the master side until a '%' appears, that is once a percentage is
// on screen, then sends SIGINT and keeps reading until the terminal yields no more. `locale` is a
// single environment entry such as LC_ALL=C.
InterruptedOnATerminal InterruptOnceProgressShows(const std::string& locale) {
    int master = -1, slave = -1;
    // If no pseudo-terminal can be had, the screen holds only this text and the result is empty,
    // so the caller's checks fail with the reason visible.
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {"openpty failed", {}};
    RunningProcess calc(QX_CALC_PATH, {"3", "0", "2", "2000000000"}, {locale}, slave);
    // The parent's copy of the slave must be closed: while it stays open the master never reports
    // an end, and the final read loop would block after the child has exited.
    close(slave);
    std::string screen;
    char buffer[256];
    ssize_t n;
    // Stops at the first '%' or when read returns 0 or -1. Bytes are appended as they arrive, so a
    // percentage split across two reads is still found.
    while (screen.find('%') == std::string::npos && (n = read(master, buffer, sizeof buffer)) > 0)
        screen.append(buffer, n);
    kill(calc.Pid(), SIGINT);
    while ((n = read(master, buffer, sizeof buffer)) > 0) screen.append(buffer, n);
    close(master);
    return {screen, calc.Finish()};
}

// On a terminal the indicator does show, and it is erased when Ctrl-C ends the request.
TEST(CalcTool, ATerminalSeesProgressThenACleanLine) {
    // Under LC_ALL=C the indicator uses its plain text with three dots.
    const auto [screen, r] = InterruptOnceProgressShows("LC_ALL=C");
    EXPECT_EQ(r.exitCode, 130);
    EXPECT_EQ(r.out, "");
    // The indicator starts with a carriage return, so each update overwrites the same line.
    EXPECT_NE(screen.find("\rCalcolo in corso"), std::string::npos);
    ASSERT_GE(screen.size(), 4u);
    // The screen must end with a carriage return and ESC [K, which erases to the end of the line,
    // so Ctrl-C leaves the cursor at the start of an empty line.
    EXPECT_EQ(screen.substr(screen.size() - 4), "\r\033[K") << "the indicator is cleared";
}

}  // namespace

namespace {

using qx::testing::ProcessResult;

// The expected --exact output for x^2 on [0, 1], n = 4, against the integral 1/3. The method
// errors are 7/32 − 1/3 = −11/96 = −0.114583… and 15/32 − 1/3 = 13/96 = 0.135416…. Both computed
// sums are exact in binary, so the rounding error is 0 and the total error equals the method
// error. Values are shown to 15 significant digits.
const char* const kExactLines =
    "estremi sinistri (rettangoli inscritti)         = 0.21875\n"
    "  valore esatto della regola                    = 0.21875 (7/32)\n"
    "  errore del metodo (esatta - integrale)        = -0.114583333333333\n"
    "  errore di arrotondamento (calcolata - esatta) = 0\n"
    "  errore totale (calcolata - integrale)         = -0.114583333333333\n"
    "estremi destri (rettangoli circoscritti)        = 0.46875\n"
    "  valore esatto della regola                    = 0.46875 (15/32)\n"
    "  errore del metodo (esatta - integrale)        = 0.135416666666667\n"
    "  errore di arrotondamento (calcolata - esatta) = 0\n"
    "  errore totale (calcolata - integrale)         = 0.135416666666667\n"
    "integrale esatto                                = 0.333333333333333\n";

// Printed after every usage error, following its specific message, always with exit code 2.
const std::string kSynopsis =
    "Uso: quadrivex-calc [OPZIONI] ESPONENTE A B N [N...]\n"
    "Provate 'quadrivex-calc --help' per l'elenco delle opzioni.\n";

// One run of the tool: arguments and locale in, the three outcomes out.
struct CalcCase {
    // Shown in test names and failure messages through PrintTo.
    const char* name;
    // The command-line arguments, without the program name.
    std::vector<std::string> args;
    std::string out;
    // Expected standard error, compared whole; empty where nothing may be written there.
    std::string err;
    int exitCode;
    // The only environment entry given; the default pins '.' as the decimal separator.
    const char* locale = "LC_ALL=C";
};

// GoogleTest calls this to print a parameter; without it a failing case would be shown as the raw
// bytes of the struct instead of its name.
void PrintTo(const CalcCase& c, std::ostream* os) {
    *os << c.name;
}

class CalcRuns : public ::testing::TestWithParam<CalcCase> {};

// Each case of every suite below (Conventions, Options, Tables, Names, RuleLists, Csv, Pole, Zero)
// runs the tool once under its one locale entry, and it must match out, err and exit code exactly.
// Names checks that "inscritti" and "circoscritti" are attached only where the left sum is the
// minimum or the maximum on every step. Csv checks that ';' separates fields under a decimal
// comma, Pole that the warning comes once and before any value, and Zero that −0 shows as 0 except
// in hexadecimal.
TEST_P(CalcRuns, GiveTheirOutputsAndExitCode) {
    const CalcCase& c = GetParam();
    const ProcessResult r = RunProcess(QX_CALC_PATH, c.args, {c.locale});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exitCode, c.exitCode);
}

// The prefix of the unknown-option message; the option follows as typed, then a newline and
// kSynopsis.
const std::string kBadOption = "quadrivex-calc: opzione sconosciuta: ";
// Printed once, before any value, when a negative exponent puts the pole at 0 inside [a, b]; on
// its own it does not make the exit code nonzero.
const std::string kPoleWarning =
    "quadrivex-calc: attenzione: x^-1 ha un polo in 0, che sta in [a, b]: l'integrale diverge e le somme non hanno "
    "significato\n";

INSTANTIATE_TEST_SUITE_P(
    Conventions, CalcRuns,
    ::testing::Values(
        CalcCase{"Version", {"--version"}, "quadrivex-calc (Quadrivex) " QX_VERSION "\n", "", 0},
        CalcCase{"ShortVersion", {"-V"}, "quadrivex-calc (Quadrivex) " QX_VERSION "\n", "", 0},
        CalcCase{"NegativeExponentIsAValue",
                 {"-1", "1", "2", "4"},
                 "INTEGRALE1(Rettangoli inscritti)     = 0.75952380952381\n"
                 "INTEGRALE2(Rettangoli circoscritti)= 0.63452380952381\n",
                 "",
                 0},
        CalcCase{"DoubleDashEndsOptions",
                 {"--", "-1", "1", "2", "4"},
                 "INTEGRALE1(Rettangoli inscritti)     = 0.75952380952381\n"
                 "INTEGRALE2(Rettangoli circoscritti)= 0.63452380952381\n",
                 "",
                 0},
        CalcCase{"AfterDoubleDashAnOptionIsAValue",
                 {"--", "-e", "0", "1", "4"},
                 "",
                 "'-e' is not a valid integer value.\n",
                 1},
        CalcCase{"NegativeBounds",
                 {"2", "-1", "-.5", "2"},
                 "INTEGRALE1(Rettangoli inscritti)     = 0.390625\n"
                 "INTEGRALE2(Rettangoli circoscritti)= 0.203125\n",
                 "",
                 0},
        CalcCase{"OptionsAfterValues", {"2", "0", "1", "4", "--exact"}, kExactLines, "", 0},
        CalcCase{"UnknownLongOption", {"--exakt", "2", "0", "1", "4"}, "", kBadOption + "--exakt\n" + kSynopsis, 2},
        CalcCase{"UnknownShortOption", {"-q", "2", "0", "1", "4"}, "", kBadOption + "-q\n" + kSynopsis, 2},
        CalcCase{"TooFewValues", {"-e", "2", "0", "1"}, "", kSynopsis, 2},
        CalcCase{"PictureWithoutFile",
                 {"2", "0", "1", "4", "--picture"},
                 "",
                 "quadrivex-calc: l'opzione --picture richiede un argomento\n" + kSynopsis,
                 2},
        CalcCase{"UnknownPictureFormat",
                 {"-p", "x.gif", "2", "0", "1", "4"},
                 "",
                 "quadrivex-calc: formato dell'immagine sconosciuto: 'x.gif' (si usi .svg, .png o .pdf)\n" + kSynopsis,
                 2},
        CalcCase{"PictureSizeOutOfRange",
                 {"-p", "x.svg", "--size=199x800", "2", "0", "1", "4"},
                 "",
                 "quadrivex-calc: dimensione dell'immagine non valida: '199x800' (si usi LARGHEZZAxALTEZZA in pixel, "
                 "da 200 a 10000, per esempio 1600x1000)\n" +
                     kSynopsis,
                 2},
        CalcCase{"PictureSizeNotASize",
                 {"-p", "x.svg", "--size", "800", "2", "0", "1", "4"},
                 "",
                 "quadrivex-calc: dimensione dell'immagine non valida: '800' (si usi LARGHEZZAxALTEZZA in pixel, "
                 "da 200 a 10000, per esempio 1600x1000)\n" +
                     kSynopsis,
                 2},
        CalcCase{"PictureSizeWithoutPicture",
                 {"--size=800x600", "2", "0", "1", "4"},
                 "",
                 "quadrivex-calc: --size vale solo con --picture\n" + kSynopsis,
                 2},
        CalcCase{"FullAndHexExcludeEachOther",
                 {"-fx", "2", "0", "1", "4"},
                 "",
                 "quadrivex-calc: --full e --hex si escludono a vicenda\n" + kSynopsis,
                 2},
        CalcCase{"FlagWithAValue",
                 {"--exact=yes", "2", "0", "1", "4"},
                 "",
                 "quadrivex-calc: l'opzione --exact non vuole argomenti\n" + kSynopsis,
                 2},
        CalcCase{"SeriesThatDoesNotClose",
                 {"2", "0", "1", "10..500"},
                 "",
                 "quadrivex-calc: serie non valida: '10..500' (l'ultimo termine deve essere il primo per una "
                 "potenza di 10)\n" +
                     kSynopsis,
                 2}));

// -e adds to each sum the rule's exact fraction and its method, rounding and total errors; -f
// shows more digits; -x shows the bits in hexadecimal, with '.' even under a decimal comma. With b
// before a the step is negative: a = 1, b = 0 and h = −0.25 put the left ends at 1, 0.75, 0.5,
// 0.25, so (1 + 0.5625 + 0.25 + 0.0625)·(−0.25) = −0.46875, now the circumscribed sum. In
// HexKeepsThePoint, 0.73828125 = 0xb.d·2^-4, since 0xb.d = 11.8125.
INSTANTIATE_TEST_SUITE_P(
    Options, CalcRuns,
    ::testing::Values(
        CalcCase{"Exact", {"-e", "2", "0", "1", "4"}, kExactLines, "", 0},
        CalcCase{"ExactWithTheLocaleSeparator",
                 {"-e", "2", "0", "1", "4"},
                 "estremi sinistri (rettangoli inscritti)         = 0,21875\n"
                 "  valore esatto della regola                    = 0,21875 (7/32)\n"
                 "  errore del metodo (esatta - integrale)        = -0,114583333333333\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = -0,114583333333333\n"
                 "estremi destri (rettangoli circoscritti)        = 0,46875\n"
                 "  valore esatto della regola                    = 0,46875 (15/32)\n"
                 "  errore del metodo (esatta - integrale)        = 0,135416666666667\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = 0,135416666666667\n"
                 "integrale esatto                                = 0,333333333333333\n",
                 "",
                 0,
                 "LC_ALL=it_IT.UTF-8"},
        CalcCase{"ExactBAfterA",
                 {"-e", "2", "1", "0", "4"},
                 "estremi sinistri (rettangoli circoscritti)      = -0.46875\n"
                 "  valore esatto della regola                    = -0.46875 (-15/32)\n"
                 "  errore del metodo (esatta - integrale)        = -0.135416666666667\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = -0.135416666666667\n"
                 "estremi destri (rettangoli inscritti)           = -0.21875\n"
                 "  valore esatto della regola                    = -0.21875 (-7/32)\n"
                 "  errore del metodo (esatta - integrale)        = 0.114583333333333\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = 0.114583333333333\n"
                 "integrale esatto                                = -0.333333333333333\n",
                 "",
                 0},
        // ln 2 = 0.693147180559945309417…; the sums by hand: (1/1 + 1/1.25 + 1/1.5 + 1/1.75)/4 = 319/420 and
        // 533/840; the rounding errors are the computed bits (0xc.27027027027027p-4, 0xa.27027027027027p-4) less
        // those fractions, worked in Python's fractions.
        CalcCase{"ExactLogarithm",
                 {"-e", "-1", "1", "2", "4"},
                 "estremi sinistri (rettangoli circoscritti)      = 0.75952380952381\n"
                 "  valore esatto della regola                    = 0.75952380952381 (319/420)\n"
                 "  errore del metodo (esatta - integrale)        = 0.0663766289638642\n"
                 "  errore di arrotondamento (calcolata - esatta) = -8.26058798084194E-21\n"
                 "  errore totale (calcolata - integrale)         = 0.0663766289638642\n"
                 "estremi destri (rettangoli inscritti)           = 0.63452380952381\n"
                 "  valore esatto della regola                    = 0.63452380952381 (533/840)\n"
                 "  errore del metodo (esatta - integrale)        = -0.0586233710361358\n"
                 "  errore di arrotondamento (calcolata - esatta) = -8.26058798084194E-21\n"
                 "  errore totale (calcolata - integrale)         = -0.0586233710361358\n"
                 "integrale esatto                                = 0.693147180559945\n",
                 "",
                 0},
        // Samples -1, 0.5, 2: none at the pole, so the sums exist; the integral does not.
        CalcCase{"ExactAcrossThePole",
                 {"-e", "-1", "-1", "2", "2"},
                 "estremi sinistri                                = 1.5\n"
                 "  valore esatto della regola                    = 1.5 (3/2)\n"
                 "  errore del metodo (esatta - integrale)        = nessun integrale finito (polo in [a, b])\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = nessun integrale finito (polo in [a, b])\n"
                 "estremi destri                                  = 3.75\n"
                 "  valore esatto della regola                    = 3.75 (15/4)\n"
                 "  errore del metodo (esatta - integrale)        = nessun integrale finito (polo in [a, b])\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = nessun integrale finito (polo in [a, b])\n"
                 "integrale esatto                                = nessun integrale finito (polo in [a, b])\n",
                 kPoleWarning,
                 0},
        // b = 1 + 2^-63: the integral of x^3 is 2^-63 + 1.5·2^-126 + 2^-189 + …, rounded up by 2 units.  The
        // exact rules h·Σ(1 + i·h)^3 with h = 2^-63/3, and each part rounded to 64 bits, in Python's fractions.
        CalcCase{"ExactHexWithBCloseToA",
                 {"-xe", "3", "1", "1.0000000000000000001", "3"},
                 "estremi sinistri (rettangoli inscritti)         = 0x8p-66\n"
                 "  valore esatto della regola                    = 0x8.000000000000001p-66\n"
                 "  errore del metodo (esatta - integrale)        = -0x8.000000000000001p-130\n"
                 "  errore di arrotondamento (calcolata - esatta) = -0x8.000000000000001p-129\n"
                 "  errore totale (calcolata - integrale)         = -0xc.000000000000001p-129\n"
                 "estremi destri (rettangoli circoscritti)        = 0x8p-66\n"
                 "  valore esatto della regola                    = 0x8.000000000000002p-66\n"
                 "  errore del metodo (esatta - integrale)        = 0x8.000000000000001p-130\n"
                 "  errore di arrotondamento (calcolata - esatta) = -0x8.000000000000001p-128\n"
                 "  errore totale (calcolata - integrale)         = -0xc.000000000000001p-129\n"
                 "integrale esatto                                = 0x8.000000000000002p-66\n",
                 "",
                 0},
        // 1/3 rounded to 64 bits is 0xa.aaaaaaaaaaaaaabp-5 = 0.333333333333333333342…
        CalcCase{"FullDigits",
                 {"--full", "-e", "2", "0", "1", "4"},
                 "estremi sinistri (rettangoli inscritti)         = 0.21875\n"
                 "  valore esatto della regola                    = 0.21875 (7/32)\n"
                 "  errore del metodo (esatta - integrale)        = -0.114583333333333333336\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = -0.114583333333333333336\n"
                 "estremi destri (rettangoli circoscritti)        = 0.46875\n"
                 "  valore esatto della regola                    = 0.46875 (15/32)\n"
                 "  errore del metodo (esatta - integrale)        = 0.135416666666666666671\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = 0.135416666666666666671\n"
                 "integrale esatto                                = 0.333333333333333333342\n",
                 "",
                 0},
        // 2^64 · 10^5 = 1844674407370955161600000, read and shown exactly.
        CalcCase{"FullDigitsScientific",
                 {"-f", "0", "0", "18446744073709551616e5", "1"},
                 "estremi sinistri = 1.8446744073709551616E24\n"
                 "estremi destri   = 1.8446744073709551616E24\n",
                 "",
                 0},
        CalcCase{"Hex",
                 {"--hex", "2", "0", "1", "4"},
                 "estremi sinistri (rettangoli inscritti)  = 0xep-6\n"
                 "estremi destri (rettangoli circoscritti) = 0xfp-5\n",
                 "",
                 0},
        CalcCase{"HexKeepsThePoint",
                 {"-x", "2", "0", "1,5", "4"},
                 "estremi sinistri (rettangoli inscritti)  = 0xb.dp-4\n"
                 "estremi destri (rettangoli circoscritti) = 0xc.a8p-3\n",
                 "",
                 0,
                 "LC_ALL=it_IT.UTF-8"}));

// Several N values, or -t, give a table with a header row; tab-separated tables show numbers with
// '.' whatever the locale. A failing row shows its error in place of its first value and the table
// goes on, but the exit code becomes 1; a tab typed in N is shown as \t. '1..100' expands to 1,
// 10, 100. For n = 2 under the Italian locale, h = 0.75: left 0.5625·0.75 = 0.421875, right
// (0.5625 + 2.25)·0.75 = 2.109375. CSV rows end in CR LF and quote fields that hold the separator.
INSTANTIATE_TEST_SUITE_P(
    Tables, CalcRuns,
    ::testing::Values(
        CalcCase{"OneRow", {"-t", "2", "0", "1", "4"}, "n\tsinistra\tdestra\n4\t0.21875\t0.46875\n", "", 0},
        CalcCase{"DotWhateverTheLocale",
                 {"2", "0", "1,5", "4", "2"},
                 "n\tsinistra\tdestra\n4\t0.73828125\t1.58203125\n2\t0.421875\t2.109375\n",
                 "",
                 0,
                 "LC_ALL=it_IT.UTF-8"},
        CalcCase{"FailingRowsShowTheirErrorAndTheTableGoesOn",
                 {"2", "0", "1", "4", "0", "x\ty", "-1", "2"},
                 "n\tsinistra\tdestra\n4\t0.21875\t0.46875\n"
                 "0\tFloating point division by zero.\t\n"
                 "x\\ty\t'x\\ty' is not a valid integer value.\t\n"
                 "-1\tIl numero dei passi n deve essere positivo.\t\n2\t0.125\t0.625\n",
                 "",
                 1},
        CalcCase{
            "Decades",
            {"-e", "2", "0", "1", "1..100"},
            "n\tsinistra\tsinistra metodo\tsinistra arrotondamento\tdestra\tdestra metodo\tdestra "
            "arrotondamento\tesatto\n"
            "1\t0\t-0.333333333333333\t0\t1\t0.666666666666667\t0\t0.333333333333333\n"
            "10\t0.285\t-0.0483333333333333\t5.09575021068187E-20\t0.385\t0.0516666666666667\t7.26415455565288E-20\t"
            "0.333333333333333\n"
            "100\t0.32835\t-0.00498333333333333\t-3.58523974397507E-19\t0.33835\t0.00501666666666667\t"
            "-3.67197591777391E-19\t0.333333333333333\n",
            "",
            0},
        CalcCase{"Csv",
                 {"--csv", "-f", "2", "0", "1", "3", "0"},
                 "n,sinistra,destra\r\n3,0.185185185185185185192,0.518518518518518518521\r\n"
                 "0,Floating point division by zero.,\r\n",
                 "",
                 1},
        CalcCase{"CsvQuotesWhatNeedsIt",
                 {"--csv", "2", "0", "1", "4,5"},
                 "n,sinistra,destra\r\n\"4,5\",\"'4,5' is not a valid integer value.\",\r\n",
                 "",
                 1},
        CalcCase{
            "ExactInATableOfSeveralBounds",
            {"--csv", "-e", "-1", "-1", "2", "2", "3"},
            "n,sinistra,sinistra metodo,sinistra arrotondamento,destra,destra metodo,destra arrotondamento,esatto\r\n"
            "2,1.5,\"nessun integrale finito (polo in [a, b])\",0,3.75,\"nessun integrale finito (polo in [a, b])\",0,"
            "\"nessun integrale finito (polo in [a, b])\"\r\n"
            "3,Floating point division by zero.,,,,,,\r\n",
            kPoleWarning,
            1}));

// The old names only where they are true: the left-end sum is "inscritti"
// when its height is the minimum of x^k on every step, "circoscritti" when
// the maximum.  Worked by hand: h = 0.5 on [-1, 1], left ends -1, -0.5, 0, 0.5.
INSTANTIATE_TEST_SUITE_P(
    Names, CalcRuns,
    ::testing::Values(
        CalcCase{"PlainOutputKeepsTheWindowsCaptionsOnAFallingCurve",
                 {"-1", "1", "2", "4"},
                 "INTEGRALE1(Rettangoli inscritti)     = 0.75952380952381\n"
                 "INTEGRALE2(Rettangoli circoscritti)= 0.63452380952381\n",
                 "",
                 0},
        CalcCase{"Rising",
                 {"-r", "sinistra,destra", "2", "0", "1", "4"},
                 "estremi sinistri (rettangoli inscritti)  = 0.21875\n"
                 "estremi destri (rettangoli circoscritti) = 0.46875\n",
                 "",
                 0},
        CalcCase{"Falling",
                 {"-f", "-1", "1", "2", "4"},
                 "estremi sinistri (rettangoli circoscritti) = 0.759523809523809523801\n"
                 "estremi destri (rettangoli inscritti)      = 0.634523809523809523801\n",
                 "",
                 0},
        CalcCase{"RisingCurveWithBBeforeA",
                 {"-f", "2", "1", "0", "4"},
                 "estremi sinistri (rettangoli circoscritti) = -0.46875\n"
                 "estremi destri (rettangoli inscritti)      = -0.21875\n",
                 "",
                 0},
        CalcCase{"EvenPowerAcrossZeroIsNeither",
                 {"-f", "2", "-1", "1", "4"},
                 "estremi sinistri = 0.75\n"
                 "estremi destri   = 0.75\n",
                 "",
                 0},
        CalcCase{"OddPowerAcrossZeroRises",
                 {"-f", "3", "-1", "1", "4"},
                 "estremi sinistri (rettangoli inscritti)  = -0.5\n"
                 "estremi destri (rettangoli circoscritti) = 0.5\n",
                 "",
                 0},
        // On x < 0, 1/x falls (-0.5 at -2, -1 at -1) and 1/x^2 rises.
        CalcCase{"OddNegativePowerOnNegatives",
                 {"-f", "-1", "-2", "-1", "4"},
                 "estremi sinistri (rettangoli circoscritti) = -0.634523809523809523801\n"
                 "estremi destri (rettangoli inscritti)      = -0.759523809523809523801\n",
                 "",
                 0},
        CalcCase{"EvenNegativePowerOnNegatives",
                 {"-f", "-2", "-2", "-1", "4"},
                 "estremi sinistri (rettangoli inscritti)  = 0.415243764172335600907\n"
                 "estremi destri (rettangoli circoscritti) = 0.60274376417233560088\n",
                 "",
                 0},
        CalcCase{
            "ConstantIsNeither", {"-f", "0", "0", "1", "4"}, "estremi sinistri = 1\nestremi destri   = 1\n", "", 0},
        CalcCase{"PoleInsideIsNeither",
                 {"-f", "-1", "-1", "2", "2"},
                 "estremi sinistri = 1.5\nestremi destri   = 3.75\n",
                 kPoleWarning,
                 0}));

// -r picks rules by their Italian names, either comma-separated or in repeated options. The rules
// are printed in one fixed order, not the order asked, and each asked rule gets its own line or
// table column. Names must match exactly: 'Destra' and the empty name after a trailing comma are
// usage errors. A rule's own failure, such as Cavalieri–Simpson with n = 3, fills only its line or
// cell and makes the exit code 1, while the other rules keep their values.
INSTANTIATE_TEST_SUITE_P(
    RuleLists, CalcRuns,
    ::testing::Values(
        CalcCase{"OneRule",
                 {"-r", "destra", "2", "0", "1", "4"},
                 "estremi destri (rettangoli circoscritti) = 0.46875\n",
                 "",
                 0},
        CalcCase{"InTheirOwnOrderAndRepeatable",
                 {"-rdestra", "--rule=sinistra", "2", "0", "1", "4"},
                 "estremi sinistri (rettangoli inscritti)  = 0.21875\n"
                 "estremi destri (rettangoli circoscritti) = 0.46875\n",
                 "",
                 0},
        CalcCase{"TableColumnsPerRule",
                 {"-r", "destra", "2", "0", "1", "4", "2"},
                 "n\tdestra\n4\t0.46875\n2\t0.625\n",
                 "",
                 0},
        CalcCase{"UnknownRule",
                 {"-r", "sinistra,Destra", "2", "0", "1", "4"},
                 "",
                 "quadrivex-calc: regola sconosciuta: 'Destra' (si usi sinistra, destra, inferiore, superiore, medio, "
                 "trapezi, parabole o tutte)\n" +
                     kSynopsis,
                 2},
        CalcCase{"EmptyRuleName",
                 {"--rule=sinistra,", "2", "0", "1", "4"},
                 "",
                 "quadrivex-calc: regola sconosciuta: '' (si usi sinistra, destra, inferiore, superiore, medio, "
                 "trapezi, parabole o tutte)\n" +
                     kSynopsis,
                 2},
        // By hand: midpoints (1 + 9 + 25 + 49)/256 = 21/64, trapezoids 11/32, Cavalieri–Simpson exact for x^2;
        // the computed 1/3 is 1/3 rounded to 64 bits, 0.333333333333333333342.
        CalcCase{"EveryRuleWithItsExactValue",
                 {"-e", "-r", "tutte", "2", "0", "1", "4"},
                 "estremi sinistri (rettangoli inscritti)         = 0.21875\n"
                 "  valore esatto della regola                    = 0.21875 (7/32)\n"
                 "  errore del metodo (esatta - integrale)        = -0.114583333333333\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = -0.114583333333333\n"
                 "estremi destri (rettangoli circoscritti)        = 0.46875\n"
                 "  valore esatto della regola                    = 0.46875 (15/32)\n"
                 "  errore del metodo (esatta - integrale)        = 0.135416666666667\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = 0.135416666666667\n"
                 "somma inferiore (rettangoli inscritti)          = 0.21875\n"
                 "  valore esatto della regola                    = 0.21875 (7/32)\n"
                 "  errore del metodo (esatta - integrale)        = -0.114583333333333\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = -0.114583333333333\n"
                 "somma superiore (rettangoli circoscritti)       = 0.46875\n"
                 "  valore esatto della regola                    = 0.46875 (15/32)\n"
                 "  errore del metodo (esatta - integrale)        = 0.135416666666667\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = 0.135416666666667\n"
                 "punti medi                                      = 0.328125\n"
                 "  valore esatto della regola                    = 0.328125 (21/64)\n"
                 "  errore del metodo (esatta - integrale)        = -0.00520833333333333\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = -0.00520833333333333\n"
                 "trapezi                                         = 0.34375\n"
                 "  valore esatto della regola                    = 0.34375 (11/32)\n"
                 "  errore del metodo (esatta - integrale)        = 0.0104166666666667\n"
                 "  errore di arrotondamento (calcolata - esatta) = 0\n"
                 "  errore totale (calcolata - integrale)         = 0.0104166666666667\n"
                 "parabole (Cavalieri\u2013Simpson)                    = 0.333333333333333\n"
                 "  valore esatto della regola                    = 0.333333333333333 (1/3)\n"
                 "  errore del metodo (esatta - integrale)        = 0\n"
                 "  errore di arrotondamento (calcolata - esatta) = 9.03501810404587E-21\n"
                 "  errore totale (calcolata - integrale)         = 9.03501810404587E-21\n"
                 "integrale esatto                                = 0.333333333333333\n",
                 "",
                 0},
        // x^2 on [-1, 1], h = 0.5: step minima 0.25, 0, 0, 0.25 and maxima 1, 0.25, 0.25, 1; on [1, 0] the
        // step is -0.25.
        CalcCase{"LowerAndUpperAcrossZero",
                 {"-r", "inferiore,superiore", "2", "-1", "1", "4"},
                 "somma inferiore (rettangoli inscritti)    = 0.25\n"
                 "somma superiore (rettangoli circoscritti) = 1.25\n",
                 "",
                 0},
        CalcCase{"LowerAndUpperWithBBeforeA",
                 {"-r", "inferiore,superiore", "2", "1", "0", "4"},
                 "somma inferiore (rettangoli inscritti)    = -0.21875\n"
                 "somma superiore (rettangoli circoscritti) = -0.46875\n",
                 "",
                 0},
        // Midpoints 1/6, 1/2, 5/6: 35/108.
        CalcCase{"ARulesOwnErrorInItsLine",
                 {"-r", "parabole,medio", "2", "0", "1", "3"},
                 "punti medi                   = 0.324074074074074\n"
                 "parabole (Cavalieri\u2013Simpson) = Cavalieri\u2013Simpson richiede un numero pari di passi.\n",
                 "",
                 1},
        CalcCase{"ARulesOwnErrorInItsCell",
                 {"-r", "medio,parabole", "2", "0", "1", "3", "4"},
                 "n\tmedio\tparabole\n3\t0.324074074074074\tCavalieri\u2013Simpson richiede un numero pari di passi.\n"
                 "4\t0.328125\t0.333333333333333\n",
                 "",
                 1},
        CalcCase{"RuleWithoutList",
                 {"2", "0", "1", "4", "--rule"},
                 "",
                 "quadrivex-calc: l'opzione --rule richiede un argomento\n" + kSynopsis,
                 2}));

// RFC 4180, and what a spreadsheet of the user's language reads: ';' between
// fields where numbers have a decimal comma.
INSTANTIATE_TEST_SUITE_P(
    Csv, CalcRuns,
    ::testing::Values(CalcCase{"SemicolonsWhereTheDecimalSeparatorIsAComma",
                               {"--csv", "2", "0", "1,5", "4"},
                               "n;sinistra;destra\r\n4;0,73828125;1,58203125\r\n",
                               "",
                               0,
                               "LC_ALL=it_IT.UTF-8"},
                      CalcCase{"TheCFormForScriptsInAnyLocale",
                               {"--csv=C", "2", "0", "1,5", "4"},
                               "n,sinistra,destra\r\n4,0.73828125,1.58203125\r\n",
                               "",
                               0,
                               "LC_ALL=it_IT.UTF-8"},
                      CalcCase{"QuotesTheFieldSeparatorQuotesAndLineBreaks",
                               {"--csv", "2", "0", "1", "4;5", "4\"5", "4\n5"},
                               "n;sinistra;destra\r\n"
                               "\"4;5\";\"'4;5' is not a valid integer value.\";\r\n"
                               "\"4\"\"5\";\"'4\"\"5' is not a valid integer value.\";\r\n"
                               "\"4\n5\";\"'4\n5' is not a valid integer value.\";\r\n",
                               "",
                               1,
                               "LC_ALL=it_IT.UTF-8"},
                      CalcCase{"AUnknownForm",
                               {"--csv=excel", "2", "0", "1", "4"},
                               "",
                               "quadrivex-calc: forma CSV sconosciuta: 'excel' (si usi --csv o --csv=C)\n" + kSynopsis,
                               2}));

// Warned before anything is computed, whether or not the sums exist.
INSTANTIATE_TEST_SUITE_P(
    Pole, CalcRuns,
    ::testing::Values(
        CalcCase{"SumsThatExist",
                 {"-1", "-1", "2", "2"},
                 "INTEGRALE1(Rettangoli inscritti)     = 1.5\n"
                 "INTEGRALE2(Rettangoli circoscritti)= 3.75\n",
                 kPoleWarning,
                 0},
        CalcCase{
            "ASampleOnThePole", {"-1", "-1", "1", "2"}, "", kPoleWarning + "Floating point division by zero.\n", 1},
        CalcCase{"ThePoleAtAnEnd",
                 {"-2", "1", "0", "4"},
                 "",
                 "quadrivex-calc: attenzione: x^-2 ha un polo in 0, che sta in [a, b]: l'integrale diverge "
                 "e le somme non hanno significato\nFloating point division by zero.\n",
                 1},
        CalcCase{"OnceForATable",
                 {"-t", "-1", "-1", "2", "2", "4"},
                 "n\tsinistra\tdestra\n2\t1.5\t3.75\n4\t-1.65\t-0.525\n",
                 kPoleWarning,
                 0},
        CalcCase{"NoWarningAwayFromIt",
                 {"-1", "1", "2", "1"},
                 "INTEGRALE1(Rettangoli inscritti)     = 1\n"
                 "INTEGRALE2(Rettangoli circoscritti)= 0.5\n",
                 "",
                 0}));

// On a = 0, b = -0 the step is -0 and both sums are -0: shown "0", except in
// hexadecimal, which shows the bits.
INSTANTIATE_TEST_SUITE_P(
    Zero, CalcRuns,
    ::testing::Values(
        CalcCase{"Full", {"-f", "2", "0", "-0", "4"}, "estremi sinistri = 0\nestremi destri   = 0\n", "", 0},
        CalcCase{"FullTable", {"-t", "-f", "2", "0", "-0", "4"}, "n\tsinistra\tdestra\n4\t0\t0\n", "", 0},
        CalcCase{
            "Hex", {"-x", "2", "0", "-0", "4"}, "estremi sinistri = -0x0p+0\nestremi destri   = -0x0p+0\n", "", 0}));

// --help goes to standard output with exit code 0 and starts with the usage line. It must mention
// every option with its short form, the examples and every rule name. Each expected string is only
// searched for, so the text around them may change freely.
TEST(CalcTool, HelpGoesToStandardOutputWithEveryOption) {
    const auto r = RunProcess(QX_CALC_PATH, {"--help"}, {"LC_ALL=C"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Uso: quadrivex-calc [OPZIONI] ESPONENTE A B N [N...]\n", 0), 0u);
    // '  --  ' with its spaces matches the entry for the bare double dash, not the '--' that
    // begins every long option.
    const std::vector<std::string> expected{"--exact",
                                            "--full",
                                            "--hex",
                                            "--table",
                                            "--csv",
                                            "--csv=C",
                                            "--rule",
                                            "--picture",
                                            "--size",
                                            "--help",
                                            "--version",
                                            "  --  ",
                                            "-e,",
                                            "-f,",
                                            "-x,",
                                            "-t,",
                                            "-r,",
                                            "-p,",
                                            "-h,",
                                            "-V,",
                                            "Esempi:",
                                            "quadrivex-calc 2 0 1 4",
                                            "sinistra",
                                            "destra",
                                            "inferiore",
                                            "superiore",
                                            "medio",
                                            "trapezi",
                                            "parabole",
                                            "tutte",
                                            "estremi sinistri",
                                            "sempre il punto"};
    for (const std::string& option : expected) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
    // -h must print exactly the text of --help.
    EXPECT_EQ(RunProcess(QX_CALC_PATH, {"-h"}).out, r.out);
}

// Results that cannot be written are an error, not a silent success.
TEST(CalcTool, AFailedWriteIsAnError) {
    // Plain results, an exact table, help and version: each path that writes to standard output
    // must notice the failure.
    for (const auto& args :
         {std::vector<std::string>{"2", "0", "1", "4"}, {"-e", "2", "0", "1", "1..1000"}, {"--help"}, {"--version"}}) {
        std::string command = std::string("exec ") + QX_CALC_PATH;
        for (const auto& a : args) command += " " + a;
        // /dev/full refuses every write with ENOSPC; exec makes the tool itself the shell's
        // process, so the exit code seen is the tool's own.
        const auto r = RunProcess("/bin/sh", {"-c", command + " >/dev/full"}, {"LC_ALL=C"});
        EXPECT_EQ(r.exitCode, 1) << command;
        // The message names standard output and the system's reason, which is in English under
        // LC_ALL=C.
        EXPECT_EQ(r.err, "quadrivex-calc: scrittura su standard output non riuscita: No space left on device\n");
    }
}

// The tool's standard output goes into a pipe to true, which exits without reading. Its standard
// error and then its exit status go to descriptor 3, a copy of the test's standard output, so
// r.out holds both.
TEST(CalcTool, ABrokenPipeIsAnError) {
    // The reader is gone before the first row is written.
    const auto r = RunProcess(
        "/bin/sh", {"-c", std::string("exec 3>&1; (") + QX_CALC_PATH + " 2 0 1 10..10000000 2>&3; echo $? >&3) | true"},
        {"LC_ALL=C"});
    // Status 1 comes from the tool's own failure path; a process ended by SIGPIPE would show 141
    // instead.
    EXPECT_EQ(r.out, "quadrivex-calc: scrittura su standard output non riuscita: Broken pipe\n1\n");
}

TEST(CalcTool, ProgressUsesTheEllipsisOnlyInUtf8) {
    // Under C the plain text with three dots is used; under C.UTF-8 and it_IT.UTF-8 the single
    // character U+2026 is used. Each expected text includes the leading carriage return and the
    // trailing space.
    for (const auto& [locale, text] :
         {std::pair{"LC_ALL=C", "\rCalcolo in corso... "}, std::pair{"LC_ALL=C.UTF-8", "\rCalcolo in corso\u2026 "},
          std::pair{"LC_ALL=it_IT.UTF-8", "\rCalcolo in corso\u2026 "}}) {
        const auto [screen, r] = InterruptOnceProgressShows(locale);
        // Each run is interrupted in the same way, so the exit code is again 130.
        EXPECT_EQ(r.exitCode, 130);
        EXPECT_NE(screen.find(text), std::string::npos) << locale << ": " << screen;
    }
}

}  // namespace
