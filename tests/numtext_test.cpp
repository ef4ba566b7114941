/*
 * Checks numtext's integer and real entry, display text, separator choice, refusal messages and
 * UTF-8 counting against tables of expected results. For the display digits beside powers of ten
 * and for character counts, it also checks against tests/model, which never calls numtext. Real
 * entry tests run with an fpu::Scope alive for each test, as the display digit test does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/fpu.h"
#include "errors/errors.h"
#include "numtext/convert_error.h"
#include "numtext/display.h"
#include "numtext/integer_entry.h"
#include "numtext/real_entry.h"
#include "numtext/separator.h"
#include "numtext/utf8.h"
#include "tests/model/exact_model.h"

namespace qx::numtext {
namespace {

struct IntegerCase {
    std::string text;
    std::optional<std::int32_t> value;
};

TEST(IntegerEntry, Table) {
    // Leading spaces are skipped but trailing ones are not, a tab is not a space, and a sign
    // before '$' is refused. $80000000 gives INT32_MIN through the 32-bit pattern, and nine hex
    // digits are accepted when their value fits.
    const IntegerCase cases[] = {
        {"42", 42},
        {"  42", 42},
        {"+42", 42},
        {"-42", -42},
        {"007", 7},
        {"42 ", std::nullopt},
        {"- 42", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\t42", std::nullopt},
        {"$1F", 31},
        {"$1f", 31},
        {" $10", 16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"$000000001", 1},
        {"$100000000", std::nullopt},
        {"$", std::nullopt},
        {"-$10", std::nullopt},
        {"+$10", std::nullopt},
        {"$1G", std::nullopt},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"-2147483647", -INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"12a", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
    };
    // The text is quoted in a failure, so leading and trailing spaces show.
    for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

struct RealCase {
    std::string text;
    std::optional<Extended> value;
};

class RealEntryTest : public ::testing::Test {
protected:
    fpu::Scope environment_;
};

TEST_F(RealEntryTest, TableWithPoint) {
    // "1e" and "1e+" read as 1, with no exponent digits. "1e-4999" underflows to 0, but "1e-5000"
    // and "0e5000" are refused because of their exponent text, even when the value is zero.
    const RealCase cases[] = {
        {"1.5", 1.5L},
        {"  1.5  ", 1.5L},
        {".5", 0.5L},
        {"+.5", 0.5L},
        {"5.", 5.0L},
        {"-2.25", -2.25L},
        {"1e3", 1000.0L},
        {"1E3", 1000.0L},
        {"1e+3", 1000.0L},
        {"1e", 1.0L},
        {"1e+", 1.0L},
        {"2.5E-3", 0.0025L},
        {"1e4999", std::nullopt},
        {"1e-4999", 0.0L},
        {"1e4933", std::nullopt},
        {"1e-5000", std::nullopt},
        {"0e5000", std::nullopt},
        {"0e4999", 0.0L},
        {"1,5", std::nullopt},
        {"1.5.2", std::nullopt},
        {"1 000", std::nullopt},
        {"e5", std::nullopt},
        {"--1", std::nullopt},
        {"1.5e3x", std::nullopt},
        {"1e5000", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"\t1", std::nullopt},
        {"1\t", std::nullopt},
        {"+-1", std::nullopt},
        {"1e--3", std::nullopt},
        {"1E3.5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseReal(c.text, "."), c.value) << '"' << c.text << '"';
}

TEST_F(RealEntryTest, LoneSeparatorIsZeroWithItsSign) {
    // 0.0 == −0.0 compares equal, so the sign of "-." is checked with signbit.
    EXPECT_EQ(ParseReal(".", "."), 0.0L);
    const auto negative = ParseReal("-.", ".");
    ASSERT_TRUE(negative);
    EXPECT_TRUE(std::signbit(*negative));
}

TEST_F(RealEntryTest, OnlyTheCurrentSeparatorCounts) {
    EXPECT_EQ(ParseReal("1,5", ","), 1.5L);
    EXPECT_EQ(ParseReal("1.5", ","), std::nullopt);
    // U+066B is two bytes in UTF-8 and must be matched as one separator.
    EXPECT_EQ(ParseReal("1\u066B5", "\u066B"), 1.5L);
}

TEST_F(RealEntryTest, ExtremesOfTheRange) {
    // The largest finite extended value is about 1.19e4932. The value 1e-4940 lies below the
    // smallest normal, about 3.36e-4932.
    const auto nearMax = ParseReal("1e4932", ".");
    ASSERT_TRUE(nearMax);
    EXPECT_TRUE(std::isfinite(*nearMax));
    const auto fiveHundred = ParseReal("1e0500", ".");
    ASSERT_TRUE(fiveHundred);
    EXPECT_NEAR(static_cast<double>(*fiveHundred / 1e500L), 1.0, 1e-18);
    const auto denormal = ParseReal("1e-4940", ".");
    ASSERT_TRUE(denormal);
    EXPECT_EQ(std::fpclassify(*denormal), FP_SUBNORMAL);
}

TEST_F(RealEntryTest, DigitsAreGatheredAsOneIntegerThenScaled) {
    // 0.1 is 1 / 10 rounded once, the same as the literal.
    EXPECT_EQ(ParseReal("0.1", "."), 0.1L);
    // The digits 123456 are gathered first, then divided by 10^3 once.
    EXPECT_EQ(ParseReal("123.456", "."), 123456.0L / 1000.0L);
    EXPECT_EQ(ParseReal("1.5e-10", "."), 15.0L / 1e11L);
}

TEST_F(RealEntryTest, LongTextsReadTheirValue) {
    // 200 zeros after the point, then 5000 ones: about 1.1e-201.
    const std::string tiny = "0." + std::string(200, '0') + std::string(5000, '1');
    const auto small = ParseReal(tiny, ".");
    ASSERT_TRUE(small);
    EXPECT_NEAR(static_cast<double>(*small * 1e201L), 1.0 / 0.9, 1e-12);
    // 1 and 6000 zeros, scaled back into the range by the exponent: 1e1001.
    const auto scaledBack = ParseReal("1" + std::string(6000, '0') + "e-4999", ".");
    ASSERT_TRUE(scaledBack);
    EXPECT_NEAR(static_cast<double>(*scaledBack / 1e1001L), 1.0, 1e-12);
    EXPECT_EQ(ParseReal("1" + std::string(6000, '0'), "."), std::nullopt);
    // A megabyte of digits.
    const std::string huge = "0." + std::string(1 << 20, '3');
    const auto third = ParseReal(huge, ".");
    ASSERT_TRUE(third);
    EXPECT_NEAR(static_cast<double>(*third), 1.0 / 3.0, 1e-15);
}

struct DisplayCase {
    Extended value;
    const char* text;
};

TEST(Display, ExamplesWithPoint) {
    // The value 2/3 rounds up on its 16th digit, 0.00001 switches to the E form, −0 and denorm_min
    // show as "0", and the sign of −INF is dropped.
    const DisplayCase cases[] = {
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {2.5L, "2.5"},
        {100, "100"},
        {0.0001L, "0.0001"},
        {0.00001L, "1E-5"},
        {0.0000123L, "1.23E-5"},
        {999999999999999.0L, "999999999999999"},
        {999999999999999.5L, "1E15"},
        {1.23456789012345678E17L, "1.23456789012346E17"},
        {-1E-100L, "-1E-100"},
        {1.3256308992816449949e39L, "1.32563089928164E39"},
        {0.21875L, "0.21875"},
        {-0.46875L, "-0.46875"},
        {1e15L, "1E15"},
        {123456789012345.0L, "123456789012345"},
        {0.001L, "0.001"},
        {1, "1"},
        {10, "10"},
        {-7, "-7"},
        {1e4932L, "1E4932"},
        {std::numeric_limits<Extended>::min(), "3.36210314311209E-4932"},
        {0.0L, "0"},
        {-0.0L, "0"},
        {std::numeric_limits<Extended>::denorm_min(), "0"},
        {std::numeric_limits<Extended>::infinity(), "INF"},
        {-std::numeric_limits<Extended>::infinity(), "INF"},
        {std::numeric_limits<Extended>::quiet_NaN(), "NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value, "."), c.text) << c.text;
}

// The one text of each value without digits, whatever its sign; every
// finite value, the smallest and the largest included, has digits instead.
TEST(Display, OnlyNaNAndTheInfinitiesHaveAText) {
    using Limits = std::numeric_limits<Extended>;
    EXPECT_EQ(NonFiniteText(Limits::quiet_NaN()), "NAN");
    EXPECT_EQ(NonFiniteText(-Limits::quiet_NaN()), "NAN");
    EXPECT_EQ(NonFiniteText(Limits::infinity()), "INF");
    EXPECT_EQ(NonFiniteText(-Limits::infinity()), "INF");
    // Includes values that Display shows as "0", such as −0 and denorm_min. They are finite, so
    // they still get no text here.
    for (const Extended finite : {0.0L, -0.0L, Limits::denorm_min(), Limits::max(), -Limits::max(), 1.0L})
        EXPECT_EQ(NonFiniteText(finite), "") << static_cast<double>(finite);
}

// Just above a power of ten the binary exponent suggests a decimal exponent
// one too small; the digits must still be the 18 of the exact value, cut on
// the 16th.  Digits ...499 then 46 stay below the half either way, which a
// second rounding of 19 digits gets wrong.
TEST(Display, DigitsBesidePowersOfTenAreThoseOfTheExactValue) {
    const fpu::Scope environment;
    int checked = 0;
    for (int m = -4900; m <= 4900; m += 7) {
        // (m + 5000) runs from 100 to 9900, so the product fits in 64 bits, and adding 10^12 gives
        // exactly 13 digits.
        const std::string middle = std::to_string(1'000'000'000'000 + (m + 5000) * 104'729ll % 9'000'000'000'000);
        // With 13 middle digits, the 16th significant digit is '4', followed by 9, 9, 4, 6 above
        // 10^m and 9, 9, 2 below it.
        const std::string texts[] = {
            "1.0" + middle + "49946e" + std::to_string(m),     // above 10^m
            "9.8" + middle + "4992e" + std::to_string(m - 1),  // below it
        };
        for (const auto& text : texts) {
            const auto value = model::Real(text, ".");
            ASSERT_TRUE(value) << text;
            // The expected text comes from the model's reading of the same text and its exact
            // digits, so both sides start from identical bits.
            const std::string exact = model::DisplayFromDigits(model::ExactDigits(*value), false, ".");
            EXPECT_EQ(FormatGeneral(*value, "."), exact) << text;
            EXPECT_EQ(FormatGeneral(-*value, "."), "-" + exact) << text;
            ++checked;
        }
    }
    // m takes 9800 / 7 + 1 = 1401 values, with two texts each.
    EXPECT_EQ(checked, 2 * 1401);
}

TEST(Display, ExamplesWithComma) {
    EXPECT_EQ(FormatGeneral(2.5L, ","), "2,5");
    EXPECT_EQ(FormatGeneral(1.5E20L, ","), "1,5E20");
    EXPECT_EQ(FormatGeneral(0.21875L, ","), "0,21875");
}

TEST(Separator, FromTheLocaleSymbol) {
    // An empty symbol or a two-character symbol falls back to ".". A single code point is kept,
    // even when it is several bytes.
    EXPECT_EQ(SeparatorFromLocaleSymbol(","), ",");
    EXPECT_EQ(SeparatorFromLocaleSymbol("."), ".");
    EXPECT_EQ(SeparatorFromLocaleSymbol(""), ".");
    EXPECT_EQ(SeparatorFromLocaleSymbol(",,"), ".");
    EXPECT_EQ(SeparatorFromLocaleSymbol("\u066B"), "\u066B");
}

TEST(ConvertMessages, QuoteTheTextAsData) {
    EXPECT_EQ(InvalidInteger("").Message(), "'' is not a valid integer value");
    EXPECT_EQ(InvalidFloat("  x ").Message(), "'  x ' is not a valid floating point value");
    // Format directives in the text must come out literally.
    const std::string hostile = "%s%n%1{}%%";
    EXPECT_EQ(InvalidInteger(hostile).Message(), "'" + hostile + "' is not a valid integer value");
    EXPECT_EQ(InvalidFloat("π≈3,14").Message(), "'π≈3,14' is not a valid floating point value");
}

TEST(ConvertMessages, LongerThan4096CharactersGivesTheFixedMessage) {
    const std::string tooLong = "Format result longer than 4096 characters";
    // " is not a valid integer value" has 29 characters, so 4065 + 2 + 29 = 4096 fits and 4066
    // does not. The float suffix has 36 characters, so the limit falls at 4058.
    EXPECT_EQ(InvalidInteger(std::string(4065, 'x')).Message().size(), 4096u);
    EXPECT_EQ(InvalidInteger(std::string(4066, 'x')).Message(), tooLong);
    EXPECT_EQ(InvalidFloat(std::string(4058, 'x')).Message().size(), 4096u);
    EXPECT_EQ(InvalidFloat(std::string(4059, 'x')).Message(), tooLong);
    // Characters count, not bytes.
    std::string accents;
    // 4065 copies of é make 8130 bytes but only 4065 characters, so the message still fits.
    for (int i = 0; i < 4065; ++i) accents += "é";
    EXPECT_NE(InvalidInteger(accents).Message(), tooLong);
    EXPECT_EQ(InvalidInteger(accents + "é").Message(), tooLong);
    EXPECT_EQ(InvalidInteger(std::string(1 << 20, '9')).Message(), tooLong);
}

TEST(Utf8, EachByteOutsideAValidSequenceIsOneCharacter) {
    const struct {
        std::string text;
        std::size_t characters;
    } cases[] = {
        {"", 0},
        {"a", 1},
        {"é", 1},
        {"\u066B", 1},
        {"€", 1},
        {"\xF0\x9F\x98\x80", 1},
        {"\xF4\x8F\xBF\xBF", 1},
        {"\x80", 1},
        {"\xBF\x80", 2},
        {"a\x80"
         "b",
         3},
        {"\xE2\x82", 2},
        {"\xE2\x82"
         "a",
         3},
        {"\xC0\x80", 2},
        {"\xC1\xBF", 2},
        {"\xE0\x9F\xBF", 3},
        {"\xED\xA0\x80", 3},
        {"\xF0\x8F\xBF\xBF", 4},
        {"\xF4\x90\x80\x80", 4},
        {"\xF5\x80\x80\x80", 4},
        {"\xFF", 1},
        {"é\x80", 2},
        {"\xF0\x9F\x98", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharacterCount(c.text), c.characters) << testing::PrintToString(c.text);
        // The model's count must match too, so both counters are held to the same table.
        EXPECT_EQ(model::Characters(c.text), c.characters) << testing::PrintToString(c.text);
    }
}

TEST(ConvertMessages, StrayContinuationBytesCountAsCharacters) {
    const std::string tooLong = "Format result longer than 4096 characters";
    EXPECT_EQ(InvalidFloat(std::string(100'000, '\x80')).Message(), tooLong);
    EXPECT_EQ(InvalidInteger(std::string(4066, '\x80')).Message(), tooLong);
    const std::string fits(4065, '\x80');
    EXPECT_EQ(InvalidInteger(fits).Message(), "'" + fits + "' is not a valid integer value");
    // The truncated \xE2\x82 counts as two characters: 4057 + 2 + 2 + 36 = 4097. If it counted as
    // one, the message would fit exactly at 4096.
    EXPECT_EQ(InvalidFloat(std::string(4057, 'x') + "\xE2\x82").Message(), tooLong);
}

TEST(ConvertMessages, ConversionsRaiseThem) {
    try {
        // A comma under the point separator is refused, and the quoted text shows in the message.
        TextToReal("1,5", ".");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'1,5' is not a valid floating point value");
    }
    EXPECT_THROW(TextToInteger(" "), EConvertError);
    EXPECT_EQ(TextToInteger("$10"), 16);
}

}  // namespace
}  // namespace qx::numtext
