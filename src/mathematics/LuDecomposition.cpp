#include "mathematics/LuDecomposition.h"

#include <cmath>
#include <utility>
#include <vector>

namespace zv {

bool CroutDecompose(double* const* a, int n, int* indx, double* parity, int base, bool stopAtZeroRow)
{
    constexpr double kTiny = 1.0e-20;
    const int last = base + n - 1;
    std::vector<double> scale(static_cast<std::size_t>(n > 0 ? base + n : 0));
    bool regular = true;
    *parity = 1.0;
    for (int i = base; i <= last; ++i) {
        double big = 0.0;
        for (int j = base; j <= last; ++j)
            big = std::max(big, std::fabs(a[i][j]));
        if (big == 0.0) {
            if (stopAtZeroRow)
                return false;
            regular = false;
        }
        scale[i] = 1.0 / big;
    }
    for (int j = base; j <= last; ++j) {
        for (int i = base; i < j; ++i) {
            double sum = a[i][j];
            for (int k = base; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int imax = j;  // stays in range even when every candidate is NaN
        for (int i = j; i <= last; ++i) {
            double sum = a[i][j];
            for (int k = base; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            const double candidate = scale[i] * std::fabs(sum);
            if (candidate >= big) {  // the later row wins a tie
                big = candidate;
                imax = i;
            }
        }
        if (j != imax) {
            for (int k = base; k <= last; ++k)
                std::swap(a[imax][k], a[j][k]);
            *parity = -*parity;
            scale[imax] = scale[j];
        }
        indx[j] = imax;
        if (a[j][j] == 0.0)
            a[j][j] = kTiny;
        if (j != last) {
            const double factor = 1.0 / a[j][j];
            for (int i = j + 1; i <= last; ++i)
                a[i][j] *= factor;
        }
    }
    return regular;
}

void CroutSubstitute(const double* const* a, int n, const int* indx, double* b, int base)
{
    const int last = base + n - 1;
    int first = -1;  // first row with a non-zero right-hand side, -1 while none
    for (int i = base; i <= last; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (first >= 0) {
            for (int j = first; j < i; ++j)
                sum -= a[i][j] * b[j];
        } else if (sum != 0.0) {
            first = i;
        }
        b[i] = sum;
    }
    for (int i = last; i >= base; --i) {
        double sum = b[i];
        for (int j = i + 1; j <= last; ++j)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}

}  // namespace zv
