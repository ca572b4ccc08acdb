#pragma once
// A matrix whose row and column indices start at any origin: element (r, c) is element
// (r - first row, c - first column) of an owned CMatrix.  The contour tracer uses it with the
// origin at -1 so that a ring of padding around the data keeps the data's own indices.

#include "mathematics/CMatrix.h"

#include <QtCore/QtGlobal>

#include <limits>
#include <type_traits>

template <typename T>
class CMatrixEx
{
public:
    CMatrixEx() = default;
    virtual ~CMatrixEx() = default;

    // Gives the matrix rows firstRow .. lastRow and columns firstCol .. lastCol, every element
    // zero (null for pointers).  False, with the matrix cleared, when either range is empty or
    // the element count does not fit the element block.
    bool SetExtent(int firstRow, int lastRow, int firstCol, int lastCol)
    {
        const qint64 rows = qint64(lastRow) - firstRow + 1;
        const qint64 cols = qint64(lastCol) - firstCol + 1;
        if (rows < 1 || cols < 1 || rows > std::numeric_limits<int>::max() || cols > std::numeric_limits<int>::max()
            || !m_matrix.SetSize(int(rows), int(cols), true, false)) {
            Clear();
            return false;
        }
        m_firstRow = firstRow;
        m_firstCol = firstCol;
        m_lastRow = lastRow;
        m_lastCol = lastCol;
        m_rowCount = int(rows);
        m_colCount = int(cols);
        return true;
    }

    // Frees the elements and sets every extent and origin to 0.
    void Clear()
    {
        m_matrix.Free();
        m_firstRow = m_firstCol = m_lastRow = m_lastCol = 0;
        m_rowCount = m_colCount = 0;
    }

    // Copies rows x cols values, element (i, j) at values[i * cols + j], to the elements
    // (startRow + i, startCol + j), converting each value to T.  False, with nothing copied,
    // when the block does not lie inside the matrix or there are no values.
    bool CopyFromData(int startRow, int startCol, const double* values, int rows, int cols)
        requires std::is_arithmetic_v<T>
    {
        if (!values || rows < 0 || cols < 0 || IsEmpty() || startRow < m_firstRow || startCol < m_firstCol
            || qint64(startRow) + rows - 1 > m_lastRow || qint64(startCol) + cols - 1 > m_lastCol)
            return false;
        for (int i = 0; i < rows; ++i) {
            T* target = &(*this)(startRow + i, startCol);
            const double* source = values + qint64(i) * cols;
            for (int j = 0; j < cols; ++j)
                target[j] = static_cast<T>(source[j]);
        }
        return true;
    }

    bool IsEmpty() const { return m_matrix.IsEmpty(); }
    bool Contains(int r, int c) const
    {
        return !IsEmpty() && r >= m_firstRow && r <= m_lastRow && c >= m_firstCol && c <= m_lastCol;
    }

    T& operator()(int r, int c) { return m_matrix[r - m_firstRow][c - m_firstCol]; }
    const T& operator()(int r, int c) const { return m_matrix[r - m_firstRow][c - m_firstCol]; }

    int GetFirstRow() const { return m_firstRow; }
    int GetFirstCol() const { return m_firstCol; }
    int GetLastRow() const { return m_lastRow; }
    int GetLastCol() const { return m_lastCol; }
    int GetRowCount() const { return m_rowCount; }
    int GetColCount() const { return m_colCount; }

private:
    CMatrix<T> m_matrix;
    int m_firstRow = 0;
    int m_firstCol = 0;
    int m_lastRow = 0;
    int m_lastCol = 0;
    int m_rowCount = 0;
    int m_colCount = 0;
};
