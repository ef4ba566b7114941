#!/usr/bin/python3
"""Writes exact_rules_table.inc: the exact value of each quadrature rule and
the two parts of its error, for a table of requests, worked out here with
Python's fractions (every sum written out term by term, or through
Bernoulli polynomials for many steps) and mpmath (Hurwitz zeta, digamma,
logarithm at 600 bits) where k < 0 and n is large.  Nothing here shares code
or method with the program's closed forms (index power sums by recurrence,
Arb balls).

    /usr/bin/python3 tests/exact_rules_table.py > tests/exact_rules_table.inc
"""
from fractions import Fraction as F
from functools import lru_cache
import math
import mpmath

mpmath.mp.prec = 600
RULES = ["Left", "Right", "Lower", "Upper", "Midpoint", "Trapezoid", "Simpson"]
BIG = 2**31 - 1
DIRECT = 5000  # up to this many steps every sample is added one by one


class Pole(Exception):
    pass


class Unavailable(Exception):
    pass


# --- 80-bit extended: correct rounding of an exact value ---------------------
def round80(x):
    """(sign, biased exponent, 64-bit significand) of x to nearest even, or None beyond range."""
    if x == 0:
        return (0, 0, 0)
    sign = 1 if x < 0 else 0
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if F(2) ** e > x:
        e -= 1
    if x >= F(2) ** (e + 1):
        e += 1
    quantum_exp = max(e, -16382) - 63
    scaled = x / F(2) ** quantum_exp
    m = scaled.numerator // scaled.denominator
    rest = scaled - m
    if rest > F(1, 2) or (rest == F(1, 2) and m % 2 == 1):
        m += 1
    if m == 2**64:
        m //= 2
        quantum_exp += 1
    biased = quantum_exp + 63 + 16383 if m >= 2**63 else 0
    if biased >= 0x7FFF:
        return None
    return (sign, biased, m)


def value_of(bits):
    sign, biased, m = bits
    e = (biased if biased else 1) - 16383 - 63
    return (-1) ** sign * m * F(2) ** e


def extended(x):
    """The extended value nearest the exact x."""
    return value_of(round80(x))


def bits_text(bits):
    sign, biased, m = bits
    return '"%04x:%016x"' % ((sign << 15) | biased, m)


def literal(x):
    """An exact C++ long double literal for the extended value x."""
    if x == 0:
        return "0.0L"
    sign, biased, m = round80(x)
    e = (biased if biased else 1) - 16383 - 63
    return "%s0x%xp%dL" % ("-" if sign else "", m, e)


def mp_to_fraction(v):
    man, exp = mpmath.mpf(v).man_exp
    return F(int(man)) * F(2) ** int(exp)


# --- sums of powers ----------------------------------------------------------
@lru_cache(None)
def bernoulli(m):
    """B_m with B_1 = -1/2."""
    b = [F(1)]
    for n in range(1, m + 1):
        b.append(-sum(math.comb(n + 1, j) * b[j] for j in range(n)) / (n + 1))
    return b[m]


def bernoulli_poly(m, x):
    return sum(math.comb(m, j) * bernoulli(j) * x ** (m - j) for j in range(m + 1))


def power(x, k):
    if x == 0 and k < 0:
        raise Pole
    return F(1) if k == 0 else F(x) ** k


def progression_sum(c, d, m, k):
    """Σ_{i<m} (c + i d)^k: exact for k ≥ 0 or few terms, mpmath otherwise."""
    if m <= 0:
        return F(0)
    if m <= DIRECT:
        return sum(power(c + i * d, k) for i in range(m))
    if k >= 0:
        if d == 0:
            return m * power(c, k)
        q = c / d  # Σ (q + i)^k = (B_{k+1}(q + m) − B_{k+1}(q)) / (k + 1)
        return d**k * (bernoulli_poly(k + 1, q + m) - bernoulli_poly(k + 1, q)) / (k + 1)
    return hurwitz_sum(c, d, m, k)


def hurwitz_sum(c, d, m, k):
    if d < 0:  # (c + i d)^k = (-1)^k (-c + i(-d))^k
        return (-1 if k % 2 else 1) * hurwitz_sum(-c, -d, m, k)
    first_positive = max(0, min(m, math.floor(-c / d) + 1))
    if c + (first_positive - 1) * d == 0 and first_positive >= 1:
        raise Pole
    negative = F(0)
    if first_positive > 0:  # reflected: −(c + (first_positive−1) d) upwards
        negative = (-1 if k % 2 else 1) * positive_sum(-(c + (first_positive - 1) * d), d, first_positive, k)
    return negative + positive_sum(c + first_positive * d, d, m - first_positive, k)


def positive_sum(c, d, m, k):
    if m <= 0:
        return F(0)
    if m <= DIRECT:
        return sum(power(c + i * d, k) for i in range(m))
    q = mpmath.mpf(c.numerator) / c.denominator / (mpmath.mpf(d.numerator) / d.denominator)
    dd = mpmath.mpf(d.numerator) / d.denominator
    if k == -1:
        v = (mpmath.psi(0, q + m) - mpmath.psi(0, q)) / dd
    else:
        v = (mpmath.zeta(-k, q) - mpmath.zeta(-k, q + m)) * dd**k
    return mp_to_fraction(v)


