// The graph widget: keys, construction, its children and their layout, the plot helpers and the
// object hooks of adding, reading and writing.

#include "Graphics/Graphs/CGraphWidget.h"

#include "Graphics/Graphs/CGraphPaintCache.h"

#include "Platform/LogCalls.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Graphics/DragObjects/CAxisTick.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CDrawerWidget.h"
#include "Graphics/Graphs/CMarkerChannel.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Graphics/Graphs/CTransparentWidget.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "WidgetComponents/CToolArea.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <algorithm>

using Graph = CGraphWidget;

ZV_REGISTER_PROPERTY_KEY(Graph::kShowGraphKey, "ShowGraph", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Graph::kTitleHeightKey, "TitleHeight", PropertyType::Integer, 16);
ZV_REGISTER_PROPERTY_KEY(Graph::kToolWidthKey, "ToolWidth", PropertyType::Integer, 18);
ZV_REGISTER_PROPERTY_KEY(Graph::kXAxisAbbreviationKey, "XAxisAbbreviation", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Graph::kXAxisMarkerHeightKey, "XAxisMarkerHeight", PropertyType::Integer, 6);
ZV_REGISTER_PROPERTY_KEY(Graph::kXAxisNameKey, "XAxisName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Graph::kYAxisAbbreviationKey, "YAxisAbbreviation", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Graph::kYAxisMarkerWidthKey, "YAxisMarkerWidth", PropertyType::Integer, 6);
ZV_REGISTER_PROPERTY_KEY(Graph::kYAxisNameKey, "YAxisName", PropertyType::Text, QString());

ZV_REGISTER_CLASS(CGraphWidget, CGraphCommon);

const QString CGraphWidget::kAllPlotsName = QStringLiteral("All Plots");
const QString CGraphWidget::kXAxisAreaName = QStringLiteral("X-Axis Area");
const QString CGraphWidget::kYAxisAreaName = QStringLiteral("Y-Axis Area");
const QString CGraphWidget::kXMarkerChannelName = QStringLiteral("X-Axis Marker Channel");
const QString CGraphWidget::kYMarkerChannelName = QStringLiteral("Y-Axis Marker Channel");

namespace {

const zv::KeyCaption kKeyTexts[] = {
    {Graph::kXAxisNameKey, QT_TRANSLATE_NOOP("CGraphWidget", "X Axis Name"),
     QT_TRANSLATE_NOOP("CGraphWidget", "Name of the x-axis"), true},
    {Graph::kYAxisNameKey, QT_TRANSLATE_NOOP("CGraphWidget", "Y Axis Name"),
     QT_TRANSLATE_NOOP("CGraphWidget", "Name of the y-axis"), true},
};

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CGraphWidget", kKeyTexts);
    zv::MarkKeysNotifying({Graph::kTitleHeightKey, Graph::kToolWidthKey, Graph::kXAxisMarkerHeightKey,
                           Graph::kYAxisMarkerWidthKey});
    CActionManager::AddActionName(QStringLiteral("GetPlot"), QString::fromLatin1(Graph::s_className));
}

CFirstConstruction& FirstConstruction()
{
    static CFirstConstruction first;
    return first;
}

}  // namespace

CGraphWidget::CGraphWidget()
    : QWidget(nullptr)
    , CGraphCommon(QStringLiteral("GraphWidget"), nullptr, QString())
{
    InitGraph();
}

CGraphWidget::CGraphWidget(QWidget* parent, CListModeEngine* engine, const QString& name, const QString& description)
    : QWidget(parent)
    , CGraphCommon(name, engine, description)
{
    InitGraph();
    setObjectName(name);
}

CGraphWidget::~CGraphWidget() = default;

