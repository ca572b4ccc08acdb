#include "ListModeEngine/CClusterStateGroup.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CColorPalette.h"
#include "ListModeEngine/CClusterState.h"
#include "ListModeEngine/ListModeStateAccess.h"
#include "ListModeEngine/ListModeStoreAccess.h"

ZV_REGISTER_CLASS(CClusterStateGroup, CLMGroup);

using namespace zv::lm;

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
    for (qint32 i = 0; bits.row0 && i < GetChildCount() && i < columns; ++i) {
        CClusterState* state = GetClusterState(i);
        if (!state || !state->GetBoolProperty(CGroupChild::kUpdateFlagKey))
            continue;
        quint8* byte = bits.row0 + (i >> 3);
        const quint8 mask = quint8(1u << (i & 7));
        if (state->GetBoolProperty(CGroupChild::kEnableKey)) {
            for (qint32 r = 0; r < rows; ++r, byte += bits.stride)
                *byte = quint8(*byte & ~mask);
        } else {
            for (qint32 r = 0; r < rows; ++r, byte += bits.stride)
                *byte = quint8(*byte | mask);
        }
        state->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kSilent);
    }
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
