/*
 * Independent models of the number conversions, built on GMP and MPFR. Ext holds one value at 64
 * bits and rounds every step to nearest even. ScaleThroughTables multiplies or divides by cached
 * powers of ten, which stands in for the scaling by power tables. Real and TableDigits hold an
 * ExtendedRange while they use Ext, so results and the shared cache of powers are rounded into the
 * extended exponent range and its denormals. ExactDigits works in exact rationals and is the
 * reference that TableDigits is checked against. Display and the refusal message are built on top
 * of these functions.
 */
#include "tests/model/exact_model.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace qx::model {
namespace {

// ---- Extended arithmetic emulated in MPFR -------------------------------

// While alive, MPFR rounds into the extended format's exponent range:
// largest finite (1 − 2^−64) · 2^16384, smallest denormal 2^−16445.
class ExtendedRange {
public:
    // Saves the caller's exponent bounds before narrowing them, so the destructor can put them
    // back.
    ExtendedRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        mpfr_set_emin(-16444);
        mpfr_set_emax(16384);
    }
    // Putting the saved bounds back lets these objects nest, as the one for the saturation bound
    // does inside Real. Copying is deleted so that only one object restores each saved pair.
    ~ExtendedRange() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
    }
    ExtendedRange(const ExtendedRange&) = delete;
    ExtendedRange& operator=(const ExtendedRange&) = delete;

private:
    mpfr_exp_t emin_, emax_;
};

// One extended value; every operation rounds to nearest even at 64 bits,
// to a denormal when the result is that small.
class Ext {
public:
    // Every constructor delegates here so mpfr_init2 runs before any mpfr_set on the value.
    Ext() {
        mpfr_init2(v_, 64);
        mpfr_set_zero(v_, 1);
    }
    explicit Ext(long double x) : Ext() { mpfr_set_ld(v_, x, MPFR_RNDN); }
    Ext(const Ext& other) : Ext() { mpfr_set(v_, other.v_, MPFR_RNDN); }
    Ext& operator=(const Ext& other) {
        mpfr_set(v_, other.v_, MPFR_RNDN);
        return *this;
    }
    ~Ext() { mpfr_clear(v_); }

    // ui_pow_ui rounds once, so each power is correctly rounded and is not a product of rounded
    // factors.
    static Ext TenTo(unsigned long k) {
        Ext r;
        r.Round(mpfr_ui_pow_ui(r.v_, 10, k, MPFR_RNDN));
        return r;
    }
    friend Ext operator*(const Ext& a, const Ext& b) { return Apply(mpfr_mul, a, b); }
    friend Ext operator/(const Ext& a, const Ext& b) { return Apply(mpfr_div, a, b); }
    friend bool operator<(const Ext& a, const Ext& b) { return mpfr_less_p(a.v_, b.v_); }
    friend bool operator==(const Ext& a, const Ext& b) { return mpfr_equal_p(a.v_, b.v_); }
    // value × 10 + digit, rounded after each of the two steps, in place.
    void AppendDigit(unsigned long digit) {
        Round(mpfr_mul_ui(v_, v_, 10, MPFR_RNDN));
        Round(mpfr_add_ui(v_, v_, digit, MPFR_RNDN));
    }
    // mpfr_rint with RNDN breaks ties to even, e.g. 2.5 becomes 2 and 3.5 becomes 4.
    Ext RoundedToInteger() const {
        Ext r;
        r.Round(mpfr_rint(r.v_, v_, MPFR_RNDN));
        return r;
    }
    bool IsFinite() const { return mpfr_number_p(v_); }
    long double Get() const { return mpfr_get_ld(v_, MPFR_RNDN); }
    // Called only on values that RoundedToInteger has already made integral, so the RNDN here
    // changes nothing.
    mpz_class Integer() const {
        mpz_class z;
        mpfr_get_z(z.get_mpz_t(), v_, MPFR_RNDN);
        return z;
    }

private:
    using Op = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
    // The ternary value that op returns tells Round which way the first rounding went, so
    // subnormalize does not round twice.
    static Ext Apply(Op op, const Ext& a, const Ext& b) {
        Ext r;
        r.Round(op(r.v_, a.v_, b.v_, MPFR_RNDN));
        return r;
    }
    // Re-rounds a result in the denormal range to the fewer bits a denormal keeps, which
    // mpfr_set_emin alone does not do.
    void Round(int ternary) { mpfr_subnormalize(v_, ternary, MPFR_RNDN); }

