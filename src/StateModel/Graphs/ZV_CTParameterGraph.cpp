// The expression-profile graph of a cell-type frame: registration, layers, links to the cell type,
// the profile and the model, the notifications and messages it handles, its transforms and input.

#include "StateModel/Graphs/ZV_CTParameterGraph.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "Platform/LogCalls.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CCanvasEditMode.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/IconCache.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CanvasObjects/ZV_DragDefinitionPoint.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Graphs/ZV_AutoSelectProfile.h"
#include "StateModel/Graphs/ZV_EstimationMode.h"
#include "StateModel/Graphs/ZV_MatchStatusMode.h"
#include "StateModel/Graphs/ZV_QuickEditMode.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"
#include "Utilities/CPromptService.h"
#include "WidgetComponents/CShrinkWidgetTool.h"
#include "WidgetComponents/CToolArea.h"

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <utility>

ZV_REGISTER_CLASS(CZV_CTParameterGraph, CZV_CellTypeGraph);

static_assert(CZV_CTParameterGraph::MODEL_NOTIFICATION == CZV_CellTypeMap::MODEL_NOTIFICATION);

namespace {

// The kinds of the model's notification the graph follows.
using Map = CZV_CellTypeMap;
constexpr qint32 kModelRefitted = Map::kRefreshGraphs;
constexpr qint32 kPreparePass = Map::kAnalysisInitialised;
constexpr qint32 kEventPass = Map::kClassificationDone;
constexpr qint32 kFinishPass = Map::kAnalysisFinished;
constexpr qint32 kFitBegins = Map::kEnterLightDisplay;
constexpr qint32 kFitEnds = Map::kLeaveLightDisplay;

struct LayerEntry
{
    const char* name;
    const char* className;
};

// The layers, bottom first; "Animate" is the profile animation (CZV_PlotCTParamAnimation).
constexpr LayerEntry kLayers[] = {
    {"Surface", "CZV_PlotCTParamSurface"},      {"Dots", "CZV_PlotCTParamDots"},
    {"Means", "CZV_PlotCTParamMeans"},          {"Conf Limits", "CZV_PlotCTParamConfLimits"},
    {"High Low", "CZV_PlotCTParamHighLow"},     {"Model", "CZV_PlotCTParamModel"},
    {"Animate", "CZV_PlotCTParamAnimation"},
};

CPlot* CreateLayer(const LayerEntry& entry)
{
    CDumbObject* made = zv::CreateRegisteredObject(entry.className);
    auto* plot = dynamic_cast<CPlot*>(made);
    if (!plot)
        delete made;
    return plot;
}

}  // namespace

const QStringList& CZV_CTParameterGraph::PlotNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const LayerEntry& entry : kLayers)
            list << QString::fromLatin1(entry.name);
        return list;
    }();
    return names;
}

// The graph list names each new graph after its profile, so a graph starts without a name.
CZV_CTParameterGraph::CZV_CTParameterGraph() : CZV_CellTypeGraph(nullptr, nullptr, QString(), QString()) {}

CZV_CTParameterGraph::CZV_CTParameterGraph(QWidget* parent, const QString& name, const QString& description)
    : CZV_CellTypeGraph(parent, nullptr, name, description)
{
}

CZV_CTParameterGraph::~CZV_CTParameterGraph() = default;

CZV_CellTypeParameter* CZV_CTParameterGraph::GetProfile() const
{
    return dynamic_cast<CZV_CellTypeParameter*>(m_profile.Get());
}

CSmartObject* CZV_CTParameterGraph::FindAllPlots(QObject* widget)
{
    auto* object = dynamic_cast<CSmartObject*>(widget);
    return object ? dynamic_cast<CSmartObject*>(object->GetChild(QStringLiteral("AllPlots"))) : nullptr;
}

CDumbObject* CZV_CTParameterGraph::FindAnimation(QObject* graph)
{
    auto* widget = dynamic_cast<CGraphWidget*>(graph);
    return widget ? FindPlotByName(widget->GetPlotsWidget(), QStringLiteral("Animation")) : nullptr;
}

