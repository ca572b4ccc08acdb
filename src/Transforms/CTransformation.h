#pragma once
// The computed coefficients of a display transform and the mappings built on them.
//
// A CTransformation is filled by its CSmartTransform (UpdateTransformation) from the transform's
// settings and then maps values in quantitation units onto the transform's axis and its three
// scale ranges, and back.  Other code reads the fields directly, so they are public and keep their
// order.  Nothing here changes between acquisitions: several threads may read one transformation
// while nobody updates it.
//
// The per-value operations serve callers that map one value at a time.  The column operations map
// a whole array in one call: the type is chosen and the type's constants are computed once, and
// the loop itself allocates nothing and calls nothing virtual.

#include <cstddef>

class CTransformation
{
public:
    enum Type : int { Linear = 0, Log = 1, HyperLog = 2, HyperbolicSine = 3, VLog = 4 };

    CTransformation() = default;
    virtual ~CTransformation();

    // --- One value -------------------------------------------------------------------------------

    // Quantitation units onto the transform axis (0 .. maxTransform for the range), and back.
    double Transform(double q) const;
    double InverseTransform(double t) const;

    double LinearToScale(double q) const { return (Transform(q) - transformedLow) * scaleFactor + lowScale; }
    double LinearToScale2(double q) const { return (Transform(q) - transformedLow) * scaleFactor2 + lowScale2; }
    double LinearToScale3(double q) const { return (Transform(q) - transformedLow) * scaleFactor3 + lowScale3; }
    double TransformedToScale(double t) const { return (t - transformedLow) * scaleFactor + lowScale; }
    double TransformedToScale2(double t) const { return (t - transformedLow) * scaleFactor2 + lowScale2; }
    double TransformedToScale3(double t) const { return (t - transformedLow) * scaleFactor3 + lowScale3; }
    double ScaleToTransformed(double s) const { return (s - lowScale) / scaleFactor + transformedLow; }
    double ScaleToLinear(double s) const { return InverseTransform((s - lowScale) / scaleFactor + transformedLow); }
    double Scale2ToLinear(double s2) const
    {
        return InverseTransform((s2 - lowScale2) / scaleFactor2 + transformedLow);
    }
    double Scale2ToScale(double s2) const { return (s2 - lowScale2) / scale2PerScale + lowScale; }
    double ScaleToScale2(double s) const { return (s - lowScale) * scale2PerScale + lowScale2; }
    // 0 when the third range is empty.
    double Scale3ToScale2(double s3) const;
    double LinearToQuantitated(double x) const { return x * quantSlope + quantIntercept; }
    double QuantitatedToLinear(double q) const { return (q - quantIntercept) / quantSlope; }

    // --- Whole columns ---------------------------------------------------------------------------
    // Each maps count values of `in` into `out`; the two may be the same array.  The results are
    // those of the per-value operations of the same name.

    void TransformColumn(const double* in, double* out, std::size_t count) const;
    void InverseTransformColumn(const double* in, double* out, std::size_t count) const;
    // Raw linear values: quantitated first, then transformed.
    void LinearToTransformedColumn(const double* in, double* out, std::size_t count) const;
    // And back: inverse transformed, then from quantitation units to raw linear values.
    void TransformedToLinearColumn(const double* in, double* out, std::size_t count) const;
    // Quantitation units onto scale range 1.
    void LinearToScaleColumn(const double* in, double* out, std::size_t count) const;
    void TransformedToScaleColumn(const double* in, double* out, std::size_t count) const;
    // Scale range 1 back to quantitation units.
    void ScaleToLinearColumn(const double* in, double* out, std::size_t count) const;

    // The mapping onto a scale range of a Linear transformation as a plain value, for loops that
    // map, test and count float values in one pass: OfFloat(v) is LinearToScale(v) (or
    // LinearToScale2, LinearToScale3) bit for bit.  When `quotientIsValue` holds, the value times
    // the range is exact for every float and the range equals maxQuant, so the quotient is the
    // value itself and OfFloat<true> skips the division with the same result.
    struct LinearScaleMap
    {
        double range = 0;
        double maxQuant = 1;
        double low = 0;
        double factor = 1;
        double scaleLow = 0;
        bool quotientIsValue = false;

