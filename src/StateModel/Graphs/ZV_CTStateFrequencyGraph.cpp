// The state-frequency graph of a cell-type frame: its layers, markers, axes and notifications.

#include "StateModel/Graphs/ZV_CTStateFrequencyGraph.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/DragObjects/CMarkerWidget.h"
#include "Graphics/Graphs/CMarkerChannel.h"
#include "Graphics/Graphs/CPlot.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "WidgetComponents/CShrinkWidgetTool.h"
#include "WidgetComponents/CToolArea.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

ZV_REGISTER_CLASS(CZV_CTStateFrequencyGraph, CZV_CellTypeGraph);

CZV_CTStateFrequencyGraph::CZV_CTStateFrequencyGraph() : CZV_CellTypeGraph(nullptr, nullptr, QString(), QString()) {}

CZV_CTStateFrequencyGraph::CZV_CTStateFrequencyGraph(QWidget* parent, const QString& name, const QString& description)
    : CZV_CellTypeGraph(parent, nullptr, name, description)
{
}

CZV_CTStateFrequencyGraph::~CZV_CTStateFrequencyGraph() = default;

CMarkerWidget* CZV_CTStateFrequencyGraph::GetLowMarker() const
{
    return m_low;
}

CMarkerWidget* CZV_CTStateFrequencyGraph::GetHighMarker() const
{
    return m_high;
}

void CZV_CTStateFrequencyGraph::CreateCanvasTools(QWidget* /*toolArea*/, QBoxLayout* /*toolLayout*/)
{
    // No tools drawer and no modes.
}

void CZV_CTStateFrequencyGraph::CreateContextMenuActions(qint32 /*modifiers*/)
{
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->ClearContextMenuItems();
}

CMarkerWidget* CZV_CTStateFrequencyGraph::MakeMarker(const QString& name, double position, quint32 colour, quint32 rim)
{
    CMarkerChannel* channel = GetXMarkerChannel();
    if (!channel)
        return nullptr;
    auto* marker = new CMarkerWidget(channel, name, true, 1);
    if (!channel->AddChild(marker)) {
        delete marker;
        return nullptr;
    }
    marker->SetBoolProperty(CMarkerWidget::kMarkerDirectionKey, true, kNotifyWhenKeyNotifies);
    marker->SetIntProperty(CMarkerWidget::kMarkerShapeKey, 1, kNotifyWhenKeyNotifies);
    marker->SetUIntProperty(CMarkerWidget::kMarkerColorKey, colour, kNotifyWhenKeyNotifies);
    marker->SetUIntProperty(CMarkerWidget::kMarkerPerimeterColorKey, rim, kNotifyWhenKeyNotifies);
    marker->SetDoubleProperty(CMarkerWidget::kMarkerPositionKey, position, kNotifyWhenKeyNotifies);
    return marker;
}

void CZV_CTStateFrequencyGraph::CreateChildren()
{
    SetIntProperty(kXAxisMarkerHeightKey, 17, kNotifyWhenKeyNotifies);
    CZV_CellTypeGraph::CreateChildren();
    if (QLabel* title = GetTitleLabel())
        title->hide();
    SetIntProperty(kTitleHeightKey, 0, kNotifyWhenKeyNotifies);
    ApplyMarkerChannelSizes(this);
    if (CPlotsWidget* canvas = GetPlotsWidget()) {
        for (const auto& [name, className] : {std::pair{"Plot Data", "CZV_PlotCTStateFrequency"},
                                              std::pair{"Animation", "CZV_PlotCTStateAnimation"}}) {
            if (FindPlotByName(canvas, QString::fromLatin1(name)))
                continue;
            CDumbObject* made = zv::CreateRegisteredObject(className);
            if (auto* plot = dynamic_cast<CPlot*>(made))
                AddPlot(canvas, QString::fromLatin1(name), plot);
            else
                delete made;
        }
    }
    hide();
    if (CMarkerChannel* channel = GetXMarkerChannel()) {
        m_low = dynamic_cast<CMarkerWidget*>(channel->GetChild(QStringLiteral("Low SI")));
        m_high = dynamic_cast<CMarkerWidget*>(channel->GetChild(QStringLiteral("High SI")));
    }
    if (!m_low)
        m_low = MakeMarker(QStringLiteral("Low SI"), 0.0, 0xFFFFFFFFu, 0xFF000000u);
    if (!m_high)
        m_high = MakeMarker(QStringLiteral("High SI"), 100.0, 0xFF000000u, 0xFFFFFFFFu);
    if (CToolArea* tools = GetToolArea())
        if (auto* layout = qobject_cast<QBoxLayout*>(tools->layout()))
            layout->addStretch();
}

