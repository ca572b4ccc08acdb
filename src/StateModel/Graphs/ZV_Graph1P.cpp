// The one-parameter graph: registration, its option set, links, the three data passes and the
// requests, messages, notifications and property changes it handles.

#include "StateModel/Graphs/ZV_Graph1P.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_Graph1PAllPlots.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtWidgets/QLabel>

ZV_REGISTER_CLASS(CZV_Graph1P, CZV_CellTypeGraph);
ZV_REGISTER_ACTION(CZV_Graph1P, "OptimizeVLog", CRegisterAction::USER,
                   QCoreApplication::translate("CZV_Graph1P", "Executes VLog fitting process."),
                   ZV_ACTION_HANDLER(CZV_Graph1P, DoOptimizeVLog));

namespace {
constexpr qint32 kFixedScale = 2;
constexpr qint32 kScaleToAllPlots = 1;

double QuantitatedToLinear(CSmartTransform& transform, double value)
{
    const double linear = transform.AcquireTransformation()->QuantitatedToLinear(value);
    transform.ReleaseTransformation();
    return linear;
}
}  // namespace

CZV_Graph1P::CZV_Graph1P()
{
    InitGraph();
}

CZV_Graph1P::CZV_Graph1P(QWidget* parent, const QString& name, const QString& description)
    : CZV_CellTypeGraph(parent, nullptr, name, description)
{
    InitGraph();
}

CZV_Graph1P::~CZV_Graph1P() = default;

void CZV_Graph1P::InitGraph()
{
    ListUserNameOnly();
    SetIntProperty(kUserDeletableKey, 0, kNotifyWhenKeyNotifies);
    SetIntProperty(kTitleHeightKey, 5, kSilent);
}

CZV_CellTypeParameter* CZV_Graph1P::GetShownParameter() const
{
    return dynamic_cast<CZV_CellTypeParameter*>(m_profile.Get());
}

void CZV_Graph1P::SetXAxisAbbreviation(const QString& text, quint32 notifyMode)
{
    SetStringProperty(kXAxisAbbreviationKey, text, notifyMode);
}

CSmartTransform* CZV_Graph1P::DatabaseTransform() const
{
    CZV_CellTypeParameter* profile = GetShownParameter();
    CCommonParameter* entry = profile ? profile->FindDatabaseParameter(false) : nullptr;
    return entry ? dynamic_cast<CSmartTransform*>(entry->GetChild(QStringLiteral("New Linear Transform"))) : nullptr;
}

CZV_Graph1PAllPlots* CZV_Graph1P::GetOptionSet() const
{
    CPlotsWidget* canvas = GetPlotsWidget();
    return canvas ? dynamic_cast<CZV_Graph1PAllPlots*>(canvas->GetAllPlots()) : nullptr;
}

// --- Option set and children ----------------------------------------------------------------------

bool CZV_Graph1P::AdoptOptionSet()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return false;
    if (dynamic_cast<CZV_Graph1PAllPlots*>(canvas->GetAllPlots()))
        return false;
    SetAllPlots(canvas, new CZV_Graph1PAllPlots(QStringLiteral("AllPlots"), QString()));
    return true;
}

void CZV_Graph1P::CreateChildren()
{
    CGraphWidget::CreateChildren();
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->SetBoolProperty(CPlotsWidget::kPlotsEliminateBackgroundBleedThroughKey, true, kNotifyWhenKeyNotifies);
    if (CAxisWidget* y = GetYAxisArea()) {
        y->SetBoolProperty(CAxisWidget::kAxisLockMinScaleToZeroKey, true, kSilent);
        y->SetIntProperty(CAxisWidget::kAxisScalingModeKey, kScaleToAllPlots, kSilent);
    }
    AdoptOptionSet();
}

void CZV_Graph1P::OnFinishAdd()
{
    const bool installed = AdoptOptionSet();
    if (CAxisWidget* y = GetYAxisArea())
        y->LabelMenuEnabled = false;
    if (installed)
        RescaleAxes();
    CZV_CellTypeGraph::OnFinishAdd();
}

