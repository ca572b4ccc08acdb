// The registry's column "Node IDs": every event's summary-map node, written after every rebuild
// and every finished analysis.

#include "StateModel/Maps/ZV_TreeManager.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"

#include <vector>

namespace {

constexpr qint32 kFDTypeKey = zv::KeyIdOf("FDType");
constexpr qint32 kHalvexType = 3;

// One node with a table entry, reduced to what the event test needs.
struct Matcher
{
    qint32 index = -1;
    qint32 group = -1;
    qint32 column = 0;
    qint64 value = 0;
    bool wide = false;  // a 64-bit element, compared whole
};

struct StageMatch
{
    qint64 value = 0;      // the stage's cumulative number
    Matcher self;          // the stage node, the fallback
    std::vector<Matcher> children;
};

struct TopNode
{
    Matcher self;
    const CZV_AllCellTypeZones* stages = nullptr;
    qint32 base = 0;
    bool halvexChildren = false;      // the first child is a Halvex node: T's children are examined
    std::vector<Matcher> children;    // Halvex children directly under T
    std::vector<StageMatch> stageNodes;
};

bool MakeMatcher(const IZV_SummaryMapPage& graph, const CSmartObject* node, Matcher& matcher)
{
    const qint32 index = graph.NodeIndexOf(node);
    const std::vector<CFDNodeTableEntry>& table = graph.GetNodeTable();
    if (index < 0 || index >= qint32(table.size()))
        return false;
    const CFDNodeTableEntry& entry = table[std::size_t(index)];
    if (entry.groupIndex < 0 || entry.groupType == CFDNodeTableEntry::kNoGroup)
        return false;
    matcher.index = index;
    matcher.group = entry.groupIndex;
    matcher.column = entry.column;
    matcher.value = entry.value;
    matcher.wide = entry.groupType == CFDNodeTableEntry::kClusterIdGroup;
    return true;
}

QList<CSmartObject*> ChildNodes(const CSmartObject* node)
{
    QList<CSmartObject*> nodes;
    for (CDumbObject* child : node->GetChildren())
        if (auto* object = dynamic_cast<CSmartObject*>(child); object && object->GetClassName() == QLatin1String("CFDNode"))
            nodes.append(object);
    return nodes;
}

inline bool Matches(const Matcher& m, CRowColumn::Row row)
{
    const quint8* element = row[m.group];
    if (!element)
        return false;
    if (m.wide)
        return reinterpret_cast<const qint64*>(element)[m.column] == m.value;
    return qint64(qint32(reinterpret_cast<const float*>(element)[m.column])) == m.value;
}

inline qint32 FirstMatch(const std::vector<Matcher>& candidates, CRowColumn::Row row, qint32 fallback)
{
    for (const Matcher& m : candidates)
        if (Matches(m, row))
            return m.index;
    return fallback;
}

}  // namespace

void CZV_TreeManager::UpdateNodeValues()
{
    if (!m_model)
        return;
    CSmartListMode* packet = m_model->GetCurrentPacket();
    IZV_SummaryMapPage* graph = FindSummaryMap();
    CSmartObject* root = graph ? graph->GetRootNodeObject() : nullptr;
    if (!packet || !root || packet->GetIntProperty(CRowColumn::kUsedNumberOfRowsKey) <= 0)
        return;
    CRCGroup* transformed = packet->GetTransformed();
    const qint32 t = packet->GetTransformedIndex();
    const qint32 nodeColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Node IDs"));
    const qint32 stateColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("StateIndex"));
    if (!transformed || t < 0 || nodeColumn < 0 || stateColumn < 0)
        return;

    // The walk of the node tree, made once.
    std::vector<TopNode> tops;
    for (CSmartObject* top : ChildNodes(root)) {
        TopNode entry;
        if (!MakeMatcher(*graph, top, entry.self))
            continue;
        if (CZV_CellType* cellType = m_model->FindCellTypeByName(top->GetName(), false)) {
            entry.stages = cellType->GetAllCellTypeZones();
            entry.base = cellType->GetIntProperty(CZV_CellType::kZoneBaseIndexKey);
        }
        bool first = true;
        for (CSmartObject* child : ChildNodes(top)) {
            Matcher childMatcher;
            if (!MakeMatcher(*graph, child, childMatcher))
                continue;
            if (first && child->GetIntProperty(kFDTypeKey) == kHalvexType) {
                entry.halvexChildren = true;
                for (CSmartObject* sibling : ChildNodes(top)) {
                    Matcher m;
                    if (MakeMatcher(*graph, sibling, m))
                        entry.children.push_back(m);
                }
                break;
            }
            first = false;
            StageMatch stage;
            stage.value = childMatcher.value;
            stage.self = childMatcher;
            for (CSmartObject* grandChild : ChildNodes(child)) {
                Matcher m;
                if (MakeMatcher(*graph, grandChild, m))
                    stage.children.push_back(m);
            }
            entry.stageNodes.push_back(std::move(stage));
        }
        tops.push_back(std::move(entry));
    }

    CRowColumn::RowTable data = packet->LockData();
    if (!data)
        return;
    const qint32 rows = packet->GetIntProperty(CRowColumn::kUsedNumberOfRowsKey);
    for (qint32 r = 0; r < rows; ++r) {
        CRowColumn::Row row = data[r];
        auto* values = reinterpret_cast<float*>(row[t]);
        qint32 node = -1;
        for (const TopNode& top : tops) {
            if (!Matches(top.self, row))
                continue;
            node = top.self.index;
            if (top.halvexChildren) {
                node = FirstMatch(top.children, row, top.self.index);
            } else if (!top.stageNodes.empty() && top.stages) {
                const qint64 cumulative = qint64(top.stages->FindZoneAtState(values[stateColumn])) + top.base;
                for (const StageMatch& stage : top.stageNodes) {
                    if (stage.value != cumulative)
                        continue;
                    node = FirstMatch(stage.children, row, stage.self.index);
                    break;
                }
            }
            break;
        }
        values[nodeColumn] = float(node);
    }
    packet->UnlockData();
}
