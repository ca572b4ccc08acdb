#include "StateModel/Document/ModelDataExport.h"

#include "StateModel/Export/NormalizeKernels.h"

#include "Transforms/CTransformation.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/ParallelBlocks.h"

#include <algorithm>
#include <cstring>
#include <exception>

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

// Parts of four runs, several for each thread: a thread held up by the machine's other work
// leaves its parts to the others instead of keeping them all waiting at the end.
constexpr qint32 kEventsPerPart = 1024;

qint32 MappingParts(qint32 count, qint32 workers)
{
    return workers > 1 ? std::max(1, count / kEventsPerPart) : 1;
}

}  // namespace

void MapEventColumns(float* events, qint32 count, qint32 width, const std::vector<ColumnMap>& maps, qint32 workers)
{
    if (!events || count <= 0 || width <= 0 || maps.empty())
        return;
    zv::RunBlocks(count, MappingParts(count, workers), workers,
                  [&](qint32, qint32 first, qint32 end) { MapEventRange(events, first, end, width, maps); });
}

void ExportEventBlocks(CRowColumn::RowTable rows, const std::vector<qint32>& selected, const Column* columns,
                       qint32 columnCount, const std::vector<ColumnMap>& maps, qint32 workers, qint32 blockEvents,
                       float* const arrays[2], const std::function<void(qint32, qint32)>& write)
{
    const qint64 events = qint64(selected.size());
    if (!rows || events <= 0 || blockEvents <= 0 || columnCount <= 0 || !arrays[0])
        return;
    const qint64 blocks = (events + blockEvents - 1) / blockEvents;
    const auto eventsOf = [&](qint64 b) { return qint32(std::min<qint64>(blockEvents, events - b * blockEvents)); };
    const auto fill = [&](qint32 array, qint64 b) {
        CopyEvents(rows, selected, b * blockEvents, eventsOf(b), columns, columnCount, arrays[array]);
    };
    if (maps.empty() || !arrays[1]) {
        for (qint64 b = 0; b < blocks; ++b) {
            fill(0, b);
            MapEventColumns(arrays[0], eventsOf(b), columnCount, maps, workers);
            write(0, eventsOf(b));
        }
        return;
    }
    // Round b maps block b (array b % 2) in parts 1 .. n while part 0 writes block b - 1 and then
    // copies block b + 1 into the array block b - 1 leaves (both the other array).
    fill(0, 0);
    for (qint64 b = 0; b <= blocks; ++b) {
        const qint32 mapped = qint32(b % 2);
        const qint32 other = 1 - mapped;
        const qint32 count = b < blocks ? eventsOf(b) : 0;
        const qint32 parts = count > 0 ? MappingParts(count, workers) : 0;
        std::exception_ptr failure;
        zv::RunBlocks(parts + 1, parts + 1, workers, [&](qint32 part, qint32, qint32) {
            if (part > 0) {
                const qint32 per = count / parts;
                const qint32 first = (part - 1) * per;
                MapEventRange(arrays[mapped], first, part == parts ? count : first + per, columnCount, maps);
                return;
            }
            try {
                if (b > 0)
                    write(other, eventsOf(b - 1));
                if (b + 1 < blocks)
                    fill(other, b + 1);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        if (failure)
            std::rethrow_exception(failure);
    }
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
