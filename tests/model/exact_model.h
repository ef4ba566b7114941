// Exact models of the number conversions, written apart from numtext/ to
// check it: GMP for exact integers and rationals, MPFR at 64 bits with the
// extended exponent range and its denormals for every step the rules round
// to Extended.  Nothing here calls numtext/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx::model {

// Integer entry: spaces, then a sign and decimal digits for any 32-bit
// value (−2147483648 included), or '$' and hexadecimal digits read as a
// 32-bit pattern.
std::optional<std::int32_t> Integer(std::string_view text);

// Real entry with the given separator, every step rounded to Extended as
// the rules say; nullopt for an invalid text.
std::optional<long double> Real(std::string_view text, std::string_view separator);

// Characters of a text in which each byte outside a valid UTF-8 sequence
// counts as one.
std::size_t Characters(std::string_view text);

// The message of a refused entry: the quoted text and `rest`, or the fixed
// message when that passes 4096 characters.
std::string RefusalMessage(std::string_view text, std::string_view rest);

// magnitude = 0.digits × 10^exponent with 18 digits, d1 not zero.
struct Digits {
    std::string digits;
    int exponent;
};

// The 18 digits of |value| (finite, normal) rounded exactly, half to even.
Digits ExactDigits(long double value);

// The 18 digits the display rule makes: the magnitude scaled by the power of
// ten for its exact decimal exponent through the three power tables, each
// step rounded to Extended, then rounded to an integer.
Digits TableDigits(long double value);

// The display text from 18 digits: cut to 15 on the 16th, trailing zeros
// dropped, plain or scientific form.
std::string DisplayFromDigits(Digits d, bool negative, std::string_view separator);

// The whole display conversion: "0", "INF", "NAN" or DisplayFromDigits of
// TableDigits.
std::string Display(long double value, std::string_view separator);

// Bit-for-bit equality of two extended values (sign of zero included).
bool SameBits(long double a, long double b);

// The value's exact bits as C's hexadecimal form ("0xa.aaaaaaaaaaaaaabp-5"),
// for tables of golden bits a reader can compare by eye.
std::string HexBits(long double value);

// The 80 bits as sign and exponent : significand in hexadecimal
// ("3ffe:8000000000000000"), every pattern its own text (NaNs' payloads and
// unnormals included), as the tables of exact values write them.
std::string BitPattern(long double value);

}  // namespace qx::model
