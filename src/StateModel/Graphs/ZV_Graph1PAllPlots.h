#pragma once
// The option set and plot container of the one-parameter graph (the plots canvas's "AllPlots").
//
// At every prepare pass it rebuilds the graph's plot set from the model, reusing plots found by
// name (they keep their options and PlotActive): "Unclassified" first, one histogram per active
// stage of the graph's cell type (new ones shown only for the first stage), one per other cell type
// (new ones hidden), and "Animation" last, always switched off.  Plots of stages or cell types that
// are gone are deleted.  After the event pass it zooms the X axis onto the occupied bins once per
// refresh when asked (a second event pass then counts into the zoomed bins); after the finish pass
// it lists the active histograms' records, runs the staining assessment of the first two and
// writes the result into the graph's title, onto the two records and into the information
// section "Staining Assessment".  Over the plots it draws, when asked, the fitted peaks of the
// expression profile's data projection (triangles on the base line, Gaussian polygons), the
// smoothed projection and the model projection, and always the legend of the active histograms,
// white-boxed 5 units inside the top right corner of the data area.
//
// Option changes follow one table: resolution and auto zoom refresh the graph through its guarded
// refresh (switching auto zoom off first resets the zoom), the assessment keys, scaling and
// smoothing run the three passes here at once, everything else repaints.  GUI thread only.

#include "Graphics/Graphs/CAllPlots.h"
#include "SmartSystem/CPointer.h"
#include "StateModel/Graphs/ZV_Graph1PProjection.h"
#include "StateModel/Renderers/ZV_PlotGraph1PHistogram.h"

#include <QtCore/QList>

class CSmartTransform;
class CTabEditProperties;
class CZV_CellType;
class CZV_Graph1P;
class CZV_HistData;

class CZV_Graph1PAllPlots : public CAllPlots, public CZV_HistogramOptions
{
    ZV_CLASS(CZV_Graph1PAllPlots)
    Q_DECLARE_TR_FUNCTIONS(CZV_Graph1PAllPlots)

public:
    static constexpr qint32 kEditAllPlotsKey = zv::KeyIdOf("HistogramEditAllPlots");
    static constexpr qint32 kResolutionKey = zv::KeyIdOf("HistogramResolution");
    static constexpr qint32 kAutoZoomKey = zv::KeyIdOf("HistogramAutoZoom");
    static constexpr qint32 kFillStyleKey = zv::KeyIdOf("HistogramFillStyle");
    static constexpr qint32 kTransparencyKey = zv::KeyIdOf("HistogramTransparency");
    static constexpr qint32 kScaleAllPlotsKey = zv::KeyIdOf("HistogramScaleAllPlots");
    static constexpr qint32 kSmoothAllPlotsKey = zv::KeyIdOf("HistogramSmoothAllPlots");
    static constexpr qint32 kShowAssessmentKey = zv::KeyIdOf("HistogramShowResolutionAssessment");
    static constexpr qint32 kPositiveColorKey = zv::KeyIdOf("StainAssessmentPositiveColor");
    static constexpr qint32 kNegativeColorKey = zv::KeyIdOf("StainAssessmentNegativeColor");
    static constexpr qint32 kShowPeaksKey = zv::KeyIdOf("HistogramShowPeaks");
    static constexpr qint32 kShowPeakPolygonsKey = zv::KeyIdOf("HistogramShowPeakPolygons");
    static constexpr qint32 kShowModelProjectionKey = zv::KeyIdOf("HistogramShowModelProjection");
    static constexpr qint32 kShowSmoothedProjectionKey = zv::KeyIdOf("HistogramShowSmoothedProjection");
    static constexpr qint32 kShowNormPercentileKey = zv::KeyIdOf("HistogramShowNormPercentile");

    static const QString kUnclassifiedName;
    static const QString kAnimationName;

    CZV_Graph1PAllPlots();
    CZV_Graph1PAllPlots(const QString& name, const QString& description);
    ~CZV_Graph1PAllPlots() override;

    CZV_Graph1P* GetParentGraph() const { return m_graph; }
    CZV_CellType* GetLinkedCellType() const;
    const QList<CZV_HistData*>& ActiveHistograms() const { return m_active; }
    CZV_HistData* AssessedFirst() const { return m_assessedFirst; }
    CZV_HistData* AssessedSecond() const { return m_assessedSecond; }
    double SsmdBeta() const { return m_beta; }
    const QString& StainingGrade() const { return m_grade; }
    double AverageOverlap() const { return m_overlap; }
    qint32 LowBin() const { return m_lowBin; }
    qint32 HighBin() const { return m_highBin; }
    double LowLinear() const { return m_lowLinear; }
    double HighLinear() const { return m_highLinear; }
    bool IsFirstPass() const { return m_firstPass; }
    // The number of event passes the last refresh ran (1, or 2 after an auto zoom).
    qint32 EventPassCount() const { return m_eventPasses; }

    CPlot* FindUnclassifiedPlot() const;
    bool IsUnclassifiedShown() const;
    void ShowUnclassifiedPlot(bool shown);
    void RunStainingAssessment();
    // The smoothed data projection of the shown expression profile and its fitted peaks, worked out
    // again after every data refresh when first asked for.
    const zv::graph1p::DataProjection& GetDataProjection();

    // The legend box for the records' texts in the font given: as wide as the widest text's box,
    // as high as the sum of their heights, its top right corner at the point given.
    static QRectF LegendBox(const QStringList& texts, const QFont& font, QPointF topRight);
    // The canvas area the auto zoom zooms to, in the pixels of the transforms' first scales: from
    // the low to the high linear value (each held inside the transform's full range) across, the
    // whole Y range down; an empty width or height becomes 1, the rectangle rounded as QRectF
    // rounds to QRect.
    static QRect AutoZoomArea(CSmartTransform& x, CSmartTransform& y, double lowLinear, double highLinear);

    // --- CZV_HistogramOptions -------------------------------------------------------------------
    qint32 HistogramResolution() const override;
    bool HistogramAutoZoom() const override;
    qint32 HistogramFillStyle() const override;
    double HistogramTransparency() const override;
    bool HistogramScaleAll() const override;
    double HistogramSmoothing() const override;
    bool IsGraphRefreshing() const override;

    // --- Passes and layers ----------------------------------------------------------------------
    void PrepareAllPlots() override;
    void AccumulateAllPlots() override;
    void FinishAllPlots() override;
    void PaintForeground(QPainter* painter) override;

    // --- Object model ---------------------------------------------------------------------------
    void CreateAllCommunications() override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnActionProperty(qint32 propertyId) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void SetupTabEditor(CTabEditProperties* editor) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    // The accumulate pass of every plot, the histograms together.
    void AccumulateEveryPlot();
    void InitProperties();
    bool BuildPlotSet();
    void AutoZoom();
    void InvalidateGraph();
    void PaintLegend(QPainter* painter);
    void PaintPeaks(QPainter* painter);
    void PaintProjections(QPainter* painter);

    CZV_Graph1P* m_graph = nullptr;
    CPointer m_cellType;
    bool m_firstPass = true;
    qint32 m_lowBin = 0;
    qint32 m_highBin = 0;
    double m_lowLinear = 0.0;
    double m_highLinear = 0.0;
    qint32 m_eventPasses = 0;
    QList<CZV_HistData*> m_active;
    CZV_HistData* m_assessedFirst = nullptr;
    CZV_HistData* m_assessedSecond = nullptr;
    double m_beta = 0.0;
    QString m_grade;
    double m_overlap = 0.0;
    zv::graph1p::DataProjection m_projection;
    bool m_projectionStale = true;
};
