#pragma once
// The probability contours over an Ostrel' map: every mapped event forms one population whose map
// coordinates are binned into a 100 x 100 grid through the third scale range 0 .. 99 of the
// canvas's transforms (a position truncated toward zero into its cell, so one between -1 and 0
// counts in cell 0 and one of 100 or more is not counted), optionally smoothed, and traced at the
// highest-density levels of the model's contour layers (ContourLevels.h), drawn as closed,
// unfilled outlines in the line colour.  Six of the keys are the contour keys the model's layers
// share (ContourLayer.h); TSNEContourColor is its own.  A colour or tracing change runs the three
// passes again, a line-weight change only repaints.  GUI thread only.

#include "Graphics/Graphs/CPlot.h"
#include "SmartSystem/CPointer.h"
#include "StateModel/Renderers/ContourLayer.h"
#include "StateModel/Renderers/ContourLevels.h"

#include <memory>

class CContour;
class CSmartListMode;
class CZV_CellTypeMap;

class CZV_PlotTSNEContours : public CPlot, public zv::contours::ContourKeyNames
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotTSNEContours)

public:
    static constexpr qint32 kContourColorKey = zv::KeyIdOf("TSNEContourColor");

    CZV_PlotTSNEContours();
    CZV_PlotTSNEContours(const QString& name, const QString& description);
    ~CZV_PlotTSNEContours() override;

    // --- Plot passes and layers -------------------------------------------------------------------
    void PrepareData() override;
    void AccumulateEvents() override;
    void FinishData() override;
    void Paint(QPainter* painter) override;
    void EnterOptimizationMode() override {}
    void LeaveOptimizationMode() override {}

    const ContourLevelSets& GetLevelSets() const { return m_sets; }
    const ContourLevelRange& GetLevelRange() const { return m_range; }
    bool IsPrepared() const { return m_prepared; }
    bool IsFinished() const { return m_finished; }
    // How many prepare passes ran since construction.
    qint32 GetPreparePassCount() const { return m_preparePasses; }

    // --- Object model -----------------------------------------------------------------------------
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnAddedToParent() override;
    QString GetDescription() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitTSNEContourProperties();
    CZV_CellTypeMap* GetModel() const;

    CPointer m_model;
    CSmartListMode* m_packet = nullptr;
    std::unique_ptr<CContour> m_contour;
    ContourLevelSets m_sets;
    ContourLevelRange m_range;
    bool m_prepared = false;
    bool m_finished = false;
    bool m_busy = false;
    bool m_allEvents = false;
    qint32 m_preparePasses = 0;
};