void CZV_CTStateFrequencyGraph::CreateAllCommunications()
{
    if (CZV_CellType* cellType = RequestCellType())
        CIRegisterNotify(cellType, CELL_TYPE_REPAINT, kAliasSameAsId, 10);
    CZV_CellTypeGraph::CreateAllCommunications();
    SetLinksCreated(true);
}

void CZV_CTStateFrequencyGraph::OnAddedToParent()
{
    CZV_CellTypeGraph::OnAddedToParent();
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return;
    const double range = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    if (CAxisWidget* x = GetXAxisArea()) {
        x->SetIntProperty(CAxisWidget::kAxisTypeKey, 0, kNotifyLoaded);
        x->SetDoubleProperty(CAxisWidget::kAxisMaxScaleKey, range, kNotifyLoaded);
        x->SetDoubleProperty(CAxisWidget::kAxisHighScaleKey, range, kNotifyLoaded);
        x->SetDoubleProperty(CAxisWidget::kAxisMinScaleKey, 0.0, kNotifyLoaded);
        x->SetAxisLabel(tr("State Index"), kNotifyLoaded);
        x->SetBoolProperty(CAxisWidget::kAxisExtendedEditorKey, false, kNotifyLoaded);
        x->LabelMenuEnabled = false;
        x->ApplyAxisProperties(true);
    }
    if (CAxisWidget* y = GetYAxisArea()) {
        y->SetIntProperty(CAxisWidget::kAxisTypeKey, 0, kNotifyLoaded);
        y->SetBoolProperty(CAxisWidget::kAxisLockMinScaleToZeroKey, true, kNotifyLoaded);
        y->SetAxisLabel(tr("Frequency"), kNotifyLoaded);
        y->LabelMenuEnabled = false;
        y->SetIntProperty(CAxisWidget::kAxisNumMajorTicsKey, 2, kNotifyWhenKeyNotifies);
        y->ApplyAxisProperties(true);
    }
    cellType->SetStateIndexMarkers(m_low, m_high);
    setMinimumHeight(150);
    if (CPlotsWidget* canvas = GetPlotsWidget())
        canvas->ClearContextMenuItems();
}

bool CZV_CTStateFrequencyGraph::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return false;
    if (cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey)) {
        if (id == CELL_TYPE_REPAINT) {
            if (CPlotsWidget* canvas = GetPlotsWidget())
                canvas->update();
            return true;
        }
        if (id == CShrinkWidgetTool::SHOW_REQUEST && packet) {
            if (const QVariant* state = packet->GetArg(QStringLiteral("ShrinkToolState"))) {
                SetBoolProperty(kShowGraphKey, !state->toBool(), kNotifyWhenKeyNotifies);
                return true;
            }
        }
    } else if (id == CELL_TYPE_REPAINT || id == CShrinkWidgetTool::SHOW_REQUEST) {
        // A disabled cell type's graph neither repaints nor collapses.
        return true;
    }
    return CZV_CellTypeGraph::OnNotify(sender, id, code, packet);
}

quint16 CZV_CTStateFrequencyGraph::GetClassVersion() const
{
    return 0;
}

QPixmap CZV_CTStateFrequencyGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_CTStateFrequencyGraph>();
}

QString CZV_CTStateFrequencyGraph::GetSourceFileName()
{
    return QStringLiteral("ZV_CTStateFrequencyGraph");
}
