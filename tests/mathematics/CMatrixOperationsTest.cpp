#include "mathematics/CMatrixOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

CMatrix<double> Make(const std::vector<std::vector<double>>& rows)
{
    CMatrix<double> m(int(rows.size()), int(rows.empty() ? 0 : rows[0].size()));
    for (int r = 0; r < m.GetRows(); ++r)
        for (int c = 0; c < m.GetCols(); ++c)
            m[r][c] = rows[r][c];
    return m;
}

// The tolerance is relative to each expected element; an expected 0 must be met exactly.
void ExpectMatrix(const CMatrix<double>& m, const std::vector<std::vector<double>>& expected, double tolerance)
{
    ASSERT_EQ(m.GetRows(), int(expected.size()));
    for (int r = 0; r < m.GetRows(); ++r)
        for (int c = 0; c < m.GetCols(); ++c)
            EXPECT_NEAR(m[r][c], expected[r][c], tolerance * std::fabs(expected[r][c])) << "(" << r << ", " << c << ")";
}

std::vector<std::vector<double>> Scaled(double factor, std::vector<std::vector<double>> rows)
{
    for (auto& row : rows)
        for (double& v : row)
            v *= factor;
    return rows;
}

}  // namespace

TEST(MatrixOperations, InvertsRegularMatricesOfAnyScale)
{
    // The smallest step above 1e-12 that 1 + step can hold: the inverse of [[1, 1], [1, 1 + d]]
    // is [[1 + d, -1], [-1, 1]] / d.
    const double d = (1 + 1e-12) - 1;
    struct Case
    {
        std::vector<std::vector<double>> a, inverse;
        double determinant;
        double tolerance;  // relative, of the determinant and of each element of the inverse
        const char* why;
    };
    const Case cases[] = {
        {{{2, 0}, {0, 4}}, {{0.5, 0}, {0, 0.25}}, 8, 1e-15, "diagonal"},
        {{{0, 1}, {1, 0}}, {{0, 1}, {1, 0}}, -1, 1e-15, "a row exchange"},
        {{{4, 7}, {2, 6}}, {{0.6, -0.7}, {-0.2, 0.4}}, 10, 1e-14, "general 2 x 2"},
        {{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}, {{-24, 18, 5}, {20, -15, -4}, {-5, 4, 1}}, 1, 1e-13, "general 3 x 3"},
        {{{1e-9, 0}, {0, 1e-9}}, {{1e9, 0}, {0, 1e9}}, 1e-18, 1e-15, "small scale: determinant below epsilon"},
        {Scaled(1e12, {{4, 7}, {2, 6}}), Scaled(1e-12, {{0.6, -0.7}, {-0.2, 0.4}}), 1e25, 1e-14, "large scale"},
        {{{1, 0}, {0, 1e-20}}, {{1, 0}, {0, 1e20}}, 1e-20, 1e-15, "rows of very different scale"},
        {{{3, 3e-9}, {3e-9, 5e-18}}, {{5.0 / 6, -5e8}, {-5e8, 5e17}}, 6e-18, 1e-14,
         "columns of very different scale: the normal matrix of a fit with x near 1e-9"},
        // The error of the inverse grows with the condition number.
        {{{1, 1}, {1, 1 + d}}, {{(1 + d) / d, -1 / d}, {-1 / d, 1 / d}}, d, 1e-9, "condition about 4e12"},
    };
    CMatrixOperations ops;
    for (const Case& c : cases) {
        CMatrix<double> a = Make(c.a);
        const int n = a.GetRows();
        CMatrix<double> inverse(n, n);
        double det = 0;
        EXPECT_TRUE(ops.InvertMatrix(a.GetRowPointers(), inverse.GetRowPointers(), n, &det)) << c.why;
        EXPECT_NEAR(det, c.determinant, c.tolerance * std::fabs(c.determinant)) << c.why;
        ExpectMatrix(inverse, c.inverse, c.tolerance);
    }
    // The determinant is optional.
    CMatrix<double> a = Make({{2, 0}, {0, 4}});
    CMatrix<double> inverse(2, 2);
    EXPECT_TRUE(ops.InvertMatrix(a.GetRowPointers(), inverse.GetRowPointers(), 2));
}

