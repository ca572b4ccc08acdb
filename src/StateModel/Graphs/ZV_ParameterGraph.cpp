// The expression-profile graph: registration, its plots, its links to the model and the cell
// type, and the requests, messages, notifications and property changes it handles.

#include "StateModel/Graphs/ZV_ParameterGraph.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"
#include "StateModel/Renderers/ZV_PlotCTParamDots.h"
#include "WidgetComponents/CToolArea.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

ZV_REGISTER_CLASS(CZV_ParameterGraph, CZV_CellTypeGraph);

ZV_REGISTER_PROPERTY_KEY(CZV_ParameterGraph::kYAxisAbbreviationKey, "YAxisAbbreviation", PropertyType::Text, QString());

static_assert(CZV_ParameterGraph::PROFILE_NOTIFICATION == CZV_CellTypeParameter::PROFILE_NOTIFICATION);
static_assert(CZV_ParameterGraph::MODEL_NOTIFICATION == CZV_CellTypeMap::MODEL_NOTIFICATION);

namespace {

// The plots and the classes that draw them, bottom layer first.  A class that is not registered
// in this program is left out.
struct PlotEntry
{
    const char* name;
    const char* className;
};

constexpr PlotEntry kPlots[] = {
    {"Surface", "CZV_PlotCTParamSurface"},     {"Dots", "CZV_PlotCTParamDots"},
    {"Contours", "CZV_PlotCTParamContours"},   {"Means", "CZV_PlotCTParamMeans"},
    {"Conf Limits", "CZV_PlotCTParamConfLimits"}, {"High Low", "CZV_PlotCTParamHighLow"},
    {"Model", "CZV_PlotCTParamModel"},         {"Animate", "CZV_PlotCTParamAnimation"},
};

CPlot* CreatePlot(const PlotEntry& entry)
{
    bool found = false;
    const qint32 id = CIdentificationSystem::FindClassId(QString::fromLatin1(entry.className), &found);
    if (!found)
        return nullptr;
    CIdentificationSystem* made = CIdentificationSystem::CreateObject(id);
    auto* plot = dynamic_cast<CPlot*>(made);
    if (!plot)
        delete made;
    return plot;
}

}  // namespace

const QStringList& CZV_ParameterGraph::PlotNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const PlotEntry& entry : kPlots)
            list << QString::fromLatin1(entry.name);
        return list;
    }();
    return names;
}

CZV_ParameterGraph::CZV_ParameterGraph()
{
    InitGraphProperties();
}

CZV_ParameterGraph::CZV_ParameterGraph(QWidget* parent, const QString& name, const QString& description)
    : CZV_CellTypeGraph(parent, nullptr, name, description)
{
    InitGraphProperties();
}

CZV_ParameterGraph::~CZV_ParameterGraph() = default;

void CZV_ParameterGraph::InitGraphProperties()
{
    ListUserNameOnly();
}

CZV_CellTypeParameter* CZV_ParameterGraph::GetProfile() const
{
    return dynamic_cast<CZV_CellTypeParameter*>(m_profile.Get());
}

CZV_PlotCTParamDots* CZV_ParameterGraph::GetDotsPlot() const
{
    return dynamic_cast<CZV_PlotCTParamDots*>(FindPlotByName(GetPlotsWidget(), QStringLiteral("Dots")));
}

QString CZV_ParameterGraph::AbbreviationOf(CZV_CellTypeParameter* profile)
{
    return profile ? profile->GetAbbreviation() : QString();
}

// --- Children and links ----------------------------------------------------------------------------

void CZV_ParameterGraph::CreateChildren()
{
    CGraphWidget::CreateChildren();
    if (QLabel* title = GetTitleLabel())
        title->hide();
    SetIntProperty(kTitleHeightKey, 5, kNotifyWhenKeyNotifies);
    ApplyMarkerChannelSizes(this);
    CPlotsWidget* canvas = GetPlotsWidget();
    for (const PlotEntry& entry : kPlots) {
        const QString name = QString::fromLatin1(entry.name);
        // A graph read from a document has its plots with their settings already.
        if (FindPlotByName(canvas, name))
            continue;
        if (CPlot* plot = CreatePlot(entry)) {
            // A renderer that names itself (the high-low layer is "Hi-Lo") keeps its name.
            if (plot->GetStringProperty(kUserNameKey).isEmpty())
                plot->SetUserName(name, kSilent);
            AddPlot(canvas, name, plot);
        }
    }
    if (CToolArea* tools = GetToolArea())
        if (auto* layout = qobject_cast<QBoxLayout*>(tools->layout()))
            layout->addStretch();
}

