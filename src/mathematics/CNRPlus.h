#pragma once
// General numerical routines: LU decomposition and back-substitution, Savitzky-Golay smoothing, a
// process-wide uniform random generator with Gaussian deviates, weighted picks of an index, the
// Gaussian density, a robust straight-line fit and the 16-bit check value.
//
// Most routines follow Numerical Recipes in C, in double precision and with that book's 1-based
// vectors (AllocVector) and 1-based square matrices of row pointers.  All random state is
// process-wide: every CNRPlus shares one random sequence, and only one thread at a time may draw
// from it.  The only per-object state is the intercept and the absolute deviation sum left by the
// robust line fit.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <cstddef>

class CNRPlus
{
public:
    CNRPlus();
    virtual ~CNRPlus();

    // ---- Check values --------------------------------------------------------------------------
    // The table-driven CRC-16 of Numerical Recipes (icrc), polynomial 0x1021.  initMode >= 0 (as a
    // 16-bit value) starts the register from its low byte in both halves; otherwise the register
    // starts from crc.  A negative reverseMode bit-reverses the register on entry and exit and
    // every input byte.  With both modes -1 this is CRC-16/KERMIT continued from crc, so chained
    // calls over consecutive blocks equal one call over all of them.  A length of 0 or less
    // returns crc unchanged.
    static quint16 Crc16Update(quint16 crc, const void* data, qint64 length, int initMode, int reverseMode);
    // Crc16Update over the UTF-8 bytes of the text, as 0..65535.
    static int Crc16OfString(quint16 crc, const QString& text, int initMode, int reverseMode);

    // ---- Random numbers (process-wide state) ----------------------------------------------------
    // The shared state word that every caller of the system passes to the generators.
    static qint32* SharedRandomState();
    // -1 seeds the shared state from the clock; any other value is stored as it is.  A negative
    // state makes the next draw restart the drawing generator's sequence.
    static void SetRandomSeed(int seed);
    // Uniform deviate in (0, 1): generator A (ran1: Park-Miller minimal standard, Bays-Durham
    // shuffle of 32 entries).
    static float UniformRandom(qint32* state = SharedRandomState());
    // The same generator with its own shuffle table, on the same state word (generator B).
    static float UniformRandomStream(qint32* state = SharedRandomState());
    // One normal deviate by Box-Muller from two values of generator A.
    static double GaussianRandom(double mean, double sd);
    // Standard normal deviate by the polar method (gasdev); the second value of each pair is kept
    // for the next call, and a negative state discards it.
    static float GaussianDeviate(qint32* state = SharedRandomState());
    // area times the normal density (mean, sd) at x.
    static double GaussianValue(double x, double mean, double sd, double area);

    // ---- Picking an index by weight ---------------------------------------------------------------
    // A total of exactly 0 is replaced by the sum of the weights.  The index chosen is the first
    // whose running sum exceeds fraction * total; a weight of 0 is never chosen.  *probability
    // (when not null) receives weights[index] / total.  -1 when the total is not positive.
    static int IndexAtCumulativeFraction(double fraction, const double* weights, int count, double* probability,
                                         double total = 0);
    // Single-precision twin; the total is taken as given and must be positive.
    static int IndexAtCumulativeFractionFloat(float fraction, const float* weights, int count, float* probability,
                                              float total);
    // The same index found by bisection in an array of running sums.  A total of 0 is replaced by
    // the last running sum.  -1 when the total is not positive or the array is empty.
    static int IndexInCumulativeArray(double fraction, const double* cumulative, int count, double total = 0);
    // Draws an index with probability proportional to its weight, using one value of generator B.
    // When the weights' total is not positive the index is uniform in 0..count-1 and *probability
    // is left alone.
    int RandomIndexFromWeights(const double* weights, int count, double* probability, double total = 0);

