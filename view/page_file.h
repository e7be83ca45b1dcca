// The files a page is written to: its picture as the window shows it (SVG, PNG or PDF) or its
// numbers (CSV). sivrak-cli's export step and the window's File > Export and Edit > Copy write
// them by this code; each front end brings its own drawing of the picture.
#pragma once

#include <functional>
#include <string>

#include "platform/dc.h"
#include "platform/page_format.h"
#include "view/sivrak_view.h"

enum class PageFile { kSvg, kPng, kPdf, kCsv };

// The kind of file an extension names (.svg, .png, .pdf or .csv, in any case); false with the
// reason when the name has none of them.
bool PageFileOf(const std::string& path, PageFile& kind, std::string& error);

// Draws `draw` on a white picture `width` x `height` units large in `format`, titled `title`,
// into a file's bytes; false with the reason when it cannot.
using PageRenderer = std::function<bool(
    PageFormat format, int width, int height, const std::string& title,
    const std::function<void(CDC*)>& draw, std::string& bytes, std::string& error)>;

// The title a picture of the page carries: "Sivrak: " and the page's name ("Power sweep" while
// the page is a sweep).
std::string PageTitle(const PageData& page);

// The name a file of the page is offered under, without its extension: the page's kind and the
// model, "sample", "plevels", "power" or "model" (parameters alone), then "-p" and the model's p
// as the page labels it and "-n" and the sample size ("power-p0.30-n100"); a sweep's "sweep-p"
// and the model's p alone ("sweep-p0.30"), its sample sizes being many; a test of the user's data
// "data-p", its p0 and "-n" and its size ("data-p0.40-n20"); "page" without a model.
std::string PageFileName(const PageData& page);

// The page of `view` as a file of `kind`: a picture drawn by `render` at the size of the view's
// window, or its numbers (PageCsv). False with a one-line reason when there is nothing to write:
// no document, a page without a model or without data.
bool PageFileBytes(CSivrakView& view, PageFile kind, const PageRenderer& render, std::string& bytes,
                   std::string& error);
