#pragma once
// One point of the vantage-point tree: its coordinates (owned, copied deeply) and the caller's row
// number of the event it stands for, which searches report back.  A point without coordinates has
// dimension count 0 and index -1.

#include <QtCore/QtGlobal>

class CVpTreePoint
{
public:
    CVpTreePoint() = default;
    // Copies dimensions values from values (none when values is null or dimensions < 1).
    CVpTreePoint(qint32 dimensions, qint32 index, const float* values);
    CVpTreePoint(const CVpTreePoint& other);
    CVpTreePoint(CVpTreePoint&& other) noexcept;
    CVpTreePoint& operator=(const CVpTreePoint& other);
    CVpTreePoint& operator=(CVpTreePoint&& other) noexcept;
    ~CVpTreePoint();

    // Euclidean distance over this point's dimension count: the squared differences summed in
    // single precision in coordinate order, the root taken when the sum is above 0 (else 0).
    float Distance(const CVpTreePoint& other) const;

    qint32 GetDimensions() const { return m_dimensions; }
    qint32 GetIndex() const { return m_index; }
    void SetIndex(qint32 index) { m_index = index; }
    const float* GetValues() const { return m_values; }

    void swap(CVpTreePoint& other) noexcept;

private:
    qint32 m_dimensions = 0;
    qint32 m_index = -1;
    float* m_values = nullptr;
};

// The distance kernel of the tree over two coordinate arrays of count values.
float VpDistance(const float* a, const float* b, qint32 count);
