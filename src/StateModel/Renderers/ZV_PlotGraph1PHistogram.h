#pragma once
// The histogram of one population on the one-parameter graph: the events of one cell type
// (0 = the unclassified events), optionally of one of its stages and of one named Halvex subset,
// counted over the graph's X axis into its record (CZV_HistData) and drawn as a filled frequency
// polygon in the static layer.
//
// The histogram is made, named and given its keys by the graph's option set, which it reaches
// only through the CZV_HistogramOptions interface below (the option set lives with the graphs and
// includes this header, not the other way round).  Prepare sizes the record to the option set's
// resolution over the canvas's X transform (bin k covers [k, k + 1) of its first scale range) and
// clears it; accumulate counts the packet's "Transformed" column in one pass of the packet's
// histogram loop, tested on the "CellType IDs" and "Zone IDs" columns (zone 0 counts every
// stage); finish smooths when asked and hands the largest bin from bin 1 on to its Y transform as
// the range the graph scales to.  Painting takes the fill from the histogram's own style keys
// when Customize is on, else from the option set's.
//
// A histogram of another cell type chooses its stage and named Halvex subset in its own options;
// the two choice lists are rebuilt before every edit.  Every missing link makes a step stop
// quietly.  GUI thread only.

#include "CompactListModeSystem/CSmartListMode.h"
#include "StateModel/Renderers/ZV_HistData.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"

#include <QtCore/QStringList>
#include <QtGui/QPolygonF>

class CEditPropertyItem;

// What a histogram needs of the option set that owns it.
class CZV_HistogramOptions
{
public:
    virtual ~CZV_HistogramOptions() = default;
    virtual qint32 HistogramResolution() const = 0;
    virtual bool HistogramAutoZoom() const = 0;
    virtual qint32 HistogramFillStyle() const = 0;
    virtual double HistogramTransparency() const = 0;
    virtual bool HistogramScaleAll() const = 0;
    virtual double HistogramSmoothing() const = 0;
    // The graph is re-running its passes: the histograms do not paint meanwhile.
    virtual bool IsGraphRefreshing() const = 0;
};

class CZV_PlotGraph1PHistogram : public CZV_ParamPlot
{
    Q_OBJECT
    ZV_CLASS(CZV_PlotGraph1PHistogram)

public:
    static constexpr qint32 kOverrideKey = zv::KeyIdOf("PlotGraph1PHistOverride");
    static constexpr qint32 kFillStyleKey = zv::KeyIdOf("HistogramFillStyle");
    static constexpr qint32 kTransparencyKey = zv::KeyIdOf("HistogramTransparency");
    static constexpr qint32 kZoneChoiceKey = zv::KeyIdOf("HistogramZoneChoice");
    static constexpr qint32 kZoneChoiceIndexKey = zv::KeyIdOf("HistogramZoneChoiceIndex");
    static constexpr qint32 kHalvexChoiceKey = zv::KeyIdOf("HistogramHalvexChoice");
    static constexpr qint32 kHalvexChoiceIndexKey = zv::KeyIdOf("HistogramHalvexChoiceIndex");
    static constexpr qint32 kHalvexColumnKey = zv::KeyIdOf("HistogramHalvexColumn");
    static constexpr qint32 kHalvexValueKey = zv::KeyIdOf("HistogramHalvexValue");
    static constexpr qint32 kDebugPrintKey = zv::KeyIdOf("HistogramDebugPrint");

    struct HalvexChoiceEntry
    {
        QString name;
        qint32 clusterGroup = -1;
        quint64 combinationKey = 0;
        quint32 colour = 0;
    };

    CZV_PlotGraph1PHistogram();
    CZV_PlotGraph1PHistogram(const QString& name, const QString& description);
    ~CZV_PlotGraph1PHistogram() override;

    CZV_HistData& Record() { return m_record; }
    const CZV_HistData& Record() const { return m_record; }
    CZV_HistogramOptions* GetOptions() const;
    bool IsDataValid() const { return m_dataValid; }
    // The largest count from bin 1 on (bin 0 often holds everything below the axis); 0 when none.
    double LargestCount() const;
    const QStringList& HalvexChoiceNames() const { return m_halvexNames; }
    const QStringList& ZoneChoiceNames() const { return m_zoneNames; }
    // The cell type whose stages and Halvex subsets the histogram chooses from (the graph's own
    // for the stage histograms, another one for the histograms of other cell types).
    CZV_CellType* GetLinkedCellType() const;
    void SetLinkedCellType(CZV_CellType* cellType);

    // The stage and the named Halvex subset from the stored keys (byIndex false) or from the
    // choice indexes the user set (byIndex true).
    void ApplyZoneChoice(bool byIndex);
    void ApplyHalvexChoice(bool byIndex);
    void BuildZoneChoices();
    void BuildHalvexChoices();

    // --- Plot passes and layers -------------------------------------------------------------------
    void PrepareData() override;
    void AccumulateEvents() override;
    // The accumulate pass of several histograms at once: those that count the same packet are
    // counted in one pass over its rows (the result is each one's own AccumulateEvents).
    static void AccumulateEventsTogether(const QList<CZV_PlotGraph1PHistogram*>& histograms);
    void FinishData() override;
    void Paint(QPainter* painter) override;

    // --- Object model -----------------------------------------------------------------------------
    void OnPropertyChanged(CDataTransfer* packet) override;
    void PrepareForEdit() override;
    void OnChildrenSerialized(CArchive& archive) override;
    QString GetDescription() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitProperties();
    // The packet and the tests of this histogram's count; false when it counts nothing now.
    bool CountRequest(CSmartListMode*& packet, CSmartListMode::Histogram1PRequest& request);
    CZV_CellType* OwnGraphCellType() const;
    void AskGraphToRescale();
    void InvalidateGraph();

    CZV_HistData m_record;
    // The outline of the last paint and its thinned copy, reused.
    QPolygonF m_outline;
    QPolygonF m_drawn;
    bool m_dataValid = false;
    QStringList m_halvexNames;
    QList<HalvexChoiceEntry> m_halvexEntries;
    QStringList m_zoneNames;
    CEditPropertyItem* m_subPopulationsHeading = nullptr;
    CEditPropertyItem* m_zoneChoiceItem = nullptr;
    CEditPropertyItem* m_halvexChoiceItem = nullptr;
};
