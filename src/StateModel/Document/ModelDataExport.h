#pragma once
// The arithmetic of exporting the model's packet as FCS events, over the packet's locked rows.
//
// An exported column takes its value from one column of one packet group: a compensated linear
// value, a transformed value (the classification columns), a 64-bit cluster identifier converted
// to float, or a transformed value mapped back to the linear scale through a display transform
// (map coordinates).  The rows exported are chosen once (every used row, or those of one cell type
// when a filter applies) and then copied block by block into event-major float rows, so the
// memory a file costs is one block whatever its size (two when columns are normalised, the
// mapping of one beside the write of the other).
//
// Also here: the value text of an export keyword, the resolution of the target path against the
// export folder and the name a map column is written under.

#include "CompactListModeSystem/CRowColumn.h"

#include "Transforms/CTransformation.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <vector>

namespace zv::modelexport {

enum class Source : qint32 {
    Compensated,         // float of the Compensated group
    Transformed,         // float of the Transformed group
    ClusterId,           // 64-bit unsigned of the ClusterIDs group, converted to float
    LinearOfTransformed  // float of the Transformed group through the inverse transform
};

struct Column
{
    Source source = Source::Compensated;
    qint32 group = -1;   // the group's index in the packet
    qint32 column = -1;  // the column within the group
    const CTransformation* transform = nullptr;  // LinearOfTransformed only
};

// Rows 0 .. used - 1 that are written: all of them when filter is -1 or the filter column is
// absent (group or column -1); otherwise those whose filter value, truncated to an integer,
// equals filter.
std::vector<qint32> SelectRows(CRowColumn::RowTable rows, qint32 used, qint32 group, qint32 column, qint32 filter);

// Writes the selected rows first .. first + count - 1 as events of columnCount floats each,
// event after event, into out.
void CopyEvents(CRowColumn::RowTable rows, const std::vector<qint32>& selected, qint64 first, qint32 count,
                const Column* columns, qint32 columnCount, float* out);

// The normalisation of one exported column: its values taken to their display position under from
// and back to linear values under to.
struct ColumnMap
{
    qint32 column = -1;
    CTransformation from;
    CTransformation to;
};

// Maps the columns of count events of width floats each that maps names (each column at most
// once; columns outside 0 .. width - 1 are passed over), the rest untouched.  The events go in
// runs short enough that a run's floats stay in the processor's nearest caches while every column
// of the run is mapped; the runs are shared among up to `workers` threads, each mapping only the
// events of its own part, so the values are the same for any number of workers.
void MapEventColumns(float* events, qint32 count, qint32 width, const std::vector<ColumnMap>& maps, qint32 workers);

// The selected rows in blocks of blockEvents events, in order: each block copied (CopyEvents) into
// one of the two arrays of blockEvents events of columnCount floats, its columns of maps mapped
// (MapEventColumns) and then handed to write(array, events), array 0 or 1.  Without maps only
// array 0 serves (array 1 may be null) and the blocks are copied and written one after another.
// With maps, a block is mapped on up to `workers` threads while one of them writes the block
// before it and copies the block after it into the other array, so the mapping overlaps the
// copy and the write; the values are those of the plain sequence for any number of workers.
// Something write throws comes out of the call after the block in hand, with no later write.
void ExportEventBlocks(CRowColumn::RowTable rows, const std::vector<qint32>& selected, const Column* columns,
                       qint32 columnCount, const std::vector<ColumnMap>& maps, qint32 workers, qint32 blockEvents,
                       float* const arrays[2], const std::function<void(qint32, qint32)>& write);

// The text an export keyword carries for an information value: a double with two decimals in
// fixed notation, anything else as its text.
QString KeywordValueText(const QVariant& value);

// The file a target text names: the export folder for an empty text, a bare file name (no '/')
// inside the export folder, any other path as it is.
QString ResolveTargetPath(const QString& target, const QString& exportFolder);

// A map column's name as it is exported: every "t-SNE" becomes "Ostrel".
QString MapColumnExportName(const QString& columnName);

}  // namespace zv::modelexport