TEST(MatrixOperations, SingularMatricesGiveTheIdentityAndFalse)
{
    struct Case
    {
        std::vector<std::vector<double>> a;
        double maxDeterminant;
        const char* why;
    };
    const double epsilon = std::numeric_limits<double>::epsilon();
    const Case cases[] = {
        {{{1, 2}, {2, 4}}, 1e-19, "dependent rows: the zero pivot becomes 1e-20"},
        {{{1, 2}, {0, 0}}, 0, "a zero row"},
        {{{1, 0}, {2, 0}}, 1e-19, "a zero column"},
        {Scaled(1e-9, {{1, 2}, {2, 4}}), 1e-27, "dependent rows of small scale"},
        {Scaled(1e9, {{1, 2}, {2, 4}}), 1e-10, "dependent rows of large scale: determinant above epsilon"},
        {{{1, 1}, {1, 1 + epsilon}}, 1e-15, "regular in exact arithmetic, condition about 1.8e16"},
    };
    CMatrixOperations ops;
    for (const Case& c : cases) {
        CMatrix<double> a = Make(c.a);
        CMatrix<double> inverse = Make({{7, 7}, {7, 7}});
        double det = 99;
        EXPECT_FALSE(ops.InvertMatrix(a.GetRowPointers(), inverse.GetRowPointers(), 2, &det)) << c.why;
        EXPECT_LE(std::fabs(det), c.maxDeterminant) << c.why;
        ExpectMatrix(inverse, {{1, 0}, {0, 1}}, 0);
    }
}

TEST(MatrixOperations, DecompositionRefusesAZeroRowUntouched)
{
    CMatrix<double> a = Make({{3, 1}, {0, 0}});
    int permutation[2] = {-1, -1};
    double parity = 0;
    EXPECT_FALSE(CMatrixOperations::DecomposeLU(a.GetRowPointers(), 2, permutation, &parity));
    ExpectMatrix(a, {{3, 1}, {0, 0}}, 0);

    // A regular system solved through the factors.
    CMatrix<double> b = Make({{0, 2, 1}, {1, 1, 1}, {2, 1, 3}});
    int p[3] = {};
    ASSERT_TRUE(CMatrixOperations::DecomposeLU(b.GetRowPointers(), 3, p, &parity));
    double rhs[3] = {7, 6, 13};
    CMatrixOperations::SubstituteLU(b.GetRowPointers(), 3, p, rhs);
    EXPECT_NEAR(rhs[0], 1, 1e-12);
    EXPECT_NEAR(rhs[1], 2, 1e-12);
    EXPECT_NEAR(rhs[2], 3, 1e-12);
}

TEST(MatrixOperations, Products)
{
    const CMatrix<double> a = Make({{1, 2, 3}, {4, 5, 6}});
    const CMatrix<double> b = Make({{1, 0}, {0, 1}, {2, -1}});
    CMatrix<double> result(2, 2);
    EXPECT_TRUE(CMatrixOperations::MultiplyMatrices(a.GetRowPointers(), 2, 3, b.GetRowPointers(), 3, 2,
                                                    result.GetRowPointers()));
    ExpectMatrix(result, {{7, -1}, {16, -1}}, 0);

    const CMatrix<double> square = Make({{1, 1}, {1, 1}});
    CMatrix<double> untouched = Make({{5, 5}, {5, 5}});
    EXPECT_FALSE(CMatrixOperations::MultiplyMatrices(a.GetRowPointers(), 2, 3, square.GetRowPointers(), 2, 2,
                                                     untouched.GetRowPointers()));
    ExpectMatrix(untouched, {{5, 5}, {5, 5}}, 0);

    const double v[3] = {1, -1, 2};
    double out[2] = {9, 9};
    EXPECT_EQ(CMatrixOperations::MultiplyMatrixVector(a.GetRowPointers(), 2, 3, v, out), out);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 11);
    CMatrixOperations::MultiplyMatrixVector(a.GetRowPointers(), 2, 0, v, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);

    CMatrix<double> id(3, 3);
    id[0][2] = 4;
    CMatrixOperations::SetIdentity(id.GetRowPointers(), 3);
    ExpectMatrix(id, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0);
}

