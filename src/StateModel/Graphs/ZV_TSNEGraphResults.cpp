// The map graph's results: the map columns and their transforms, the outlier cluster state, and
// the cell-type statistics with the two clustering indexes.

#include "StateModel/Graphs/ZV_TSNEGraph.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/Graphs/CPlotsWidget.h"
#include "Information/CAllInformation.h"
#include "ListModeEngine/CCalculatedParam.h"
#include "ListModeEngine/CCalculatedParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "StateModel/CanvasObjects/ZV_DragTSNEGraph.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_TSNEAllPlots.h"
#include "StateModel/Maps/CSmartOstrelManager.h"
#include "StateModel/CanvasObjects/FDNode.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Maps/MapSampling.h"
#include "StateModel/Renderers/ZV_PlotParamTSNEGraph.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "mathematics/CRunningMedian.h"

#include <QtCore/QHash>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNotOnMap = -1000.0f;
constexpr int kQuartileBins = 100;

}  // namespace

bool CZV_TSNEGraph::PacketRowsUsable(qint32 n) const
{
    return n > 0 && qint32(m_packetRows.size()) == n && m_packetRowsFileId == CurrentFileId();
}

bool CZV_TSNEGraph::HoldsCurrentFile() const
{
    return !m_packetRows.empty() && m_packetRowsFileId == CurrentFileId();
}

void CZV_TSNEGraph::FindMapColumns()
{
    CZV_CellTypeMap* model = GetModel();
    CSmartListMode* packet = model ? model->GetCurrentPacket() : nullptr;
    auto* host = dynamic_cast<CZV_DragTSNEGraph*>(m_host);
    CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
    CRCGroup* clusters = packet ? packet->GetClusterStates() : nullptr;
    if (!transformed || !clusters || !host)
        return;
    m_xColumn = CRCGroup::FindChildIndex(transformed, host->GetNameA());
    m_yColumn = CRCGroup::FindChildIndex(transformed, host->GetNameB());
    m_outlierColumn = CRCGroup::FindChildIndex(clusters, host->GetGateName());
    if (m_xColumn < 0 || m_yColumn < 0 || m_outlierColumn < 0) {
        qint32 a = -1;
        qint32 b = -1;
        qint32 gate = -1;
        host->LinkMapColumns(&a, &b, &gate);
        m_xColumn = a;
        m_yColumn = b;
        m_outlierColumn = gate;
    }
}

