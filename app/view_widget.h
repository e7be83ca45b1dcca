// The window's drawing surface: the host of the one CSivrakView, painting it through the Qt
// device context. While a command runs on its own thread the document may change under the
// view at any moment, so the surface then shows the page as it was last painted (a recording,
// stretched to the window if it is resized meanwhile), and paints from the document again once
// the command has ended.
#pragma once

#include <QPicture>
#include <QWidget>

#include "platform/document.h"

class CView;

class CViewWidget : public QWidget, public ViewHost {
  public:
    CViewWidget(CView& view, QWidget* parent);
    ~CViewWidget() override;

    CRect ClientRect() const override;
    // May be called from the thread that runs a command: the repaint is queued.
    void Invalidate(bool erase) override;

    // Paint from the recording of the last page until Thaw; called before a command starts.
    void Freeze();
    void Thaw();
    bool IsFrozen() const { return m_frozen; }

    // Draws the view's page with `painter` on the widget's client area, on white paper: the
    // window, the printer and the preview use the same drawing.
    void DrawPage(QPainter& painter);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    CView& m_view;
    QPicture m_snapshot;
    QSize m_snapshotSize;  // the size the snapshot was laid out for
    bool m_frozen = false;
};
