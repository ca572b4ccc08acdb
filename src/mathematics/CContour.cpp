#include "mathematics/CContour.h"

#include "mathematics/NumericBasics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace {

// A level whose fractional part is below this is raised by it, so that a level never equals an
// integer grid value and a level of 0 lies above the zero ring.
constexpr double kLevelNudge = 0.00001;

// Segments per case number, as pairs of edges (-1 ends the list).  Bit 0 of the case is set when
// corner (i, j) is at or above the level, bit 1 for (i + 1, j), bit 2 for (i, j + 1) and bit 3
// for (i + 1, j + 1).  The saddles 6 and 9 cut off each of their two corners below the level, so
// the two corners above it stay joined through the cell.
constexpr signed char kSegments[16][4] = {
    {-1, -1, -1, -1}, {0, 3, -1, -1}, {0, 1, -1, -1}, {1, 3, -1, -1}, {2, 3, -1, -1}, {0, 2, -1, -1},
    {1, 2, 0, 3},     {1, 2, -1, -1}, {1, 2, -1, -1}, {2, 3, 0, 1},   {0, 2, -1, -1}, {2, 3, -1, -1},
    {1, 3, -1, -1},   {0, 1, -1, -1}, {0, 3, -1, -1}, {-1, -1, -1, -1},
};

bool Overlap(const CContourRegion& a, const CContourRegion& b)
{
    return a.firstRow <= b.endRow && b.firstRow <= a.endRow && a.firstCol <= b.endCol && b.firstCol <= a.endCol;
}

CContourRegion Union(const CContourRegion& a, const CContourRegion& b)
{
    return {std::min(a.firstRow, b.firstRow), std::max(a.endRow, b.endRow), std::min(a.firstCol, b.firstCol),
            std::max(a.endCol, b.endCol)};
}

}  // namespace

// ---- CContourSource ---------------------------------------------------------------------------------

CContourSource CContourSource::FromGrid(const double* values, int xResolution, int yResolution)
{
    CContourSource source;
    source.values = values;
    source.xResolution = xResolution;
    source.yResolution = yResolution;
    if (!values)
        return source;
    double sum = 0;
    double highest = 0;
    for (int i = 1; i < xResolution - 1; ++i) {
        const double* row = values + qint64(i) * yResolution;
        for (int j = 1; j < yResolution - 1; ++j) {
            sum += row[j];
            highest = std::max(highest, row[j]);
        }
    }
    source.total = sum;
    source.levelCount = highest < std::numeric_limits<int>::max() ? static_cast<int>(highest)
                                                                  : std::numeric_limits<int>::max();
    return source;
}

// ---- CContourCell -----------------------------------------------------------------------------------

void CContourCell::Classify(int caseNumber)
{
    const signed char* segments = kSegments[caseNumber & 15];
    if (segments[0] >= 0)
        owner->MarkLinked(this);
    for (int s = 0; s < 4 && segments[s] >= 0; s += 2) {
        const int a = segments[s];
        const int b = segments[s + 1];
        EdgePoint(a);
        EdgePoint(b);
        links[a] = b;
        links[b] = a;
    }
}

void CContourCell::EdgePoint(int edge)
{
    if (pointSupplied[edge]) {
        pointSupplied[edge] = 0;
        return;
    }
    const CMatrixEx<float>& g = owner->GetValueGrid();
    float a = 0, b = 0;
    switch (edge) {
    case 0:
        a = g(i, j);
        b = g(i + 1, j);
        break;
    case 1:
        a = g(i + 1, j);
        b = g(i + 1, j + 1);
        break;
    case 2:
        a = g(i, j + 1);
        b = g(i + 1, j + 1);
        break;
    default:
        a = g(i, j);
        b = g(i, j + 1);
        break;
    }
    const float difference = b - a;
    const float t = difference == 0.0f
                        ? 1.0f
                        : static_cast<float>((owner->GetLevel() - double(a)) / (double(b) - double(a)));
    // The cell's corner indices enter as single-precision numbers, as the value grid does.
    const float fi = static_cast<float>(i);
    const float fj = static_cast<float>(j);
    switch (edge) {
    case 0:
        edgePoints[0] = QPointF(fi + t, fj);
        break;
    case 1: {
        edgePoints[1] = QPointF(static_cast<float>(i + 1), fj + t);
        if (CContourCell* next = owner->CellAt(i + 1, j)) {
            next->edgePoints[3] = edgePoints[1];
            next->pointSupplied[3] = 1;
        }
        break;
    }
    case 2: {
        edgePoints[2] = QPointF(fi + t, static_cast<float>(j + 1));
        if (CContourCell* next = owner->CellAt(i, j + 1)) {
            next->edgePoints[0] = edgePoints[2];
            next->pointSupplied[0] = 1;
        }
        break;
    }
    default:
        edgePoints[3] = QPointF(fi, fj + t);
        break;
    }
}

