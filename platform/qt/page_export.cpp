#include "platform/qt/page_export.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>
#include <memory>

#include "platform/qt/qt_dc.h"

namespace {

// Exported pages are laid out in pixels of an ordinary screen.
constexpr int kDotsPerInch = 96;

// Paints the white page and the drawing on an active painter.
bool Paint(QPainter& painter, int width, int height, const std::function<void(CDC*)>& draw) {
    if (!painter.isActive()) return false;
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    CQtDC dc(&painter);
    draw(&dc);
    return painter.end();
}

QtMessageHandler g_previousHandler = nullptr;

// Without a session (a batch run, a build machine) Qt warns that it makes its own runtime
// folder; that is expected here and would only clutter the output.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith("QStandardPaths: XDG_RUNTIME_DIR")) return;
    if (g_previousHandler) g_previousHandler(type, context, message);
}

}  // namespace

void StartOffscreenGui() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(QuietHandler);
    static int argc = 1;
    static char name[] = "sivrak";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

bool RenderPage(PageFormat format, int width, int height, const std::string& title,
                const std::function<void(CDC*)>& draw, std::string& bytes, std::string& error) {
    return RenderPageAt(format, width, height, 1.0, title, draw, bytes, error);
}

bool RenderPageAt(PageFormat format, int width, int height, double pixelRatio,
                  const std::string& title, const std::function<void(CDC*)>& draw,
                  std::string& bytes, std::string& error) {
    StartOffscreenGui();
    if (!(pixelRatio >= 1.0)) pixelRatio = 1.0;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    bool ok = false;
    switch (format) {
        case PageFormat::Png: {
            const int pixelsWide = static_cast<int>(std::lround(width * pixelRatio));
            const int pixelsHigh = static_cast<int>(std::lround(height * pixelRatio));
            QImage image(pixelsWide, pixelsHigh, QImage::Format_RGB32);
            if (image.isNull()) {
                error = "not enough memory for an image of " + std::to_string(pixelsWide) + "x" +
                        std::to_string(pixelsHigh);
                return false;
            }
            image.setDevicePixelRatio(pixelRatio);
            const int dotsPerMeter = static_cast<int>(kDotsPerInch * pixelRatio / 0.0254 + 0.5);
            image.setDotsPerMeterX(dotsPerMeter);
            image.setDotsPerMeterY(dotsPerMeter);
            QPainter painter(&image);
            ok = Paint(painter, width, height, draw) && image.save(&buffer, "PNG");
            break;
        }
        case PageFormat::Pdf: {
            QPdfWriter writer(&buffer);
            writer.setTitle(QString::fromStdString(title));
            writer.setCreator("Sivrak");
            writer.setResolution(kDotsPerInch);
            const QSizeF points(width * 72.0 / kDotsPerInch, height * 72.0 / kDotsPerInch);
            writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point),
                                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            QPainter painter(&writer);
            ok = Paint(painter, width, height, draw);
            break;
        }
        case PageFormat::Svg: {
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setSize(QSize(width, height));
            generator.setViewBox(QRect(0, 0, width, height));
            generator.setResolution(kDotsPerInch);
            generator.setTitle(QString::fromStdString(title));
            QPainter painter(&generator);
            ok = Paint(painter, width, height, draw);
            break;
        }
    }
    if (!ok) {
        error = "the page could not be drawn";
        return false;
    }
    bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}
