#include "StateModel/Document/ModelDataExport.h"

#include "StateModel/Export/NormalizeKernels.h"

#include "Transforms/CTransformation.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/ParallelBlocks.h"

#include <algorithm>
#include <cstring>

namespace zv::modelexport {

std::vector<qint32> SelectRows(CRowColumn::RowTable rows, qint32 used, qint32 group, qint32 column, qint32 filter)
{
    std::vector<qint32> selected;
    if (!rows || used <= 0)
        return selected;
    selected.reserve(size_t(used));
    const bool filtered = filter != -1 && group >= 0 && column >= 0;
    for (qint32 r = 0; r < used; ++r) {
        if (filtered && qint32(reinterpret_cast<const float*>(rows[r][group])[column]) != filter)
            continue;
        selected.push_back(r);
    }
    return selected;
}

void CopyEvents(CRowColumn::RowTable rows, const std::vector<qint32>& selected, qint64 first, qint32 count,
                const Column* columns, qint32 columnCount, float* out)
{
    if (!rows || !out || first < 0 || count <= 0)
        return;
    const qint64 end = std::min<qint64>(first + count, qint64(selected.size()));
    // A few hundred events at a time, run of columns by run of columns: neighbouring float
    // columns of one group are copied together, the choice of source is made once per run and
    // tile, and the tile's rows stay in the cache while its columns are read.
    constexpr qint64 kTileEvents = 256;
    for (qint64 tile = first; tile < end; tile += kTileEvents) {
        const qint64 tileEnd = std::min(end, tile + kTileEvents);
        for (qint32 c = 0; c < columnCount;) {
            const Column& column = columns[c];
            float* target = out + (tile - first) * columnCount + c;
            const qint32 group = column.group;
            const qsizetype at = column.column;
            qint32 width = 1;
            switch (column.source) {
            case Source::Compensated:
            case Source::Transformed: {
                while (c + width < columnCount && columns[c + width].source == column.source &&
                       columns[c + width].group == group && columns[c + width].column == column.column + width)
                    ++width;
                const std::size_t bytes = std::size_t(width) * sizeof(float);
                for (qint64 e = tile; e < tileEnd; ++e, target += columnCount)
                    std::memcpy(target, reinterpret_cast<const float*>(rows[selected[size_t(e)]][group]) + at, bytes);
                break;
            }
            case Source::ClusterId:
                for (qint64 e = tile; e < tileEnd; ++e, target += columnCount) {
                    quint64 id = 0;
                    std::memcpy(&id, rows[selected[size_t(e)]][group] + at * qsizetype(sizeof id), sizeof id);
                    *target = float(id);
                }
                break;
            case Source::LinearOfTransformed:
                for (qint64 e = tile; e < tileEnd; ++e, target += columnCount) {
                    const float value = reinterpret_cast<const float*>(rows[selected[size_t(e)]][group])[at];
                    *target = column.transform ? float(column.transform->InverseTransform(value)) : value;
                }
                break;
            }
            c += width;
        }
    }
}

namespace {

// Events first .. end - 1 of MapEventColumns, run by run: 256 events' floats (at 20 columns 20 KB)
// and the run's doubles (2 KB) stay in the nearest cache while each column is mapped.
void MapEventRange(float* events, qint32 first, qint32 end, qint32 width, const std::vector<ColumnMap>& maps)
{
    constexpr qint32 kRun = 256;
    double values[kRun];
    for (qint32 at = first; at < end; at += kRun) {
        const qint32 run = std::min(kRun, end - at);
        float* rows = events + qsizetype(at) * width;
        for (const ColumnMap& map : maps) {
            const qint32 c = map.column;
            if (c < 0 || c >= width)
                continue;
            for (qint32 e = 0; e < run; ++e)
                values[e] = rows[qsizetype(e) * width + c];
            zv::normalize::MapColumn(&map.from, &map.to, values, values, std::size_t(run));
            for (qint32 e = 0; e < run; ++e)
                rows[qsizetype(e) * width + c] = float(values[e]);
        }
    }
}

}  // namespace

void MapEventColumns(float* events, qint32 count, qint32 width, const std::vector<ColumnMap>& maps, qint32 workers)
{
    // Parts of four runs, several for each thread: a thread held up by the machine's other work
    // leaves its parts to the others instead of keeping them all waiting at the end.
    constexpr qint32 kEventsPerPart = 1024;
    if (!events || count <= 0 || width <= 0 || maps.empty())
        return;
    const qint32 parts = workers > 1 ? std::max(1, count / kEventsPerPart) : 1;
    zv::RunBlocks(count, parts, workers,
                  [&](qint32, qint32 first, qint32 end) { MapEventRange(events, first, end, width, maps); });
}

QString KeywordValueText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'f', 2);
    return value.toString();
}

QString ResolveTargetPath(const QString& target, const QString& exportFolder)
{
    if (target.isEmpty())
        return exportFolder;
    if (target.contains(QLatin1Char('/')))
        return target;
    QString folder = exportFolder;
    CFileUtils::NormalizeFolderPath(folder, true);
    return folder + target;
}

QString MapColumnExportName(const QString& columnName)
{
    QString name = columnName;
    return name.replace(QStringLiteral("t-SNE"), QStringLiteral("Ostrel"), Qt::CaseSensitive);
}

}  // namespace zv::modelexport