# --- the rules, from their definitions -----------------------------------------
def node(a, h, i):
    return a + i * h


def step_extremes(lo, hi, k):
    """(min, max) of x^k over the closed interval between lo and hi (None: infinite)."""
    lo, hi = min(lo, hi), max(lo, hi)
    ends = []
    for x in (lo, hi):
        try:
            ends.append(power(x, k))
        except Pole:
            ends.append(None)
    if k > 0:
        values = [v for v in ends]
        if lo < 0 < hi and k % 2 == 0:
            values.append(F(0))
        return min(values), max(values)
    if k == 0:
        return F(1), F(1)
    # k < 0: infinite near 0
    if lo < 0 < hi:
        return (min(ends), None) if k % 2 == 0 else (None, None)
    if lo == 0:  # approaching 0 from above: +∞
        return ends[1], None
    if hi == 0:  # from below: +∞ for even k, −∞ for odd
        return (ends[0], None) if k % 2 == 0 else (None, ends[0])
    return min(ends), max(ends)


def lower_upper_direct(rule, k, a, h, n):
    total = F(0)
    for i in range(n):
        lo_v, hi_v = step_extremes(node(a, h, i), node(a, h, i + 1), k)
        v = lo_v if rule == "Lower" else hi_v
        if v is None:
            raise Pole
        total += v
    return h * total


def lower_upper_monotone(rule, k, a, b, h, n):
    """Many steps: only for x^k monotone on [a, b], where every step has its
    minimum at the same end, so Σ min is the smaller of the two end sums
    (whatever the sign of h, which multiplies afterwards)."""
    assert min(a, b) >= 0 or max(a, b) <= 0 or k % 2 == 1
    left = progression_sum(a, h, n, k)
    right = progression_sum(a + h, h, n, k)
    pick = min if rule == "Lower" else max
    return h * pick(left, right)


