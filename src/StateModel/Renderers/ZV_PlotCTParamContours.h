#pragma once
// Probability contours over an expression-profile graph: for the graph's cell type, and on
// request the model's other cell types, the classified events are binned into a 100 x 100 grid
// (state across, the measurement up, through the third scale range 0 .. 99 of the canvas's
// transforms), smoothed, and the closed lines enclosing given shares of the events are traced
// (ContourLevels.h) and drawn filled or outlined, in the cell type's colour, a rainbow or a
// gradient.  Outer levels are drawn first, so filled inner levels cover them.  GUI thread only.

#include "StateModel/Renderers/ContourLayer.h"
#include "StateModel/Renderers/ContourLevels.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <memory>

class CContour;
class CEditPropertyItem;
class CSmartListMode;
class CZV_CellTypeMap;

// The shared keys and colour modes come from ContourKeyNames (ContourLayer.h).
class CZV_PlotCTParamContours : public CZV_ParamPlot, public zv::contours::ContourKeyNames
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotCTParamContours)

public:
    CZV_PlotCTParamContours();
    CZV_PlotCTParamContours(const QString& name, const QString& description);
    ~CZV_PlotCTParamContours() override;

    const ContourLevelSets& GetLevelSets() const { return m_sets; }
    bool AreLevelsReady() const { return m_levelsReady; }
    const ContourLevelRange& GetLevelRange() const { return m_range; }
    void ClearLevelSets() { m_sets.clear(); }
    // The colour list of the colour mode: the rainbow cut to its count, the two gradient colours,
    // or none.
    std::vector<quint32> ColorList() const;
    void AssignLevelColors();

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
    // The grids of the drawn sets, asked of the pass the graph's layers share.
    zv::profile::EventPassRequest EventRequest() const;

    CPointer m_model;
    CSmartListMode* m_packet = nullptr;
    std::unique_ptr<CContour> m_contour;
    bool m_dataReady = false;
    bool m_levelsReady = false;
    bool m_computing = false;
    ContourLevelSets m_sets;
    CEditPropertyItem* m_cellTypesItem = nullptr;
    qint32 m_otherCellTypes = 0;
    qint32 m_savedOtherCellTypes = 0;
    ContourLevelRange m_range;
    zv::profile::EventColumns m_columns;
    qint32 m_ownCellTypeId = 0;
};
