// libFuzzer target for the report reader: arbitrary bytes go through CSivrakDoc::Serialize on a
// loading archive, then the document is written back and what the writer promises is checked.
//
// One fresh document per input, so that every crash replays from its input alone (which
// libFuzzer's minimising and reproducing rely on). Since the document is never cleared before
// a report is read, a report's outcome also depends on what earlier reports left behind; to
// reach those states too, an input may hold several reports separated by NUL bytes (which no
// written report contains), read one after another into the same document.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "document/sivrak_doc.h"
#include "platform/archive.h"
#include "written_report.h"

namespace {

// Reports read per input: two already carry state from one to the next. Each may run the
// p-level experiment and its check runs it again; at the smallest model p one run costs about
// a tenth of a second here, so more reports would push the slowest inputs towards a second.
constexpr std::size_t kMaxReports = 2;

std::string Write(const CSivrakDoc& doc) {
    CArchive ar;
    const_cast<CSivrakDoc&>(doc).Serialize(ar);  // storing changes nothing in the document
    return ar.Bytes();
}

// The bytes read successfully, or throws CArchiveException.
void Read(CSivrakDoc& doc, const std::string& bytes) {
    CArchive ar(bytes);
    doc.Serialize(ar);
}

std::string SixDecimals(double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

// Seeded, so that runs replay (the constructor seeds from the clock), and on one worker: the
// reader is what is fuzzed here, and starting threads for every input's p-level experiment
// would take most of the time (the engine's workers have tests of their own).
void Prepare(CSivrakDoc& doc) {
    doc.SeedSources(1);
    doc.SetWorkers(1);
}

bool IsExponential(const GeomDistribution& model) {
    return dynamic_cast<const ExpGeom*>(&model) != nullptr;
}

// A document that holds a model writes a report that stands on its own: read into a fresh
// document it gives the same model, tails and hypothesis back, to the precision written.
void CheckReadsBack(const CSivrakDoc& doc, const std::string& written) {
    CSivrakDoc fresh;
    Prepare(fresh);
    try {
        Read(fresh, written);
    } catch (const CArchiveException&) {
        __builtin_trap();
    }
    Check(fresh.Page() == doc.Page());
    Check(fresh.Model() != nullptr);
    Check(IsExponential(*fresh.Model()) == IsExponential(*doc.Model()));
    Check(SixDecimals(fresh.Model()->m_p) == SixDecimals(doc.Model()->m_p));
    Check(fresh.SampleSize() == doc.SampleSize());
    Check(fresh.PageTests() == doc.PageTests());
    Check((fresh.Hypothesis() != nullptr) == (doc.Hypothesis() != nullptr));
    if (doc.Hypothesis()) {
        Check(SixDecimals(fresh.Hypothesis()->m_p) == SixDecimals(doc.Hypothesis()->m_p));
        Check(fresh.Repeats() == doc.Repeats());
    }
}

// The input cut at NUL bytes into at most kMaxReports reports; the rest of the input is
// dropped. Empty pieces are skipped, as the front end never reads an empty file.
std::vector<std::string> SplitReports(std::string_view input) {
    std::vector<std::string> reports;
    while (reports.size() < kMaxReports) {
        const std::size_t cut = input.find('\0');
        const std::string_view piece = input.substr(0, cut);
        if (!piece.empty()) reports.emplace_back(piece);
        if (cut == std::string_view::npos) break;
        input.remove_prefix(cut + 1);
    }
    return reports;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CSivrakDoc doc;
    Prepare(doc);

    std::string before = Write(doc);
    CheckWritten(before);
    for (const std::string& report : SplitReports({reinterpret_cast<const char*>(data), size})) {
        bool read = true;
        try {
            Read(doc, report);
        } catch (const CArchiveException&) {
            read = false;  // a report whose values cannot work
        }
        const std::string after = Write(doc);
        CheckWritten(after);
        if (!read) {
            // A refused report leaves the document as it was.
            Check(after == before);
        } else if (doc.Model()) {
            CheckReadsBack(doc, after);
        }
        before = after;
    }
    return 0;
}
