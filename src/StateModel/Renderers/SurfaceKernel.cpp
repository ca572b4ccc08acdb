// The probability surface's arithmetic.

#include "StateModel/Renderers/SurfaceKernel.h"

#include "mathematics/ColorPaletteFunctions.h"

#include <algorithm>

namespace zv::surface {

double Normalize(std::vector<double>& values)
{
    double total = 0;
    for (const double v : values)
        total += v;
    if (!(total > 0))
        total = 1;
    double largest = 0;
    for (double& v : values) {
        v /= total;
        largest = std::max(largest, v);
    }
    return largest;
}

int LevelOf(double value, double maxValue)
{
    if (!(maxValue > 0))
        return 0;
    return std::clamp(int(value * 255.0 / maxValue), 0, 255);
}

CumulativeTable BuildCumulativeTable(const std::vector<double>& values, double maxValue)
{
    CumulativeTable table{};
    if (!(maxValue > 0))
        return table;
    // Totals per level first, then summed from the densest level down: one pass over the cells.
    CumulativeTable perLevel{};
    for (const double v : values)
        if (v > 0)
            perLevel[size_t(LevelOf(v, maxValue))] += v;
    double running = 0;
    for (int k = 255; k >= 0; --k) {
        running += perLevel[size_t(k)];
        table[size_t(k)] = running;
    }
    const double low = table[255];
    double high = table[0];
    if (low >= high)
        high = low + 1;
    for (double& e : table)
        e = std::clamp(1.0 - (e - low) / (high - low), 0.0, 1.0);
    table[0] = 0;
    table[255] = 1;
    return table;
}

quint32 CellColor(quint32 stage, quint32 mix, double u)
{
    const int alpha = std::clamp(int((u - 0.05) * 127.0 / 0.05 + 128.0), 0, 255);
    const quint32 from = (quint32(alpha) << 24) | (stage & 0x00FFFFFFu);
    return zv::InterpolateColor(from, mix, u);
}

}  // namespace zv::surface
