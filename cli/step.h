// A step of sivrak-cli as a value: the form it has (its row), its words, what it needs of the
// document and gives it, and the session it runs on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/words.h"
#include "document/sivrak_doc.h"
#include "view/sivrak_view.h"
#include "view/sweep_page.h"

// One run of sivrak-cli: the document (which shows the table of a sweep, combine or
// n-for-power step until a step shows another page) and its view.
struct Session {
    const Options& options;
    CSivrakDoc& doc;
    CSivrakView& view;
};

struct StepForm;

// A step as given: its form, its words, and how messages name it: "step 3 (plevels 0.5 100)",
// each word escaped and a long one cut.
struct Step {
    const StepForm* form = nullptr;
    std::vector<std::string> args;
    std::string description;
};

// What a step needs of the document before it can run, and what it gives it: told for every
// step before the first runs (a report that is opened may give anything).
enum class Needs { kNothing, kModel, kPLevels };
enum class Gives { kNothing, kModel, kPLevels, kAnything };

// What the document holds when a step comes, as far as can be told before any step runs: after
// a report is opened, anything, and its model's p is not known.
struct Foreseen {
    bool model = false;
    bool pLevels = false;
    bool anything = false;
    std::optional<double> modelP;  // the p the last parameters step sets
};

// What a step does with --part: draws its slice of every combination (the sweeps), or adds the
// parts up (combine); the other steps take none.
enum class PartUse { kNone, kDraws, kCombines };

struct StepForm {
    const char* name;
    std::vector<ValueForm> values;
    std::string usage;  // its lines in --help
    Needs needs;
    Gives gives;
    // What can be told of it before any step runs, beyond its words, given what the document
    // will hold then; null for nothing.
    void (*check)(const Step& step, const Options& options, const Foreseen& before);
    void (*run)(Session& session, const Step& step);
    PartUse parts = PartUse::kNone;
};