void CZV_Graph1P::OnChildrenSerialized(CArchive& archive)
{
    if (archive.IsLoading()) {
        AdoptOptionSet();
        // Old documents kept a histogram list under the graph; it is recounted now.
        for (qint32 i = GetChildCount() - 1; i >= 0; --i) {
            CDumbObject* child = GetChildAt(i);
            if (child && child->GetClassName() == QStringLiteral("CZV_AllHistData"))
                DeleteChild(child, false, false);
        }
    }
    CZV_CellTypeGraph::OnChildrenSerialized(archive);
}

void CZV_Graph1P::CreateAllCommunications()
{
    CZV_CellTypeMap* model = RequestModelDocument();
    if (GetParentObject() && !HasFlaggedAncestor() && GetTopOwner()) {
        if (!GetCellType()) {
            if (CZV_CellType* cellType = RequestCellType())
                m_stages.Set(cellType->GetAllCellTypeZones());
        }
        if (model)
            CIRegisterNotify(model, MODEL_NOTIFICATION, kAliasSameAsId, 10);
        if (GetCellType())
            CIRegisterNotify(GetCellType(), CELL_TYPE_CHANGED, kAliasSameAsId, 10);
    }
    CGraphWidget::CreateAllCommunications();
    SetLinksCreated(true);
}

// --- Passes ---------------------------------------------------------------------------------------

void CZV_Graph1P::RescaleAxes()
{
    if (m_rescaling)
        return;
    m_rescaling = true;
    RefreshPlotData();
    if (m_prepared) {
        ProcessPlotEvents();
        FinishPlotData();
    }
    m_rescaling = false;
}

void CZV_Graph1P::RefreshPlotData()
{
    CZV_CellType* cellType = GetCellType();
    if (m_refreshing || !cellType)
        return;
    m_prepared = false;
    m_profile.Set(nullptr);
    if (QLabel* title = GetTitleLabel())
        title->setVisible(!title->text().isEmpty());
    const QList<CZV_CellTypeParameter*> profiles = cellType->GetProfiles();
    CAxisWidget* xAxis = GetXAxisArea();
    if (xAxis) {
        QStringList names;
        for (CZV_CellTypeParameter* profile : profiles)
            names << profile->GetStringProperty(kUserNameKey);
        xAxis->ParameterNames = names;
        xAxis->LabelMenuEnabled = true;
        QWidget* mainWindow = GetMainWindow();
        xAxis->TransformMenuEnabled = mainWindow && mainWindow->property("developMode").toBool();
    }
    CZV_AllCellTypeParameters* list = cellType->GetAllCellTypeParameters();
    if (profiles.isEmpty() || !list)
        return;
    QString name = GetStringProperty(kXAxisNameKey);
    if (!name.isEmpty()) {
        const qint32 index = list->IndexOfParameter(name);
        if (index < 0)
            return;
        SetAxisParameter(this, xAxis, index);
    } else {
        SetAxisParameter(this, xAxis, 0);
        name = profiles.first()->GetStringProperty(kNameKey);
        SetXAxisName(name, kNotifyWhenKeyNotifies);
    }
    auto* profile = dynamic_cast<CZV_CellTypeParameter*>(list->FindParameter(name));
    if (!profile)
        return;
    m_profile.Set(profile);
    SetXAxisAbbreviation(profile->GetStringProperty(CZV_CellTypeParameter::kParameterAbbreviationKey),
                         kNotifyWhenKeyNotifies);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;

    CSmartTransform& x = canvas->GetXTransform();
    if (CSmartTransform* display = profile->GetTransform())
        canvas->SetXTransform(display);
    if (xAxis) {
        xAxis->AdoptTransformRange(&x);
        const bool fixed = xAxis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == kFixedScale;
        x.SetBoolProperty(CSmartTransform::kDataZoomModeKey, fixed, kNotifyWhenKeyNotifies);
        if (fixed) {
            x.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey,
                                QuantitatedToLinear(x, xAxis->GetDoubleProperty(CAxisWidget::kAxisLowScaleKey)),
                                kNotifyWhenKeyNotifies);
            x.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey,
                                QuantitatedToLinear(x, xAxis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)),
                                kNotifyWhenKeyNotifies);
        }
        x.UpdateTransformation();
    }
    CSmartTransform& y = canvas->GetYTransform();
    if (CAxisWidget* yAxis = GetYAxisArea()) {
        yAxis->SetIntProperty(CAxisWidget::kAxisTypeKey, 0, kNotifyWhenKeyNotifies);
        yAxis->SetAxisLabel(tr("Frequency"), kNotifyWhenKeyNotifies);
        y.SetIntProperty(CSmartTransform::kTransformTypeKey, 0, kNotifyWhenKeyNotifies);
        y.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0.0, kNotifyWhenKeyNotifies);
        yAxis->AdoptTransformRange(&y);
        const bool fixed = yAxis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == kFixedScale;
        y.SetBoolProperty(CSmartTransform::kDataZoomModeKey, fixed, kNotifyWhenKeyNotifies);
        if (fixed) {
            y.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey,
                                QuantitatedToLinear(y, yAxis->GetDoubleProperty(CAxisWidget::kAxisLowScaleKey)),
                                kNotifyWhenKeyNotifies);
            y.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey,
                                QuantitatedToLinear(y, yAxis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)),
                                kNotifyWhenKeyNotifies);
        }
        y.UpdateTransformation();
    }
    CGraphWidget::RefreshPlotData();
    m_prepared = true;
    m_refreshing = true;
}