void CZV_ParameterGraph::CreateAllCommunications()
{
    CZV_CellTypeMap* model = RequestModelDocument();
    if (GetParentObject() && !HasFlaggedAncestor() && model && GetTopOwner()) {
        CZV_CellType* cellType = RequestCellType();
        if (!cellType || !cellType->GetAllCellTypeParameters())
            return;
        CIRegisterNotify(model, MODEL_NOTIFICATION, kAliasSameAsId, 10);
        CIRegisterNotify(cellType, CELL_TYPE_CHANGED, kAliasSameAsId, 10);
        CIRegisterNotify(cellType, CELL_TYPE_ANIMATION, kAliasSameAsId, 10);
    }
    CGraphWidget::CreateAllCommunications();
    SetLinksCreated(true);
}

void CZV_ParameterGraph::LinkProfile(CZV_CellTypeParameter* profile)
{
    CZV_CellTypeParameter* old = GetProfile();
    if (profile != old) {
        if (old)
            RemoveNotify(old, PROFILE_NOTIFICATION);
        if (profile)
            CIRegisterNotify(profile, PROFILE_NOTIFICATION, kAliasSameAsId, 10);
    }
    m_profile.Set(profile);
    if (CAllPlots* plots = GetAllPlots()) {
        for (qint32 i = 0; i < plots->GetChildCount(); ++i)
            if (auto* plot = dynamic_cast<CZV_ParamPlot*>(plots->GetChildAt(i)))
                plot->SetProfile(profile);
    }
}

// --- Requests, messages, notifications ------------------------------------------------------------

bool CZV_ParameterGraph::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (packet && id == PROFILE_REQUEST) {
        packet->SetArg(QStringLiteral("CellTypeParameter"),
                       ObjectAddress(GetProfile() ? static_cast<CCommonInterface*>(GetProfile()) : nullptr));
        return true;
    }
    return CZV_CellTypeGraph::ProcessRequest(sender, id, packet);
}

bool CZV_ParameterGraph::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return false;
    if (id == CCanvasWidget::MOUSE_PRESSED) {
        if (packet)
            packet->SetArg(QStringLiteral("Parameter Address"),
                           ObjectAddress(GetProfile() ? static_cast<CCommonInterface*>(GetProfile()) : nullptr));
        return CZV_CellTypeGraph::ProcessMessage(sender, id, parameter, packet);
    }
    if (id == CAxisWidget::Y_PARAMETER_CHOSEN) {
        ChangeParameter(parameter);
        return true;
    }
    if (id == CAxisWidget::EDIT_TRANSFORMATION) {
        EditMeasurementTransform(parameter);
        return true;
    }
    return CZV_CellTypeGraph::ProcessMessage(sender, id, parameter, packet);
}

void CZV_ParameterGraph::ScheduleCanvasRepaint()
{
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->update();
}

