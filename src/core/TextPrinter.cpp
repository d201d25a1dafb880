#include "core/TextPrinter.h"

#include "core/Failure.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace kelvane {

namespace {
// The code a failed print job is reported with.
constexpr int printerError = 482;
} // namespace

void printPlainText(QPrinter& printer, const QString& text)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw FailureError(printerError, QStringLiteral("Printer error"));
    const QFontMetrics metrics(painter.font(), &printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int lineHeight = qMax(1, metrics.lineSpacing());
    const int bottom = page.height();
    int y = metrics.ascent();
    bool pageUsed = false;
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines += QLatin1Char('\n');
    const QStringList list = lines.split(QLatin1Char('\n'));
    // The last element is what follows the added line end: nothing to print.
    for (qsizetype i = 0; i + 1 < list.size(); ++i) {
        // A line taller than the page still goes on a page of its own, never after an empty one.
        if (pageUsed && y - metrics.ascent() + lineHeight > bottom) {
            printer.newPage();
            y = metrics.ascent();
        }
        painter.drawText(0, y, list.at(i));
        pageUsed = true;
        y += lineHeight;
    }
    painter.end();
}

} // namespace kelvane
