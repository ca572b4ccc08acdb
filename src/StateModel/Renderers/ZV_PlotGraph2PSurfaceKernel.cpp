// The two-parameter probability surface's arithmetic.

#include "StateModel/Renderers/ZV_PlotGraph2PSurfaceKernel.h"

#include "StateModel/Renderers/SurfaceKernel.h"

#include <algorithm>
#include <cmath>

namespace zv::surface2p {

bool Grid::Reset(qint32 x, qint32 y)
{
    xBins = std::max(x, 0);
    yBins = std::max(y, 0);
    total = 0;
    pMax = 0;
    cumulative.fill(0);
    const size_t cells = size_t(xBins) * size_t(yBins);
    for (std::vector<double>* m : {&p, &red, &green, &blue})
        m->assign(cells, 0.0);
    return cells > 0;
}

void AddState(Grid& grid, const double* px, qint32 x0, qint32 x1, const double* py, qint32 y0, qint32 y1,
              quint32 stageColour)
{
    if (!px || !py)
        return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, grid.xBins - 1);
    y1 = std::min(y1, grid.yBins - 1);
    const double r = double((stageColour >> 16) & 0xFF);
    const double g = double((stageColour >> 8) & 0xFF);
    const double b = double(stageColour & 0xFF);
    for (qint32 j = x0; j <= x1; ++j) {
        const double pX = px[j];
        if (!(pX > 0))
            continue;
        const size_t row = size_t(j) * size_t(grid.yBins);
        for (qint32 k = y0; k <= y1; ++k) {
            const double pY = py[k];
            if (!(pY > 0))
                continue;
            const double n = pX * pY;
            const size_t c = row + size_t(k);
            grid.p[c] += n;
            grid.red[c] += n * r;
            grid.green[c] += n * g;
            grid.blue[c] += n * b;
            grid.total += n;
        }
    }
}

int LevelOf(double p, double pMax)
{
    if (!(pMax > 0))
        return 0;
    return std::clamp(int(std::lround(p * 255.0 / pMax)), 0, 255);
}

void Finish(Grid& grid)
{
    grid.pMax = 0;
    grid.cumulative.fill(0);
    if (grid.total > 0) {
        const double total = grid.total;
        for (size_t c = 0; c < grid.p.size(); ++c) {
            grid.p[c] /= total;
            const double pc = grid.p[c];
            if (pc != 0) {
                // (sum n x channel / total) / (sum n / total): the mean channel of the states.
                grid.red[c] = grid.red[c] / total / pc;
                grid.green[c] = grid.green[c] / total / pc;
                grid.blue[c] = grid.blue[c] / total / pc;
            }
            grid.pMax = std::max(grid.pMax, pc);
        }
    }
    if (!(grid.pMax > 0))
        return;
    // Totals per level, then summed from the densest level down: entry t holds levels t .. 255.
    std::array<double, 256> perLevel{};
    for (const double pc : grid.p)
        if (pc > 0)
            perLevel[size_t(LevelOf(pc, grid.pMax))] += pc;
    double running = 0;
    for (int t = 255; t >= 0; --t) {
        running += perLevel[size_t(t)];
        grid.cumulative[size_t(t)] = running;
    }
}

double CumulativeAt(const Grid& grid, qint32 xBin, qint32 yBin)
{
    if (grid.xBins <= 0 || grid.yBins <= 0 || grid.IsEmpty())
        return 0;
    if (!(grid.pMax > 0))
        return 1;
    const qint32 j = std::clamp(xBin, 0, grid.xBins - 1);
    const qint32 k = std::clamp(yBin, 0, grid.yBins - 1);
    return grid.cumulative[size_t(LevelOf(grid.P(j, k), grid.pMax))];
}

void Paint(const Grid& grid, quint32 mix, QImage& image)
{
    image = QImage(std::max(grid.xBins, 1), std::max(grid.yBins, 1), QImage::Format_ARGB32);
    image.fill(0);
    if (grid.IsEmpty())
        return;
    for (qint32 j = 0; j < grid.xBins; ++j) {
        for (qint32 k = 0; k < grid.yBins; ++k) {
            const size_t c = size_t(j) * size_t(grid.yBins) + size_t(k);
            const double pc = grid.p[c];
            if (pc == 0)
                continue;
            quint32 colour = mix;
            if (grid.pMax > 0) {
                const double share = 1.0 - grid.cumulative[size_t(LevelOf(pc, grid.pMax))];
                const quint32 stage = (quint32(std::clamp(int(grid.red[c]), 0, 255)) << 16) |
                                      (quint32(std::clamp(int(grid.green[c]), 0, 255)) << 8) |
                                      quint32(std::clamp(int(grid.blue[c]), 0, 255));
                colour = zv::surface::CellColor(stage, mix, share);
            }
            image.setPixel(j, grid.yBins - 1 - k, colour);
        }
    }
}

}  // namespace zv::surface2p
