#pragma once
// The dots of an Ostrel' map: one dot per mapped event of the map graph, coloured by one of the
// schemes of PlotColorScheme.  This class holds the renderer's registration, its option keys and
// the order of its option page ("Dots", "Coloring", "Options"); the heat-map keys, the outlier
// keys and the linear heat-map range are stored with it but not on the page.  GUI thread only.

#include "Graphics/Graphs/CPlot.h"
#include "StateModel/Renderers/MapDotsKernel.h"
#include "mathematics/CBivariateSmoothing.h"

#include <QtGui/QImage>

#include <vector>

class CSmartListMode;
class CSmartTSNE;
class CZV_CellTypeMap;
class CZV_OstrelMapBuilder;
class IZV_SummaryMapPage;

class CZV_PlotParamTSNEGraph : public CPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotParamTSNEGraph)

public:
    static constexpr qint32 kAutoDotSizeKey = zv::KeyIdOf("PlotTSNEAutoDotSize");
    static constexpr qint32 kDotSizeKey = zv::KeyIdOf("PlotTSNEDotSize");
    static constexpr qint32 kShowAllDotsKey = zv::KeyIdOf("PlotTSNEShowAllDots");
    static constexpr qint32 kDesiredDotNumberKey = zv::KeyIdOf("PlotTSNEDesiredDotNumber");
    static constexpr qint32 kSelectionModeKey = zv::KeyIdOf("PlotTSNESelectionMode");
    static constexpr qint32 kColorSchemeKey = zv::KeyIdOf("PlotColorScheme");
    static constexpr qint32 kAlternativeColorKey = zv::KeyIdOf("PlotAlternativeColor");
    static constexpr qint32 kHeatMapMeasurementKey = zv::KeyIdOf("PlotHeatMapMeasurement");
    static constexpr qint32 kNextHeatMapMeasurementKey = zv::KeyIdOf("PlotNextHeatMapMeasurement");
    static constexpr qint32 kPrecHeatMapMeasurementKey = zv::KeyIdOf("PlotPrecHeatMapMeasurement");
    static constexpr qint32 kHeatMapStringKey = zv::KeyIdOf("HeatMapString");
    static constexpr qint32 kHeatMapLinearLowKey = zv::KeyIdOf("PlotHeatMapLinearLow");
    static constexpr qint32 kHeatMapLinearHighKey = zv::KeyIdOf("PlotHeatMapLinearHigh");
    static constexpr qint32 kOutlierOnKey = zv::KeyIdOf("PlotOutlierOn");
    static constexpr qint32 kOutlierNumberKey = zv::KeyIdOf("PlotOutlierNumber");
    static constexpr qint32 kOutlierColorKey = zv::KeyIdOf("PlotOutlierColor");
    static constexpr qint32 kSamplingMethodKey = zv::KeyIdOf("OstrelSamplingMethod");

    enum ColorScheme : qint32 {
        kSummaryMapColors = 0,
        kAlternativeColor = 1,
        kIntensityHeatmap = 2,
        kFrequencyHeatmap = 3,
        kCellTypeColors = 4,
    };
    enum SamplingMethod : qint32 { kNoSampling = 0, kIntervalSampling = 1, kCellTypeWeighted = 2 };

    CZV_PlotParamTSNEGraph();
    CZV_PlotParamTSNEGraph(const QString& name, const QString& description);
    ~CZV_PlotParamTSNEGraph() override;

    // The heat-map choices: the database entries of the packet's measurement columns, by UserName
    // in numeric, case-insensitive order, each valued by its column in "Transformed".
    void PrepareForEdit() override;
    // "Next Measurement" and "Prec Measurement" step through the choices, wrapping at both ends.
    void OnActionProperty(qint32 propertyId) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void ConvertPropertiesFromVersion(quint16 storedVersion) override;
    quint16 GetClassVersion() const override { return 3; }
    QString GetDescription() override;
    QString GetSourceFileName() override;

    // The passes: the grids are sized and cleared, filled from the map's columns in one pass that
    // also keeps the values of the dots to be drawn, and the scheme's grid is smoothed into its
    // image; the paint draws the kept dots coloured from that image, each over the ones before it
    // (a paint asking for other dots than were kept gathers them again).
    void PrepareData() override;
    void AccumulateEvents() override;
    void FinishData() override;
    void Paint(QPainter* painter) override;
    // The highlights over the cached dots: the entries of the canvas showing the map graph that
    // hold "Animate Command", each drawn with that flag, then the map registry's node animations,
    // drawn unless the graph's blink phase is 4096, on at phase 4097 or while the graph is
    // cleaned up.  Each entry's matching events (MapHighlightMatch.h) are dots twice the dot size
    // in "Animate Color", white for black while the flag is off; with the selection mode on only
    // those of selected nodes or of no node of the summary map.
    void PaintDynamic(QPainter* painter) override;
    // The heat-map keys' editable state, HeatMapString and the measurement's linear range.
    void UpdateHeatMapState();

    // The dot diameter in canvas units (1/1000 inch); with the automatic size on, the shown size
    // follows the data area.
    double DotDiameter();
    bool IsPrepared() const { return m_prepared; }
    qint32 GetDrawnDotCount() const { return m_drawnDots; }
    // The highlight dots the last dynamic paint drew, over all entries.
    qint32 GetHighlightedDotCount() const { return m_highlightedDots; }
    const CBivariateSmoothing& GetDensityGrid() const { return m_density; }
    const CBivariateSmoothing& GetIntensityGrid() const { return m_intensity; }
    const CBivariateSmoothing& GetColorGrid() const { return m_colors; }

private:
    void InitTSNEGraphProperties();
    void RunPasses();
    CZV_CellTypeMap* FindModel() const;
    CZV_OstrelMapBuilder* MapGraph() const;
    IZV_SummaryMapPage* SummaryMap() const;
    // The map's event count and whether it maps every event of the packet.
    qint32 MappedCount(const CSmartTSNE* engine) const;
    // The image of the data area's pixels the dots are stamped into, cleared; and its drawing
    // over the data area.
    static void ClearLayer(QImage& layer, const class CTransformation& x, const class CTransformation& y);
    static void DrawLayer(QPainter* painter, const QImage& layer, const class CTransformation& x,
                          const class CTransformation& y);

    CBivariateSmoothing m_density;
    CBivariateSmoothing m_intensity;
    CBivariateSmoothing m_colors;
    bool m_prepared = false;
    bool m_allEvents = false;
    qint32 m_drawnDots = 0;
    qint32 m_highlightedDots = 0;
    QImage m_layer;
    QImage m_highlightLayer;
    // The values of the dots drawn, kept by the last accumulation (or paint) for that many map
    // events, dots wanted and selection mode.
    zv::mapdots::KeptDots m_kept;
    bool m_keptValid = false;
    qint32 m_keptMapped = 0;
    qint32 m_keptDesired = 0;
    bool m_keptShowAll = false;
    bool m_keptSelective = false;
    // The paint's scratch: per pixel of the layer whether a dot centred there paints nothing new.
    std::vector<quint64> m_full;
};
