// The two-parameter probability contours: keys, the grids of the data passes, the traced levels
// and their colours, and the paint.

#include "StateModel/Renderers/ZV_PlotGraph2PContours.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Configuration/CConfiguration.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_PlotGraph2PModelLink.h"
#include "mathematics/CContour.h"

#include <QtGui/QPainter>

#include <algorithm>

ZV_REGISTER_CLASS(CZV_PlotGraph2PContours, CZV_ParamPlot);

using Contours = CZV_PlotGraph2PContours;
ZV_REGISTER_PROPERTY_KEY(Contours::kShowOtherCellTypesKey, "PlotCTParamShowOtherCellTypes", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Contours::kShowWasteKey, "PlotCTParamShowWaste", PropertyType::Switch, false);

namespace {

// The key of this layer alone; the shared ones are set up with ContourLayer.h.
const zv::KeyCaption kKeyTexts[] = {
    {Contours::kShowWasteKey, QT_TRANSLATE_NOOP("QObject", "Unclassified"),
     QT_TRANSLATE_NOOP("QObject", "Check to show the unclassified events."), true},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotGraph2PContours::CZV_PlotGraph2PContours()
{
    InitContourProperties();
}

CZV_PlotGraph2PContours::CZV_PlotGraph2PContours(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitContourProperties();
}

CZV_PlotGraph2PContours::~CZV_PlotGraph2PContours() = default;

void CZV_PlotGraph2PContours::InitContourProperties()
{
    FirstConstruction().Run([] {
        zv::contours::SetUpContourKeys();
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetChoices(kShowOtherCellTypesKey, {QObject::tr("None"), QObject::tr("Show All")});
    });
    ClearProperties();
    zv::contours::AddContourProperties(this);
    m_cellTypesItem = AddProperty(kShowOtherCellTypesKey, 1, 0);
    if (m_cellTypesItem)
        m_cellTypesItem->SetEditor(new CPropertyStringComboBoxEditor(CellTypeChoices(), false, true));
    AddProperty(kShowWasteKey, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_CellTypeMap* CZV_PlotGraph2PContours::GetModel() const
{
    return dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
}

std::vector<quint32> CZV_PlotGraph2PContours::ColorList() const
{
    return zv::contours::ContourColorList(this);
}

QStringList CZV_PlotGraph2PContours::CellTypeChoices() const
{
    QStringList choices = {QObject::tr("None"), QObject::tr("Show All")};
    CZV_CellTypeMap* model = GetModel();
    if (CZV_AllCellTypes* list = model ? model->GetAllCellTypes() : nullptr)
        for (qint32 i = 1; i < list->GetChildCount(); ++i)
            choices << list->GetChildAt(i)->GetStringProperty(kUserNameKey);
    return choices;
}

// --- Data passes ----------------------------------------------------------------------------------

void CZV_PlotGraph2PContours::PrepareData()
{
    m_prepared = false;
    m_finished = false;
    CZV_CellTypeMap* model = GetModel();
    CZV_AllCellTypes* list = model ? model->GetAllCellTypes() : nullptr;
    if (!GetBoolProperty(kEnableContoursKey) || !list)
        return;
    CZV_ParamPlot::PrepareData();
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    m_ownId = list->IndexOfChild(cellType) + 1;
    if (m_ownId <= 0)
        return;
    m_chosenId = GetIntProperty(kShowOtherCellTypesKey);
    const bool showAll = m_chosenId == 1;
    const bool unclassified =
        GetBoolProperty(kShowWasteKey) || !model->GetAnalysisCellTypes().contains(cellType);
    const qint32 count = list->GetChildCount();
    for (auto it = m_sets.begin(); it != m_sets.end();)
        it = it->first > count ? m_sets.erase(it) : std::next(it);
    for (qint32 n = 0; n <= count; ++n) {
        const bool wanted = (n == 0 && unclassified) || n == m_ownId || (n > 1 && (n == m_chosenId || showAll));
        if (!wanted) {
            m_sets.erase(n);
            continue;
        }
        auto& set = m_sets[n];
        if (!set) {
            set = std::make_unique<ContourLevelSet>();
            set->cellTypeId = n;
        }
        set->Reset();
    }
    m_packet = model->GetCurrentPacket();
    CRCGroup* transformed = m_packet ? m_packet->GetTransformed() : nullptr;
    if (!transformed)
        return;
    m_idColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    if (m_idColumn < 0)
        return;
    // Not read here, but named so that the dots' pass over the same columns serves both layers.
    m_colorColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone Colors"));
    m_zoneColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone IDs"));
    CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
    CSmartObject* graph = GetGraphWidget();
    if (!profiles || profiles->GetChildCount() == 0 || !graph)
        return;
    auto* xProfile = dynamic_cast<CZV_CellTypeParameter*>(
        profiles->FindParameter(graph->GetStringProperty(CGraphWidget::kXAxisNameKey)));
    auto* yProfile = dynamic_cast<CZV_CellTypeParameter*>(
        profiles->FindParameter(graph->GetStringProperty(CGraphWidget::kYAxisNameKey)));
    if (!xProfile || !yProfile)
        return;
    m_xColumn = xProfile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
    m_yColumn = yProfile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
    if (m_xColumn < 0 || m_yColumn < 0)
        return;
    if (CPlotsWidget* canvas = GetPlotsWidget()) {
        SetScaleRange3(canvas->GetXTransform(), 0, 99);
        SetScaleRange3(canvas->GetYTransform(), 0, 99);
        m_prepared = true;
        SharedEventPass().Request(this, EventRequest());
    }
}

zv::profile::EventPassRequest CZV_PlotGraph2PContours::EventRequest() const
{
    zv::profile::EventPassRequest request;
    request.transformedStates = true;
    zv::contours::RequestGrids(m_sets, request);
    return request;
}

void CZV_PlotGraph2PContours::AccumulateEvents()
{
    if (!m_prepared || !m_packet || !GetPlotsWidget())
        return;
    if (m_packet->GetUsedRows() <= 0)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms || !m_packet->LockData())
        return;
    // The grids come from the event pass the graph's layers share.
    const std::vector<zv::profile::IdentifierResult>& results = SharedEventPass().Results(
        this,
        LockedEventSource(m_packet, zv::plots2p::EventPassColumns(m_idColumn, m_xColumn, m_yColumn, m_colorColumn,
                                                                  m_zoneColumn)),
        EventRequest(), transforms.x, transforms.y);
    zv::contours::AddPassGrids(m_sets, results);
    m_packet->UnlockData();
}

void CZV_PlotGraph2PContours::FinishData()
{
    CZV_CellTypeMap* model = GetModel();
    CZV_AllCellTypes* list = model ? model->GetAllCellTypes() : nullptr;
    if (!m_prepared || m_busy || !list)
        return;
    if (!m_contour)
        m_contour = std::make_unique<CContour>();
    m_busy = true;
    const double interval = ProbabilityIntervalValue(GetIntProperty(kProbabilityIntervalKey));
    const double base = GetDoubleProperty(kBaseContourKey);
    m_range = ContourLevelRange();
    const bool smoothed = GetBoolProperty(kSmoothContoursKey);
    const qint32 span = GetClampedInt(kSmoothingSpanKey);
    for (auto& [key, set] : m_sets) {
        set->ClearLevels();
        const CZV_CellType* source = key == 0 ? list->GetOtherEvents() : list->GetCellTypeAt(key - 1);
        if (source)
            set->color = source->GetUIntProperty(CZV_CellType::kCellTypeColorKey);
        zv::contours::TraceSetLevels(*m_contour, *set, span, smoothed, interval, base, m_range);
    }
    zv::contours::AssignLevelColors(m_sets, ColorList(), m_range);
    m_finished = true;
    m_busy = false;
}

// --- Paint ----------------------------------------------------------------------------------------

void CZV_PlotGraph2PContours::Paint(QPainter* painter)
{
    if (!painter || !GetBoolProperty(kEnableContoursKey) || !m_finished || !GetPlotsWidget())
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    zv::contours::PaintLevelSets(painter, this, m_sets, *transforms.x, *transforms.y, false);
}

// --- Modes and changes ------------------------------------------------------------------------------

void CZV_PlotGraph2PContours::EnterOptimizationMode()
{
    m_savedShowWaste = GetBoolProperty(kShowWasteKey);
    m_savedOtherCellTypes = GetIntProperty(kShowOtherCellTypesKey);
    SetBoolProperty(kShowWasteKey, false, kSilent);
    SetIntProperty(kShowOtherCellTypesKey, 0, kSilent);
}

void CZV_PlotGraph2PContours::LeaveOptimizationMode()
{
    SetBoolProperty(kShowWasteKey, m_savedShowWaste, kSilent);
    SetIntProperty(kShowOtherCellTypesKey, m_savedOtherCellTypes, kSilent);
}

void CZV_PlotGraph2PContours::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget());
    if (!key || (control && control->toInt() == 4) || !graph)
        return;
    const qint32 id = key->toInt();
    if (id == kShowWasteKey || zv::contours::TracesAgain(id)) {
        PrepareData();
        AccumulateEvents();
        FinishData();
        CGraphWidget::InvalidatePlots(graph);
    } else if (zv::contours::RepaintsOnly(id)) {
        CGraphWidget::InvalidatePlots(graph);
    }
}

void CZV_PlotGraph2PContours::CreateAllCommunications()
{
    if (GetRoot() && GetTopOwner()) {
        m_model.Set(zv::plots2p::RequestModelDocument(this));
        zv::plots2p::AddPreferences(this, {kEnableContoursKey, kLineWeightKey, kColorModeKey},
                                    QStringLiteral("Contours"));
    }
    CZV_ParamPlot::CreateAllCommunications();
}

void CZV_PlotGraph2PContours::OnAddedToParent()
{
    CZV_ParamPlot::OnAddedToParent();
    if (!m_contour)
        m_contour = std::make_unique<CContour>();
}

void CZV_PlotGraph2PContours::PrepareForEdit()
{
    if (m_cellTypesItem)
        if (auto* editor = dynamic_cast<CPropertyStringComboBoxEditor*>(m_cellTypesItem->GetEditor()))
            editor->SetItems(CellTypeChoices(), {});
    CZV_ParamPlot::PrepareForEdit();
}

QString CZV_PlotGraph2PContours::GetDescription()
{
    return QObject::tr("This is part of the Edit Graphic Options for 2P plots.           It configures the display of "
                       "contours.");
}

QString CZV_PlotGraph2PContours::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotGraph2PContours");
}