void CZV_CTParameterGraph::RunFittingStep(CSmartObject* model, const std::function<void()>& work)
{
    // The graphs must never be left in their light display: the closing kinds follow on every path.
    struct Closing
    {
        CSmartObject* model;
        ~Closing()
        {
            if (!model)
                return;
            for (const qint32 kind : {kFitEnds, kPreparePass, kEventPass, kFinishPass})
                model->Notify(MODEL_NOTIFICATION, kind, nullptr);
        }
    };
    if (model)
        model->Notify(MODEL_NOTIFICATION, kFitBegins, nullptr);
    const Closing closing{model};
    work();
}

QObject* CZV_CTParameterGraph::FindConfLimits() const
{
    CSmartObject* plots = FindAllPlots(GetPlotsWidget());
    return plots ? dynamic_cast<CPlot*>(plots->GetChild(QStringLiteral("Conf Limits"))) : nullptr;
}

QString CZV_CTParameterGraph::MatchStatusIconPath(bool matched)
{
    return matched ? QStringLiteral(":Ribbon/ExpressionProfileOn.png") : QStringLiteral(":Ribbon/ExpressionProfileOff.png");
}

void CZV_CTParameterGraph::UpdateMatchStatusIcon()
{
    CZV_CellTypeParameter* profile = GetProfile();
    if (profile && m_matchStatusAction)
        m_matchStatusAction->setIcon(
            zv::ResourceIcon(MatchStatusIconPath(profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey))));
}

void CZV_CTParameterGraph::InvalidatePlots()
{
    CGraphWidget::InvalidatePlots(this);
}

void CZV_CTParameterGraph::UpdatePlotArea()
{
    CGraphWidget::InvalidatePlots(this);
}

void CZV_CTParameterGraph::ClearDefinitionPointObjects()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    canvas->DeleteDragWidgetsOfClass(QStringLiteral("CZV_DragDefinitionPoint"), true);
    CZV_CellTypeParameter* profile = GetProfile();
    CZV_AllDefinitionPoints* points = profile ? profile->GetAllDefinitionPoints() : nullptr;
    if (!points)
        return;
    for (qint32 i = 0; i < points->GetChildCount(); ++i) {
        auto* point = dynamic_cast<CZV_ParameterDefinitionPoint*>(points->GetChildAt(i));
        if (!point)
            continue;
        canvas->AddDragWidget(new CZV_DragDefinitionPoint(point, point->GetName(), QString()), true);
    }
}

// --- Tools ---------------------------------------------------------------------------------------

void CZV_CTParameterGraph::CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout)
{
    CZV_CellTypeGraph::CreateCanvasTools(toolArea, toolLayout);
    AddProfileTools();
}

void CZV_CTParameterGraph::AddProfileTools()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    CZV_CellTypeParameter* profile = GetProfile();
    // The match-status tool stands for the set: a graph has them once.
    if (!canvas || !profile || m_matchStatusAction)
        return;
    const auto add = [&](CCanvasActionMode* mode, const QString& icon, const char* tip, const char* status) {
        canvas->AddActionMode(mode, true);
        mode->setIcon(zv::ResourceIcon(icon));
        mode->setToolTip(QObject::tr(tip));
        mode->setStatusTip(QObject::tr(status));
        return mode;
    };
    canvas->SetDoubleClickMode(add(new CCanvasEditMode(QStringLiteral("Edit Graphics"), canvas, canvas, true),
                                   QStringLiteral(":CanvasActions/Edit.png"), "Edit Graphics", "Press to edit the graphics"));
    add(new CZV_QuickEditMode(profile), QStringLiteral(":Ribbon/ExpressionProfileEdit.png"), "Edit Expression Profile",
        "Edit the common properties for the expression profile");
    add(new CZV_AutoSelectProfile(profile, this), QStringLiteral(":Ribbon/SelectProfileWizard.png"), "Select Profile",
        "Choose a profile to use for modeling");
    add(new CZV_EstimationMode(profile, 5), QStringLiteral(":/Ribbon/WandQlx.png"), "Auto Fit EP",
        "Perform auto analysis on this expression profile");
    m_matchStatusAction = add(new CZV_MatchStatusMode(profile),
                              MatchStatusIconPath(profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey)),
                              "Toggle Expression Profile",
                              "Click to turn the expression profile's classification on and off.");
}

