// The true model of a study as a value: the law its samples are drawn from, with its own
// generation and its name.
//
// The models are a closed set, the alternatives of TrueModel: the geometric law, by either of its
// generators, and the laws of count_models.h, each drawn by inversion of its class table. Whatever
// treats the models differently visits the model with one overload per alternative and no generic
// catch-all (the engine asks each for its vector kernels in one, engine/vector_draw.h), so a model
// added to TrueModel without its case in every visit does not compile: no model can be drawn as
// another.
//
// A new model is one more alternative: a class with its name and Fill (its variates from any
// source of uniforms), and its cases in the visits below and in VectorDrawOf (none, until it has
// kernels of its own).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "numerics/models/count_models.h"
#include "numerics/models/sample.h"
#include "numerics/models/variates.h"
#include "numerics/random/random_source.h"

// The geometric law with parameter p, drawn trial by trial (BernullyGeom) or by the transform
// (ExpGeom), each with what it takes once (ExpGeom's ln(1 - p)).
class GeometricModel {
  public:
    using Generator = std::variant<BernullyGeom, ExpGeom>;

    // Until a model is given: p = 1 trial by trial, every variate 0.
    GeometricModel() : m_generator(BernullyGeom(1.0)) {}
    explicit GeometricModel(const Generator& generator) : m_generator(generator) {}

    static constexpr const char* kName = "geometric";
    const Generator& Generation() const { return m_generator; }
    double P() const {
        return std::visit([](const GeomDistribution& law) { return law.m_p; }, m_generator);
    }

    // values in order from `uniforms` (anything whose Uniform() gives the next uniform): the
    // generator is chosen once, and its own loop draws them.
    template <class Uniforms>
    void Fill(std::vector<int>& values, Uniforms& uniforms) const {
        std::visit(
            [&](const auto& generator) {
                for (int& v : values) v = generator.Draw(uniforms);
            },
            m_generator);
    }

  private:
    Generator m_generator;
};

using TrueModel =
    std::variant<GeometricModel, NegBinModel, PoissonModel, ZiGeomModel, MixGeomModel, PmfModel>;

// The model a geometric generator draws, with its parameter: the one place where a
// GeomDistribution, the class of the document's model and of the hypotheses, becomes a study's
// true model. std::invalid_argument for one that is neither generator.
TrueModel TrueModelOf(const GeomDistribution& generator);

// Its name: "geometric", "negbin", "poisson", "zigeom", "mixgeom" or "pmf".
inline const char* ModelName(const TrueModel& model) {
    return std::visit(Overloaded{[](const GeometricModel&) { return GeometricModel::kName; },
                                 [](const NegBinModel&) { return NegBinModel::kName; },
                                 [](const PoissonModel&) { return PoissonModel::kName; },
                                 [](const ZiGeomModel&) { return ZiGeomModel::kName; },
                                 [](const MixGeomModel&) { return MixGeomModel::kName; },
                                 [](const PmfModel&) { return PmfModel::kName; }},
                      model);
}

// Its text, in the form the command line reads back: "geometric(0.3)", "negbin(2,0.4)", ...
std::string ModelText(const TrueModel& model);

// The name of its generator, as the tables' method column writes it: the geometric's
// ("bernully", "exponential"), "inversion" for the others.
const char* ModelGeneratorName(const TrueModel& model);

// The geometric law's p of a geometric model; none for any other.
std::optional<double> GeometricP(const TrueModel& model);

// The uniforms (words) `variates` variates of the model are expected to take: by its geometric
// generator (geom_method.h), or two each by its table.
double ExpectedUniforms(const TrueModel& model, double variates);

// P(X = k) of the model's law.
double ModelProbability(const TrueModel& model, int k);

// Draws the m_size values of `sample` from `model` out of `uniforms` (a RandomStream, a
// PhiloxSubstream), in index order, and discards its table.
template <class Uniforms>
void GenerateSample(const TrueModel& model, Sample& sample, Uniforms& uniforms) {
    std::visit(
        Overloaded{
            [&](const GeometricModel& geometric) { geometric.Fill(sample.m_values, uniforms); },
            [&](const TabledModel& tabled) { tabled.Fill(sample.m_values, uniforms); }},
        model);
    sample.m_frequencies.clear();
    sample.m_classes = 0;
}
