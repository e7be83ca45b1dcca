#include "numerics/models/variates.h"

double GeomDistribution::Probability(int k) const {
    GeometricTerms terms(m_p);
    for (int i = 0; i < k; ++i) terms.Next();
    return terms.Next();
}