TEST(MatrixOperations, LeastSquaresByNormalEquations)
{
    CMatrixOperations ops;
    // Points (0, 1), (1, 3), (2, 5) with the columns (1, x).
    const CMatrix<double> a = Make({{1, 0}, {1, 1}, {1, 2}});
    const CMatrix<double> y = Make({{1}, {3}, {5}});
    CMatrix<double> x;
    ASSERT_TRUE(ops.LeastSquares(a, y, x));
    ExpectMatrix(x, {{1}, {2}}, 1e-12);

    // The same line with x values near 1e-9: the slope is 2e9.  The normal matrix has a
    // determinant of 6e-18, far below epsilon, but is well conditioned once scaled.
    const CMatrix<double> small = Make({{1, 0}, {1, 1e-9}, {1, 2e-9}});
    ASSERT_TRUE(ops.LeastSquares(small, y, x));
    EXPECT_NEAR(x[0][0], 1, 1e-9);
    EXPECT_NEAR(x[1][0], 2e9, 2e9 * 1e-9);

    // Scattered points: the normal equations' solution.
    const CMatrix<double> a2 = Make({{1, 0}, {1, 1}, {1, 2}, {1, 3}});
    const CMatrix<double> y2 = Make({{1}, {2}, {2}, {4}});
    ASSERT_TRUE(ops.LeastSquares(a2, y2, x));
    ExpectMatrix(x, {{0.9}, {0.9}}, 1e-12);

    // All x equal: the normal matrix is singular; mismatched shapes are refused.
    CMatrix<double> kept = Make({{42}, {43}});
    EXPECT_FALSE(ops.LeastSquares(Make({{1, 2}, {1, 2}, {1, 2}}), y, kept));
    EXPECT_FALSE(ops.LeastSquares(a, Make({{1}, {2}}), kept));
    ExpectMatrix(kept, {{42}, {43}}, 0);
}

TEST(MatrixOperations, SolveLinearSystemWithNegatedRightHandSide)
{
    struct Case
    {
        std::vector<std::vector<double>> rows;
        bool solved;
        std::vector<double> x;
        const char* why;
    };
    const Case cases[] = {
        {{{2, 0, -4}, {0, 4, -8}}, true, {2, 2}, "diagonal"},
        {{{1, 1, 1, -6}, {0, 2, 5, 4}, {2, 5, -1, -27}}, true, {5, 3, -2}, "three unknowns"},
        {{{0, 1, -1}, {1, 0, -2}}, false, {}, "zero pivot, although the system has a solution"},
        {{{3, -6}}, true, {2}, "one unknown"},
        {{{1, 2, -3}, {2, 4, -6}}, true, {3, 0}, "last pivot 0 after elimination: that unknown is 0"},
    };
    for (const Case& c : cases) {
        CMatrixOperations ops;
        ops.GetWorkMatrix() = Make(c.rows);
        EXPECT_EQ(ops.SolveLinearSystem(), c.solved) << c.why;
        if (!c.solved)
            continue;
        ASSERT_EQ(ops.GetSolution().size(), qsizetype(c.x.size())) << c.why;
        for (size_t i = 0; i < c.x.size(); ++i)
            EXPECT_NEAR(ops.GetSolution()[qsizetype(i)], c.x[i], 1e-12) << c.why << " x" << i;
    }
    CMatrixOperations wrongShape;
    wrongShape.GetWorkMatrix() = Make({{1, 2}, {3, 4}});
    EXPECT_FALSE(wrongShape.SolveLinearSystem());
}
