// The map dots' arithmetic.

#include "StateModel/Renderers/MapDotsKernel.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>

namespace zv::mapdots {

std::vector<qint32> DrawnPositions(qint32 candidates, qint32 desired, bool showAll)
{
    std::vector<qint32> positions;
    if (candidates <= 0 || (!showAll && desired <= 0))
        return positions;
    const double step = showAll ? 1.0 : std::max(double(candidates) / double(desired), 1.0);
    positions.reserve(size_t(std::min<double>(candidates, double(candidates) / step + 1)));
    for (double at = 0.0; at < double(candidates); at += step)
        positions.push_back(qint32(at));
    return positions;
}

double AutoDotSize(double xExtent, double yExtent)
{
    const double x = std::round(xExtent);
    const double y = std::round(yExtent);
    return x > 0 && y > 0 ? std::sqrt(x * y / 100.0) : 0.0;
}

qint32 GridCell(double scaled)
{
    const double cell = std::round(scaled);  // halves away from zero
    return cell >= 0 && cell < 100 ? qint32(cell) : -1;
}

std::vector<std::pair<QString, qint32>> SortedChoices(const std::vector<std::pair<QString, qint32>>& choices)
{
    // The C locale collates bytes only: numbers inside names need a real one.
    const QLocale locale;
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QString, qint32>> sorted = choices;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    return sorted;
}

qint32 StepChoice(const QList<qint32>& values, qint32 current, bool forward)
{
    const qsizetype count = values.size();
    if (count == 0)
        return current;
    const qsizetype at = values.indexOf(current);
    qsizetype next = forward ? at + 1 : at - 1;
    if (next >= count)
        next = 0;
    if (next < 0)
        next = count - 1;
    return values[next];
}

}  // namespace zv::mapdots