        template <bool QuotientIsValue>
        double OfFloat(float v) const
        {
            const double q = v;
            const double t = QuotientIsValue ? q : q * range / maxQuant;
            return (t - low) * factor + scaleLow;
        }
    };
    // False, leaving the map as it is, unless the type is Linear; scaleRange is 1, 2 or 3.
    bool LinearScale(LinearScaleMap& map, int scaleRange = 1) const;
    // The mapping of values already transformed onto a scale range, of any type: OfFloat<true>(v)
    // is TransformedToScale(v) (or 2, 3) bit for bit.
    LinearScaleMap TransformedScale(int scaleRange = 1) const;

    // --- Fields, in the order other code knows them -----------------------------------------------

    int type = Linear;
    double maxLinear = 0;
    double minLinear = 0;
    double maxQuant = 1;
    double minQuant = 0;
    double maxTransform = 0;
    double transformedMin = 0;
    double lowLinear = 0;
    double highLinear = 0;
    double lowQuant = 0;
    double highQuant = 0;
    double transformedHigh = 1;
    double transformedLow = 0;
    double lowScale = 0;
    double highScale = 0;
    double lowScale2 = 0;
    double highScale2 = 0;
    double lowScale3 = 0;
    double highScale3 = 0;
    double quantSlope = 1;
    double quantIntercept = 0;
    double decades = 4;
    bool calculateDecades = false;
    double scaleFactor = 1;
    double scaleFactor2 = 1;
    double scaleFactor3 = 1;
    double scale2PerScale = 1;
    double scale3PerScale = 1;
    double bCoefficient = 10;
    double sinhCofactor = 0.3;
    double vlogBeta = 10;
    double vlogAlpha = 0;

    // Works out once, from the fields as they are now, what the per-value mappings would otherwise
    // work out on every call; the owner calls it after filling the fields.  A mapping notices
    // fields changed since and works it out per call again, with the same results.
    void PrepareKernels();

    // What PrepareKernels keeps for the HyperLog curve, and the fields it was made from.
    struct HyperLogConstants
    {
        double bCoefficient = 0;
        double decades = 0;
        double maxTransform = 0;
        double toScale = 0;      // R / (D ln 10)
        double beta = 0;         // B / ln 10
        double onePlusBeta = 0;
        // For the start only, which is consistent with any values near these:
        double inverseBeta = 0;  // 1 / beta
        double lnBeta = 0;
        double linearBound = 0;  // 1 / (1 + beta)
        double startOffset = 0;  // 1 / beta + 17 - ln beta
        const double* tables = nullptr;  // null: nothing kept
    };

    // What PrepareKernels keeps for the VLog curve, and the fields it was made from.
    struct VLogConstants
    {
        double vlogAlpha = 0;
        double vlogBeta = 0;
        double maxTransform = 0;
        double maxQuant = 0;
        double halfAlpha = 0;  // alpha / 2
        double half = 0;       // alpha / 2 + beta
        double invHalf = 0;
        double lnHalf = 0;
        double factor = 0;     // R / V(M)
        bool kept = false;
    };

    // What PrepareKernels keeps for the Hyperbolic Sine curve, and the fields it was made from.
    struct HyperbolicSineConstants
    {
        double sinhCofactor = 0;
        double decades = 0;
        double maxTransform = 0;
        double k = 0;  // (ln 2c + D ln 10) / R
        bool kept = false;
    };

private:
    HyperLogConstants m_hyperLog;
    VLogConstants m_vlog;
    HyperbolicSineConstants m_hyperbolicSine;
};

// The VLog curve on its own, for code that fits its coefficients: sign(x) times
// ln((sqrt(|x| alpha + x^2 + beta^2) + |x| + alpha / 2) / (alpha / 2 + beta)) divided by scale / 100.
double VLogValue(double x, double alpha, double beta, double scale);
