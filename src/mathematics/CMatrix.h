#pragma once
// Dense matrix addressed through an array of row pointers into one block of elements.  Element
// (r, c), both 0-based, is m[r][c].  The matrix can be resized in place, reusing its storage when
// the new shape fits, and moved through a binary data stream.

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T>
class CMatrix
{
public:
    CMatrix(int rows = 0, int cols = 0) { SetSize(rows, cols, true, true); }

    CMatrix(const CMatrix& other) { CopyElementsFrom(other); }

    CMatrix& operator=(const CMatrix& other)
    {
        if (this != &other)
            CopyElementsFrom(other);
        return *this;
    }

    virtual ~CMatrix() { Free(); }

    // Releases both allocations; the tags stay.
    void Free()
    {
        if (m_rowPointers) {
            delete[] m_elements;
            delete[] m_rowPointers;
            m_elements = nullptr;
            m_rowPointers = nullptr;
        }
        m_rows = m_cols = 0;
        m_elementCapacity = m_rowCapacity = 0;
    }

    // Gives the matrix rows x cols.  False, with nothing changed, when a dimension is 0 or
    // negative or the element count does not fit in 32 bits.  With zero set every element becomes
    // 0; otherwise the block common to the old and new shapes keeps its values and the rest is 0
    // (an unchanged shape keeps all values).  With grow set, storage is reused whenever it is
    // large enough; without grow, only when its size matches exactly, so shrinking gives memory
    // back.
    bool SetSize(int rows, int cols, bool zero = true, bool grow = true)
    {
        const int count = ElementCount(rows, cols);
        if (count < 0)
            return false;
        if (m_rowPointers && rows == m_rows && cols == m_cols) {
            if (zero)
                std::fill(m_elements, m_elements + count, T{});
            return true;
        }

        // The overlap is saved before the block is laid out again under the new shape.
        std::vector<T> kept;
        const int keptRows = std::min(rows, m_rows);
        const int keptCols = std::min(cols, m_cols);
        if (!zero && m_rowPointers) {
            kept.reserve(static_cast<std::size_t>(keptRows) * keptCols);
            for (int r = 0; r < keptRows; ++r)
                kept.insert(kept.end(), m_rowPointers[r], m_rowPointers[r] + keptCols);
        }

        const bool reuseElements = m_rowPointers && (grow ? m_elementCapacity >= count : m_elementCapacity == count);
        const bool reuseRows = m_rowPointers && (grow ? m_rowCapacity >= rows : m_rowCapacity == rows);
        LayOut(rows, cols, reuseElements, reuseRows);
        std::fill(m_elements, m_elements + count, T{});
        if (!kept.empty()) {
            auto it = kept.cbegin();
            for (int r = 0; r < keptRows; ++r, it += keptCols)
                std::copy(it, it + keptCols, m_rowPointers[r]);
        }
        return true;
    }

    // Gives the matrix rows x cols in new storage whose elements are left unwritten, so that no
    // page of a large block is touched before it is used: every element must be written before it
    // is read.  For accumulators that clear each row when they first add to it.  False, with
    // nothing changed, as SetSize.
    bool SetSizeUnwritten(int rows, int cols)
    {
        if (ElementCount(rows, cols) < 0)
            return false;
        LayOut(rows, cols, false, false);
        return true;
    }

