// The quadrature rules the program knows.  The window shows only the first
// two (left and right ends); the command-line tool and the explorer may ask
// for any set of them.  Every rule reads x^k on the same abscissa chain (or,
// for the midpoints, the chain started half a step in), so that the
// rounding of each tells the same story.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace qx {

enum class Rule : std::uint8_t {
    Left,       // heights at the left ends of the steps
    Right,      // heights at the right ends
    Lower,      // on each step the minimum of x^k over that step
    Upper,      // on each step the maximum of x^k over that step
    Midpoint,   // heights at the midpoints
    Trapezoid,  // the mean of the two ends of each step
    Simpson,    // Cavalieri–Simpson over pairs of steps (n even)
};

inline constexpr std::array<Rule, 7> kAllRules = {Rule::Left,     Rule::Right,     Rule::Lower,  Rule::Upper,
                                                  Rule::Midpoint, Rule::Trapezoid, Rule::Simpson};

// The name each rule has on the command line and in table headers, in the
// order of kAllRules.
inline constexpr std::array<std::string_view, 7> kRuleNames = {"sinistra", "destra",  "inferiore", "superiore",
                                                               "medio",    "trapezi", "parabole"};

constexpr std::string_view RuleName(Rule rule) {
    return kRuleNames[static_cast<std::size_t>(rule)];
}

constexpr std::optional<Rule> RuleByName(std::string_view name) {
    for (Rule rule : kAllRules)
        if (RuleName(rule) == name) return rule;
    return std::nullopt;
}

// A set of rules as a bit mask, cheap to pass and to test.
class RuleSet {
public:
    constexpr RuleSet() = default;
    constexpr RuleSet(std::initializer_list<Rule> rules) {
        for (Rule r : rules) Add(r);
    }
    static constexpr RuleSet All() { return RuleSet{(1u << kAllRules.size()) - 1}; }

    constexpr void Add(Rule r) { bits_ |= Bit(r); }
    constexpr void Remove(Rule r) { bits_ &= ~Bit(r); }
    constexpr bool Has(Rule r) const { return (bits_ & Bit(r)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool operator==(const RuleSet&) const = default;

private:
    constexpr explicit RuleSet(unsigned bits) : bits_(bits) {}
    static constexpr unsigned Bit(Rule r) { return 1u << static_cast<unsigned>(r); }
    unsigned bits_ = 0;
};

}  // namespace qx
