#pragma once
// The one-parameter graph: the distribution of one measurement of the list-mode engine's current
// packet, as one frequency polygon per population of its single histogram plot (CPlot1P,
// "All Histogram Populations", which cannot be deleted).
//
// The X axis offers the engine's measurements in its label menu, headed by "Transformations...",
// which edits the chosen measurement's display transform; the Y axis counts events from 0.  A
// refresh (RescaleAxes, guarded so that one asked for inside it is dropped) takes the chosen
// measurement's transform into the canvas and the X axis, prepares the plot, counts the packet
// and lets the axes follow the counts, then tells the regions on the canvas that the scale moved.
// Without an engine nothing is counted and the axes keep their settings; without a measurement the
// X axis reads "XAxis" over a plain 0 .. 1 count scale.
//
// The graph follows the parameter database: a change announced for the measurement it shows
// refreshes it.  Its tools add the one-parameter region; its context menu is "Edit Graphics...",
// "Copy" and "Save...", the first opening the tree editor on the plot container so that the plot
// and its populations are edited together.  GUI thread only.

#include "Graphics/Graphs/CGraphWidget.h"

class CCommonParameter;
class CPlot1P;

class CGraph1P : public CGraphWidget
{
    Q_OBJECT
    ZV_CLASS(CGraph1P)

public:
    static const QString kHistogramPlotName;

    CGraph1P();
    CGraph1P(QWidget* parent, CListModeEngine* engine, const QString& name, const QString& description);
    ~CGraph1P() override;

    // The graph's histogram plot: its first plot, when that is one.
    CPlot1P* GetHistogramPlot() const;
    bool IsDataReady() const { return m_dataReady; }
    // The axes' starting settings and the histogram plot (made once; a document read back keeps its
    // own).
    void SetUpAxesAndPlot();
    // The measurement the X axis shows: the database entry of the transformed column at the X
    // axis's AxisParameter; null without engine, column or entry.
    CCommonParameter* FindShownMeasurement();

    void RescaleAxes() override;
    void RefreshPlotData() override;
    void ProcessPlotEvents() override;
    void FinishPlotData() override;
    void CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout) override;
    void CreateContextMenuActions(qint32 modifiers) override;
    void EditPlotOptions() override;

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void InitGraph1P();
    // The canvas and the X axis without a measurement: "XAxis" over a 0 .. 1 count scale.
    bool ApplyNoMeasurement();
    void ChooseMeasurement(qint32 index);
    void EditShownTransform();

    bool m_rescaling = false;
    bool m_dataReady = false;
};
