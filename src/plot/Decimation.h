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

// The lowest and highest value of each run of 16, 32, 64, ... values of a column, and where its NaNs
// are: made once for a column, it lets decimateOrdered find a pixel column's extremes in a few steps
// instead of looking at each of its points.
class ExtremesIndex
{
public:
    ExtremesIndex() = default;
    explicit ExtremesIndex(Column y);

    // How many values it was made for.
    qsizetype size() const { return m_size; }
    // The first lowest and first highest of y[begin..end), which holds no NaN.
    void extremes(Column y, qsizetype begin, qsizetype end, qsizetype& low, qsizetype& high) const;
    // Where y is NaN, in order.
    const std::vector<qsizetype>& gaps() const { return m_gaps; }

private:
    static constexpr int firstShift = 4; // runs of 16 at the first level
    qsizetype m_size = 0;
    std::vector<std::vector<qsizetype>> m_low; // per level, per run: the index of the first lowest
    std::vector<std::vector<qsizetype>> m_high;
    std::vector<qsizetype> m_gaps;
};

// For x in order (NaN in y only): the points within lower..upper and one on either side, and where more
// than four fall in one of `buckets` columns, only the first, lowest, highest and last of that column.
// With an index of y, the cost follows the number of columns and gaps, not of points; the points are
// the same.
std::vector<qsizetype> decimateOrdered(Column x, Column y, double lower, double upper, int buckets,
                                       const ExtremesIndex* index = nullptr);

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
