#pragma once
// The option set of an Ostrel' map graph: the "AllPlots" child of the map graph's plots canvas.
//
// Besides the background and grid options of every plot container it holds the map's display
// options (label margin, initial scale, labels, label font, legend) and the two clustering indexes
// the map graph writes after each build, makes the map's three renderers ("tSNE" dots, "Ostrel'
// Contours", "Ostrel Class" groups) and keeps the map graph's two choice lists up to date: which
// measurements (one row per column of the packet's "Transformed" group that has a parameter-
// database entry, named by the entry's Name) and which cell types (a row "Unclassifieds" with
// identifier 0, then every enabled Competitive or NonCompetitive cell type, named by its UserName,
// its identifier in QlxStrField1) enter the map.  Checks that are kept across a rebuild are kept by
// row name.
//
// Its action buttons choose and rebuild the two lists and edit or reset the map library.  A change
// of the background colour gives the dots' outlier colour the inverse of the new background once
// the map graph has handed over its engine.  GUI thread only.

#include "Graphics/Graphs/CAllPlots.h"
#include "StateModel/Document/ZV_OstrelMapOptions.h"
#include "mathematics/CNoOverlap.h"

#include <QtGui/QFont>

class CQlxCBChoiceDlg;
class CSmartTSNE;
class CTabEditProperties;
class CZV_CellType;
class CZV_PlotParamTSNEGraph;
class CZV_TSNEGraph;

class CZV_TSNEAllPlots : public CAllPlots, public CZV_OstrelMapOptions
{
    ZV_CLASS(CZV_TSNEAllPlots)
    Q_DECLARE_TR_FUNCTIONS(CZV_TSNEAllPlots)

public:
    static constexpr qint32 kEditAllPlotsKey = zv::KeyIdOf("EditAllPlots");
    static constexpr qint32 kEditAllCellTypesKey = zv::KeyIdOf("EditAllCellTypes");
    static constexpr qint32 kInitAllPlotsKey = zv::KeyIdOf("InitAllPlots");
    static constexpr qint32 kInitAllCellTypesKey = zv::KeyIdOf("InitAllCellTypes");
    static constexpr qint32 kEditOstrelManagerKey = zv::KeyIdOf("EditOstrelManager");
    static constexpr qint32 kInitOstrelManagerKey = zv::KeyIdOf("InitOstrelManager");
    static constexpr qint32 kPercentMarginKey = zv::KeyIdOf("tSNE_PercentMargin");
    static constexpr qint32 kInitialScalingSizeKey = zv::KeyIdOf("tSNE_InitialScalingSize");
    static constexpr qint32 kShowSelectedNodeLabelsKey = zv::KeyIdOf("tSNE_ShowSelectedNodeLabels");
    static constexpr qint32 kShowLineageBetweenLabelsKey = zv::KeyIdOf("tSNE_ShowLineageBetweenLabels");
    static constexpr qint32 kLabelFontKey = zv::KeyIdOf("tSNE_LabelFont");
    static constexpr qint32 kDrawLegendKey = zv::KeyIdOf("tSNE_DrawLegend");
    static constexpr qint32 kClusteringIndexKey = zv::KeyIdOf("tSNE_ClusteringIndex");
    static constexpr qint32 kBetaClusteringIndexKey = zv::KeyIdOf("tSNE_BetaClusteringIndex");

    static QString DotsName() { return QStringLiteral("tSNE"); }
    static QString ContoursName();
    static QString ClassesName() { return QStringLiteral("Ostrel Class"); }
    static QString UnclassifiedRowName() { return QStringLiteral("Unclassifieds"); }

    CZV_TSNEAllPlots();
    CZV_TSNEAllPlots(const QString& name, const QString& description);
    ~CZV_TSNEAllPlots() override;

    // --- Links ----------------------------------------------------------------------------------
    CZV_TSNEGraph* GetMapGraph() const { return m_mapGraph; }
    void SetMapGraph(CZV_TSNEGraph* graph) { m_mapGraph = graph; }
    CZV_PlotParamTSNEGraph* GetDotsRenderer() const;
    void SetDotsRenderer(CZV_PlotParamTSNEGraph* dots) { m_dots = dots; }
    CSmartTSNE* GetEngine() const { return m_engine; }
    void SetEngine(CSmartTSNE* engine) { m_engine = engine; }

    // --- The choice lists -----------------------------------------------------------------------
    // rebuild: the rows made again from the packet's columns (checked from each entry's Used, or,
    // with keepChecks, as before by name); otherwise only rows that no longer name a parameter
    // with a "Transformed" column are unchecked.
    void RebuildMeasurementList(bool rebuild, bool keepChecks) override;
    void RebuildCellTypeList(bool keepChecks) override;
    void SetCellTypeChosen(CZV_CellType* cellType, bool chosen) override;
    bool IsCellTypeChosen(CZV_CellType* cellType) const override;
    void SetMeasurementChosen(const QString& name, bool chosen) override;
    CZV_OstrelMapBuilder* GetMapBuilder() const override;

    // --- Legend and node labels (ZV_TSNEAllPlotsPainting.cpp) -----------------------------------
    // After all renderers: the hint of an empty map, then the legend and the labels of the
    // selected summary-map nodes (these two not without a summary map).
    void PaintLast(QPainter* painter) override;
    // The legend line ("#Events: ...") at the bottom left of the data area and, for the two
    // heat-map colour schemes, the colour bar at the right with its caption and end values.
    void DrawLegend(QPainter* painter);
    // While the graph's engine holds no map (and none is being built): one line in the middle of
    // the data area that says how to make one.
    void PaintEmptyMapHint(QPainter* painter);
    static QString EmptyMapHint();
    // Runs the label placer over the selected nodes' labels; called when the summary map was
    // rebuilt and when the map graph rescales its axes, never while painting.
    void ArrangeNodeLabels() override;
    // tSNE_LabelFont with its pixel size set to its whole points x 1000/72.
    QFont LabelFont() const;
    const CNoOverlap& GetLabelPlacer() const { return m_labelPlacer; }
    // How many times the placer has arranged the labels.
    qint32 GetLabelArrangements() const { return m_labelArrangements; }

    // The option pages in one list, each titled by a heading row: "Graphics", "Measurements and
    // Cell Types", and with the engine link "Ostrel Options", (withAlt) "Low-Level Ostrel Setup"
    // and "Ostrel Results"; the engine's keys are shown from the engine.
    void BuildPages(bool withAlt);

    // --- Object model -----------------------------------------------------------------------------
    void CreateChildren() override;
    void CreateAllCommunications() override;
    void OnActionProperty(qint32 propertyId) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void ReservedHook48(bool flag) override;
    void OnCanvasResized(const QRectF& oldRect, const QRectF& newRect) override;
    void SetupTabEditor(CTabEditProperties* editor) override;
    QString GetDescription() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_TSNEAllPlots"); }

private:
    void InitProperties();
    CQlxCBChoiceDlg* MeasurementChoice() const;
    CQlxCBChoiceDlg* CellTypeChoice() const;
    void RunGraphPasses();
    void Confirm(const QString& text) const;
    // Opens the list's editor; an accepted edit rescales the map graph's axes.
    void ChooseFrom(CQlxCBChoiceDlg* list);
    void PaintNodeLabels(QPainter* painter);

    CZV_TSNEGraph* m_mapGraph = nullptr;
    CZV_PlotParamTSNEGraph* m_dots = nullptr;
    CSmartTSNE* m_engine = nullptr;
    CNoOverlap m_labelPlacer;
    qint32 m_labelArrangements = 0;
};