    mpfr_t v_;
};

// 10^k correctly rounded, for the powers the tables hold.
const Ext& TablePower(unsigned long k) {
    // Entries are computed once and then shared. Both callers hold an ExtendedRange when they
    // reach this, so each cached power is rounded under the extended range.
    static std::map<unsigned long, Ext> cache;
    auto it = cache.find(k);
    if (it == cache.end()) it = cache.emplace(k, Ext::TenTo(k)).first;
    return it->second;
}

// value · 10^power through the three tables: 10^4608 while the magnitude is
// 5120 or more, then the low five bits, the next four, the rest.
Ext ScaleThroughTables(Ext value, std::int64_t power) {
    // For a negative power the magnitude is the two's complement negation in unsigned arithmetic,
    // so even the minimum int64 value has a magnitude.
    const bool multiply = power >= 0;
    std::uint64_t magnitude = multiply ? power : -static_cast<std::uint64_t>(power);
    const auto apply = [&](unsigned long k) { value = multiply ? value * TablePower(k) : value / TablePower(k); };
    // For example, power 5200 applies 10^4608, which leaves 592. Then 592 % 32 = 16, 592 / 32 % 16
    // = 2 gives 10^64, and 592 / 512 = 1 gives 10^512, so 16 + 64 + 512 = 592.
    while (magnitude >= 5120) {
        apply(4608);
        magnitude -= 4608;
    }
    // When the low bits are zero this applies 10^0, and a multiply or divide by one is exact.
    apply(magnitude % 32);
    if (magnitude / 32 % 16 != 0) apply(magnitude / 32 % 16 * 32);
    if (magnitude / 512 != 0) apply(magnitude / 512 * 512);
    return value;
}

// ---- Exact values -------------------------------------------------------

mpq_class ExactValue(long double x) {
    // 64 bits hold any long double exactly, so z · 2^e is the value with no rounding.
    mpfr_t f;
    mpfr_init2(f, 64);
    mpfr_set_ld(f, x, MPFR_RNDN);
    mpz_class z;
    const mpfr_exp_t e = mpfr_get_z_2exp(z.get_mpz_t(), f);
    mpfr_clear(f);
    mpq_class q(z);
    if (e >= 0) {
        mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), e);
    } else {
        mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), -e);
    }
    return q;
}

mpq_class TenToQ(long k) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, k < 0 ? -k : k);
    return k < 0 ? mpq_class(1, p) : mpq_class(p);
}

