// The probability contours: keys, the grids of the data passes, the traced levels and the paint.

#include "StateModel/Renderers/ZV_PlotCTParamContours.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/CColorPalette.h"
#include "Graphics/CSmartTransform.h"
#include "Graphics/CTransformation.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "PropertySystem/CEditPropertyItem.h"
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
ZV_REGISTER_PROPERTY_KEY(Contours::kEnableContoursKey, "PlotCTEnableContours", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Contours::kProbabilityIntervalKey, "PlotCTProbabilityInterval", PropertyType::Choice, 2);
ZV_REGISTER_PROPERTY_KEY(Contours::kBaseContourKey, "PlotCTBaseContour", PropertyType::Real, 0.95);
ZV_REGISTER_PROPERTY_KEY(Contours::kLineWeightKey, "PlotCTContourLineWeight", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Contours::kFillContoursKey, "PlotCTFillContours", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Contours::kTransparencyKey, "PlotCTTransparency", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Contours::kSmoothContoursKey, "PlotCTSmoothContours", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Contours::kSmoothingSpanKey, "PlotCTSmoothingSpan", PropertyType::Integer, 5);
ZV_REGISTER_PROPERTY_KEY(Contours::kColorModeKey, "PlotCTContourColorMode", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(Contours::kGradientStartColorKey, "PlotCTGradientStartColor", PropertyType::Colour, 0xFF0000FFu);
ZV_REGISTER_PROPERTY_KEY(Contours::kGradientEndColorKey, "PlotCTGradientEndColor", PropertyType::Colour, 0xFFFFFF00u);
ZV_REGISTER_PROPERTY_KEY(Contours::kNumRainbowColorsKey, "PlotCTNumRainbowColors", PropertyType::Integer, 5);
ZV_REGISTER_PROPERTY_KEY(Contours::kRainbowColorKeys[0], "PlotCTRainbowColor0", PropertyType::Colour, 0xFF0000FFu);
ZV_REGISTER_PROPERTY_KEY(Contours::kRainbowColorKeys[1], "PlotCTRainbowColor1", PropertyType::Colour, 0xFF105AFFu);
ZV_REGISTER_PROPERTY_KEY(Contours::kRainbowColorKeys[2], "PlotCTRainbowColor2", PropertyType::Colour, 0xFF00A040u);
ZV_REGISTER_PROPERTY_KEY(Contours::kRainbowColorKeys[3], "PlotCTRainbowColor3", PropertyType::Colour, 0xFFFFF000u);
ZV_REGISTER_PROPERTY_KEY(Contours::kRainbowColorKeys[4], "PlotCTRainbowColor4", PropertyType::Colour, 0xFFFF2000u);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Contours::kEnableContoursKey, QT_TRANSLATE_NOOP("QObject", "Enable Contours"),
     QT_TRANSLATE_NOOP("QObject", "Enables contours."), true},
    {Contours::kProbabilityIntervalKey, QT_TRANSLATE_NOOP("QObject", "Probability interval"),
     QT_TRANSLATE_NOOP("QObject", "Select the separation between contours."), true},
    {Contours::kBaseContourKey, QT_TRANSLATE_NOOP("QObject", "Base contour"),
     QT_TRANSLATE_NOOP("QObject", "Select the probability for the lowest level."), true},
    {Contours::kLineWeightKey, QT_TRANSLATE_NOOP("QObject", "Line weight"),
     QT_TRANSLATE_NOOP("QObject", "Choose contour line weight."), true},
    {Contours::kFillContoursKey, QT_TRANSLATE_NOOP("QObject", "Fill contours"),
     QT_TRANSLATE_NOOP("QObject", "Check to fill contours with color."), true},
    {Contours::kTransparencyKey, QT_TRANSLATE_NOOP("QObject", "Transparency"),
     QT_TRANSLATE_NOOP("QObject", "Transparency for filled contours, 0=solid, 255=transparent"), true},
    {Contours::kSmoothContoursKey, QT_TRANSLATE_NOOP("QObject", "Smooth"),
     QT_TRANSLATE_NOOP("QObject", "Check to smooth the contours."), true},
    {Contours::kSmoothingSpanKey, QT_TRANSLATE_NOOP("QObject", "Smoothing span"),
     QT_TRANSLATE_NOOP("QObject", "Higher values increase smoothing."), true},
    {Contours::kColorModeKey, QT_TRANSLATE_NOOP("QObject", "Color mode"),
     QT_TRANSLATE_NOOP("QObject", "Select a coloring mode."), true},
    {Contours::kGradientStartColorKey, QT_TRANSLATE_NOOP("QObject", "Gradient start color"),
     QT_TRANSLATE_NOOP("QObject", "Start color for Color gradient mode."), true},
    {Contours::kGradientEndColorKey, QT_TRANSLATE_NOOP("QObject", "Gradient end color"),
     QT_TRANSLATE_NOOP("QObject", "End color for Color gradient mode."), true},
    {Contours::kNumRainbowColorsKey, QT_TRANSLATE_NOOP("QObject", "Rainbow colors"),
     QT_TRANSLATE_NOOP("QObject", "Choose the number of Rainbow colors."), true},
    {Contours::kRainbowColorKeys[0], QT_TRANSLATE_NOOP("QObject", "Rainbow color 1"),
     QT_TRANSLATE_NOOP("QObject", "Choose a color."), true},
    {Contours::kRainbowColorKeys[1], QT_TRANSLATE_NOOP("QObject", "Rainbow color 2"),
     QT_TRANSLATE_NOOP("QObject", "Choose a color."), true},
    {Contours::kRainbowColorKeys[2], QT_TRANSLATE_NOOP("QObject", "Rainbow color 3"),
     QT_TRANSLATE_NOOP("QObject", "Choose a color."), true},
    {Contours::kRainbowColorKeys[3], QT_TRANSLATE_NOOP("QObject", "Rainbow color 4"),
     QT_TRANSLATE_NOOP("QObject", "Choose a color."), true},
    {Contours::kRainbowColorKeys[4], QT_TRANSLATE_NOOP("QObject", "Rainbow color 5"),
     QT_TRANSLATE_NOOP("QObject", "Choose a color."), true},
    {Contours::kShowOtherCellTypesKey, QT_TRANSLATE_NOOP("QObject", "Cell Types"),
     QT_TRANSLATE_NOOP("QObject", "Choose which other cell types to show."), true},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

