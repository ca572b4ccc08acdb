#pragma once
// The model graph of one cell type, shown as "Heat Map": the state axis across and the events'
// scaled chi value up ("Difference From Model").  For every state bin the graph compares the
// observed distribution of the chi values of the cell type's events with the ideal distribution a
// perfectly fitting model gives, and keeps the per-cell chi-square differences, smoothed and
// normalised, as a 100 x 100 grid that its "Surface" plot draws as a heat map.  Its plots, bottom
// first: "Surface", "Dots", "Zones and P-Values" and "Animation".
//
// The graph finds its cell type (its frame answers the request), the model and the cell type's
// table by itself, all in self-clearing links: a deleted cell type or table leaves a graph that
// draws and refreshes nothing.  While it is attached it adds one to the model-graph counts of the
// model and the table (the model then computes every event's chi value, the table tracks the
// largest); the destructor takes back exactly what it added, from the objects that still live.
//
// Refresh: the prepare pass sizes and zeroes the grids and finds the columns; the event pass bins
// the rows of "Transformed" whose "CellType IDs" hold the cell type's identifier (nothing without
// that column); the finish pass builds the difference grid, smooths it with the Surface plot's
// PlotSmoothChiSD and normalises it, then runs the plots' finish passes.  The graph is ready to
// paint only after a finish pass that succeeded.  The arithmetic is in ZV_ModelGraphGrid.h.
// GUI thread only.

#include "Transforms/CSmartTransform.h"
#include "StateModel/Graphs/ZV_CellTypeGraph.h"
#include "StateModel/Graphs/ZV_ModelGraphGrid.h"
#include "StateModel/Renderers/ZV_PlotModelGraphSource.h"
#include "mathematics/CMatrix.h"

class CSmartListMode;
class QDialog;
class CZV_CellTypeTable;
class CZV_PlotModelGraphSurface;

class CZV_ModelGraph : public CZV_CellTypeGraph, public CZV_PlotModelGraphSource
{
    Q_OBJECT
    ZV_CLASS(CZV_ModelGraph)

public:
    static constexpr qint64 MODEL_NOTIFICATION = MODEL_REQUEST + 1;
    static constexpr qint64 CELL_TYPE_CHANGED = CELL_TYPE_REQUEST + 2;
    static constexpr qint64 CELL_TYPE_ANIMATION = CELL_TYPE_REQUEST + 9;
    static constexpr qint32 kPreparePass = 4101;
    static constexpr qint32 kEventPass = 4102;
    static constexpr qint32 kFinishPass = 4103;
    static constexpr qint32 kFitBegins = 4104;
    static constexpr qint32 kFitEnds = 4105;
    static constexpr int kBins = zv::modelgraph::kBins;

    // The plot names, bottom layer first.
    static const QStringList& PlotNames();

    CZV_ModelGraph();
    CZV_ModelGraph(QWidget* parent, const QString& name, const QString& description);
    ~CZV_ModelGraph() override;

    CZV_CellTypeTable* GetCellTypeTable() const;
    // The grids of the last refresh: rows chi bins, columns state bins; empty before the first.
    const CMatrix<double>& GetObservedGrid() const { return m_observed; }
    const CMatrix<double>& GetDifferenceGrid() const { return m_difference; }
    bool HasDifferenceGrid() const { return m_difference.GetRows() == kBins && m_difference.GetCols() == kBins; }
    qint32 GetStateBinCount() const { return m_stateBins; }
    qint32 GetChiBinCount() const { return m_chiBins; }
    // Rows of the cell type met by the last event pass, in the grid or not.
    qint32 GetEventCount() const { return m_eventCount; }
    qint32 GetAnimationPhase() const { return m_animationPhase; }
    // The graph's own mappings of states and chi values onto bins (scale range 0 .. 100).
    CSmartTransform& GetBinXTransform() { return m_binX; }
    CSmartTransform& GetBinYTransform() { return m_binY; }
    CZV_PlotModelGraphSurface* GetSurfacePlot() const;
    // Whether this graph added to the counts of the table and the model.
    bool IsCounted() const { return m_countedTable || m_countedModel; }

    // The chi distribution text of the state column under a state value of the X axis; false when
    // the chi multiplier is 0 or the graph has no grid or transformations.
    bool ChiDistributionAt(double stateValue, QString& title, QString& text);
    // The modal dialog that shows the text: one plain text editor in a box with margins 8.
    static QDialog* NewChiDistributionDialog(const QString& title, const QString& text, QWidget* parent);

    // --- What the renderers read ---------------------------------------------------------------
    const CMatrix<double>* ModelDifferenceGrid() const override { return HasDifferenceGrid() ? &m_difference : nullptr; }
    bool ModelGraphReadyToPaint() const override { return m_ready; }
    qint32 ModelGraphAnimationPhase() const override { return m_animationPhase; }
    void RunModelGraphFinishPass() override { FinishPlotData(); }

    // --- Graph interface --------------------------------------------------------------------------
    void RescaleAxes() override;
    void RefreshPlotData() override;
    void ProcessPlotEvents() override;
    void FinishPlotData() override;
    void ModelHook1(const QRectF& zoomAreaLinear) override;
    void ModelHook2(const QRectF& fullArea) override;
    void CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout) override;
    void CreateContextMenuActions(qint32 modifiers) override;
    const QList<QAction*>& GetMenuActions() const { return m_menuActions; }

    // --- Object model -----------------------------------------------------------------------------
    void CreateChildren() override;
    void CreateAllCommunications() override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnAddedToParent() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void ShowRarePopulations(bool bShowRarePopulations);
    int EditParameterGraphics();
    void SavePlotImageToDisk();
    void ShowChiDistributionAtCurrentPosition();
    bool GetReadyToPaint() const { return m_ready; }

private:
    void InitGraphProperties();
    void TakeBackCounts();
    // Rebuilds the difference grid from the observed one; false when something it needs is
    // missing (the grid then keeps what it held).
    bool BuildDifferenceGrid();

    CPointer m_table;
    CPointer m_packet;
    CPointer m_countedTableTarget;
    CPointer m_countedModelTarget;
    bool m_countedTable = false;
    bool m_countedModel = false;
    CMatrix<double> m_observed;
    CMatrix<double> m_difference;
    qint32 m_stateBins = 0;
    qint32 m_chiBins = 0;
    qint32 m_stateColumn = -1;
    qint32 m_chiColumn = -1;
    qint32 m_eventCount = 0;
    CSmartTransform m_binX;
    CSmartTransform m_binY;
    bool m_ready = false;
    qint32 m_animationPhase = 0;
    QList<QAction*> m_menuActions;
};
