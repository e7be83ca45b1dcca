// The rows of a sweep: the rules that count their untestable samples, their shares, and the
// parts' slices of the repetitions.
#include <cmath>

#include "numerics/studies/power_sweep.h"

// Null draws are counted by the same rule as the sweep's own samples, so the critical value and
// the share it is used for agree.
NullUntestable NullRuleOf(UntestableRule rule) {
    switch (rule) {
        case UntestableRule::kAccept:
            return NullUntestable::kBelow;
        case UntestableRule::kExclude:
            return NullUntestable::kLeftOut;
        case UntestableRule::kReject:
            break;
    }
    return NullUntestable::kAbove;
}

// The untestable samples are added whatever the rule, because ShareOf expects them among the
// rejections and takes them out again where the rule asks.
CorrectedRow CorrectedOf(const SweepRow& row, const CriticalValue& c, int exceeding) {
    if (std::isnan(c.value)) return {};
    return {c.attainedSize, c.value, exceeding + row.untestable};
}

const char* UntestableRuleName(UntestableRule rule) {
    switch (rule) {
        case UntestableRule::kAccept:
            return "accept";
        case UntestableRule::kExclude:
            return "exclude";
        case UntestableRule::kReject:
            break;
    }
    return "reject";
}

// Compares with UntestableRuleName's own spellings, so the two cannot drift apart; the match is
// exact, case included.
std::optional<UntestableRule> UntestableRuleNamed(const std::string& name) {
    for (UntestableRule rule :
         {UntestableRule::kReject, UntestableRule::kAccept, UntestableRule::kExclude}) {
        if (name == UntestableRuleName(rule)) return rule;
    }
    return std::nullopt;
}

// `rejections` must already include the untestable samples. With 30 rejections, 10 of them
// untestable, in 200 repeats: reject gives 30 of 200, accept 20 of 200, exclude 20 of 190.
RowShare ShareOf(int rejections, int untestable, int repeats, UntestableRule rule) {
    switch (rule) {
        case UntestableRule::kAccept:
            return {rejections - untestable, repeats};
        case UntestableRule::kExclude:
            return {rejections - untestable, repeats - untestable};
        case UntestableRule::kReject:
            break;
    }
    return {rejections, repeats};
}

RowShare ShareOf(const SweepRow& row, UntestableRule rule) {
    return ShareOf(row.rejections, row.untestable, row.repeats, rule);
}

std::optional<RowShare> CorrectedShareOf(const SweepRow& row, const CorrectedRow* corrected,
                                         UntestableRule rule) {
    if (!corrected || corrected->rejections < 0) return std::nullopt;
    return ShareOf(corrected->rejections, row.untestable, row.repeats, rule);
}

// `part` counts from 1. Each slice starts where the one before ends, so nothing is lost to
// rounding: 10 repeats in 3 parts give 3, 3 and 4, starting at 0, 3 and 6.
RepeatSlice SliceOf(int repeats, int part, int parts) {
    const auto at = [&](int k) {
        return static_cast<int>(static_cast<long long>(repeats) * k / parts);
    };
    return {at(part - 1), at(part) - at(part - 1)};
}
