#pragma once
// What the model's regions share (the one-parameter range and the two-parameter polygon of a cell
// type's graph, and the region of an Ostrel' map, which belongs to the whole model), in one object
// that each region owns; the regions themselves have different drag-object bases.
//
// A region on a cell type's graph becomes a region state of the list-mode engine (the events
// inside get their RegionStates bit), four result equations that count those events and give
// their percentages, an information section named after the region holding the four values, and
// the "Animate ..." packet that makes the region's events flash in the other graphics.
//
// Equations.  With n the cell type's number (its place in "AllCellTypes", "Other Events"
// included, plus one; 0, the unclassified events, when ShowCellTypeStats is off) and R the
// region's Name:
//   0 "GSUM(Cn,R)"                "Cn_R_Events"
//   1 "GSUM(Cn,R)*100/GSUM(Cn)"   "Cn_R_Percent"
//   2 "GSUM(Cn,R)*100/GSUM()"     "Cn_R_PercentTotal"
//   3 "GSUM(C0,R)*100/GSUM()"     "Cn_R_PercentUnclassified"
// Without a cell type both texts are empty; another eqNum gives no equation and the name "Cn_R".
//
// The map region is attached to the model instead of a cell type and publishes three equations.
// With c its RegionCellTypeID (-1 all cell types, 0 the unclassified events, else a cell type's
// number) and R its Name:
//   0 "GSUM(R,Cc)"              ("GSUM(R)" for c = -1)               "R_Events"
//   1 "GSUM(R,Cc)*100/GSUM()"   ("GSUM(R)*100/GSUM()" for c = -1)    "R_PercentTotal"
//   2 "GSUM(R,C0)*100/GSUM()"                                        "R_PercentUnclassified"
// Without the model both texts are empty.  Its animation goes to the map registry and then to
// every cell type of the model, and a second animation flashes the region's events that the map
// marks as outliers.
// The region's Name goes into equation text, so a region only ever carries a name of letters,
// digits and "_" (others are replaced by the group's next free name when it attaches).
//
// Published names are remembered: when n or the Name changes, the results and information units
// under the old names are removed before the new ones are published, so nothing stale is left.
//
// GUI thread only.  Partners that are missing (engine, graph, cell type, label, information) make
// the steps that need them do nothing.

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPointer.h"
#include "Analysis/CRegionDefinition.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>


class CAllResultsData;
class CArchive;
class CDragWidget;
class CListModeEngine;
class CRegionState;
class CRegionStateGroup;
class CSmartObject;
class CZV_CellType;
class CZV_CellTypeMap;
class CZV_OstrelMapBuilder;

class CZV_CellTypeRegionCore
{
    Q_DECLARE_TR_FUNCTIONS(CZV_CellTypeRegionCore)

public:
    static constexpr qint32 kAnimateRegionContentsKey = zv::KeyIdOf("AnimateRegionContents");
    static constexpr qint32 kMakeCellTypeFromClassifiedKey = zv::KeyIdOf("MakeCellTypeFromClassified");
    static constexpr qint32 kMakeCellTypeFromUnclassifiedKey = zv::KeyIdOf("MakeCellTypeFromUnclassified");
    static constexpr qint32 kRegionColorByRegionCombinationKey = zv::KeyIdOf("RegionColorByRegionCombination");
    static constexpr qint32 kShowCellTypeStatsKey = zv::KeyIdOf("ShowCellTypeStats");
    static constexpr qint32 kAnimateRegionOutlierContentsKey = zv::KeyIdOf("AnimateRegionOutlierContents");
    static constexpr qint32 kRegionCellTypeIDKey = zv::KeyIdOf("RegionCellTypeID");
    static constexpr qint32 kNumEquations = 4;
    static constexpr qint32 kNumMapEquations = 3;

