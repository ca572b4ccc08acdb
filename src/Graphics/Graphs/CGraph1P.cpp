// The one-parameter graph: registration, its children and axes, the data cycle over the chosen
// measurement, the axis messages, the database notification, its tools and its menu.

#include "Graphics/Graphs/CGraph1P.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "Transforms/CSmartTransform.h"
#include "Graphics/Canvas/CCanvasCreationMode.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CDrag1PRegion.h"
#include "Graphics/Graphs/CPlot1P.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/IconCache.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"

#include <QtGui/QAction>
#include <QtWidgets/QLabel>

using Axis = CAxisWidget;
using Transform = CSmartTransform;

ZV_REGISTER_CLASS(CGraph1P, CGraphWidget);

const QString CGraph1P::kHistogramPlotName = QStringLiteral("All Histogram Populations");

namespace {

// A fixed axis (mode 2) shows the user's range: the transform zooms onto the axis's low and high
// ends; any other mode shows the whole range.
void ApplyFixedRange(Transform& transform, const CAxisWidget* axis)
{
    if (axis && axis->GetIntProperty(Axis::kAxisScalingModeKey) == Axis::kFixedScale) {
        transform.SetBoolProperty(Transform::kDataZoomModeKey, true, CPropertyManager::kSilent);
        transform.SetDoubleProperty(Transform::kLowLinearRangeKey,
                                    transform.QuantitatedToLinear(axis->GetDoubleProperty(Axis::kAxisLowScaleKey)),
                                    CPropertyManager::kSilent);
        transform.SetDoubleProperty(Transform::kHighLinearRangeKey,
                                    transform.QuantitatedToLinear(axis->GetDoubleProperty(Axis::kAxisHighScaleKey)),
                                    CPropertyManager::kSilent);
    } else {
        transform.SetBoolProperty(Transform::kDataZoomModeKey, false, CPropertyManager::kSilent);
    }
}

CTransformedParam* TransformedColumn(CListModeEngine* engine, qint32 index)
{
    CTransformedParamGroup* group = engine ? engine->GetTransformedParamGroup() : nullptr;
    if (!group || index < 0 || index >= group->GetChildCount())
        return nullptr;
    return group->GetColumn(index);
}

}  // namespace

CGraph1P::CGraph1P()
{
    InitGraph1P();
}

CGraph1P::CGraph1P(QWidget* parent, CListModeEngine* engine, const QString& name, const QString& description)
    : CGraphWidget(parent, engine, name, description)
{
    InitGraph1P();
}

CGraph1P::~CGraph1P() = default;

void CGraph1P::InitGraph1P()
{
    m_rescaling = false;
    m_dataReady = false;
}

CPlot1P* CGraph1P::GetHistogramPlot() const
{
    CAllPlots* plots = GetAllPlots();
    return plots ? dynamic_cast<CPlot1P*>(plots->GetPlotAt(0)) : nullptr;
}

// --- Children and axes --------------------------------------------------------------------------

void CGraph1P::CreateChildren()
{
    CGraphWidget::CreateChildren();
    if (CAxisWidget* x = GetXAxisArea())
        x->TransformMenuEnabled = true;
    if (CAxisWidget* y = GetYAxisArea()) {
        y->SetBoolProperty(Axis::kAxisLockMinScaleToZeroKey, true, kNotifyWhenKeyNotifies);
        y->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kScaleToAllPlots, kNotifyWhenKeyNotifies);
    }
    if (!GetParentObject() || HasFlaggedAncestor() || !GetTopOwner())
        return;
    SetUpAxesAndPlot();
    CListModeEngine* engine = GetListModeEngine();
    if (auto* database = engine ? dynamic_cast<CAllCommonParameters*>(engine->GetParameterDatabase()) : nullptr) {
        // A second registration of the same link is refused by the database itself.
        CIRegisterNotify(database, CAllCommonParameters::DATABASE_CHANGED, kAliasSameAsId, kDefaultPriority);
    }
}

void CGraph1P::SetUpAxesAndPlot()
{
    CAxisWidget* x = GetXAxisArea();
    CAxisWidget* y = GetYAxisArea();
    if (!x || !y)
        return;
    if (CListModeEngine* engine = GetListModeEngine()) {
        const QStringList names = engine->GetGroupNames();
        if (!names.isEmpty()) {
            x->SetAxisLabel(names.last(), kNotifyWhenKeyNotifies);
            x->ParameterNames = names;
        }
    }
    x->Painter.SetupScale(0, 0, 256, 10, 40, 5, 5, 10, 0, 10, 1000);

    y->SetAxisLabel(tr("Number"), kNotifyWhenKeyNotifies);
    y->SetIntProperty(Axis::kAxisTypeKey, 0, kNotifyWhenKeyNotifies);
    y->SetDoubleProperty(Axis::kAxisMinScaleKey, 0.0, kNotifyWhenKeyNotifies);
    y->SetBoolProperty(Axis::kAxisLockMinScaleToZeroKey, true, kNotifyWhenKeyNotifies);
    if (CEditPropertyItem* row = y->FindPropertyItem(Axis::kAxisMinScaleKey))
        row->lockState = CEditPropertyItem::Locked;
    y->SetDoubleProperty(Axis::kAxisMaxScaleKey, 1000.0, kNotifyWhenKeyNotifies);
    y->ApplyAxisProperties(false);

    auto* plot = new CPlot1P(kHistogramPlotName, QString());
    plot->SetStringProperty(kUserNameKey, tr("All Histogram Populations"), kSilent);
    plot->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    AddPlot(GetPlotsWidget(), kHistogramPlotName, plot);
}

