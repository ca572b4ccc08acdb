#include "ListModeEngine/CRegionStateGroup.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Platform/LogCalls.h"
#include "Transforms/CColorPalette.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CRegionState.h"
#include "ListModeEngine/EngineRowBlocks.h"
#include "ListModeEngine/ListModeStateAccess.h"
#include "ListModeEngine/ListModeStoreAccess.h"

#include <vector>

ZV_REGISTER_CLASS(CRegionStateGroup, CLMGroup);

using namespace zv::lm;

namespace {

// A region test costs a few comparisons per row: a thread of the pass takes at least this many
// rows for one region.
constexpr qint32 kRegionRowsPerWorker = 1 << 17;

}  // namespace

CRegionStateGroup::CRegionStateGroup()
{
    SetUp();
}

CRegionStateGroup::CRegionStateGroup(const QString& name, const QString& description)
    : CLMGroup(name, description)
{
    SetUp();
}

CRegionStateGroup::~CRegionStateGroup() = default;

void CRegionStateGroup::SetUp()
{
    SetStringProperty(kChildBaseNameKey, QStringLiteral("R"), kSilent);
}

CRegionState* CRegionStateGroup::GetRegionState(qint32 index) const
{
    return index >= 0 && index < GetChildCount() ? dynamic_cast<CRegionState*>(GetChildren().at(index)) : nullptr;
}

CDumbObject* CRegionStateGroup::CreateChild()
{
    return new CRegionState(QStringLiteral("R%1").arg(GetChildCount() + 1), tr("Region state"));
}

void CRegionStateGroup::UpdateGatesUsing(const QString& name, bool remove)
{
    if (auto* gates = dynamic_cast<CGateStateGroup*>(EngineGroup(this, kGateStateGroupName)))
        gates->UpdateGatesUsing(name, remove);
}

void CRegionStateGroup::SetRequestedColumns()
{
    CSmartListMode* store = EngineStore(this);
    zv::lm::SetRequestedColumns(store ? store->GetRegionStates() : nullptr, GetChildCount());
}

CRegionState* CRegionStateGroup::AddRegionState(const QString& name, const CRegionDefinition& definition, bool replace)
{
    if (auto* existing = dynamic_cast<CRegionState*>(GetChild(name))) {
        if (!replace) {
            LogMessage(tr("Region: %1 already exists.").arg(name), kLogComprehensive);
            return existing;
        }
        existing->SetRegion(definition);
        if (existing->GetBoolProperty(CRegionState::kColorEventOnKey))
            MarkGroupForUpdate(this, kClusterIDGroupName);
        UpdateGatesUsing(name, false);
        existing->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kSilent);
        return existing;
    }
    auto* state = static_cast<CRegionState*>(CreateChild());
    state->SetStringProperty(kNameKey, name, kRename);
    AddChild(state, nullptr, true);
    if (auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette()); palette && palette->GetChildCount() > 0)
        state->SetUIntProperty(kColorKey, palette->GetColor(IndexOfChild(state)), kSilent);
    state->SetRegion(definition);
    SetRequestedColumns();
    if (state->GetBoolProperty(CRegionState::kColorEventOnKey))
        MarkGroupForUpdate(this, kClusterIDGroupName);
    UpdateGatesUsing(name, false);
    return state;
}

bool CRegionStateGroup::RemoveRegionState(const QString& name)
{
    auto* state = dynamic_cast<CRegionState*>(GetChild(name));
    if (!state)
        return false;
    if (state->GetBoolProperty(CRegionState::kColorEventOnKey))
        MarkGroupForUpdate(this, kClusterIDGroupName);
    UpdateGatesUsing(name, true);
    DeleteChildByName(name, false, false);
    SetRequestedColumns();
    m_updateFlag = true;
    return true;
}

bool CRegionStateGroup::AnyColorEventOn() const
{
    for (const CDumbObject* child : GetChildren()) {
        if (child->GetBoolProperty(CGroupChild::kEnableKey) && child->GetBoolProperty(CRegionState::kColorEventOnKey))
            return true;
    }
    return false;
}

void CRegionStateGroup::SetupFromDataSet()
{
    SetRequestedColumns();
}