    // ---- Linear algebra (1-based, Numerical Recipes) ----------------------------------------------
    // LU decomposition in place of the matrix a[1..n][1..n]; indx[1..n] receives the pivot rows,
    // *d +1 or -1.  False when a row is entirely zero: the failure is reported as "Singular matrix
    // in routine ludcmp" (ReportError) and the routine carries on, but its factors are then not
    // usable.
    bool ludcmp(double** a, int n, int* indx, double* d);
    // Solves a x = b with the factors of ludcmp; b[1..n] is overwritten by x.
    void LUBackSubstitute(double** a, int n, const int* indx, double* b);

    // ---- Savitzky-Golay ---------------------------------------------------------------------------
    // Coefficients c[1..np] for nl points to the left, nr to the right, derivative ld and
    // polynomial order m, in wrap-around order: c[1] offset 0, c[2] offset -1 ... c[nl + 1] offset
    // -nl, c[np] offset +1 ... c[np - nr + 1] offset +nr.  False for bad arguments, which are
    // reported as "Bad args in savgo1" (ReportError): those that fit the vectors are computed
    // anyway, those that would write outside them leave c all 0.
    bool SavitzkyGolayCoefficients(double* c, int np, int nl, int nr, int ld, int m);
    // output[i] = sum over k = -nl..nr of the coefficient of offset k times input[i + k], the index
    // clamped to the array.  input and output must be different arrays.
    void ApplySmoothingFilter(const double* input, double* output, int count, const double* c, int nl, int nr,
                              int np);
    // Smooths input into output with a Savitzky-Golay filter (nl, nr, order each at least 1).
    void SavitzkyGolaySmooth(const double* input, double* output, int count, int nl, int nr, int order);

    // ---- Robust straight line ---------------------------------------------------------------------
    // Fits y = intercept + slope * x by least absolute deviations (medfit).  False, with nothing
    // written, for lists of different length, fewer than 5 points or no spread in x; false with
    // the latest values written when the slope cannot be bracketed.
    bool LinearRegression(const QList<double>& xs, const QList<double>& ys, double& intercept, double& slope,
                          double& meanAbsoluteDeviation);
    // The function whose root the line fit looks for (rofunc): sets the intercept to the median of
    // y - slope * x and the absolute deviation sum of that line.
    double MedianLineFunction(double slope, const QList<double>& xs, const QList<double>& ys);
    // The element that would be at 0-based index k of the sorted list; the list is partially
    // reordered.  NaN for an index outside the list.
    static double SelectKth(unsigned k, QList<double>& values);

    // ---- Support ----------------------------------------------------------------------------------
    // Writes the message to the application log and, on the GUI thread only, hands it to the error
    // box (the critical "CNRPlus Error" box of the prompt service, entered by the prompt layer) and
    // returns when it is closed.  On any other thread (classification workers, batch computations)
    // nothing is shown, so numerical code never blocks or touches widgets away from the GUI
    // thread.  Callers report the failure through their results as well.
    static void ReportError(const QString& message);
    // The function that shows a reported error to the user; null shows nothing (the log line
    // stays).  Entered once at start-up, from a static initialiser of the layer that prompts.
    using ErrorBox = void (*)(const QString& message);
    static void SetErrorBox(ErrorBox box);
    // A zeroed vector v[lo..hi] in one block of hi - lo + 2 doubles; free it with FreeVector.
    static double* AllocVector(int lo, int hi);
    static void FreeVector(double* v, int lo);

private:
    static qint32 ClockSeed();

    double m_intercept = 0;          // median intercept of the last MedianLineFunction
    double m_absoluteDeviation = 0;  // sum of absolute residuals of the last MedianLineFunction
};

namespace zv {
// The CRC-16 of CNRPlus::Crc16Update computed literally one byte at a time from the two tables of
// the definition; the fast routine must always give the same value.
quint16 Crc16UpdateByteAtATime(quint16 crc, const void* data, qint64 length, int initMode, int reverseMode);
}  // namespace zv
