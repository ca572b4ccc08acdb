// The map graph's event transfer: the chosen events of the packet, sampled for a new map, handed
// to the engine with their summary-map nodes and start positions.

#include "StateModel/Graphs/ZV_TSNEGraph.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Graphs/ZV_TSNEAllPlots.h"
#include "StateModel/Graphs/ZV_TSNE_Progress.h"
#include "StateModel/Maps/CSmartOstrelManager.h"
#include "StateModel/CanvasObjects/FDNode.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"
#include "StateModel/Maps/MapSampling.h"
#include "StateModel/Maps/TsneRandom.h"
#include "StateModel/Renderers/ZV_PlotParamTSNEGraph.h"
#include "Utilities/CPromptService.h"
#include "filesystem/CFCSFileManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qint32 kCellTypeSampleSeed = -4321;

// The packet's lock for the length of a scope.
class CPacketLock
{
public:
    explicit CPacketLock(CSmartListMode* packet) : m_packet(packet), m_data(packet->LockData()) {}
    ~CPacketLock()
    {
        if (m_data)
            m_packet->UnlockData();
    }
    CPacketLock(const CPacketLock&) = delete;
    CPacketLock& operator=(const CPacketLock&) = delete;
    CRowColumn::RowTable data() const { return m_data; }

private:
    CSmartListMode* m_packet;
    CRowColumn::RowTable m_data;
};

qint32 ReadIdentifier(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(value);
}

void ShowTransferMessage(const QString& text, QWidget* parent)
{
    CPromptService::TimedMessage message;
    message.text = text;
    message.seconds = 5;
    message.parent = parent;
    message.slideInMs = 0;
    message.fadeOutMs = 500;
    CPromptService::Instance().ShowTimedMessage(message);
}

}  // namespace

std::vector<qint32> CZV_TSNEGraph::RingNodes() const
{
    std::vector<qint32> ring;
    IZV_SummaryMapPage* map = FindSummaryMap();
    if (!map)
        return ring;
    const std::vector<CFDNodeTableEntry>& table = map->GetNodeTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const auto* node = dynamic_cast<const CFDNode*>(table[i].node);
        if (!node)
            continue;
        const qint32 type = node->GetIntProperty(CFDNode::kFDTypeKey);
        if (type == CFDNode::kRoot || type == CFDNode::kHalvex)
            continue;
        if (type == CFDNode::kCellType && !node->GetChildNodes().isEmpty())
            continue;
        ring.push_back(qint32(i));
    }
    return ring;
}

qint32 CZV_TSNEGraph::CurrentFileId() const
{
    CZV_CellTypeMap* model = GetModel();
    CFCSFileManager* files = model ? model->GetFCSFileManager() : nullptr;
    return files ? files->GetIntProperty(CFCSFileManager::kUniqueFileIDKey) : -1;
}

