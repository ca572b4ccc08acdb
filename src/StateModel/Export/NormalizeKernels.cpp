#include "StateModel/Export/NormalizeKernels.h"

#include "Transforms/CTransformation.h"

#include <algorithm>
#include <numeric>

namespace zv::normalize {

bool NaturalLess(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Leading zeros do not count; a longer run is the larger number.
            qsizetype si = i;
            qsizetype sj = j;
            while (si + 1 < ei && a[si] == QLatin1Char('0'))
                ++si;
            while (sj + 1 < ej && b[sj] == QLatin1Char('0'))
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            const int order = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
            if (order != 0)
                return order < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded();
        const QChar cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

Candidates SortCandidates(const QStringList& names)
{
    std::vector<int> order(std::size_t(names.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&names](int x, int y) { return NaturalLess(names[x], names[y]); });
    Candidates candidates;
    for (const int k : order) {
        candidates.sortedNames.append(names[k]);
        candidates.firstIndex.push_back(int(names.indexOf(names[k])));
    }
    return candidates;
}

void MapColumn(const CTransformation* from, const CTransformation* to, const double* in, double* out,
               std::size_t count)
{
    if (!from || !to) {
        if (in != out)
            std::copy(in, in + count, out);
        return;
    }
    from->LinearToTransformedColumn(in, out, count);
    to->TransformedToLinearColumn(out, out, count);
}

double MapValue(const CTransformation* from, const CTransformation* to, double value)
{
    double out = value;
    MapColumn(from, to, &value, &out, 1);
    return out;
}

}  // namespace zv::normalize