void CZV_TSNEGraph::FillTransformedParams(bool storeInLibrary)
{
    CZV_CellTypeMap* model = GetModel();
    CSmartTSNE* engine = FindTSNESystem();
    CPlotsWidget* canvas = GetPlotsWidget();
    if (!model || !engine || !canvas)
        return;
    const bool mapping = engine->TemplateMapping;
    const bool templateMode = engine->GetBoolProperty(CSmartTSNE::kTemplateModeKey);
    FindMapColumns();
    CListModeEngine* listMode = model->GetListModeEngine();
    CTransformedParamGroup* display = listMode ? listMode->GetTransformedParamGroup() : nullptr;
    CSmartListMode* packet = model->GetCurrentPacket();
    if (m_xColumn < 0 || m_yColumn < 0 || !display || !packet)
        return;
    CTransformedParam* xParameter = display->GetColumn(m_xColumn);
    CTransformedParam* yParameter = display->GetColumn(m_yColumn);
    if (!xParameter || !yParameter)
        return;

    CZV_TSNEAllPlots* options = FindOptionSet();
    const double margin = options ? options->GetDoubleProperty(CZV_TSNEAllPlots::kPercentMarginKey) : 10.0;
    const float size =
        float(options ? options->GetDoubleProperty(CZV_TSNEAllPlots::kInitialScalingSizeKey) : 10.0);
    const CArray2D<float>& map = mapping ? engine->MappedEvents : engine->YData;
    const qint32 rows = map.GetData() && map.GetCols() >= 2 ? map.GetRows() : 0;
    const qint32 cols = map.GetCols();
    const zv::maps::AxisRange xRange =
        zv::maps::MapAxisRange(rows ? &map.At(0, 0) : nullptr, rows, cols, margin, size);
    const zv::maps::AxisRange yRange =
        zv::maps::MapAxisRange(rows ? &map.At(0, 1) : nullptr, rows, cols, margin, size);
    m_xLow = xRange.low;
    m_xHigh = xRange.high;
    m_yLow = yRange.low;
    m_yHigh = yRange.high;

    CSmartTransform& xTransform = xParameter->GetTransform();
    CSmartTransform& yTransform = yParameter->GetTransform();
    const auto setUp = [](CSmartTransform& transform, float low, float high) {
        transform.SetIntProperty(CSmartTransform::kTransformTypeKey, 0, kSilent);
        transform.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, low, kNotifyWhenKeyNotifies);
        transform.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, low, kNotifyWhenKeyNotifies);
        transform.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, high, kNotifyWhenKeyNotifies);
        transform.SetDoubleProperty(CSmartTransform::kHighLinearRangeKey, high, kNotifyWhenKeyNotifies);
        transform.SetDoubleProperty(CSmartTransform::kQuantSlopeKey, 1.0, kNotifyWhenKeyNotifies);
    };
    setUp(xTransform, m_xLow, m_xHigh);
    setUp(yTransform, m_yLow, m_yHigh);
    canvas->SetXTransform(&xTransform);
    canvas->SetYTransform(&yTransform);

    const qint32 count = packet->GetUsedRows();
    CSmartOstrelManager* library = FindOstrelManager();
    if (storeInLibrary && library && !templateMode && rows > 0)
        library->StoreMapResults(engine->EventInfo, map);
    qint32 n = std::min(rows, count);
    if (library && library->GetBoolProperty(CSmartOstrelManager::kActivateKey) && !templateMode)
        n = std::min(n, library->GetIntProperty(CSmartOstrelManager::kOriginalInputSizeKey));

    CRowColumn::RowTable data = packet->LockData();
    if (!data)
        return;
    const qint32 t = packet->GetTransformedIndex();
    const float xOff = std::min(m_xLow, kNotOnMap);
    const float yOff = std::min(m_yLow, kNotOnMap);
    for (qint32 r = 0; r < count; ++r) {
        auto* values = reinterpret_cast<float*>(data[r][t]);
        values[m_xColumn] = xOff;
        values[m_yColumn] = yOff;
    }
    // Coordinates go only where the list says which row each map event came from.  Like every
    // column of "Transformed" they hold values of the display scale: the renderers place them with
    // the canvas transforms' transformed-to-scale mappings.
    if (PacketRowsUsable(n)) {
        const CTransformation* tx = xTransform.AcquireTransformation();
        const CTransformation* ty = yTransform.AcquireTransformation();
        for (qint32 i = 0; i < n; ++i) {
            const qint32 row = m_packetRows[size_t(i)];
            if (row < 0 || row >= count)
                continue;
            auto* values = reinterpret_cast<float*>(data[row][t]);
            values[m_xColumn] = float(tx->Transform(tx->LinearToQuantitated(map.At(i, 0))));
            values[m_yColumn] = float(ty->Transform(ty->LinearToQuantitated(map.At(i, 1))));
        }
        xTransform.ReleaseTransformation();
        yTransform.ReleaseTransformation();
    }
    packet->UnlockData();
}

