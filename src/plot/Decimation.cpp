#include "plot/Decimation.h"

#include <algorithm>
#include <cmath>

namespace kelvane {

namespace {

// The first index whose x is not below value (or, with after, above it), x in order.
qsizetype boundOf(Column x, double value, bool after)
{
    qsizetype low = 0;
    qsizetype high = x.size;
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (after ? !(value < x[middle]) : x[middle] < value)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

std::vector<qsizetype> decimateOrdered(Column x, Column y, double lower, double upper, int buckets)
{
    const qsizetype n = x.size;
    qsizetype begin = boundOf(x, lower, false);
    qsizetype end = boundOf(x, upper, true);
    begin = std::max<qsizetype>(0, begin - 1);
    end = std::min(n, end + 1);
    std::vector<qsizetype> kept;
    buckets = std::max(1, buckets);
    if (end - begin <= qsizetype(4) * buckets || !(upper > lower)) {
        kept.reserve(size_t(std::max<qsizetype>(0, end - begin)));
        for (qsizetype i = begin; i < end; ++i)
            kept.push_back(i);
        return kept;
    }
    kept.reserve(size_t(buckets) * 4 + 8);
    const double scale = buckets / (upper - lower);
    qsizetype first = -1;
    qsizetype low = -1;
    qsizetype high = -1;
    qsizetype last = -1;
    double column = 0;
    auto flush = [&] {
        if (first < 0)
            return;
        qsizetype four[4] = {first, low, high, last};
        std::sort(four, four + 4);
        for (qsizetype i : four) {
            if (kept.empty() || kept.back() != i)
                kept.push_back(i);
        }
        first = -1;
    };
    for (qsizetype i = begin; i < end; ++i) {
        const double value = y[i];
        if (std::isnan(value)) {
            flush();
            if (kept.empty() || !std::isnan(y[kept.back()]))
                kept.push_back(i);
            continue;
        }
        const double at = std::floor((x[i] - lower) * scale);
        if (first < 0 || at != column) {
            flush();
            column = at;
            first = low = high = last = i;
            continue;
        }
        last = i;
        if (value < y[low])
            low = i;
        if (value > y[high])
            high = i;
    }
    flush();
    return kept;
}

std::vector<qsizetype> decimatePath(Column x, Column y, const PathView& view)
{
    const qsizetype n = x.size;
    std::vector<qsizetype> kept;
    const double stepX = view.cellX > 0 ? view.cellX : 1;
    const double stepY = view.cellY > 0 ? view.cellY : 1;
    // The pixels a drawn line has passed: a step between two neighbouring pixels that are both drawn
    // already adds nothing to the picture (a loop gone round again).
    const double columnsInView = std::floor((view.right - view.left) / stepX) + 1;
    const double rowsInView = std::floor((view.top - view.bottom) / stepY) + 1;
    const bool inkable = columnsInView > 0 && rowsInView > 0 && columnsInView * rowsInView <= 64e6;
    const qsizetype columns = inkable ? qsizetype(columnsInView) : 0;
    std::vector<bool> ink(inkable ? size_t(columns * qsizetype(rowsInView)) : 0);
    auto inked = [&](qsizetype cx, qsizetype cy) { return inkable && ink[size_t(cy * columns + cx)]; };
    auto inkAt = [&](qsizetype cx, qsizetype cy) {
        if (inkable)
            ink[size_t(cy * columns + cx)] = true;
    };

    qsizetype pen = -1;     // the point the line has reached
    bool penKept = false;   // pen is the last point kept
    bool connected = false; // the last point kept joins pen by a line that shows nothing more
    bool penInside = false;
    qsizetype penX = 0; // pen's pixel, inside the view
    qsizetype penY = 0;
    int runCode = 0; // the edges that pen and the points since the last kept lie beyond

    auto gap = [&] {
        if (!kept.empty() && kept.back() != gapIndex)
            kept.push_back(gapIndex);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const double px = x[i];
        const double py = y[i];
        if (std::isnan(px) || std::isnan(py)) {
            if (connected && !penKept)
                kept.push_back(pen);
            gap();
            pen = -1;
            connected = penKept = penInside = false;
            runCode = 0;
            continue;
        }
        const int code = (px < view.left ? 1 : 0) | (px > view.right ? 2 : 0) | (py < view.bottom ? 4 : 0) |
                         (py > view.top ? 8 : 0);
        qsizetype cx = 0;
        qsizetype cy = 0;
        if (code == 0) {
            cx = std::min(qsizetype((px - view.left) / stepX), columns > 0 ? columns - 1 : 0);
            cy = std::min(qsizetype((py - view.bottom) / stepY), qsizetype(rowsInView) - 1);
            cx = std::max<qsizetype>(cx, 0);
            cy = std::max<qsizetype>(cy, 0);
        }
        if (pen >= 0) {
            // Within pen's pixel, or on beyond the same edge: the line from the last point kept to the
            // end of the run looks the same.
            const bool samePixel = code == 0 && penInside && cx == penX && cy == penY;
            const bool sameEdge = code != 0 && !penInside && (runCode & code) != 0;
            if (samePixel || sameEdge) {
                if (sameEdge)
                    runCode &= code;
                pen = i;
                penKept = false;
                continue;
            }
            const bool drawnAlready = code == 0 && penInside && std::abs(cx - penX) <= 1 &&
                                      std::abs(cy - penY) <= 1 && inked(cx, cy) && inked(penX, penY);
            if (drawnAlready) {
                if (connected && !penKept)
                    kept.push_back(pen);
                pen = i;
                penX = cx;
                penY = cy;
                penKept = connected = false;
                continue;
            }
            if (!connected) {
                gap();
                kept.push_back(pen);
            } else if (!penKept) {
                kept.push_back(pen);
            }
            if (penInside)
                inkAt(penX, penY);
        }
        kept.push_back(i);
        if (code == 0)
            inkAt(cx, cy);
        pen = i;
        penKept = connected = true;
        penInside = code == 0;
        penX = cx;
        penY = cy;
        runCode = code;
    }
    if (connected && !penKept)
        kept.push_back(pen);
    return kept;
}

} // namespace kelvane
