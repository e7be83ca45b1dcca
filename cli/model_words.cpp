/*
 * Turns command-line text such as "zigeom(0.2,0.5)" into true models. ReadModelList has ModelWords
 * cut the list into words and hands each to ReadModelWord, which parts the name from what the
 * parentheses hold. ModelOf then finds the kind and gets its numbers from Values or, for a pmf,
 * from PmfOfFile. Rejected input goes to Refuse with `what` at the head of the message, and no
 * state is kept between calls.
 */
#include "cli/model_words.h"

#include <algorithm>
#include <stdexcept>

#include "cli/refusal.h"
#include "cli/words.h"
#include "document/model_kinds.h"
#include "platform/quoted.h"

namespace {

// The forms of the model words, as the refusal lists them.
constexpr const char* kModelForms =
    "geometric(p), negbin(r,p), poisson(lambda), zigeom(pi,p), mixgeom(w,p1,p2) or pmf(FILE)";

// The values between the parentheses, separated by commas; each a number.
std::vector<double> Values(const std::string& what, const std::string& word,
                           const std::string& inside, std::size_t count) {
    std::vector<double> values;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = inside.find(',', at);
        // After the last comma the count npos - at exceeds what is left, and substr stops at the
        // end of the text. For "0.3,0.2" the first pass takes three characters from 0, the second
        // the rest from 4.
        const std::string value = inside.substr(at, comma - at);
        if (!IsWrittenAs(value, Word::kNumber)) {
            Refuse(what + " " + QuotedShort(word) + ": " + QuotedShort(value) +
                   " is not a number such as 0.25 or 1e-4");
        }
        values.push_back(std::stod(value));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    // Counted after the parsing, so a wrong value is reported before a wrong number of values.
    if (values.size() != count) {
        Refuse(what + " " + QuotedShort(word) + ": takes " + std::to_string(count) +
               (count == 1 ? " value" : " values"));
    }
    return values;
}

// The probabilities a pmf's file gives, refused naming the file and the line.
std::vector<double> PmfOfFile(const std::string& what, const std::string& path) {
    auto read = ReadPmfFile(path);
    if (const auto* reason = std::get_if<std::string>(&read)) Refuse(what + ": " + *reason);
    return std::get<std::vector<double>>(std::move(read));
}

TrueModel ModelOf(const std::string& what, const std::string& word, const std::string& name,
                  const std::string& inside, GeomMethod method, bool readFiles) {
    const ModelKindRow* kind = ModelKindNamed(name);
    // "pmf()" fails this condition and falls to the refusal below, which lists the forms.
    if (kind && kind->kind == ModelKind::kPmf && !inside.empty()) {
        // Unread, a file's law is one certain value until the step runs.
        return PmfModel(inside, readFiles ? PmfOfFile(what, inside) : std::vector<double>{1.0});
    }
    if (!kind || kind->kind == ModelKind::kPmf) {
        Refuse(what + " " + QuotedShort(word) + ": a model is " + kModelForms);
    }
    return ModelOfValues(kind->kind, Values(what, word, inside, kind->count), method);
}

}  // namespace

std::vector<std::string> ModelWords(const std::string& what, const std::string& list) {
    std::vector<std::string> words;
    int depth = 0;
    std::string word;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        // A comma supplied one step past the end sends the last word through the same checks as
        // the others. In "negbin(2,0.5),poisson(4)" the first comma is at depth 1 and stays in the
        // word, the second ends it.
        const char c = i < list.size() ? list[i] : ',';
        if (c == ',' && depth == 0) {
            if (word.empty()) {
                Refuse(what + " " + QuotedShort(list) +
                       ": an empty item; separate the models by single commas");
            }
            // Words are compared as written, before their numbers are read.
            if (std::find(words.begin(), words.end(), word) != words.end()) {
                Refuse(what + " " + QuotedShort(word) + ": given twice");
            }
            words.push_back(word);
            word.clear();
            continue;
        }
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        word += c;
    }
    return words;
}

TrueModel ReadModelWord(const std::string& what, const std::string& word, GeomMethod method,
                        bool readFiles) {
    const std::size_t open = word.find('(');
    if (word.empty() || open == std::string::npos || word.back() != ')') {
        Refuse(what + " " + QuotedShort(word) + ": a model is " + kModelForms);
    }
    const std::string name = word.substr(0, open);
    // From the first "(" to the final ")", so a file name may hold parentheses itself:
    // "pmf(a(1).txt)" gives "a(1).txt". The checks above ensure size >= open + 2, which keeps the
    // length from wrapping below zero.
    const std::string inside = word.substr(open + 1, word.size() - open - 2);
    try {
        return ModelOf(what, word, name, inside, method, readFiles);
    } catch (const std::invalid_argument& e) {
        Refuse(what + " " + QuotedShort(word) + ": " + e.what());
    }
}

std::vector<TrueModel> ReadModelList(const std::string& what, const std::string& list,
                                     GeomMethod method, bool readFiles) {
    std::vector<TrueModel> models;
    // The whole list is split first, so an empty or repeated item is refused before a pmf file is
    // opened.
    for (const std::string& word : ModelWords(what, list)) {
        models.push_back(ReadModelWord(what, word, method, readFiles));
    }
    return models;
}