// --- Children and links ----------------------------------------------------------------------------

void CZV_CTParameterGraph::CreateChildren()
{
    CZV_CellTypeGraph::CreateChildren();
    if (QLabel* title = GetTitleLabel())
        title->hide();
    SetIntProperty(kTitleHeightKey, 5, kNotifyWhenKeyNotifies);
    ApplyMarkerChannelSizes(this);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    canvas->SetBoolProperty(CPlotsWidget::kPlotsEliminateBackgroundBleedThroughKey, false, kNotifyWhenKeyNotifies);
    for (const LayerEntry& entry : kLayers) {
        const QString name = QString::fromLatin1(entry.name);
        // A graph read from a document has its layers with their settings already.
        if (FindPlotByName(canvas, name))
            continue;
        if (CPlot* plot = CreateLayer(entry))
            AddPlot(canvas, name, plot);
    }
    if (CToolArea* tools = GetToolArea())
        if (auto* layout = qobject_cast<QBoxLayout*>(tools->layout()))
            layout->addStretch();
    CIRegisterNotify(canvas, CPropertyManager::PROPERTY_CHANGED, kAliasSameAsId, 10);
}

CZV_CellTypeParameter* CZV_CTParameterGraph::FindOwnProfile()
{
    return dynamic_cast<CZV_CellTypeParameter*>(GetCounterpart());
}

void CZV_CTParameterGraph::CreateAllCommunications()
{
    CZV_CellType* cellType = RequestCellType();
    // A graph being read finds its profile once the document is complete.
    if (cellType && !CArchive::IsArchiveActive()) {
        if (CZV_CellTypeParameter* profile = FindOwnProfile()) {
            m_profile.Set(profile);
            profile->SetGraph(this);
            SetYAxisName(profile->GetName(), kNotifyWhenKeyNotifies);
        }
    }
    CZV_CellTypeMap* model = RequestModelDocument();
    if (GetParentObject() && !HasFlaggedAncestor() && model && GetTopOwner()) {
        CIRegisterNotify(model, MODEL_NOTIFICATION, kAliasSameAsId, 10);
        if (cellType) {
            CIRegisterNotify(cellType, CELL_TYPE_ANIMATION, kAliasSameAsId, 10);
            CIRegisterNotify(cellType, CELL_TYPE_REPAINT, kAliasSameAsId, 10);
        }
    }
    CZV_CellTypeGraph::CreateAllCommunications();
    SetLinksCreated(true);
}

void CZV_CTParameterGraph::LinkProfileAfterReading()
{
    if (CArchive::IsArchiveActive() || !RequestCellType())
        return;
    // The links a graph added in use makes, now with the profile (made twice, a link is kept once).
    CreateAllCommunications();
    CZV_CellTypeParameter* profile = GetProfile();
    if (!profile)
        return;
    LinkProfileToLayers();
    AddProfileTools();
    UpdateMatchStatusIcon();
    // The canvas and the layers take the measurement range the axis was saved with and the cell
    // type's state range, as the axes read show them.
    TakeMeasurementRangeFromAxis();
    UpdateAllTransforms(nullptr);
    ClearDefinitionPointObjects();
    profile->MarkFittablePoints();
}

void CZV_CTParameterGraph::TakeMeasurementRangeFromAxis()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    CAxisWidget* axis = GetYAxisArea();
    if (!canvas || !axis)
        return;
    CSmartTransform& y = canvas->GetYTransform();
    const qint32 type = axis->GetIntProperty(CAxisWidget::kAxisTypeKey);
    y.SetIntProperty(CSmartTransform::kTransformTypeKey, type, kSilent);
    if (type > 1) {
        y.SetDoubleProperty(CSmartTransform::kTransformBCoefKey, axis->GetDoubleProperty(CAxisWidget::kAxisBCoefficientKey),
                            kSilent);
        y.SetDoubleProperty(CSmartTransform::kVLogAlphaKey, axis->GetDoubleProperty(CAxisWidget::kAxisVLogAlphaKey), kSilent);
        y.SetDoubleProperty(CSmartTransform::kVLogBetaKey, axis->GetDoubleProperty(CAxisWidget::kAxisVLogBetaKey), kSilent);
    }
    for (const auto& [axisKey, transformKey] :
         {std::pair{CAxisWidget::kAxisMinScaleKey, CSmartTransform::kMinLinearRangeKey},
          std::pair{CAxisWidget::kAxisMaxScaleKey, CSmartTransform::kMaxLinearRangeKey},
          std::pair{CAxisWidget::kAxisLowScaleKey, CSmartTransform::kLowLinearRangeKey},
          std::pair{CAxisWidget::kAxisHighScaleKey, CSmartTransform::kHighLinearRangeKey}})
        y.SetDoubleProperty(transformKey, y.QuantitatedToLinear(axis->GetDoubleProperty(axisKey)), kSilent);
    y.ValidateSettings();
}

