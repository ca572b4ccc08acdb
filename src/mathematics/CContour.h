#pragma once
// Contour lines of a two-dimensional density grid.
//
// CContour builds a table of how much of the grid's mass lies in cells at or above each integer
// value, so that a caller can ask for the level whose line encloses a given fraction of the mass
// (a probability contour), and traces each level with marching squares over a copy of the grid
// padded with a ring of zeros, which closes every line.  The order of calls is fixed:
//   SetSource, PrepareGrid (false: draw nothing), ComputeLevels (false: draw nothing), then for
//   each fraction from the largest to the smallest: TraceLevel(LevelForFraction(fraction)) and,
//   when it returns true, copy the lines; finally FreeLevels and ReleaseGrid.
//
// Grid coordinates: index i runs along X (0 .. xResolution - 1), j along Y (0 .. yResolution -
// 1).  A line point is (x, y) in these units: x = 2.5 lies half-way between X indices 2 and 3.
// Levels traced in rising order reuse the bounding boxes of the previous level's lines, since a
// higher level's lines lie inside the lower level's lines.

#include "mathematics/CMatrixEx.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QtGlobal>
#include <QtGui/QPolygonF>

#include <functional>
#include <memory>
#include <vector>

// The grid a contour is traced over: xResolution x yResolution values, element (i, j) at
// values[i * yResolution + j], not owned, and two statistics of the grid's off-edge cells (the
// cells not in its first or last row or column): their sum and the highest level bin.
struct CContourSource
{
    const double* values = nullptr;
    int xResolution = 0;
    int yResolution = 0;
    double total = 0;
    int levelCount = 0;

    // A source over the values with total = the off-edge sum and levelCount = the largest
    // off-edge value truncated (0 when there is no off-edge cell or no positive value).
    static CContourSource FromGrid(const double* values, int xResolution, int yResolution);
};

// A box of cells, ends exclusive: rows firstRow .. endRow - 1, columns firstCol .. endCol - 1.
struct CContourRegion
{
    int firstRow = 0;
    int endRow = 0;
    int firstCol = 0;
    int endCol = 0;

    bool operator==(const CContourRegion&) const = default;
};

class CCellMatrix;

// One square of four neighbouring grid values, cell (i, j) having the corners (i, j), (i + 1, j),
// (i, j + 1) and (i + 1, j + 1).  Edges: 0 from (i, j) to (i + 1, j); 1 from (i + 1, j) to
// (i + 1, j + 1); 2 from (i, j + 1) to (i + 1, j + 1); 3 from (i, j) to (i, j + 1).
class CContourCell
{
public:
    virtual ~CContourCell() = default;

    // Sets the links of the segments that the owner's level draws through this cell, and the
    // points of their edges, for the cell's case number: bit 0 set when corner (i, j) is at or
    // above the level, bit 1 for (i + 1, j), bit 2 for (i, j + 1), bit 3 for (i + 1, j + 1).
    void Classify(int caseNumber);
    // The point where the level crosses the edge, taken from the neighbour that already computed
    // it when its flag is set; edges 1 and 2 hand their point on to the neighbour across them.
    void EdgePoint(int edge);
    // The cell across the edge and the edge by which it is entered; null outside the cell grid.
    CContourCell* Neighbour(int edge, int& enteredBy) const;

    CCellMatrix* owner = nullptr;
    int i = 0;
    int j = 0;
    quint8 pointSupplied[4] = {0, 0, 0, 0};
    QPointF edgePoints[4];
    int links[4] = {-1, -1, -1, -1};
};

// The padded value grid of one source and its cells.
class CCellMatrix
{
public:
    explicit CCellMatrix(QList<QPolygonF>* targetList);
    virtual ~CCellMatrix();
    CCellMatrix(const CCellMatrix&) = delete;
    CCellMatrix& operator=(const CCellMatrix&) = delete;

    // Value grid rows -1 .. R and columns -1 .. C holding the source inside a ring of zeros, and
    // (R + 1) x (C + 1) fresh cells, R and C the source's resolutions.  False, with the grids
    // cleared, when a resolution is below 1, a size is out of range or the values do not fit.
    bool Build(const CContourSource& source);
    // Deletes the grids and the cells; every extent and origin becomes 0.
    void Clear();
    // Classifies every cell of the box, row by row, then follows the links into lines; lines of
    // at least the minimum number of points go to the target list.
    void TraceRegion(const CContourRegion& box);