void CZV_Graph1P::ProcessPlotEvents()
{
    if (m_prepared)
        CGraphWidget::ProcessPlotEvents();
}

void CZV_Graph1P::FinishPlotData()
{
    if (!m_prepared)
        return;
    CPlotsWidget* canvas = GetPlotsWidget();
    if (canvas)
        canvas->FinishPlotData();
    UpdateAxes();
    if (canvas) {
        CDataTransfer packet;
        canvas->ApplyPageOperation(CCanvasWidget::kForwardNotify, 0, this, CAxisWidget::SCALING_CHANGED, &packet);
        canvas->SetCacheStale();
    }
    SetUserName(GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
    m_refreshing = false;
    if (QLabel* title = GetTitleLabel()) {
        const QString text = GetStringProperty(kGraphTitleKey);
        title->setText(text);
        title->setVisible(!text.isEmpty());
    }
}

void CZV_Graph1P::SetParameter(int index)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    CAxisWidget* xAxis = GetXAxisArea();
    CZV_CellType* cellType = GetCellType();
    if (!xAxis || !cellType)
        return;
    if (canvas)
        canvas->setUpdatesEnabled(false);
    SetAxisParameter(this, xAxis, index);
    const QList<CZV_CellTypeParameter*> profiles = cellType->GetProfiles();
    const bool found = index >= 0 && index < profiles.size();
    if (found) {
        SetXAxisName(profiles[index]->GetStringProperty(kNameKey), kNotifyWhenKeyNotifies);
        xAxis->SetIntProperty(CAxisWidget::kAxisScalingModeKey, kScaleToAllPlots, kNotifyWhenKeyNotifies);
    }
    if (canvas)
        canvas->setUpdatesEnabled(true);
    if (found)
        RescaleAxes();
}

void CZV_Graph1P::ShowMeasurement(qint32 index)
{
    CZV_CellType* cellType = GetCellType();
    const QList<CZV_CellTypeParameter*> profiles = cellType ? cellType->GetProfiles() : QList<CZV_CellTypeParameter*>();
    CAxisWidget* xAxis = GetXAxisArea();
    if (!xAxis || index < 0 || index >= profiles.size())
        return;
    SetAxisParameter(this, xAxis, index);
    SetXAxisName(profiles[index]->GetStringProperty(kNameKey), kNotifyWhenKeyNotifies);
    xAxis->SetIntProperty(CAxisWidget::kAxisScalingModeKey, kScaleToAllPlots, kNotifyWhenKeyNotifies);
    RescaleAxes();
}