CContourCell* CContourCell::Neighbour(int edge, int& enteredBy) const
{
    switch (edge) {
    case 0:
        enteredBy = 2;
        return owner->CellAt(i, j - 1);
    case 1:
        enteredBy = 3;
        return owner->CellAt(i + 1, j);
    case 2:
        enteredBy = 0;
        return owner->CellAt(i, j + 1);
    default:
        enteredBy = 1;
        return owner->CellAt(i - 1, j);
    }
}

// ---- CCellMatrix ------------------------------------------------------------------------------------

CCellMatrix::CCellMatrix(QList<QPolygonF>* targetList) : m_targetList(targetList) {}

CCellMatrix::~CCellMatrix() = default;

void CCellMatrix::Clear()
{
    m_valueGrid.Clear();
    m_cellGrid.Clear();
    m_cellStore.reset();
    m_maybeLinked.clear();
    m_cellColumns = 0;
}

bool CCellMatrix::Build(const CContourSource& source)
{
    Clear();
    const int rows = source.xResolution;
    const int cols = source.yResolution;
    constexpr int kLargest = std::numeric_limits<int>::max() - 2;
    if (!source.values || rows < 1 || cols < 1 || rows > kLargest || cols > kLargest)
        return false;
    const qint64 cellCount = (qint64(rows) + 1) * (qint64(cols) + 1);
    bool built = m_valueGrid.SetExtent(-1, rows, -1, cols)
                 && m_valueGrid.CopyFromData(0, 0, source.values, rows, cols)
                 && m_cellGrid.SetExtent(-1, rows - 1, -1, cols - 1);
    if (built) {
        m_cellStore.reset(new (std::nothrow) CContourCell[static_cast<std::size_t>(cellCount)]);
        built = m_cellStore != nullptr;
    }
    if (!built) {
        Clear();
        return false;
    }
    m_maybeLinked.assign(static_cast<std::size_t>(cellCount), 0);
    m_cellColumns = cols + 1;
    CContourCell* cell = m_cellStore.get();
    for (int i = -1; i < rows; ++i) {
        for (int j = -1; j < cols; ++j, ++cell) {
            cell->owner = this;
            cell->i = i;
            cell->j = j;
            m_cellGrid(i, j) = cell;
        }
    }
    return true;
}

