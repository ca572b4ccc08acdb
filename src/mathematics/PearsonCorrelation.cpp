#include "mathematics/PearsonCorrelation.h"

#include <cmath>

namespace zv {

bool PearsonCorrelation(const float* x, const float* y, qint64 count, double& slopeYOnX, double& slopeXOnY,
                        double& r, double& r2, bool skipZeroPairs)
{
    slopeYOnX = slopeXOnY = r = r2 = 0.0;
    if (!x || !y || count <= 0)
        return false;
    double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (qint64 i = 0; i < count; ++i) {
        const double a = x[i];
        const double b = y[i];
        if (skipZeroPairs && a == 0.0 && b == 0.0)
            continue;
        n += 1.0;
        sx += a;
        sy += b;
        sxx += a * a;
        syy += b * b;
        sxy += a * b;
    }
    if (sxx > 0.0)
        slopeYOnX = sxy / sxx;
    if (syy > 0.0)
        slopeXOnY = sxy / syy;
    if (n <= 0.0)
        return true;
    const double varX = sxx - sx * sx / n;
    const double varY = syy - sy * sy / n;
    if (varX > 0.0 && varY > 0.0) {
        r = (sxy - sx * sy / n) / std::sqrt(varX * varY);
        r2 = r * r;
    }
    return true;
}

}  // namespace zv
