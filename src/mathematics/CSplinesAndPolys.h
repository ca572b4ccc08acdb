#pragma once
// Smoothing of a one-dimensional histogram (a count per channel) by a quadratic regression spline,
// the small weighted polynomial and window tools that peak detection needs, and the Gaussian peak
// detection itself.
//
// The counts are transformed (normally z = ln(y + 0.5)) and fitted by weighted least squares with
// a piecewise-quadratic function that is continuous with a continuous slope.  Its knots lie every
// few channels, or at positions of equal accumulated signal; the knot spacing sets the smoothing
// and can be chosen automatically by a balance test on the residuals.  Every position (channel,
// knot, window, peak location) is measured in channels 0..count-1.
//
// A plain value class: owners set the public settings before each use.

#include "mathematics/CMatrix.h"
#include "mathematics/CMatrixOperations.h"
#include "mathematics/CSplinePeak.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class CSplinesAndPolys
{
public:
    // One entry of the height ranking or of the location list: the ranked value and the position
    // of the peak in the peaks list.
    struct RankEntry
    {
        double value = 0;
        int position = 0;
    };

    // Results of QuartileSDs.
    struct Quartiles
    {
        double median = 0;
        double lowerSD = 0;
        double upperSD = 0;
    };

    // Results of ComputeMeanAndSD.
    struct MeanAndSD
    {
        double mean = 0;
        double sd = 0;
    };

    using PeakList = std::vector<std::unique_ptr<CSplinePeak>>;

    CSplinesAndPolys();
    CSplinesAndPolys(const CSplinesAndPolys&) = delete;
    CSplinesAndPolys& operator=(const CSplinesAndPolys&) = delete;
    virtual ~CSplinesAndPolys();

    // ---- data ----
    // Sizes the six channel arrays for n channels (kept when the count is unchanged), marks the
    // data dirty and the spline invalid.  A new size resets the window and the data range to the
    // whole histogram.
    void AllocateArrays(int n);
    // Copies n counts; the lowest channels are spread when round low end is set.
    void SetY(const double* values, int n);
    // Each count is the sum of c adjacent entries of a table of row pointers: by row,
    // y_i = sum of table[index + k][i]; otherwise y_i = sum of table[i][index + k], k < max(1, c).
    void SetY(const double* const* table, bool byRow, int index, int n, int c);
    // Takes the counts of channels below end out and spreads each back over the channels from 0
    // to k + 2 SD with a Gaussian of the low-end kernel SD, keeping the total count.
    void RoundLowEnd(int end);

    // ---- spline ----
    bool FitSpline(int spacing);
    // The spacing (3..10) whose fit balances the residuals best; the argument when the weight
    // mode is not 1 or no spacing could be fitted.
    int ChooseKnotSpacing(int spacing);
    // The last spline's value at x on the transformed scale; 0 and valid = false outside its knots.
    double EvaluateSpline(double x, bool* valid = nullptr) const;

    // ---- polynomial fit over the window ----
    // Weighted least-squares quadratic z(i) ~ c0 + c1 (i - first) + c2 (i - first)^2 over the
    // window, weights v.  Only n = 3 is supported; false (coefficients 0) when n is not 3, the
    // window is empty or the normal equations are singular.
    bool FitPolynomial(int n, double* coefficients);
    // The polynomial of FitPolynomial at channel position i.
    double PolynomialValue(double i, int n, const double* coefficients) const;

    // ---- windows and statistics ----
    // Sets the window to [round(a), round(b)], kept inside the channels and at least two channels
    // wide where the histogram allows.
    void ClampWindow(double a, double b);
    // Sets the window around [a, b] widened while values stay above t (one rise tolerated).
    void WindowAboveThreshold(double a, double b, double t, const double* values);
    // The window around x on the fitted counts where they stay above f times the value at x and
    // keep falling outward.  Does not change the object's window.
    void WindowAboveFraction(double x, double f, int* left, int* right) const;
    void MinMaxOverWindow(int from, int to, const double* values, double* minimum,
                          double* maximum) const;
    MeanAndSD ComputeMeanAndSD() const;
    Quartiles QuartileSDs(int from, int to) const;
    double SDAroundLocation(double a, double b, double c) const;
    double OneSidedSD(double a, double b, double c, double h);
    double RobustMaximum(bool third) const;

    // ---- peaks ----
    // Fits the spline, finds the concave intervals with an inner top, fits and tests each
    // candidate.  False only when the spline fit fails or a detection is already running.
    bool FindPeaks(int spacing);
    void ClearFilteredPeaks();
    void ClearPeaks();
    void ShiftPeakLocations(double offset);
    void CopyPeaksFrom(const CSplinesAndPolys& other);
    // The text of the "Show All Peaks" table (the profile shows it in a text dialog).
    QString AllPeaksText() const;

    // Fitting methods; each works on the candidate's location and log height and writes the fit
    // into it.  The window methods use the object's window.
    bool FitGaussianParabola(CSplinePeak& peak);
    bool FitGaussianOneSided(CSplinePeak& peak);
    bool FitGaussian3(CSplinePeak& peak);

    // ---- read access ----
    int Count() const { return m_nCount; }
    int WindowFirst() const { return m_nWindowFirst; }
    int WindowLast() const { return m_nWindowLast; }
    int DataFirst() const { return m_nDataFirst; }
    int DataLast() const { return m_nDataLast; }
    bool IsDirty() const { return m_bDirty; }
    bool IsSplineValid() const { return m_bSplineValid; }
    const std::vector<int>& Knots() const { return m_vKnots; }
    const std::vector<double>& Coefficients() const { return m_vCoefficients; }
    int SpacingUsed() const { return m_nSpacingUsed; }
    double BalanceMeasure() const { return m_dBalance; }
    double LogMinPeakHeight() const { return m_dLogMinPeakHeight; }
    const double* Y() const { return m_pY; }
    const double* Z() const { return m_pZ; }
    const double* Smoothed() const { return m_pSmoothed; }
    const double* Fitted() const { return m_pFitted; }
    const double* Variance() const { return m_pVariance; }
    const double* FitWeights() const { return m_pFitWeights; }
    const CMatrix<double>& PowerTable() const { return m_PowerTable; }
    const PeakList& FilteredPeaks() const { return m_FilteredPeaks; }
    const PeakList& Peaks() const { return m_Peaks; }
    const std::vector<RankEntry>& HeightRanking() const { return m_HeightRanking; }
    const std::vector<RankEntry>& LocationList() const { return m_LocationList; }

    // ---- settings ----
    int m_nWeightMode = 1;             // 0: v = 1; 1: variance estimate; 2: its inverse
    bool m_bUniformFitWeights = true;  // spline weights 1 (else v)
    int m_nTransform = 1;              // 1: z = ln(y + 0.5); 0: z = y
    bool m_bRoundLowEnd = false;
    double m_dLowEndKernelSD = 8.0;
    bool m_bKnotsByArea = false;
    bool m_bExtendLastKnot = false;
    bool m_bRequireCounts = true;
    bool m_bAutomaticSpacing = false;
    bool m_bComputeBalance = false;
    bool m_bDebugOutput = false;
    bool m_bBusy = false;

    double m_dMinPeakHeight = 2.0;
    double m_dMinHeightFraction = 0.01;
    double m_dMaxSDFraction = 0.25;
    double m_dMinDeflection = 5.0;
    double m_dFitDistance = 2.0;
    double m_dMinSeparationRatio = 0.4;
    int m_nSDMethod = 1;  // 0 Both Sides, 1 Steeper Side, 2 Dimmer Side, 3 Brighter Side
    bool m_bUseGaussian3Fit = false;
    bool m_bRecordFilterInfo = false;
    int m_nLocationOffset = 0;
    int m_nMaxRankedPeaks = 100;

private:
    struct Range
    {
        int first = 0;
        int last = 0;
    };

    void PrepareData();
    void PrepareIfDirty()
    {
        if (m_bDirty)
            PrepareData();
    }
    bool FindDataRange();
    bool PlaceKnotsUniform(int spacing, std::vector<int>& knots);
    bool PlaceKnotsByArea(int spacing, std::vector<int>& knots) const;
    bool FitSmoothingSpline(const std::vector<int>& knots);
    bool FitSplineSteps(int spacing);
    void ComputeBalance();
    void UpdateSmoothedArrays();
    Range ClampedRange(double a, double b) const;
    void EnsurePowerTable(int rows, int cols);
    void WriteDebugCounts(const char* caption) const;
    double Deflection(double height, double sd, double base) const;
    double WindowEndBase(int first, int last) const;
    void FitAndFilterPeaks();
    void RankPeaks();

    int m_nCount = 0;
    int m_nWindowFirst = 0;
    int m_nWindowLast = -1;
    int m_nDataFirst = 0;
    int m_nDataLast = -1;
    bool m_bDirty = true;
    bool m_bSplineValid = false;

    std::vector<double> m_vArrays;  // the six channel arrays, one block
    double* m_pY = nullptr;
    double* m_pZ = nullptr;
    double* m_pSmoothed = nullptr;
    double* m_pFitted = nullptr;
    double* m_pVariance = nullptr;
    double* m_pFitWeights = nullptr;

    std::vector<int> m_vKnots;
    std::vector<double> m_vCoefficients;
    // Value and slope of the last spline at the start of each interval, for evaluation.
    std::vector<double> m_vIntervalValue;
    std::vector<double> m_vIntervalSlope;
    int m_nSpacingUsed = 0;
    double m_dBalance = 0;
    double m_dLogMinPeakHeight = 0;

    CMatrix<double> m_PowerTable;
    CMatrixOperations m_MatrixOps;

    PeakList m_FilteredPeaks;
    PeakList m_Peaks;
    std::vector<RankEntry> m_HeightRanking;
    std::vector<RankEntry> m_LocationList;
};
