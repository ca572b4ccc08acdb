// The probability contours: keys, the grids of the data passes, the traced levels and the paint.

#include "StateModel/Renderers/ZV_PlotCTParamContours.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CColorPalette.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "mathematics/CContour.h"

#include <QtGui/QPainter>

#include <algorithm>

ZV_REGISTER_CLASS(CZV_PlotCTParamContours, CZV_ParamPlot);

using Contours = CZV_PlotCTParamContours;

namespace {

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CZV_PlotCTParamContours::CZV_PlotCTParamContours()
{
    InitContourProperties();
}

CZV_PlotCTParamContours::CZV_PlotCTParamContours(const QString& name, const QString& description)
    : CZV_ParamPlot(name, description)
{
    InitContourProperties();
}

CZV_PlotCTParamContours::~CZV_PlotCTParamContours() = default;

void CZV_PlotCTParamContours::InitContourProperties()
{
    FirstConstruction().Run([] { zv::contours::SetUpContourKeys(); });
    ClearProperties();
    zv::contours::AddContourProperties(this);
    m_cellTypesItem = AddProperty(kShowOtherCellTypesKey, 1, 0);
    if (m_cellTypesItem)
        m_cellTypesItem->SetEditor(
            new CPropertyStringComboBoxEditor({QObject::tr("None"), QObject::tr("Show All")}, false, true));
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_CellTypeMap* CZV_PlotCTParamContours::GetModel() const
{
    return dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
}

std::vector<quint32> CZV_PlotCTParamContours::ColorList() const
{
    return zv::contours::ContourColorList(this);
}

void CZV_PlotCTParamContours::AssignLevelColors()
{
    zv::contours::AssignLevelColors(m_sets, ColorList(), m_range);
}

// --- Data passes ----------------------------------------------------------------------------------

void CZV_PlotCTParamContours::PrepareData()
{
    m_dataReady = false;
    m_levelsReady = false;
    CZV_CellTypeMap* model = GetModel();
    CZV_AllCellTypes* list = model ? model->GetAllCellTypes() : nullptr;
    if (!GetBoolProperty(kEnableContoursKey) || !list)
        return;
    CZV_ParamPlot::PrepareData();
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    m_ownCellTypeId = list->IndexOfChild(cellType) + 1;
    if (m_ownCellTypeId <= 0)
        return;
    m_otherCellTypes = GetIntProperty(kShowOtherCellTypesKey);
    const qint32 count = list->GetChildCount();
    for (auto it = m_sets.begin(); it != m_sets.end();) {
        if (it->first > count)
            it = m_sets.erase(it);
        else
            ++it;
    }
    for (qint32 d = 2; d <= count; ++d) {
        const bool drawn = d == m_ownCellTypeId || d == m_otherCellTypes || m_otherCellTypes == 1;
        if (!drawn) {
            m_sets.erase(d);
            continue;
        }
        auto& set = m_sets[d];
        if (!set) {
            set = std::make_unique<ContourLevelSet>();
            set->cellTypeId = d;
        }
        set->Reset();
    }
    if (!m_contour)
        m_contour = std::make_unique<CContour>();
    m_packet = model->GetCurrentPacket();
    CRCGroup* transformed = m_packet ? m_packet->GetTransformed() : nullptr;
    if (!transformed)
        return;
    m_columns = FindEventColumns(m_packet, -1);
    CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
    if (m_columns.state < 0 || m_columns.id < 0 || !profiles || profiles->GetChildCount() == 0 ||
        !GetGraphWidget())
        return;
    CZV_CellTypeParameter* profile = dynamic_cast<CZV_CellTypeParameter*>(
        profiles->FindParameter(GetGraphWidget()->GetStringProperty(CGraphWidget::kYAxisNameKey)));
    if (!profile)
        profile = GetProfile();
    if (!profile)
        return;
    m_columns.value = profile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey);
    if (m_columns.value < 0)
        return;
    if (CPlotsWidget* canvas = GetPlotsWidget()) {
        SetScaleRange3(canvas->GetXTransform(), 0, 99);
        SetScaleRange3(canvas->GetYTransform(), 0, 99);
        m_dataReady = true;
        SharedEventPass().Request(this, EventRequest());
    }
}

zv::profile::EventPassRequest CZV_PlotCTParamContours::EventRequest() const
{
    zv::profile::EventPassRequest request;
    zv::contours::RequestGrids(m_sets, request);
    return request;
}

void CZV_PlotCTParamContours::AccumulateEvents()
{
    if (!m_dataReady || !m_packet || !GetGraphWidget() || !GetPlotsWidget())
        return;
    if (m_packet->GetUsedRows() <= 0)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms || !m_packet->LockData())
        return;
    // The grids come from the pass the graph's layers share.
    const std::vector<zv::profile::IdentifierResult>& results = SharedEventPass().Results(
        this, LockedEventSource(m_packet, m_columns), EventRequest(), transforms.x, transforms.y);
    zv::contours::AddPassGrids(m_sets, results);
    m_packet->UnlockData();
}

