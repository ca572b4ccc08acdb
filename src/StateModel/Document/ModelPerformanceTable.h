#pragma once
// The arithmetic and the text of the model performance table.
//
// The contingency matrix of a diagnostic analysis holds in element (k, c) the summed probability
// that an event the analysis gave to cell type c belongs to cell type k.  Normalised column by
// column, a column tells how the events of its cell type spread over all cell types; a sharp
// model has values near 1 on the diagonal.  The clipboard form is tab-delimited text: a title
// line, a header line of the cell-type names, one line per row, and the overall performance last,
// without a line end.  Plain functions, free of widgets.

#include "mathematics/CMatrix.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zv::modeldoc {

// Divides every element of each column by the column's sum when that sum is above 0; a column
// of zeros stays zero.
void NormalizePerformanceColumns(CMatrix<double>& matrix);
// A value of the table: four decimals, fixed notation.
QString PerformanceValueText(double value);
// "Total Performance: " and the performance written as a table value.
QString TotalPerformanceText(double performance);
// "Model Performance", CR LF, a tab, each name and a tab, CR LF, then per row its name, a tab,
// each value and a tab, CR LF, and last TotalPerformanceText.  The matrix is names.size() square.
QString PerformanceClipboardText(const QStringList& names, const CMatrix<double>& matrix, double performance);

}  // namespace zv::modeldoc
