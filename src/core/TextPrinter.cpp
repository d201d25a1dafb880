#include "core/TextPrinter.h"

#include "core/Failure.h"

#include <QFontMetrics>
#include <QPageRanges>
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
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const int lineHeight = qMax(1, metrics.lineSpacing());
    const int bottom = area.height();
    int y = metrics.ascent();
    bool pageUsed = false;
    // A page range chosen in a print dialog that offers one is honoured: other pages are laid out but
    // not printed.
    const QPageRanges ranges =
        printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    int page = 1;
    int printedPage = 0;
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines += QLatin1Char('\n');
    const QStringList list = lines.split(QLatin1Char('\n'));
    // The last element is what follows the added line end: nothing to print.
    for (qsizetype i = 0; i + 1 < list.size(); ++i) {
        // A line taller than the page still goes on a page of its own, never after an empty one.
        if (pageUsed && y - metrics.ascent() + lineHeight > bottom) {
            ++page;
            y = metrics.ascent();
        }
        if (ranges.isEmpty() || ranges.contains(page)) {
            if (printedPage != page && printedPage != 0)
                printer.newPage();
            printedPage = page;
            painter.drawText(0, y, list.at(i));
        }
        pageUsed = true;
        y += lineHeight;
    }
    painter.end();
}

} // namespace kelvane