qint32 CZV_TSNEGraph::TransferEvents()
{
    CZV_PlotParamTSNEGraph* dots = FindMapPlot();
    CSmartTSNE* engine = FindTSNESystem();
    if (!dots || !engine)
        return kNoRendererOrEngine;
    CZV_CellTypeMap* model = GetModel();
    if (!model)
        return kNoModel;
    CFCSFileManager* files = model->GetFCSFileManager();
    if (!files)
        return kNoFileManager;
    const qint32 fileId = files->GetIntProperty(CFCSFileManager::kUniqueFileIDKey);
    engine->CurrentFileID = fileId;
    CSmartListMode* packet = model->GetCurrentPacket();
    if (!packet)
        return kNoPacket;
    const qint32 usedRows = packet->GetUsedRows();
    if (usedRows <= 2)
        return kTooFewRows;
    CRCGroup* transformed = packet->GetTransformed();
    if (!transformed)
        return kNoTransformedGroup;
    CAllCommonParameters* database = model->GetParameterDatabase();
    if (!database)
        return kNoParameterDatabase;
    FindMapColumns();
    CRCGroup* linear = packet->GetLinParams();
    const qint32 columns = transformed->GetChildCount();
    if (columns < 1 || columns < (linear ? linear->GetChildCount() : 0))
        return kTooFewColumns;
    CQlxCBChoiceDlg* measurements = FindMeasurementChoice();
    if (!measurements)
        return kNoMeasurementChoice;
    bool changed = measurements->IsChanged();
    measurements->SetChanged(false);
    CZV_TSNEAllPlots* options = FindOptionSet();
    if (options)
        options->RebuildMeasurementList(false, false);
    if (measurements->CountChecked() < 1)
        return kNoMeasurementChecked;
    CQlxCBChoiceDlg* cellTypes = FindCellTypeChoice();
    if (!cellTypes)
        return kNoCellTypeChoice;
    if (cellTypes->CountChecked() < 1)
        return kNoCellTypeChecked;
    changed = changed || cellTypes->IsChanged();
    cellTypes->SetChanged(false);
    if (changed && engine->GetBoolProperty(CSmartTSNE::kTemplateModeKey))
        engine->SetBoolProperty(CSmartTSNE::kTemplateModeKey, false, kNotifyWhenKeyNotifies);
    if (!options)
        return kNoOptionSet;

    // Set-up.
    if (!m_progress)
        m_progress = new CZV_TSNE_Progress(this);
    engine->SetProgress(m_progress);
    const qint32 maxEvents = engine->GetIntProperty(CSmartTSNE::kMaxEventsKey);
    bool templateMode = engine->GetBoolProperty(CSmartTSNE::kTemplateModeKey);
    const bool hasMap = engine->HasTemplateData();
    if (templateMode && !hasMap)
        ShowTransferMessage(tr("All the necessary data structures are not yet present.  Need to rebuild the map "
                               "first.  Hit build again after the map is finished to switch to template mode."),
                            GetMainWindow());

    // The input columns: each Transformed column whose measurement is checked, in column order.
    std::vector<qint32> inputColumns;
    QStringList inputNames;
    for (qint32 c = 0; c < columns; ++c) {
        const CDumbObject* column = transformed->GetChildAt(c);
        const CCommonParameter* parameter = column ? database->FindParameter(column->GetName()) : nullptr;
        const auto* row = parameter ? dynamic_cast<CQlxOptionItem*>(measurements->GetChild(parameter->GetName())) : nullptr;
        if (row && row->IsChecked()) {
            inputColumns.push_back(c);
            inputNames << parameter->GetName();
        }
    }
    const qint32 d = qint32(inputColumns.size());
    if (d == 0)
        return kNoMeasurementChecked;
    templateMode = templateMode && hasMap && d == engine->XData.GetCols() && inputNames == m_mapMeasurements;
    engine->TemplateMapping = false;

    // Selection by cell type.
    std::vector<qint32> chosen;
    for (qint32 i = 0; i < cellTypes->GetChildCount(); ++i) {
        const CQlxOptionItem* row = cellTypes->GetOptionAt(i);
        if (row && row->IsChecked())
            chosen.push_back(ReadIdentifier(row->GetText(1)));
    }
    std::vector<double> counts(chosen.size(), 0.0);
    std::vector<qint32> groupOfRow;
    const qint32 cellTypeColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    const qint32 nodeColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Node IDs"));
    if (cellTypeColumn < 0)
        return kNoEventOfChosenCellTypes;
    CPacketLock lock(packet);
    CRowColumn::RowTable data = lock.data();
    if (!data)
        return kNoPacket;
    const qint32 t = packet->GetTransformedIndex();
    m_packetRows.clear();
    m_packetRowsFileId = fileId;
    for (qint32 r = 0; r < usedRows; ++r) {
        const float raw = reinterpret_cast<const float*>(data[r][t])[cellTypeColumn];
        const qint32 id = std::isfinite(raw) ? qint32(raw) : -1;
        const auto found = std::find(chosen.begin(), chosen.end(), id);
        if (found == chosen.end())
            continue;
        const qint32 group = qint32(found - chosen.begin());
        counts[size_t(group)] += 1.0;
        groupOfRow.push_back(group);
        m_packetRows.push_back(r);
    }
    const qint32 p = qint32(m_packetRows.size());
    if (p == 0)
        return kNoEventOfChosenCellTypes;

    // Sampling of a new map.
    if (!templateMode) {
        const qint32 target = std::min(maxEvents, p);
        if (p > target) {
            const qint32 method = dots->GetIntProperty(CZV_PlotParamTSNEGraph::kSamplingMethodKey);
            if (method == CZV_PlotParamTSNEGraph::kIntervalSampling) {
                std::vector<qint32> kept;
                kept.reserve(size_t(target));
                for (qint32 position : zv::maps::IntervalPositions(p, maxEvents))
                    kept.push_back(m_packetRows[size_t(position)]);
                m_packetRows = std::move(kept);
            } else if (method == CZV_PlotParamTSNEGraph::kCellTypeWeighted) {
                const double share = zv::maps::WaterFillingShare(counts, double(target));
                const std::vector<double> probabilities = zv::maps::KeepProbabilities(counts, share);
                CRandomArray random(QStringLiteral("CTSampleArray"), CRandomArray::kUniform, target, kCellTypeSampleSeed);
                const std::vector<double> values(random.values().begin(), random.values().end());
                m_packetRows = zv::maps::ThinByProbability(m_packetRows, groupOfRow, probabilities, values);
            } else {
                m_packetRows.resize(size_t(target));
            }
        }
    }
    const qint32 n = qint32(m_packetRows.size());
    CArray2D<float>& input = templateMode ? engine->NewEvents : engine->XData;
    if (!input.SetData(n, d))
        return kNoRendererOrEngine;
    if (!templateMode) {
        if (!engine->EventInfo.SetData(n, 2))
            return kNoRendererOrEngine;
        engine->EventInfo.Zero();
    }

    // Measurement columns.
    for (qint32 k = 0; k < d; ++k) {
        const qint32 c = inputColumns[size_t(k)];
        for (qint32 i = 0; i < n; ++i)
            input.At(i, k) = reinterpret_cast<const float*>(data[m_packetRows[size_t(i)]][t])[c];
    }
    if (!templateMode && nodeColumn >= 0)
        for (qint32 i = 0; i < n; ++i)
            engine->EventInfo.At(i, 0) = reinterpret_cast<const float*>(data[m_packetRows[size_t(i)]][t])[nodeColumn];

    // Map library: the events of stored files join the packet's events.
    qint32 total = n;
    CSmartOstrelManager* library = FindOstrelManager();
    if (!templateMode && library) {
        library->SetCurrentData(engine->XData, engine->EventInfo, inputNames);
        library->AppendStoredEvents(engine->XData, engine->EventInfo);
        total = engine->XData.GetRows();
    }
    if (isVisible())
        ShowTransferMessage(tr("Transferring %1 events into Ostrel.  Click Stop or press Esc to cancel").arg(total), this);

    if (templateMode) {
        engine->TemplateMapping = true;
        return kTransferOk;
    }
    m_mapMeasurements = inputNames;

    // Start positions of a new map.
    zv::tsne::SeedRandom(quint32(engine->GetIntProperty(CSmartTSNE::kRandSeedKey)));
    const qint32 dimensions = std::max(1, engine->GetIntProperty(CSmartTSNE::kOutputNumParamsKey));
    if (!engine->YData.SetData(total, dimensions))
        return kNoRendererOrEngine;
    const float radius = float(engine->GetDoubleProperty(CSmartTSNE::kScaleDownKey)) * 100.0f;
    // Each summary-map group's events start about its point of a ring laid out in node-table
    // order, from the top clockwise; every other event (and every event of the library) starts at
    // a Gaussian position.
    const std::vector<qint32> ring = nodeColumn >= 0 ? RingNodes() : std::vector<qint32>();
    IZV_SummaryMapPage* summary = ring.empty() ? nullptr : FindSummaryMap();
    const qint32 tableSize = summary ? qint32(summary->GetNodeTable().size()) : 0;
    for (qint32 i = 0; i < total; ++i) {
        const CFDNode* node = nullptr;
        if (summary && i < n) {
            const float raw = reinterpret_cast<const float*>(data[m_packetRows[size_t(i)]][t])[nodeColumn];
            const qint32 index = std::isfinite(raw) ? qint32(raw) : -1;
            if (index >= 0 && index < tableSize)
                node = dynamic_cast<const CFDNode*>(summary->GetNodeTable()[size_t(index)].node);
            if (node && node->GetIntProperty(CFDNode::kFDTypeKey) == CFDNode::kHalvex)
                node = node->GetParentNode();
        }
        if (node && dimensions >= 2) {
            const auto found = std::find(ring.begin(), ring.end(), node->GetNodeIndex());
            const qint32 position = found == ring.end() ? -1 : qint32(found - ring.begin());
            const float angle = zv::maps::RingAngle(CSmartTSNE::GaussianRandom(), position, qint32(ring.size()));
            engine->YData.At(i, 0) = radius * std::cos(angle);
            engine->YData.At(i, 1) = -radius * std::sin(angle);
            for (qint32 s = 2; s < dimensions; ++s)
                engine->YData.At(i, s) = CSmartTSNE::GaussianRandom() * radius;
            continue;
        }
        for (qint32 s = 0; s < dimensions; ++s)
            engine->YData.At(i, s) = CSmartTSNE::GaussianRandom() * radius;
    }
    return kTransferOk;
}
