#pragma once
// The two-parameter graph of one cell type: two of its measurements (expression profiles) against
// each other, X and Y each chosen from the axis label's menu and switchable, with six layers in
// painting order (bottom first): "Surface", "Dots", "Halvexs", "Contours", "State Vectors" and
// "Animation" (a layer whose class this program does not have is left out until it has it).  Its
// tools draw two-parameter regions on the plots; its menu switches the dots' auto zoom and
// unclassified events, the state vectors and the surface.
//
// Each axis's measurement is kept twice and kept consistent: XAxisName / YAxisName (the profile's
// Name, persisted) and the axis area's AxisParameter (its index among the cell type's profiles).
// A new graph shows the first two profiles.  Axis updates suspend the plots canvas's painting and
// resume it on every way out, before the data passes run.
//
// The graph follows the model (4104 and 4105 enter and leave the optimisation mode, during which
// the single passes 4101 to 4103 are skipped; 4096 refreshes; 4097 relabels an axis whose
// measurement got a new user name) and its cell type (repaints, animation phase).  Without a cell
// type it handles neither messages nor notifications.  It names itself and its frame
// "%1_ID%2_%3-v-%4" (cell type, frame position, X and Y abbreviations).  GUI thread only.

#include "StateModel/Graphs/ZV_CellTypeGraph.h"

class CPlot;
class CZV_CellTypeParameter;
class QAction;

class CZV_Graph2P : public CZV_CellTypeGraph
{
    Q_OBJECT
    ZV_CLASS(CZV_Graph2P)

public:
    static constexpr qint64 MODEL_NOTIFICATION = MODEL_REQUEST + 1;
    static constexpr qint64 CELL_TYPE_CHANGED = CELL_TYPE_REQUEST + 2;
    static constexpr qint64 CELL_TYPE_ANIMATION = CELL_TYPE_REQUEST + 9;

    // Kinds of the model's notification.
    static constexpr qint32 kModelRefitted = 4096;
    static constexpr qint32 kMeasurementRenamed = 4097;
    static constexpr qint32 kPreparePass = 4101;
    static constexpr qint32 kEventPass = 4102;
    static constexpr qint32 kFinishPass = 4103;
    static constexpr qint32 kFitBegins = 4104;
    static constexpr qint32 kFitEnds = 4105;

    // The plot names, in creation and painting order.
    static const QStringList& PlotNames();

    CZV_Graph2P();
    CZV_Graph2P(QWidget* parent, const QString& name, const QString& description);
    ~CZV_Graph2P() override;

    // The kind of the cell type's last animation tick (0 before any).
    qint32 GetAnimationPhase() const { return m_animationPhase; }
    // The cell type's profile at the index among its measurements, or null.
    CZV_CellTypeParameter* ProfileAt(qint32 index) const;
    // The entries the last context menu was built with, in order.
    const QList<QAction*>& GetMenuActions() const { return m_menuActions; }

    // --- Graph interface --------------------------------------------------------------------------
    void RescaleAxes() override;
    void CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout) override;
    void CreateContextMenuActions(qint32 modifiers) override;

    // --- Object model -----------------------------------------------------------------------------
    void CreateChildren() override;
    void CreateAllCommunications() override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnFinishAdd() override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void SetAutoZoom(bool checked);
    void ShowUnclassifiedEvents(bool checked);
    void ShowStateVectors(bool checked);
    void ShowSurface(bool checked);
    void CleanUpWidget() override;
    void RestoreCleanUpWidget() override;
    // Shows measurement paramIndex on the X axis (type 0) or the Y axis (type 1).
    void ChangeParameter(int type, int paramIndex);
    CPlot* GetSurfacePlot() const;
    CPlot* GetDotPlot() const;
    CPlot* GetHalvexPlot() const;
    void UpdateUserName();
    // Exchanges the measurements of the two axes.
    void SwitchAxes();

private:
    void InitGraphProperties();
    // The axis area of a type (0 X, 1 Y), or null.
    CAxisWidget* AxisOf(int type) const;
    // Sets the axis's name key to the profile's Name and the axis area to "Scale to all plots".
    void TakeMeasurement(int type, CZV_CellTypeParameter* profile);
    void RunDataPasses();
    void ForwardToCanvasObjects(CCommonInterface* sender, qint64 id, qint32 value);
    void ScheduleCanvasRepaint();
    void RelabelAxis(int type, const QString& name, const QString& userName);
    void ShowTransformations(qint32 index);

    qint32 m_animationPhase = 0;
    QList<QAction*> m_menuActions;
};
