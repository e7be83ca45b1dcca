#include "view/page_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <variant>
#include <vector>

#include "numerics/gof/chisquare.h"
#include "numerics/models/count_models.h"
#include "numerics/studies/monte_carlo.h"
#include "platform/text_scan.h"
#include "view/page_header.h"

std::string TableNumber(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {

std::string Number(double value) {
    return TableNumber(value);
}

// printf formatting, in the "C" locale whatever the front end set.
std::string Printed(const char* format, double value) {
    const CNumericLocaleScope cLocale;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

bool PageNumbers(const PageData& page, std::string& csv, std::string& error);

// One row per grid point: the grid value as the page labels it (0.15, not the running sum
// 0.15000000000000002 the experiments use inside), then the page's own columns.
std::string GridRows(const char* header, const int* counts, const auto& otherColumns) {
    std::string csv = header;
    for (int i = 0; i < GRID_POINTS; ++i) {
        csv += Printed("%.2f", kGrid[i]) + "," + std::to_string(counts[i]) + "," + otherColumns(i) +
               "\n";
    }
    return csv;
}

// The comment line of a page of the long-period source; empty for the classic source.
std::string SourceComment(const PageData& page) {
    const auto* philox = std::get_if<PhiloxStream>(&page.start);
    if (!philox) return {};
    return std::string("# random source: ") + RandomSourceName(RandomSourceKind::kPhilox) +
           ", seed " + std::to_string(philox->Seed()) + ", substream " +
           std::to_string(philox->Substream()) + "\n";
}

}  // namespace

bool PageCsv(const PageData& page, std::string& csv, std::string& error) {
    if (page.dataTest) {
        csv = DataTestPageCsv(*page.dataTest);
        return true;
    }
    if (page.sweep) {
        csv = SweepCsv(*page.sweep);
        return true;
    }
    if (!PageNumbers(page, csv, error)) return false;
    // The classic source's period outgrown comes first: the numbers below it repeat themselves.
    const std::string warning = page.warning.empty() ? "" : "# " + std::string(page.warning) + "\n";
    // The exact tails are said; the classic ones, which every page had before them, are not.
    const std::string tails = page.tails == ChiSquareTails::kExact
                                  ? "# chi-square tails: exact (regularised incomplete gamma)\n"
                                  : "";
    csv = warning + SourceComment(page) + tails + csv;
    return true;
}

namespace {

bool PageNumbers(const PageData& page, std::string& csv, std::string& error) {
    const char* const none = "the page shows no data to write as CSV";
    switch (page.kind) {
        case PAGE_BAR_CHART: {
            const Sample* sample = page.sample;
            if (!page.model || !sample || sample->m_classes < 1) break;
            csv.clear();
            if (page.singleTest) {
                const SingleTestResult& test = *page.singleTest;
                csv = "# Pearson's chi-square test: groups = " +
                      std::to_string(test.degreesOfFreedom + 1) +
                      ", statistic = " + Number(test.statistic) +
                      ", degrees of freedom = " + std::to_string(test.degreesOfFreedom) +
                      ", p-level = " + Number(page.pLevel) + "\n";
            }
            csv += "class,observed,expected\n";
            const double n = sample->m_size;
            // The classes as the test forms them, the last the open tail.
            std::vector<double> probabilities(sample->m_classes);
            ClassProbabilities(*page.model, sample->m_classes, probabilities.data());
            for (int k = 0; k < sample->m_classes; ++k) {
                csv += std::to_string(k) + "," + std::to_string(sample->m_frequencies[k]) + "," +
                       Number(n * probabilities[k]) + "\n";
            }
            return true;
        }
        case PAGE_PLEVELS: {
            if (!page.pLevelCounts || !page.uniformCounts || page.repeats < 1) break;
            const int m = page.repeats;
            const double half = DkwHalfWidth(m);
            std::string header = "# p-levels: " + std::to_string(m);
            if (page.hypothesis != Hypothesis::kP0Given) {
                header += " (hypothesis: geometric, " + EstimateText(page.hypothesis) + ")";
            }
            if (page.pLevels) {
                const UniformFit fit = page.fit();
                header += "; Kolmogorov-Smirnov D = " + Number(fit.distance) +
                          " from the uniform law, p-value = " + Number(fit.pValue);
            }
            header += "; 95% Dvoretzky-Kiefer-Wolfowitz band of the fraction below: +-" +
                      Number(half) + "\nlevel,p_levels_below,uniform_count,band_lower,band_upper\n";
            csv = GridRows(header.c_str(), page.pLevelCounts, [&](int i) {
                const double f = static_cast<double>(page.pLevelCounts[i]) / m;
                return std::to_string(page.uniformCounts[i]) + "," +
                       Number(std::max(0.0, f - half)) + "," + Number(std::min(1.0, f + half));
            });
            return true;
        }
        case PAGE_POWER: {
            if (!page.power || page.powerRepeats < 1) break;
            const int m = page.powerRepeats;
            const std::string header = "# repetitions: " + std::to_string(m) +
                                       "; 95% Wilson score interval of each power\n"
                                       "p0,rejections,power,lower,upper\n";
            csv = GridRows(header.c_str(), page.power, [&](int i) {
                const Interval interval = WilsonInterval(page.power[i], m);
                return Number(static_cast<double>(page.power[i]) / m) + "," +
                       Number(interval.lower) + "," + Number(interval.upper);
            });
            return true;
        }
        default:
            break;
    }
    error = none;
    return false;
}

}  // namespace

namespace {

std::string Optional(const std::optional<double>& value) {
    return value ? Number(*value) : std::string();
}

// A row's statistic; none where the grouped likelihood has no maximum to sum it under.
std::optional<double> DataValue(const DataTestRow& row) {
    if (std::isnan(row.value)) return std::nullopt;
    return row.value;
}

// "p0 = 0.25"; "p estimated by maximum likelihood, p-hat = 0.3" and so on.
std::string DataHypothesisText(const DataTest& test) {
    if (test.settings.hypothesis == Hypothesis::kP0Given) return "p0 = " + Number(test.p0);
    return EstimateText(test.settings.hypothesis) + ", p-hat = " + Number(test.ModelP());
}

}  // namespace

std::string DataTestPageCsv(const DataTest& test) {
    std::string csv = "# data: " + test.name + ", n = " + std::to_string(test.table.total) +
                      ", geometric with " + DataHypothesisText(test) +
                      ", least expected count of a group = " + Number(test.settings.minExpected) +
                      "\n";
    for (std::size_t s = 0; s < test.rows.size(); ++s) {
        const DataTestRow& row = test.rows[s];
        csv += "# " + StatisticWord(row.statistic) + ": groups = " + std::to_string(row.groups) +
               ", statistic = " + Optional(DataValue(row)) +
               ", degrees of freedom = " + std::to_string(row.DegreesOfFreedom()) +
               ", p-level = " + Optional(row.pAsymptotic);
        if (s < test.monteCarlo.size()) {
            csv += ", Monte Carlo p-value = " + Number(test.monteCarlo[s].p) + " (" +
                   std::to_string(test.monteCarloSamples) +
                   (test.fixedGroups ? " samples on the data's groups" : " samples") +
                   ", standard error " + Number(test.monteCarlo[s].standardError) + ")";
        }
        csv += "\n";
    }
    csv += "value,observed,expected\n";
    const std::vector<double> expected =
        DataExpectedCounts(test.table, test.ModelP(), LastClass::kOpenTail);
    for (std::size_t v = 0; v < expected.size(); ++v) {
        csv += std::to_string(v) + "," + std::to_string(test.table.counts[v]) + "," +
               Number(expected[v]) + "\n";
    }
    return csv;
}

std::string DataTestCsv(const DataTest& test) {
    std::string csv = std::string(kDataTestColumns) + "\n";
    for (std::size_t s = 0; s < test.rows.size(); ++s) {
        const DataTestRow& row = test.rows[s];
        csv += StatisticWord(row.statistic) + "," + std::to_string(row.groups) + "," +
               std::to_string(row.DegreesOfFreedom()) + "," + Optional(DataValue(row)) + "," +
               Optional(row.pAsymptotic) + ",";
        if (s < test.monteCarlo.size()) {
            csv += Number(test.monteCarlo[s].p) + "," + Number(test.monteCarlo[s].standardError);
        } else {
            csv += ",";
        }
        csv += "," + Optional(row.pHat) + "\n";
    }
    return csv;
}

bool PLevelsList(const PageData& page, std::string& text, std::string& error) {
    if (!page.pLevels || page.repeats < 1) {
        error = "there are no p-levels: run plevels first";
        return false;
    }
    text.clear();
    for (int i = 0; i < page.repeats; ++i) text += Number(page.pLevels[i]) + "\n";
    return true;
}

std::string PartText(const SweepSource& source) {
    std::string text = std::to_string(source.part);
    if (source.lastPart != source.part) text += "-" + std::to_string(source.lastPart);
    return text + "/" + std::to_string(source.parts);
}

SweepRowText::SweepRowText(const SweepTable& table, int columns)
    : m_table(table), m_columns(columns) {
    for (const Statistic& statistic : table.statistics) {
        m_statistics.push_back(StatisticWord(statistic));
    }
    m_tail = std::string(",") + UntestableRuleName(table.rule) + "," +
             Number(table.settings.minExpected);
    if (table.source) {
        m_tail += std::string(",") + RandomSourceName(RandomSourceKind::kPhilox) + "," +
                  std::to_string(table.source->seed) + "," +
                  std::to_string(table.source->substream) + "," + PartText(*table.source) + ",";
    } else {
        m_tail += std::string(",") + RandomSourceName(RandomSourceKind::kClassic) + ",,,,";
    }
}

void SweepRowText::Append(const SweepRow& row, const CorrectedRow* corrected,
                          std::string& out) const {
    const RowShare share = ShareOf(row, m_table.rule);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Interval interval =
        share.of > 0 ? WilsonInterval(share.counted, share.of) : Interval{nan, nan};
    // A table without a whole sweep's repetitions has rows that are each whole.
    const std::string model = SweepRowModel(m_table, row);
    const bool geometric = IsGeometricText(model);
    out += (geometric ? Number(row.p) + "," + m_table.method
                      : std::string(",") + TabledModel::kGenerator) +
           "," + std::to_string(row.sampleSize) + "," +
           (row.hypothesis == Hypothesis::kP0Given ? Number(row.p0) : std::string()) + "," +
           Number(row.alpha) + "," + std::to_string(row.repeats) + "," +
           std::to_string(share.counted) + "," +
           Number(share.of > 0 ? static_cast<double>(share.counted) / share.of : nan) + "," +
           Number(interval.lower) + "," + Number(interval.upper) + "," +
           std::to_string(row.untestable) + m_tail +
           std::to_string(m_table.wholeRepeats > 0 ? m_table.wholeRepeats : row.repeats);
    if (m_columns == kSweepColumnsCountBeforeModel) return;
    out += model.find(',') == std::string::npos ? "," + model : ",\"" + model + "\"";
    out += "," + m_statistics[static_cast<std::size_t>(row.statistic)];
    out += "," + (row.asymptoticPower < 0.0 ? "" : Number(row.asymptoticPower));
    if (m_columns == kSweepColumnsCountBeforeTails) return;
    out += ",";
    out += ChiSquareTailsName(m_table.settings.tails);
    if (m_columns == kSweepColumnsCountBeforeHypothesis) return;
    out += std::string(",") + HypothesisWord(row.hypothesis);
    if (m_columns == kSweepColumnsCountBeforeCorrected) return;
    AppendCorrected(row, corrected, out);
}

void SweepRowText::AppendCorrected(const SweepRow& row, const CorrectedRow* corrected,
                                   std::string& out) const {
    const std::optional<RowShare> share = CorrectedShareOf(row, corrected, m_table.rule);
    if (!share) {
        out += ",,,,,";
        return;
    }
    if (share->of > 0) {
        const Interval interval = WilsonInterval(share->counted, share->of);
        out += "," + Number(static_cast<double>(share->counted) / share->of) + "," +
               Number(interval.lower) + "," + Number(interval.upper);
    } else {
        out += ",,,";
    }
    // The bootstrap test of p estimated has neither (its rows' figures are -1 and NaN).
    out += "," + (corrected->attainedSize < 0.0 ? "" : Number(corrected->attainedSize)) + "," +
           (std::isnan(corrected->criticalValue) ? "" : Number(corrected->criticalValue));
}

void WriteSweepCsv(const SweepTable& table, const std::function<void(const std::string&)>& write,
                   const std::function<void(std::size_t rows)>& written) {
    constexpr std::size_t kPiece = 1 << 20;
    std::string csv = kSweepColumns;
    // A search for n appends its answer to every row, after the sweep's own columns.
    std::string answer;
    if (table.target) {
        csv += ",target,answer,answer_low,answer_high";
        const auto text = [](std::optional<int> n) { return n ? std::to_string(*n) : ""; };
        const std::optional<SizeRange>& range = table.answerRange;
        answer = "," + Number(*table.target) + "," + text(table.answer) + "," +
                 text(range ? std::optional<int>(range->low) : std::nullopt) + "," +
                 text(range ? std::optional<int>(range->high) : std::nullopt);
    }
    csv += "\n";
    const SweepRowText text(table);
    std::size_t rows = 0;
    for (const SweepRow& row : table.rows) {
        text.Append(row, CorrectedRowOf(table, row), csv);
        csv += answer;
        csv += '\n';
        ++rows;
        if (csv.size() >= kPiece) {
            write(csv);
            csv.clear();
            if (written) written(rows);
        }
    }
    write(csv);
    if (written) written(rows);
}

std::string SweepCsv(const SweepTable& table) {
    std::string csv;
    WriteSweepCsv(table, [&](const std::string& piece) { csv += piece; });
    return csv;
}
