// The map contours: registration, keys and option page, the grid of the mapped events, the traced
// levels and the paint.

#include "StateModel/Renderers/ZV_PlotTSNEContours.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CLMGroup.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Document/ZV_OstrelMapBuilder.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Renderers/MapLayerLinks.h"
#include "StateModel/Renderers/RendererKeySetUp.h"
#include "StateModel/Renderers/ZV_ParamPlot.h"
#include "Transforms/CTransformation.h"
#include "mathematics/CContour.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

ZV_REGISTER_CLASS(CZV_PlotTSNEContours, CPlot);

using Contours = CZV_PlotTSNEContours;
ZV_REGISTER_PROPERTY_KEY(Contours::kContourColorKey, "TSNEContourColor", PropertyType::Colour, 0xFF777777u);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Contours::kContourColorKey, QT_TRANSLATE_NOOP("QObject", "Line Color"),
     QT_TRANSLATE_NOOP("QObject", "Color for the contour lines."), true},
};

// The one population: all mapped events.
constexpr int kAllEvents = 0;

}  // namespace

CZV_PlotTSNEContours::CZV_PlotTSNEContours()
{
    InitTSNEContourProperties();
}

CZV_PlotTSNEContours::CZV_PlotTSNEContours(const QString& name, const QString& description) : CPlot(name, description)
{
    InitTSNEContourProperties();
}

CZV_PlotTSNEContours::~CZV_PlotTSNEContours() = default;

