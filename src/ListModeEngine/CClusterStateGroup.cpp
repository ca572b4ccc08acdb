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
    // The columns to write first (each sets or clears its bit in every row), gathered into one
    // mask pair per byte of the row, then the rows a block at a time on the engine's workers.
    struct ByteMasks
    {
        qsizetype offset;
        quint8 keep;  // the bits of the byte no column writes
        quint8 set;   // the bits of the disabled states
    };
    std::vector<ByteMasks> writes;
    for (qint32 i = 0; bits.row0 && i < GetChildCount() && i < columns; ++i) {
        CClusterState* state = GetClusterState(i);
        if (!state || !state->GetBoolProperty(CGroupChild::kUpdateFlagKey))
            continue;
        const qsizetype offset = qsizetype(i >> 3);
        const quint8 mask = quint8(1u << (i & 7));
        if (writes.empty() || writes.back().offset != offset)
            writes.push_back({offset, 0xFF, 0});
        writes.back().keep = quint8(writes.back().keep & ~mask);
        if (!state->GetBoolProperty(CGroupChild::kEnableKey))
            writes.back().set = quint8(writes.back().set | mask);
        state->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kSilent);
    }
    if (!writes.empty())
        RunEngineBlocks(
            rows, EngineWorkers(this),
            [&](qint32, qint32 first, qint32 end) {
                quint8* row = bits.row0 + qsizetype(first) * bits.stride;
                for (qint32 r = first; r < end; ++r, row += bits.stride)
                    for (const ByteMasks& write : writes)
                        row[write.offset] = quint8((row[write.offset] & write.keep) | write.set);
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
