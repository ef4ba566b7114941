#include "exact/exact_rules.h"

namespace qx::exact {

// Placeholder until the exact rules land: nothing can be had yet.
RuleExact RuleValue(Rule, std::int32_t, Extended, Extended, std::int32_t) {
    return {{Status::Unavailable, 0}, {}, "non ancora disponibile"};
}

ErrorSplit SplitError(Rule, Extended computed, std::int32_t k, Extended a, Extended b, std::int32_t) {
    return {{Status::Unavailable, 0}, {Status::Unavailable, 0}, ErrorOf(computed, k, a, b)};
}

}  // namespace qx::exact
