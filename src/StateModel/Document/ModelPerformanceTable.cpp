#include "StateModel/Document/ModelPerformanceTable.h"

namespace zv::modeldoc {

void NormalizePerformanceColumns(CMatrix<double>& matrix)
{
    if (matrix.IsEmpty())
        return;
    const int rows = matrix.GetRows();
    const int columns = matrix.GetCols();
    for (int c = 0; c < columns; ++c) {
        double sum = 0.0;
        for (int r = 0; r < rows; ++r)
            sum += matrix[r][c];
        if (sum > 0.0) {
            for (int r = 0; r < rows; ++r)
                matrix[r][c] /= sum;
        }
    }
}

QString PerformanceValueText(double value)
{
    return QStringLiteral("%1").arg(value, 0, 'f', 4);
}

QString TotalPerformanceText(double performance)
{
    return QStringLiteral("Total Performance: %1").arg(PerformanceValueText(performance));
}

QString PerformanceClipboardText(const QStringList& names, const CMatrix<double>& matrix, double performance)
{
    const QString lineEnd = QStringLiteral("\r\n");
    const QChar tab = QLatin1Char('\t');
    QString text = QStringLiteral("Model Performance") + lineEnd + tab;
    for (const QString& name : names)
        text += name + tab;
    text += lineEnd;
    const int n = int(names.size());
    for (int i = 0; i < n; ++i) {
        text += names[i] + tab;
        for (int j = 0; j < n; ++j) {
            const bool inside = !matrix.IsEmpty() && i < matrix.GetRows() && j < matrix.GetCols();
            text += PerformanceValueText(inside ? matrix[i][j] : 0.0) + tab;
        }
        text += lineEnd;
    }
    return text + TotalPerformanceText(performance);
}

}  // namespace zv::modeldoc
