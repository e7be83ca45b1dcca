// The two ways of generating geometric variates, their names in reports, tables and on the
// command line, and the model each builds: the one place that ties a method to its class.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "numerics/models/variates.h"

// A model's method, in the order of the model dialog's buttons: trial by trial (BernullyGeom)
// or one uniform through logarithms (ExpGeom). A model's method is its dynamic type.
enum class GeomMethod { kBernully = 0, kExponential = 1 };

inline GeomMethod MethodOf(const GeomDistribution& model) {
    return dynamic_cast<const ExpGeom*>(&model) ? GeomMethod::kExponential : GeomMethod::kBernully;
}

// "bernully" or "exponential", as reports ("Method of modelling: ...") and tables write it.
inline const char* MethodName(GeomMethod method) {
    return method == GeomMethod::kExponential ? "exponential" : "bernully";
}
inline const char* MethodName(const GeomDistribution& model) {
    return MethodName(MethodOf(model));
}

// The method a name stands for, spelt exactly as MethodName writes it; none for anything else.
inline std::optional<GeomMethod> MethodNamed(std::string_view name) {
    for (GeomMethod method : {GeomMethod::kBernully, GeomMethod::kExponential}) {
        if (name == MethodName(method)) return method;
    }
    return std::nullopt;
}

// The method a command-line word names: MethodName's spelling, or "bernoulli", the usual spelling
// of the trial generator's name, which the command line takes as well.
inline std::optional<GeomMethod> MethodWord(std::string_view word) {
    if (word == "bernoulli") return GeomMethod::kBernully;
    return MethodNamed(word);
}

// A model of `method` with parameter p.
inline std::unique_ptr<GeomDistribution> MakeModel(GeomMethod method, double p) {
    if (method == GeomMethod::kExponential) return std::make_unique<ExpGeom>(p);
    return std::make_unique<BernullyGeom>(p);
}

// The uniforms `variates` variates are expected to draw by `method` with parameter p: one each by
// the transform, 1/p each (the failures and the success) trial by trial.
inline double ExpectedUniforms(GeomMethod method, double p, double variates) {
    return method == GeomMethod::kExponential ? variates : variates / p;
}
// The same for a model, with its own method and p.
inline double ExpectedUniforms(const GeomDistribution& model, double variates) {
    return ExpectedUniforms(MethodOf(model), model.m_p, variates);
}