    // Notification identifiers the regions answer.
    static constexpr qint64 kAxisBase = zv::CommandBaseOf(zv::ClassIdOf("CAxisWidget"));
    static constexpr qint64 kModelNotification = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap")) + 1;
    static constexpr qint64 kEngineBase = zv::CommandBaseOf(zv::ClassIdOf("CListModeEngine"));
    static constexpr qint64 kCellTypeRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellType"));
    static constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));
    static constexpr qint64 kTreeRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_TreeManager"));
    static constexpr qint32 kAnalysisFinished = 4103;
    static constexpr qint32 kStopAnimation = 4106;
    static constexpr qint32 kRunStarted = 4096;
    static constexpr qint32 kPassStarted = 4097;

    // The three regions.  The two-parameter and map regions also give the state's colour to
    // FillColor when attaching outside loading and take no shape from a negative scale range.
    enum class Kind { OneParameter, TwoParameter, Map };

    // The region's colour key (1P FillColor, the others RegionFillColor).
    CZV_CellTypeRegionCore(CDragWidget* region, qint32 colorKey, Kind kind);
    ~CZV_CellTypeRegionCore();
    CZV_CellTypeRegionCore(const CZV_CellTypeRegionCore&) = delete;
    CZV_CellTypeRegionCore& operator=(const CZV_CellTypeRegionCore&) = delete;

    // Captions, help texts and editors of the region's keys, in the region class's context: the
    // "Create..." buttons of the cell-type regions, the map region's choice of cell types.
    static void SetUpKeyDescriptors(const char* context, Kind kind);

    // --- Equations --------------------------------------------------------------------------------

    // The texts of the table for a cell-type number n (negative: no cell type, empty texts).
    static QString EquationFor(qint32 n, const QString& region, qint32 eqNum);
    static QString EquationNameFor(qint32 n, const QString& region, qint32 eqNum);
    // The map region's texts for a RegionCellTypeID c (the model known).
    static QString MapEquationFor(qint32 c, const QString& region, qint32 eqNum);
    static QString MapEquationNameFor(const QString& region, qint32 eqNum);
    Kind GetKind() const { return m_kind; }
    qint32 GetNumEquations() const { return m_kind == Kind::Map ? kNumMapEquations : kNumEquations; }
    // n for the attached cell type and ShowCellTypeStats, -1 without a cell type; the map
    // region's RegionCellTypeID.
    qint32 CellTypeNumber() const;
    QString GetEquation(qint32 eqNum) const;
    QString GetEquationName(qint32 eqNum) const;
    // The names under which the results and units are published now.
    const QStringList& GetPublishedNames() const { return m_published; }
    // A name the result-equation language takes: letters, digits and "_", not empty.
    static bool IsEquationSafeName(const QString& name);

    // --- Partners -----------------------------------------------------------------------------------

    CListModeEngine* GetEngine() const;
    CRegionState* GetRegionState() const;
    void SetRegionState(CRegionState* state);
    CZV_CellType* GetCellType() const;
    void SetCellType(CZV_CellType* cellType);
    // The map region's model; a cell-type region's is its cell type's.
    CZV_CellTypeMap* GetModel() const;
    // The graph as a map graph (null when it is none).
    CZV_OstrelMapBuilder* GetMapGraph() const;
    CSmartObject* GetGraph() const;
    CSmartObject* GetTreeManager() const;
    CRegionDefinition& GetDefinition() { return m_definition; }

    // --- Life ----------------------------------------------------------------------------------------

    // The attaching steps, up to (not including) the base region's own.  False when the region
    // was refused its name and submitted its own deletion.
    bool Attach();
    // Brings state, equations and label up to date; with process the engine re-runs its passes.
    // axisKeys: the graph keys naming the region's measurements, X first.
    void UpdateRegionState(bool process, const QList<qint32>& axisKeys);
    // The same with the packet columns given (asked only once the partners are known).
    void UpdateRegionState(bool process, const std::function<QList<int>()>& columns);
    void CreateResultEquations();
    void SetResultsActive(bool active);
    // Removes state, section and results (stopping a running animation first).
    void Detach();

    // --- Animation and cell types -------------------------------------------------------------------

    // Fills the animation packet and hands it to the receivers; false when nothing may be sent
    // (no cell type, or no state while switching on).  The map region's contents animation.
    bool AnimateRegion(bool on);
    // The map region's animation: to the map registry, then to every cell type of the model with
    // "Animate CellType ID" the cell type's number.  With outliers, on a map that placed its
    // events on a template, only the region's outliers flash; nothing at all is sent when the
    // packet or the map has no outlier column.  False when nothing was sent.
    bool AnimateMap(bool on, bool outliers);
    const CDataTransfer& GetAnimationPacket() const { return m_animation; }
    // Asks the cell type's model to make a cell type of the region's events.
    void MakeCellType(bool classified);

    // --- Reactions the two regions share -----------------------------------------------------------

    // The region's own UpdateRegionState (virtual in the region), which the reactions call.
    void SetUpdater(std::function<void(bool)> updater) { m_updater = std::move(updater); }
    // The property-change steps before the base's handler; key and control from the packet.
    void OnPropertyChanged(CDataTransfer* packet);
    // The notification table; false when the base's handler is to answer.
    bool OnNotify(qint64 id, qint32 code);
    // Appends the model entries to the region's menu (after the base region's own): the map
    // region's outlier entry in place of the cell-type entries.
    void AddMenuActions(const std::function<void(bool)>& animationOn, const std::function<void()>& unclassified,
                        const std::function<void()>& classified,
                        const std::function<void(bool)>& outliersOn = {});
    // A cell-type region stored before class version 2 and ten inches or more across comes back
    // one inch square at the origin; then a region being read submits its own processing.
    void AfterChildrenSerialized(CArchive& archive);

    // The region's parent is the drag-object list of a canvas page.
    static bool LiesOnCanvasPage(const CDragWidget* region);
    // The graph, when known, rescales its axes.
    void RescaleGraphAxes();

    // The number of UpdateRegionState calls (tests count reactions with it).
    qint64 GetUpdateCount() const { return m_updates; }

private:
    CAllResultsData* Results() const;
    CRegionStateGroup* StateGroup() const;
    qint32 ColumnOf(const QString& axisName) const;
    void RemovePublished();
    // Takes a state from the group and gives the region its colour (notify control 1).
    bool AddState(bool giveColour);

    CDragWidget* m_region;
    qint32 m_colorKey;
    Kind m_kind;
    bool m_twoParameter;
    CPointer m_engine;
    CPointer m_state;
    CRegionDefinition m_definition;
    CPointer m_graph;
    CPointer m_cellType;
    CPointer m_model;
    CPointer m_tree;
    CDataTransfer m_animation;
    QStringList m_published;
    QString m_publishedSection;
    qint64 m_updates = 0;
    std::function<void(bool)> m_updater;
};