void CCellMatrix::TraceRegion(const CContourRegion& region)
{
    if (m_cellGrid.IsEmpty())
        return;
    const int firstRow = std::max(region.firstRow, m_cellGrid.GetFirstRow());
    const int endRow = std::min(region.endRow, m_cellGrid.GetLastRow() + 1);
    const int firstCol = std::max(region.firstCol, m_cellGrid.GetFirstCol());
    const int endCol = std::min(region.endCol, m_cellGrid.GetLastCol() + 1);
    if (firstRow >= endRow || firstCol >= endCol)
        return;

    // Classification row by row, the case number read straight from two rows of the value grid;
    // cells wholly above or below the level (cases 0 and 15) have no segment.
    const double level = m_level;
    for (int i = firstRow; i < endRow; ++i) {
        const float* thisRow = &m_valueGrid(i, firstCol);
        const float* nextRow = &m_valueGrid(i + 1, firstCol);
        CContourCell* const* cells = &m_cellGrid(i, firstCol);
        int left = (thisRow[0] >= level ? 1 : 0) | (nextRow[0] >= level ? 2 : 0);
        for (int j = 0; j < endCol - firstCol; ++j) {
            const int right = (thisRow[j + 1] >= level ? 1 : 0) | (nextRow[j + 1] >= level ? 2 : 0);
            const int k = left | (right << 2);
            if (k != 0 && k != 15)
                cells[j]->Classify(k);
            left = right;
        }
    }

    // Only the cells given links since the pass last found them used are read; the others have
    // none.
    for (int i = firstRow; i < endRow; ++i) {
        CContourCell* const* cells = &m_cellGrid(i, firstCol);
        quint8* maybeLinked = m_maybeLinked.data() + std::size_t(i + 1) * std::size_t(m_cellColumns) + std::size_t(firstCol + 1);
        for (int j = 0; j < endCol - firstCol; ++j) {
            if (!maybeLinked[j])
                continue;
            CContourCell* cell = cells[j];
            const int* links = cell->links;
            if ((links[0] & links[1] & links[2] & links[3]) == -1) {
                maybeLinked[j] = 0;
                continue;
            }
            int start = 0;
            while (links[start] < 0)
                ++start;
            int exit = cell->links[start];
            cell->links[start] = -1;
            QPolygonF line;
            line.append(cell->edgePoints[start]);
            CContourCell* current = cell;
            for (;;) {
                current->links[exit] = -1;
                int entry = 0;
                CContourCell* next = current->Neighbour(exit, entry);
                if (!next || next->links[entry] < 0)
                    break;
                exit = next->links[entry];
                next->links[entry] = -1;
                line.append(next->edgePoints[entry]);
                current = next;
            }
            if (line.size() >= m_minimumPoints && m_targetList)
                m_targetList->append(std::move(line));
        }
    }
}

// ---- CContour ---------------------------------------------------------------------------------------

CContour::CContour() : m_cellMatrix(std::make_unique<CCellMatrix>(&m_lines)) {}

CContour::CContour(const CContourSource& source) : CContour()
{
    SetSource(source);
}

CContour::~CContour()
{
    ClearLines();
    m_regions.clear();
    m_levelTable.clear();
    m_cellMatrix->Clear();
}

bool CContour::SetSource(double total, int levelCount, GridReader reader, bool smoothed)
{
    m_readGrid = std::move(reader);
    m_smoothed = smoothed;
    m_source = CContourSource();
    m_total = total;
    m_levelCount = levelCount;
    m_source.total = m_total;
    m_source.levelCount = m_levelCount;
    return m_total > 0 && m_levelCount != 0;
}

bool CContour::ReadDataRows()
{
    m_source.values = nullptr;
    CContourSource grid = m_source;
    if (!m_readGrid || !m_readGrid(grid) || !grid.values)
        return false;
    m_source.values = grid.values;
    m_source.xResolution = grid.xResolution;
    m_source.yResolution = grid.yResolution;
    return true;
}

bool CContour::SetSource(const CContourSource& source)
{
    m_readGrid = nullptr;
    m_source = source;
    m_total = source.total;
    m_levelCount = source.levelCount;
    return m_total > 0 && m_levelCount != 0;
}

bool CContour::PrepareGrid()
{
    m_gridReady = false;
    if (m_readGrid)
        ReadDataRows();
    if (!m_source.values) {
        m_cellMatrix->Clear();
        return false;
    }
    ResetRegions();
    m_gridReady = m_cellMatrix->Build(m_source);
    return m_gridReady;
}

bool CContour::ComputeLevels()
{
    const int n = m_levelCount;
    if (m_readGrid && n >= 2)
        ReadDataRows();
    if (n < 2 || !m_source.values)
        return false;
    std::vector<double> table(static_cast<std::size_t>(n) + 1, 0.0);
    const int rows = m_source.xResolution;
    const int cols = m_source.yResolution;
    // Edge cells count as 0.  The sources give no negative values and none whose integer part
    // exceeds the level count; should one do so, a negative or undefined value is left out and a
    // value past the last bin counts in the last bin.
    for (int i = 1; i < rows - 1; ++i) {
        const double* row = m_source.values + qint64(i) * cols;
        for (int j = 1; j < cols - 1; ++j) {
            const double v = row[j];
            if (!(v >= 0))
                continue;
            const int bin = v >= n ? n : static_cast<int>(v);
            table[bin] += v;
        }
    }
    for (int k = n - 1; k >= 0; --k)
        table[k] += table[k + 1];
    if (m_total > 0)
        for (double& entry : table)
            entry /= m_total;
    if (n >= 3)
        table[1] = (table[0] + table[2]) * 0.5;
    m_levelTable = std::move(table);
    return true;
}