void CRegionStateGroup::BeginPass()
{
    CSmartListMode* store = EngineStore(this);
    CRCGroup* columns = store ? store->GetRegionStates() : nullptr;
    CRCGroup* transformed = store ? store->GetTransformed() : nullptr;
    if (!columns)
        return;
    const qint32 available = transformed ? transformed->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey) : 0;
    const qint32 count = GetChildCount();
    if (columns->GetChildCount() != count)
        columns->SetNumberOfColumns(count);
    for (qint32 i = 0; i < columns->GetChildCount(); ++i)
        columns->RenameColumn(i, QStringLiteral("Region%1").arg(i));
    for (qint32 i = 0; i < count; ++i) {
        CRegionState* state = GetRegionState(i);
        if (!state)
            continue;
        columns->RenameColumn(i, state->GetName());
        bool usable = true;
        for (const int p : state->GetRegion().GetParameterIndices())
            usable = usable && p < available;
        if (usable && state->GetBoolProperty(CGroupChild::kUpdateFlagKey) && state->GetBoolProperty(CGroupChild::kEnableKey)) {
            UpdateGatesUsing(state->GetName(), false);
            MarkGroupForUpdate(this, kClusterIDGroupName);
        }
        state->SetBoolProperty(CGroupChild::kEnableKey, usable, kSilent);
    }
}

void CRegionStateGroup::ProcessPacket()
{
    if (!NeedsAnotherPass())
        return;
    CSmartListMode* store = EngineStore(this);
    if (!store)
        return;
    CRowColumn::RowTable bitsTable = store->LockData();
    if (!bitsTable)
        return;
    CRowColumn::RowTable valuesTable = store->LockData();
    const qint32 bitsIndex = store->GetRegionStatesIndex();
    const qint32 valuesIndex = store->GetTransformedIndex();
    const CRowColumn::GroupSpan bits = store->GetGroupSpan(bitsIndex);
    const CRowColumn::GroupSpan values = store->GetGroupSpan(valuesIndex);
    CRCGroup* bitGroup = store->GetGroup(bitsIndex);
    CRCGroup* valueGroup = store->GetGroup(valuesIndex);
    const qint32 rows = std::min({store->GetUsedRows(), bits.rows, values.row0 ? values.rows : bits.rows});
    const qint32 bitColumns = bitGroup ? bitGroup->GetChildCount() : 0;
    const qint32 valueCount = values.row0 && valueGroup ? valueGroup->GetChildCount() : 0;
    // What every region due in this packet does, then the rows a block at a time on the engine's
    // workers (a block's bytes are written by its worker alone).
    struct Task
    {
        const CAnalysisRegion* region = nullptr;  // null: the bit is cleared
        qsizetype byte = 0;
        quint8 mask = 0;
    };
    std::vector<Task> tasks;
    for (qint32 i = 0; bits.row0 && i < GetChildCount() && i < bitColumns; ++i) {
        CRegionState* state = GetRegionState(i);
        if (!state || !state->GetBoolProperty(CGroupChild::kUpdateFlagKey))
            continue;
        Task task;
        task.byte = i >> 3;
        task.mask = quint8(1u << (i & 7));
        if (state->GetBoolProperty(CGroupChild::kEnableKey) && valueCount > 0)
            task.region = &state->GetRegion();
        tasks.push_back(task);
        state->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kSilent);
    }
    if (!tasks.empty())
        zv::lm::RunEngineBlocks(rows, EngineWorkers(this), [&](qint32, qint32 first, qint32 end) {
            for (const Task& task : tasks) {
                const quint8 mask = task.mask;
                quint8* byte = bits.row0 + qsizetype(first) * bits.stride + task.byte;
                if (task.region) {
                    const quint8* row = values.row0 + qsizetype(first) * values.stride;
                    for (qint32 r = first; r < end; ++r, byte += bits.stride, row += values.stride) {
                        const bool inside = task.region->Contains(reinterpret_cast<const float*>(row), valueCount);
                        *byte = inside ? quint8(*byte | mask) : quint8(*byte & ~mask);
                    }
                } else {
                    for (qint32 r = first; r < end; ++r, byte += bits.stride)
                        *byte = quint8(*byte & ~mask);
                }
            }
        }, kRegionRowsPerWorker / qint32(tasks.size()));
    if (valuesTable)
        store->UnlockData();
    store->UnlockData();
    m_updateFlag = false;
}

void CRegionStateGroup::RemoveAllColumns()
{
    while (GetChildCount() > 0)
        DeleteChildByName(GetChildren().constLast()->GetName(), false, false);
    m_updateFlag = true;
    SetRequestedColumns();
}

QString CRegionStateGroup::GetSourceFileName()
{
    return QStringLiteral("RegionStateGroup");
}
