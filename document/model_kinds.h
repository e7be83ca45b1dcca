// The kinds of true model, as sivrak-cli's model words and the window's sweep dialog both offer
// them: each kind's word and the values it takes, the model of a kind made from its values, and
// a probability mass function read from its file. The domains and their messages are the
// models' own (count_models.h); the one rule added here is the geometric p's.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "numerics/models/geom_method.h"
#include "numerics/models/true_model.h"

// In TrueModel's order, which is the order the dialog's list offers them in.
enum class ModelKind { kGeometric, kNegBin, kPoisson, kZiGeom, kMixGeom, kPmf };
inline constexpr std::size_t kModelKinds = 6;

struct ModelKindRow {
    ModelKind kind;
    const char* name;    // the model word's name: "negbin"
    const char* values;  // the names of its values in order: "r, p"; a pmf's is its file
    std::size_t count;   // how many values it takes; 0 for a pmf, which takes a file
};

const ModelKindRow& ModelKindOf(ModelKind kind);
// The kind a model word's name names; null for any other name.
const ModelKindRow* ModelKindNamed(const std::string& name);

// The model of `kind` (any but kPmf) with `values`, as many as it takes, in order; the geometric
// law drawn by `method`. std::invalid_argument, with what the value must be ("negbin's r must be
// a number above 0"), for a value outside the model's domain.
TrueModel ModelOfValues(ModelKind kind, const std::vector<double>& values, GeomMethod method);

// The probabilities a pmf's file gives, read through the platform's file layer; or why not: the
// file's own error ("Cannot open ...") or its name and the pmf reader's refusal of a line
// ("\"law.txt\", line 2: the probability \"-0.5\" is negative").
std::variant<std::vector<double>, std::string> ReadPmfFile(const std::string& path);