    // Notes that the cell was given links (Classify does so), so the line pass looks at it.
    void MarkLinked(const CContourCell* cell) { m_maybeLinked[std::size_t(cell - m_cellStore.get())] = 1; }

    double GetLevel() const { return m_level; }
    void SetLevel(double level) { m_level = level; }
    int GetMinimumPoints() const { return m_minimumPoints; }
    const CMatrixEx<float>& GetValueGrid() const { return m_valueGrid; }
    CContourCell* CellAt(int i, int j) const { return m_cellGrid.Contains(i, j) ? m_cellGrid(i, j) : nullptr; }

private:
    double m_level = 0;
    int m_minimumPoints = 3;
    CMatrixEx<float> m_valueGrid;
    CMatrixEx<CContourCell*> m_cellGrid;
    QList<QPolygonF>* m_targetList = nullptr;
    std::unique_ptr<CContourCell[]> m_cellStore;
    // By cell, in the store's order: 1 once the cell was given links, 0 again once the line pass
    // found all of them used; a cell at 0 has no link, so the pass need not read it.
    std::vector<quint8> m_maybeLinked;
    int m_cellColumns = 0;
};

class CContour
{
public:
    CContour();
    explicit CContour(const CContourSource& source);
    virtual ~CContour();
    CContour(const CContour&) = delete;
    CContour& operator=(const CContour&) = delete;

    // Stores the source; true when its total is above 0 and its level count is not 0.
    bool SetSource(const CContourSource& source);
    // Fills the values and the resolutions of the source; false (no values) when there is no grid
    // that fits.  Called each time the grid is prepared or the levels are computed, so that a
    // grid made on first read (a smoothed data pair) is read when it is needed.
    using GridReader = std::function<bool(CContourSource& source)>;
    // A source whose total and level count are given now and whose grid the reader gives later
    // (Data/SmartDataContour.h reads a data pair this way); true when the total is above 0 and the
    // level count is not 0.  A null reader gives no grid.
    bool SetSource(double total, int levelCount, GridReader reader, bool smoothed);
    bool HasGridReader() const { return bool(m_readGrid); }
    bool IsSmoothed() const { return m_smoothed; }
    // Builds the padded grid and resets the regions to the whole grid; the result is the
    // grid-ready flag.  False without source values.
    bool PrepareGrid();
    // Builds the level table: entry k is the fraction of the total held by off-edge cells whose
    // value is at least k, except entry 1, which is the mean of entries 0 and 2 when the level
    // count is 3 or more.  False when the level count is below 2 (an earlier table stays) or
    // there are no source values.
    bool ComputeLevels();
    // The level whose off-edge cells at or above it hold the fraction of the total, interpolated
    // between integer levels and carried on past the last one.  0 without a level table.
    double LevelForFraction(double fraction) const;
    // Replaces the lines by the lines of the level; true when there is at least one.  False, with
    // the lines kept, when the grid is not ready or the level is negative or not a number.
    bool TraceLevel(double level);
    void FreeLevels();
    void ReleaseGrid();

    int GetLineCount() const { return int(m_lines.size()); }
    const QPolygonF& GetLine(int index) const { return m_lines.at(index); }
    const QList<QPolygonF>& GetLines() const { return m_lines; }

    bool IsGridReady() const { return m_gridReady; }
    double GetTotal() const { return m_total; }
    int GetLevelCount() const { return m_levelCount; }
    const std::vector<double>& GetLevelTable() const { return m_levelTable; }
    double GetCurrentLevel() const { return m_currentLevel; }
    double GetLastTracedLevel() const { return m_lastTracedLevel; }
    // The boxes the next level is traced in.
    const QList<CContourRegion>& GetRegions() const { return m_regions; }

    // Merges boxes that overlap or touch into the smallest box holding both until no two do.
    static void MergeOverlappingRegions(QList<CContourRegion>& regions);

private:
    // Points the source at the grid the reader gives; false (no values) when it gives none.
    bool ReadDataRows();
    void ClearLines();
    void ResetRegions();
    void SortLinesAndMergeRegions();

    QList<QPolygonF> m_lines;
    CContourSource m_source;
    GridReader m_readGrid;
    bool m_smoothed = true;
    QList<CContourRegion> m_regions;
    double m_currentLevel = 0;
    double m_lastTracedLevel = 0;
    double m_total = 0;
    int m_levelCount = 0;
    std::vector<double> m_levelTable;
    bool m_gridReady = false;
    std::unique_ptr<CCellMatrix> m_cellMatrix;
};
