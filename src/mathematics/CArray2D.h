#pragma once
// Flat row-major two-dimensional array with a flag that tells whether its contents are valid.
// Element (row, col) is data[col + row * cols].  Indices are not checked.

#include "Platform/LogCalls.h"

#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <new>
#include <utility>

template <typename T>
class CArray2D
{
public:
    CArray2D() = default;
    CArray2D(const CArray2D& other) { CopyFrom(other); }
    CArray2D(CArray2D&& other) noexcept { Swap(other); }
    CArray2D& operator=(const CArray2D& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    CArray2D& operator=(CArray2D&& other) noexcept
    {
        if (this != &other) {
            Free();
            Swap(other);
        }
        return *this;
    }
    ~CArray2D() { Free(); }

    // Gives the array rows x cols.  True with nothing changed when a dimension is not positive,
    // or when the shape is the current one and data exist (contents and flag stay).  Otherwise
    // the old data are released and rows * cols elements allocated, not cleared, with the flag
    // false.  False, leaving the array empty, above 0x7FFFFFFF elements or when the allocation
    // fails (which is logged).
    bool SetData(int rows, int cols)
    {
        if (rows <= 0 || cols <= 0)
            return true;
        if (rows == m_rows && cols == m_cols && m_data)
            return true;
        Free();
        const qint64 size = static_cast<qint64>(rows) * cols;
        if (size > 0x7FFFFFFF)
            return false;
        m_data = new (std::nothrow) T[static_cast<std::size_t>(size)];
        if (!m_data) {
            LogNameValue(QStringLiteral("CArray2D::SetData() memory allocation failure (bytes)"),
                         QVariant(size * static_cast<qint64>(sizeof(T))), kLogComprehensive);
            return false;
        }
        m_rows = rows;
        m_cols = cols;
        m_size = static_cast<int>(size);
        return true;
    }

    // Gives the array rows x cols keeping its contents: element (r, c) keeps its value where both
    // shapes have it, new elements are 0, and the contents are marked valid.  False, with nothing
    // changed, when a dimension is not positive or the array holds no elements; false when the
    // old elements cannot be copied aside (logged, nothing changed) or the new shape cannot be
    // allocated (the array is then left without elements, as SetData leaves it).
    bool ResizeData(int rows, int cols)
    {
        if (rows <= 0 || cols <= 0 || !m_data || m_size <= 0)
            return false;
        const qint64 size = static_cast<qint64>(rows) * cols;
        if (size > 0x7FFFFFFF)
            return false;
        if (rows == m_rows && cols == m_cols) {
            m_valid = true;
            return true;
        }
        T* old = new (std::nothrow) T[static_cast<std::size_t>(m_size)];
        if (!old) {
            LogNameValue(QStringLiteral("CArray2D::ResizeData() memory allocation failure (bytes)"),
                         QVariant(static_cast<qint64>(m_size) * static_cast<qint64>(sizeof(T))), kLogComprehensive);
            return false;
        }
        std::copy(m_data, m_data + m_size, old);
        const int oldRows = m_rows;
        const int oldCols = m_cols;
        if (!SetData(rows, cols)) {
            delete[] old;
            return false;
        }
        std::fill(m_data, m_data + m_size, T{});
        const int keptRows = std::min(rows, oldRows);
        const int keptCols = std::min(cols, oldCols);
        for (int r = 0; r < keptRows; ++r)
            std::copy(old + static_cast<qint64>(r) * oldCols, old + static_cast<qint64>(r) * oldCols + keptCols,
                      m_data + static_cast<qint64>(r) * cols);
        delete[] old;
        m_valid = true;
        return true;
    }

    void Free()
    {
        delete[] m_data;
        m_data = nullptr;
        m_rows = m_cols = m_size = 0;
        m_valid = false;
    }

    T& At(int row, int col) { return m_data[col + row * m_cols]; }
    const T& At(int row, int col) const { return m_data[col + row * m_cols]; }

    // Sets every element to 0 and marks the contents valid; nothing without data.
    void Zero()
    {
        if (!m_data)
            return;
        std::fill(m_data, m_data + m_size, T{});
        m_valid = true;
    }

    // Takes the source's shape and elements and marks the contents valid.  False when this array
    // cannot be sized.  Copying an empty source empties this array.
    bool CopyFrom(const CArray2D& source)
    {
        if (!source.m_data) {
            Free();
            return true;
        }
        if (!SetData(source.m_rows, source.m_cols))
            return false;
        std::copy(source.m_data, source.m_data + source.m_size, m_data);
        m_valid = true;
        return true;
    }

    // The elements in row-major order (all 0 without data).
    QList<T> ToList() const
    {
        QList<T> list(m_size, T{});
        if (m_data)
            std::copy(m_data, m_data + m_size, list.begin());
        return list;
    }

    int GetRows() const { return m_rows; }
    int GetCols() const { return m_cols; }
    int GetSize() const { return m_size; }
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }

private:
    void Swap(CArray2D& other) noexcept
    {
        std::swap(m_rows, other.m_rows);
        std::swap(m_cols, other.m_cols);
        std::swap(m_size, other.m_size);
        std::swap(m_valid, other.m_valid);
        std::swap(m_data, other.m_data);
    }

    int m_rows = 0;
    int m_cols = 0;
    int m_size = 0;
    bool m_valid = false;
    T* m_data = nullptr;
};
