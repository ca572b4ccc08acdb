#pragma once
// Crout's LU decomposition with implicit scaled partial pivoting and the matching forward and back
// substitution, shared by the 1-based routines of CNRPlus and the 0-based ones of
// CMatrixOperations.  Matrices are arrays of row pointers; `base` is the index of the first row
// and column (1 or 0), and indx / b are addressed with the same base.

namespace zv {

// Decomposes the n x n matrix a in place into its LU factors, records the pivot row of each column
// in indx and sets *parity to +1 or -1 by the number of row exchanges.  A pivot of exactly 0 is
// replaced by 1e-20.  Returns false when a row of a is entirely zero; with stopAtZeroRow the
// routine then returns at once with a unchanged, otherwise it carries on with an infinite scale
// for that row (the factors are then not usable).
bool CroutDecompose(double* const* a, int n, int* indx, double* parity, int base, bool stopAtZeroRow);

// Solves (LU) x = b for the factors left by CroutDecompose; b is overwritten by x.  Leading zeros
// of the permuted right-hand side are skipped.
void CroutSubstitute(const double* const* a, int n, const int* indx, double* b, int base);

}  // namespace zv
