#include "plot/ImageExport.h"

#include "core/Failure.h"
#include "core/TextFile.h"

#include "plot/QCustomPlot.h"
#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace kelvane {

namespace {

QByteArray pngBytes(QCustomPlot& plot, QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!plot.toPixmap(size.width(), size.height()).save(&buffer, "PNG"))
        throw FailureError(75, QStringLiteral("the image could not be drawn"));
    return bytes;
}

QByteArray svgBytes(QCustomPlot& plot, QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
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
    const qsizetype rootEnd = bytes.indexOf('>', root);
    if (root >= 0 && rootEnd > root) {
        QString element = QString::fromUtf8(bytes.mid(root, rootEnd - root));
        element.replace(QRegularExpression(QStringLiteral(" width=\"[^\"]*\"")),
                        QStringLiteral(" width=\"%1\"").arg(size.width()));
        element.replace(QRegularExpression(QStringLiteral(" height=\"[^\"]*\"")),
                        QStringLiteral(" height=\"%1\"").arg(size.height()));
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
        writer.setResolution(72); // one unit is one point
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF()));
        QCPPainter painter;
        if (!painter.begin(&writer))
            throw FailureError(75, QStringLiteral("the document could not be started"));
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
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return ImageFormat::Png;
    if (suffix == QLatin1String("svg"))
        return ImageFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return ImageFormat::Pdf;
    return std::nullopt;
}

void saveImage(QCustomPlot& plot, const QString& fileName, QSize size)
{
    const auto format = imageFormatOf(fileName);
    if (!format)
        throw FailureError(75, QStringLiteral("images are saved as .png, .svg or .pdf"));
    if (size.width() < 1 || size.height() < 1)
        throw FailureError(380, QStringLiteral("Invalid property value"));
    QByteArray bytes;
    switch (*format) {
    case ImageFormat::Png:
        bytes = pngBytes(plot, size);
        break;
    case ImageFormat::Svg:
        bytes = svgBytes(plot, size);
        break;
    case ImageFormat::Pdf:
        bytes = pdfBytes(plot, size);
        break;
    }
    writeFileSafely(fileName, bytes);
}

} // namespace kelvane
