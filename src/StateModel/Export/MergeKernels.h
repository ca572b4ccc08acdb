#pragma once
// The arithmetic of merging FCS files into one export, apart from the export object and its tree.
//
// The sampling step that caps the events taken from each file, the doping counts of a titration
// series, the resolutions of the file-index and keyword columns, the value of a keyword column
// between files, the name of the merged file, and the copy of a packet's measurement columns
// into the rows of the export.  Pure functions of their arguments.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace zv::merge {

// The step between the events taken from a file of total events so that at most sampleSize reach
// the export: total / sampleSize when sampleSize > 0 and that quotient is above 1, else 1.
double SamplingStep(qint64 total, qint32 sampleSize);

// The doping counts of a titration series of steps files: the targets run from start to end
// linearly or, with logarithmic, by a constant factor over max(start, 1) .. max(end, 1); one step
// has the target start.  Each count is the target truncated to an integer, at most available and
// never below 0.
std::vector<qint32> TitrationCounts(qint32 start, qint32 end, qint32 steps, bool logarithmic, qint32 available);

// The resolution of the file-index column of n files: 2n + 1, or the next power of two not below
// it with powerOfTwo.
qint32 FileIndexResolution(qint32 files, bool powerOfTwo);

// The resolution of the keyword column: the largest keyword value (1 when it is 0 or less), plus
// the last step with continuous values, rounded up in single precision, then the next power of two
// with powerOfTwo.
qint32 KeywordResolution(float maximum, float step, bool continuous, bool powerOfTwo);

// The step that spreads file i's keyword values up to the next file's: values[i + 1] - values[i]
// for every file but the last, which keeps the previous step.
float KeywordStep(const std::vector<float>& values, qint32 file, float previous);

// The name of the merged file in folder (which ends with "/"): the first and last input files'
// names joined by "-", shortened together when the path would pass 240 characters, then "_",
// a number (none at first, then 1, 2, ...) and ".fcs"; the first name for which exists answers
// false.
QString MergedFileName(const QString& folder, const QString& firstFile, const QString& lastFile,
                       const std::function<bool(const QString& path)>& exists);

// A run of adjacent float columns: a row's source columns source .. source + width - 1 go to
// its output columns output .. output + width - 1.
struct ColumnRun
{
    qint32 source = 0;
    qint32 output = 0;
    qint32 width = 0;
};

// The (source, output) column pairs as runs, in their order: a pair that follows its
// predecessor in both columns lengthens that pair's run.
std::vector<ColumnRun> ColumnRuns(const std::vector<std::pair<qint32, qint32>>& pairs);

// count rows into out, outWidth floats a row: output row b takes the runs' columns of source row
// rows[b] (first + b when rows is null), which starts at row0 + row * stride.  The runs are
// copied in their order, so of two runs that share an output column the later one wins.
void GatherRows(const unsigned char* row0, qsizetype stride, const qint32* rows, qint32 first, qint32 count,
                const std::vector<ColumnRun>& runs, float* out, qint32 outWidth);

// The value of "ZVExportData": the state resolution in decimal, ",", the spread in the shortest
// general form.
QString ExportDataText(qint32 stateResolution, double spread);

}  // namespace zv::merge
