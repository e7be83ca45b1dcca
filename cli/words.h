// The words of sivrak-cli's steps and options: how each value is written and read, and the
// refusals, worded for the command line.
//
// A value is a whole word: no blanks. An integer is decimal digits with an optional sign
// (10000, +100, -7); a number a plain decimal with an optional sign, point and exponent (0.25,
// 1e-4): no "nan", "inf", hex or comma. A list is values separated by single commas, none given
// twice; a decimal comma therefore reads as a list separator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numerics/gof/test_settings.h"

enum class Word {
    kAny,       // a file name, or a name checked by the step itself
    kInteger,   // such as 10000
    kNumber,    // such as 0.25 or 1e-4
    kIntegers,  // integers separated by commas, such as 20,50,100
    kNumbers,   // numbers separated by commas, such as 0.3,0.35
    // A hypothesis: a p0 as kNumber, or a word for p estimated from each sample (ml, grouped).
    kHypothesis,
    kHypotheses,  // hypotheses separated by commas, such as 0.3,ml,grouped
};

// A value of a step: its name in the usage, how it is written, the range each of its numbers
// must lie in, and the field of the window's dialog that takes it (0 for none).
struct ValueForm {
    const char* name;
    Word kind;
    double least = 0.0;
    double most = 0.0;
    int controlId = 0;
};

// Whether the whole word is one value of `kind` (kInteger or kNumber) as written above.
bool IsWrittenAs(const std::string& word, Word kind);

// The word read as `form` asks, refused (naming the value) when it is not written so, lies out
// of the range, or, for a list, gives a value twice. A number too small to tell from 0 in double
// precision (1e-400) is refused; -0 reads as 0.
double ReadNumber(const ValueForm& form, const std::string& word);
int ReadInteger(const ValueForm& form, const std::string& word);
std::vector<double> ReadNumbers(const ValueForm& form, const std::string& word);
std::vector<int> ReadIntegers(const ValueForm& form, const std::string& word);
// A hypothesis as written: p0 given (its value) or p estimated (p0 0, unused).
struct HypothesisWords {
    Hypothesis kind = Hypothesis::kP0Given;
    double p0 = 0.0;
    bool operator==(const HypothesisWords&) const = default;
};
// The word read as a hypothesis (kHypothesis) or a list of them (kHypotheses): each value a
// number in the form's range or one of the words ml and grouped, refused as ReadNumbers
// refuses.
HypothesisWords ReadHypothesis(const ValueForm& form, const std::string& word);
std::vector<HypothesisWords> ReadHypotheses(const ValueForm& form, const std::string& word);
// Checks the word as its form asks, whatever its kind (kAny: anything).
void CheckWord(const ValueForm& form, const std::string& word);

// An option's integer, written as step integers are; refused with `name` and the range.
std::int64_t ReadOptionInteger(const std::string& name, const std::string& word, std::int64_t least,
                               std::int64_t most);
