// quadrivex-bench: time per step of a request's two sums (both sums counted
// together) on three paths: the reference model on one thread, one sum after
// the other; the former engine, one worker thread per sum, kept here as a
// copy of its loop; and the engine.  Then the engine's peak memory on the
// largest request, cancelled after a few seconds, and the cost of one power
// on one thread, the floor the engine is built against.  Prints figures;
// asserts nothing.

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

#include "core/block_powers.h"
#include "core/fpu.h"
#include "core/rules_engine.h"
#include "core/sums.h"
#include "core/sums_engine.h"
#include "core/x87_math.h"

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Best of `runs` wall-clock times, in seconds, and the processor time, all
// threads together, of that run.
struct Time {
    double wall = 1e300;
    double cpu = 0;
};

Time Seconds(int runs, const std::function<void()>& work) {
    Time best;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const double cpuStart = ProcessCpuSeconds();
        work();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (wall < best.wall) best = {wall, ProcessCpuSeconds() - cpuStart};
    }
    return best;
}

volatile long double sink;

qx::NumericState Request(std::int32_t k, long double a, long double b, std::int32_t n) {
    qx::NumericState s;
    s.Exponent = k;
    s.A = a;
    s.B = b;
    s.Steps = n;
    return s;
}

void Reference(const qx::NumericState& s) {
    sink = qx::InscribedSum(s) + qx::CircumscribedSum(s);
}

// The former engine: each sum whole on its own worker, in chunks of 2^16
// passes with a progress store and a cancel check between them.
void TwoWorkers(const qx::NumericState& s) {
    std::atomic<bool> cancel{false};
    long double results[2] = {};
    auto run = [&](qx::Sum which, long double& result) {
        const qx::fpu::Scope environment;
        qx::RectangleSum sum(which, s);
        std::atomic<std::int64_t> done{0};
        while (sum.Remaining() > 0 && !cancel.load(std::memory_order_relaxed)) {
            sum.Advance(std::int64_t{1} << 16);
            done.store(sum.Passes() - sum.Remaining(), std::memory_order_relaxed);
        }
        result = sum.Result();
    };
    std::thread inscribed(run, qx::Sum::Inscribed, std::ref(results[0]));
    std::thread circumscribed(run, qx::Sum::Circumscribed, std::ref(results[1]));
    inscribed.join();
    circumscribed.join();
    sink = results[0] + results[1];
}

void Engine(const qx::NumericState& s) {
    qx::NumericState state = s;
    qx::SumsEngine engine(state);
    engine.StoreInto(state);
    sink = state.Integral1 + state.Integral2;
}

void Rules(const qx::NumericState& s, qx::RuleSet rules) {
    qx::RulesEngine engine(s, rules);
    engine.Wait();
    long double total = 0;
    for (qx::Rule r : qx::kAllRules)
        if (rules.Has(r) && engine.Outcome(r).value) total += *engine.Outcome(r).value;
    sink = total;
}

qx::RuleSet NodeRules() {
    qx::RuleSet rules = qx::RuleSet::All();
    rules.Remove(qx::Rule::Midpoint);
    return rules;
}

struct Row {
    const char* label;
    qx::NumericState request;
    int runs;
};

void Measure(const Row& row) {
    const double n = row.request.Steps;
    const Time reference = Seconds(row.runs, [&] { Reference(row.request); });
    const Time workers = Seconds(row.runs, [&] { TwoWorkers(row.request); });
    const Time engine = Seconds(row.runs, [&] { Engine(row.request); });
    std::printf("%-28s %10.2f %12.2f %10.2f %9.2fx %9.2fx   %6.2f %6.2f %6.2f\n", row.label, 1e9 * reference.wall / n,
                1e9 * workers.wall / n, 1e9 * engine.wall / n, reference.wall / engine.wall, workers.wall / engine.wall,
                1e9 * reference.cpu / n, 1e9 * workers.cpu / n, 1e9 * engine.cpu / n);
    std::fflush(stdout);
}

// The node rules together and all seven against the two sums, in one run.
void MeasureRules(const Row& row) {
    const double n = row.request.Steps;
    const Time sums = Seconds(row.runs, [&] { Engine(row.request); });
    const Time nodes = Seconds(row.runs, [&] { Rules(row.request, NodeRules()); });
    const Time all = Seconds(row.runs, [&] { Rules(row.request, qx::RuleSet::All()); });
    std::printf("%-28s %10.2f %10.2f %10.2f %9.2fx %9.2fx   %6.2f %6.2f %6.2f   %5.2fx %5.2fx\n", row.label,
                1e9 * sums.wall / n, 1e9 * nodes.wall / n, 1e9 * all.wall / n, nodes.wall / sums.wall,
                all.wall / sums.wall, 1e9 * sums.cpu / n, 1e9 * nodes.cpu / n, 1e9 * all.cpu / n, nodes.cpu / sums.cpu,
                all.cpu / sums.cpu);
    std::fflush(stdout);
}

