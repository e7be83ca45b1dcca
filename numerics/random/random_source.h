// The two random sources a study can draw from, and where a study's stream stands in either.
//
// - classic: the 32-bit multiplicative congruential generator of stream.h, the program's
//   original source and its default. Its period is 2^30 uniforms, an even seed 2k is made odd
//   (so seeds 2k and 2k + 1 give the same stream) and seeds are 32-bit.
// - philox: the long-period counter-based source of philox.h. Every 64-bit seed is its own
//   stream, every sample of a study has a substream of its own, and no study can reach its
//   period.
//
// A study's stream is a value of either kind: a copy is a checkpoint, and what an experiment
// gives back is where the stream stands after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "numerics/random/philox.h"
#include "numerics/random/stream.h"

enum class RandomSourceKind { kClassic, kPhilox };

using StudyStream = std::variant<RandomStream, PhiloxStream>;

inline RandomSourceKind KindOf(const StudyStream& stream) {
    return std::holds_alternative<PhiloxStream>(stream) ? RandomSourceKind::kPhilox
                                                        : RandomSourceKind::kClassic;
}

// Whether a study on the source may be run in parts, each a slice of its repetitions drawn as the
// whole study draws them: on the long-period source alone, where every sample has its own
// substream; the classic source's trial-by-trial samples cannot be placed, so it runs whole.
inline bool SourceRunsInParts(RandomSourceKind kind) {
    return kind == RandomSourceKind::kPhilox;
}

// A source's name in every text of the program (the command line, the report, the tables):
// "classic" or "philox".
const char* RandomSourceName(RandomSourceKind kind);
// The source of a name; none for any other word.
std::optional<RandomSourceKind> RandomSourceNamed(const std::string& name);

// Whether a source takes `seed` as it is: the classic source 32-bit seeds, -2147483648 to
// 2147483647; the long-period source any 64-bit one.
bool SourceTakesSeed(RandomSourceKind kind, std::int64_t seed);
// The seeds a source takes, as "-2147483648 to 2147483647".
std::string SeedRange(RandomSourceKind kind);
