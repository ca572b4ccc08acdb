#pragma once
// The expression-profile graph of a cell-type frame: one expression profile of the frame's cell
// type, intensity over the state index, drawn as the layers "Surface", "Dots", "Means",
// "Conf Limits", "High Low", "Model" and "Animate" (in painting order), with one handle per
// definition point and the profile's tool buttons.
//
// The graph is a child of the frame's graph list "AllCTParameterGraphs", which follows the cell
// type's profile list; the graph finds its profile at its own position in that list, takes the
// profile's name and points the profile back at itself.  It holds no model data: everything that
// changes the model goes through script text or the profile's own operations.
//
// Notifications: the model's fitting kinds 4104 and 4105 enter and leave the optimisation mode
// whatever the cell type's state; while the cell type is enabled, kinds 4101 to 4103 run the data
// passes (a hidden graph skips them while fitting), 4096 rescales and runs all three, and the cell
// type's repaint and animation notifications only repaint from the cached layers.  Without a cell
// type nothing is handled.  Without a profile the graph has the base's tools and no menu.
// GUI thread only.

#include "StateModel/Graphs/ZV_CellTypeGraph.h"

#include <QtCore/QPointer>

#include <functional>

class CCanvasActionMode;
class CSmartTransform;
class CZV_CellTypeParameter;
class QAction;

class CZV_CTParameterGraph : public CZV_CellTypeGraph
{
    Q_OBJECT
    ZV_CLASS(CZV_CTParameterGraph)

public:
    static constexpr qint64 PROFILE_REQUEST = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeParameter"));
    static constexpr qint64 MODEL_NOTIFICATION = MODEL_REQUEST + 1;
    static constexpr qint64 CELL_TYPE_REPAINT = CELL_TYPE_REQUEST + 2;
    static constexpr qint64 CELL_TYPE_ANIMATION = CELL_TYPE_REQUEST + 9;

    // The layer names, in creation and painting order.
    static const QStringList& PlotNames();

    CZV_CTParameterGraph();
    CZV_CTParameterGraph(QWidget* parent, const QString& name, const QString& description);
    ~CZV_CTParameterGraph() override;

    CZV_CellTypeParameter* GetProfile() const;
    QAction* GetMatchStatusAction() const { return m_matchStatusAction; }
    qint32 GetAnimationPhase() const { return m_animationPhase; }

    // The child "AllPlots" of the widget's object part; null when it has none.
    static CSmartObject* FindAllPlots(QObject* widget);
    // The layer "Animation" of a graph's plots canvas; null when it has none (the profile graph's
    // animation layer is "Animate").
    static CDumbObject* FindAnimation(QObject* graph);

    // Runs the work as one fitting step of the model: the fitting-begins notification, the work,
    // then fitting-ends and the three data-pass kinds, in that order, also when the work throws.
    // Without a model only the work runs.
    static void RunFittingStep(CSmartObject* model, const std::function<void()>& work);

    // The "Conf Limits" layer; null without one.
    Q_INVOKABLE QObject* FindConfLimits() const;
    // Deletes every definition-point handle and makes one per definition point of the profile, in
    // list order.
    Q_INVOKABLE void ClearDefinitionPointObjects();
    // Once the document that held the graph is read: the graph takes the profile at its place in
    // the list, as a graph added in use does (the profile points back at it, the layers draw it,
    // the profile's tools join the canvas's), and shows one handle per definition point.  Nothing
    // while a document is still being read or without a profile at the graph's place.
    Q_INVOKABLE void LinkProfileAfterReading();
    // The match-status tool's icon follows the profile's MatchStatus.
    Q_INVOKABLE void UpdateMatchStatusIcon();
    Q_INVOKABLE void InvalidatePlots();
    Q_INVOKABLE void UpdatePlotArea();
    // A profile whose shape is not modelled (the random types) shows only its data: the layers
    // "Means", "Conf Limits" and "Model" are switched off, then the plots are invalidated once.
    Q_INVOKABLE void SwitchOffMeansLimitsAndModel();
    static QString MatchStatusIconPath(bool matched);
    // The script lines that find a profile of a cell type as "param", names quoted.
    static QString ProfileScriptHead(const QString& cellTypeName, const QString& profileName);

    // --- Graph interface --------------------------------------------------------------------------
    void RefreshPlotData() override;
    void CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout) override;
    void CreateContextMenuActions(qint32 modifiers) override;
    // The graph scales its axes as every graph does: a rescale of what its last one left is skipped.
    bool IsScalingSkippable() const override { return true; }

    // --- Object model -----------------------------------------------------------------------------
    void CreateChildren() override;
    void CreateAllCommunications() override;
    void OnAddedToParent() override;
    void OnChildrenSerialized(CArchive& archive) override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void DeleteParameterFromModel();
    void ClearParameterData();
    void ExpandOnlyThisParameter();
    void ShowUnclassifiedEvents(bool checked);
    void ShowSurfacePlot(bool checked);
    void ShowPeakTracks(bool checked);
    void EditModelParameter();
    void EditCommonParameterProperties();
    void EditParameterGraphics();
    void SavePlotImageToDisk();
    void AutoChooseParameterProfile(QAction* action);
    void ChooseParameterProfile(QAction* action);
    void IncreaseLineSpread();
    void DecreaseLineSpread();
    void ChooseVarianceSource(QAction* action);
    void AutoFitParameter();
    void ResetParameter();
    void UpdateInitialValues();
    void ShowModelData() {}
    void ShowStateParamData() {}
    void ShowStateParamDistribution() {}
    void ShowStateModelDistribution() {}
    void TransformLinearValue() {}
    void ShowPeakData() {}
    void ShowPeakFinderDistribution() {}
    void ShowStateCorrelations() {}
    void EditXAxisTransform() {}
    void EditYAxisTransform() {}
    void CleanUpWidget() override { CZV_CellTypeGraph::CleanUpWidget(); }
    void RestoreCleanUpWidget() override { CZV_CellTypeGraph::RestoreCleanUpWidget(); }
    void UpdateAllTransforms(CSmartTransform* yTransform);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The profile at the graph's position in the list its parent follows.
    CZV_CellTypeParameter* FindOwnProfile();
    void LinkProfileToLayers();
    // The canvas's measurement transform from the vertical axis's stored type and scales.
    void TakeMeasurementRangeFromAxis();
    // The profile's tools on the canvas (edit, quick edit, profile choice, fitting, match status);
    // nothing without a profile or when the graph has them.
    void AddProfileTools();
    void RepaintCanvas();
    // Sets a switch of a layer and invalidates the plots; nothing when the layer is missing.
    void SetLayerSwitch(const QString& layer, qint32 key, bool on);

    CPointer m_profile;
    QPointer<QAction> m_matchStatusAction;
    qint32 m_animationPhase = 0;
    // The vertical axis's value stamp after the parameter was last set on it, and that parameter
    // (no two objects show the same stamp, so the stamp also names the axis).
    struct AxisParameterSet
    {
        quint64 stamp = 0;
        qint32 parameter = -1;
    };
    AxisParameterSet m_axisParameterSet;
};
