/*
 * One constant table ties each model kind to its word and value count. Lookups by kind or by word
 * return rows of it, and building a model checks the number of values against it before the kind
 * picks a constructor.
 */
#include "document/model_kinds.h"

#include <array>
#include <stdexcept>

#include "numerics/models/pmf_text.h"
#include "platform/file_io.h"
#include "platform/quoted.h"

namespace {

// Rows must stay in the enum's order, because ModelKindOf indexes by the enum's value: kNegBin is
// 1 and must find the second row.
constexpr std::array<ModelKindRow, kModelKinds> kKinds{{
    {ModelKind::kGeometric, GeometricModel::kName, "p", 1},
    {ModelKind::kNegBin, NegBinModel::kName, "r, p", 2},
    {ModelKind::kPoisson, PoissonModel::kName, "lambda", 1},
    {ModelKind::kZiGeom, ZiGeomModel::kName, "pi, p", 2},
    {ModelKind::kMixGeom, MixGeomModel::kName, "w, p1, p2", 3},
    {ModelKind::kPmf, PmfModel::kName, "FILE", 0},
}};

}  // namespace

const ModelKindRow& ModelKindOf(ModelKind kind) {
    return kKinds[static_cast<std::size_t>(kind)];
}

const ModelKindRow* ModelKindNamed(const std::string& name) {
    for (const ModelKindRow& row : kKinds) {
        // Compares the text exactly, case included; the pointer returned stays valid for the whole
        // run, as the table is static.
        if (name == row.name) return &row;
    }
    return nullptr;
}

TrueModel ModelOfValues(ModelKind kind, const std::vector<double>& v, GeomMethod method) {
    // Checked first, so that the indexing of v below stays in range.
    if (v.size() != ModelKindOf(kind).count) {
        throw std::invalid_argument(std::string(ModelKindOf(kind).name) + " takes " +
                                    std::to_string(ModelKindOf(kind).count) + " values");
    }
    switch (kind) {
        case ModelKind::kGeometric:
            if (!IsValidModelP(v[0])) throw std::invalid_argument("p must lie in [0.0001, 1]");
            return TrueModelOf(*MakeModel(method, v[0]));
        case ModelKind::kNegBin:
            return NegBinModel(v[0], v[1]);
        case ModelKind::kPoisson:
            return PoissonModel(v[0]);
        case ModelKind::kZiGeom:
            return ZiGeomModel(v[0], v[1]);
        case ModelKind::kMixGeom:
            return MixGeomModel(v[0], v[1], v[2]);
        case ModelKind::kPmf:
            break;
    }
    // A pmf gets here only with an empty v, which matches its count of 0.
    throw std::invalid_argument("a pmf takes its file, not values");
}

std::variant<std::vector<double>, std::string> ReadPmfFile(const std::string& path) {
    std::string text, error;
    if (!ReadFileBytes(path, text, error, kMaxPmfText)) return error;
    auto read = ReadPmfText(text);
    if (const auto* refusal = std::get_if<PmfRefusal>(&read)) {
        return QuotedShort(path) + ", " + PmfRefusalText(*refusal);
    }
    // Moves the vector out of the variant instead of copying it.
    return std::get<std::vector<double>>(std::move(read));
}
