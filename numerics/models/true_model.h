// The true model of a study as a value: the law its samples are drawn from, with its own
// generation and its name.
//
// The models are a closed set, the alternatives of TrueModel; today the geometric law alone, by
// either of its generators. Whatever treats the models differently visits the model with one
// overload per alternative and no generic catch-all (the engine asks each for its vector kernels
// in one, engine/vector_draw.h), so a model added to TrueModel without its case in every visit does not
// compile: no model can be drawn as another.
//
// A new model is one more alternative: a class with its name and Fill (its variates from any
// source of uniforms), and its cases in the visits below and in VectorDrawOf (none, until it has
// kernels of its own).
#pragma once

#include <variant>
#include <vector>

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

using TrueModel = std::variant<GeometricModel>;

// The model a geometric generator draws, with its parameter: the one place where a
// GeomDistribution, the class of the document's model and of the hypotheses, becomes a study's
// true model. std::invalid_argument for one that is neither generator.
TrueModel TrueModelOf(const GeomDistribution& generator);

// Its name: "geometric".
inline const char* ModelName(const TrueModel& model) {
    return std::visit(Overloaded{[](const GeometricModel&) { return GeometricModel::kName; }},
                      model);
}

// Draws the m_size values of `sample` from `model` out of `uniforms` (a RandomStream, a
// PhiloxSubstream), in index order, and discards its table.
template <class Uniforms>
void GenerateSample(const TrueModel& model, Sample& sample, Uniforms& uniforms) {
    std::visit(Overloaded{[&](const GeometricModel& geometric) {
                   geometric.Fill(sample.m_values, uniforms);
               }},
               model);
    sample.m_frequencies.clear();
    sample.m_classes = 0;
}