void CZV_TSNEGraph::CollectMapData()
{
    CZV_CellTypeMap* model = GetModel();
    CSmartListMode* packet = model ? model->GetCurrentPacket() : nullptr;
    CSmartTSNE* engine = FindTSNESystem();
    CQlxCBChoiceDlg* cellTypes = FindCellTypeChoice();
    CZV_TSNEAllPlots* options = FindOptionSet();
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    if (!packet || packet->GetUsedRows() <= 0 || !engine || !cellTypes || cellTypes->CountChecked() < 1 || !options ||
        !all)
        return;
    CRCGroup* transformed = packet->GetTransformed();
    const qint32 cellTypeColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    if (cellTypeColumn < 0)
        return;
    const qint32 n = all->GetChildCount();
    const CArray2D<float>& map = engine->TemplateMapping ? engine->MappedEvents : engine->YData;
    qint32 c = map.GetData() ? map.GetRows() : 0;
    CSmartOstrelManager* library = FindOstrelManager();
    if (library && library->GetBoolProperty(CSmartOstrelManager::kActivateKey))
        c = std::min(c, library->GetIntProperty(CSmartOstrelManager::kOriginalInputSizeKey));
    if (c <= 0 || map.GetCols() != 2 || !PacketRowsUsable(c))
        return;
    const qint32 usedRows = packet->GetUsedRows();
    const qint32 m = std::min(c, usedRows);

    // The checked option rows by identifier.
    QHash<qint32, bool> checked;
    for (qint32 i = 0; i < cellTypes->GetChildCount(); ++i)
        if (const CQlxOptionItem* row = cellTypes->GetOptionAt(i)) {
            bool ok = false;
            const qint32 id = row->GetText(1).toInt(&ok);
            if (ok && !checked.contains(id))
                checked.insert(id, row->IsChecked());
        }

    // Per summary-map node, when the model has its summary map.
    IZV_SummaryMapPage* summary = FindSummaryMap();
    const qint32 nodeColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Node IDs"));
    const qint32 f = summary ? std::max<qint32>(1, qint32(summary->GetNodeTable().size())) : 0;
    std::vector<CRunningMedian> nodeXs(static_cast<size_t>(f));
    std::vector<CRunningMedian> nodeYs(static_cast<size_t>(f));
    for (qint32 k = 0; k < f; ++k) {
        nodeXs[size_t(k)].SetRange(m_xLow, m_xHigh, kQuartileBins);
        nodeYs[size_t(k)].SetRange(m_yLow, m_yHigh, kQuartileBins);
    }
    std::vector<qint32> parentOf(size_t(f), -1);
    if (summary)
        for (qint32 k = 0; k < qint32(summary->GetNodeTable().size()); ++k) {
            const auto* node = dynamic_cast<const CFDNode*>(summary->GetNodeTable()[size_t(k)].node);
            if (node && node->GetIntProperty(CFDNode::kFDTypeKey) == CFDNode::kHalvex && node->GetParentNode())
                parentOf[size_t(k)] = node->GetParentNode()->GetNodeIndex();
        }
    if (CListModeEngine* listMode = model->GetListModeEngine())
        if (auto* calculated = dynamic_cast<CCalculatedParamGroup*>(listMode->GetCalculatedParamGroup()))
            if (auto* nodes = dynamic_cast<CCalculatedParam*>(calculated->GetChild(QStringLiteral("Node IDs"))))
                nodes->SetKeepValues(true);

    std::vector<CRunningMedian> xs(size_t(std::max(n, 0)));
    std::vector<CRunningMedian> ys(size_t(std::max(n, 0)));
    for (qint32 k = 0; k < n; ++k) {
        xs[size_t(k)].SetRange(m_xLow, m_xHigh, kQuartileBins);
        ys[size_t(k)].SetRange(m_yLow, m_yHigh, kQuartileBins);
    }
    CRowColumn::RowTable data = packet->LockData();
    if (!data)
        return;
    const qint32 t = packet->GetTransformedIndex();
    for (qint32 i = 0; i < m; ++i) {
        const float x = map.At(i, 0);
        const float y = map.At(i, 1);
        if (x == 0.0f || y == 0.0f || x <= kNotOnMap || y <= kNotOnMap)
            continue;
        const qint32 row = m_packetRows[size_t(i)];
        if (row < 0 || row >= usedRows)
            continue;
        const float raw = reinterpret_cast<const float*>(data[row][t])[cellTypeColumn];
        const qint32 id = std::isfinite(raw) ? qint32(raw) : -1;
        if (!checked.value(id, false))
            continue;
        if (f > 0 && nodeColumn >= 0) {
            const float rawNode = reinterpret_cast<const float*>(data[row][t])[nodeColumn];
            const qint32 v = std::isfinite(rawNode) ? qint32(rawNode) : -1;
            if (v >= 0 && v < f) {
                nodeXs[size_t(v)].AddValue(x);
                nodeYs[size_t(v)].AddValue(y);
                const qint32 parent = parentOf[size_t(v)];
                if (parent >= 0 && parent < f) {
                    nodeXs[size_t(parent)].AddValue(x);
                    nodeYs[size_t(parent)].AddValue(y);
                }
            }
        }
        if (id > 0 && id <= n) {
            xs[size_t(id - 1)].AddValue(x);
            ys[size_t(id - 1)].AddValue(y);
        }
    }
    packet->UnlockData();

    const auto fill = [](CArray2D<double>& table, std::vector<CRunningMedian>& xsOf, std::vector<CRunningMedian>& ysOf) {
        for (qint32 k = 0; k < qint32(xsOf.size()); ++k) {
            CRunningMedian& x = xsOf[size_t(k)];
            CRunningMedian& y = ysOf[size_t(k)];
            if (x.GetCount() <= 0)
                continue;
            x.ComputePercentiles(false, 0.5);
            y.ComputePercentiles(false, 0.5);
            const double row[7] = {double(x.GetCount()),  x.GetFirstQuartile(), x.GetComputedMedian(),
                                   x.GetThirdQuartile(), y.GetFirstQuartile(), y.GetComputedMedian(),
                                   y.GetThirdQuartile()};
            for (int col = 0; col < 7; ++col)
                table.At(k, col) = row[col];
        }
    };
    if (f > 0) {
        m_nodeStatistics.SetData(f, 7);
        m_nodeStatistics.Zero();
        fill(m_nodeStatistics, nodeXs, nodeYs);
    }
    m_cellTypeStatistics.SetData(std::max(n, 1), 7);
    m_cellTypeStatistics.Zero();
    fill(m_cellTypeStatistics, xs, ys);
    std::vector<zv::maps::CellTypeSpread> spreads(size_t(std::max(n, 0)));
    for (qint32 k = 0; k < n; ++k)
        spreads[size_t(k)] = {m_cellTypeStatistics.At(k, 0), m_cellTypeStatistics.At(k, 1), m_cellTypeStatistics.At(k, 2),
                              m_cellTypeStatistics.At(k, 3), m_cellTypeStatistics.At(k, 4), m_cellTypeStatistics.At(k, 5),
                              m_cellTypeStatistics.At(k, 6)};
    const zv::maps::ClusteringIndexes indexes = zv::maps::ComputeClusteringIndexes(spreads);
    options->SetDoubleProperty(CZV_TSNEAllPlots::kClusteringIndexKey, indexes.dunn, kNotifyWhenKeyNotifies);
    options->SetDoubleProperty(CZV_TSNEAllPlots::kBetaClusteringIndexKey, indexes.beta, kNotifyWhenKeyNotifies);
}

