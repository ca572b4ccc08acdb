// The overlay graph's arithmetic: smoothing window, label slotList, stage percents, separation.

#include "StateModel/Graphs/OverlayLayout.h"

#include <algorithm>
#include <utility>

namespace zv::overlay {

int SmoothingWindow(int points, int stateResolution)
{
    const long long window = static_cast<long long>(points) * stateResolution / 100;
    return window < 0 ? 0 : static_cast<int>(std::min<long long>(window, 1 << 30));
}

QList<double> WireSlotPositions()
{
    QList<double> slotList;
    for (int i = 0; i < 4; ++i)
        slotList << i * 25.0 + 12.5;
    return slotList;
}

QString StagePercentText(int mode, double eventPercent, double width, double mean, double sd, int decimals)
{
    decimals = std::clamp(decimals, 0, 16);
    const auto fixed = [decimals](double v) { return QString::number(v, 'f', decimals); };
    switch (mode) {
    case 1:
        return fixed(eventPercent) + QLatin1Char('%');
    case 2:
        return fixed(width) + QLatin1Char('%');
    case 3: {
        QString text = fixed(mean) + QLatin1Char('%');
        if (sd != 0.0)
            text += QStringLiteral("(%1)").arg(fixed(sd));
        return text;
    }
    default:
        return fixed(0.0) + QLatin1Char('%');
    }
}

QString CorrelationLabel(double r, double d, bool significant)
{
    QString text = QStringLiteral(" r=%1 d=%2").arg(r, 0, 'f', 2).arg(d, 0, 'f', 2);
    if (significant)
        text += QLatin1Char('*');
    return text;
}

bool PassesCorrelationFilter(int filter, int typeA, int typeB)
{
    switch (filter) {
    case 0:
    case 1:
    case 2:
        return typeA == filter && typeB == filter;
    case 3:
        return typeA != typeB;
    default:
        return true;
    }
}

namespace {

int Partition(std::vector<SlotLabel>& a, int lo, int hi)
{
    const double pivot = a[size_t(lo)].centre;
    int i = lo;
    for (int j = lo + 1; j <= hi; ++j) {
        if (a[size_t(j)].centre < pivot) {
            ++i;
            std::swap(a[size_t(i)], a[size_t(j)]);
        }
    }
    std::swap(a[size_t(lo)], a[size_t(i)]);
    return i;
}

void QuickSort(std::vector<SlotLabel>& a, int lo, int hi)
{
    // The smaller side is sorted by recursion and the larger one by the loop, so that a sorted
    // input of many curves cannot exhaust the stack.
    while (lo < hi) {
        const int p = Partition(a, lo, hi);
        if (p - lo < hi - p) {
            QuickSort(a, lo, p - 1);
            lo = p + 1;
        } else {
            QuickSort(a, p + 1, hi);
            hi = p - 1;
        }
    }
}

}  // namespace

void SortLabels(std::vector<SlotLabel>& labels)
{
    QuickSort(labels, 0, int(labels.size()) - 1);
}

std::vector<double> SeparateLabels(std::vector<SlotLabel> labels, std::vector<double> offsets,
                                   std::vector<int>* changed)
{
    SortLabels(labels);
    bool first = true;
    double top = 0.0;
    for (const SlotLabel& label : labels) {
        if (label.child < 0 || label.child >= int(offsets.size()) || label.centre == 0.0)
            continue;
        const double lower = label.centre - (label.edge - label.centre);
        if (first) {
            first = false;
            offsets[size_t(label.child)] = 0.0;
            top = label.edge;
            if (changed)
                changed->push_back(label.child);
        } else if (lower > top) {
            top = label.edge;
        } else {
            const double shift = top - lower + 1.0;
            offsets[size_t(label.child)] += shift;
            top = label.edge + shift;
            if (changed)
                changed->push_back(label.child);
        }
    }
    return offsets;
}

}  // namespace zv::overlay
