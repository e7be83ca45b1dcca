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

std::string PageTitle(const CSivrakDoc& doc) {
    return std::string("Sivrak: ") + (doc.m_sweep ? "Power sweep" : PageName(doc.m_page));
}

std::string PageFileName(const CSivrakDoc& doc) {
    if (!doc.m_model) return "page";
    const std::string p = "-p" + ParameterText(doc.m_model->m_p);
    if (doc.m_sweep) return "sweep" + p;
    const char* kind = doc.m_page == PAGE_BAR_CHART ? "sample"
                       : doc.m_page == PAGE_PLEVELS ? "plevels"
                       : doc.m_page == PAGE_POWER   ? "power"
                                                    : "model";
    return kind + p + "-n" + std::to_string(doc.m_sampleSize);
}

bool PageFileBytes(CSivrakView& view, PageFile kind, const PageRenderer& render, std::string& bytes,
                   std::string& error) {
    const CSivrakDoc* doc = view.GetDocument();
    if (!doc) {
        error = "nothing to export: there is no document";
        return false;
    }
    if (kind == PageFile::kCsv) return PageCsv(*doc, bytes, error);
    if (!doc->m_model && !doc->m_sweep) {
        error = "nothing to draw: the page is empty until parameters are set";
        return false;
    }
    const PageFormat format = kind == PageFile::kSvg   ? PageFormat::Svg
                              : kind == PageFile::kPng ? PageFormat::Png
                                                       : PageFormat::Pdf;
    CRect client;
    view.GetClientRect(&client);
    return render(
        format, client.right - client.left, client.bottom - client.top, PageTitle(*doc),
        [&](CDC* dc) { view.OnDraw(dc); }, bytes, error);
}
