#pragma once
// The option set and plot container of the overlay graph (the plots canvas's "AllPlots"): its
// children are the overlay curves, one CZV_PlotParamGraphOverlay per measurement of the cell type,
// and it carries the options they share (labelling, band look, data type, smoothing, stages,
// animation timing, definition-point statistics).
//
// Besides the curves it draws the stage boundaries (under the curves, or over them with
// GridOnTop), the stage label boxes with their optional percent line, the two state marker lines
// of the cell type over everything and, with OverlayShowCDPs 5, the marks of the significant
// correlations between definition points of shown curves (collected at each finish pass).  Each background paint rebuilds the label slots (four
// fixed ones with wire labelling, one per active, shown stage with stage labelling) and sizes the
// two label tables (curves x slots + 1) that the curves fill while they paint; "Separate EPs"
// reads them.  Each prepare pass empties the curve extent that the curves widen with their bands,
// and each finish pass zooms the graph onto it when OverlayAutoZoom is on.
//
// Every change of one of its options (those of CAllPlots included) refreshes the whole graph,
// except OpenBackgroundImagePath, changes announced with notify control 4 and changes while an
// archive is read or written.  GUI thread only.

#include "Graphics/Graphs/CAllPlots.h"
#include "StateModel/Renderers/OverlayCurveOptions.h"
#include "SmartSystem/CPointer.h"
#include "mathematics/CMatrix.h"

#include "StateModel/Graphs/OverlayLayout.h"

#include <QtCore/QList>

class CGraphWidget;
class CColorPalette;
class CZV_CellType;
class CZV_CellTypeZone;
class CZV_CorStat;

class CZV_OverlayAllPlots : public CAllPlots, public CZV_OverlayCurveOptions
{
    ZV_CLASS(CZV_OverlayAllPlots)
    Q_DECLARE_TR_FUNCTIONS(CZV_OverlayAllPlots)

public:
    // The keys this class registers or shares, in the order of its table; for tests that compare
    // the registry with it.
    static const QList<qint32>& OptionKeys();

    CZV_OverlayAllPlots();
    CZV_OverlayAllPlots(const QString& name, const QString& description);
    ~CZV_OverlayAllPlots() override;

    // The cell type (from the request "CellType Address"); null before the links or when it died.
    CZV_CellType* GetLinkedCellType() const;
    void SetLinkedCellType(CZV_CellType* cellType);
    CGraphWidget* GetGraph() const override;

    // The curves' Savitzky-Golay half-window: PlotSmoothNumberOfPoints x StateResolution / 100
    // (integer arithmetic, 0 when negative); 6 without a cell type.
    int GetSmoothingWindow() const override;

    // --- Label slots and tables (rebuilt at every background paint, filled by the curves) -------
    const QList<int>& LabelSlots() const { return m_slots; }
    const CMatrix<double>& LabelCentres() const { return m_centres; }
    const CMatrix<double>& LabelEdges() const { return m_edges; }
    CMatrix<double>& LabelCentres() { return m_centres; }
    // Writes a curve's label centre and band edge at (row, column); skipped outside either table.
    void WriteLabel(int row, int column, double centre, double edge) override;
    // Rebuilds the slots and the tables as a background paint does; nothing without a cell type
    // or a plots canvas.
    void RebuildLabelSlots();

    // --- Curve extent (the Y extent of all bands; y is the top, height negative once filled) -----
    bool IsExtentEmpty() const { return m_extentWidth == 0.0 && m_extentHeight == 0.0; }
    double ExtentTop() const { return m_extentY; }
    double ExtentBottom() const { return m_extentY + m_extentHeight; }
    void ClearExtent() { m_extentX = m_extentY = m_extentWidth = m_extentHeight = 0.0; }
    // Widens the extent with one pair of band edges at a state position.
    void WidenExtent(double state, double upper, double lower) override;

    // The label fill colour of a stage label for OverlayLabelColorMode: the background, its
    // inverse, or whichever of the two lies farther from the stage colour.
    quint32 StageTextColor(quint32 zoneColor) const;
    // The auto-zoom rectangle in canvas pixels for the present extent; false when the extent is
    // empty or the canvas is missing.
    bool AutoZoomArea(QRect& area) const;
    // The line height of OverlayLabelFont in drawing units (points x 1000 / 72).
    double LabelLineHeight() const;
    // The zoom of a finish pass that ran while the plots canvas was hidden (a page not shown, or
    // not yet laid out after a document was read), run once the graph is shown: a zoom in pixels
    // of a canvas without its size would not be the graph's.
    void RunPendingAutoZoom();

    // --- Passes and layers ----------------------------------------------------------------------
    void PrepareAllPlots() override;
    void FinishAllPlots() override;
    void PaintBackground(QPainter* painter) override;
    void PaintForeground(QPainter* painter) override;
    void PaintLast(QPainter* painter) override;
    void PaintStageBoundaries(QPainter* painter);
    void PaintStageLabels(QPainter* painter);
    void PaintStateMarkers(QPainter* painter);
    // The correlation marks of the last refresh (OverlayShowCDPs 5), and one mark.
    void PaintCorrelations(QPainter* painter);
    void PaintCorrelationMark(QPainter* painter, const zv::overlay::CorrelationMark& mark);
    // The correlations the last refresh collected and kept shown.
    QList<CZV_CorStat*> ShownCorrelations() const;
    // Collects the correlations to mark (what a finish pass with OverlayShowCDPs 5 runs).
    void CollectCorrelations();

    // --- Object model ---------------------------------------------------------------------------
    void CreateAllCommunications() override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnActionProperty(qint32 propertyId) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void SetupEditor(CEditSmart* editor) override;
    QString GetDescription() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    const CPropertyManager* Values() const override { return this; }
    void InitProperties();
    // The stages of the cell type in list order; empty without a cell type.
    QList<CZV_CellTypeZone*> Stages() const;
    void AutoZoom();

    CPointer m_cellType;
    CPointer m_palette;
    bool m_autoZoomPending = false;
    QList<int> m_slots;
    CMatrix<double> m_centres;
    CMatrix<double> m_edges;
    double m_extentX = 0.0;
    double m_extentY = 0.0;
    double m_extentWidth = 0.0;
    double m_extentHeight = 0.0;
    QList<CZV_CorStat*> m_correlations;
    QList<bool> m_correlationShown;
};