void CZV_CTParameterGraph::LinkProfileToLayers()
{
    CZV_CellTypeParameter* profile = GetProfile();
    CAllPlots* plots = GetAllPlots();
    if (!profile || !plots)
        return;
    for (qint32 i = 0; i < plots->GetChildCount(); ++i)
        if (auto* plot = dynamic_cast<CZV_ParamPlot*>(plots->GetChildAt(i)))
            plot->SetProfile(profile);
}

void CZV_CTParameterGraph::OnAddedToParent()
{
    CZV_CellTypeGraph::OnAddedToParent();
    LinkProfileToLayers();
    if (CAxisWidget* x = GetXAxisArea()) {
        x->SetDoubleProperty(CAxisWidget::kAxisMinScaleKey, 0.0, kNotifyLoaded);
        if (CZV_CellType* cellType = GetCellType())
            x->SetAxisLabel(cellType->GetStringProperty(CZV_CellType::kStateIndexLabelKey), kNotifyLoaded);
        x->SetBoolProperty(CAxisWidget::kShowAxisLabelKey, true, kNotifyLoaded);
        SyncAxisAreaWidths(this);
        x->ApplyAxisProperties(true);
        x->SetBoolProperty(CAxisWidget::kAxisExtendedEditorKey, false, kNotifyLoaded);
        x->LabelMenuEnabled = false;
    }
    if (CAxisWidget* y = GetYAxisArea()) {
        y->SetBoolProperty(CAxisWidget::kAxisExtendedEditorKey, false, kNotifyLoaded);
        y->LabelMenuEnabled = true;
        y->TransformMenuEnabled = true;
        y->ApplyAxisProperties(true);
    }
    setMinimumHeight(50);
}

void CZV_CTParameterGraph::RefreshPlotData()
{
    if (CZV_CellTypeParameter* profile = GetProfile())
        if (CAxisWidget* y = GetYAxisArea()) {
            // A silent set of the value the axis stores does nothing.  While the axis shows the
            // value stamp it had after the last set, it stores what that set left, so the same
            // parameter is not set again.
            const qint32 parameter = profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey);
            if (y->GetValueStamp() != m_axisParameterSet.stamp || parameter != m_axisParameterSet.parameter) {
                y->SetIntProperty(CAxisWidget::kAxisParameterKey, parameter, kSilent);
                m_axisParameterSet = {y->GetValueStamp(), parameter};
            }
        }
    CZV_CellTypeGraph::RefreshPlotData();
}

void CZV_CTParameterGraph::OnChildrenSerialized(CArchive& archive)
{
    // Only after reading; the graph base's own fix-ups are not wanted here.
    if (!archive.IsLoading())
        return;
    if (CZV_CellTypeParameter* profile = GetProfile()) {
        const QString oldName = GetName();
        const QString newName = profile->GetName();
        if (oldName != newName) {
            if (CSmartObject* parent = GetParentObject())
                parent->RenameChild(this, newName);
            else
                SetStringProperty(kNameKey, newName, kNotifyWhenKeyNotifies);
            QString path = GetStringProperty(kSimilarLinkChildPathKey);
            path.replace(oldName, newName, Qt::CaseSensitive);
            SetStringProperty(kSimilarLinkChildPathKey, path, kNotifyWhenKeyNotifies);
        }
    }
    ClearDefinitionPointObjects();
    if (CZV_CellTypeParameter* profile = GetProfile())
        profile->MarkFittablePoints();
}

// --- Requests, messages, notifications ------------------------------------------------------------

