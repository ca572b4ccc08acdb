#include "ListModeEngine/CClusterStateGroup.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CColorPalette.h"
#include "ListModeEngine/CClusterState.h"
#include "ListModeEngine/EngineRowBlocks.h"
#include "ListModeEngine/ListModeStateAccess.h"
#include "ListModeEngine/ListModeStoreAccess.h"

#include <vector>

ZV_REGISTER_CLASS(CClusterStateGroup, CLMGroup);

using namespace zv::lm;

namespace {

// A few byte operations a row: a thread is woken only for this many rows or more.
constexpr qint32 kRowsPerWorker = 32768;

}  // namespace

CClusterStateGroup::CClusterStateGroup() = default;

CClusterStateGroup::CClusterStateGroup(const QString& name, const QString& description)
    : CLMGroup(name, description)
{
}

CClusterStateGroup::~CClusterStateGroup() = default;

CClusterState* CClusterStateGroup::GetClusterState(qint32 index) const
{
    return index >= 0 && index < GetChildCount() ? dynamic_cast<CClusterState*>(GetChildren().at(index)) : nullptr;
}

CDumbObject* CClusterStateGroup::CreateChild()
{
    return new CClusterState(QStringLiteral("C%1").arg(GetChildCount() + 1), tr("Calculate cluster states"));
}

void CClusterStateGroup::SetRequestedColumns()
{
    CSmartListMode* store = EngineStore(this);
    zv::lm::SetRequestedColumns(store ? store->GetClusterStates() : nullptr, GetChildCount());
}

CClusterState* CClusterStateGroup::AddClusterState(const QString& name, qint32 position, bool move)
{
    if (auto* existing = dynamic_cast<CClusterState*>(GetChild(name))) {
        if (move && position >= 0) {
            const qint32 own = IndexOfChild(existing);
            if (own != position && position < GetChildCount())
                MoveChild(existing, GetChildren().at(position), true, true);
            existing->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kSilent);
        }
        return existing;
    }
    auto* state = static_cast<CClusterState*>(CreateChild());
    state->SetStringProperty(kNameKey, name, kRename);
    AddChild(state, nullptr, true);
    if (auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette()); palette && palette->GetChildCount() > 0)
        state->SetUIntProperty(kColorKey, palette->GetColor(IndexOfChild(state)), kSilent);
    state->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kSilent);
    SetRequestedColumns();
    return state;
}

CClusterState* CClusterStateGroup::SetClusterStateUpdated(const QString& name, qint32 position)
{
    if (!GetChild(name))
        return nullptr;
    CClusterState* state = AddClusterState(name, position, true);
    state->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kSilent);
    return state;
}

bool CClusterStateGroup::RemoveClusterState(const QString& name)
{
    if (!GetChild(name))
        return false;
    DeleteChildByName(name, false, false);
    SetRequestedColumns();
    m_updateFlag = true;
    return true;
}

void CClusterStateGroup::SetupFromDataSet()
{
    SetRequestedColumns();
}

void CClusterStateGroup::ProcessPacket()
{
    if (!NeedsAnotherPass())
        return;
    CSmartListMode* store = EngineStore(this);
    if (!store || !store->LockBlocks())
        return;
    const qint32 index = store->GetClusterStatesIndex();
    const CRowColumn::GroupSpan bits = store->GetGroupSpan(index);
    CRCGroup* group = store->GetGroup(index);
    const qint32 columns = group ? group->GetAllocatedColumns() : 0;
    const qint32 rows = std::min(store->GetUsedRows(), bits.rows);
    // The columns to write first (each sets or clears its bit in every row), then the rows a
    // block at a time on the engine's workers, every column of a row by the worker of its block.
    struct ColumnBit
    {
        qsizetype offset;
        quint8 mask;
        bool set;
    };
    std::vector<ColumnBit> writes;
    for (qint32 i = 0; bits.row0 && i < GetChildCount() && i < columns; ++i) {
        CClusterState* state = GetClusterState(i);
        if (!state || !state->GetBoolProperty(CGroupChild::kUpdateFlagKey))
            continue;
        writes.push_back({qsizetype(i >> 3), quint8(1u << (i & 7)), !state->GetBoolProperty(CGroupChild::kEnableKey)});
        state->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kSilent);
    }
    if (!writes.empty())
        RunEngineBlocks(
            rows, EngineWorkers(this),
            [&](qint32, qint32 first, qint32 end) {
            for (qint32 r = first; r < end; ++r) {
                quint8* row = bits.row0 + qsizetype(r) * bits.stride;
                for (const ColumnBit& write : writes)
                    row[write.offset] = write.set ? quint8(row[write.offset] | write.mask)
                                                  : quint8(row[write.offset] & ~write.mask);
            }
            },
            kRowsPerWorker);
    store->UnlockData();
    m_updateFlag = false;
}

void CClusterStateGroup::RemoveAllColumns()
{
    while (GetChildCount() > 0)
        DeleteChildByName(GetChildren().constLast()->GetName(), false, false);
    m_updateFlag = true;
    SetRequestedColumns();
}

QString CClusterStateGroup::GetSourceFileName()
{
    return QStringLiteral("ClusterStateGroup");
}
