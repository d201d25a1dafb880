#pragma once

#include <QSize>
#include <QString>
#include <optional>

class QCustomPlot;

namespace kelvane {

enum class ImageFormat { Png, Svg, Pdf };

// The format a file name asks for by its ending (any letter case); nullopt for any other ending.
std::optional<ImageFormat> imageFormatOf(const QString& fileName);

// Draws the plot at the given size (pixels; points for PDF) into the file, which is replaced only once
// the new image is complete. Throws FailureError.
void saveImage(QCustomPlot& plot, const QString& fileName, QSize size);

} // namespace kelvane