void CGraphWidget::InitGraph()
{
    FirstConstruction().Run(SetUpDescriptors);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

template <class T>
T* CGraphWidget::FindOwnChild(const QString& name) const
{
    return dynamic_cast<T*>(GetChild(name));
}

CAllPlots* CGraphWidget::GetAllPlots() const
{
    return m_canvas ? m_canvas->GetAllPlots() : nullptr;
}

// --- Children and layout ----------------------------------------------------------------------

void CGraphWidget::CreateChildren()
{
    CGraphCommon::CreateChildren();
    // Every attach to a parent asks for the children again (a graph moved to another frame, a
    // pasted copy): the layout, its plain pieces and the tools are made once.
    if (m_grid)
        return;
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);

    m_topLeft = new CTransparentWidget(this);
    m_titleBar = new QWidget(this);
    m_topRight = new QWidget(this);

    // A persisted child read with the graph has no widget parent yet: it takes the graph.
    const auto adopt = [this](QWidget* widget) {
        if (widget->parentWidget() != this)
            widget->setParent(this);
    };
    const auto markerChannel = [&](const QString& name) {
        auto* channel = FindOwnChild<CMarkerChannel>(name);
        if (!channel) {
            channel = new CMarkerChannel(this, name);
            AddChild(channel);
        }
        adopt(channel);
        return channel;
    };
    const auto axisArea = [&](const QString& name, qint32 orientation, const QString& label) {
        auto* axis = FindOwnChild<CAxisWidget>(name);
        if (!axis) {
            axis = new CAxisWidget(orientation, this, name, QString());
            axis->SetAxisLabel(label, kNotifyWhenKeyNotifies);
            AddChild(axis);
        }
        adopt(axis);
        return axis;
    };

    m_yMarkers = markerChannel(kYMarkerChannelName);
    m_yAxis = axisArea(kYAxisAreaName, CAxisWidget::kVertical, QStringLiteral("Y-Axis"));
    m_bottomLeft = new CTransparentWidget(this);
    m_xAxis = axisArea(kXAxisAreaName, CAxisWidget::kHorizontal, QStringLiteral("X-Axis"));

    m_canvas = FindOwnChild<CPlotsWidget>(kAllPlotsName);
    if (!m_canvas) {
        m_canvas = new CPlotsWidget(this, kAllPlotsName, QString());
        m_canvas->SetStringProperty(kUserNameKey, tr("Plot"), kNotifyWhenKeyNotifies);
        AddChild(m_canvas);
        m_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    adopt(m_canvas);

    m_xMarkers = markerChannel(kXMarkerChannelName);
    m_toolArea = new CToolArea(this);
    // Outside the grid: the drawer shows it; a graph without tools never does.
    m_toolArea->hide();
    m_bottomRight = new CTransparentWidget(this);

    auto* titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    m_titleLabel = new QLabel(GetStringProperty(kGraphTitleKey), m_titleBar);
    titleLayout->addWidget(m_titleLabel, 0);

    ApplyMarkerChannelSizes(this);
    SyncAxisAreaWidths(this);
    const int yExtent = m_yAxis->MeasureAxisExtent();
    for (QWidget* widget : {static_cast<QWidget*>(m_yAxis), static_cast<QWidget*>(m_bottomLeft),
                            static_cast<QWidget*>(m_topLeft)})
        widget->setFixedWidth(yExtent);
    m_yMarkers->setFixedWidth(GetIntProperty(kYAxisMarkerWidthKey));
    m_xMarkers->setFixedHeight(GetIntProperty(kXAxisMarkerHeightKey));
    ApplyRightColumnWidth();

    m_grid->addWidget(m_topLeft, 0, 0, 2, 1);
    m_grid->addWidget(m_titleBar, 0, 1, 1, 1);
    m_grid->addWidget(m_topRight, 0, 2, 2, 2);
    m_grid->addWidget(m_xMarkers, 1, 1, 1, 1);
    m_grid->addWidget(m_yAxis, 2, 0, 1, 1);
    m_grid->addWidget(m_canvas, 2, 1, 1, 1);
    m_grid->addWidget(m_yMarkers, 2, 2, 1, 1);
    m_grid->addWidget(m_bottomLeft, 3, 0, 1, 1);
    m_grid->addWidget(m_xAxis, 3, 1, 1, 1);
    m_grid->addWidget(m_bottomRight, 3, 2, 1, 2);

    CreateCanvasTools(m_toolArea, m_toolArea->GetLayout());
}

void CGraphWidget::ApplyMarkerChannelSizes(CGraphWidget* graph)
{
    if (!graph || !graph->m_topLeft || !graph->m_topRight)
        return;
    const int height = graph->GetIntProperty(kXAxisMarkerHeightKey);
    graph->m_topLeft->setMinimumHeight(height);
    graph->m_topRight->setMinimumHeight(height);
}

int CGraphWidget::RightColumnWidth() const
{
    int width = GetIntProperty(kYAxisMarkerWidthKey);
    if (!m_xAxis || m_xAxis->GetBoolProperty(CAxisWidget::kAxisHiddenKey) || !m_xAxis->Painter.showNumbers)
        return width;
    const CAxisTick* last = nullptr;
    for (const CAxisTick* tick : m_xAxis->Painter.Ticks()) {
        if (tick->visible && tick->hasLabel && (!last || tick->position > last->position))
            last = tick;
    }
    if (last) {
        const QFont font = m_xAxis->GetFontProperty(CAxisWidget::kAxisNumberFontKey);
        const QString number = last->labelText + last->exponentText;
        if (m_measuredAdvance < 0 || number != m_measuredNumber || font != m_measuredFont) {
            m_measuredAdvance = QFontMetrics(font).horizontalAdvance(number);
            m_measuredNumber = number;
            m_measuredFont = font;
        }
        width = std::max(width, m_measuredAdvance / 2 + 2);
    }
    return width;
}

void CGraphWidget::ApplyRightColumnWidth()
{
    if (!m_topRight || !m_bottomRight)
        return;
    const int width = RightColumnWidth();
    m_topRight->setMinimumWidth(width);
    m_bottomRight->setMinimumWidth(width);
}

void CGraphWidget::SyncAxisAreaWidths(CGraphWidget* graph)
{
    if (!graph || !graph->m_xAxis)
        return;
    const int extent = graph->m_xAxis->MeasureAxisExtent();
    for (QWidget* widget : {static_cast<QWidget*>(graph->m_xAxis), static_cast<QWidget*>(graph->m_bottomLeft),
                            static_cast<QWidget*>(graph->m_bottomRight)}) {
        if (widget)
            widget->setFixedHeight(extent);
    }
}

void CGraphWidget::SetAxisAreasEnabled(CGraphWidget* graph, bool visible)
{
    if (!graph)
        return;
    for (QWidget* widget : {graph->m_titleBar, static_cast<QWidget*>(graph->m_topLeft), graph->m_topRight,
                            static_cast<QWidget*>(graph->m_xMarkers)}) {
        if (widget)
            widget->setVisible(visible);
    }
}

// --- Plots ------------------------------------------------------------------------------------

void CGraphWidget::SetAllPlots(CPlotsWidget* canvas, CAllPlots* plots)
{
    if (!canvas || !plots)
        return;
    const QString name = QStringLiteral("AllPlots");
    if (CDumbObject* old = canvas->GetChild(name))
        canvas->RemoveChild(old);
    plots->SetStringProperty(kNameKey, name, kNotifyWhenKeyNotifies);
    canvas->AddChild(plots);
}

CPlot* CGraphWidget::AddPlot(CPlotsWidget* canvas, const QString& name, CPlot* plot)
{
    CAllPlots* plots = canvas ? canvas->GetAllPlots() : nullptr;
    if (!plots || !plot)
        return nullptr;
    if (auto* existing = dynamic_cast<CPlot*>(plots->GetChild(name))) {
        LogMessage(QStringLiteral("CPlot: %1 already exists.").arg(name), kLogComprehensive);
        existing->CopyFrom(plot);
        delete plot;
        return existing;
    }
    plot->SetStringProperty(kNameKey, name, kNotifyWhenKeyNotifies);
    plots->AddChild(plot);
    return plot;
}

CPlot* CGraphWidget::FindPlotByName(CPlotsWidget* canvas, const QString& name)
{
    CAllPlots* plots = canvas ? canvas->GetAllPlots() : nullptr;
    return plots ? dynamic_cast<CPlot*>(plots->GetChild(name)) : nullptr;
}

void CGraphWidget::InvalidatePlots(CGraphWidget* graph)
{
    if (!graph || !graph->m_canvas)
        return;
    graph->m_canvas->SetCacheStale();
    CGraphUtils::UpdateWidget(graph);
    CGraphUtils::UpdateWidget(graph->m_canvas);
}

void CGraphWidget::SetAxisParameter(CGraphWidget* /*graph*/, CAxisWidget* axis, qint32 index)
{
    if (axis)
        axis->SetIntProperty(CAxisWidget::kAxisParameterKey, index, kNotifyWhenKeyNotifies);
}

void CGraphWidget::SetXAxisName(const QString& name, quint32 notificationType)
{
    SetStringProperty(kXAxisNameKey, name, notificationType);
}

void CGraphWidget::SetYAxisName(const QString& name, quint32 notificationType)
{
    SetStringProperty(kYAxisNameKey, name, notificationType);
}

// --- Object hooks -----------------------------------------------------------------------------

void CGraphWidget::OnPropertyChanged(CDataTransfer* packet)
{
    CGraphCommon::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!id)
        return;
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (id->toInt() == kTitleHeightKey && !(control && control->toInt() == kNotifyLoaded))
        ApplyMarkerChannelSizes(this);
}