bool CZV_CTParameterGraph::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (packet && id == PROFILE_REQUEST) {
        if (!GetProfile() && GetCellType())
            m_profile.Set(FindOwnProfile());
        packet->SetArg(QStringLiteral("CellTypeParameter"),
                       ObjectAddress(GetProfile() ? static_cast<CCommonInterface*>(GetProfile()) : nullptr));
        return true;
    }
    return CZV_CellTypeGraph::ProcessRequest(sender, id, packet);
}

bool CZV_CTParameterGraph::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == CCanvasWidget::MOUSE_PRESSED) {
        if (packet)
            packet->SetArg(QStringLiteral("Parameter Address"),
                           ObjectAddress(GetProfile() ? static_cast<CCommonInterface*>(GetProfile()) : nullptr));
        return CZV_CellTypeGraph::ProcessMessage(sender, id, parameter, packet);
    }
    if (id == CAxisWidget::EDIT_TRANSFORMATION) {
        CZV_CellType* cellType = GetCellType();
        const QList<CZV_CellTypeParameter*> profiles = cellType ? cellType->GetProfiles() : QList<CZV_CellTypeParameter*>();
        CZV_CellTypeParameter* profile = parameter >= 0 && parameter < profiles.size() ? profiles[parameter] : nullptr;
        CCommonParameter* entry = profile ? profile->FindDatabaseParameter(false) : nullptr;
        if (CDumbObject* transform = entry ? entry->GetChild(QStringLiteral("New Linear Transform")) : nullptr)
            transform->Edit(false, GetMainWindow());
        return true;
    }
    return CZV_CellTypeGraph::ProcessMessage(sender, id, parameter, packet);
}

void CZV_CTParameterGraph::RepaintCanvas()
{
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->update();
}

bool CZV_CTParameterGraph::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return false;
    // A hidden graph follows no step of a fit, so its plots need the fit's settings only if it
    // is shown before the fit ends.
    if (id == MODEL_NOTIFICATION && code == kFitBegins)
        EnterOptimizationModeWhenShown();
    else if (id == MODEL_NOTIFICATION && code == kFitEnds)
        LeaveOptimizationMode();
    if (cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey)) {
        if (id == CELL_TYPE_REPAINT) {
            RepaintCanvas();
            return true;
        }
        if (id == CELL_TYPE_ANIMATION) {
            m_animationPhase = code;
            if (isVisible())
                RepaintCanvas();
            return true;
        }
        if (id == MODEL_NOTIFICATION) {
            // While fitting, a hidden graph follows no step.
            const bool skip = IsInOptimizationMode() && !isVisible();
            switch (code) {
            case kModelRefitted:
                RescaleAxes();
                RefreshPlotData();
                ProcessPlotEvents();
                FinishPlotData();
                return true;
            case kPreparePass:
                if (!skip)
                    RefreshPlotData();
                return true;
            case kEventPass:
                if (!skip)
                    ProcessPlotEvents();
                return true;
            case kFinishPass:
                if (!skip)
                    FinishPlotData();
                SetUserName(GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
                return true;
            default:
                break;
            }
        }
    }
    if (id == CShrinkWidgetTool::SHOW_REQUEST && packet) {
        const QVariant* state = packet->GetArg(QStringLiteral("ShrinkToolState"));
        const bool shrunk = state && state->toBool();
        const bool wasShown = GetBoolProperty(kShowGraphKey);
        SetBoolProperty(kShowGraphKey, !shrunk, kNotifyWhenKeyNotifies);
        if (!shrunk && !wasShown) {
            cellType->ShowParameterProperties(GetProfile());
            for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
                if (auto* area = qobject_cast<QScrollArea*>(w)) {
                    area->ensureWidgetVisible(this, 50, 50);
                    break;
                }
            }
        }
        return true;
    }
    if (id == CPropertyManager::PROPERTY_CHANGED && packet) {
        const QVariant* key = packet->GetArg(QStringLiteral("PropID"));
        const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
        CZV_CellTypeParameter* profile = GetProfile();
        if (key && key->toInt() == CCanvasWidget::kCanvasModeKey && !(control && control->toInt() == 4) && profile
            && profile->GetCellType())
            profile->GetCellType()->ShowParameterProperties(profile);
    }
    return CZV_CellTypeGraph::OnNotify(sender, id, code, packet);
}

