#pragma once
// The state vectors of a two-parameter graph: a chain of filled arrows that follows a cell
// type's progression through the graph's two measurements, from its first state to its last,
// each arrow spanning the same number of states (so long arrows show fast change), or one arrow
// per shown stage from its start state to its end state.  The positions are the model's means,
// or the observed means, medians or peaks of each state; a branched measurement adds the arrows
// of its second branch.  Everything is read from the model's current tables while painting; a
// cell type whose tables are missing or being filled by an analysis is skipped.  GUI thread only.

#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <QtCore/QPointF>

class CEditPropertyItem;
class CZV_CellTypeMap;

class CZV_PlotGraph2PArrows : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotGraph2PArrows)

public:
    static constexpr qint32 kEnableArrowsKey = zv::KeyIdOf("PlotEnableArrows");
    static constexpr qint32 kShowOtherCellTypesKey = zv::KeyIdOf("PlotShowOtherCellTypes");
    static constexpr qint32 kNumberOfArrowsKey = zv::KeyIdOf("NumberOfArrows");
    static constexpr qint32 kLineWidthKey = zv::KeyIdOf("ArrowLineWidth");
    static constexpr qint32 kHeadHeightKey = zv::KeyIdOf("ArrowHeadHeight");
    static constexpr qint32 kShaftHeightKey = zv::KeyIdOf("ArrowShaftHeight");
    static constexpr qint32 kHeadProportionKey = zv::KeyIdOf("ArrowHeadProportion");
    static constexpr qint32 kAngleIndentKey = zv::KeyIdOf("ArrowAngleIndent");
    static constexpr qint32 kDataSourceKey = zv::KeyIdOf("ArrowDataSource");
    static constexpr qint32 kDrawModeKey = zv::KeyIdOf("ArrowDrawMode");
    static constexpr qint32 kPerimeterColorKey = zv::KeyIdOf("ArrowPerimeterColor");
    enum DataSource : qint32 { kModelData = 0, kMeanData = 1, kMedianData = 2, kPeakData = 3 };
    enum DrawMode : qint32 { kDrawByNumber = 0, kDrawByStages = 1 };

    CZV_PlotGraph2PArrows();
    CZV_PlotGraph2PArrows(const QString& name, const QString& description);
    ~CZV_PlotGraph2PArrows() override;

    // The states the arrows of "Draw By Number" join, in order: the position grows by repeated
    // addition of states / arrows and is truncated, a position of states or more taken as the
    // last state; arrows + 1 entries (none without states or arrows).
    static std::vector<qint32> StatesByNumber(qint32 states, qint32 arrows);
    // "None", "Show All", then the UserName of every cell type of the model's list.
    QStringList CellTypeChoices() const;

    // --- Layers -----------------------------------------------------------------------------------
    void Paint(QPainter* painter) override;

    // --- Object model -----------------------------------------------------------------------------
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void PrepareForEdit() override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    void InitArrowProperties();
    CZV_CellTypeMap* GetModel() const;
    void PaintCellType(QPainter* painter, class CZV_CellType* cellType);

    CPointer m_model;
    CEditPropertyItem* m_otherCellTypesItem = nullptr;
};
