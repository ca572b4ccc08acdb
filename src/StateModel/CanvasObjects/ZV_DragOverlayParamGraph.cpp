// The progression-plot host.

#include "StateModel/CanvasObjects/ZV_DragOverlayParamGraph.h"

#include "Graphics/Graphs/CAllPlots.h"
#include "Graphics/Graphs/CGraphWidget.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"

ZV_REGISTER_CLASS(CZV_DragOverlayParamGraph, CDragContainer);

namespace {

const CZV_DragGraphFrame::Kind kKind{"CZV_OverlayParamGraph", "Overlay Graph", 9.0, "Overlays", 6.0};

}  // namespace

CZV_DragOverlayParamGraph::CZV_DragOverlayParamGraph()
    : CZV_DragGraphFrame(kKind, QStringLiteral("CZV_DragOverlayParamGraph"), QString())
{
}

CZV_DragOverlayParamGraph::CZV_DragOverlayParamGraph(const QString& name, const QString& description)
    : CZV_DragGraphFrame(kKind, name, description)
{
}

QString CZV_DragOverlayParamGraph::PercentTitle(double percent, int decimals)
{
    return QStringLiteral("%1%").arg(percent, 0, 'f', std::max(0, decimals), QLatin1Char(' '));
}

bool CZV_DragOverlayParamGraph::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType)
        return false;
    if (id != kModelNotification || code != kAnalysisFinished || !cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))
        return CDragContainer::OnNotify(sender, id, code, packet);
    CGraphWidget* graph = GetHostedGraphWidget();
    if (!graph || !graph->GetPlotsWidget())
        return true;
    CAllPlots* options = graph->GetAllPlots();
    QString title;
    if (options)
        title = PercentTitle(cellType->GetDoubleProperty(CZV_CellType::kCellTypePercentKey),
                             options->GetIntProperty(kOverlayZonePercentDecimalsKey));
    SetStringProperty(kRightTitleKey, title, kNotifyWhenKeyNotifies);
    return true;
}

void CZV_DragOverlayParamGraph::RefreshContents()
{
    CZV_DragGraphFrame::RefreshContents();
    CGraphWidget* graph = GetHostedGraphWidget();
    CZV_CellType* cellType = graph ? GetCellType() : nullptr;
    const CZV_AllCellTypeZones* zones = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    CAllPlots* options = graph ? graph->GetAllPlots() : nullptr;
    if (!zones || !options || zones->CountVisibleZones() <= 1)
        return;
    options->SetBoolProperty(CAllPlots::kShowXGridLinesKey, false, kNotifyWhenKeyNotifies);
    options->SetBoolProperty(kOverlayShowZoneBoundariesKey, true, kNotifyWhenKeyNotifies);
    options->SetIntProperty(kOverlayLabelingTypeKey, kStageLabeling, kNotifyWhenKeyNotifies);
}

void CZV_DragOverlayParamGraph::AfterToolsAdded(CGraphWidget* graph)
{
    if (graph)
        graph->RescaleAxes();
}

QPixmap CZV_DragOverlayParamGraph::GetClassIcon()
{
    return zv::ClassIcon<CZV_DragOverlayParamGraph>([] { return QPixmap(); });
}

QString CZV_DragOverlayParamGraph::GetDescription()
{
    return tr("The progression plot shows the modelled progression of all measurements of a cell type at once, "
              "with the cell type, the file name and the percentage of events in the title area.  It may also "
              "include measurements of other cell types.");
}
