#pragma once
// Statistics toolkit: the error function and normal probabilities, Student's t and correlation
// significance, a chi-square threshold, Gaussian kernels and Gaussian smoothing that keeps an
// array's mass inside it, the correlation of two arrays, the Lambert W function, and the curved
// transitions ("Cubic", "Parabolic", "Parabolic/Linear") that join two definition points of an
// expression profile.  Most routines are class-wide; the kernel and the three transition blocks
// are the only per-object state.

#include <QtCore/QList>


class CStatistics
{
public:
    CStatistics();
    virtual ~CStatistics();
    CStatistics(const CStatistics&) = delete;
    CStatistics& operator=(const CStatistics&) = delete;

    // ---- Error function and probabilities ---------------------------------------------------------
    // erf by Abramowitz and Stegun 7.1.26.
    static double ErfApprox(double x);
    // erf from a table of 6000 steps of 0.001 (a step function, not interpolated); the formula
    // beyond 6.  The table is built once on first use, also when first used from several threads.
    static double Erf(double x);
    // Builds the table now, so that code which must neither allocate nor lock later (the
    // classification workers) finds it made.
    static void PrepareErfTable();
    // Releases the table; it is built again on next use.  No other thread may use it meanwhile.
    static void FreeErfTable();
    static double NormalUpperTail(double x, double mean, double sd);
    // P(a < X < b) for X normal (mean, sd); 0 when sd <= 0.
    static double NormalIntervalProbability(double a, double b, double mean, double sd);
    // P(T <= t) with df degrees of freedom; NaN for df <= 0.
    static double StudentTCdf(double t, int df);
    // Two-sided significance of a correlation r from n pairs.
    static double CorrelationPValue(double r, int n);
    // Probability of a difference between counts a and b at least as large as the one seen.
    static double CountDifferenceProbability(double a, double b, bool oneSided);
    // The smallest chi-square value, in steps of 0.01, whose approximate upper-tail probability
    // with k degrees of freedom is below p (the tail from the smooth erf, not the table).
    static double FindTailThreshold(double p, int k);
    // Upper-tail probability of a chi-square value c with k degrees of freedom by the cube-root
    // normal approximation, from the three tail constants a = 1 - 2/(9k), b = sqrt(2/(9k)) and k:
    // 1 when c <= 0 or k < 1, else (1 - erf(z / sqrt 2)) / 2 with z = ((c / k)^(1/3) - a) / b.
    static double ChiSquareUpperTail(double c, double a, double b, double k);
    // Correlation r (and r2) of two arrays and the slopes through the origin of second on first
    // (slopeFirst) and first on second (slopeSecond).  With skipZeroPairs, pairs where both values
    // are 0 are left out.  False for a null array or n <= 0.
    static bool CorrelateArrays(const float* first, const float* second, int n, double& slopeFirst,
                                double& slopeSecond, double& r, double& r2, bool skipZeroPairs);

    // ---- Lambert W ----------------------------------------------------------------------------------
    // All three are accurate to a few units in the last place, so that transforms built on them
    // invert to floating-point accuracy.
    // Principal branch W0(x) for x >= -1/e; NaN below.
    static double LambertW0(double x);
    // W0(z) given L = ln z, also where z itself is beyond the range of a double.
    static double LambertWAsymptotic(double L);
    // Lower branch W-1(x) for -1/e <= x <= 0 (-infinity at 0); 0 outside.
    static double LambertWm1(double x);

    // ---- Gaussian kernels and smoothing -------------------------------------------------------------
    // count bins of the normal probability of [j - 0.5, j + 0.5] within mean +- numSDs * sd, 0
    // elsewhere, normalised to sum 1; true when some bin lies in that range.
    bool MakeGaussianKernel(int count, double mean, double sd, double numSDs);
    // The kernel entry, the first for a negative index and the last at or beyond the count.
    double GetKernelValue(int index) const;
    // 2 * trunc(numSDs * sd) + 1 entries centred in the list, bin probabilities (byInterval) or
    // density values, normalised to sum 1.  An sd of 0 or less gives the single entry 1.
    static QList<double> MakeKernelList(double numSDs, double sd, bool byInterval);
    // The kernel placed with its middle at position centre of count positions; entries falling
    // outside are set to 0 and the rest divided by 1 minus their sum (trimmed then true).
    static QList<double> TrimKernel(const QList<double>& kernel, int centre, int count, bool& trimmed);
    // Spreads every value over its neighbourhood with the kernel of MakeKernelList, trimmed at
    // the ends so that the total stays inside the array.  An sd of 0 or less copies the values.
    static QList<double> SmoothList(const QList<double>& values, double sd, double numSDs, bool byInterval);
    static void SmoothArray(const double* input, double* output, int count, double sd, double numSDs,
                            bool byInterval);

    // ---- Transition curves between two definition points --------------------------------------------
    // Each set-up stores its end points and shape and derives the coefficients; the evaluation
    // gives y = 0, s = 0 before a successful set-up, the end values at or beyond the ends, and in
    // between the curve's y with s following y linearly from s0 to s1.
    bool SetCubicTransition(double x0, double asymmetry, double x1, double y0, double y1, double s0, double s1,
                            double flatten);
    void EvaluateCubicTransition(double x, double& y, double& s) const;
    bool SetParabolicTransition(double x0, double x1, double y0, double y1, double s0, double s1, double asymmetry,
                                double leftSlope, double rightSlope);
    void EvaluateParabolicTransition(double x, double& y, double& s) const;
    // splice1 and splice2 (percent of the segment) are written back as they were used.
    bool SetParabolicLinearTransition(double x0, double x1, double y0, double y1, double s0, double s1,
                                      double& splice1, double& splice2);
    void EvaluateParabolicLinearTransition(double x, double& y, double& s) const;

private:
    // End points shared by the three curve blocks.
    struct Ends
    {
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0, s0 = 0, s1 = 0;
        double sdSlope = 0;
        void Set(double x0, double x1, double y0, double y1, double s0, double s1);
        // The outer cases of every evaluation; false when x lies strictly between the ends.
        bool Outside(bool ready, double x, double& y, double& s) const;
        // y from the shape's pieces between the ends, and s following y linearly.
        template <typename Pieces>
        void Evaluate(bool ready, double x, double& y, double& s, Pieces pieces) const
        {
            if (Outside(ready, x, y, s))
                return;
            y = pieces(x);
            s = s0 + (y - y0) * sdSlope;
        }
    };

    struct CubicBlock
    {
        double inflection = 50, flatten = 10;
        Ends ends;
        double o = 0, u = 0, xa = 0, xb = 0, k1 = 0, h = 0, k3 = 0, yc = 0;
        bool ready = false;
    };
    struct ParabolicBlock
    {
        Ends ends;
        double c = 0, leftSlope = 0, rightCurvature = 0, rightSlope = 0, xs = 0;
        bool ready = false;
    };
    struct ParabolicLinearBlock
    {
        Ends ends;
        double a = 0, yh = 0, middleSlope = 0, c3 = 0, h = 0, m = 0;
        bool ready = false;
    };

    double* m_kernel = nullptr;
    int m_kernelCount = 0;
    CubicBlock m_cubic;
    ParabolicBlock m_parabolic;
    ParabolicLinearBlock m_parabolicLinear;
};
