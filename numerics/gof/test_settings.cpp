#include "numerics/gof/test_settings.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

struct Named {
    StatisticKind kind;
    double lambda;
    const char* word;  // scipy.stats.power_divergence's name of it
};
constexpr std::array<Named, kNamedStatisticCount> kNamed{{
    {StatisticKind::kPearson, 1.0, "pearson"},
    {StatisticKind::kLogLikelihood, 0.0, "log-likelihood"},
    {StatisticKind::kFreemanTukey, -0.5, "freeman-tukey"},
    {StatisticKind::kModLogLikelihood, -1.0, "mod-log-likelihood"},
    {StatisticKind::kNeyman, -2.0, "neyman"},
    {StatisticKind::kCressieRead, 2.0 / 3.0, "cressie-read"},
}};

}  // namespace

Statistic NamedStatistic(std::size_t i) {
    return {kNamed.at(i).kind, kNamed.at(i).lambda};
}

Statistic StatisticOfLambda(double lambda) {
    for (const Named& n : kNamed) {
        if (n.lambda == lambda) return {n.kind, n.lambda};
    }
    return {StatisticKind::kLambda, lambda};
}

std::optional<Statistic> StatisticNamed(const std::string& word) {
    for (const Named& n : kNamed) {
        if (word == n.word) return Statistic{n.kind, n.lambda};
    }
    if (word.empty() || word.find_first_of(" \t\n") != std::string::npos) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double lambda = std::strtod(word.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(lambda)) return std::nullopt;
    return StatisticOfLambda(lambda);
}

std::string StatisticWord(const Statistic& statistic) {
    for (const Named& n : kNamed) {
        if (n.kind == statistic.kind) return n.word;
    }
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, statistic.lambda);
        if (std::strtod(text, nullptr) == statistic.lambda) break;
    }
    return text;
}

std::vector<Statistic> StatisticsOr(const std::vector<Statistic>& list,
                                    const TestSettings& settings) {
    return list.empty() ? std::vector<Statistic>{settings.statistic} : list;
}

const char* HypothesisWord(Hypothesis hypothesis) {
    switch (hypothesis) {
        case Hypothesis::kMaxLikelihood:
            return "ml";
        case Hypothesis::kGrouped:
            return "grouped";
        case Hypothesis::kP0Given:
            break;
    }
    return "given";
}

std::optional<Hypothesis> HypothesisNamed(const std::string& word) {
    for (Hypothesis h : {Hypothesis::kP0Given, Hypothesis::kMaxLikelihood, Hypothesis::kGrouped}) {
        if (word == HypothesisWord(h)) return h;
    }
    return std::nullopt;
}

std::string EstimateText(Hypothesis hypothesis) {
    switch (hypothesis) {
        case Hypothesis::kMaxLikelihood:
            return "p estimated by maximum likelihood";
        case Hypothesis::kGrouped:
            return "p estimated from the grouped likelihood";
        case Hypothesis::kP0Given:
            break;
    }
    return "";
}