void CZV_ParameterGraph::ReannounceUserName()
{
    SetUserName(GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
}

bool CZV_ParameterGraph::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return false;
    if (id == MODEL_NOTIFICATION && code == kFitBegins) {
        EnterOptimizationMode();
        return true;
    }
    if (id == MODEL_NOTIFICATION && code == kFitEnds) {
        LeaveOptimizationMode();
        return true;
    }
    if (cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey)) {
        if (id == CELL_TYPE_CHANGED || id == PROFILE_NOTIFICATION) {
            ScheduleCanvasRepaint();
            return true;
        }
        if (id == CELL_TYPE_ANIMATION) {
            m_animationPhase = code;
            if (isVisible())
                ScheduleCanvasRepaint();
            return true;
        }
        if (id == MODEL_NOTIFICATION) {
            switch (code) {
            case kModelRefitted:
                RescaleAxes();
                ReannounceUserName();
                return true;
            case kAbbreviationChanged: {
                const QVariant* name = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
                const QVariant* userName = packet ? packet->GetArg(CDataTransfer::ArgName(2)) : nullptr;
                const QString changed = name ? name->toString() : QString();
                if (!changed.isEmpty() && GetStringProperty(kYAxisNameKey) == changed) {
                    CAxisWidget* axis = GetYAxisArea();
                    if (axis && axis->GetIntProperty(CAxisWidget::kAxisParameterKey) < 0) {
                        SetYAxisName(changed, kNotifyWhenKeyNotifies);
                        if (CZV_AllCellTypeParameters* list = cellType->GetAllCellTypeParameters()) {
                            const qint32 index = list->IndexOfParameter(changed);
                            if (index >= 0)
                                SetAxisParameter(this, axis, index);
                        }
                    } else if (axis) {
                        axis->SetAxisLabel(userName ? userName->toString() : QString(), kNotifyWhenKeyNotifies);
                    }
                }
                return true;
            }
            case kPreparePass:
                if (!IsInOptimizationMode())
                    RefreshPlotData();
                return true;
            case kEventPass:
                if (!IsInOptimizationMode())
                    ProcessPlotEvents();
                return true;
            case kFinishPass:
                if (!IsInOptimizationMode()) {
                    FinishPlotData();
                    RescaleAxes();
                }
                ReannounceUserName();
                return true;
            default:
                break;
            }
        }
    }
    return CZV_CellTypeGraph::OnNotify(sender, id, code, packet);
}

void CZV_ParameterGraph::OnPropertyChanged(CDataTransfer* packet)
{
    if (CArchive::IsArchiveActive())
        return;
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    CZV_CellType* cellType = GetCellType();
    if (key && key->toInt() == kYAxisNameKey && (!control || control->toInt() != 4) && cellType &&
        cellType->GetAllCellTypeParameters()) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(
            cellType->GetAllCellTypeParameters()->FindParameter(GetStringProperty(kYAxisNameKey)));
        if (profile) {
            SetStringProperty(kYAxisAbbreviationKey, AbbreviationOf(profile), kNotifyWhenKeyNotifies);
            UpdateUserName();
        }
        return;
    }
    CZV_CellTypeGraph::OnPropertyChanged(packet);
}

void CZV_ParameterGraph::OnFinishAdd()
{
    RescaleAxes();
    CZV_CellTypeGraph::OnFinishAdd();
    CAxisWidget* xAxis = GetXAxisArea();
    CAxisWidget* yAxis = GetYAxisArea();
    if (xAxis && GetCellType()) {
        xAxis->SetDoubleProperty(CAxisWidget::kAxisMinScaleKey, 0.0, kNotifyLoaded);
        xAxis->SetAxisLabel(GetCellType()->GetStringProperty(CZV_CellType::kStateIndexLabelKey), kNotifyLoaded);
        xAxis->SetBoolProperty(CAxisWidget::kShowAxisLabelKey, true, kNotifyLoaded);
        SyncAxisAreaWidths(this);
        xAxis->ApplyAxisProperties(true);
        xAxis->SetBoolProperty(CAxisWidget::kAxisExtendedEditorKey, false, kNotifyLoaded);
        xAxis->LabelMenuEnabled = false;
    }
    if (yAxis) {
        yAxis->SetBoolProperty(CAxisWidget::kAxisExtendedEditorKey, false, kNotifyLoaded);
        yAxis->LabelMenuEnabled = true;
        yAxis->ApplyAxisProperties(true);
    }
    setMinimumHeight(50);
}

void CZV_ParameterGraph::OnChildrenSerialized(CArchive& archive)
{
    CZV_CellTypeGraph::OnChildrenSerialized(archive);
    if (archive.IsLoading())
        RescaleAxes();
}

// --- Class ----------------------------------------------------------------------------------------

quint16 CZV_ParameterGraph::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_ParameterGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_ParameterGraph>();
}

QString CZV_ParameterGraph::GetSourceFileName()
{
    return QStringLiteral("ZV_ParameterGraph");
}
