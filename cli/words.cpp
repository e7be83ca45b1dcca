#include "cli/words.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "cli/refusal.h"
#include "platform/dialog.h"
#include "platform/quoted.h"
#include "platform/text_scan.h"

namespace {

const char* Example(Word kind) {
    if (kind == Word::kHypothesis || kind == Word::kHypotheses) {
        return "a number such as 0.25, or ml or grouped for p estimated from each sample";
    }
    return kind == Word::kInteger || kind == Word::kIntegers ? "an integer such as 10000"
                                                             : "a number such as 0.25";
}

std::string Between(const ValueForm& form) {
    return "must lie between " + FormatDouble15(form.least) + " and " + FormatDouble15(form.most);
}

[[noreturn]] void RefuseValue(const ValueForm& form, const std::string& word,
                              const std::string& why) {
    Refuse(std::string(form.name) + " " + QuotedShort(word) + ": " + why);
}

// The text after an optional leading '+', which std::from_chars does not take.
const char* Digits(const std::string& word) {
    return word.c_str() + (!word.empty() && word[0] == '+' ? 1 : 0);
}

// One value of a list, or the whole word, read as `kind`; refuses naming `word`.
double ReadOne(const ValueForm& form, const std::string& word, Word kind) {
    if (!IsWrittenAs(word, kind)) RefuseValue(form, word, std::string("use ") + Example(kind));
    if (kind == Word::kHypothesis) kind = Word::kNumber;
    const char* begin = Digits(word);
    const char* end = word.c_str() + word.size();
    double value = 0.0;
    if (kind == Word::kInteger) {
        long long integer = 0;
        const auto r = std::from_chars(begin, end, integer);
        if (r.ec != std::errc() || integer < form.least || integer > form.most) {
            RefuseValue(form, word, Between(form));
        }
        value = static_cast<double>(integer);
    } else {
        const auto r = std::from_chars(begin, end, value);
        if (r.ec == std::errc::result_out_of_range) {
            // Beyond double precision: too large for any range here, or too small to tell from
            // 0, which the number surely was not meant to be.
            if (std::strtod(word.c_str(), nullptr) == 0.0) {
                RefuseValue(form, word, "too small to tell from 0; write 0 or a larger number");
            }
            RefuseValue(form, word, Between(form));
        }
        value += 0.0;  // -0 reads as 0: a report would print it "-0.000000"
        if (!(value >= form.least && value <= form.most)) RefuseValue(form, word, Between(form));
    }
    return value;
}

// One hypothesis: an estimate's word, or a p0 read as a number.
HypothesisWords ReadOneHypothesis(const ValueForm& form, const std::string& word) {
    const std::optional<Hypothesis> named = HypothesisNamed(word);
    if (named && *named != Hypothesis::kP0Given) return {*named, 0.0};
    return {Hypothesis::kP0Given, ReadOne(form, word, Word::kHypothesis)};
}

template <class T, class Read>
std::vector<T> ReadList(const ValueForm& form, const std::string& word, Read read) {
    std::vector<T> values;
    for (const std::string& item : SplitAt(word, ',')) {
        if (item.empty()) {
            RefuseValue(form, word, "an empty item; separate the values by single commas");
        }
        const T value = read(item);
        if (std::find(values.begin(), values.end(), value) != values.end()) {
            RefuseValue(form, word, GivenTwice(QuotedShort(item)));
        }
        values.push_back(value);
    }
    return values;
}

}  // namespace

bool IsWrittenAs(const std::string& word, Word kind) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i;
        return i - from;
    };
    if (kind == Word::kAny) return true;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    if (kind == Word::kInteger || kind == Word::kIntegers) return digits() > 0 && i == word.size();
    std::size_t mantissa = digits();
    if (i < word.size() && word[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == word.size();
}

double ReadNumber(const ValueForm& form, const std::string& word) {
    return ReadOne(form, word, Word::kNumber);
}

int ReadInteger(const ValueForm& form, const std::string& word) {
    return static_cast<int>(ReadOne(form, word, Word::kInteger));
}

std::vector<double> ReadNumbers(const ValueForm& form, const std::string& word) {
    return ReadList<double>(
        form, word, [&](const std::string& item) { return ReadOne(form, item, Word::kNumber); });
}

std::vector<int> ReadIntegers(const ValueForm& form, const std::string& word) {
    return ReadList<int>(form, word, [&](const std::string& item) {
        return static_cast<int>(ReadOne(form, item, Word::kInteger));
    });
}

HypothesisWords ReadHypothesis(const ValueForm& form, const std::string& word) {
    return ReadOneHypothesis(form, word);
}

std::vector<HypothesisWords> ReadHypotheses(const ValueForm& form, const std::string& word) {
    return ReadList<HypothesisWords>(
        form, word, [&](const std::string& item) { return ReadOneHypothesis(form, item); });
}

void CheckWord(const ValueForm& form, const std::string& word) {
    switch (form.kind) {
        case Word::kAny:
            return;
        case Word::kInteger:
            ReadInteger(form, word);
            return;
        case Word::kNumber:
            ReadNumber(form, word);
            return;
        case Word::kIntegers:
            ReadIntegers(form, word);
            return;
        case Word::kNumbers:
            ReadNumbers(form, word);
            return;
        case Word::kHypothesis:
            ReadHypothesis(form, word);
            return;
        case Word::kHypotheses:
            ReadHypotheses(form, word);
            return;
    }
}

std::int64_t ReadOptionInteger(const std::string& name, const std::string& word, std::int64_t least,
                               std::int64_t most) {
    const std::string range =
        name + " needs an integer from " + std::to_string(least) + " to " + std::to_string(most);
    if (!IsWrittenAs(word, Word::kInteger)) Refuse(range + ", not " + QuotedShort(word));
    std::int64_t value = 0;
    const char* end = word.c_str() + word.size();
    const auto r = std::from_chars(Digits(word), end, value);
    if (r.ec != std::errc() || value < least || value > most)
        Refuse(range + ", not " + QuotedShort(word));
    return value;
}
