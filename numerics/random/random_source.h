// The random sources a study can draw from, and where a study's stream stands in each.
//
// - classic: the 32-bit multiplicative congruential generator of stream.h, the program's
//   original source and its default. Its period is 2^30 uniforms, an even seed 2k is made odd
//   (so seeds 2k and 2k + 1 give the same stream) and seeds are 32-bit.
// - philox: the long-period counter-based source of philox.h. Every 64-bit seed is its own
//   stream, every sample of a study has a substream of its own, and no study can reach its
//   period.
//
// A study's stream is a value of one source's kind: a copy is a checkpoint, and what an
// experiment gives back is where the stream stands after it.
//
// The sources are a closed set. Each is one alternative of StudyStream, one RandomSourceKind
// (the alternative's index) and one row of SourceRow, which says everything the program tells
// of it: its name in every text, the seeds it takes, whether a study on it runs in parts, its
// period. Code
// that treats the sources differently visits the stream (std::visit with one overload per
// stream type, never a generic catch-all), so a source added to StudyStream without its row or
// without its case in a visit does not compile.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "numerics/random/philox.h"
#include "numerics/random/stream.h"

enum class RandomSourceKind { kClassic, kPhilox };

using StudyStream = std::variant<RandomStream, PhiloxStream>;

// What the program says of a source.
struct RandomSourceType {
    RandomSourceKind kind;
    // Its name in every text of the program: the command line, the report, the tables.
    const char* name;
    // The seeds it takes as they are, from minSeed to maxSeed.
    std::int64_t minSeed;
    std::int64_t maxSeed;
    // Whether a study on it may be run in parts, each a slice of its repetitions drawn as the
    // whole study draws them: only where every sample has a place of its own.
    bool runsInParts;
    // The uniforms after which its stream repeats; 0 for none a study can reach.
    std::uint64_t period;
};

// The row of the source whose stream is a `Stream`; a stream type without one has none (and
// what asks for it does not compile).
template <class Stream>
struct SourceRow;

// Seeds are 32-bit; the trial-by-trial samples follow one another in the stream, and where one
// starts depends on every sample before it, so a study runs whole.
template <>
struct SourceRow<RandomStream> {
    static constexpr RandomSourceType kType{
        RandomSourceKind::kClassic, "classic", INT32_MIN, INT32_MAX, false, kRandomPeriod};
};

// Any 64-bit seed; every sample has a substream of its own.
template <>
struct SourceRow<PhiloxStream> {
    static constexpr RandomSourceType kType{
        RandomSourceKind::kPhilox, "philox", INT64_MIN, INT64_MAX, true, 0};
};

namespace sivrak::random_detail {
template <class... Streams>
constexpr std::array<RandomSourceType, sizeof...(Streams)> Rows(const std::variant<Streams...>*) {
    return {SourceRow<Streams>::kType...};
}
}  // namespace sivrak::random_detail

// Every source, in the order of StudyStream's alternatives, which is that of their kinds.
inline constexpr auto kRandomSources =
    sivrak::random_detail::Rows(static_cast<const StudyStream*>(nullptr));

namespace sivrak::random_detail {
constexpr bool KindsAreIndices() {
    for (std::size_t i = 0; i < kRandomSources.size(); ++i) {
        if (kRandomSources[i].kind != static_cast<RandomSourceKind>(i)) return false;
    }
    return true;
}
static_assert(KindsAreIndices(), "a source's kind is the index of its stream in StudyStream");
}  // namespace sivrak::random_detail

inline const RandomSourceType& SourceType(RandomSourceKind kind) {
    return kRandomSources[static_cast<std::size_t>(kind)];
}

inline RandomSourceKind KindOf(const StudyStream& stream) {
    return std::visit(
        [](const auto& s) { return SourceRow<std::decay_t<decltype(s)>>::kType.kind; }, stream);
}

// Whether a study on the source may be run in parts: on the long-period source alone, where
// every sample has its own substream; the classic source's trial-by-trial samples cannot be
// placed, so it runs whole.
inline bool SourceRunsInParts(RandomSourceKind kind) {
    return SourceType(kind).runsInParts;
}

// A source's name in every text of the program (the command line, the report, the tables):
// "classic" or "philox".
inline const char* RandomSourceName(RandomSourceKind kind) {
    return SourceType(kind).name;
}
// The source of a name; none for any other word.
std::optional<RandomSourceKind> RandomSourceNamed(const std::string& name);

// Whether a source takes `seed` as it is: the classic source 32-bit seeds, -2147483648 to
// 2147483647; the long-period source any 64-bit one.
bool SourceTakesSeed(RandomSourceKind kind, std::int64_t seed);
// The seeds a source takes, as "-2147483648 to 2147483647".
std::string SeedRange(RandomSourceKind kind);

// The overload set of a visit: one callable for each alternative.
template <class... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;
