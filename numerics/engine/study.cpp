/*
 * Numbers the long-period substreams by the whole study's repetitions, so a slice draws and ends
 * where the whole would.
 */
#include "numerics/engine/study.h"

int AllRepeats(const RepeatedTest& study) {
    return study.allRepeats > 0 ? study.allRepeats : study.repeats;
}

std::uint64_t PhiloxSubstreamOf(const RepeatedTest& study, const PhiloxStream& start,
                                int hypothesis, long long repetition) {
    // Widened before multiplying, so the product cannot overflow int. With allRepeats 100 and
    // firstRepeat 40, repetition 5 of hypothesis 1 lies 145 past the start.
    return start.Substream() +
           static_cast<std::uint64_t>(hypothesis) * static_cast<std::uint64_t>(AllRepeats(study)) +
           static_cast<std::uint64_t>(study.firstRepeat) + static_cast<std::uint64_t>(repetition);
}

PhiloxStream PhiloxStreamAfter(const RepeatedTest& study, const PhiloxStream& start) {
    return start.Ahead(static_cast<std::uint64_t>(study.hypotheses.size()) *
                       static_cast<std::uint64_t>(AllRepeats(study)));
}

std::vector<Statistic> StatisticsOf(const RepeatedTest& study) {
    return StatisticsOr(study.statistics, study.settings);
}
