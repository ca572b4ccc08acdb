// The model-graph renderers' arithmetic: surface levels and colours, the cumulative probability
// of a point and the p-value series.

#include "StateModel/Renderers/ZV_PlotModelGraphKernels.h"

#include "Transforms/CTransformation.h"
#include "mathematics/ColorPaletteFunctions.h"
#include "mathematics/CStatistics.h"

#include <QtCore/QHash>
#include <QtCore/QPair>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zv::modelgraph {

namespace {
constexpr int kGrid = 100;
}  // namespace

int SurfaceLevel(double value, double dmax)
{
    if (!(dmax > 0))
        return 0;
    const double level = std::round(value * 255.0 / dmax);
    if (!(level > 0))
        return 0;
    return level >= 255 ? 255 : int(level);
}

SurfaceLevels ComputeSurfaceLevels(const CMatrix<double>& grid)
{
    SurfaceLevels levels;
    for (int j = 0; j < grid.GetRows(); ++j)
        for (int i = 0; i < grid.GetCols(); ++i)
            if (grid[j][i] > levels.dmax)
                levels.dmax = grid[j][i];
    if (!(levels.dmax > 0))
        return levels;
    // Each positive cell adds to the entries 0 .. its level: first at its level, then summed down.
    LevelTable atLevel{};
    for (int j = 0; j < grid.GetRows(); ++j)
        for (int i = 0; i < grid.GetCols(); ++i)
            if (grid[j][i] > 0)
                atLevel[size_t(SurfaceLevel(grid[j][i], levels.dmax))] += grid[j][i];
    double running = 0;
    for (int t = 255; t >= 0; --t) {
        running += atLevel[size_t(t)];
        levels.cumulative[size_t(t)] = running;
    }
    return levels;
}

void ColourSurface(const CMatrix<double>& grid, const SurfaceLevels& levels, quint32 base, quint32 surface,
                   double threshold, QImage& image)
{
    if (image.width() != kGrid + 1 || image.height() != kGrid || image.format() != QImage::Format_ARGB32)
        image = QImage(kGrid + 1, kGrid, QImage::Format_ARGB32);
    image.fill(0);
    const double tau = threshold / double(kGrid);
    const bool hasGrid = grid.GetRows() >= kGrid && grid.GetCols() >= kGrid;
    for (int j = 0; j < kGrid; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(kGrid - 1 - j));
        for (int i = 0; i < kGrid; ++i) {
            const double v = hasGrid ? grid[j][i] : 0.0;
            QRgb colour = base;
            if (v > tau) {
                if (!(levels.dmax > 0)) {
                    colour = surface;
                } else {
                    const double c = 1.0 - levels.cumulative[size_t(SurfaceLevel(v, levels.dmax))];
                    const double alpha = std::clamp((c - 0.05) * 127.0 / 0.05 + 128.0, 0.0, 255.0);
                    const QRgb from = qRgba(qRed(base), qGreen(base), qBlue(base), int(alpha));
                    colour = zv::InterpolateColor(from, surface, c);
                }
            }
            line[i] = colour;
        }
        line[kGrid] = base;
    }
}

double CumulativeProbability(const CMatrix<double>* grid, const SurfaceLevels& levels, qint32 state, double chi)
{
    if (!grid || grid->GetRows() < kGrid || grid->GetCols() < kGrid)
        return 0;
    const double truncated = std::trunc(chi);
    const int row = truncated >= kGrid - 1 ? kGrid - 1 : (truncated > 0 ? int(truncated) : 0);
    const int column = std::clamp(state, 0, kGrid - 1);
    return levels.cumulative[size_t(SurfaceLevel((*grid)[row][column], levels.dmax))];
}

double CachedTailThreshold(double p, int k)
{
    thread_local QHash<QPair<quint64, int>, double> cache;
    quint64 bits = 0;
    std::memcpy(&bits, &p, sizeof bits);
    const QPair<quint64, int> key(bits, k);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const double threshold = CStatistics::FindTailThreshold(p, k);
    cache.insert(key, threshold);
    return threshold;
}

std::vector<PValueLine> PValueLines(double start, double factor, int k, double chiScale, const CTransformation& y,
                                    double yBottom, double yTop)
{
    std::vector<PValueLine> lines;
    if (k <= 0)
        return lines;
    double p = start;
    for (int i = 0; i <= 20; ++i) {
        PValueLine line;
        line.p = p;
        line.y = y.TransformedToScale2(std::sqrt(std::max(0.0, CachedTailThreshold(p, k))) * chiScale);
        line.drawn = yBottom > line.y;
        lines.push_back(line);
        if (line.y < yTop)
            break;
        p /= factor;
        if (p < 1e-16)
            break;
    }
    return lines;
}

}  // namespace zv::modelgraph

namespace zv::modelgraph {

int AutoDotDiameter(double widthPixels, double heightPixels)
{
    const double product = double(std::lround(widthPixels)) * double(std::lround(heightPixels));
    return product > 0 ? int(std::lround(std::sqrt(product * 0.01))) : 0;
}

double AutoDotPoints(int diameter)
{
    return std::clamp(diameter / 13.88888888888889, 0.0, 5.0);
}

DotStamp MakeDotStamp(double diameterPixels)
{
    DotStamp stamp;
    const double radius = diameterPixels / 2.0;
    if (!(radius >= 0.5)) {
        stamp.offsets.emplace_back(0, 0);
        return stamp;
    }
    const int reach = int(std::ceil(radius));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (double(dx) * dx + double(dy) * dy <= radius * radius)
                stamp.offsets.emplace_back(dx, dy);
    return stamp;
}

void StampDot(QImage& image, const DotStamp& stamp, double x, double y, quint32 colour)
{
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e8 || std::fabs(y) > 1e8)
        return;
    const int cx = int(std::lround(x));
    const int cy = int(std::lround(y));
    const QRgb premultiplied = qPremultiply(colour);
    const int width = image.width();
    const int height = image.height();
    uchar* bits = image.bits();
    const qsizetype line = image.bytesPerLine();
    if (!bits)
        return;
    for (const auto& [dx, dy] : stamp.offsets) {
        const int px = cx + dx;
        const int py = cy + dy;
        if (px < 0 || py < 0 || px >= width || py >= height)
            continue;
        reinterpret_cast<QRgb*>(bits + qsizetype(py) * line)[px] = premultiplied;
    }
}

qint32 StateIndexOf(double value, qint32 count, double range)
{
    if (!(range > 0))
        return 0;
    const double scaled = std::clamp(double(count) * value / range, 0.0, double(count));
    return std::isnan(scaled) ? 0 : qint32(std::round(scaled));
}

}  // namespace zv::modelgraph
