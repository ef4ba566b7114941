// The rule engine's inner state, shared by its parts (see rules_engine.h):
// the blocks in flight, the running sums and the hand-over between workers.
// Not for use outside the engine.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/rules.h"
#include "core/rules_engine.h"

namespace qx {

inline constexpr int kEngineWorkers = 2;
// Blocks in flight: one being summed, one being powered by each worker, and
// one or more made ready ahead.
inline constexpr std::int64_t kRingBlocks = 6;

enum class Stage { Free, Abscissae, Powering, Powers };

// Where the three chains stand: the last abscissa each has read (the
// midpoints' first block starts on its first abscissa instead).
struct Chains {
    Extended left = 0;
    Extended right = 0;
    Extended midpoint = 0;
};

struct Block {
    // The powers at the nodes.  `left` has one entry more: the power of the
    // abscissa after the block's last step, which is the right chain's last
    // sample when the chains agree.
    std::vector<Extended> left;
    std::vector<Extended> right;
    std::vector<Extended> midpoint;
    std::int64_t firstStep = 0;
    std::int64_t steps = 0;
    // The chains agree: the right powers are left[1 ..].
    bool shared = false;
    // A fault anywhere in the block, or a step the fast sums do not cover:
    // the block is summed on the plain definitions.
    bool fault = false;
    bool plain = false;
    // Where the chains stand before the block's first step.
    Chains before;
    bool midpointStarted = true;
    Stage stage = Stage::Free;
};

// The blocks' memory, kept between requests: fresh pages cost about as much
// as the serial work itself.
struct Ring {
    explicit Ring(std::int64_t blockSteps);
    std::int64_t blockSteps;
    std::vector<Block> blocks;
};

std::unique_ptr<Ring> TakeRing(std::int64_t blockSteps);
void GiveRing(std::unique_ptr<Ring> ring);

// Every running sum any rule keeps, each once.
struct Accumulators {
    Extended left = 0;
    Extended right = 0;
    Extended lower = 0;
    Extended upper = 0;
    Extended middle = 0;  // Cavalieri–Simpson's pairs' middle nodes
    Extended midpoint = 0;
};

// What the asked rules need of each block.
struct Needs {
    bool nodes = false;     // any rule but the midpoints
    bool bounds = false;    // lower or upper sums
    bool middle = false;    // Cavalieri–Simpson
    bool midpoint = false;  // the midpoints' chain and powers
    bool dips = false;      // lower or upper sums of an even power > 0
};

// Both node chains, and the midpoints' if asked, `count` steps on
// (node_pass.cpp).
void AdvanceChains(Chains& c, Extended h, std::int64_t count, bool midpoint);

enum class Task { Wait, Quit, Sum, Abscissae, SumAndAbscissae, Powers, Finish };

struct RulesEngine::Impl {
    Impl(const NumericState& state, RuleSet rules, std::int64_t blockSteps, RuleSet stopAtFailure);

    // No rule left running, or one that ends the request has failed.
    bool Stopped() const;

    // The workers and their hand-over (engine_workers.cpp).
    void Work();
    Task Pick(std::int64_t& index, std::int64_t& second);
    bool PowersWaiting();
    void MarkDone();

    // The pass over the nodes (node_pass.cpp).
    Chains StartAbscissae(Block& b, std::int64_t index);
    void EndAbscissae(Block& b, const Chains& c);
    void MakeAbscissae(Block& b, std::int64_t index);
    void MakePowers(Block& b) const;

    // The accumulation (rule_accumulation.cpp).
    void SumBlock(const Block& b);
    void SumBlockAndMakeAbscissae(const Block& summed, Block& made, std::int64_t index);
    bool FastSums(const Block& b, Accumulators& acc) const;
    void SumOnThePlainPath(const Block& b);
    void Finish();

    Block& At(std::int64_t index) { return ring->blocks[index % kRingBlocks]; }
    void CountDone(std::int64_t steps) { stepsDone.fetch_add(steps, std::memory_order_relaxed); }

    const NumericState entries;
    const std::int64_t steps;
    std::unique_ptr<Ring> ring;
    const std::int64_t blockCount;
    Extended h = 0;
    Needs needs;

    // The rules still running; each rule's outcome.
    RuleSet asked;
    RuleSet stopAt;
    RuleSet alive;
    std::array<RuleOutcome, kAllRules.size()> outcomes;

    // The serial pass's chains, touched only by the worker holding it.
    Chains chains;
    bool chainsAgree = false;
    // The running sums, touched only by the worker adding.
    Accumulators sums;

    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable done;
    std::int64_t nextAbscissae = 0;
    std::int64_t nextSum = 0;
    bool abscissaeBusy = false;
    bool sumBusy = false;
    bool allFailed = false;  // Stopped(), as the summing worker last saw it
    bool finishTaken = false;
    bool finished = false;

    std::atomic<bool> cancel{false};
    std::atomic<std::int64_t> stepsDone{0};
    bool cancelled = false;

    std::thread threads[kEngineWorkers];
};

}  // namespace qx
