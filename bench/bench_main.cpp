// quadrivex-bench: time per step of the compute request's two sums, k = 3 on
// [0, 2], for n = 10^6, 10^7 and 10^8: one after the other on one thread
// (the reference), on the two workers (the engine), and a plain powl loop
// for comparison.  Prints figures; asserts nothing.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "core/fpu.h"
#include "core/sums.h"
#include "core/sums_job.h"

namespace {

using Clock = std::chrono::steady_clock;

// Best of `runs` wall-clock times, in seconds.
double Seconds(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

volatile long double sink;

qx::NumericState Request(std::int32_t n) {
    qx::NumericState s;
    s.Exponent = 3;
    s.A = 0;
    s.B = 2;
    s.Steps = n;
    return s;
}

void Reference(const qx::NumericState& s) {
    sink = qx::InscribedSum(s) + qx::CircumscribedSum(s);
}

void Engine(const qx::NumericState& s) {
    qx::NumericState state = s;
    qx::SumsJob job(state);
    job.StoreInto(state);
    sink = state.Integral1 + state.Integral2;
}

void PowlLoop(const qx::NumericState& s) {
    const long double h = (s.B - s.A) / s.Steps;
    long double left = 0, right = 0;
    for (std::int32_t i = 0; i < s.Steps; ++i) {
        left += std::pow(s.A + i * h, static_cast<long double>(s.Exponent));
        right += std::pow(s.A + (i + 1) * h, static_cast<long double>(s.Exponent));
    }
    sink = h * left + h * right;
}

// One sum in a single run of passes, against the same sum in the engine's
// chunks with their progress store and cancel check.
void CheckOverhead(std::int32_t n) {
    const qx::NumericState s = Request(n);
    const double whole = Seconds(3, [&] {
        qx::RectangleSum sum(qx::SampleEnd::Left, s);
        sum.Advance(sum.Remaining());
        sink = sum.Result();
    });
    std::atomic<bool> cancel{false};
    std::atomic<std::int64_t> done{0};
    const double chunked = Seconds(3, [&] {
        qx::RectangleSum sum(qx::SampleEnd::Left, s);
        while (sum.Remaining() > 0 && !cancel.load(std::memory_order_relaxed)) {
            sum.Advance(qx::kPassesPerChunk);
            done.store(sum.Passes() - sum.Remaining(), std::memory_order_relaxed);
        }
        sink = sum.Result();
    });
    std::printf("progress and cancel checks, n = %d: %+.2f %% (%.2f ns/pass in one run, %.2f in chunks)\n", n,
                100 * (chunked - whole) / whole, 1e9 * whole / n, 1e9 * chunked / n);
}

}  // namespace

int main() {
    const qx::fpu::Scope environment;
    std::printf("%-6s %16s %16s %16s %10s\n", "n", "reference ns", "engine ns", "powl loop ns", "speed-up");
    for (const std::int32_t n : {1'000'000, 10'000'000, 100'000'000}) {
        const int runs = n >= 100'000'000 ? 1 : 3;
        const qx::NumericState s = Request(n);
        const double reference = Seconds(runs, [&] { Reference(s); });
        const double engine = Seconds(runs, [&] { Engine(s); });
        const double powl = Seconds(runs, [&] { PowlLoop(s); });
        std::printf("10^%-3d %16.2f %16.2f %16.2f %9.2fx\n", static_cast<int>(std::lround(std::log10(n))),
                    1e9 * reference / n, 1e9 * engine / n, 1e9 * powl / n, reference / engine);
        std::fflush(stdout);
    }
    CheckOverhead(10'000'000);
    std::printf("(per step: both sums of one request; best of 3 runs below 10^8, one run at 10^8)\n");
    return 0;
}
