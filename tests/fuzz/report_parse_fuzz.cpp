// libFuzzer target for the report parser alone: arbitrary bytes go through ParseReport, with no
// document and no experiment, so that tens of thousands of inputs a second reach the reading of
// every line. Beside it, report_fuzz reads whole reports into a document.
//
// Each input is parsed against a study that holds nothing and against one that holds a model
// and p-levels. What is accepted must write a well-formed report that reads back and writes
// again to the same bytes: a saved report opens as it was saved.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "document/report_file.h"
#include "written_report.h"

namespace {

std::string Write(const Report& report) {
    CArchive ar;
    WriteReport(ar, report);
    return ar.Bytes();
}

void ParseAndCheck(const std::string& bytes, const ReportBasis& basis) {
    CArchive in(bytes);
    const std::variant<Report, ReportError> read = ParseReport(in, basis);
    if (const auto* error = std::get_if<ReportError>(&read)) {
        Check(!error->message.empty() && error->message.ends_with("."));
        return;
    }
    const std::string written = Write(std::get<Report>(read));
    CheckWritten(written);
    CArchive again(written);
    const std::variant<Report, ReportError> reread = ParseReport(again, basis);
    Check(std::holds_alternative<Report>(reread));
    Check(Write(std::get<Report>(reread)) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ParseAndCheck(bytes, ReportBasis{});
    ParseAndCheck(bytes, ReportBasis{true, 100, 20});
    return 0;
}
