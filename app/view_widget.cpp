#include "app/view_widget.h"

#include <QPainter>

#include "platform/qt/qt_dc.h"

CViewWidget::CViewWidget(CView& view, QWidget* parent) : QWidget(parent), m_view(view) {
    // The pages lay themselves out from the size of the window: every resize repaints whole.
    setAttribute(Qt::WA_StaticContents, false);
    // The page is a document on its own white paper, as printed, whatever the desktop's colours:
    // its ink is black. It paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAutoFillBackground(false);
    m_view.SetHost(this);
}

CViewWidget::~CViewWidget() {
    m_view.SetHost(nullptr);
}

CRect CViewWidget::ClientRect() const {
    return {0, 0, width(), height()};
}

void CViewWidget::Invalidate(bool) {
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

void CViewWidget::DrawPage(QPainter& painter) {
    painter.fillRect(rect(), Qt::white);
    CQtDC dc(&painter);
    m_view.OnDraw(&dc);
}

void CViewWidget::Freeze() {
    m_snapshot = QPicture();
    QPainter painter(&m_snapshot);
    DrawPage(painter);
    painter.end();
    m_snapshotSize = size();
    m_frozen = true;
}

void CViewWidget::Thaw() {
    m_frozen = false;
    m_snapshot = QPicture();
    update();
}

void CViewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_frozen) {
        painter.fillRect(rect(), Qt::white);
        if (!m_snapshotSize.isEmpty()) {
            painter.scale(width() / static_cast<double>(m_snapshotSize.width()),
                          height() / static_cast<double>(m_snapshotSize.height()));
        }
        painter.drawPicture(0, 0, m_snapshot);
    } else {
        DrawPage(painter);
    }
}
