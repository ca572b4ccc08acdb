#pragma once
// The arithmetic of data synthesis over plain arrays, apart from the model's objects.
//
// From the model (ModelEventDrawer): every event is drawn from one cell type, picked in
// proportion to the cell types' weights, at the state value h = dynamic range × u with u uniform
// in (0, 1).  Each classifying profile of that cell type gives the event an intensity on its
// display scale: a normal deviate about the profile's curve at h (or, for an inverse profile, a
// draw from the profile's own probability table), capped just below 100 (kIntensityCap), and its
// linear value through the profile's display transform.  The event also gets its true state h,
// the stage that the cell type's per-state table gives for the state row and the cell type's ID.
//
// A profile whose segment at h starts at a point with branches draws on a branch or on the main
// path (only while some profile of the model is branched).  The event's first such profile picks
// by the branch shares, the rest of 1 staying on the main path; the later ones follow the cell
// type's branch linkage L: with L = 1 they take the same path, with L = -1 the opposite (the main
// path against any branch, branch 0 against the main path), and with any other L they pick on
// their own with probability 1 - |L|, else follow the sign of L as above.
//
// From an analysis (StageEventDrawer): the cell type is picked the same way, and the stage of its
// table that holds the state position u × rows draws the event's measurements from the intensity
// histograms it gathered (its statistics tree); an event whose state falls in no active stage is
// left unwritten.
//
// Curves are prepared once from the definition points (ReadCurvePoints, ProfileCurve; the one
// place here that reads a model object) and every per-event input is
// cached in these structures, so the loops allocate nothing, look nothing up and take no lock.
// The random numbers come from the one shared generator, in a fixed order per event: the cell-type
// pick, u, then per profile its branch draws and its intensity draw.  Rows are written only below
// the row count of the packet columns given.

#include "CompactListModeSystem/CRowColumn.h"
#include "StateModel/Profiles/StateDistributions.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QtGlobal>

#include <memory>
#include <vector>

class CStatistics;
class CTransformation;
class CZV_CellTypeParameter;
class CZV_ZoneStat;

namespace zv::synthesis {

// A drawn intensity at or above 100 is stored as this value.
constexpr double kIntensityCap = 99.9999;
// Events between two looks at the user interface (progress and the abort flag).
constexpr qint32 kEventsPerStep = 5000;

// One branch of a branch point: its intensity, spread and the share of events that take it.
struct Branch
{
    double mean = 0.0;
    double sd = 0.0;
    double share = 0.0;
};

// A control definition point as the curves read it.
struct CurvePoint
{
    double state = 0.0;
    double param = 0.0;
    double sd = 0.0;
    // 0 linear, 1 parabolic, 2 cubic, 3 parabolic-linear; any other value draws no curve.
    qint32 interpolation = 0;
    double asymmetry = 50.0;
    double flatten = 25.0;
    double splice1 = 33.0;
    double splice2 = 67.0;
    // The branches met up to and including this point, in order (the point's branch list).
    std::vector<Branch> branches;
};

// The profile's definition points with their current values and branch lists, in list order.
std::vector<CurvePoint> ReadCurvePoints(const CZV_CellTypeParameter& profile);

// An expression profile's curve along the state values, made once from its points.  Its segment
// at x is the first pair of neighbouring points with state(k-1) <= x < state(k); the mean and SD
// there follow the segment's interpolation exactly as the profile itself answers them.
class ProfileCurve
{
public:
    ProfileCurve() = default;
    explicit ProfileCurve(const std::vector<CurvePoint>& points);
    ProfileCurve(ProfileCurve&&) noexcept;
    ProfileCurve& operator=(ProfileCurve&&) noexcept;
    ~ProfileCurve();