double CContour::LevelForFraction(double fraction) const
{
    if (m_levelTable.empty())
        return 0;
    const int n = int(m_levelTable.size()) - 1;
    int i = 0;
    while (i < n && m_levelTable[i] > fraction)
        ++i;
    const double a = m_levelTable[i];
    if (a == fraction || i == 0)
        return i;
    const double b = m_levelTable[i - 1];
    if (b > a)
        return (i - 1) + (fraction - b) / (a - b);
    return i;
}

bool CContour::TraceLevel(double level)
{
    if (!m_gridReady)
        return false;
    m_currentLevel = level;
    if (!(level >= 0))
        return false;
    ClearLines();

    double integerPart = 0;
    m_cellMatrix->SetLevel(std::modf(level, &integerPart) < kLevelNudge ? level + kLevelNudge : level);

    if (m_lastTracedLevel > level || m_regions.isEmpty())
        ResetRegions();
    for (const CContourRegion& region : std::as_const(m_regions))
        m_cellMatrix->TraceRegion(region);

    // Each line's box, one cell wider on every side than its points reach: a point computed in
    // single precision can land exactly on the grid line next to a corner above the level, and
    // the cells around that corner must still be scanned at the next level.
    m_regions.clear();
    const int rows = m_source.xResolution;
    const int cols = m_source.yResolution;
    for (const QPolygonF& line : std::as_const(m_lines)) {
        double minX = rows - 1, minY = cols - 1, maxX = 0, maxY = 0;
        for (const QPointF& p : line) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        m_regions.append({std::max(-1, zv::FloorToInt(minX) - 1), std::min(rows, zv::CeilToInt(maxX) + 1),
                          std::max(-1, zv::FloorToInt(minY) - 1), std::min(cols, zv::CeilToInt(maxY) + 1)});
    }
    if (!m_lines.isEmpty())
        m_lastTracedLevel = level;

    SortLinesAndMergeRegions();
    return !m_lines.isEmpty();
}

void CContour::FreeLevels()
{
    m_levelTable.clear();
    m_levelTable.shrink_to_fit();
}

void CContour::ReleaseGrid()
{
    m_cellMatrix->Clear();
    m_gridReady = false;
}

void CContour::ClearLines() { m_lines.clear(); }

void CContour::ResetRegions()
{
    m_regions.clear();
    m_regions.append({-1, m_source.xResolution, -1, m_source.yResolution});
}

void CContour::SortLinesAndMergeRegions()
{
    // Shell sort, most points first, with the gaps ... 40, 13, 4, 1; each box moves with its line.
    const qsizetype count = m_lines.size();
    qsizetype h = 1;
    while (h <= count)
        h = 3 * h + 1;
    do {
        h /= 3;
        for (qsizetype i = h; i < count; ++i) {
            QPolygonF line = std::move(m_lines[i]);
            const CContourRegion region = m_regions[i];
            qsizetype j = i;
            while (j >= h && m_lines[j - h].size() < line.size()) {
                m_lines[j] = std::move(m_lines[j - h]);
                m_regions[j] = m_regions[j - h];
                j -= h;
            }
            m_lines[j] = std::move(line);
            m_regions[j] = region;
        }
    } while (h > 1);

    MergeOverlappingRegions(m_regions);
}

void CContour::MergeOverlappingRegions(QList<CContourRegion>& regions)
{
    // A box grown by a merge can come to overlap a box before it, which the forward sweep has
    // already passed; the sweep is repeated until no two boxes overlap, so that no cell is
    // scanned twice at one level (that would trace its lines twice).
    bool mergedAny = true;
    while (mergedAny) {
        mergedAny = false;
        qsizetype i = 0;
        while (i < regions.size()) {
            bool merged = false;
            for (qsizetype j = regions.size() - 1; j > i; --j) {
                if (Overlap(regions[i], regions[j])) {
                    regions[i] = Union(regions[i], regions[j]);
                    regions.removeAt(j);
                    merged = true;
                }
            }
            if (merged)
                mergedAny = true;
            else
                ++i;
        }
    }
}
