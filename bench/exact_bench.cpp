// How long the exact value of a rule and the split of its error take at the
// largest n, for the closed forms (k ≥ 0) and the balls (k < 0): the median
// of a few runs of each, in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "exact/exact_rules.h"

namespace {

using qx::Extended;
using qx::Rule;

// One timed case: a label, the exponent k, the ends a and b in extended precision, and the step
// count n.
struct Request {
    const char* what;
    std::int32_t k;
    Extended a, b;
    std::int32_t n;
};

// The largest std::int32_t, 2^31 − 1, which is odd; the rows marked "n even" use one less.
constexpr std::int32_t kLargest = 2147483647;

const Request kRequests[] = {
    {"k = 2 on [0, 1]", 2, 0, 1, kLargest},
    {"k = 3 on [-0.5, 2]", 3, -0.5L, 2, kLargest},
    {"k = 256 on [0.1, 0.7] (the closed form's largest k)", 256, 0.1L, 0.7L, kLargest},
    {"k = 512 on [0.1, 0.7] (balls, their largest k >= 0)", 512, 0.1L, 0.7L, kLargest},
    {"k = -1 on [1, 2]", -1, 1, 2, kLargest},
    {"k = -2 on [3, 0.1]", -2, 3, 0.1L, kLargest},
    {"k = -7 on [-2, 1e-3]", -7, -2, 1e-3L, kLargest},
    {"k = 4 on [0, 1], n even", 4, 0, 1, kLargest - 1},
    {"k = -2 on [1, 2], n even", -2, 1, 2, kLargest - 1},
};

// Runs `work` five times, sorts the wall times and returns the third, so one run slowed by other
// load does not shift the figure.
template <class Work>
double MedianMs(const Work& work) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    std::printf("exact rule and error split, n = %d (or %d for parabole), median of 5, ms\n", kLargest, kLargest - 1);
    std::printf("%-52s %-10s %10s %10s\n", "request", "rule", "value", "split");
    for (const Request& r : kRequests) {
        for (Rule rule : qx::kAllRules) {
            // Simpson is timed only at even n and every other rule only at odd n. So n =
            // 2147483646 runs Simpson alone, and n = 2147483647 runs all the rules but Simpson.
            if ((rule == Rule::Simpson) != (r.n % 2 == 0)) continue;
            qx::exact::RuleExact e;
            // `e` keeps the last run's result, whose value then feeds the split timing.
            const double value = MedianMs([&] { e = qx::exact::RuleValue(rule, r.k, r.a, r.b, r.n); });
            // The split's result is discarded; only its time is printed.
            const double split = MedianMs([&] { qx::exact::SplitError(rule, e.value.value, r.k, r.a, r.b, r.n); });
            std::printf("%-52s %-10s %10.3f %10.3f\n", r.what, std::string(qx::RuleName(rule)).c_str(), value, split);
        }
    }
}
