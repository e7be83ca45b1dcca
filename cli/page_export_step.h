// sivrak-cli's export step: the current page, as the window would show it at a chosen size,
// written as an SVG, PNG or PDF file, or its data as CSV.
#pragma once

#include <string>

#include "platform/document.h"
#include "view/sivrak_view.h"

// The client area the page is laid out in, in pixels.
struct PageSize {
    int width = 800;
    int height = 600;
};

// Reads "WxH": two positive integers of at most kMaxPageSide each.
bool ParsePageSize(const std::string& text, PageSize& size);
// An image 10000 units square takes 400 MB while it is drawn.
inline constexpr int kMaxPageSide = 10000;

// The view's window when there is no window: a fixed client area; repaints are not needed,
// since every export draws the page anew.
class FixedViewHost : public ViewHost {
  public:
    explicit FixedViewHost(PageSize size) : m_size(size) {}
    CRect ClientRect() const override { return {0, 0, m_size.width, m_size.height}; }
    void Invalidate(bool) override {}

  private:
    PageSize m_size;
};

// Whether export can write `path`: "-" (the CSV, to standard output), a file type it knows
// and, for an SVG, PNG or PDF file, the drawing module at hand, which this opens. False with the
// reason otherwise.
bool CheckExport(const std::string& path, std::string& error);
// What an export to `path` writes of the page of `view` (attached to its document, a sweep's
// page while the document shows one) laid out at `size`: the format its extension names (.svg,
// .png, .pdf, .csv, in any case), or the CSV for "-". On failure returns false with a one-line
// reason in `error`.
bool PageExportBytes(CSivrakView& view, PageSize size, const std::string& path, std::string& bytes,
                     std::string& error);
