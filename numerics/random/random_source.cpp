#include "numerics/random/random_source.h"

std::optional<RandomSourceKind> RandomSourceNamed(const std::string& name) {
    for (const RandomSourceType& source : kRandomSources) {
        if (name == source.name) return source.kind;
    }
    return std::nullopt;
}

bool SourceTakesSeed(RandomSourceKind kind, std::int64_t seed) {
    return seed >= SourceType(kind).minSeed && seed <= SourceType(kind).maxSeed;
}

std::string SeedRange(RandomSourceKind kind) {
    return std::to_string(SourceType(kind).minSeed) + " to " +
           std::to_string(SourceType(kind).maxSeed);
}
