#include "document/stream_period.h"

#include <cstdio>

#include "numerics/models/geom_method.h"
#include "platform/message_box.h"
#include "platform/text_scan.h"

std::string StreamPeriodWarning(RandomSourceKind source, double uniforms) {
    const auto period = static_cast<double>(SourceType(source).period);
    if (period == 0 || !(uniforms > period)) return {};
    const CNumericLocaleScope cLocale;
    char text[300];
    std::snprintf(text, sizeof text,
                  "This experiment draws about %.3g random numbers, more than the random "
                  "stream's period of %.0f: its samples repeat and are not independent.",
                  uniforms, period);
    return text;
}

std::string StreamPeriodWarning(RandomSourceKind source, const GeomDistribution& model,
                                double variates) {
    return StreamPeriodWarning(source, ExpectedUniforms(model, variates));
}

std::string WarnOfStreamPeriod(RandomSourceKind source, double uniforms) {
    std::string warning = StreamPeriodWarning(source, uniforms);
    if (!warning.empty()) AfxMessageBox(warning, MB_ICONWARNING);
    return warning;
}

std::string WarnOfStreamPeriod(RandomSourceKind source, const GeomDistribution& model,
                               double variates) {
    return WarnOfStreamPeriod(source, ExpectedUniforms(model, variates));
}
