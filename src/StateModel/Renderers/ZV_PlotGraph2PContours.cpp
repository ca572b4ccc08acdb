// The two-parameter probability contours: keys, the grids of the data passes, the traced levels
// and their colours, and the paint.

#include "StateModel/Renderers/ZV_PlotGraph2PContours.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Configuration/CConfiguration.h"
#include "Graphics/CColorPalette.h"
#include "Graphics/CTransformation.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "PropertySystem/CEditPropertyItem.h"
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
ZV_REGISTER_PROPERTY_KEY(Contours::kShowOtherCellTypesKey, "PlotCTParamShowOtherCellTypes", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Contours::kShowWasteKey, "PlotCTParamShowWaste", PropertyType::Switch, false);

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
    {Contours::kShowWasteKey, QT_TRANSLATE_NOOP("QObject", "Unclassified"),
     QT_TRANSLATE_NOOP("QObject", "Check to show the unclassified events."), true},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

constexpr qint32 kRefreshingKeys[] = {
    Contours::kEnableContoursKey,     Contours::kProbabilityIntervalKey, Contours::kBaseContourKey,
    Contours::kSmoothContoursKey,     Contours::kSmoothingSpanKey,       Contours::kColorModeKey,
    Contours::kNumRainbowColorsKey,   Contours::kShowOtherCellTypesKey,  Contours::kShowWasteKey,
    Contours::kGradientStartColorKey, Contours::kGradientEndColorKey,    Contours::kRainbowColorKeys[0],
    Contours::kRainbowColorKeys[1],   Contours::kRainbowColorKeys[2],    Contours::kRainbowColorKeys[3],
    Contours::kRainbowColorKeys[4]};
constexpr qint32 kRepaintingKeys[] = {Contours::kLineWeightKey, Contours::kFillContoursKey, Contours::kTransparencyKey};

QStringList IntervalNames()
{
    QStringList names;
    ProbabilityIntervalNames(names);
    return names;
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
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
        zv::renderers::SetChoices(kProbabilityIntervalKey, IntervalNames());
        zv::renderers::SetRealLimits(kBaseContourKey, 0.9, 0.99, 2, false);
        zv::renderers::SetIntLimits(kLineWeightKey, 0, 10);
        zv::renderers::SetIntLimits(kTransparencyKey, 0, 255);
        zv::renderers::SetIntLimits(kSmoothingSpanKey, 1, 10);
        zv::renderers::SetChoices(kColorModeKey, {QObject::tr("Population color"), QObject::tr("Rainbow"),
                                                  QObject::tr("Color gradient")});
        zv::renderers::SetIntLimits(kNumRainbowColorsKey, 3, 5);
        zv::renderers::SetChoices(kShowOtherCellTypesKey, {QObject::tr("None"), QObject::tr("Show All")});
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
    std::vector<quint32> colours;
    switch (GetIntProperty(kColorModeKey)) {
    case kRainbow: {
        // Read within the editor's 3 .. 5, so a stored count outside it never pads the list.
        const qint32 count = GetClampedInt(kNumRainbowColorsKey);
        for (qint32 i = 0; i < count; ++i)
            colours.push_back(i < 5 ? GetUIntProperty(kRainbowColorKeys[i]) : 0u);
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
    }
}

void CZV_PlotGraph2PContours::AccumulateEvents()
{
    if (!m_prepared || !m_packet || !GetPlotsWidget())
        return;
    const qint32 rows = m_packet->GetUsedRows();
    if (rows <= 0)
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms || !m_packet->LockData())
        return;
    const CRowColumn::GroupSpan span = m_packet->GetGroupSpan(m_packet->GetTransformedIndex());
    // The sets by key, looked up once for the whole pass.
    const qint32 highest = m_sets.empty() ? -1 : m_sets.rbegin()->first;
    std::vector<ContourLevelSet*> byKey(size_t(highest + 1), nullptr);
    for (auto& [key, set] : m_sets)
        byKey[size_t(key)] = set.get();
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    const qint32 usable = span.row0 ? std::min(rows, span.rows) : 0;
    for (qint32 r = 0; r < usable; ++r) {
        const auto* values = reinterpret_cast<const float*>(span.row0 + qsizetype(r) * span.stride);
        const qint32 key = qint32(values[m_idColumn]);
        if (key < 0 || key > highest || !byKey[size_t(key)])
            continue;
        const int column = GridIndex(x->TransformedToScale3(values[m_xColumn]));
        const int row = GridIndex(y->TransformedToScale3(values[m_yColumn]));
        if (column >= 0 && row >= 0)
            byKey[size_t(key)]->Count(column, row);
    }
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
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const bool fill = GetBoolProperty(kFillContoursKey);
    const bool populationColour = GetIntProperty(kColorModeKey) == kPopulationColor;
    const int alpha = 255 - GetClampedInt(kTransparencyKey);
    const CTransformation* x = transforms.x;
    const CTransformation* y = transforms.y;
    QPen pen(Qt::SolidLine);
    pen.setWidth(GetClampedInt(kLineWeightKey) * 5);
    for (const auto& [key, set] : m_sets) {
        for (const ContourLevel& level : set->levels) {
            const quint32 colour = level.color;
            pen.setColor(QColor::fromRgba(fill && populationColour
                                              ? CColorPalette::MoreDistantColor(colour, 0xFFC0C0C0u, 0xFF808080u)
                                              : colour));
            painter->setPen(pen);
            painter->setBrush(fill ? QBrush(QColor::fromRgba((quint32(alpha) << 24) | (colour & 0x00FFFFFFu)))
                                   : QBrush(Qt::NoBrush));
            for (const QPolygonF& line : level.paths) {
                QPolygonF mapped;
                mapped.reserve(line.size());
                for (const QPointF& p : line)
                    mapped << QPointF(x->Scale3ToScale2(p.x()), y->Scale3ToScale2(p.y()));
                painter->drawPolygon(mapped, Qt::OddEvenFill);
            }
        }
    }
    painter->restore();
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
    if (std::find(std::begin(kRefreshingKeys), std::end(kRefreshingKeys), id) != std::end(kRefreshingKeys)) {
        PrepareData();
        AccumulateEvents();
        FinishData();
        CGraphWidget::InvalidatePlots(graph);
    } else if (std::find(std::begin(kRepaintingKeys), std::end(kRepaintingKeys), id) != std::end(kRepaintingKeys)) {
        CGraphWidget::InvalidatePlots(graph);
    }
}

void CZV_PlotGraph2PContours::CreateAllCommunications()
{
    if (GetRoot() && IsConnectedToRoot()) {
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
