#pragma once
// The event dots of an expression-profile graph: every analysed event at its state (horizontal)
// and its transformed measurement value (vertical), in the colour of the stage the analysis gave
// it.  Beside the plot's own cell type it shows, on request, the unclassified events and one or
// all other cell types of the model.
//
// The prepare pass builds one dot set per cell-type identifier (0 unclassified, 1 .. N the members
// of the model's "AllCellTypes"); the event pass takes from the pass the graph's layers share
// (SharedEventPass.h) the events counted by identifier and those of the included sets, sampled
// systematically down to the wanted number; the finish pass spreads the unclassified dots evenly over the state axis and orders the
// sets so that unclassified events are drawn first and the plot's own cell type last.  Painting
// keeps an occupancy grid of the canvas's pixels so that each pixel is stamped once per cell type,
// stamps every dot from one dot mask into an image of the canvas's pixels that is then drawn on
// the painter given, and, with the probability surface shown, draws only the dots of the
// surface's outskirts.
// GUI thread only.

#include "StateModel/Renderers/DotLayerOptimisation.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"
#include "Transforms/CTransformation.h"
#include "mathematics/CBivariateSmoothing.h"

#include <QtGui/QImage>

#include <vector>

class CEditPropertyItem;
class CSmartListMode;
class CZV_CellTypeMap;

class CZV_PlotCTParamDots : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotCTParamDots)

public:
    static constexpr qint32 kEnableDotsKey = zv::KeyIdOf("PlotCTParamEnableDots");
    static constexpr qint32 kAutoDotSizeKey = zv::KeyIdOf("PlotCTParamAutoDotSize");
    static constexpr qint32 kDotSizeKey = zv::KeyIdOf("PlotCTParamDotSize");
    static constexpr qint32 kShowAllDotsKey = zv::KeyIdOf("PlotCTParamShowAllDots");
    static constexpr qint32 kDesiredDotNumberKey = zv::KeyIdOf("PlotCTParamDesiredDotNumber");
    static constexpr qint32 kShowOtherCellTypesKey = zv::KeyIdOf("PlotCTParamShowOtherCellTypes");
    static constexpr qint32 kAutoZoomKey = zv::KeyIdOf("PlotCTAutoZoom");
    static constexpr qint32 kShowWasteKey = zv::KeyIdOf("PlotCTParamShowWaste");
    static constexpr qint32 kProbabilityOfInclusionKey = zv::KeyIdOf("PlotCTProbabilityOfInclusion");
    static constexpr qint32 kProbHeatMapKey = zv::KeyIdOf("PlotCTProbHeatMap");
    static constexpr qint32 kStabilityAnalysisKey = zv::KeyIdOf("PlotCTStabilityAnalysis");

    // A dot as the shared event pass samples it: state, value, zone colour bits, identifiers.
    using Dot = zv::profile::EventDot;
    struct DotSet
    {
        qint32 eventCount = 0;
        qint32 cellTypeId = 0;
        std::vector<Dot> dots;
        bool included = false;
        double minState = 100;
        double maxState = 0;
        double minValue = 100;
        double maxValue = 0;
    };

    CZV_PlotCTParamDots();
    CZV_PlotCTParamDots(const QString& name, const QString& description);
    ~CZV_PlotCTParamDots() override;

    // The dot sets, in drawing order after the finish pass.
    const std::vector<DotSet>& GetDotSets() const { return m_sets; }
    bool IsDataReady() const { return m_dataReady; }
    // The dots the last paint stamped, and the image of the canvas's pixels they were stamped into.
    qint32 GetDrawnDotCount() const { return m_drawnDots; }
    const QImage& GetDotLayer() const { return m_layer; }
    qint32 GetOwnCellTypeId() const { return m_ownCellTypeId; }
    // The "Cell Types" choices: "None", "Show All", then the UserName of every member of the
    // model's "AllCellTypes" in list order (so that the value v stands for identifier v - 1).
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
    void PrepareForEdit() override;
    QString GetDescription() override;
    QString GetSourceFileName() override;

private:
    // The descriptors once, the property list and every member at its default.
    void ResetMembers();
    void InitDotsProperties();
    // The set of the identifier, or null.
    DotSet* SetOf(qint32 id);
    bool ShowsUnclassified() const;
    CZV_CellTypeMap* GetModel() const;
    // What this layer asks of the shared event pass: the included sets collected (sampled unless
    // all dots are shown), the heat-map cells of its own cell type when the heat map is on.
    zv::profile::EventPassRequest EventRequest() const;
    // The plots canvas's X and Y transformations as an acquisition gives them now, into m_x and
    // m_y; false without a canvas.  They are taken again only when a transform's stored values
    // changed since the last copy or it has partners or a link (which an acquisition updates).
    bool CopyCanvasTransforms();

    // The canvas's transformations as last copied, the transforms copied and their value stamps.
    CTransformation m_x;
    CTransformation m_y;
    const CSmartTransform* m_xSource = nullptr;
    const CSmartTransform* m_ySource = nullptr;
    quint64 m_xStamp = 0;
    quint64 m_yStamp = 0;
    // The value stamps of the canvas's X and Y transforms right after the grid's scale ends were
    // last set on them.
    quint64 m_gridRangeStamps[2] = {0, 0};
    // What the last prepare pass asked of the shared event pass.
    zv::profile::EventPassRequest m_request;

    CPointer m_model;
    CEditPropertyItem* m_otherCellTypesItem = nullptr;
    std::vector<DotSet> m_sets;
    qint32 m_otherCellTypes = 0;
    bool m_prepared = false;
    bool m_dataReady = false;
    bool m_showUnclassified = false;
    CSmartListMode* m_packet = nullptr;
    qint32 m_desiredDotNumber = 10000;
    zv::profile::EventColumns m_columns;
    qint32 m_ownCellTypeId = 0;
    CBivariateSmoothing m_density;
    QImage m_layer;
    std::vector<qint32> m_occupancy;
    qint32 m_drawnDots = 0;
    bool m_densityReady = false;
    bool m_heatGridPrepared = false;  // the last preparation sized the heat map's grid
    zv::dots::SavedDotOptions m_savedOptions;
};