    // Keeps this matrix's shape: element (r, c) becomes the source's element where the source has
    // one, else 0.
    void CopyOverlap(const CMatrix& source)
    {
        if (!m_rowPointers)
            return;
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_cols; ++c)
                m_rowPointers[r][c] = (r < source.m_rows && c < source.m_cols) ? source.m_rowPointers[r][c] : T{};
    }

    // Writes (storing) or reads the matrix: a 16-bit 0, rows and cols as 32-bit integers, the
    // elements row after row as doubles, then the two tags as 32-bit integers.  Reading refuses
    // a negative or oversized shape, or one the stream cannot hold, by setting the stream's
    // status to ReadCorruptData and returning false with the matrix unchanged; an empty stored
    // matrix reads back as an empty matrix.
    bool Serialize(QDataStream& stream, bool storing)
        requires std::is_arithmetic_v<T>
    {
        if (storing) {
            stream << qint16(0) << qint32(m_rows) << qint32(m_cols);
            for (int r = 0; r < m_rows; ++r)
                for (int c = 0; c < m_cols; ++c)
                    stream << static_cast<double>(m_rowPointers[r][c]);
            stream << qint32(m_firstTag) << qint32(m_secondTag);
            return stream.status() == QDataStream::Ok;
        }
        qint16 version = 0;
        qint32 rows = 0, cols = 0;
        stream >> version >> rows >> cols;
        if (stream.status() != QDataStream::Ok)
            return false;
        const qint64 count = static_cast<qint64>(rows) * cols;
        QIODevice* device = stream.device();
        const bool tooLong = device && !device->isSequential()
                             && count * static_cast<qint64>(sizeof(double)) > device->bytesAvailable();
        if (rows < 0 || cols < 0 || count > std::numeric_limits<int>::max() || tooLong) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        std::vector<T> values(static_cast<std::size_t>(count));
        for (auto& v : values) {
            double d = 0;
            stream >> d;
            v = FromDouble(d);
        }
        qint32 firstTag = 0, secondTag = 0;
        stream >> firstTag >> secondTag;
        if (stream.status() != QDataStream::Ok)
            return false;
        if (count == 0)
            Free();
        else
            SetSize(rows, cols, true, true);
        std::copy(values.cbegin(), values.cend(), m_elements);
        m_firstTag = firstTag;
        m_secondTag = secondTag;
        return true;
    }

    int GetRows() const { return m_rows; }
    int GetCols() const { return m_cols; }
    bool IsEmpty() const { return m_rowPointers == nullptr; }
    int GetElementCapacity() const { return m_elementCapacity; }
    int GetRowCapacity() const { return m_rowCapacity; }
    T* GetElements() { return m_elements; }
    const T* GetElements() const { return m_elements; }
    // The row-pointer array, for routines that take a matrix as T**; null when empty.
    T** GetRowPointers() { return m_rowPointers; }
    const T* const* GetRowPointers() const { return m_rowPointers; }
    T* operator[](int row) { return m_rowPointers[row]; }
    const T* operator[](int row) const { return m_rowPointers[row]; }

    // Exchanges shapes, elements and tags with the other matrix; nothing is copied or allocated.
    void Swap(CMatrix& other) noexcept
    {
        std::swap(m_rows, other.m_rows);
        std::swap(m_cols, other.m_cols);
        std::swap(m_elements, other.m_elements);
        std::swap(m_rowPointers, other.m_rowPointers);
        std::swap(m_elementCapacity, other.m_elementCapacity);
        std::swap(m_rowCapacity, other.m_rowCapacity);
        std::swap(m_firstTag, other.m_firstTag);
        std::swap(m_secondTag, other.m_secondTag);
    }

    // Two integers that travel with the matrix in the stream; the matrix itself never sets them.
    int GetFirstTag() const { return m_firstTag; }
    void SetFirstTag(int tag) { m_firstTag = tag; }
    int GetSecondTag() const { return m_secondTag; }
    void SetSecondTag(int tag) { m_secondTag = tag; }

private:
    // rows x cols; -1 when a dimension is 0 or negative or the count does not fit in 32 bits.
    static int ElementCount(int rows, int cols)
    {
        if (rows <= 0 || cols <= 0)
            return -1;
        const qint64 count = static_cast<qint64>(rows) * cols;
        return count > std::numeric_limits<int>::max() ? -1 : static_cast<int>(count);
    }

    // Lays the matrix out as rows x cols (a valid shape): its element and row storage are kept
    // where the flags say so (the caller has checked that they are large enough), else replaced
    // by new storage, whose elements are left unwritten; the row pointers are written anew.  When
    // an allocation fails, the matrix is left as it was.
    void LayOut(int rows, int cols, bool reuseElements, bool reuseRows)
    {
        const int count = rows * cols;
        T* elements = reuseElements ? m_elements : new T[count];
        T** rowPointers = nullptr;
        try {
            rowPointers = reuseRows ? m_rowPointers : new T*[rows];
        } catch (...) {
            if (!reuseElements)
                delete[] elements;
            throw;
        }
        if (!reuseElements) {
            delete[] m_elements;
            m_elementCapacity = count;
        }
        if (!reuseRows) {
            delete[] m_rowPointers;
            m_rowCapacity = rows;
        }
        m_elements = elements;
        m_rowPointers = rowPointers;
        m_rows = rows;
        m_cols = cols;
        for (int r = 0; r < rows; ++r)
            m_rowPointers[r] = m_elements + static_cast<qint64>(r) * cols;
    }

    void CopyElementsFrom(const CMatrix& other)
    {
        if (!other.m_rowPointers) {
            Free();
            return;
        }
        SetSize(other.m_rows, other.m_cols, true, true);
        std::copy(other.m_elements, other.m_elements + static_cast<qint64>(m_rows) * m_cols, m_elements);
    }

    static T FromDouble(double d)
    {
        if constexpr (std::is_integral_v<T>) {
            if (!(d == d))
                return T{};
            if (d <= static_cast<double>(std::numeric_limits<T>::lowest()))
                return std::numeric_limits<T>::lowest();
            if (d >= static_cast<double>(std::numeric_limits<T>::max()))
                return std::numeric_limits<T>::max();
        }
        return static_cast<T>(d);
    }

    int m_rows = 0;
    int m_cols = 0;
    T* m_elements = nullptr;
    T** m_rowPointers = nullptr;
    int m_elementCapacity = 0;
    int m_rowCapacity = 0;
    int m_firstTag = 0;
    int m_secondTag = 0;
};