void CZV_TSNEGraph::FillClusterStates()
{
    CZV_PlotParamTSNEGraph* dots = FindMapPlot();
    CSmartTSNE* engine = FindTSNESystem();
    CZV_CellTypeMap* model = GetModel();
    CSmartListMode* packet = model ? model->GetCurrentPacket() : nullptr;
    if (!dots || !engine || !packet || !model->GetListModeEngine())
        return;
    dots->SetIntProperty(CZV_PlotParamTSNEGraph::kOutlierNumberKey, 0, kNotifyWhenKeyNotifies);
    CRCGroup* clusters = packet->GetClusterStates();
    const qint32 usedRows = packet->GetUsedRows();
    if (!engine->TemplateMapping || engine->OutlierScores.isEmpty() || usedRows <= 0 || !clusters ||
        m_outlierColumn < 0 || m_outlierColumn >= clusters->GetChildCount())
        return;
    const double threshold = engine->GetDoubleProperty(CSmartTSNE::kOutlierThresholdKey);
    const bool marking = dots->GetBoolProperty(CZV_PlotParamTSNEGraph::kOutlierOnKey) && threshold > 0;
    const qint32 scores = qint32(engine->OutlierScores.size());
    if (!PacketRowsUsable(scores))
        return;
    CRowColumn::RowTable data = packet->LockData();
    if (!data)
        return;
    const qint32 g = packet->GetClusterStatesIndex();
    qint32 outliers = 0;
    for (qint32 i = 0; i < std::min(scores, usedRows); ++i) {
        const qint32 row = m_packetRows[size_t(i)];
        if (row < 0 || row >= usedRows)
            continue;
        const bool outlier = marking && engine->OutlierScores[i] > threshold;
        CRowColumn::SetBit(packet, data, row, g, m_outlierColumn, outlier);
        outliers += outlier ? 1 : 0;
    }
    dots->SetIntProperty(CZV_PlotParamTSNEGraph::kOutlierNumberKey, outliers, kNotifyWhenKeyNotifies);
    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation())) {
        const QString section = QStringLiteral("Ostrel'");
        information->AddPropertyInformation(dots, CZV_PlotParamTSNEGraph::kOutlierNumberKey, section, QString());
        for (qint32 key : {CSmartTSNE::kOutlierThresholdKey, CSmartTSNE::kOutlierProbKey, CSmartTSNE::kOutlierNumNNKey})
            information->AddPropertyInformation(engine, key, section, QString());
    }
    packet->UnlockData();
}