void CZV_PlotCTParamContours::FinishData()
{
    CZV_CellTypeMap* model = GetModel();
    CZV_AllCellTypes* list = model ? model->GetAllCellTypes() : nullptr;
    if (!m_dataReady || m_computing || !list || !m_contour)
        return;
    m_computing = true;
    const double interval = ProbabilityIntervalValue(GetIntProperty(kProbabilityIntervalKey));
    const double base = GetDoubleProperty(kBaseContourKey);
    m_range = ContourLevelRange();
    const bool smoothed = GetBoolProperty(kSmoothContoursKey);
    const qint32 span = GetClampedInt(kSmoothingSpanKey);
    for (auto& [id, set] : m_sets) {
        set->ClearLevels();
        if (auto* cellType = dynamic_cast<CZV_CellType*>(list->GetChildAt(id - 1)))
            set->color = cellType->GetUIntProperty(CZV_CellType::kCellTypeColorKey);
        zv::contours::TraceSetLevels(*m_contour, *set, span, smoothed, interval, base, m_range);
    }
    AssignLevelColors();
    m_levelsReady = true;
    m_computing = false;
}

// --- Paint ----------------------------------------------------------------------------------------

void CZV_PlotCTParamContours::Paint(QPainter* painter)
{
    if (!painter || !GetBoolProperty(kEnableContoursKey) || !m_levelsReady || !GetPlotsWidget())
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    zv::contours::PaintLevelSets(painter, this, m_sets, *transforms.x, *transforms.y, true);
}

// --- Modes and changes ------------------------------------------------------------------------------

void CZV_PlotCTParamContours::EnterOptimizationMode()
{
    m_savedOtherCellTypes = GetIntProperty(kShowOtherCellTypesKey);
    SetIntProperty(kShowOtherCellTypesKey, 0, kSilent);
}

void CZV_PlotCTParamContours::LeaveOptimizationMode()
{
    SetIntProperty(kShowOtherCellTypesKey, m_savedOtherCellTypes, kSilent);
}

void CZV_PlotCTParamContours::OnPropertyChanged(CDataTransfer* packet)
{
    const qint32 id = ChangedKey(packet);
    if (!id || IsLoadedChange(packet) || !GetGraphWidget())
        return;
    if (zv::contours::TracesAgain(id)) {
        PrepareData();
        AccumulateEvents();
        FinishData();
        InvalidateGraph();
        InvalidateGraph();
    } else if (zv::contours::RepaintsOnly(id)) {
        InvalidateGraph();
    }
}

void CZV_PlotCTParamContours::CreateAllCommunications()
{
    if (GetRoot()) {
        m_model.Set(RequestModelDocument());
        AddExpressionProfilePreference(kEnableContoursKey, QStringLiteral("Contours"));
        AddExpressionProfilePreference(kLineWeightKey);
        AddExpressionProfilePreference(kColorModeKey);
    }
    CZV_ParamPlot::CreateAllCommunications();
}

void CZV_PlotCTParamContours::OnAddedToParent()
{
    CZV_ParamPlot::OnAddedToParent();
    if (!m_contour)
        m_contour = std::make_unique<CContour>();
}

void CZV_PlotCTParamContours::PrepareForEdit()
{
    if (m_cellTypesItem) {
        QStringList choices = {QObject::tr("None"), QObject::tr("Show All")};
        CZV_CellTypeMap* model = GetModel();
        if (CZV_AllCellTypes* list = model ? model->GetAllCellTypes() : nullptr)
            for (qint32 i = 1; i < list->GetChildCount(); ++i)
                choices << list->GetChildAt(i)->GetStringProperty(kUserNameKey);
        if (auto* editor = dynamic_cast<CPropertyStringComboBoxEditor*>(m_cellTypesItem->GetEditor()))
            editor->SetItems(choices);
    }
    CZV_ParamPlot::PrepareForEdit();
}

QString CZV_PlotCTParamContours::GetDescription()
{
    return QObject::tr("This tab is part of the Edit Graphic Options for Expression Profiles.           It configures "
                       "the display of contours.");
}

QString CZV_PlotCTParamContours::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotCTParamContours");
}