    // The segment holding x, -1 when none does.
    qint32 SegmentAt(double x) const;
    // Mean and SD of the main path at x; false, with both 0, where no segment holds x or its
    // curve cannot be drawn.
    bool Evaluate(double x, double& mean, double& sd) const;
    bool EvaluateSegment(qint32 segment, double x, double& mean, double& sd) const;
    // The branches of the segment's first point; empty for -1.
    const std::vector<Branch>& BranchesOf(qint32 segment) const;
    // Their shares followed by the share left on the main path (1 - their sum); empty for none.
    const std::vector<double>& BranchWeightsOf(qint32 segment) const;
    qint32 SegmentCount() const { return qint32(m_segments.size()); }

private:
    enum class Kind : qint32 { None, Level, Linear, Curved };
    struct Segment
    {
        double x0 = 0.0;
        double x1 = 0.0;
        double mean0 = 0.0;
        double mean1 = 0.0;
        double sd0 = 0.0;
        double sd1 = 0.0;
        Kind kind = Kind::None;
        zv::states::CurveSetup setup;
        std::unique_ptr<CStatistics> statistics;
        std::vector<Branch> branches;
        std::vector<double> branchWeights;
    };
    std::vector<Segment> m_segments;
};

// Where the drawn values go in the packet.  A group or column of -1 is not written.
struct PacketColumns
{
    CRowColumn::RowTable rows = nullptr;
    qint32 rowCount = 0;  // rows that may be written
    qint32 transformed = -1;
    qint32 compensated = -1;
    qint32 linParams = -1;
    qint32 compensatedColumns = 0;
    qint32 linParamsColumns = 0;
    // Columns of "Transformed".
    qint32 originalState = -1;
    qint32 zoneIds = -1;
    qint32 cellTypeIds = -1;
};

// One classifying profile of a cell type.
struct ProfileDraw
{
    const ProfileCurve* curve = nullptr;
    qint32 column = -1;  // its column of "Transformed", also of "Compensated" and "LinParams"
    const CTransformation* transform = nullptr;  // its measurement's display transform
    // Inverse profiles draw from their probability table at a state position.
    double (*drawFromTable)(void* context, double position) = nullptr;
    void* context = nullptr;
};

struct CellTypeDraw
{
    double weight = 1.0;
    double dynamicRange = 100.0;
    qint32 stateRows = 1;        // rows of the per-state table
    qint32 stateResolution = 1;  // StateResolution: scales h to the inverse draw's position
    double branchLinkage = 0.0;
    qint32 id = 0;               // written to "CellType IDs"
    std::vector<qint32> stageOfRow;  // the stage index of each table row
    qint32 stageCount = 0;
    std::vector<ProfileDraw> profiles;
};

// What a run drew: events per cell type and per stage of each cell type.
struct DrawCounts
{
    std::vector<qint64> cellTypes;
    std::vector<std::vector<qint64>> stages;
};

class ModelEventDrawer
{
public:
    ModelEventDrawer(std::vector<CellTypeDraw> cellTypes, bool anyBranched);

    // Empty counts shaped for the cell types and their stages.
    DrawCounts MakeCounts() const;
    // Draws the events of rows first .. last - 1.
    void Draw(const PacketColumns& packet, qint32 first, qint32 last, DrawCounts& counts);

    const std::vector<CellTypeDraw>& CellTypes() const { return m_cellTypes; }

private:
    // Intensity and spread of one profile for the event, with the branch rule.
    void MeanAndSpread(const CellTypeDraw& cellType, const ProfileDraw& profile, double h, bool& picked,
                       qint32& firstPick, double& mean, double& sd);

    std::vector<CellTypeDraw> m_cellTypes;
    std::vector<double> m_weights;
    double m_totalWeight = 0.0;
    bool m_anyBranched = false;
    CNRPlus m_random;
};

// One active stage of a cell type, with its span on the state-index axis and its statistics tree.
struct StageDraw
{
    double start = 0.0;
    double end = 0.0;
    qint32 index = 0;  // its position in the stage list
    CZV_ZoneStat* tree = nullptr;
};

struct StageCellTypeDraw
{
    double weight = 1.0;
    double dynamicRange = 100.0;
    qint32 stateRows = 1;
    qint32 stageCount = 0;  // members of the stage list
    std::vector<StageDraw> stages;  // the active stages after "Total" (or "Total" when alone), in order
};

class StageEventDrawer
{
public:
    StageEventDrawer(std::vector<StageCellTypeDraw> cellTypes, qint32 measurements);

    DrawCounts MakeCounts() const;
    // Draws the events of rows first .. last - 1 into "Transformed" columns 0 .. measurements - 1.
    void Draw(const PacketColumns& packet, qint32 first, qint32 last, DrawCounts& counts);

private:
    std::vector<StageCellTypeDraw> m_cellTypes;
    std::vector<double> m_weights;
    double m_totalWeight = 0.0;
    qint32 m_measurements = 0;
    CNRPlus m_random;
};

// Rescales one measurement column of rows 0 .. rows - 1 after the stages drew it: the
// "Transformed" value back on the transform's linear scale, times the factor when factors are in
// use and then written back onto the transform scale, and that value with quantitation removed
// into "Compensated" and "LinParams".
void RescaleMeasurementColumn(const PacketColumns& packet, qint32 rows, qint32 column,
                              const CTransformation& transform, bool useFactor, double factor);

}  // namespace zv::synthesis
