// Writing a report: its lines in their fixed order, the parameter blocks, then the results of
// the page.
#include "document/report_file.h"

#include <cstdarg>
#include <cstdio>

#include "document/report_lines.h"
#include "numerics/random/random_source.h"
#include "platform/text_scan.h"

namespace {

void WriteLine(CArchive& ar, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WriteLine(CArchive& ar, const char* format, ...) {
    char buffer[kReportLineBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    ar.WriteString(buffer);
}

}  // namespace

const char* PageName(PageKind page) {
    switch (page) {
        case PAGE_BAR_CHART:
            return "Bar Chart";
        case PAGE_PLEVELS:
            return "Plevels";
        case PAGE_POWER:
            return "Power";
        case PAGE_NONE:
            break;
    }
    return "None";
}

std::uint64_t DefaultPLevels(const ReportSource& source) {
    return source.page.Substream();
}

std::uint64_t DefaultNext(const ReportSource& source, int repeats) {
    // Each p-level's sample draws from a substream of its own, one after another.
    return repeats > 0 ? source.pLevels + static_cast<std::uint64_t>(repeats)
                       : source.page.Substream();
}

void WriteReport(CArchive& ar, const Report& report) {
    const CNumericLocaleScope cLocale;  // "0.500000" whatever the user's locale
    WriteLine(ar, "Page: %s\r\n", PageName(report.page));
    if (const auto& model = report.model) {
        WriteLine(ar, "p = %lf\r\n", model->p);
        WriteLine(ar, "Method of modelling: %s\r\n", MethodName(model->method));
        WriteLine(ar, "Sample size = %d\r\n", model->sampleSize);
    }
    if (const auto& hypothesis = report.hypothesis) {
        WriteLine(ar, "Hypothesis with p0 = %lf\r\n", hypothesis->p0);
        WriteLine(ar, "Size of array of plevels = %d\r\n", hypothesis->repeats);
    }
    const bool powerPage = report.page == PAGE_POWER;
    const int repeats = report.hypothesis ? report.hypothesis->repeats : 0;
    if (const auto& power = report.power) {
        WriteLine(ar, "Size of array of powers = %d\r\n", GRID_POINTS);
        if (powerPage && power->level) WriteLine(ar, "probability level = %lf\r\n", *power->level);
        // Like the source line, where readers that do not know it look for nothing.
        if (powerPage && power->repeats != repeats) {
            WriteLine(ar, "%s%d\r\n", kReportPowerRepeatsLine, power->repeats);
        }
    }
    // An estimated hypothesis: where readers that do not know the line look for nothing, so
    // that they test the samples against the model's p that the hypothesis line states.
    if (report.hypothesis && report.hypothesis->kind != Hypothesis::kP0Given) {
        WriteLine(ar, "%s%s\r\n", kReportEstimateLine, HypothesisWord(report.hypothesis->kind));
    }
    // The long-period source's study can be run again exactly from where it began. The line
    // stands where readers that do not know it look for nothing, before the results; a report
    // of the classic source has none and stays as it always was.
    if (const auto& source = report.source) {
        char line[kReportLineBuffer];
        int length = std::snprintf(line, sizeof line, "%s%s, seed = %lld, substream = %llu",
                                   kReportSourceLine, RandomSourceName(RandomSourceKind::kPhilox),
                                   static_cast<long long>(source->page.Seed()),
                                   static_cast<unsigned long long>(source->page.Substream()));
        const auto field = [&](const char* name, std::uint64_t value) {
            length += std::snprintf(line + length, sizeof line - length, ", %s = %llu", name,
                                    static_cast<unsigned long long>(value));
        };
        if (source->pLevels != DefaultPLevels(*source)) field(kReportPLevelsField, source->pLevels);
        if (source->next != DefaultNext(*source, repeats)) field(kReportNextField, source->next);
        WriteLine(ar, "%s\r\n", line);
    }
    // Written for the exact tails alone, where readers that do not know it look for nothing:
    // a report of the classic tails stays as it always was.
    if (report.tails == ChiSquareTails::kExact) {
        WriteLine(ar, "%s%s\r\n", kReportTailsLine, ChiSquareTailsName(report.tails));
    }
    WriteLine(ar, "\r\nResults:\r\n\r\n");

    if (report.page == PAGE_BAR_CHART && report.test) {
        WriteLine(ar, "Chi Square = %lf\r\n", report.test->result.statistic);
        WriteLine(ar, "Degree of freedom = %d\r\n", report.test->result.degreesOfFreedom);
        WriteLine(ar, "plevel = %lf\r\n", report.test->pLevel);
    } else if (report.page == PAGE_PLEVELS && report.pLevelTable) {
        const ReportPLevels& table = *report.pLevelTable;
        WriteLine(ar, "alpha  plevel\r\n");
        for (int i = 1; i < GRID_POINTS; ++i) {
            WriteLine(ar, "%5.2lf  %5.2lf \r\n", kGrid[i],
                      static_cast<double>(table.below[i]) / table.repeats);
        }
    } else if (powerPage && report.power) {
        const ReportPower& power = *report.power;
        WriteLine(ar, " p     power \r\n");
        for (int k = 0; k < GRID_POINTS; ++k) {
            WriteLine(ar, "%5.2lf  %5.2lf \r\n", kGrid[k],
                      static_cast<double>(power.rejections[k]) / power.repeats);
        }
    }
}
