#include "numerics/models/true_model.h"

#include <stdexcept>

#include "numerics/models/geom_method.h"

TrueModel TrueModelOf(const GeomDistribution& generator) {
    if (const auto* transform = dynamic_cast<const ExpGeom*>(&generator)) {
        return GeometricModel(*transform);
    }
    if (const auto* trials = dynamic_cast<const BernullyGeom*>(&generator)) {
        return GeometricModel(*trials);
    }
    throw std::invalid_argument("a true model is drawn by a generator of its own");
}

std::string ModelText(const TrueModel& model) {
    return std::visit(Overloaded{[](const GeometricModel& m) {
                                     return std::string(GeometricModel::kName) + "(" +
                                            ModelNumber(m.P()) + ")";
                                 },
                                 [](const TabledModel& m) { return m.Text(); }},
                      model);
}

const char* ModelGeneratorName(const TrueModel& model) {
    return std::visit(Overloaded{[](const GeometricModel& m) {
                                     return std::visit(
                                         [](const GeomDistribution& g) { return MethodName(g); },
                                         m.Generation());
                                 },
                                 [](const TabledModel&) { return TabledModel::kGenerator; }},
                      model);
}

std::optional<double> GeometricP(const TrueModel& model) {
    if (const auto* geometric = std::get_if<GeometricModel>(&model)) return geometric->P();
    return std::nullopt;
}

double ModelProbability(const TrueModel& model, int k) {
    return std::visit(Overloaded{[k](const GeometricModel& m) {
                                     return k < 0 ? 0.0
                                                  : std::visit(
                                                        [k](const GeomDistribution& g) {
                                                            return g.Probability(k);
                                                        },
                                                        m.Generation());
                                 },
                                 [k](const TabledModel& m) { return m.Probability(k); }},
                      model);
}

double ExpectedUniforms(const TrueModel& model, double variates) {
    return std::visit(
        Overloaded{[&](const GeometricModel& m) {
                       return std::visit(
                           [&](const GeomDistribution& g) { return ExpectedUniforms(g, variates); },
                           m.Generation());
                   },
                   [&](const TabledModel&) { return kTableDrawWords * variates; }},
        model);
}
