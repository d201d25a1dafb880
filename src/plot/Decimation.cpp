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

// Whether y[candidate] is below (or, with highest, above) y[best]; NaN is neither.
bool beats(Column y, qsizetype candidate, qsizetype best, bool highest)
{
    const double value = y[candidate];
    const double other = y[best];
    if (std::isnan(value))
        return false;
    return std::isnan(other) || (highest ? value > other : value < other);
}

} // namespace

ExtremesIndex::ExtremesIndex(Column y) : m_size(y.size)
{
    for (qsizetype i = 0; i < y.size; ++i) {
        if (std::isnan(y[i]))
            m_gaps.push_back(i);
    }
    // The first level from the values, each further one from pairs of runs of the level below; the
    // earlier of two equal values wins, as in a scan from the left.
    const qsizetype run = qsizetype(1) << firstShift;
    std::vector<qsizetype> low;
    std::vector<qsizetype> high;
    for (qsizetype start = 0; start + run <= y.size; start += run) {
        qsizetype l = start;
        qsizetype h = start;
        for (qsizetype i = start + 1; i < start + run; ++i) {
            if (beats(y, i, l, false))
                l = i;
            if (beats(y, i, h, true))
                h = i;
        }
        low.push_back(l);
        high.push_back(h);
    }
    while (!low.empty()) {
        std::vector<qsizetype> nextLow;
        std::vector<qsizetype> nextHigh;
        for (size_t i = 0; i + 1 < low.size(); i += 2) {
            nextLow.push_back(beats(y, low[i + 1], low[i], false) ? low[i + 1] : low[i]);
            nextHigh.push_back(beats(y, high[i + 1], high[i], true) ? high[i + 1] : high[i]);
        }
        m_low.push_back(std::move(low));
        m_high.push_back(std::move(high));
        low = std::move(nextLow);
        high = std::move(nextHigh);
    }
}

void ExtremesIndex::extremes(Column y, qsizetype begin, qsizetype end, qsizetype& low, qsizetype& high) const
{
    low = high = begin;
    const qsizetype run = qsizetype(1) << firstShift;
    qsizetype i = begin + 1;
    while (i < end) {
        if (i % run != 0 || i + run > end) {
            if (y[i] < y[low])
                low = i;
            if (y[i] > y[high])
                high = i;
            ++i;
            continue;
        }
        // The longest run that starts here and ends within the range.
        size_t level = 0;
        qsizetype length = run;
        while (level + 1 < m_low.size() && i % (length * 2) == 0 && i + length * 2 <= end) {
            ++level;
            length *= 2;
        }
        const size_t at = size_t(i / length);
        const qsizetype l = m_low[level][at];
        const qsizetype h = m_high[level][at];
        if (y[l] < y[low])
            low = l;
        if (y[h] > y[high])
            high = h;
        i += length;
    }
}

std::vector<qsizetype> decimateOrdered(Column x, Column y, double lower, double upper, int buckets,
                                       const ExtremesIndex* index)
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
    if (index && index->size() == y.size && std::isfinite(scale)) {
        // Column by column: where the next column starts, by halving (x in order, so the columns are
        // too), and between gaps, the extremes from the index.
        auto columnOf = [&](qsizetype i) { return std::floor((x[i] - lower) * scale); };
        const std::vector<qsizetype>& gaps = index->gaps();
        auto nextGap = std::lower_bound(gaps.begin(), gaps.end(), begin);
        qsizetype i = begin;
        while (i < end) {
            if (nextGap != gaps.end() && *nextGap == i) {
                if (kept.empty() || !std::isnan(y[kept.back()]))
                    kept.push_back(i);
                ++nextGap;
                ++i;
                continue;
            }
            const double column = columnOf(i);
            qsizetype low = i + 1;
            qsizetype high = end;
            while (low < high) {
                const qsizetype middle = low + (high - low) / 2;
                if (columnOf(middle) == column)
                    low = middle + 1;
                else
                    high = middle;
            }
            const qsizetype stop = nextGap != gaps.end() ? std::min(low, *nextGap) : low;
            qsizetype four[4] = {i, 0, 0, stop - 1};
            index->extremes(y, i, stop, four[1], four[2]);
            std::sort(four, four + 4);
            for (qsizetype k : four) {
                if (kept.empty() || kept.back() != k)
                    kept.push_back(k);
            }
            i = stop;
        }
        return kept;
    }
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