def rule_value(rule, k, a, b, n):
    if n <= 0:
        raise Unavailable
    h = (b - a) / n
    if rule == "Simpson" and n % 2:
        raise Unavailable
    if rule in ("Lower", "Upper"):
        if n <= DIRECT:
            return lower_upper_direct(rule, k, a, h, n)
        return lower_upper_monotone(rule, k, a, b, h, n)
    if rule == "Left":
        return h * progression_sum(a, h, n, k)
    if rule == "Right":
        return h * progression_sum(a + h, h, n, k)
    if rule == "Midpoint":
        return h * progression_sum(a + h / 2, h, n, k)
    if rule == "Trapezoid":
        return h * (progression_sum(a, h, n + 1, k) - (power(a, k) + power(b, k)) / 2)
    # Simpson: weights 1, 4, 2, 4, …, 2, 4, 1 times h/3
    evens = progression_sum(a, 2 * h, n // 2 + 1, k)
    odds = progression_sum(a + h, 2 * h, n // 2, k)
    return h / 3 * (2 * evens + 4 * odds - power(a, k) - power(b, k))


def integral(k, a, b):
    """Exact rational, or an mpmath value (k = −1) as a 600-bit fraction; None for the pole."""
    if k < 0 and min(a, b) <= 0 <= max(a, b):
        return None
    if k == -1:
        am = mpmath.mpf(a.numerator) / a.denominator
        bm = mpmath.mpf(b.numerator) / b.denominator
        return mp_to_fraction(mpmath.log(bm / am))
    return (b ** (k + 1) - a ** (k + 1)) / (k + 1)


# --- the requests ----------------------------------------------------------------
def dec(text):
    return extended(F(text))


REQUESTS = [
    # (what it shows, k, a, b, n)
    ("k = 2 on [0, 1], n = 4: 7/32 and its kin", 2, F(0), F(1), 4),
    ("b < a: the signed step", 2, F(1), F(0), 4),
    ("b < a, odd k across 0", 3, F(2), dec("-0.5"), 5),
    ("a < 0 < b, even k, 0 on a node", 2, F(-1), F(1), 4),
    ("a < 0 < b, even k, one step straddles 0", 4, dec("-0.75"), dec("1.25"), 5),
    ("a < 0 < b, odd k", 3, F(-1), F(2), 3),
    ("k = 0: x^0 = 1 at 0 too", 0, F(0), F(3), 3),
    ("k = 1, symmetric: midpoints and trapezoids give exactly 0", 1, F(-1), F(1), 4),
    ("n = 1", 5, dec("0.1"), dec("0.7"), 1),
    # a = (2^63 + 1)·2^-169, b − a = 2^40·2^-169: the rule 2^-129 is "1/6805…" (40 digits)
    ("a power of two that cancels in the fraction", 0, F(2**63 + 1, 2**169), F(2**63 + 1 + 2**40, 2**169), 1),
    ("odd n: no Cavalieri-Simpson", 3, dec("0.1"), dec("0.7"), 3),
    ("a = b", 3, dec("1.5"), dec("1.5"), 4),
    ("decimal ends, many fractions", 3, dec("0.1"), dec("0.3"), 10),
    ("k = -1 away from the pole", -1, F(1), F(2), 7),
    ("k = -2, both ends negative", -2, F(-3), F(-1), 6),
    ("k = -3, b < a", -3, F(4), dec("0.5"), 6),
    ("k = -1 on [0, 1]: a node on the pole", -1, F(0), F(1), 4),
    ("k = -1 across 0: midpoints miss the pole", -1, F(-1), F(1), 4),
    ("k = -1 on [-1, 0]: the lower sum is the pole, the upper is not", -1, F(-1), F(0), 4),
    ("k = -2 on [2, 0]: the upper sum is the pole, the lower is not", -2, F(2), F(0), 3),
    ("k = -2 across 0, no node on it", -2, F(-1), F(2), 2),
    ("a large k, term by term", 300, F(0), F(1), 10),
    ("subnormal results", 2, F(0), F(2) ** -5480, 3),
    ("beyond the range", 3, F(0), F(10) ** 1300, 2),
    ("n = 2^31 - 1, k = 2", 2, F(0), F(1), BIG),
    ("n = 2^31 - 1, odd k across 0", 3, dec("-0.5"), F(2), BIG),
    ("n = 2^31 - 1, k = 200", 200, F(0), F(1), BIG),
    ("n = 2^31 - 1, k = 300: beyond the closed form", 300, dec("0.1"), dec("0.7"), BIG),
    ("n = 2^31 - 2, k = 301 across 0, a node on 0", 301, F(-1), F(2), BIG - 1),
    ("k = 150 on a wide interval: beyond the closed form's size, balls", 150, dec("1e-300"), F(2), BIG),
    ("k = -3, n = 5000: balls here, every term there", -3, dec("0.5"), F(4), 5000),
    ("n = 2^31 - 1, k = -1", -1, F(1), F(2), BIG),
    ("n = 2^31 - 1, k = -2, b < a", -2, F(3), dec("0.1"), BIG),
    ("n = 2^31 - 2, k = 4: Cavalieri-Simpson", 4, F(0), F(1), BIG - 1),
    ("n = 2^31 - 2, k = -2: Cavalieri-Simpson", -2, F(1), F(2), BIG - 1),
]


def fraction_text(x):
    if x.numerator.bit_length() + x.denominator.bit_length() > 200:
        return ""
    text = str(abs(x.numerator)) + ("" if x.denominator == 1 else "/" + str(x.denominator))
    if len(text.replace("/", "")) > 40:
        return ""
    return ("-" if x < 0 else "") + text


def outcome(x):
    """(status, bits) for an exact value x (None: the pole)."""
    if x is None:
        return "NoFiniteIntegral", "0000:0000000000000000"
    r = round80(x)
    if r is None:
        return "BeyondRange", "0000:0000000000000000"
    return "Finite", bits_text(r)[1:-1]


def row(name, rule, k, a, b, n):
    try:
        exact = rule_value(rule, k, a, b, n)
        status = "Finite"
    except Pole:
        exact, status = None, "NoFiniteIntegral"
    except Unavailable:
        exact, status = None, "Unavailable"
    value = outcome(exact) if status == "Finite" else (status, "0000:0000000000000000")
    # A computed value two units of the last place away from the exact rule
    # (or 1 where it has none), so that the rounding error is not zero.
    if exact is not None and round80(exact) is not None:
        near = extended(exact)
        ulp = F(2) ** (((round80(near)[1] or 1) - 16383 - 63))
        computed = extended(near + 2 * ulp)
    else:
        computed = F(1)
    exact_integral = integral(k, a, b)
    fraction = fraction_text(exact) if exact is not None else ""
    if status != "Finite":
        method = rounding = (status, "0000:0000000000000000")
    else:
        method = outcome(None if exact_integral is None else exact - exact_integral)
        rounding = outcome(computed - exact)
    total = outcome(None if exact_integral is None else computed - exact_integral)
    return "    {%-11s %d, %s, %s, %d, %s,\n     {%s, \"%s\"}, \"%s\", {%s, \"%s\"}, {%s, \"%s\"}, {%s, \"%s\"}}," % (
        "Rule::" + rule + ",", k, literal(a), literal(b), n, literal(computed),
        "Status::" + value[0], value[1], fraction, "Status::" + method[0], method[1],
        "Status::" + rounding[0], rounding[1], "Status::" + total[0], total[1])


def main():
    print("// Made by tests/exact_rules_table.py (Python fractions, mpmath at 600 bits):")
    print("//   /usr/bin/python3 tests/exact_rules_table.py > tests/exact_rules_table.inc")
    print("// Do not edit by hand.  {rule, k, a, b, n, computed, {status, value bits},")
    print("// fraction, method, rounding, total}; bits as sign+exponent:significand.")
    for name, k, a, b, n in REQUESTS:
        print("    // " + name)
        for rule in RULES:
            print(row(name, rule, k, a, b, n))


main()
