#pragma once
// The expression-profile graph: one measurement of one cell type along the cell type's
// progression.  The horizontal axis is the state axis (linear, 0 to the cell type's
// StateDynamicRange), the vertical axis the measurement on its display transform.  Its plots, in
// painting order (bottom first): "Surface", "Dots", "Contours", "Means", "Conf Limits", "High Low"
// and "Model".
//
// The measurement shown is kept three times and kept consistent: YAxisName (persisted), the Y
// axis area's AxisParameter (index) and the profile link.  ChangeParameter starts from the index,
// RescaleAxes from the name; a name that names no profile leaves the previous link and scaling.
//
// The graph follows its cell type (its frame answers the cell-type request; the graph registers
// for the cell type's change and animation notifications) and the model: kinds 4104 and 4105 of
// the model's notification enter and leave the optimisation mode, during which the data passes
// ordered by kinds 4101 to 4103 are skipped.  Without a cell type it neither answers nor handles
// messages and notifications.  It names itself and its frame "%1_ID%2_%3_Profile" (cell type,
// frame position, measurement abbreviation).  GUI thread only.

#include "StateModel/Graphs/ZV_CellTypeGraph.h"

class CZV_CellTypeParameter;
class CZV_PlotCTParamDots;

class CZV_ParameterGraph : public CZV_CellTypeGraph
{
    Q_OBJECT
    ZV_CLASS(CZV_ParameterGraph)

public:
    static constexpr qint32 kYAxisAbbreviationKey = zv::KeyIdOf("YAxisAbbreviation");
    static constexpr qint64 PROFILE_REQUEST = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeParameter"));
    static constexpr qint64 PROFILE_NOTIFICATION = PROFILE_REQUEST + 1;
    static constexpr qint64 MODEL_NOTIFICATION = MODEL_REQUEST + 1;
    static constexpr qint64 CELL_TYPE_CHANGED = CELL_TYPE_REQUEST + 2;
    static constexpr qint64 CELL_TYPE_ANIMATION = CELL_TYPE_REQUEST + 9;

    // Kinds of the model's notification.
    static constexpr qint32 kModelRefitted = 4096;
    static constexpr qint32 kAbbreviationChanged = 4097;
    static constexpr qint32 kPreparePass = 4101;
    static constexpr qint32 kEventPass = 4102;
    static constexpr qint32 kFinishPass = 4103;
    static constexpr qint32 kFitBegins = 4104;
    static constexpr qint32 kFitEnds = 4105;

    // The plot names, in creation and painting order.
    static const QStringList& PlotNames();

    CZV_ParameterGraph();
    CZV_ParameterGraph(QWidget* parent, const QString& name, const QString& description);
    ~CZV_ParameterGraph() override;

    CZV_CellTypeParameter* GetProfile() const;
    // The plot named "Dots", or null.
    CZV_PlotCTParamDots* GetDotsPlot() const;
    // The kind of the cell type's last animation tick (0 before any).
    qint32 GetAnimationPhase() const { return m_animationPhase; }

    // --- Graph interface --------------------------------------------------------------------------
    void RescaleAxes() override;
    // The axes rescaled, then the plots' finishing pass.  No second rescale follows: the plots'
    // finish changes nothing a rescale reads (the profile's transform, the cell type's state range,
    // the axes' modes and names; an automatic zoom rescales by itself), and a rescale puts the
    // canvas's transforms over the plots' own, so a second one would only repeat the first.
    void FinishPlotData() override;
    void CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout) override;
    void CreateContextMenuActions(qint32 modifiers) override;
    // The entries the last context menu was built with, in order.
    const QList<QAction*>& GetMenuActions() const { return m_menuActions; }

    // --- Object model -----------------------------------------------------------------------------
    void CreateChildren() override;
    void CreateAllCommunications() override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnFinishAdd() override;
    void OnChildrenSerialized(CArchive& archive) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void ShowUnclassifiedEvents(bool checked);
    void EditModelParameter();
    void EditParameterGraphics();
    void SavePlotImageToDisk();
    void ShowTransforms();
    void ChangeParameter(int paramIndex);
    void UpdateUserName();

private:
    void InitGraphProperties();
    // Moves the profile notification from the linked profile to this one and links it, in the
    // graph and in every plot.
    void LinkProfile(CZV_CellTypeParameter* profile);
    // The profile's abbreviation: ParameterAbbreviation, else the parameter database's.
    static QString AbbreviationOf(CZV_CellTypeParameter* profile);
    void ScheduleCanvasRepaint();
    void ReannounceUserName();

    CPointer m_profile;
    qint32 m_animationPhase = 0;
    QList<QAction*> m_menuActions;
};