// --- The data cycle -----------------------------------------------------------------------------

void CGraph1P::RescaleAxes()
{
    if (m_rescaling)
        return;
    m_rescaling = true;
    RefreshPlotData();
    if (m_dataReady) {
        ProcessPlotEvents();
        FinishPlotData();
    }
    m_rescaling = false;
}

CCommonParameter* CGraph1P::FindShownMeasurement()
{
    CListModeEngine* engine = GetListModeEngine();
    const CAxisWidget* x = GetXAxisArea();
    CTransformedParam* column = x ? TransformedColumn(engine, x->GetIntProperty(Axis::kAxisParameterKey)) : nullptr;
    auto* database = column ? dynamic_cast<CAllCommonParameters*>(engine->GetParameterDatabase()) : nullptr;
    return database ? database->FindParameter(column->GetStringProperty(CGroupChild::kLookupNameKey)) : nullptr;
}

void CGraph1P::RefreshPlotData()
{
    m_dataReady = false;
    if (QLabel* title = GetTitleLabel())
        title->setVisible(!title->text().isEmpty());
    CListModeEngine* engine = GetListModeEngine();
    CAxisWidget* x = GetXAxisArea();
    CAxisWidget* y = GetYAxisArea();
    if (!engine || !x || !y)
        return;
    const QStringList names = engine->GetGroupNames();
    x->ParameterNames = names;
    x->LabelMenuEnabled = true;

    CCommonParameter* measurement = nullptr;
    if (!names.isEmpty()) {
        if (!GetStringProperty(kXAxisNameKey).isEmpty()) {
            SetAxisParameter(this, x, x->GetIntProperty(Axis::kAxisParameterKey));
        } else {
            SetAxisParameter(this, x, 0);
            const CTransformedParam* first = TransformedColumn(engine, 0);
            SetStringProperty(kXAxisNameKey, first ? first->GetStringProperty(kNameKey) : QString(),
                              kNotifyWhenKeyNotifies);
        }
        measurement = FindShownMeasurement();
    }
    CPlotsWidget* canvas = GetPlotsWidget();
    if (measurement) {
        const QString abbreviation = measurement->GetStringProperty(CCommonParameter::kAbbreviationKey);
        SetStringProperty(kXAxisAbbreviationKey, abbreviation, kNotifyWhenKeyNotifies);
        x->SetAxisLabel(abbreviation, kNotifyWhenKeyNotifies);
        if (!canvas)
            return;
        canvas->SetXTransform(measurement->GetNewLinearTransform());
        x->AdoptTransformRange(&canvas->GetXTransform());
        ApplyFixedRange(canvas->GetXTransform(), x);

        y->SetIntProperty(Axis::kAxisTypeKey, 0, kNotifyWhenKeyNotifies);
        y->SetAxisLabel(tr("Frequency"), kNotifyWhenKeyNotifies);
        Transform& yTransform = canvas->GetYTransform();
        yTransform.SetIntProperty(Transform::kTransformTypeKey, 0, kSilent);
        yTransform.SetDoubleProperty(Transform::kMinLinearRangeKey, 0.0, kSilent);
        y->AdoptTransformRange(&yTransform);
        ApplyFixedRange(yTransform, y);
    } else if (!ApplyNoMeasurement()) {
        return;
    }
    CGraphWidget::RefreshPlotData();
    m_dataReady = true;
}

bool CGraph1P::ApplyNoMeasurement()
{
    CAxisWidget* x = GetXAxisArea();
    CAxisWidget* y = GetYAxisArea();
    const QString fallback = QStringLiteral("XAxis");
    SetStringProperty(kXAxisAbbreviationKey, fallback, kNotifyWhenKeyNotifies);
    x->SetAxisLabel(fallback, kNotifyWhenKeyNotifies);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return false;
    y->SetIntProperty(Axis::kAxisTypeKey, 0, kNotifyWhenKeyNotifies);
    y->SetAxisLabel(tr("Frequency"), kNotifyWhenKeyNotifies);
    Transform& t = canvas->GetYTransform();
    t.SetIntProperty(Transform::kTransformTypeKey, 0, kSilent);
    t.SetDoubleProperty(Transform::kMinLinearRangeKey, 0.0, kSilent);
    t.SetDoubleProperty(Transform::kLowLinearRangeKey, 0.0, kSilent);
    t.SetDoubleProperty(Transform::kMaxLinearRangeKey, 1.0, kSilent);
    t.SetDoubleProperty(Transform::kHighLinearRangeKey, 1.0, kSilent);
    t.SetBoolProperty(Transform::kDataZoomModeKey, false, kSilent);
    y->AdoptTransformRange(&t);
    return true;
}

