// The registry's animations: the list of running animations by name with its 500 ms blink, the
// relay of a summary-map node's animation and the view of a node's definition.

#include "StateModel/Maps/ZV_TreeManager.h"

#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Maps/ZV_SummaryMapPage.h"

namespace {

// The entries the senders of animations put into their packets (regions, t-SNE map regions,
// Halvex statistics, summary-map nodes), which a second packet of the same name updates.
const QStringList& AnimationEntries()
{
    static const QStringList entries = {
        QStringLiteral("Animate On"),          QStringLiteral("Animate Name"),
        QStringLiteral("Animate Alias"),       QStringLiteral("Animate Group ID"),
        QStringLiteral("Animate ID"),          QStringLiteral("Animate Color"),
        QStringLiteral("Animate CellType ID"), QStringLiteral("Animate Additional Group ID"),
        QStringLiteral("Animate Additional ID"), QStringLiteral("Cluster Based"),
        QStringLiteral("Cluster Value"),       QStringLiteral("Cluster Offset"),
        QStringLiteral("Node Index"),          QStringLiteral("Group Type"),
        QStringLiteral("Animation Column"),    QStringLiteral("Animation Value"),
    };
    return entries;
}

}  // namespace

QMap<QString, std::shared_ptr<CDataTransfer>> CZV_TreeManager::GetAnimations() const
{
    return m_animations;
}

void CZV_TreeManager::StopBlink()
{
    if (m_blinkTimer != -1)
        killTimer(m_blinkTimer);
    m_blinkTimer = -1;
}

void CZV_TreeManager::AnimateNodes(CDataTransfer* packet)
{
    if (!packet || IsBeingRemoved())
        return;
    const QVariant* on = packet->GetArg(QStringLiteral("Animate On"));
    const QVariant* nameArg = packet->GetArg(QStringLiteral("Animate Name"));
    const QString name = nameArg ? nameArg->toString() : QString();
    // Every sender sets "Animate On"; a packet without it switches on, as the node relay reads it.
    if (!on || on->toBool()) {
        auto found = m_animations.find(name);
        if (found == m_animations.end()) {
            m_animations.insert(name, std::make_shared<CDataTransfer>(*packet));
        } else {
            // The list may be shared with a reader: the stored packet is replaced, not changed.
            auto merged = std::make_shared<CDataTransfer>(*found.value());
            for (const QString& entry : AnimationEntries())
                merged->CopyArg(entry, *packet);
            found.value() = merged;
        }
    } else {
        m_animations.remove(name);
    }
    if (m_animations.isEmpty()) {
        Notify(BLINK, kBlinkStopped, nullptr);
        StopBlink();
    } else if (m_blinkTimer == -1) {
        m_blinkTimer = startTimer(kBlinkPeriodMs);
        m_blinkCount = 0;
    }
}

void CZV_TreeManager::AnimateFromNode(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* onArg = packet->GetArg(QStringLiteral("Animate On"));
    const bool on = !onArg || onArg->toBool();
    IZV_SummaryMapPage* graph = FindSummaryMap();
    if (!graph || !graph->GetMapCanvas())
        return;
    if (on) {
        const QVariant* indexArg = packet->GetArg(QStringLiteral("Node Index"));
        const qint32 index = indexArg ? indexArg->toInt() : -1;
        const std::vector<CFDNodeTableEntry>& table = graph->GetNodeTable();
        if (index < 0 || index >= qint32(table.size()))
            return;
        const CFDNodeTableEntry& entry = table[std::size_t(index)];
        packet->SetArg(QStringLiteral("Group Type"), qint32(entry.groupType));
        packet->SetArg(QStringLiteral("Animate Group ID"), entry.groupIndex);
        packet->SetArg(QStringLiteral("Animation Column"), entry.column);
        packet->SetArg(QStringLiteral("Animation Value"), entry.value);
    }
    graph->AnimateCanvas(packet);
    if (m_model)
        if (CZV_AllCellTypes* list = m_model->GetAllCellTypes()) {
            QList<CZV_CellType*> cellTypes;
            list->CollectCellTypes(cellTypes);
            for (CZV_CellType* cellType : cellTypes)
                cellType->AnimateProgression(packet);
        }
    AnimateNodes(packet);
}

void CZV_TreeManager::ViewNodeDefinition(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* path = packet->GetArg(QStringLiteral("Object Path"));
    if (!path || path->toString().isEmpty())
        return;
    const QVariant* state = packet->GetArg(QStringLiteral("View Node State"));
    if (!state)
        return;
    auto* rootTree = dynamic_cast<CSmartObject*>(GetRoot());
    if (!rootTree)
        return;
    if (auto* cellType = dynamic_cast<CZV_CellType*>(rootTree->FindObjectUsingPath(path->toString())))
        cellType->DockPage(state->toBool());
}
