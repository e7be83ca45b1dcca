// The classic source's period against what a study draws: the warning shown before an
// experiment that would draw more.
#pragma once

#include <string>

#include "numerics/models/variates.h"
#include "numerics/random/random_source.h"

// The warning shown before an experiment on the classic source that is expected to draw more
// than its period, or an empty text when it draws less or runs on the long-period source,
// which no study can exhaust. The results are computed all the same.
std::string StreamPeriodWarning(RandomSourceKind source, const GeomDistribution& model,
                                double variates);
// The same for a study expected to draw `uniforms` uniform numbers.
std::string StreamPeriodWarning(RandomSourceKind source, double uniforms);
// Shows that warning, when there is one, as a message of kind MB_ICONWARNING, and returns it
// (empty for none), for the page the experiment makes to state as well.
std::string WarnOfStreamPeriod(RandomSourceKind source, const GeomDistribution& model,
                               double variates);
std::string WarnOfStreamPeriod(RandomSourceKind source, double uniforms);
