#pragma once
// Dense linear algebra for the fitting code: inversion with a conditioning test, products, the
// identity, least squares by the normal equations and a small linear-system solver.  Matrices
// are passed as arrays of row pointers (row i, column j is m[i][j]) with their sizes beside them;
// the caller owns and sizes every matrix and vector.  Failures are false results, never messages.

#include "mathematics/CMatrix.h"

#include <QtCore/QList>

class CMatrixOperations
{
public:
    CMatrixOperations() = default;
    virtual ~CMatrixOperations() = default;

    // Inverts the n x n matrix a into inverse; a is overwritten by its LU factors.  *determinant
    // (when not null) receives the determinant.  False, with inverse set to the identity, when a
    // row of a is zero (determinant 0) or a is singular to working precision: the condition
    // number of a with its rows and columns scaled to largest elements of 1 is at least
    // 1 / machine epsilon.  The test does not depend on the scales of rows and columns, so
    // 1e-9 times the identity inverts.
    bool InvertMatrix(double** a, double** inverse, int n, double* determinant = nullptr);
    static void SetIdentity(double** m, int n);
    // result (rowsA x colsB) = a * b; false, result untouched, when colsA differs from rowsB.
    static bool MultiplyMatrices(const double* const* a, int rowsA, int colsA, const double* const* b, int rowsB,
                                 int colsB, double** result);
    // out[i] = sum over k < cols of m[i][k] * v[k] for i < rows (0 when cols <= 0); returns out.
    static double* MultiplyMatrixVector(const double* const* m, int rows, int cols, const double* v, double* out);
    // x (n x 1) = least-squares solution of a (m x n) x = y (m x 1).  x is given the shape n x 1.
    // False, x untouched, when the shapes do not match or the normal matrix cannot be inverted.
    bool LeastSquares(const CMatrix<double>& a, const CMatrix<double>& y, CMatrix<double>& x);
    // Solves the n x (n + 1) augmented system in the work matrix, each row reading
    // a_i0 x_0 + ... + a_i(n-1) x_(n-1) + a_in = 0 (the last column holds the negated right-hand
    // side), by Gaussian elimination without pivoting.  False on a zero pivot or when the work
    // matrix is not n x (n + 1).  The work matrix is overwritten; the unknowns go to the solution.
    bool SolveLinearSystem();
    // Crout LU decomposition (0-based): false when a row is entirely zero, a then unchanged.
    static bool DecomposeLU(double** a, int n, int* permutation, double* parity);
    static void SubstituteLU(const double* const* a, int n, const int* permutation, double* b);

    CMatrix<double>& GetWorkMatrix() { return m_workMatrix; }
    const QList<double>& GetSolution() const { return m_solution; }

private:
    CMatrix<double> m_workMatrix;
    QList<double> m_solution;
};