// Peak resident memory of the whole process, in MB, with the largest request
// running on the engine for a few seconds.
void PeakMemoryAtTheLargestRequest() {
    qx::NumericState state = Request(3, 0, 2, 2'147'483'647);
    const auto start = Clock::now();
    double progress = 0;
    {
        qx::SumsEngine engine(state);
        engine.WaitFor(std::chrono::seconds(3));
        progress = engine.Progress();
        engine.Cancel();
        engine.Wait();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("n = 2^31 - 1, k = 3 on [0, 2], cancelled after %.1f s at %.2f %%: peak RSS %.1f MB\n", seconds,
                100 * progress, static_cast<double>(usage.ru_maxrss) / 1024.0);
}

// The unit's floor for a power on one thread: the logarithm and the
// exponential's 2^f − 1 alone, each logarithm independent of the last, as
// in the kernel.  Everything else a power needs overlaps with these.
__attribute__((noipa)) long double LogarithmAndExponentialOnly(long double x, long double step, std::int64_t n) {
    long double s = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        x = x + step;
        const long double ln = qx::x87::YLog2X(qx::x87::LoadLn2(), x);
        s = qx::x87::TwoToXMinusOne(ln * 0.001L) + s;
    }
    return s;
}

// ns per power on one thread, over blocks of 16K abscissae in (0, 2]: the
// floor above and the engine's power kernel.
void PerPowerOnOneThread() {
    constexpr std::int64_t kBlock = 16384;
    constexpr int kBlocks = 200;
    const long double step = 2.0L / kBlock;
    std::vector<long double> powers(kBlock);
    const Time floor = Seconds(3, [&] {
        for (int i = 0; i < kBlocks; ++i) sink = LogarithmAndExponentialOnly(0, step, kBlock);
    });
    const Time kernel = Seconds(3, [&] {
        for (int i = 0; i < kBlocks; ++i) qx::PowersOfChain(0, step, kBlock, 3, powers.data());
    });
    const double count = static_cast<double>(kBlock) * kBlocks;
    std::printf("one thread, ns per power: fyl2x + f2xm1 alone %.2f, the engine's kernel (k = 3) %.2f\n",
                1e9 * floor.wall / count, 1e9 * kernel.wall / count);
}

template <std::size_t N>
void TwoSums(const Row (&rows)[N]) {
    std::printf("\nns per step, both sums:\n");
    std::printf("%-28s %10s %12s %10s %10s %10s   %s\n", "request", "reference", "two workers", "engine", "vs ref",
                "vs workers", "processor ns (all threads): ref, workers, engine");
    for (const Row& row : rows) Measure(row);
    std::printf("(wall clock, best of 3 runs, one run at 10^8; \"apart\": the two sums' abscissae never agree)\n");
}

}  // namespace

// With the argument "rules", only the rules' table.
int main(int argc, char** argv) {
    const qx::fpu::Scope environment;
    const bool rulesOnly = argc > 1 && std::string_view(argv[1]) == "rules";
    const Row rows[] = {
        {"k=3 [0, 2] n=10^7", Request(3, 0, 2, 10'000'000), 3},
        {"k=3 [0, 2] n=10^8", Request(3, 0, 2, 100'000'000), 1},
        {"k=3 [2, 0] n=10^7 (apart)", Request(3, 2, 0, 10'000'000), 3},
        {"k=-2 [-1.5, 2.5] n=10^7", Request(-2, -1.5L, 2.5L, 10'000'000), 3},
    };
    if (!rulesOnly) {
        // Memory first, so that the peak is the engine's and not the benchmark's.
        PeakMemoryAtTheLargestRequest();
        PerPowerOnOneThread();
        TwoSums(rows);
    }
    std::printf("\nns per step, the rules on the engine (node rules: all but the midpoints; tutte: all seven):\n");
    std::printf("%-28s %10s %10s %10s %10s %10s   %s\n", "request", "two sums", "node rules", "tutte", "nodes/sums",
                "tutte/sums", "processor ns (all threads): sums, nodes, tutte; nodes/sums, tutte/sums");
    for (const Row& row : rows) MeasureRules(row);
    std::printf(
        "(wall clock, best of 3 runs, one run at 10^8; on a machine shared with other work compare the\n"
        " processor ratios, which the wall clock matches when the engine has both cores)\n");
    return 0;
}
