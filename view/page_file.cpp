#include "view/page_file.h"

#include <algorithm>
#include <cctype>

#include "platform/quoted.h"
#include "view/page_csv.h"
#include "view/page_header.h"

bool PageFileOf(const std::string& path, PageFile& kind, std::string& error) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    std::string ext;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        ext = path.substr(dot);
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    if (ext == ".svg") {
        kind = PageFile::kSvg;
    } else if (ext == ".png") {
        kind = PageFile::kPng;
    } else if (ext == ".pdf") {
        kind = PageFile::kPdf;
    } else if (ext == ".csv") {
        kind = PageFile::kCsv;
    } else {
        error = ext.empty() ? "the file type is missing: name the file .svg, .png, .pdf or .csv"
                            : "unknown file type " + Quoted(ext) + ": use .svg, .png, .pdf or .csv";
        return false;
    }
    return true;
}

std::string PageTitle(const PageData& page) {
    if (page.dataTest) return "Sivrak: Data test";
    return std::string("Sivrak: ") + (page.sweep ? "Power sweep" : PageName(page.kind));
}

std::string PageFileName(const PageData& page) {
    if (page.dataTest) {
        // An estimate has no p0 to name: "data-ml-n100", "data-grouped-n100".
        const Hypothesis hypothesis = page.dataTest->settings.hypothesis;
        const std::string p = hypothesis == Hypothesis::kP0Given
                                  ? "p" + ParameterText(page.dataTest->p0)
                                  : std::string(HypothesisWord(hypothesis));
        return "data-" + p + "-n" + std::to_string(page.dataTest->table.total);
    }
    if (!page.model) return "page";
    const std::string p = "-p" + ParameterText(page.model->m_p);
    if (page.sweep) return "sweep" + p;
    const char* kind = page.kind == PAGE_BAR_CHART ? "sample"
                       : page.kind == PAGE_PLEVELS ? "plevels"
                       : page.kind == PAGE_POWER   ? "power"
                                                   : "model";
    return kind + p + "-n" + std::to_string(page.sampleSize);
}

bool PageFileBytes(CSivrakView& view, PageFile kind, const PageRenderer& render, std::string& bytes,
                   std::string& error) {
    const CSivrakDoc* doc = view.GetDocument();
    if (!doc) {
        error = "nothing to export: there is no document";
        return false;
    }
    const PageData page = doc->ShownPage();
    if (kind == PageFile::kCsv) return PageCsv(page, bytes, error);
    if (!page.model && !page.sweep && !page.dataTest) {
        error = "nothing to draw: the page is empty until parameters are set";
        return false;
    }
    const PageFormat format = kind == PageFile::kSvg   ? PageFormat::Svg
                              : kind == PageFile::kPng ? PageFormat::Png
                                                       : PageFormat::Pdf;
    CRect client;
    view.GetClientRect(&client);
    return render(
        format, client.right - client.left, client.bottom - client.top, PageTitle(page),
        [&](CDC* dc) { view.OnDraw(dc); }, bytes, error);
}
