// The engine's accumulation loops, one per group of running sums, each
// adding its terms strictly in step order as the plain definitions do
// (core/rules.h).  Each is bound by the latency of the unit's addition: the
// running sums of one loop overlap, and the left and right sums overlap
// with the next block's chains in one loop.  The lower and upper sums (with
// the pairs' middles where the slope allows) and the midpoints have loops
// apart from those, so that no loop holds more values than the unit's eight
// registers.  Internal to the engine.
#pragma once

#include <cstdint>

#include "core/abscissa.h"
#include "core/engine_state.h"
#include "core/step_bounds.h"

namespace qx::loops {

// The left and right sums over steps [from, to); with the powers shared,
// each is read once and serves both.
template <bool kShared>
void LeftRightLoop(Accumulators& acc, const Block& b, std::int64_t from, std::int64_t to) {
    Extended sl = acc.left;
    Extended sr = acc.right;
    const Extended* pl = b.left.data();
    const Extended* pr = b.right.data();
    Extended power = pl[from];
    for (std::int64_t j = from; j < to; ++j) {
        if constexpr (kShared) {
            const Extended next = pl[j + 1];
            sl = power + sl;
            sr = next + sr;
            power = next;
        } else {
            sl = pl[j] + sl;
            sr = pr[j] + sr;
        }
    }
    acc.left = sl;
    acc.right = sr;
}

inline void LeftRightSums(Accumulators& acc, const Block& b, std::int64_t from, std::int64_t to) {
    if (from >= to) return;
    if (b.shared) {
        LeftRightLoop<true>(acc, b, from, to);
    } else {
        LeftRightLoop<false>(acc, b, from, to);
    }
}

// The same over the first `count` steps, with the chains of the next block
// made in the same loop.
template <bool kShared, bool kMidpoint>
void FusedLoop(Accumulators& acc, const Block& b, Chains& c, Extended h, std::int64_t count) {
    Extended sl = acc.left;
    Extended sr = acc.right;
    Extended l = c.left;
    Extended r = c.right;
    Extended m = c.midpoint;
    const Extended* pl = b.left.data();
    const Extended* pr = b.right.data();
    Extended power = pl[0];
    for (std::int64_t j = 0; j < count; ++j) {
        l = NextAbscissa(l, h);
        r = NextAbscissa(r, h);
        if constexpr (kMidpoint) m = NextAbscissa(m, h);
        if constexpr (kShared) {
            const Extended next = pl[j + 1];
            sl = power + sl;
            sr = next + sr;
            power = next;
        } else {
            sl = pl[j] + sl;
            sr = pr[j] + sr;
        }
    }
    acc.left = sl;
    acc.right = sr;
    c.left = l;
    c.right = r;
    c.midpoint = m;
}

inline void Fused(Accumulators& acc, const Block& b, Chains& c, Extended h, std::int64_t count, bool midpoint) {
    if (count <= 0) return;
    if (b.shared) {
        midpoint ? FusedLoop<true, true>(acc, b, c, h, count) : FusedLoop<true, false>(acc, b, c, h, count);
    } else {
        midpoint ? FusedLoop<false, true>(acc, b, c, h, count) : FusedLoop<false, false>(acc, b, c, h, count);
    }
}

// The lower and upper sums: the smaller and larger end of each step (a
// block with a step holding 0 for an even power > 0 or a negative one never
// comes here).
inline void BoundsSums(Accumulators& acc, const Block& b) {
    const Extended* pl = b.left.data();
    const Extended* pr = b.shared ? pl + 1 : b.right.data();
    Extended lower = acc.lower;
    Extended upper = acc.upper;
    for (std::int64_t j = 0; j < b.steps; ++j) {
        const Extended u = pl[j];
        const Extended v = pr[j];
        lower = LowerEnd(u, v) + lower;
        upper = StepMaximum(u, v) + upper;
    }
    acc.lower = lower;
    acc.upper = upper;
}

// Cavalieri–Simpson's middle nodes: the right end of every even step.
inline void MiddleSum(Accumulators& acc, const Block& b) {
    const Extended* pr = b.shared ? b.left.data() + 1 : b.right.data();
    Extended middle = acc.middle;
    for (std::int64_t j = b.firstStep % 2; j < b.steps; j += 2) middle = pr[j] + middle;
    acc.middle = middle;
}

// The same where the powers are shared and, as the loop checks, one end is
// the lower on every step (`kRising`: the right one is above): each power
// read once, no choice in the sums, the middles in the same loop, two steps
// at a time from an even one.  The check is off the sums' critical path.
// False if a step broke the slope; the sums are then to be done again.
template <bool kRising, bool kMiddle>
bool SlopeLoop(Accumulators& acc, const Block& b) {
    const Extended* p = b.left.data();
    Extended lower = acc.lower;
    Extended upper = acc.upper;
    Extended middle = acc.middle;
    bool slope = true;
    std::int64_t j = 0;
    auto step = [&](Extended u, Extended v) {
        slope = slope && (kRising ? v > u : v < u);
        lower = (kRising ? u : v) + lower;
        upper = (kRising ? v : u) + upper;
    };
    if (b.firstStep % 2 != 0) {
        step(p[0], p[1]);
        j = 1;
    }
    Extended u = p[j];
    for (; j + 1 < b.steps; j += 2) {
        const Extended v = p[j + 1];
        const Extended w = p[j + 2];
        step(u, v);
        if constexpr (kMiddle) middle = v + middle;
        step(v, w);
        u = w;
    }
    if (j < b.steps) {
        const Extended v = p[j + 1];
        step(u, v);
        if constexpr (kMiddle) middle = v + middle;
    }
    if (!slope) return false;
    acc.lower = lower;
    acc.upper = upper;
    acc.middle = middle;
    return true;
}

inline bool OnTheSlope(Accumulators& acc, const Block& b, bool middle) {
    const bool rising = b.left[1] > b.left[0];
    if (middle) return rising ? SlopeLoop<true, true>(acc, b) : SlopeLoop<false, true>(acc, b);
    return rising ? SlopeLoop<true, false>(acc, b) : SlopeLoop<false, false>(acc, b);
}

// The lower and upper sums and the middles, as the block allows.
inline void BoundsAndMiddles(Accumulators& acc, const Block& b, bool bounds, bool middle) {
    if (bounds && b.shared && OnTheSlope(acc, b, middle)) return;
    if (bounds) BoundsSums(acc, b);
    if (middle) MiddleSum(acc, b);
}

inline void MidpointSum(Accumulators& acc, const Block& b) {
    const Extended* pm = b.midpoint.data();
    Extended s = acc.midpoint;
    for (std::int64_t j = 0; j < b.steps; ++j) s = pm[j] + s;
    acc.midpoint = s;
}

}  // namespace qx::loops
