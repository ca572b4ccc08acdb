#include "StateModel/Document/AutomaticFitting.h"

namespace zv::autofit {

double DiagonalPerformance(const CMatrix<double>& table)
{
    const qint32 n = qMin(table.GetRows(), table.GetCols());
    double sum = 0.0;
    qint32 positive = 0;
    for (qint32 i = 0; i < n; ++i) {
        sum += table[i][i];
        if (table[i][i] > 0.0)
            ++positive;
    }
    return positive > 0 ? sum / positive : 0.0;
}

}  // namespace zv::autofit
