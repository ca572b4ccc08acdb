#pragma once
// An accumulator of a stream of values that answers, at any moment, their count, mean, standard
// deviation, minimum, maximum and median with bounded memory.
//
// Binned mode: values fall into equal bins over [low, high] (outside values into the end bins);
// the median and the percentiles are read from the bin counts.  Windowed mode: a sorted window of
// at most the window size values nearest the current median is kept, and the balance counts how
// far the median of all values sits from the middle of the window.
//
// An accumulator has no lock; worker threads fill their own and the owner merges them afterwards.

#include "mathematics/CMatrix.h"

#include <QtCore/QList>

#include <limits>
#include <memory>

class CRunningMedian
{
public:
    enum Mode : int { kBinned = 0, kWindowed = 1 };

    // Windowed with a window of 0 values; users call SetRange before adding values.
    CRunningMedian();
    // Windowed; the window keeps at least 3 values.
    explicit CRunningMedian(int windowSize);
    // Binned, as SetRange sets it.
    CRunningMedian(double low, double high, int binCount);
    // Column percentiles of a table: result row k, column c = the value of column c of data at
    // percents[k] % (sorted, no interpolation).  The accumulator itself stays empty.
    CRunningMedian(const CMatrix<float>& data, const QList<float>& percents, CMatrix<float>& result);
    virtual ~CRunningMedian();

    // Binned mode over [low, high] with at least one bin (high = low + 1 when not above low);
    // then Reset.
    void SetRange(double low, double high, int binCount);
    // Empties the accumulator for reuse with the same settings.
    void Reset();
    void AddValue(double x);
    // AddValue for each of count values in order, with the same results; in binned mode one loop
    // that keeps the sums, the extremes and the bins at hand (for the hot loops over events).
    void AddValues(const float* values, qsizetype count);
    // Adds another accumulator into this one (see the source file).
    void Merge(const CRunningMedian* other);

    int GetCount() const { return m_count; }
    double GetMean() const;
    double GetStdDev() const;
    double GetMedian() const;
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }

    // Binned mode only: quartiles, the median, the percentile at fraction, the tail values, the
    // standard deviation from the interquartile range and the density (the bin counts normalised,
    // Gaussian-smoothed first when smooth is set).  False, with the results as they were, in
    // windowed mode or without bins.
    bool ComputePercentiles(bool smooth, double fraction);

    double GetComputedMedian() const { return m_computedMedian; }
    double GetPercentileValue() const { return m_percentileValue; }
    double GetFirstQuartile() const { return m_firstQuartile; }
    double GetThirdQuartile() const { return m_thirdQuartile; }
    double GetLowTailValue() const { return m_lowTailValue; }
    double GetHighTailValue() const { return m_highTailValue; }
    double GetSdFromIqr() const { return m_sdFromIqr; }
    int GetCountAtComputation() const { return m_countAtComputation; }
    // Null before the first ComputePercentiles.
    const QList<double>* GetDensity() const { return m_density.get(); }

    // Binned mode: the value at the start of bin 0, the end of the range and the bins per unit of
    // value.
    double GetLow() const { return m_low; }
    double GetHigh() const { return m_high; }
    double GetBinsPerUnit() const { return m_binsPerUnit; }

    Mode GetMode() const { return m_mode; }
    int GetWindowSize() const { return m_windowSize; }
    const QList<double>& GetWindow() const { return m_window; }
    const QList<int>& GetBins() const { return m_bins; }
    double GetWindowPercentile() const { return m_windowPercentile; }
    void SetWindowPercentile(double percentile) { m_windowPercentile = percentile; }

    // The standard deviation of a normal distribution with these quartiles.
    static double SdFromIqr(double q1, double q3) { return (q3 - q1) / 1.34898; }
    static float SdFromIqr(float q1, float q3) { return (q3 - q1) / 1.34898f; }

private:
    void InsertIntoWindow(double x);
    void TrimWindow();
    double BinPositionToValue(double position) const { return position / m_binsPerUnit + m_low; }

    int m_windowSize = 0;
    int m_balance = 0;
    QList<double> m_window;
    int m_count = 0;
    double m_sum = 0.0;
    double m_sumOfSquares = 0.0;
    QList<int> m_bins;
    double m_low = 0.0;
    double m_high = 0.0;
    double m_binsPerUnit = 1.0;
    double m_lowTailFraction = 0.005;
    double m_highTailFraction = 0.995;
    double m_lowTailValue = 0.0;
    double m_highTailValue = 0.0;
    double m_firstQuartile = 0.0;
    double m_thirdQuartile = 0.0;
    double m_windowPercentile = 95.0;
    Mode m_mode = kWindowed;
    double m_maximum = -std::numeric_limits<double>::max();
    double m_minimum = std::numeric_limits<double>::max();
    double m_computedMedian = 0.0;
    double m_sdFromIqr = 0.0;
    double m_percentileValue = 0.0;
    int m_countAtComputation = 0;
    std::unique_ptr<QList<double>> m_density;
};