void CGraph1P::ProcessPlotEvents()
{
    if (m_dataReady)
        CGraphWidget::ProcessPlotEvents();
}

void CGraph1P::FinishPlotData()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!m_dataReady || !canvas)
        return;
    canvas->FinishPlotData();
    UpdateAxes();
    canvas->ApplyPageOperation(CCanvasWidget::kForwardNotify, kNotifyPlain, this, Axis::SCALING_CHANGED, nullptr);
    canvas->SetCacheStale();
    SetStringProperty(kUserNameKey, GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
    if (QLabel* title = GetTitleLabel())
        title->setText(GetStringProperty(kGraphTitleKey));
}

// --- Messages and notification ------------------------------------------------------------------

bool CGraph1P::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == Axis::X_PARAMETER_CHOSEN || id == Axis::EDIT_TRANSFORMATION) {
        // Without an engine there is nothing to choose from or edit, and nobody else should act.
        if (!GetListModeEngine())
            return false;
        if (id == Axis::X_PARAMETER_CHOSEN)
            ChooseMeasurement(parameter);
        else
            EditShownTransform();
        return true;
    }
    return CGraphWidget::ProcessMessage(sender, id, parameter, packet);
}

void CGraph1P::ChooseMeasurement(qint32 index)
{
    CAxisWidget* x = GetXAxisArea();
    if (!x)
        return;
    SetAxisParameter(this, x, index);
    const CTransformedParam* column = TransformedColumn(GetListModeEngine(), index);
    SetStringProperty(kXAxisNameKey, column ? column->GetStringProperty(kNameKey) : QString(),
                      kNotifyWhenKeyNotifies);
    x->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kScaleToAllPlots, kNotifyWhenKeyNotifies);
    RescaleAxes();
}

void CGraph1P::EditShownTransform()
{
    CCommonParameter* measurement = FindShownMeasurement();
    CSmartTransform* transform = measurement ? measurement->GetNewLinearTransform() : nullptr;
    if (!transform)
        return;
    transform->Edit(false, GetMainWindow());
    if (CAxisWidget* x = GetXAxisArea())
        x->SetIntProperty(Axis::kAxisScalingModeKey, Axis::kScaleToAllPlots, kNotifyWhenKeyNotifies);
    RescaleAxes();
}

bool CGraph1P::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CAllCommonParameters::DATABASE_CHANGED && code == CCommonParameter::kUpdateGraphics) {
        const QVariant* name = packet ? packet->GetArg(QStringLiteral("Name")) : nullptr;
        if ((name ? name->toString() : QString()) == GetStringProperty(kXAxisNameKey))
            RescaleAxes();
    }
    return CGraphWidget::OnNotify(sender, id, code, packet);
}

// --- Tools and menus ----------------------------------------------------------------------------

void CGraph1P::CreateCanvasTools(QWidget* toolArea, QBoxLayout* toolLayout)
{
    CGraphWidget::CreateCanvasTools(toolArea, toolLayout);
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    auto* mode = new CCanvasCreationMode(QStringLiteral("1P Region"), canvas,
                                         new CDrag1PRegion(QStringLiteral("R1"), QString()));
    canvas->AddActionMode(mode, true);
    MakeToolButtonCheckable(mode);
    mode->setIcon(zv::ResourceIcon(QStringLiteral(":/RIDizuvi/Drag1PRegion.png")));
    mode->setToolTip(tr("Region"));
    mode->setStatusTip(tr("Create a 1P region"));
}

void CGraph1P::CreateContextMenuActions(qint32 /*modifiers*/)
{
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!canvas)
        return;
    canvas->ClearContextMenuItems();
    canvas->UpdateActionStates();
    const auto entry = [&](const QString& text, const QString& tip, void (CGraphWidget::*slot)()) {
        auto* action = new QAction(text, this);
        action->setStatusTip(tip);
        connect(action, &QAction::triggered, this, slot);
        canvas->AppendContextMenuItem(action);
    };
    entry(tr("Edit Graphics..."), tr("Edit the graphics"), &CGraphWidget::EditGraphics);
    entry(tr("Copy"), tr("Copy this graph to the clipboard"), &CGraphWidget::CopyToClipboard);
    entry(tr("Save..."), tr("Save a graphic of this graph to disk"), &CGraphWidget::SaveToDisk);
}

void CGraph1P::EditPlotOptions()
{
    CPlotsWidget* canvas = GetPlotsWidget();
    CAllPlots* plots = canvas ? dynamic_cast<CAllPlots*>(canvas->GetChild(QStringLiteral("AllPlots"))) : nullptr;
    if (!plots)
        return;
    CDataTransfer packet;
    plots->DoEditTreeProperties(&packet);
}

// --- Class --------------------------------------------------------------------------------------

quint16 CGraph1P::GetClassVersion() const
{
    return 0;
}

QPixmap CGraph1P::GetClassIcon()
{
    return zv::ClassIcon<CGraph1P>();
}

QString CGraph1P::GetSourceFileName()
{
    return QStringLiteral("Graph1P");
}
