#pragma once
// The histogram plot of the one-parameter graph ("All Histogram Populations"): one frequency
// polygon per population (its children, CHistPopulation, drawn in order) over 128 bins of the
// chosen measurement on its display scale.
//
// Prepare sizes and clears every population's bins, points them at the X axis's measurement and
// gives them the canvas's X transform mapped onto 0 .. 128.  Accumulate counts the current
// packet's compensated column into the bins with the packet's own histogram loop (no state or
// gate filter, no clamping; values outside the bins are dropped).  Finish lets the Y axis reach
// the largest count of bins 1 .. 127 (bin 0 gathers everything at or below the scale's start and
// would squash the rest); a fixed Y axis keeps its range.
//
// Paint walks the bins once into a reused point list: from the baseline up to each bin's left
// edge at its count (counts beyond the top drawn along the top edge) and back down after the last
// bin, then fills it and draws it as an open line in the population's resolved style (DrawOutline).  Widths are
// points turned into the canvas's thousandths of an inch; transparency is percent.
//
// Setting the plot's fill style, line style or line width copies it into every population; the
// plot's colour and transparency act only where a population has none of its own.

#include "Graphics/Graphs/CPlot.h"

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtGui/QPolygonF>

class CData;
class CGraphWidget;
class CHistPopulation;
class CTransformation;
class QPen;

class CPlot1P : public CPlot
{
    Q_OBJECT
    ZV_CLASS(CPlot1P)

public:
    static constexpr qint32 kPlotColorKey = zv::KeyIdOf("PlotColor");
    static constexpr qint32 kPlotFillHistogramKey = zv::KeyIdOf("PlotFillHistogram");
    static constexpr qint32 kPlotLineStyleKey = zv::KeyIdOf("PlotLineStyle");
    static constexpr qint32 kPlotLineWidthKey = zv::KeyIdOf("PlotLineWidth");
    static constexpr qint32 kPlotTranslucencyKey = zv::KeyIdOf("PlotTranslucency");

    static constexpr int kBins = 128;
    static const QString kDefaultPopulationName;

    // What a population is drawn with once its own keys and the plot's are weighed.
    struct Style
    {
        QRgb color = 0;
        qint32 translucency = 0;  // percent
        qint32 lineWidth = 0;     // points
        qint32 lineStyle = 0;     // Qt::PenStyle
        qint32 fillStyle = 0;     // Qt::BrushStyle
    };

    CPlot1P();
    CPlot1P(const QString& name, const QString& description);
    // The texts and editors of the plot's and the populations' keys, made once per run by the first
    // plot or population.
    static void SetUpKeyDescriptors();
    ~CPlot1P() override;

    QList<CHistPopulation*> Populations() const;
    bool IsPrepared() const { return m_prepared; }
    Style ResolveStyle(const CHistPopulation* population) const;

    // The colour with its alpha taken from a transparency in percent (0 opaque, 100 invisible).
    static QColor TranslucentColor(QRgb color, qint32 translucency);
    // A width in points in thousandths of an inch, to the nearest unit.
    static int PenWidthOf(qint32 points);
    // The outline of a histogram: (x of bin 0, baseline), then (left edge of bin i, count i) for
    // every bin, then (left edge of the last bin, baseline), in the drawing units of the two
    // transformations (x maps bin numbers, y counts), each count multiplied by scale first.
    // Counts beyond the top are drawn at the top.  The list is reused: it is only resized.
    static void BuildOutline(const double* counts, int bins, const CTransformation& x, const CTransformation& y,
                             QPolygonF& points, double scale = 1.0);

    // Fills the outline with the painter's brush (when fill is set) and draws it with the pen,
    // closed or open; both without antialiasing where the outline has more vertices than pixel
    // columns (each pixel then takes what a plain polygon fill gives it, without the cost of
    // antialiasing an edge that turns at every pixel).  Into an image that takes the composited
    // fill (CPlot1POutline.h) the fill is composited, a dense one from its slabs, and the line
    // drawn through every vertex after it: every pixel is the one polygon's of brush and pen.
    // An image of unpremultiplied pixels is drawn through a premultiplied copy of what the outline
    // touches, with the same pixels.  Elsewhere a closed outline with no more vertices than pixel
    // columns is that one polygon; otherwise the fill comes first, without a pen (a dense one from
    // its slabs on a raster device), then, unless the pen is NoPen, the line, through the vertices
    // kept per pixel column on vector output (PDF, print, SVG) and through every vertex elsewhere.
    // `scratch` is reused.
    static void DrawOutline(QPainter* painter, const QPolygonF& outline, const QPen& pen, bool fill, bool closed,
                            QPolygonF& scratch);

    void Paint(QPainter* painter) override;
    void PrepareData() override;
    void AccumulateEvents() override;
    void FinishData() override;

    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitPlot();
    CGraphWidget* Graph() const;

    bool m_prepared = false;
    QPolygonF m_outline;
    QPolygonF m_drawn;
};
