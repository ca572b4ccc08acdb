#pragma once
// The one-parameter histogram graph of a cell type: one measurement of the cell type on the X
// axis (chosen in the axis area's menu), the frequency on the Y axis, and one histogram per stage,
// per other cell type and for the unclassified events, made and kept by its option set
// CZV_Graph1PAllPlots (the plots canvas's "AllPlots").  On its canvas the user draws
// one-parameter regions, rectangles and labels; from the regions the graph fits the measurement's
// VLog transform (OptimizeVLogTransform).
//
// A refresh is three passes: prepare (the measurement found by XAxisName, the canvas's X
// transform copied from the profile's display transform, the plot set rebuilt), events and finish
// (the axes, the regions' geometry, the staining title).  A prepare pass that finds no
// measurement blocks the other two; a prepare pass asked for while one is running is refused, and
// RescaleAxes (the full refresh) does nothing when asked from inside itself.
//
// It follows the model's notification (4104/4105 enter and leave the optimisation mode, during
// which the pass kinds 4101-4103 are ignored; 4096 refreshes; 4097 renames the measurement) and
// its cell type's change notification (repaint).  It names itself and its frame "%1_ID%2_%3".
// GUI thread only.

#include "StateModel/Graphs/ZV_CellTypeGraph.h"

#include <QtCore/QList>

#include <array>

class CSmartTransform;
class CZV_CellTypeParameter;
class CZV_Graph1PAllPlots;

class CZV_Graph1P : public CZV_CellTypeGraph
{
    Q_OBJECT
    ZV_CLASS(CZV_Graph1P)

public:
    static constexpr qint64 MODEL_NOTIFICATION = MODEL_REQUEST + 1;
    static constexpr qint64 CELL_TYPE_STAGES_REQUEST = CELL_TYPE_REQUEST + 1;
    static constexpr qint64 CELL_TYPE_CHANGED = CELL_TYPE_REQUEST + 2;
    static constexpr qint64 RESCALE_MESSAGE = s_commandBase + 0;
    static constexpr qint64 OPTIMIZE_VLOG_COMMAND = s_commandBase + 0;

    static constexpr qint32 kModelRefitted = 4096;
    static constexpr qint32 kNamesChanged = 4097;
    static constexpr qint32 kPreparePass = 4101;
    static constexpr qint32 kEventPass = 4102;
    static constexpr qint32 kFinishPass = 4103;
    static constexpr qint32 kFitBegins = 4104;
    static constexpr qint32 kFitEnds = 4105;

    CZV_Graph1P();
    CZV_Graph1P(QWidget* parent, const QString& name, const QString& description);
    ~CZV_Graph1P() override;

    CZV_CellTypeParameter* GetShownParameter() const;
    // The canvas's "AllPlots" when it is this graph's kind of option set.
    CZV_Graph1PAllPlots* GetOptionSet() const;
    bool IsPrepared() const { return m_prepared; }
    // A prepare pass ran and its finish pass has not yet.
    bool IsRunningPasses() const { return m_refreshing; }
    void SetXAxisAbbreviation(const QString& text, quint32 notifyMode);
    // Shows the measurement at the index (called by the cell type).
    void SetParameter(int index);
    // The contents of the unclassified-events projection window for the measurement shown.
    QString WasteProjectionText() const;
    // The rows of the last VLog optimisation: first and last index of each region's events.
    const QList<std::array<float, 2>>& RegionIndexTable() const { return m_regionIndexes; }
    // The entries the last context menu was built with, in order.
    const QList<QAction*>& GetMenuActions() const { return m_menuActions; }

    // The objective of the VLog optimisation on the current work data and coefficients ("Return"
    // true).  With no work data it evaluates nothing.
    void DoOptimizeVLog(CDataTransfer* packet);

    // --- Graph interface --------------------------------------------------------------------------
    void RescaleAxes() override;
    void RefreshPlotData() override;
    void ProcessPlotEvents() override;
    void FinishPlotData() override;
    void CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout) override;
    void CreateContextMenuActions(qint32 modifiers) override;

    // --- Object model -----------------------------------------------------------------------------
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void OnFinishAdd() override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void ShowUnclassifiedEvents(bool checked);
    void ShowHistogramData();
    void ShowWasteProjectionData();
    void ShowTransforms();
    void OptimizeVLogTransform();
    void UpdateUserName();

private:
    void InitGraph();
    // Takes the canvas's "AllPlots" when it is a CZV_Graph1PAllPlots, else installs a new one;
    // true when one was installed.
    bool AdoptOptionSet();
    void ShowMeasurement(qint32 index);
    CSmartTransform* DatabaseTransform() const;

    CPointer m_stages;
    CPointer m_profile;
    bool m_rescaling = false;
    bool m_prepared = false;
    bool m_refreshing = false;
    QList<float> m_transformedValues;
    QList<float> m_linearValues;
    QList<std::array<float, 2>> m_regionIndexes;
    QList<QAction*> m_menuActions;
};
