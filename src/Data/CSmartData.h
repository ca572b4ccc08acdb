#pragma once
// A histogram with its smoothed copy and the statistics contour plots need: sums, smallest and
// largest counts with and without the edge bins, the marginal sums along each axis and their
// medians.
//
// The contour renderers own one per contour layer, outside the object tree, and use it in this
// order: MatchDimensions, Clear, fill the raw data (through its row pointers or CData
// operations), then Smooth (with their own SmoothSpan), ComputeRawStatistics and, for smoothed
// contours, ComputeSmoothStatistics.  "Off the edge bins" means the elements whose index on every
// used axis lies between 1 and size - 2.

#include "Data/CData.h"

#include <QtCore/QList>

class CSmartData : public CSmartObject
{
    ZV_CLASS(CSmartData)
    Q_DECLARE_TR_FUNCTIONS(CSmartData)

public:
    // Registered property keys, in registration order.
    static constexpr qint32 kProjectionTypeKey = zv::KeyIdOf("ProjectionType");
    static constexpr qint32 kSumValueKey = zv::KeyIdOf("SumValue");
    static constexpr qint32 kLowScaleKey = zv::KeyIdOf("LowScale");
    static constexpr qint32 kHighScaleKey = zv::KeyIdOf("HighScale");
    static constexpr qint32 kSumValueOffEdgeKey = zv::KeyIdOf("SumValueOffEdge");
    static constexpr qint32 kHighScaleOffEdgeKey = zv::KeyIdOf("HighScaleOffEdge");
    static constexpr qint32 kXMedianKey = zv::KeyIdOf("XMedian");
    static constexpr qint32 kYMedianKey = zv::KeyIdOf("YMedian");
    static constexpr qint32 kZMedianKey = zv::KeyIdOf("ZMedian");
    static constexpr qint32 kSmoothSumValueKey = zv::KeyIdOf("SmoothSumValue");
    static constexpr qint32 kSmoothLowScaleKey = zv::KeyIdOf("SmoothLowScale");
    static constexpr qint32 kSmoothHighScaleKey = zv::KeyIdOf("SmoothHighScale");
    static constexpr qint32 kSmoothSumValueOffEdgeKey = zv::KeyIdOf("SmoothSumValueOffEdge");
    static constexpr qint32 kSmoothHighScaleOffEdgeKey = zv::KeyIdOf("SmoothHighScaleOffEdge");
    static constexpr qint32 kSmoothSpanKey = zv::KeyIdOf("SmoothSpan");
    static constexpr qint32 kSmoothMKey = zv::KeyIdOf("SmoothM");

    // The block was resized; sent to all partners with type -1 and no packet.
    static constexpr qint64 DATA_CHANGED = s_commandBase + 0;

    CSmartData();
    ~CSmartData() override;

    // Resizes both data objects and resets the statistics unless the raw data already have these
    // sizes.
    void MatchDimensions(int x, int y, int z);
    // Zeroes the raw and the smoothed values; flags and statistics stay.
    void Clear();
    // The smoothed copy of the raw data (Savitzky-Golay filter along each axis, never negative).
    void Smooth();
    // The filter's weights by offset, -span .. +span, for the polynomial order; a plain copy (1 at
    // offset 0) when the arguments admit no filter.
    static std::vector<double> SmoothingCoefficients(int span, int order);
    virtual void ComputeRawStatistics();
    virtual void ComputeSmoothStatistics();
    // Fills the marginal sums from the smoothed or the raw data; false when ProjectionType is not 0.
    virtual bool Project(bool fromSmooth);

    double** GetRawRows();
    // Smooths first when the data have not been smoothed since the last resize.
    double** GetSmoothRows();

    CData* GetRawData() const { return m_raw; }
    CData* GetSmoothData() const { return m_smooth; }
    const QList<double>& GetXProjection() const { return m_xProjection; }
    const QList<double>& GetYProjection() const { return m_yProjection; }
    const QList<double>& GetZProjection() const { return m_zProjection; }
    bool IsProjected() const { return m_projected; }
    bool IsSmoothed() const { return m_smoothed; }

    void CreateChildren() override;
    QString GetSourceFileName() override;

private:
    struct BlockStatistics
    {
        double total = 0.0;
        double minimum = 0.0;
        double maximum = 0.0;
        double offEdgeSum = 0.0;
        double offEdgeMaximum = 0.0;
    };
    static BlockStatistics StatisticsOf(const CData& data);
    // Filters one line of n values, stride apart, in place.
    static void FilterLine(double* first, int n, qint64 stride, const std::vector<double>& coefficients, int span);
    // Filters `count` lines at once, line k's value p at first[p x stride + k], in place; each line
    // takes the same steps as FilterLine gives it.
    static void FilterAdjacentLines(double* first, int n, qint64 stride, int count,
                                    const std::vector<double>& coefficients, int span, std::vector<double>& sums);

    CData* m_raw = nullptr;
    CData* m_smooth = nullptr;
    QList<double> m_xProjection;
    QList<double> m_yProjection;
    QList<double> m_zProjection;
    bool m_projected = false;
    bool m_smoothed = false;
};
