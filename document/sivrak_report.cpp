// The report: a plain text with CR LF line ends that states the parameters of the experiments
// and the results of the page shown. Reading takes back the parameters only and repeats the
// p-level experiment with them; the results section is never read.
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "document/parameter_dialogs.h"
#include "document/sivrak_doc.h"
#include "platform/archive.h"
#include "platform/cursor.h"
#include "platform/text_scan.h"

namespace {

// Every line is formatted into a buffer of this size.
constexpr int kLineBuffer = 1000;

// The beginning of the line that names the long-period source, its seed and the substream the
// page's experiment began at: "Random source = philox, seed = 42, substream = 17".
constexpr const char* kSourceLine = "Random source = ";

void WriteLine(CArchive& ar, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WriteLine(CArchive& ar, const char* format, ...) {
    char buffer[kLineBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    ar.WriteString(buffer);
}

// Fraction of the p-levels strictly below `level`.
double FractionBelow(const double* pLevels, int repeats, double level) {
    int below = 0;
    for (int j = 0; j < repeats; ++j) {
        if (pLevels[j] < level) ++below;
    }
    return static_cast<double>(below) / repeats;
}

}  // namespace

void CSivrakDoc::Serialize(CArchive& ar) {
    const CNumericLocaleScope cLocale;  // "0.500000" whatever the user's locale
    if (ar.IsStoring()) {
        WriteReport(ar);
    } else {
        ReadReport(ar);
    }
}

void CSivrakDoc::WriteReport(CArchive& ar) const {
    WriteLine(ar, "Page: %s\r\n", PageName(m_page));
    if (m_model) {
        WriteLine(ar, "p = %lf\r\n", m_model->m_p);
        WriteLine(ar, "Method of modelling: %s\r\n", MethodName(*m_model));
        WriteLine(ar, "Sample size = %d\r\n", m_sampleSize);
    }
    if (m_hypothesis) {
        WriteLine(ar, "Hypothesis with p0 = %lf\r\n", m_hypothesis->m_p);
        WriteLine(ar, "Size of array of plevels = %d\r\n", m_repeats);
    }
    if (m_power) {
        WriteLine(ar, "Size of array of powers = %d\r\n", GRID_POINTS);
        if (m_page == PAGE_POWER) WriteLine(ar, "probability level = %lf\r\n", m_pLevel);
    }
    // The long-period source's study can be run again exactly from where it began. The line
    // stands where readers that do not know it look for nothing, before the results; a report
    // of the classic source has none and stays as it always was.
    const StudyStream page = PageStream();
    if (const auto* philox = std::get_if<PhiloxStream>(&page)) {
        WriteLine(ar, "%s%s, seed = %lld, substream = %llu\r\n", kSourceLine,
                  RandomSourceName(RandomSourceKind::kPhilox),
                  static_cast<long long>(philox->Seed()),
                  static_cast<unsigned long long>(philox->Substream()));
    }
    WriteLine(ar, "\r\nResults:\r\n\r\n");

    if (m_page == PAGE_BAR_CHART && m_singleTest) {
        WriteLine(ar, "Chi Square = %lf\r\n", m_singleTest->statistic);
        WriteLine(ar, "Degree of freedom = %d\r\n", m_singleTest->degreesOfFreedom);
        WriteLine(ar, "plevel = %lf\r\n", m_pLevel);
    } else if (m_page == PAGE_PLEVELS && m_pLevels) {
        WriteLine(ar, "alpha  plevel\r\n");
        for (int i = 1; i < GRID_POINTS; ++i) {
            WriteLine(ar, "%5.2lf  %5.2lf \r\n", kGrid[i],
                      FractionBelow(m_pLevels.get(), m_repeats, kGrid[i]));
        }
    } else if (m_page == PAGE_POWER && m_power) {
        WriteLine(ar, " p     power \r\n");
        for (int k = 0; k < GRID_POINTS; ++k) {
            WriteLine(ar, "%5.2lf  %5.2lf \r\n", kGrid[k],
                      static_cast<double>(m_power[k]) / m_powerRepeats);
        }
    }
}

namespace {

std::string Bounds(double low, double high) {
    return "between " + FormatDouble15(low) + " and " + FormatDouble15(high);
}

std::string Bounds(int low, int high) {
    return "between " + std::to_string(low) + " and " + std::to_string(high);
}

// Reads the lines of a report in their fixed order, keeping the last line current when the
// file ends early, and numbering them for messages.
class ReportLines {
  public:
    explicit ReportLines(CArchive& ar) : m_ar(ar) {}

    // Takes the next line; at the end of the file the last line stays current and this
    // returns false.
    bool Next() {
        if (!m_ar.ReadString(m_line, kLineBuffer)) return false;
        ++m_number;
        return true;
    }
    const std::string& Line() const { return m_line; }
    bool Is(const char* text) const { return m_line == text; }
    bool StartsWith(const char* prefix) const { return m_line.starts_with(prefix); }

    // The line as "line N ("text")" for a message: at most 60 characters, anything but
    // printable ASCII shown as '?'.
    std::string Where() const {
        std::string shown;
        for (char c : m_line.substr(0, 60)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
        if (m_line.size() > 60) shown += "...";
        return "line " + std::to_string(m_number) + " (\"" + shown + "\")";
    }

    [[noreturn]] void Fail(const std::string& reason) const {
        throw CArchiveException(Where() + ": " + reason + ".");
    }

    // The line read as scanf reads it with the format `literal` followed by "%lf" or "%d":
    // a blank in the literal stands for any run of white space, white space may precede the
    // number, and text after it is ignored. False when it does not match.
    bool Scan(const char* literal, double& value) const {
        const char* number = AfterLiteral(literal);
        return number && ScanLeadingDouble(number, value);
    }
    // An integer outside the range of int does not match (scanf would leave it undefined).
    bool Scan(const char* literal, int& value) const {
        const char* number = AfterLiteral(literal);
        return number && ScanLeadingInt(number, value);
    }

    // A count line: a line that does not match leaves `previous` (0 when never set). Refused
    // when that leaves no count, or when the count lies outside 1 to `max`.
    // An integer too large for int is refused like any other count out of range.
    int ReadCount(const char* literal, int previous, int max, const std::string& what) const {
        int count = previous;
        if (!Scan(literal, count)) {
            if (HasInteger(literal)) Fail("the " + what + " must lie " + Bounds(1, max));
            if (previous == 0) Fail("the report gives no readable " + what);
        }
        if (count < 1 || count > max) Fail("the " + what + " must lie " + Bounds(1, max));
        return count;
    }

    // Goes to the first line of the results: past the heading "Results:" and the one empty
    // line that may follow it. False when the report has no heading or nothing after it.
    bool ToFirstResult() {
        while (!Is("Results:")) {
            if (!Next()) return false;
        }
        if (!Next()) return false;
        return !m_line.empty() || Next();
    }

  private:
    // Whether an integer, of any size, follows `literal` (blanks, a sign, then a digit).
    bool HasInteger(const char* literal) const {
        const char* text = AfterLiteral(literal);
        if (!text) return false;
        while (std::isspace(static_cast<unsigned char>(*text))) ++text;
        if (*text == '+' || *text == '-') ++text;
        return std::isdigit(static_cast<unsigned char>(*text));
    }

    // Where the number starts when the line begins with `literal` in scanf's sense, or null.
    const char* AfterLiteral(const char* literal) const {
        int consumed = -1;
        const std::string format = std::string(literal) + "%n";
        std::sscanf(m_line.c_str(), format.c_str(), &consumed);
        return consumed < 0 ? nullptr : m_line.c_str() + consumed;
    }

    CArchive& m_ar;
    std::string m_line;
    int m_number = 0;
};

// The three result lines of the bar-chart page, when its results begin with the first of
// them: a report without them gives no test. Once the first is there, all three must be, in
// this order and with values a test can have.
void ReadSingleTest(ReportLines& in, std::optional<SingleTestResult>& test, double& pLevel) {
    if (!in.ToFirstResult() || !in.StartsWith("Chi Square = ")) return;
    SingleTestResult result;
    if (!in.Scan("Chi Square = ", result.statistic) || !std::isfinite(result.statistic) ||
        result.statistic < 0.0) {
        in.Fail("the chi-square statistic must be a number of at least 0");
    }
    if (!in.Next() || !in.Scan("Degree of freedom = ", result.degreesOfFreedom) ||
        result.degreesOfFreedom < 0) {
        in.Fail("\"Degree of freedom = \" must follow with a whole number of at least 0");
    }
    double level = 0.0;
    if (!in.Next() || !in.Scan("plevel = ", level) || !(level >= 0.0 && level <= 1.0)) {
        in.Fail("\"plevel = \" must follow with a number " + Bounds(0.0, 1.0));
    }
    test = result;
    pLevel = level;
}

// The line of the long-period source, wherever it stands after the parameter blocks and before
// the empty line that precedes the results; none for a report of the classic source. Leaves
// that empty line current.
std::optional<PhiloxStream> ReadSourceLine(ReportLines& in) {
    std::optional<PhiloxStream> source;
    while (!in.Line().empty() && !in.Is("Results:")) {
        if (in.StartsWith(kSourceLine)) {
            const std::string& line = in.Line();
            const std::string seedAt = std::string(kSourceLine) +
                                       RandomSourceName(RandomSourceKind::kPhilox) + ", seed = ";
            const std::size_t substreamAt = line.find(", substream = ");
            std::int64_t seed = 0;
            std::uint64_t substream = 0;
            bool tooLarge = false;
            if (!line.starts_with(seedAt) || substreamAt == std::string::npos ||
                !ParseWholeInt64(line.substr(seedAt.size(), substreamAt - seedAt.size()).c_str(),
                                 seed, tooLarge) ||
                !ParseDigitsUint64(line.substr(substreamAt + 14), substream)) {
                in.Fail(std::string("the random source must read \"") + kSourceLine +
                        "philox, seed = S, substream = N\" with S and N whole numbers");
            }
            source = PhiloxStream(seed, substream);
        }
        if (!in.Next()) break;
    }
    return source;
}

// The power page's table: a heading of the words p and power, then one row "p power" for each
// point of the grid, each power a fraction between 0 and 1. Rows past the grid are ignored.
void ReadPowerTable(ReportLines& in, double (&powers)[GRID_POINTS]) {
    if (!in.ToFirstResult()) in.Fail("the power table is missing");
    char first[8], second[8], more;
    if (std::sscanf(in.Line().c_str(), "%7s %7s %c", first, second, &more) != 2 ||
        std::string(first) != "p" || std::string(second) != "power") {
        in.Fail("the power table must begin with the heading \"p power\"");
    }
    for (int k = 0; k < GRID_POINTS; ++k) {
        if (!in.Next()) {
            in.Fail("the power table ends after " + std::to_string(k) + " of its " +
                    std::to_string(GRID_POINTS) + " rows");
        }
        double p0 = 0.0;
        if (std::sscanf(in.Line().c_str(), "%lf %lf", &p0, &powers[k]) != 2) {
            in.Fail("a row of the power table needs two numbers, p and the power");
        }
        if (!(powers[k] >= 0.0 && powers[k] <= 1.0)) {
            in.Fail("the power must lie " + Bounds(0.0, 1.0));
        }
    }
}

}  // namespace

// Reading goes through the lines once, in a fixed order. Everything is read and checked
// before the document changes: a report whose values cannot work is refused whole, with a
// message that names the line, and the document stays as it was.
void CSivrakDoc::ReadReport(CArchive& ar) {
    ReportLines in(ar);

    // The page. Its line is what tells a report from any other file, which is refused before
    // it can take the report's place (and be overwritten by the next save).
    in.Next();
    if (!in.StartsWith("Page: ")) throw CArchiveException("it is not a Sivrak report.");
    PageKind page = PAGE_NONE;
    if (in.Is("Page: Bar Chart")) {
        page = PAGE_BAR_CHART;
    } else if (in.Is("Page: Plevels")) {
        page = PAGE_PLEVELS;
    } else if (in.Is("Page: Power")) {
        page = PAGE_POWER;
    }

    // The model block: p, method, sample size.
    std::optional<double> modelP;
    bool exponential = false;
    int sampleSize = m_sampleSize;
    in.Next();
    if (in.StartsWith("p = ")) {
        double p = 0.0;
        if (!in.Scan("p = ", p)) in.Fail("the model parameter p is not a number");
        if (!IsValidModelP(p)) {
            in.Fail("the model parameter p must lie " + Bounds(kMinModelP, 1.0));
        }
        modelP = p;
        in.Next();
        exponential = in.Is("Method of modelling: exponential");
        in.Next();
        sampleSize = in.ReadCount("Sample size = ", m_sampleSize, kMaxSampleSize, "sample size");
        in.Next();
    }
    const bool hasModel = modelP.has_value() || m_model != nullptr;

    // The hypothesis block: p0 and the number of p-levels.
    std::optional<double> p0;
    int repeats = m_repeats;
    if (in.StartsWith("Hypothesis with ")) {
        double value = 0.0;
        if (!in.Scan("Hypothesis with p0 = ", value) || !(value >= 0.0 && value <= 1.0)) {
            in.Fail("the hypothesised parameter p0 must be a number " + Bounds(0.0, 1.0));
        }
        if (!hasModel) in.Fail("a hypothesis needs a model, and the report gives none");
        p0 = value;
        in.Next();
        repeats = in.ReadCount("Size of array of plevels = ", m_repeats, kMaxRepeats,
                               "number of p-levels");
        in.Next();
    }

    // The power block: only the level is read, and only for the power page.
    std::optional<double> level;
    bool powerPage = false;
    if (in.StartsWith("Size of array of powers ") && page == PAGE_POWER) {
        powerPage = true;
        if (repeats < 1) {
            in.Fail("the power results need a number of p-levels, and the report gives none");
        }
        in.Next();
        double value = 0.0;
        if (in.Scan("probability level = ", value)) {
            if (!(value >= 0.0 && value <= 1.0)) {
                in.Fail("the probability level must be a number " + Bounds(0.0, 1.0));
            }
            level = value;
        }
    }

    // The source the report's experiments drew from: the long-period one where it names it,
    // from where the page's experiment began, else the classic one from where it stands.
    const std::optional<PhiloxStream> philox = ReadSourceLine(in);
    const StudyStream from = philox ? StudyStream(*philox) : StudyStream(m_stream);

    // The results that a page cannot be shown without: the single test of the bar-chart page
    // and the power table. The p-level table is not read: those p-levels are simulated anew.
    std::optional<SingleTestResult> singleTest;
    double singleTestPLevel = 0.0;
    if (page == PAGE_BAR_CHART) ReadSingleTest(in, singleTest, singleTestPLevel);
    double powers[GRID_POINTS];
    if (powerPage) ReadPowerTable(in, powers);

    // Everything checked. The new members are built aside, the p-level experiment included,
    // and stored only once all of them exist: a lack of memory on the way leaves the document
    // exactly as it was.
    std::unique_ptr<GeomDistribution> model;
    std::unique_ptr<Sample> sample;
    if (modelP) {
        if (exponential) {
            model = std::make_unique<ExpGeom>(*modelP);
        } else {
            model = std::make_unique<BernullyGeom>(*modelP);
        }
        sample = std::make_unique<Sample>(sampleSize);  // not drawn
    }
    std::unique_ptr<ExpGeom> hypothesis;
    PLevelResults results;
    if (p0) {
        hypothesis = std::make_unique<ExpGeom>(*p0);
        const GeomDistribution& experimentModel = model ? *model : *m_model;
        WarnOfStreamPeriod(KindOf(from), experimentModel,
                           static_cast<double>(repeats) * sampleSize);
        {
            CWaitCursorScope wait;
            results = SimulatePLevels(from, experimentModel, sampleSize, *hypothesis, repeats);
        }
    }
    // The table gives each power as a fraction to two decimals: the nearest count of the
    // repetitions gives that fraction back, so a save writes the table as it was read.
    std::unique_ptr<int[]> power;
    if (powerPage) {
        power = std::make_unique<int[]>(GRID_POINTS);
        for (int k = 0; k < GRID_POINTS; ++k) {
            power[k] = static_cast<int>(std::lround(powers[k] * repeats));
        }
    }
    // A report carries no sample: its bar-chart page shows the test it gives without bars,
    // never the bars of a sample drawn before (or by its own p-level experiment).
    std::unique_ptr<Sample> undrawn;
    if (page == PAGE_BAR_CHART && hasModel) undrawn = std::make_unique<Sample>(sampleSize);

    ShowPage(page);
    m_source = KindOf(from);
    Advance(from, from);
    if (model) {
        m_model = std::move(model);
        m_sampleSize = sampleSize;
    }
    if (sample) m_sample = std::move(sample);
    if (hypothesis) {
        m_hypothesis = std::move(hypothesis);
        m_repeats = repeats;
        StorePLevels(std::move(results));
    }
    if (powerPage) {
        if (level) m_pLevel = *level;
        m_power = std::move(power);
        m_powerRepeats = m_repeats;
    }
    if (page == PAGE_BAR_CHART) {
        if (undrawn) m_sample = std::move(undrawn);
        m_singleTest = singleTest;
        if (singleTest) m_pLevel = singleTestPLevel;
    }
}
