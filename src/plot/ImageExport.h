#pragma once

#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class QCustomPlot;

namespace kelvane {

enum class ImageFormat { Png, Svg, Pdf };

// The format a file name asks for by its ending (any letter case); nullopt for any other ending.
std::optional<ImageFormat> imageFormatOf(const QString& fileName);

class PngStream;

// An image of the plot drawn a step at a time, so that the window can answer between the steps: a PNG is
// drawn in bands of rows, each compressed as soon as it is drawn, so that memory stays small at any
// size; SVG and PDF, whose size follows the points and not the pixels, take one step. The file is
// written, whole, by the last step: an export that stops before leaves no file, and an old file as it was.
// The plot must not change between the steps.
class ImageRender
{
public:
    // Throws FailureError for a name without a known ending or an empty size.
    ImageRender(QCustomPlot& plot, const QString& fileName, QSize size);
    ~ImageRender();
    ImageRender(const ImageRender&) = delete;
    ImageRender& operator=(const ImageRender&) = delete;

    // Does the next step; true once the file is written. Throws FailureError.
    bool step();
    // How far the image is, 0 to 100.
    int percent() const;
    const QString& fileName() const { return m_fileName; }

private:
    QCustomPlot& m_plot;
    QString m_fileName;
    QSize m_size;
    ImageFormat m_format;
    std::unique_ptr<PngStream> m_png;
    int m_bandRows = 0;
    bool m_done = false;
};

// Draws the plot at the given size (pixels; points for PDF) into the file, which is replaced only once
// the new image is complete. Throws FailureError.
void saveImage(QCustomPlot& plot, const QString& fileName, QSize size);

} // namespace kelvane