// --- Messages and notifications -------------------------------------------------------------------

bool CZV_Graph1P::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return false;
    if (id == RESCALE_MESSAGE) {
        RescaleAxes();
        return true;
    }
    if (id == CAxisWidget::X_PARAMETER_CHOSEN) {
        ShowMeasurement(parameter);
        return true;
    }
    if (id == CAxisWidget::EDIT_TRANSFORMATION) {
        EditMeasurementTransform(parameter);
        return true;
    }
    return CZV_CellTypeGraph::ProcessMessage(sender, id, parameter, packet);
}

bool CZV_Graph1P::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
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
        if (id == CELL_TYPE_CHANGED) {
            if (isVisible())
                if (CPlotsWidget* canvas = GetPlotsWidget())
                    canvas->update();
            return true;
        }
        if (id == MODEL_NOTIFICATION) {
            switch (code) {
            case kModelRefitted:
                RefreshPlotData();
                if (m_prepared) {
                    ProcessPlotEvents();
                    FinishPlotData();
                }
                break;
            case kNamesChanged: {
                const QVariant* name = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
                const QVariant* userName = packet ? packet->GetArg(CDataTransfer::ArgName(2)) : nullptr;
                if (name && GetStringProperty(kXAxisNameKey) == name->toString()) {
                    CAxisWidget* axis = GetXAxisArea();
                    const QString newName = userName ? userName->toString() : QString();
                    if (axis && axis->GetIntProperty(CAxisWidget::kAxisParameterKey) < 0) {
                        SetXAxisName(newName, kNotifyWhenKeyNotifies);
                        if (CZV_AllCellTypeParameters* list = cellType->GetAllCellTypeParameters()) {
                            const qint32 index = list->IndexOfParameter(newName);
                            if (index >= 0)
                                SetAxisParameter(this, axis, index);
                        }
                    } else if (axis) {
                        axis->SetAxisLabel(newName, kNotifyWhenKeyNotifies);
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
                if (!IsInOptimizationMode())
                    FinishPlotData();
                return true;
            default:
                break;
            }
        }
    }
    return CZV_CellTypeGraph::OnNotify(sender, id, code, packet);
}

void CZV_Graph1P::OnPropertyChanged(CDataTransfer* packet)
{
    if (CArchive::IsArchiveActive() || !GetCellType())
        return;
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (key && key->toInt() == kXAxisNameKey) {
        if (control && control->toInt() == 4)
            return;
        CZV_AllCellTypeParameters* list = GetCellType()->GetAllCellTypeParameters();
        auto* profile = list ? dynamic_cast<CZV_CellTypeParameter*>(list->FindParameter(GetStringProperty(kXAxisNameKey)))
                             : nullptr;
        if (profile) {
            SetXAxisAbbreviation(profile->GetAbbreviation(), kNotifyWhenKeyNotifies);
            UpdateUserName();
        }
        return;
    }
    CZV_CellTypeGraph::OnPropertyChanged(packet);
}

void CZV_Graph1P::UpdateUserName()
{
    if (!CanNameItself())
        return;
    ApplyUserName(QStringLiteral("%1_ID%2_%3")
                      .arg(CellTypeUserName())
                      .arg(FramePosition())
                      .arg(GetStringProperty(kXAxisAbbreviationKey)));
}

quint16 CZV_Graph1P::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_Graph1P::GetClassIcon()
{
    return zv::ClassIcon<CZV_Graph1P>();
}

QString CZV_Graph1P::GetSourceFileName()
{
    return QStringLiteral("ZV_Graph1P");
}
