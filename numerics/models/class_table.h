// Drawing a law on the classes 0, 1, ..., K by inversion of its cumulative table, exactly to
// the class probabilities at the uniform's resolution.
//
// A variate takes two words of its source, whatever it draws: u = (w1 >> 5) 2^26 + (w2 >> 6),
// an integer of 53 bits (the construction of MT19937's genrand_res53: the high bits of each
// word, which are the best ones of a congruential generator), and the variate is the class k
// with T(k - 1) <= u < T(k), where T(k) = F(k) 2^53 rounded. Every class is so drawn with its
// probability rounded to a multiple of 2^-53, the resolution: a class of probability below
// about 2^-53 is never drawn, or drawn with the probability 2^-53, and the table ends at the
// first class whose tail P(X > k) is below 2^-54, the rest of the tail falling to that class.
// On the long-period source the two words are independent and u takes every value; on the
// classic source the second word follows from the first, so u takes at most its period, 2^30,
// of those values, and a class of probability below about 2^-30 is drawn wrongly or not at
// all (as the classic source's uniforms are 2^-32 apart for the geometric law already).
//
// A guide table (an indexed search, L. Devroye, "Non-Uniform Random Variate Generation", 1986,
// III.2.4) makes the search start at the first class that can hold u's top bits. It has 16
// cells a class (a power of 2 of them), but no more than 2^16 cells (256 KB) unless the classes
// are more, when it has a cell a class (half the size of the bounds); so nearly every cell
// lies within one class and the search's one comparison seldom steps on: with a cell a class
// the scan steps on, and its branch mispredicts, for about one variate in 11 to 27 (the
// benchmark's models), here for one in 130 to 270. Any cells give the same class: the guide
// only says where the search starts. The table is built once a model, shared by its copies.
//
// The search compares integers alone: u against the bounds T(k), both integers below or at
// 2^53, so that no uniform is ever made a double and no rounding enters between the words and
// the class.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The most classes a model's table may have: 2^21, 16 MB of bounds. The geometric law at the
// smallest model p, 1e-4, needs 374,000 before its tail is below 2^-54; a law that needs more
// is refused (its samples' frequency tables and chi-square classes would be as long).
inline constexpr int kMaxModelClasses = 1 << 21;

// The integer of a 53-bit uniform, u 2^-53 in [0, 1), from two words.
inline std::uint64_t Uniform53(std::uint32_t first, std::uint32_t second) {
    return (static_cast<std::uint64_t>(first >> 5) << 26) | (second >> 6);
}

inline constexpr std::uint64_t kUniform53End = std::uint64_t{1} << 53;

// The words of the source a variate of a table takes, whatever its class.
inline constexpr int kTableDrawWords = 2;

class ClassTable {
  public:
    // The lower and the upper tail of a law at k: F(k) = P(X <= k) and S(k) = P(X > k), each
    // computed accurately where it is small (the bound is rounded from the smaller of the two).
    struct Tails {
        double lower;
        double upper;
    };
    // The table of a law given by its tails at k = 0, 1, ...; std::invalid_argument when it
    // would need more than kMaxModelClasses classes.
    explicit ClassTable(const std::function<Tails(int)>& tails);

    int Classes() const { return static_cast<int>(m_bound.size()); }
    // The search as plain arrays, for the kernels' loops over blocks of uniforms.
    struct Search {
        const std::uint32_t* guide;
        const std::uint64_t* bound;
        int shift;
        // The class of u (an integer below 2^53): the first k with u < T(k). The guide's class
        // k has T(k - 1) <= j 2^shift <= u for u in its cell j, and the last bound, 2^53, ends
        // every scan.
        int ClassOf(std::uint64_t u) const {
            std::uint32_t k = guide[u >> shift];
            while (u >= bound[k]) ++k;
            return static_cast<int>(k);
        }
    };
    Search Searched() const { return {m_guide.data(), m_bound.data(), m_shift}; }
    int ClassOf(std::uint64_t u) const { return Searched().ClassOf(u); }
    // A variate from the next two words of `words` (NextWord() gives the next word).
    template <class Words>
    int Draw(Words& words) const {
        const std::uint32_t first = words.NextWord();
        const std::uint32_t second = words.NextWord();
        return ClassOf(Uniform53(first, second));
    }
    // The probability class k is drawn with: (T(k) - T(k - 1)) 2^-53; 0 past the table.
    double DrawnProbability(int k) const;

  private:
    std::vector<std::uint64_t> m_bound;  // T(k); the last is 2^53
    std::vector<std::uint32_t> m_guide;  // the first class k with T(k) > j 2^shift
    int m_shift = 53;
};
