#pragma once
// The rows of a float group of the compact store read a block at a time, where they lie: of the
// rows of one block that a test accepts, two columns are gathered side by side in double
// precision, so that a transformation maps them with one column call and a grid counts them in
// one short walk.  The event passes of the model's graphs (the expression-profile graph's shared
// pass, the model graph's difference grid) are built on it.
//
// A row is `stride` bytes from the one before it, its columns floats (column c at byte 4 c).  The
// walk reads each accepted row's two values in one visit and writes them without a branch: every
// row's values are written at the next free place and the place advances only when the row is
// accepted.  Plain functions over bytes: no allocation, no look-up, any thread.

#include <QtCore/QtGlobal>

namespace zv::events {

// Rows per block for a caller with no block of its own: the gathered values of a block (two
// arrays of doubles) stay in the first-level cache.
constexpr qint32 kBlockRows = 2048;

struct FloatRows
{
    const quint8* row0 = nullptr;
    qsizetype stride = 0;  // bytes from one row to the next
    qint32 rows = 0;

    const float* Row(qint32 r) const { return reinterpret_cast<const float*>(row0 + qsizetype(r) * stride); }
};

// For the rows begin .. begin + length - 1 that accept(i, row) takes, i the row's place in the
// block and row its floats: first[k] and second[k] get the row's values of the two columns,
// k = 0, 1 ... in row order.  accept is called once for each row, in order.  Returns the rows
// taken.  first and second hold length values at least.
template <class Accept>
qint32 GatherTwoColumns(const FloatRows& rows, qint32 begin, qint32 length, qint32 firstColumn, qint32 secondColumn,
                        Accept accept, double* first, double* second)
{
    const quint8* at = rows.row0 + qsizetype(begin) * rows.stride;
    qint32 taken = 0;
    for (qint32 i = 0; i < length; ++i, at += rows.stride) {
        const auto* row = reinterpret_cast<const float*>(at);
        first[taken] = row[firstColumn];
        second[taken] = row[secondColumn];
        taken += accept(i, row) ? 1 : 0;
    }
    return taken;
}

}  // namespace zv::events
