#include "numerics/models/true_model.h"

#include <stdexcept>

TrueModel TrueModelOf(const GeomDistribution& generator) {
    if (const auto* transform = dynamic_cast<const ExpGeom*>(&generator)) {
        return GeometricModel(*transform);
    }
    if (const auto* trials = dynamic_cast<const BernullyGeom*>(&generator)) {
        return GeometricModel(*trials);
    }
    throw std::invalid_argument("a true model is drawn by a generator of its own");
}
