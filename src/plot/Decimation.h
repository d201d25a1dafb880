#pragma once

#include <QtGlobal>
#include <vector>

namespace kelvane {

// Which points of a long line to draw so that the picture is the same as with all of them, at a cost
// that follows the width of the plot rather than the length of the table. Both return indices into
// x and y, in order; a point whose y (or x) is NaN is kept, so gaps stay gaps.

// A column of numbers where they lie, every stride-th value (a column of a table stored row after row).
struct Column
{
    const double* data = nullptr;
    qsizetype stride = 1;
    qsizetype size = 0;

    Column() = default;
    Column(const double* first, qsizetype step, qsizetype count) : data(first), stride(step), size(count) {}
    Column(const std::vector<double>& values) : data(values.data()), size(qsizetype(values.size())) {}
    double operator[](qsizetype i) const { return data[i * stride]; }
};

// For x in order (NaN in y only): the points within lower..upper and one on either side, and where more
// than four fall in one of `buckets` columns, only the first, lowest, highest and last of that column.
std::vector<qsizetype> decimateOrdered(Column x, Column y, double lower, double upper, int buckets);

// The visible part of a plot, in data coordinates, and the size of one pixel in each direction.
struct PathView
{
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
    double cellX = 1;
    double cellY = 1;
};

// Where decimatePath breaks the line.
inline constexpr qsizetype gapIndex = -1;

// For a line in any order: a run of points within one pixel is drawn from its first to its last, a run
// of points beyond one edge of the view (which cannot cross it) from its first to its last, and a step
// between neighbouring pixels that the line has drawn already is left out (the line breaks there, at
// gapIndex, and goes on from the next step that shows).
std::vector<qsizetype> decimatePath(Column x, Column y, const PathView& view);

} // namespace kelvane
