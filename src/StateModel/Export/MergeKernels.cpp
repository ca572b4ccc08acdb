#include "StateModel/Export/MergeKernels.h"

#include "Utilities/CUtils.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zv::merge {

double SamplingStep(qint64 total, qint32 sampleSize)
{
    if (sampleSize <= 0)
        return 1.0;
    const double step = double(total) / double(sampleSize);
    return step > 1.0 ? step : 1.0;
}

std::vector<qint32> TitrationCounts(qint32 start, qint32 end, qint32 steps, bool logarithmic, qint32 available)
{
    std::vector<qint32> counts;
    if (steps < 1)
        return counts;
    counts.reserve(std::size_t(steps));
    // The logarithm of zero has no value: the logarithmic spacing starts and ends at one event.
    const double first = logarithmic ? std::max(start, 1) : start;
    const double last = logarithmic ? std::max(end, 1) : end;
    for (qint32 j = 0; j < steps; ++j) {
        double target = first;
        if (steps > 1) {
            const double t = double(j) / double(steps - 1);
            target = logarithmic ? std::exp(std::log(first) + (std::log(last) - std::log(first)) * t)
                                 : first + (last - first) * t;
        }
        // A target that lands just below a whole number by rounding still counts that number.
        const double whole = std::trunc(target + 1e-9 * std::max(1.0, std::fabs(target)));
        const double capped = std::clamp(whole, 0.0, double(std::max(available, 0)));
        counts.push_back(qint32(capped));
    }
    return counts;
}

qint32 FileIndexResolution(qint32 files, bool powerOfTwo)
{
    const qint32 resolution = 2 * std::max(files, 0) + 1;
    return powerOfTwo ? qint32(CUtils::NextPowerOfTwo(quint32(resolution))) : resolution;
}

qint32 KeywordResolution(float maximum, float step, bool continuous, bool powerOfTwo)
{
    float v = maximum > 0.0f ? maximum : 1.0f;
    if (continuous)
        v += step;
    const float rounded = std::ceil(v + 1e-7f);
    const float limit = float(std::numeric_limits<qint32>::max() / 2);
    const qint32 resolution = std::isfinite(rounded) ? qint32(std::clamp(rounded, 1.0f, limit)) : 1;
    return powerOfTwo ? qint32(CUtils::NextPowerOfTwo(quint32(resolution))) : resolution;
}

float KeywordStep(const std::vector<float>& values, qint32 file, float previous)
{
    if (file < 0 || file + 1 >= qint32(values.size()))
        return previous;
    return values[std::size_t(file) + 1] - values[std::size_t(file)];
}

QString MergedFileName(const QString& folder, const QString& firstFile, const QString& lastFile,
                       const std::function<bool(const QString& path)>& exists)
{
    QString a = firstFile.mid(firstFile.lastIndexOf(QLatin1Char('/')) + 1);
    QString b = lastFile.mid(lastFile.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = b.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? b.mid(dot + 1) : QString();
    const qsizetype length = folder.size() + a.size() + extension.size() + b.size() + 2;
    if (length > 240) {
        const qsizetype cut = (length - 240) / 2 + 1;
        a.truncate(std::max<qsizetype>(a.size() - cut, 0));
        b.truncate(std::max<qsizetype>(b.size() - cut, 0));
    }
    const QString base = folder + a + QLatin1Char('-') + b + QLatin1Char('_');
    for (qint64 x = 0;; ++x) {
        const QString candidate = base + (x == 0 ? QString() : QString::number(x)) + QStringLiteral(".fcs");
        if (!exists || !exists(candidate))
            return candidate;
    }
}

QString ExportDataText(qint32 stateResolution, double spread)
{
    return QString::number(stateResolution) + QLatin1Char(',') + QString::number(spread, 'g', QLocale::FloatingPointShortest);
}

std::vector<ColumnRun> ColumnRuns(const std::vector<std::pair<qint32, qint32>>& pairs)
{
    std::vector<ColumnRun> runs;
    for (const auto& [source, output] : pairs) {
        if (!runs.empty()) {
            ColumnRun& last = runs.back();
            if (source == last.source + last.width && output == last.output + last.width) {
                ++last.width;
                continue;
            }
        }
        runs.push_back({source, output, 1});
    }
    return runs;
}

void GatherRows(const unsigned char* row0, qsizetype stride, const qint32* rows, qint32 first, qint32 count,
                const std::vector<ColumnRun>& runs, float* out, qint32 outWidth)
{
    if (!row0 || !out || count <= 0 || runs.empty())
        return;
    const auto from = [&](qint32 b) { return row0 + qsizetype(rows ? rows[b] : first + b) * stride; };
    if (runs.size() == 1) {
        // One run (every measurement in its file's order): a single copy a row.
        const ColumnRun run = runs.front();
        const std::size_t bytes = std::size_t(run.width) * sizeof(float);
        const qsizetype offset = qsizetype(run.source) * qsizetype(sizeof(float));
        for (qint32 b = 0; b < count; ++b)
            std::memcpy(out + qsizetype(b) * outWidth + run.output, from(b) + offset, bytes);
        return;
    }
    for (qint32 b = 0; b < count; ++b) {
        const unsigned char* in = from(b);
        float* row = out + qsizetype(b) * outWidth;
        for (const ColumnRun& run : runs)
            std::memcpy(row + run.output, in + qsizetype(run.source) * qsizetype(sizeof(float)),
                        std::size_t(run.width) * sizeof(float));
    }
}

}  // namespace zv::merge
