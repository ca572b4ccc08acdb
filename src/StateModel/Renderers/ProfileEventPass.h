#pragma once
// The one pass over the analysed events that the layers of an expression-profile graph share: the
// event dots count, bound and sample the events of each cell-type identifier, and the contours
// and the dots' heat map bin them into 100 x 100 grids.  Separately those are three walks over
// every row of the compact store; here they are one walk over whole blocks of rows, plus one walk
// over a byte per row for the sampling.
//
// An event is a row of the store's "Transformed" group (one float per column).  Its identifier is
// the "CellType IDs" value truncated to an integer (then to 16 bits), 0 for unclassified events;
// identifiers outside 0 .. n - 1 of the request are not counted.  For each identifier the request
// says what is wanted:
// - always the number of its events;
// - `collect`: the sampled dots: of e events and d wanted, the events floor(k x e / d) for
//   k = 0 .. d - 1 in row order (all of them when e <= d; none when d <= 0).  With `stability` the
//   state of a collected event is its row's place in the store (row x 100 / used rows) instead of
//   its "StateIndex";
// - `bounds` (with `collect`): the smallest and largest state and value of all its events;
// - `contourGrid`: counts of a 100 x 100 grid, cell (x, y) = x x 100 + y, of the events at
//   x = GridCell of the state put through the X transformation's column mapping and then its third
//   scale range, and y = GridCell of the value through the Y transformation's third scale range;
//   events with either outside the grid are not counted;
// - `heatGrid`: counts of a 100 x 100 grid, cell (column, row) = row x 100 + column, of the events
//   at column GridCell(X third scale of the state) and row GridCell(Y third scale of the value),
//   the collected state standing for the state; events outside the grid are not counted.
//
// The pass is a plain function over the rows, read where they lie: per call it allocates its
// results, a few buffers of one block of rows and one byte per row of scratch (kept by the caller
// between passes, or freed before it returns; more than 254 identifiers walk the rows again
// instead); per row it allocates and looks up nothing.  It runs on any thread; it only reads the rows and transformations.
// On several workers the rows are cut into parts of whole blocks, each counted into buffers and
// grids of its own (allocated once per call) and added in part order afterwards.

#include <QtCore/QtGlobal>

#include <vector>

class CTransformation;

namespace zv::profile {

constexpr int kGridSize = 100;

// The grid cell of a position on a third scale range: the position truncated toward zero, so that
// one between -1 and 0 lies in cell 0 and one just below 100 in cell 99; -1 for a position of -1
// or less, of 100 or more, or that is no number.
inline int GridCell(double position)
{
    return position > -1.0 && position < double(kGridSize) ? int(position) : -1;
}

// Column indices in the row; the zone columns are read only for collected dots.
struct EventColumns
{
    qint32 id = -1;
    qint32 state = -1;
    qint32 value = -1;
    qint32 zoneColor = -1;
    qint32 zoneId = -1;

    bool operator==(const EventColumns&) const = default;
};

struct IdentifierRequest
{
    bool collect = false;
    // The dots kept of a collected identifier; negative keeps all of its events.
    qint64 wanted = -1;
    bool contourGrid = false;
    bool heatGrid = false;
    bool bounds = false;

    bool operator==(const IdentifierRequest&) const = default;
};

struct EventPassRequest
{
    // By identifier, 0 .. n - 1.
    std::vector<IdentifierRequest> ids;
    bool stability = false;
    // The state column holds values already on the X transformation's axis (a second measurement,
    // as a two-parameter graph's X): the grids take them through the third scale range alone, as
    // they take the values, instead of through the transformation's column mapping first.
    bool transformedStates = false;

    bool operator==(const EventPassRequest&) const = default;
    // Whether the results of this request hold everything `other` asks for, computed alike.
    bool Covers(const EventPassRequest& other) const;
    // Adds what `other` asks for; false (nothing changed) when both collect one identifier with
    // different wanted numbers, when their stability differs while either collects, or when their
    // states are read differently.
    bool Merge(const EventPassRequest& other);
};

struct EventDot
{
    float state = 0;
    float value = 0;
    quint32 color = 0;  // the bits of the "Zone Colors" float
    qint16 cellTypeId = 0;
    qint16 zoneId = 0;
};

struct IdentifierResult
{
    qint64 eventCount = 0;
    // Over the collected events when asked for; 100, 0, 100, 0 when there are none or not asked.
    double minState = 100;
    double maxState = 0;
    double minValue = 100;
    double maxValue = 0;
    std::vector<EventDot> dots;
    std::vector<quint32> contourCounts;  // kGridSize x kGridSize when asked for, else empty
    std::vector<quint32> heatCounts;     // likewise
};

struct EventRows
{
    const quint8* row0 = nullptr;
    qsizetype stride = 0;
    qint32 rows = 0;      // rows to walk
    qint32 usedRows = 0;  // the store's used rows, for the stability state
};

// Memory a pass keeps for the next one (the byte per row, the kept rows of the sampling, the
// buffers of one block of rows and the grid that takes the counts thrown away), so that a pass run
// again over as many rows allocates no scratch.  Nothing in it carries over into the results of
// the next run.
struct EventPassScratch
{
    std::vector<quint8> identifiers;
    std::vector<qint32> kept;
    std::vector<qint32> blockIdentifiers;
    std::vector<quint8> blockMarks;
    std::vector<float> blockStates;
    std::vector<float> blockValues;
    std::vector<quint32> discarded;
};

// Runs the pass; `results` gets one entry per requested identifier (its entries emptied and
// filled again in place, so their memory is reused).  The transformations are needed only for
// the grids (null transformations bin nothing).
void RunEventPass(const EventRows& rows, const EventColumns& columns, const EventPassRequest& request,
                  const CTransformation* x, const CTransformation* y, std::vector<IdentifierResult>& results);
// The same with scratch memory kept by the caller, the counts, bounds and grids of large files
// made on `workers` threads (the calling thread one of them; the sampling stays on it): the
// results are the same for any number of workers.
void RunEventPass(const EventRows& rows, const EventColumns& columns, const EventPassRequest& request,
                  const CTransformation* x, const CTransformation* y, std::vector<IdentifierResult>& results,
                  EventPassScratch& scratch, qint32 workers = 1);

}  // namespace zv::profile
