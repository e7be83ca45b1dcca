// The seam between the fast engine and the true models (true_model.h): what the vector kernels
// draw of a model. The engine asks the model once a study; a model the kernels cannot draw
// answers none, and its studies and samples run on the reference engine, the plain loop with
// the model's own generation, whatever the options ask. Each question is a visit with one
// overload per model and per draw, so a model or a draw added without its case does not
// compile.
#pragma once

#include <algorithm>
#include <optional>
#include <variant>

#include "numerics/models/true_model.h"

namespace sivrak::engine {

// The geometric law trial by trial: the failures before each success of probability p, the
// uniforms held against a threshold (FailureThreshold, PhiloxFailureThreshold).
struct TrialDraw {
    double p;
};
// The geometric law by the transform: floor(ln u / logQ), logQ = ln(1 - p).
struct TransformDraw {
    double p;
    double logQ;
};
// A law by inversion of its class table (class_table.h): exactly two words a variate, so that
// where a sample starts is known on either source. The table kernels draw it (the words and
// their uniforms in vector lanes, then the table's search); `p` is the geometric p whose table
// is as long, which sizes the workers' batches.
struct TableDraw {
    const ClassTable* table;
    double p;
};
using VectorDraw = std::variant<TrialDraw, TransformDraw, TableDraw>;

// How the kernels draw `model`'s variates; none for a model they have no kernels for.
inline std::optional<VectorDraw> VectorDrawOf(const TrueModel& model) {
    const auto geometric = [](const GeometricModel& m) {
        return std::visit(
            Overloaded{[](const BernullyGeom& g) -> VectorDraw { return TrialDraw{g.m_p}; },
                       [](const ExpGeom& g) -> VectorDraw {
                           return TransformDraw{g.m_p, g.LogQ()};
                       }},
            m.Generation());
    };
    const auto tabled = [](const TabledModel& m) -> std::optional<VectorDraw> {
        // The geometric law's table ends near 37.4 / p classes (its tail below 2^-54).
        const double p = std::min(1.0, 37.4 / m.Table().Classes());
        return TableDraw{&m.Table(), p};
    };
    return std::visit(Overloaded{[&](const GeometricModel& m) -> std::optional<VectorDraw> {
                                     return geometric(m);
                                 },
                                 tabled},
                      model);
}

// The parameter of the law drawn: it sizes the workers' batches (BatchOf).
inline double ParameterOf(const VectorDraw& draw) {
    return std::visit(Overloaded{[](const TrialDraw& d) { return d.p; },
                                 [](const TransformDraw& d) { return d.p; },
                                 [](const TableDraw& d) { return d.p; }},
                      draw);
}

// The uniforms `variates` variates are expected to take: 1/p each trial by trial (the failures
// and the success), one each by the transform.
inline double ExpectedUniforms(const VectorDraw& draw, double variates) {
    return std::visit(Overloaded{[&](const TrialDraw& d) { return variates / d.p; },
                                 [&](const TransformDraw&) { return variates; },
                                 [&](const TableDraw&) { return kTableDrawWords * variates; }},
                      draw);
}

}  // namespace sivrak::engine
