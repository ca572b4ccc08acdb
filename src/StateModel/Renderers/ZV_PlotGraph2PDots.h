#pragma once
// The event dots of a two-parameter graph: the classified events of the model's packet at their
// X and Y measurement values, in the colour of the stage the analysis gave each event or, as an
// option, in a probability heat-map colour.  Beside the graph's own cell type it shows, on
// request, the unclassified events and one or all other cell types.
//
// The prepare pass makes one population per classification identifier (0 unclassified, 1 .. N
// the members of the model's "AllCellTypes") and decides which are gathered; the event pass
// counts every event by identifier, then gathers the density, the bounds and the kept dots of the
// gathered populations (each thinned systematically to the wanted number while it is read); the
// finish pass orders the populations for drawing (unclassified first, the own cell type last),
// smooths the heat map and zooms to the data.  Painting stamps the dots into a layer image of the
// data area with an occupancy grid, one dot per pixel and population, and with the probability
// surface shown keeps only the dots of its outskirts.  GUI thread only.

#include "StateModel/Renderers/DotLayerOptimisation.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"
#include "StateModel/Renderers/ZV_PlotGraph2PDotsKernel.h"
#include "mathematics/CBivariateSmoothing.h"

#include <vector>

class CEditPropertyItem;
class CSmartListMode;
class CZV_CellTypeMap;

class CZV_PlotGraph2PDots : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotGraph2PDots)

public:
    static constexpr qint32 kEnableDotsKey = zv::KeyIdOf("PlotEnableDots");
    static constexpr qint32 kAutoDotSizeKey = zv::KeyIdOf("PlotAutoDotSize");
    static constexpr qint32 kDotSizeKey = zv::KeyIdOf("PlotDotSize");
    static constexpr qint32 kShowAllDotsKey = zv::KeyIdOf("PlotShowAllDots");
    static constexpr qint32 kDesiredDotNumberKey = zv::KeyIdOf("PlotDesiredDotNumber");
    static constexpr qint32 kAutoZoomKey = zv::KeyIdOf("PlotAutoZoom");
    static constexpr qint32 kProbabilityOfInclusionKey = zv::KeyIdOf("PlotCTProbabilityOfInclusion");
    static constexpr qint32 kProbHeatMapKey = zv::KeyIdOf("PlotProbHeatMap");
    static constexpr qint32 kShowOtherCellTypesKey = zv::KeyIdOf("PlotShowOtherCellTypes");
    static constexpr qint32 kShowWasteKey = zv::KeyIdOf("PlotShowWaste");

    struct DotRecord
    {
        float x = 0;
        float y = 0;
        quint32 color = 0;
        qint16 id = 0;
    };
    struct DotPopulation
    {
        qint32 eventCount = 0;
        qint32 id = 0;
        std::vector<DotRecord> dots;
        bool shown = false;
        double minX = 100, maxX = 0, minY = 100, maxY = 0;
    };

    CZV_PlotGraph2PDots();
    CZV_PlotGraph2PDots(const QString& name, const QString& description);
    ~CZV_PlotGraph2PDots() override;

    // The populations, in drawing order after the finish pass.
    const std::vector<DotPopulation>& GetPopulations() const { return m_populations; }
    const DotPopulation* FindPopulation(qint32 id) const;
    bool IsPrepared() const { return m_prepared; }
    bool IsReady() const { return m_ready; }
    qint32 GetOwnCellTypeId() const { return m_ownId; }
    const CBivariateSmoothing& GetDensity() const { return m_density; }
    // The dots the last paint drew.
    qint64 GetDrawnCount() const { return m_drawn; }
    // "None", "Show All", then the UserName of every cell type of the model's list.
    QStringList CellTypeChoices() const;
    // Whether a population is drawn with the current settings (stricter than the gathering rule:
    // "Show All" and a chosen cell type never draw the unclassified events).
    bool IsDrawn(qint32 id) const;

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
    void InitDotsProperties();
    CZV_CellTypeMap* GetModel() const;
    void ZoomToData();

    CPointer m_model;
    CEditPropertyItem* m_otherCellTypesItem = nullptr;
    std::vector<DotPopulation> m_populations;
    bool m_prepared = false;
    bool m_ready = false;
    bool m_densityReady = false;
    CSmartListMode* m_packet = nullptr;
    qint32 m_desiredDotNumber = 10000;
    qint32 m_idColumn = -1;
    qint32 m_colorColumn = -1;
    qint32 m_zoneColumn = -1;
    qint32 m_xColumn = -1;
    qint32 m_yColumn = -1;
    qint32 m_ownId = 0;
    CBivariateSmoothing m_density;
    zv::dots2p::DotLayer m_layer;
    qint64 m_drawn = 0;
    zv::dots::SavedDotOptions m_savedOptions;
};