// --- Graph passes and axes ----------------------------------------------------------------------------

void CZV_TSNEGraph::RefreshPlotData()
{
    m_refreshing = true;
    m_passesActive = false;
    if (!GetModel())
        return;
    m_mapDataReady = false;
    if (m_host)
        FindMapColumns();
    if (m_xColumn >= 0 && m_yColumn >= 0 && FindOptionSet() && m_host) {
        m_passesActive = true;
        CGraphWidget::RefreshPlotData();
    }
}

void CZV_TSNEGraph::ProcessPlotEvents()
{
    if (m_passesActive)
        CGraphWidget::ProcessPlotEvents();
}

void CZV_TSNEGraph::FinishPlotData()
{
    if (m_passesActive) {
        CGraphWidget::FinishPlotData();
        m_mapDataReady = true;
    }
    m_refreshing = false;
}

void CZV_TSNEGraph::RescaleAxes()
{
    if (!GetModel() || !FindTSNESystem())
        return;
    if (QLabel* title = GetTitleLabel())
        title->hide();
    const QString host = HostName();
    CAxisWidget* xAxis = GetXAxisArea();
    CAxisWidget* yAxis = GetYAxisArea();
    if (xAxis) {
        xAxis->LabelMenuEnabled = false;
        SetXAxisName(host + QStringLiteral("_A"), kNotifyWhenKeyNotifies);
        xAxis->SetStringProperty(CAxisWidget::kAxisLabelKey, tr("Ostrel1"), kNotifyWhenKeyNotifies);
    }
    if (yAxis) {
        yAxis->LabelMenuEnabled = false;
        SetYAxisName(host + QStringLiteral("_B"), kNotifyWhenKeyNotifies);
        yAxis->SetStringProperty(CAxisWidget::kAxisLabelKey, tr("Ostrel2"), kNotifyWhenKeyNotifies);
    }
    FindMapColumns();
    CPlotsWidget* canvas = GetPlotsWidget();
    if (m_xColumn < 0 || m_yColumn < 0 || !canvas || !xAxis || !yAxis)
        return;
    const auto zoom = [](CAxisWidget* axis, CSmartTransform& transform) {
        axis->AdoptTransformRange(&transform);
        if (axis->GetIntProperty(CAxisWidget::kAxisScalingModeKey) == 2) {
            transform.SetBoolProperty(CSmartTransform::kDataZoomModeKey, true, kNotifyWhenKeyNotifies);
            transform.SetDoubleProperty(
                CSmartTransform::kLowLinearRangeKey,
                transform.QuantitatedToLinear(axis->GetDoubleProperty(CAxisWidget::kAxisLowScaleKey)),
                kNotifyWhenKeyNotifies);
            transform.SetDoubleProperty(
                CSmartTransform::kHighLinearRangeKey,
                transform.QuantitatedToLinear(axis->GetDoubleProperty(CAxisWidget::kAxisHighScaleKey)),
                kNotifyWhenKeyNotifies);
        } else {
            transform.SetBoolProperty(CSmartTransform::kDataZoomModeKey, false, kNotifyWhenKeyNotifies);
        }
    };
    zoom(xAxis, canvas->GetXTransform());
    zoom(yAxis, canvas->GetYTransform());
    if (CZV_TSNEAllPlots* options = FindOptionSet()) {
        options->SetPlotAxisTransforms(&canvas->GetXTransform(), &canvas->GetYTransform());
        options->ArrangeNodeLabels();
    }
    ApplyAxesScaling();
    UpdateAxes();
    InvalidatePlots(this);
}
