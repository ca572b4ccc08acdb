// The plot interface: registration, construction, links found up the tree, the empty passes and
// layers, and the passing on of data refreshes to the canvas.

#include "Graphics/Graphs/CPlot.h"

#include "Data/CData.h"
#include "Graphics/Graphs/CAllPlotPopulationInfo.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/Graphs/GraphRequests.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

ZV_REGISTER_PROPERTY_KEY(CPlot::kAnimatePlotKey, "AnimatePlot", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CPlot::kPlotActiveKey, "PlotActive", PropertyType::Switch, true);

ZV_REGISTER_CLASS(CPlot, CSmartObject);

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {CPlot::kPlotActiveKey, QT_TRANSLATE_NOOP("CPlot", "Enable"), QT_TRANSLATE_NOOP("CPlot", "Check to enable."), true},
};

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CPlot::CPlot()
    : QObject(nullptr)
{
    InitPlotProperties();
}

CPlot::CPlot(const QString& name, const QString& description)
    : QObject(nullptr)
    , CSmartObject(name, description)
{
    InitPlotProperties();
}

CPlot::~CPlot() = default;

void CPlot::InitPlotProperties()
{
    FirstConstruction().Run([] { zv::ApplyKeyCaptions("CPlot", kKeyTexts); });
    ClearProperties();
    AddProperty(kPlotActiveKey, 1, 0);
    m_canvas = nullptr;
    m_graph = nullptr;
    m_populations = nullptr;
}

// --- Transforms -----------------------------------------------------------------------------------

CSmartTransform* CPlot::GetAxisTransform(bool x)
{
    return x ? &m_xTransform : &m_yTransform;
}

void CPlot::CopyAxisTransform(bool x, CSmartTransform* source)
{
    if (!source)
        return;
    CSmartTransform* target = x ? &m_xTransform : &m_yTransform;
    if (target == source)
        return;
    // Every pass of every refresh copies the graph's axes into every layer, nearly always the same
    // settings again.  A copy of the source that was copied last, neither having changed a stored
    // value since (value stamps are never drawn twice), stores nothing new and announces only
    // unchanged values; with no partner to hear them, no link to follow and no tree name to keep,
    // it is skipped.
    AxisCopy& last = x ? m_xCopy : m_yCopy;
    const bool quiet = target->GetNotifyItems().isEmpty() && !target->GetParent() && !target->GetLinkTarget()
                       && !source->GetLinkTarget();
    if (quiet && last.source == source && last.sourceStamp == source->GetValueStamp()
        && last.targetStamp == target->GetValueStamp())
        return;
    target->CopyTransform(source);
    last = {source, source->GetValueStamp(), target->GetValueStamp()};
}

// --- Layers, passes and modes: nothing in the plain plot ------------------------------------------

void CPlot::Paint(QPainter* /*painter*/) {}
void CPlot::PaintOverlay(QPainter* /*painter*/) {}
void CPlot::PaintDynamic(QPainter* /*painter*/) {}
void CPlot::PaintDynamicOverlay(QPainter* /*painter*/) {}
void CPlot::PrepareData() {}
void CPlot::AccumulateEvents() {}
void CPlot::FinishData() {}
void CPlot::EnterOptimizationMode() {}
void CPlot::LeaveOptimizationMode() {}

// --- Links ----------------------------------------------------------------------------------------

CPlotsWidget* CPlot::GetPlotsWidget() const
{
    return IsLiveObject(m_canvas) ? m_canvas : nullptr;
}

CSmartObject* CPlot::GetGraphWidget() const
{
    return IsLiveObject(m_graph) ? m_graph : nullptr;
}

CAllPlotPopulationInfo* CPlot::GetPopulationInfo() const
{
    return IsLiveObject(m_populations) ? m_populations : nullptr;
}

void CPlot::CreateAllCommunications()
{
    // The base set-up is not run: a plot's only links are the three below.
    if (!GetParentObject())
        return;
    using namespace zv::graphs;
    m_canvas = RequestObject(*this, CCanvasWidget::CANVAS_REQUEST, CanvasWidgetEntry(), m_canvas);
    m_graph = RequestObject(*this, GRAPH_REQUEST, GraphWidgetEntry(), m_graph);
    m_populations = RequestObject(*this, CAllPlotPopulationInfo::POPULATION_REQUEST, PopulationInfoEntry(), m_populations);
    // Linked: the tree need not ask again later.
    if (GetRoot())
        SetLinksCreated(true);
}

bool CPlot::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CData::DATA_CHANGED) {
        // Up the tree: the container, then the canvas, which drops its cached image.
        SendMessage(id, -1, nullptr);
        return true;
    }
    return CSmartObject::OnNotify(sender, id, code, packet);
}

// --- Class ----------------------------------------------------------------------------------------

quint16 CPlot::GetClassVersion() const
{
    return 0;
}

QPixmap CPlot::GetClassIcon()
{
    return zv::ClassIcon<CPlot>();
}

QString CPlot::GetSourceFileName()
{
    return QStringLiteral("Plot");
}