constexpr qint32 kRefreshingKeys[] = {
    Contours::kEnableContoursKey,     Contours::kProbabilityIntervalKey, Contours::kBaseContourKey,
    Contours::kSmoothContoursKey,     Contours::kSmoothingSpanKey,       Contours::kColorModeKey,
    Contours::kNumRainbowColorsKey,   Contours::kShowOtherCellTypesKey,  Contours::kGradientStartColorKey,
    Contours::kGradientEndColorKey,   Contours::kRainbowColorKeys[0],    Contours::kRainbowColorKeys[1],
    Contours::kRainbowColorKeys[2],   Contours::kRainbowColorKeys[3],    Contours::kRainbowColorKeys[4]};
constexpr qint32 kRepaintingKeys[] = {Contours::kLineWeightKey, Contours::kFillContoursKey, Contours::kTransparencyKey};

QStringList IntervalNames()
{
    QStringList names;
    ProbabilityIntervalNames(names);
    return names;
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
    FirstConstruction().Run([] {
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetChoices(kProbabilityIntervalKey, IntervalNames());
        zv::renderers::SetRealLimits(kBaseContourKey, 0.9, 0.99, 2, false);
        zv::renderers::SetIntLimits(kLineWeightKey, 0, 10);
        zv::renderers::SetIntLimits(kTransparencyKey, 0, 255);
        zv::renderers::SetIntLimits(kSmoothingSpanKey, 1, 10);
        zv::renderers::SetChoices(kColorModeKey, {QObject::tr("Population color"), QObject::tr("Rainbow"),
                                                  QObject::tr("Color gradient")});
        zv::renderers::SetIntLimits(kNumRainbowColorsKey, 3, 5);
    });
    ClearProperties();
    for (const qint32 key : {kEnableContoursKey, kProbabilityIntervalKey, kBaseContourKey, kLineWeightKey,
                             kFillContoursKey, kTransparencyKey})
        AddProperty(key, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Smoothing"));
    AddProperty(kSmoothContoursKey, 1, 0);
    AddProperty(kSmoothingSpanKey, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Colors"));
    for (const qint32 key : {kColorModeKey, kGradientStartColorKey, kGradientEndColorKey, kNumRainbowColorsKey})
        AddProperty(key, 1, 0);
    for (const qint32 key : kRainbowColorKeys)
        AddProperty(key, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Other Populations"));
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
    std::vector<quint32> colours;
    switch (GetIntProperty(kColorModeKey)) {
    case kRainbow: {
        const qint32 count = std::max(GetClampedInt(kNumRainbowColorsKey), 0);
        for (qint32 i = 0; i < count; ++i)
            colours.push_back(i < 5 ? GetUIntProperty(kRainbowColorKeys[i]) : 0xFF000000u);
        break;
    }
    case kGradient:
        colours = {GetUIntProperty(kGradientStartColorKey), GetUIntProperty(kGradientEndColorKey)};
        break;
    default:
        break;
    }
    return colours;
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
    const qint32 highest = m_sets.empty() ? 0 : m_sets.rbegin()->first;
    request.ids.resize(size_t(highest) + 1);
    for (const auto& [id, set] : m_sets)
        if (id >= 0)
            request.ids[size_t(id)].contourGrid = true;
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
    for (auto& [id, set] : m_sets) {
        if (id < 0 || id >= qint32(results.size()) || !set->rawRows)
            continue;
        const std::vector<quint32>& counts = results[size_t(id)].contourCounts;
        if (counts.size() != size_t(zv::profile::kGridSize) * zv::profile::kGridSize)
            continue;
        for (int x = 0; x < zv::profile::kGridSize; ++x)
            for (int y = 0; y < zv::profile::kGridSize; ++y)
                set->rawRows[x][y] += double(counts[size_t(x) * zv::profile::kGridSize + size_t(y)]);
    }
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
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const bool fill = GetBoolProperty(kFillContoursKey);
    const bool populationColour = GetIntProperty(kColorModeKey) == kPopulationColor;
    const int alpha = 255 - GetClampedInt(kTransparencyKey);
    QPen pen(Qt::SolidLine);
    pen.setWidth(GetClampedInt(kLineWeightKey) * 5);
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    for (const auto& [id, set] : m_sets) {
        for (const ContourLevel& level : set->levels) {
            const quint32 colour = level.color | 0xFF000000u;
            pen.setColor(QColor::fromRgba(fill && populationColour
                                              ? CColorPalette::MoreDistantColor(colour, 0xFFC0C0C0u, 0xFF808080u)
                                              : colour));
            painter->setPen(pen);
            if (fill)
                painter->setBrush(QColor::fromRgba((quint32(alpha) << 24) | (colour & 0x00FFFFFFu)));
            else
                painter->setBrush(Qt::NoBrush);
            for (const QPolygonF& path : level.paths) {
                QPolygonF mapped;
                mapped.reserve(path.size());
                for (const QPointF& p : path)
                    mapped << QPointF(x->Scale3ToScale2(p.x()), y->Scale3ToScale2(p.y()));
                painter->drawPolygon(mapped, Qt::OddEvenFill);
            }
        }
    }
    painter->restore();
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
    if (std::find(std::begin(kRefreshingKeys), std::end(kRefreshingKeys), id) != std::end(kRefreshingKeys)) {
        PrepareData();
        AccumulateEvents();
        FinishData();
        InvalidateGraph();
        InvalidateGraph();
    } else if (std::find(std::begin(kRepaintingKeys), std::end(kRepaintingKeys), id) != std::end(kRepaintingKeys)) {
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