void CZV_PlotTSNEContours::InitTSNEContourProperties()
{
    // The shared keys keep the one set of captions, limits and choices of the contour layers,
    // whichever layer is made first.
    static CFirstConstruction described;
    described.Run([] {
        zv::contours::SetUpContourKeys();
        zv::ApplyKeyCaptions("QObject", kKeyTexts);
    });

    ClearProperties();
    for (const qint32 key : {kEnableContoursKey, kProbabilityIntervalKey, kBaseContourKey, kLineWeightKey,
                             kContourColorKey})
        AddProperty(key, 1, 0);
    zv::renderers::AddHeading(this, QObject::tr("Smoothing"));
    AddProperty(kSmoothContoursKey, 1, 0);
    AddProperty(kSmoothingSpanKey, 1, 0);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CZV_CellTypeMap* CZV_PlotTSNEContours::GetModel() const
{
    return dynamic_cast<CZV_CellTypeMap*>(m_model.Get());
}

// --- Data passes ----------------------------------------------------------------------------------

void CZV_PlotTSNEContours::PrepareData()
{
    ++m_preparePasses;
    m_prepared = false;
    m_finished = false;
    CZV_CellTypeMap* model = GetModel();
    if (!model)
        m_model.Set(model = zv::maplayers::FindModel(this));
    CZV_OstrelMapBuilder* map = zv::maplayers::MapGraph(this);
    CPlotsWidget* canvas = GetPlotsWidget();
    CSmartTSNE* engine = map ? map->FindTSNESystem() : nullptr;
    if (!GetBoolProperty(kEnableContoursKey) || !model || !map || !canvas || !engine ||
        zv::maplayers::MappedCount(engine) <= 0)
        return;
    m_packet = model->GetCurrentPacket();
    m_allEvents = zv::maplayers::MapsAllEvents(engine, m_packet);
    auto& set = m_sets[kAllEvents];
    if (!set) {
        set = std::make_unique<ContourLevelSet>();
        set->cellTypeId = kAllEvents;
    }
    set->Reset();
    if (!m_packet)
        return;
    SetScaleRange3(canvas->GetXTransform(), 0, 99);
    SetScaleRange3(canvas->GetYTransform(), 0, 99);
    m_prepared = true;
}

void CZV_PlotTSNEContours::AccumulateEvents()
{
    if (!m_prepared)
        return;
    CZV_CellTypeMap* model = GetModel();
    CZV_OstrelMapBuilder* map = zv::maplayers::MapGraph(this);
    CSmartTSNE* engine = map ? map->FindTSNESystem() : nullptr;
    if (!model || !map || !engine || !GetPlotsWidget() || map->GetXColumn() < 0 || map->GetYColumn() < 0 || !m_packet)
        return;
    const qint32 mapped = zv::maplayers::MappedCount(engine);
    const qint32 used = m_packet->GetUsedRows();
    if (mapped <= 0 || used <= 0 ||
        CRCGroup::FindChildIndex(m_packet->GetTransformed(), QStringLiteral("Node IDs")) < 0)
        return;
    const std::vector<qint32>& list = map->GetPacketRows();
    const qint32 count = m_allEvents ? used : std::min({qint32(list.size()), mapped, used});
    CListModeEngine* listMode = model->GetListModeEngine();
    CLMGroup* clusters = listMode ? listMode->GetClusterStateGroup() : nullptr;
    if (!clusters || (m_allEvents && (map->GetOutlierColumn() < 0 || map->GetOutlierColumn() >= clusters->GetChildCount())))
        return;
    ContourLevelSet* set = m_sets[kAllEvents].get();
    if (!set || !set->rawRows)
        return;

    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    zv::maplayers::RowsLock lock(m_packet);
    const CRowColumn::RowTable data = lock.rows();
    if (!data)
        return;
    const zv::maplayers::MapRows rows = zv::maplayers::RowsOf(count, m_allEvents, list);
    // The transformed group's block: row r at row0 + r x stride.
    const CRowColumn::GroupSpan span = m_packet->GetGroupSpan(m_packet->GetTransformedIndex());
    const qint32 xColumn = map->GetXColumn();
    const qint32 yColumn = map->GetYColumn();
    const qint32 limit = std::min(used, span.rows);
    if (!span.row0 || qsizetype(std::max(xColumn, yColumn) + 1) * qsizetype(sizeof(float)) > span.stride)
        return;
    const CTransformation* tx = transforms.x;
    const CTransformation* ty = transforms.y;
    double** grid = set->rawRows;
    for (qint32 i = 0; i < rows.count; ++i) {
        const qint32 row = rows.RowOf(i);
        if (row < 0 || row >= limit)
            continue;
        const float* values = reinterpret_cast<const float*>(span.row0 + qsizetype(row) * span.stride);
        // Truncated toward zero: (-1, 0) lands in cell 0.
        const double sx = tx->TransformedToScale3(values[xColumn]);
        const double sy = ty->TransformedToScale3(values[yColumn]);
        if (!(sx > -1.0 && sx < ContourLevelSet::kGridSize && sy > -1.0 && sy < ContourLevelSet::kGridSize))
            continue;
        grid[int(sx)][int(sy)] += 1.0;  // the grid is indexed [x][y]
    }
}

void CZV_PlotTSNEContours::FinishData()
{
    if (!m_prepared || m_busy)
        return;
    if (!m_contour)
        m_contour = std::make_unique<CContour>();
    m_busy = true;
    const double interval = ProbabilityIntervalValue(GetIntProperty(kProbabilityIntervalKey));
    const double base = GetDoubleProperty(kBaseContourKey);
    m_range = ContourLevelRange();
    const bool smoothed = GetBoolProperty(kSmoothContoursKey);
    const qint32 span = std::clamp(GetIntProperty(kSmoothingSpanKey), 1, 10);
    const quint32 colour = GetUIntProperty(kContourColorKey);
    for (auto& [key, set] : m_sets) {
        set->ClearLevels();
        set->color = colour;
        zv::contours::TraceSetLevels(*m_contour, *set, span, smoothed, interval, base, m_range);
        for (ContourLevel& level : set->levels)
            level.color = colour;
    }
    m_finished = true;
    m_busy = false;
}

// --- Paint ----------------------------------------------------------------------------------------

void CZV_PlotTSNEContours::Paint(QPainter* painter)
{
    if (!painter || !GetBoolProperty(kEnableContoursKey) || !m_finished || !GetPlotsWidget())
        return;
    CZV_AcquiredTransforms transforms(this);
    if (!transforms)
        return;
    zv::contours::LevelPaintStyle style;
    style.lineWeight = std::clamp(GetIntProperty(kLineWeightKey), 0, 10);
    zv::contours::PaintLevelSets(painter, style, m_sets, *transforms.x, *transforms.y);
}

// --- Object model ---------------------------------------------------------------------------------

void CZV_PlotTSNEContours::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    auto* graph = dynamic_cast<CGraphWidget*>(GetGraphWidget());
    if (!key || (control && control->toInt() == 4) || !graph)
        return;
    const qint32 id = key->toInt();
    if (id == kEnableContoursKey || id == kProbabilityIntervalKey || id == kBaseContourKey ||
        id == kSmoothContoursKey || id == kSmoothingSpanKey || id == kContourColorKey) {
        PrepareData();
        AccumulateEvents();
        FinishData();
        CGraphWidget::InvalidatePlots(graph);
    } else if (id == kLineWeightKey) {
        CGraphWidget::InvalidatePlots(graph);
    }
}

void CZV_PlotTSNEContours::CreateAllCommunications()
{
    if (GetRoot() && GetTopOwner())
        m_model.Set(zv::maplayers::FindModel(this));
    CPlot::CreateAllCommunications();
}

void CZV_PlotTSNEContours::OnAddedToParent()
{
    CPlot::OnAddedToParent();
    if (!m_contour)
        m_contour = std::make_unique<CContour>();
}

QString CZV_PlotTSNEContours::GetDescription()
{
    return QObject::tr("This is part of the Edit Graphic Options for Ostrel' plots.           It configures the display "
                       "of contours.");
}

QPixmap CZV_PlotTSNEContours::GetClassIcon()
{
    return zv::ClassIcon<CZV_PlotTSNEContours>();
}

QString CZV_PlotTSNEContours::GetSourceFileName()
{
    return QStringLiteral("ZV_PlotTSNEContours");
}