// --- Transforms -----------------------------------------------------------------------------------

void CZV_CTParameterGraph::UpdateAllTransforms(CSmartTransform* yTransform)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    CAxisWidget* xAxis = GetXAxisArea();
    CAxisWidget* yAxis = GetYAxisArea();
    if (!canvas || !xAxis || !yAxis)
        return;
    if (yTransform) {
        yAxis->SetIntProperty(CAxisWidget::kAxisTypeKey, yTransform->GetIntProperty(CSmartTransform::kTransformTypeKey),
                              kNotifyWhenKeyNotifies);
        canvas->SetYTransform(yTransform);
    }
    const auto zoom = [](CSmartTransform& transform, CAxisWidget* axis) {
        const bool fixed = axis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == 2;
        transform.SetBoolProperty(CSmartTransform::kDataZoomModeKey, fixed, kSilent);
        if (fixed) {
            transform.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey,
                                        transform.QuantitatedToLinear(axis->GetDoubleProperty(CAxisWidget::kAxisLowScaleKey)),
                                        kSilent);
            transform.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey,
                                        transform.QuantitatedToLinear(axis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)),
                                        kSilent);
        }
        return fixed;
    };
    CSmartTransform& y = canvas->GetYTransform();
    zoom(y, yAxis);
    y.ValidateSettings();
    if (CZV_CellType* cellType = GetCellType())
        xAxis->SetAxisLabel(cellType->GetStringProperty(CZV_CellType::kStateIndexLabelKey), kNotifyWhenKeyNotifies);
    CSmartTransform& x = canvas->GetXTransform();
    x.SetDoubleProperty(CSmartTransform::kQuantSlopeKey, 1.0, kNotifyWhenKeyNotifies);
    x.SetDoubleProperty(CSmartTransform::kQuantIntKey, 0.0, kNotifyWhenKeyNotifies);
    if (!zoom(x, xAxis)) {
        const double range = GetCellType() ? GetCellType()->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey) : 100.0;
        x.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, range, kSilent);
        x.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0.0, kSilent);
        x.SetIntProperty(CSmartTransform::kTransformTypeKey, 0, kNotifyWhenKeyNotifies);
    }
    x.ValidateSettings();
    if (CAllPlots* plots = GetAllPlots()) {
        for (qint32 i = 0; i < plots->GetChildCount(); ++i) {
            if (auto* plot = dynamic_cast<CPlot*>(plots->GetChildAt(i))) {
                plot->CopyAxisTransform(true, &x);
                plot->CopyAxisTransform(false, &y);
            }
        }
    }
}

// --- Input ----------------------------------------------------------------------------------------

void CZV_CTParameterGraph::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        CDataTransfer packet;
        SendMessage(CCanvasWidget::MOUSE_PRESSED, -1, &packet);
        LogNameValue(QStringLiteral("Param Graph Clicked"), GetStringProperty(kUserNameKey), kLogBasic);
    }
    QWidget::mousePressEvent(event);
}

void CZV_CTParameterGraph::keyPressEvent(QKeyEvent* event)
{
    CZV_CellTypeParameter* profile = GetProfile();
    if (event->key() != Qt::Key_Delete || !profile) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (!(event->modifiers() & Qt::ShiftModifier)) {
        const auto answer = CPromptService::Question(this, tr("Are You Sure?"),
                                                     tr("Are you sure you want to delete this expression profile? "),
                                                     CPromptService::Yes | CPromptService::No);
        // A declined deletion ends here: passed on, the key would reach the canvas, which deletes
        // its selected objects (the cell type's frame among them).
        if (answer != CPromptService::Yes) {
            event->accept();
            return;
        }
    }
    LogNameValue(QStringLiteral("Delete Measurement From Model"), profile->GetStringProperty(kUserNameKey), kLogBasic);
    DeleteParameterFromModel();
}

// --- Class ----------------------------------------------------------------------------------------

quint16 CZV_CTParameterGraph::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_CTParameterGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_CTParameterGraph>();
}

QString CZV_CTParameterGraph::GetSourceFileName()
{
    return QStringLiteral("ZV_CTParameterGraph");
}
