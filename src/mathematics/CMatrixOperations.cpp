#include "mathematics/CMatrixOperations.h"

#include "mathematics/LuDecomposition.h"

#include <cmath>
#include <vector>

namespace {
constexpr double kMachineEpsilon = 2.220446049250313e-16;
}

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
    std::vector<int> permutation(static_cast<std::size_t>(std::max(n, 0)));
    double det = 0.0;
    double parity = 1.0;
    if (DecomposeLU(a, n, permutation.data(), &parity)) {
        det = parity;
        for (int i = 0; i < n; ++i)
            det *= a[i][i];
    }
    if (determinant)
        *determinant = det;
    if (!(std::fabs(det) > kMachineEpsilon)) {
        SetIdentity(inverse, n);
        return false;
    }
    std::vector<double> column(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        std::fill(column.begin(), column.end(), 0.0);
        column[j] = 1.0;
        SubstituteLU(a, n, permutation.data(), column.data());
        for (int i = 0; i < n; ++i)
            inverse[i][j] = column[i];
    }
    return true;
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
