// Dialog units, and the layout of a dialog's controls from their template rectangles.
#pragma once

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <vector>

// Dialog units of a font: a quarter of its average character width across, an eighth of its
// height down.
struct DialogUnits {
    explicit DialogUnits(const QFont& font);
    // Edges convert one by one, so that rectangles touching or nested in dialog units stay so.
    QRect ToPixels(int x, int y, int width, int height) const;
    int baseX;  // average width of a letter, in pixels
    int baseY;  // height of a line, in pixels
};

// One control of a dialog being laid out, in pixels.
struct ControlPlace {
    QRect area;      // the template's rectangle; where the control goes once laid out
    QSize needed;    // the least size its text shows whole in; empty when it has no text
    QMargins inset;  // a frame's: the room its title and lines take from what stands inside
    bool isFrame = false;
};

// Lays the controls out from their template rectangles for the font at hand, which may be wider
// or taller than the one the template was drawn for. A control that needs more room than its
// rectangle grows to the right and down; what stands inside a frame goes below the frame's title,
// all of it by the same amount. Whatever stands after a grown or moved control in the same row
// (or column) moves on with it by as much, keeping the template's gap, and so do the frames
// around it and the dialog's edge; controls that share their left (top) edge in the template keep
// sharing it. Returns the dialog's size; `dialog` is the template's.
QSize FitControls(std::vector<ControlPlace>& places, QSize dialog);
