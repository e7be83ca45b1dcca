// A page drawn through the Qt device context into the bytes of a PNG, PDF or SVG file, in
// memory, without a display.
#pragma once

#include <functional>
#include <string>

#include "platform/dc.h"
#include "platform/page_format.h"

// Starts Qt's GUI machinery on its offscreen platform, once: fonts and painting need it, a
// display does not. Later calls do nothing.
void StartOffscreenGui();

// Draws `draw` on a white page `width` x `height` units large, one unit a pixel at 96 dots
// per inch (a PDF page of that size, an SVG of that view box), and puts the file's bytes in
// `bytes`. On failure returns false with a reason in `error`.
bool RenderPage(PageFormat format, int width, int height, const std::string& title,
                const std::function<void(CDC*)>& draw, std::string& bytes, std::string& error);
// The same for a screen of `pixelRatio` device pixels a unit (QT_SCALE_FACTOR=2, a desktop
// scaled to 200%): a PNG of width x height units has that many times the pixels each way, as
// the window shows it, at as many times 96 dots per inch, so that it keeps its size on paper.
// The drawings (SVG, PDF) are the same at any ratio.
bool RenderPageAt(PageFormat format, int width, int height, double pixelRatio,
                  const std::string& title, const std::function<void(CDC*)>& draw,
                  std::string& bytes, std::string& error);