// The X with 10^(X−1) ≤ magnitude < 10^X.
int ExactDecimalExponent(const mpq_class& magnitude) {
    // log10 of magnitude lies within one of this guess.
    const double log10 = (mpz_sizeinbase(magnitude.get_num_mpz_t(), 2) -
                          static_cast<double>(mpz_sizeinbase(magnitude.get_den_mpz_t(), 2))) *
                         0.30102999566398120;
    // The two loops correct the guess in either direction. For magnitude 1 the guess is 0, the
    // first loop raises it to 1, and 10^0 ≤ 1 < 10^1 holds. The magnitude must be positive, or the
    // second loop never ends. Display returns "0" before getting here.
    int x = static_cast<int>(log10);
    while (magnitude >= TenToQ(x)) ++x;
    while (magnitude < TenToQ(x - 1)) --x;
    return x;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Bits {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
};

// Reads the x87 80-bit layout: the significand in the low eight bytes, then sign and exponent in
// the next two.
Bits BitsOf(long double x) {
    Bits b;
    std::memcpy(&b.significand, &x, 8);
    std::memcpy(&b.signAndExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return b;
}

}  // namespace

// ---- Entries ------------------------------------------------------------

std::optional<std::int32_t> Integer(std::string_view text) {
    // Only spaces are skipped, so a tab or any other leading character makes the text invalid.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    std::string body(text.substr(i));
    if (body[0] == '$') {
        const std::string hex = body.substr(1);
        if (hex.empty() || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            return std::nullopt;
        }
        const mpz_class pattern(hex, 16);
        if (pattern > 0xFFFFFFFFul) return std::nullopt;
        const long v = pattern.get_si();  // 0…2^32 − 1
        // A pattern of 2^31 or more wraps to a negative value, e.g. $FFFFFFFF is 4294967295 −
        // 4294967296 = −1.
        return static_cast<std::int32_t>(v >= 0x80000000l ? v - 0x100000000l : v);
    }
    bool negative = false;
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.erase(0, 1);
    }
    if (body.empty() || body.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    mpz_class v(body, 10);
    if (negative) v = -v;
    // The range check runs on the exact GMP integer, so twenty digits are refused and do not wrap.
    if (v > 2147483647 || v < -2147483648l) return std::nullopt;
    return static_cast<std::int32_t>(v.get_si());
}

std::optional<long double> Real(std::string_view text, std::string_view separator) {
    // Held for the whole conversion so that every Ext step below, and the cached powers, round
    // into the extended range.
    const ExtendedRange range;
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (at(i) == ' ' && i < text.size()) ++i;
    bool negative = false;
    if (at(i) == '-' || at(i) == '+') negative = text[i++] == '-';
    std::string whole, fraction;
    while (i < text.size() && IsDigit(text[i])) whole += text[i++];
    bool separatorSeen = false;
    if (text.substr(i, separator.size()) == separator) {
        separatorSeen = true;
        i += separator.size();
        while (i < text.size() && IsDigit(text[i])) fraction += text[i++];
    }
    // A lone separator, with or without a sign, passes this check and yields a zero that carries
    // the sign.
    if (whole.empty() && fraction.empty() && !separatorSeen) return std::nullopt;
    long exponent = 0;
    if (at(i) == 'e' || at(i) == 'E') {
        ++i;
        bool expNegative = false;
        if (at(i) == '-' || at(i) == '+') expNegative = text[i++] == '-';
        while (exponent < 500 && i < text.size() && IsDigit(text[i])) exponent = exponent * 10 + (text[i++] - '0');
        if (expNegative) exponent = -exponent;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    // Trailing spaces are allowed, but anything else left over, including a second separator,
    // makes the text invalid.
    if (i != text.size()) return std::nullopt;

    // value × 10 + digit, each step rounded, until the accumulator passes
    // 1e4900; after that whole digits only raise the power and fraction
    // digits are dropped.
    static const Ext saturated = [] {
        const ExtendedRange inRange;
        return Ext::TenTo(4900);
    }();
    // Starts at +0, so a text with no nonzero digits stays zero and takes its sign from
    // `negative`.
    Ext value;
    std::int64_t power = exponent;
    for (const char c : whole) {
        if (value < saturated) {
            value.AppendDigit(c - '0');
        } else {
            ++power;
        }
    }
    // Each fraction digit lowers the power by one, so "123.456" becomes 123456 · 10^−3 and is
    // scaled once at the end.
    for (const char c : fraction) {
        if (!(value < saturated)) break;
        value.AppendDigit(c - '0');
        --power;
    }
    const Ext scaled = ScaleThroughTables(value, power);
    // An infinite result means the text overflows and is refused. An underflow to zero is kept as
    // a value.
    if (!scaled.IsFinite()) return std::nullopt;
    const long double result = scaled.Get();
    // The sign is applied after rounding, which is exact, and gives −0 for "-.".
    return negative ? -result : result;
}

std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    // The count rises once per step, whether the step takes one byte or a whole sequence.
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto b = static_cast<unsigned char>(text[i]);
        // A continuation byte or a byte from F8 up gets length 0, so it fails the check below and
        // counts as one.
        const std::size_t length = b < 0x80 ? 1 : b >> 5 == 6 ? 2 : b >> 4 == 14 ? 3 : b >> 3 == 30 ? 4 : 0;
        bool valid = length == 1;
        if (length > 1 && i + length <= text.size()) {
            // 0x7F >> length keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three,
            // 0x07 for four.
            std::uint32_t cp = b & (0x7F >> length);
            valid = true;
            for (std::size_t k = 1; k < length; ++k) {
                const auto c = static_cast<unsigned char>(text[i + k]);
                valid = valid && (c & 0xC0) == 0x80;
                cp = cp << 6 | (c & 0x3F);
            }
            static constexpr std::uint32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
            // An overlong form (C0 80 decodes to 0, below 0x80), a surrogate, or a value past
            // U+10FFFF fails here.
            valid = valid && cp >= kShortest[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        // An invalid or truncated sequence moves on by one byte only. For example, "\xE2\x82"
        // counts as two.
        i += valid ? length : 1;
    }
    return count;
}

std::string RefusalMessage(std::string_view text, std::string_view rest) {
    // The two quotes count as two. `rest` counts by its byte size.
    if (Characters(text) + 2 + rest.size() > 4096) return "Format result longer than 4096 characters";
    return "'" + std::string(text) + "'" + std::string(rest);
}

// ---- Display ------------------------------------------------------------

Digits ExactDigits(long double value) {
    const mpq_class magnitude = abs(ExactValue(value));
    int x = ExactDecimalExponent(magnitude);
    // This puts the scaled magnitude in [10^17, 10^18), so its integer part has exactly 18 digits.
    const mpq_class scaled = magnitude * TenToQ(18 - x);
    mpz_class digits = scaled.get_num() / scaled.get_den();  // floor, positive
    const mpq_class rest = scaled - mpq_class(digits);
    if (rest > mpq_class(1, 2) || (rest == mpq_class(1, 2) && mpz_odd_p(digits.get_mpz_t()))) ++digits;
    // Rounding up can reach 10^18, which has 19 digits. It becomes 10^17 with the exponent one
    // higher.
    if (digits == TenToQ(18).get_num()) {
        digits /= 10;
        ++x;
    }
    return {digits.get_str(), x};
}

Digits TableDigits(long double value) {
    const ExtendedRange range;
    const mpq_class magnitude = abs(ExactValue(value));
    int x = ExactDecimalExponent(magnitude);
    // The exponent comes from the exact magnitude and not from the binary exponent, so only the
    // scaling and the final rint round.
    Ext scaled = ScaleThroughTables(Ext(value < 0 ? -value : value), 18 - x).RoundedToInteger();
    // 10^18 is below 2^64, so the literal is exact and the comparison catches the 19-digit carry.
    if (scaled == Ext(1e18L)) {
        scaled = (scaled / Ext(10.0L)).RoundedToInteger();
        ++x;
    }
    return {scaled.Integer().get_str(), x};
}

std::string DisplayFromDigits(Digits d, bool negative, std::string_view separator) {
    std::string shown = d.digits.substr(0, 15);
    // Rounds half up on the 16th digit alone, e.g. 999999999999999500 becomes 10^15.
    if (d.digits.size() > 15 && d.digits[15] >= '5') {
        const std::uint64_t next = std::stoull(shown) + 1;
        // A carry out of 15 nines becomes "1" with the exponent raised by one, so
        // 999999999999999.5 shows as 1E15.
        if (next == 1'000'000'000'000'000ull) {
            shown = "1";
            ++d.exponent;
        } else {
            shown = std::to_string(next);
        }
    }
    while (shown.size() > 1 && shown.back() == '0') shown.pop_back();

    std::string out = negative ? "-" : "";
    const int x = d.exponent;
    // For example, 0.00001 has x = −4 and shows as 1E-5, while 0.0001 has x = −3 and stays plain
    // as 0.0001.
    if (x > 15 || x < -3) {
        out += shown[0];
        if (shown.size() > 1) out += std::string(separator) + shown.substr(1);
        out += "E" + std::to_string(x - 1);
    } else if (x <= 0) {
        out += "0" + std::string(separator) + std::string(-x, '0') + shown;
    } else if (shown.size() <= static_cast<std::size_t>(x)) {
        // Fewer digits than integer places are padded with zeros, e.g. "1" with x = 3 becomes 100.
        out += shown + std::string(x - shown.size(), '0');
    } else {
        out += shown.substr(0, x) + std::string(separator) + shown.substr(x);
    }
    return out;
}

std::string Display(long double value, std::string_view separator) {
    const Bits b = BitsOf(value);
    const unsigned biased = b.signAndExponent & 0x7FFF;
    // The shift drops the explicit integer bit, so only a zero fraction counts as INF. The sign is
    // never shown.
    if (biased == 0x7FFF) return (b.significand << 1) == 0 ? "INF" : "NAN";
    // Biased exponent 0 covers both zeros and every denormal, all shown as "0".
    if (biased == 0) return "0";
    return DisplayFromDigits(TableDigits(value), (b.signAndExponent & 0x8000) != 0, separator);
}

bool SameBits(long double a, long double b) {
    // Compares only the ten value bytes, not the padding of a long double.
    return std::memcmp(&a, &b, 10) == 0;
}

std::string HexBits(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", value);
    return text;
}

std::string BitPattern(long double value) {
    const Bits b = BitsOf(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", static_cast<unsigned>(b.signAndExponent),
                  static_cast<unsigned long long>(b.significand));
    return text;
}

}  // namespace qx::model