bool CGraphWidget::RefreshesOnItsOwn() const
{
    return !HasFlaggedAncestor() && GetTopOwner();
}

void CGraphWidget::OnFinishAdd()
{
    CGraphCommon::OnFinishAdd();
    if (!CArchive::IsArchiveActive() && RefreshesOnItsOwn())
        RefreshGraph();
}

void CGraphWidget::OnChildrenSerialized(CArchive& archive)
{
    CGraphCommon::OnChildrenSerialized(archive);
    if (archive.IsLoading() && RefreshesOnItsOwn())
        SubmitProcessSelf();
}

void CGraphWidget::ProcessObject(CDataTransfer* /*packet*/)
{
    RefreshGraph();
}

void CGraphWidget::PrepareSerialize(CArchive& archive)
{
    if (m_optimizing)
        LeaveOptimizationMode();
    CGraphCommon::PrepareSerialize(archive);
}

QWidget* CGraphWidget::GetAssociatedWidget() const
{
    return const_cast<CGraphWidget*>(this);
}

quint16 CGraphWidget::GetClassVersion() const
{
    return 0;
}

QPixmap CGraphWidget::GetClassIcon()
{
    return zv::ClassIcon<CGraphWidget>();
}

QString CGraphWidget::GetSourceFileName()
{
    return QStringLiteral("GraphWidget");
}
