#include "mathematics/CMatrixOperations.h"

#include "mathematics/LuDecomposition.h"
#include "mathematics/NumericBasics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The scales of a matrix equilibrated by rows and then by columns: dividing row i by rowMax[i]
// and then column j by colMax[j] gives a matrix whose rows and columns have largest elements of 1.
// Taken before the decomposition overwrites the matrix.  False for a zero row or column.
struct Equilibration
{
    std::vector<double> rowMax;
    std::vector<double> colMax;  // of the row-scaled matrix, at most 1
    std::vector<double> rowSum;  // of the equilibrated matrix
};

bool Equilibrate(const double* const* a, int n, Equilibration& e)
{
    const std::size_t size = static_cast<std::size_t>(n);
    e.rowMax.assign(size, 0.0);
    e.colMax.assign(size, 0.0);
    e.rowSum.assign(size, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            e.rowMax[i] = std::max(e.rowMax[i], std::fabs(a[i][j]));
    for (int i = 0; i < n; ++i) {
        if (!(e.rowMax[i] > 0))
            return false;
        for (int j = 0; j < n; ++j)
            e.colMax[j] = std::max(e.colMax[j], std::fabs(a[i][j]) / e.rowMax[i]);
    }
    for (int j = 0; j < n; ++j)
        if (!(e.colMax[j] > 0))
            return false;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            e.rowSum[i] += std::fabs(a[i][j]) / e.rowMax[i] / e.colMax[j];
    return true;
}

// The infinity-norm condition number of the equilibrated matrix B = R a C (R and C the inverse
// row and column scales): ||B|| * ||B^-1||, with B^-1 = C^-1 a^-1 R^-1, whose element (i, j) is
// the inverse's element times colMax[i] * rowMax[j].  Scaling rows or columns of a by any factors
// leaves it (nearly) unchanged, as it does the accuracy of the pivoted decomposition.  Infinity
// for an inverse that is not finite.
double EquilibratedCondition(const Equilibration& e, const double* const* inverse, int n)
{
    double norm = 0.0;
    for (int i = 0; i < n; ++i)
        norm = std::max(norm, e.rowSum[i]);
    double normInverse = 0.0;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += std::fabs(inverse[i][j]) * e.colMax[i] * e.rowMax[j];
        if (!std::isfinite(sum))
            return std::numeric_limits<double>::infinity();
        normInverse = std::max(normInverse, sum);
    }
    return norm * normInverse;
}

}  // namespace

bool CMatrixOperations::DecomposeLU(double** a, int n, int* permutation, double* parity)
{
    return zv::CroutDecompose(a, n, permutation, parity, 0, true);
}

void CMatrixOperations::SubstituteLU(const double* const* a, int n, const int* permutation, double* b)
{
    zv::CroutSubstitute(a, n, permutation, b, 0);
}

bool CMatrixOperations::InvertMatrix(double** a, double** inverse, int n, double* determinant)
{
    // A matrix is refused when it is singular to working precision relative to its own scales:
    // the condition number of its equilibrated form reaches 1 / machine epsilon.  (A test of the
    // determinant against a fixed bound would refuse a regular matrix of small scale, such as
    // 1e-9 times the identity or the normal matrix of a fit whose x values are small, and accept
    // a nearly singular one of large scale.)
    Equilibration scales;
    const bool equilibrated = Equilibrate(a, std::max(n, 0), scales);

    std::vector<int> permutation(static_cast<std::size_t>(std::max(n, 0)));
    double det = 0.0;
    double parity = 1.0;
    const bool decomposed = DecomposeLU(a, n, permutation.data(), &parity);
    if (decomposed) {
        det = parity;
        for (int i = 0; i < n; ++i)
            det *= a[i][i];
    }
    if (determinant)
        *determinant = det;
    if (decomposed && equilibrated) {
        std::vector<double> column(permutation.size());
        for (int j = 0; j < n; ++j) {
            std::fill(column.begin(), column.end(), 0.0);
            column[j] = 1.0;
            SubstituteLU(a, n, permutation.data(), column.data());
            for (int i = 0; i < n; ++i)
                inverse[i][j] = column[i];
        }
        if (EquilibratedCondition(scales, inverse, n) * zv::kMachineEpsilon < 1.0)
            return true;
    }
    SetIdentity(inverse, n);
    return false;
}

void CMatrixOperations::SetIdentity(double** m, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
}

bool CMatrixOperations::MultiplyMatrices(const double* const* a, int rowsA, int colsA, const double* const* b,
                                         int rowsB, int colsB, double** result)
{
    if (colsA != rowsB)
        return false;
    for (int i = 0; i < rowsA; ++i) {
        for (int j = 0; j < colsB; ++j) {
            double sum = 0.0;
            for (int k = 0; k < colsA; ++k)
                sum += a[i][k] * b[k][j];
            result[i][j] = sum;
        }
    }
    return true;
}

double* CMatrixOperations::MultiplyMatrixVector(const double* const* m, int rows, int cols, const double* v,
                                                double* out)
{
    for (int i = 0; i < rows; ++i) {
        double sum = 0.0;
        for (int k = 0; k < cols; ++k)
            sum += m[i][k] * v[k];
        out[i] = sum;
    }
    return out;
}

bool CMatrixOperations::LeastSquares(const CMatrix<double>& a, const CMatrix<double>& y, CMatrix<double>& x)
{
    const int m = a.GetRows();
    const int n = a.GetCols();
    if (a.IsEmpty() || y.GetRows() != m || y.GetCols() != 1)
        return false;
    CMatrix<double> t(n, m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            t[j][i] = a[i][j];
    CMatrix<double> s(n, n);
    MultiplyMatrices(t.GetRowPointers(), n, m, a.GetRowPointers(), m, n, s.GetRowPointers());
    CMatrix<double> inverse(n, n);
    if (!InvertMatrix(s.GetRowPointers(), inverse.GetRowPointers(), n))
        return false;
    CMatrix<double> p(n, m);
    MultiplyMatrices(inverse.GetRowPointers(), n, n, t.GetRowPointers(), n, m, p.GetRowPointers());
    x.SetSize(n, 1, true, true);
    return MultiplyMatrices(p.GetRowPointers(), n, m, y.GetRowPointers(), m, 1, x.GetRowPointers());
}

bool CMatrixOperations::SolveLinearSystem()
{
    const int n = m_workMatrix.GetRows();
    m_solution.resize(n);
    std::fill(m_solution.begin(), m_solution.end(), 0.0);
    if (n == 0)
        return true;
    if (m_workMatrix.GetCols() != n + 1)
        return false;
    double** a = m_workMatrix.GetRowPointers();
    for (int i = 0; i < n - 1; ++i) {
        if (a[i][i] == 0.0)
            return false;
        for (int j = i + 1; j < n; ++j) {
            const double f = a[j][i] / a[i][i];
            for (int k = i + 1; k <= n; ++k)
                a[j][k] -= f * a[i][k];
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        if (a[i][i] == 0.0) {
            m_solution[i] = 0.0;
            continue;
        }
        double sum = a[i][n];
        for (int k = i + 1; k < n; ++k)
            sum += a[i][k] * m_solution[k];
        m_solution[i] = -sum / a[i][i];
    }
    return true;
}
