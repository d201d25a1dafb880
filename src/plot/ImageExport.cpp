/*
 * Draws a plot into a PNG, SVG or PDF file. ImageRender takes the format from the file ending in
 * its constructor. Each step() call then either draws and compresses one band of PNG rows through
 * PngStream, or builds the whole SVG or PDF at once. Only the final step hands the bytes to
 * writeFileSafely and marks the render done, so a failure or abandoned render writes nothing.
 * saveImage runs the steps back to back.
 */
#include "plot/ImageExport.h"

#include "core/Failure.h"
#include "core/SafeFile.h"
#include "plot/PngStream.h"

#include "plot/QCustomPlot.h"
#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <algorithm>

namespace kelvane {

namespace {

// Pixels drawn at a time: a band of a 20000 pixel wide image is 200 rows, some 16 MB.
constexpr qint64 bandPixels = qint64(4) << 20;

// True only for a solid brush with full alpha. The constructor passes the negation to PngStream.
bool opaqueBackground(const QCustomPlot& plot)
{
    const QBrush& brush = plot.background();
    return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
}

// Rows top to top + rows of the plot drawn at the full size.
QImage pngBand(QCustomPlot& plot, QSize size, int top, int rows)
{
    QImage band(size.width(), rows, QImage::Format_ARGB32_Premultiplied);
    // A null image means the band could not be allocated.
    if (band.isNull())
        throw FailureError(7, QStringLiteral("Out of memory"));
    const QBrush& background = plot.background();
    // Only a solid brush can prefill the band. Any other brush leaves it transparent under the
    // plot's own drawing.
    band.fill(background.style() == Qt::SolidPattern ? background.color() : QColor(Qt::transparent));
    QCPPainter painter;
    if (!painter.begin(&band))
        throw FailureError(75, QStringLiteral("the image could not be drawn"));
    // What falls outside the band is cut off by the band's edges.
    painter.translate(0, -top);
    // The whole plot is drawn at full size for every band. The shift puts plot row top at band row
    // 0: with top 400, rows 400 onward land in the band.
    plot.toPainter(&painter, size.width(), size.height());
    painter.end();
    return band;
}

QByteArray svgBytes(QCustomPlot& plot, QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    // A view box equal to the size makes one SVG unit one pixel.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QStringLiteral("Tabular Results"));
    QCPPainter painter;
    if (!painter.begin(&generator))
        throw FailureError(75, QStringLiteral("the drawing could not be started"));
    plot.toPainter(&painter, size.width(), size.height());
    painter.end();
    // The generator gives the size in millimetres, which viewers turn into pixels at different
    // resolutions; in pixels it is the size asked for everywhere.
    const qsizetype root = bytes.indexOf("<svg");
    // The search for '>' starts at the root element, so only that opening tag is rewritten. A
    // missing "<svg" gives -1 and the guard below skips the rewrite.
    const qsizetype rootEnd = bytes.indexOf('>', root);
    if (root >= 0 && rootEnd > root) {
        QString element = QString::fromUtf8(bytes.mid(root, rootEnd - root));
        element.replace(QRegularExpression(QStringLiteral(" width=\"[^\"]*\"")),
                        QStringLiteral(" width=\"%1\"").arg(size.width()));
        element.replace(QRegularExpression(QStringLiteral(" height=\"[^\"]*\"")),
                        QStringLiteral(" height=\"%1\"").arg(size.height()));
        // Every width and height attribute inside the root tag is replaced, and the tag is spliced
        // back in place.
        bytes.replace(root, rootEnd - root, element.toUtf8());
    }
    return bytes;
}

QByteArray pdfBytes(QCustomPlot& plot, QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Tabular Results"));
        writer.setCreator(QStringLiteral("Kelvane"));
        // At 72 per inch a device unit is a point, so a page sized in points matches the drawing
        // size.
        writer.setResolution(72); // one unit is one point
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF()));
        QCPPainter painter;
        if (!painter.begin(&writer))
            throw FailureError(75, QStringLiteral("the document could not be started"));
        // QCustomPlot's vector mode and no-caching mode keep labels and other parts out of pixmap
        // caches, so they stay vectors in the PDF.
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        plot.toPainter(&painter, size.width(), size.height());
        painter.end();
    }
    return bytes;
}

} // namespace

std::optional<ImageFormat> imageFormatOf(const QString& fileName)
{
    // Lowercasing lets "PLOT.PNG" match png.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return ImageFormat::Png;
    if (suffix == QLatin1String("svg"))
        return ImageFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return ImageFormat::Pdf;
    return std::nullopt;
}

ImageRender::ImageRender(QCustomPlot& plot, const QString& fileName, QSize size)
    : m_plot(plot), m_fileName(fileName), m_size(size), m_format(ImageFormat::Png)
{
    const auto format = imageFormatOf(fileName);
    if (!format)
        throw FailureError(75, QStringLiteral("images are saved as .png, .svg or .pdf"));
    // An empty size is rejected before any PngStream is made.
    if (size.width() < 1 || size.height() < 1)
        throw FailureError(380, QStringLiteral("Invalid property value"));
    m_format = *format;
    if (m_format == ImageFormat::Png) {
        m_png = std::make_unique<PngStream>(size, !opaqueBackground(plot));
        // The band is about 4 Mi pixels, clamped to 1 row at least and the full height at most.
        // Width 1000 and height 600 give min(4194, 600) = 600 rows, one band.
        m_bandRows = int(std::clamp<qint64>(bandPixels / size.width(), 1, size.height()));
    }
}

ImageRender::~ImageRender() = default;

int ImageRender::percent() const
{
    if (m_done)
        return 100;
    // Only PNG reports progress: 450 of 600 rows written gives 75. SVG and PDF stay at 0 until
    // done.
    return m_png ? int(qint64(m_png->rowsWritten()) * 100 / m_size.height()) : 0;
}

bool ImageRender::step()
{
    if (m_done)
        return true;
    QByteArray bytes;
    switch (m_format) {
    case ImageFormat::Png: {
        // rowsWritten is also the next row to draw.
        const int top = m_png->rowsWritten();
        if (top < m_size.height()) {
            // The last band is cut short: with height 600, 256-row bands and top 512, it has 88
            // rows. A PNG thus takes one step per band plus one more to finish.
            m_png->addRows(pngBand(m_plot, m_size, top, std::min(m_bandRows, m_size.height() - top)));
            return false;
        }
        bytes = m_png->finish();
        break;
    }
    case ImageFormat::Svg:
        bytes = svgBytes(m_plot, m_size);
        break;
    case ImageFormat::Pdf:
        bytes = pdfBytes(m_plot, m_size);
        break;
    }
    // The file is touched only here. An exception from any earlier step leaves m_done false and no
    // file written.
    writeFileSafely(m_fileName, bytes);
    // Further calls return true without writing again.
    m_done = true;
    return true;
}

void saveImage(QCustomPlot& plot, const QString& fileName, QSize size)
{
    ImageRender render(plot, fileName, size);
    // Runs every step at once. Exceptions from the constructor or a step propagate to the caller.
    while (!render.step()) {
    }
}

} // namespace kelvane
