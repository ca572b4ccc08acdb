#pragma once
// Probability contours over a two-parameter graph: the events of the graph's cell type, and on
// request of the unclassified events and of other cell types, are binned into a 100 x 100 grid
// over the two display scales (through the third scale range 0 .. 99 of the canvas's
// transforms), smoothed, and the closed lines enclosing given shares of each population's events
// are traced (ContourLevels.h) and drawn outlined or filled, in the population's colour, a
// rainbow or a gradient.  Outer levels are drawn first.  Populations are keyed by classification
// identifier: 0 the unclassified events, k the member k - 1 of the model's "AllCellTypes".
//
// The grids come from the event pass the graph's layers share (SharedEventPass.h), which the
// dots' walk over the same columns also serves: a position is truncated toward zero into its
// cell (zv::profile::GridCell), so one between -1 and 0 counts in cell 0 and one of 100 or more
// is not counted.  GUI thread only.

#include "StateModel/Renderers/ContourLayer.h"
#include "StateModel/Renderers/ContourLevels.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <memory>

class CContour;
class CEditPropertyItem;
class CSmartListMode;
class CZV_CellTypeMap;

// The shared keys and colour modes come from ContourKeyNames (ContourLayer.h).
class CZV_PlotGraph2PContours : public CZV_ParamPlot, public zv::contours::ContourKeyNames
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotGraph2PContours)

public:
    static constexpr qint32 kShowWasteKey = zv::KeyIdOf("PlotCTParamShowWaste");

    CZV_PlotGraph2PContours();
    CZV_PlotGraph2PContours(const QString& name, const QString& description);
    ~CZV_PlotGraph2PContours() override;

    const ContourLevelSets& GetLevelSets() const { return m_sets; }
    bool IsPrepared() const { return m_prepared; }
    bool IsFinished() const { return m_finished; }
    const ContourLevelRange& GetLevelRange() const { return m_range; }
    qint32 GetOwnCellTypeId() const { return m_ownId; }
    // The colour list of the colour mode: the rainbow cut to its count (read within 3 .. 5), the
    // two gradient colours, or none.
    std::vector<quint32> ColorList() const;
    // "None", "Show All", then the UserName of the model's cell types from the second on.
    QStringList CellTypeChoices() const;

    // --- Plot passes and layers -------------------------------------------------------------------
    void PrepareData() override;
    void AccumulateEvents() override;
    void FinishData() override;
    void Paint(QPainter* painter) override;
    void EnterOptimizationMode() override;
    void LeaveOptimizationMode() override;

    // --- Object model -----------------------------------------------------------------------------
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnAddedToParent() override;
    void PrepareForEdit() override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitContourProperties();
    CZV_CellTypeMap* GetModel() const;
    // The grids of every population of the table, asked of the shared pass.
    zv::profile::EventPassRequest EventRequest() const;

    CPointer m_model;
    CSmartListMode* m_packet = nullptr;
    std::unique_ptr<CContour> m_contour;
    ContourLevelSets m_sets;
    CEditPropertyItem* m_cellTypesItem = nullptr;
    qint32 m_idColumn = -1;
    qint32 m_xColumn = -1;
    qint32 m_yColumn = -1;
    qint32 m_colorColumn = -1;
    qint32 m_zoneColumn = -1;
    qint32 m_ownId = 0;
    qint32 m_chosenId = 0;
    bool m_prepared = false;
    bool m_finished = false;
    bool m_busy = false;
    bool m_savedShowWaste = false;
    qint32 m_savedOtherCellTypes = 0;
    ContourLevelRange m_range;
};
