#include "numerics/random/random_source.h"

#include <climits>

const char* RandomSourceName(RandomSourceKind kind) {
    return kind == RandomSourceKind::kPhilox ? "philox" : "classic";
}

std::optional<RandomSourceKind> RandomSourceNamed(const std::string& name) {
    for (RandomSourceKind kind : {RandomSourceKind::kClassic, RandomSourceKind::kPhilox}) {
        if (name == RandomSourceName(kind)) return kind;
    }
    return std::nullopt;
}

bool SourceTakesSeed(RandomSourceKind kind, std::int64_t seed) {
    return kind == RandomSourceKind::kPhilox || (seed >= INT_MIN && seed <= INT_MAX);
}

std::string SeedRange(RandomSourceKind kind) {
    if (kind == RandomSourceKind::kPhilox) {
        return std::to_string(INT64_MIN) + " to " + std::to_string(INT64_MAX);
    }
    return std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX);
}
