#include "ListModeEngine/CClusterIDGroup.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CClusterID.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CGateState.h"
#include "ListModeEngine/CGateStateGroup.h"
#include "ListModeEngine/CRegionState.h"
#include "ListModeEngine/CRegionStateGroup.h"
#include "ListModeEngine/ListModeStateAccess.h"
#include "ListModeEngine/ListModeStoreAccess.h"
#include "SmartSystem/CDataTransfer.h"

ZV_REGISTER_CLASS(CClusterIDGroup, CLMGroup);
ZV_REGISTER_PROPERTY_KEY(CClusterIDGroup::kColorEventOnKey, "ColorEventOn", PropertyType::Switch, false);

using namespace zv::lm;

namespace {
constexpr qint32 kSlotCount = 1024;  // a power of two
}  // namespace

CClusterIDGroup::CClusterIDGroup()
{
    SetUp();
}

CClusterIDGroup::CClusterIDGroup(const QString& name, const QString& description)
    : CLMGroup(name, description)
{
    SetUp();
}

CClusterIDGroup::~CClusterIDGroup() = default;

void CClusterIDGroup::SetUp()
{
    static bool firstConstruction = true;
    if (firstConstruction) {
        firstConstruction = false;
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kColorEventOnKey))
            descriptor->notifyChanges = true;
    }
    m_slots.resize(kSlotCount);
}

CDumbObject* CClusterIDGroup::CreateChild()
{
    return new CClusterID(QStringLiteral("I%1").arg(GetChildCount() + 1), tr("Cluster ID"));
}

CClusterID* CClusterIDGroup::AddClusterID(const QString& name)
{
    if (auto* existing = dynamic_cast<CClusterID*>(GetChild(name)))
        return existing;
    auto* column = static_cast<CClusterID*>(CreateChild());
    column->SetStringProperty(kNameKey, name, kRename);
    AddChild(column, nullptr, true);
    m_updateFlag = true;
    m_pending = true;
    return column;
}

void CClusterIDGroup::RemoveClusterID(const QString& name)
{
    if (GetChild(name) && DeleteChildByName(name, false, false))
        m_updateFlag = true;
}

CClusterEntry& CClusterIDGroup::GetClusterEntry(quint64 identifier)
{
    return m_table[identifier];
}

void CClusterIDGroup::OnPropertyChanged(CDataTransfer* packet)
{
    CLMGroup::OnPropertyChanged(packet);
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (id && id->toInt() == kColorEventOnKey) {
        m_updateFlag = true;
        if (CSmartObject* engine = GetParentObject()) {
            if (auto* histograms = dynamic_cast<CListModePassPartner*>(engine->GetChild(QStringLiteral("AllHistogramsData"))))
                histograms->SetUpdateFlag(true);
        }
    }
}

void CClusterIDGroup::SetupFromDataSet()
{
    const qint32 before = GetChildCount();
    bool changed = false;
    if (GetBoolProperty(kColorEventOnKey)) {
        AddClusterID(kIdColumn);
        AddClusterID(kColorColumn);
        changed = GetChildCount() != before;
    } else {
        for (const QString& name : {kIdColumn, kColorColumn}) {
            if (GetChild(name)) {
                DeleteChildByName(name, false, false);
                changed = true;
            }
        }
    }
    if (changed)
        m_updateFlag = true;
    CSmartListMode* store = EngineStore(this);
    zv::lm::SetRequestedColumns(store ? store->GetClusterIDs() : nullptr, GetChildCount());
}

std::vector<CClusterIDGroup::Item> CClusterIDGroup::FlaggedItems() const
{
    std::vector<Item> items;
    CSmartListMode* store = EngineStore(this);
    if (!store)
        return items;
    const auto collect = [&items](const CLMGroup* group, qint32 storeGroup) {
        if (!group)
            return;
        for (qint32 i = 0; i < group->GetChildCount(); ++i) {
            const CDumbObject* item = group->GetChildren().at(i);
            if (item->GetBoolProperty(CGroupChild::kEnableKey) && item->GetBoolProperty(kColorEventOnKey))
                items.push_back({storeGroup, i, item->GetUIntProperty(kColorKey)});
        }
    };
    collect(EngineGroup(this, kRegionStateGroupName), store->GetRegionStatesIndex());
    collect(EngineGroup(this, kGateStateGroupName), store->GetGateStatesIndex());
    return items;
}

void CClusterIDGroup::BeginPass()
{
    m_total = 0;
    m_table.clear();
    CLMGroup* regions = EngineGroup(this, kRegionStateGroupName);
    CLMGroup* gates = EngineGroup(this, kGateStateGroupName);
    if (GetBoolProperty(kColorEventOnKey)) {
        CSmartListMode* store = EngineStore(this);
        const qint32 limit = store && store->GetClusterIDs() ? store->GetClusterIDs()->GetBitsPerElement() : 64;
        qint32 counted = 0;
        for (CLMGroup* group : {regions, gates}) {
            for (qint32 i = 0; group && i < group->GetChildCount(); ++i) {
                CDumbObject* item = group->GetChildren().at(i);
                if (!item->GetBoolProperty(CGroupChild::kEnableKey) || !item->GetBoolProperty(kColorEventOnKey))
                    continue;
                if (counted >= limit)
                    item->SetBoolProperty(kColorEventOnKey, false, kNotifyWhenKeyNotifies);
                else
                    ++counted;
            }
        }
    }
    const auto anyFlagged = [](const CLMGroup* group) {
        for (qint32 i = 0; group && i < group->GetChildCount(); ++i) {
            const CDumbObject* item = group->GetChildren().at(i);
            if (item->GetBoolProperty(CGroupChild::kEnableKey) && item->GetBoolProperty(kColorEventOnKey))
                return true;
        }
        return false;
    };
    m_regionsPresent = anyFlagged(regions);
    m_gatesPresent = anyFlagged(gates);
}

void CClusterIDGroup::CountIdentifiers(const quint64* ids, const quint64* colors, qsizetype stride, qint32 rows)
{
    m_usedSlots.clear();
    const auto flush = [this](quint64 id, qint64 count, quint32 color) {
        CClusterEntry& entry = GetClusterEntry(id);
        entry.count += double(count);
        if (entry.color == 0)
            entry.color = color;
        if (entry.identifier == 0)
            entry.identifier = id;
    };
    qint32 r = 0;
    while (r < rows) {
        const quint64 id = ids[r * stride];
        const quint32 color = quint32(colors[r * stride]);
        qint32 end = r + 1;
        while (end < rows && ids[end * stride] == id)
            ++end;
        const qint64 run = end - r;
        // Open addressing; when the table is full the run goes straight to the ordered map.
        qint32 slot = qint32((id * 0x9E3779B97F4A7C15ull) >> 54) & (kSlotCount - 1);
        qint32 probes = 0;
        while (m_slots[slot].used && m_slots[slot].id != id && probes < kSlotCount) {
            slot = (slot + 1) & (kSlotCount - 1);
            ++probes;
        }
        if (probes >= kSlotCount) {
            flush(id, run, color);
        } else if (!m_slots[slot].used) {
            m_slots[slot] = {id, run, color, true};
            m_usedSlots.push_back(slot);
        } else {
            m_slots[slot].count += run;
            if (m_slots[slot].color == 0)
                m_slots[slot].color = color;
        }
        r = end;
    }
    for (const qint32 slot : m_usedSlots) {
        flush(m_slots[slot].id, m_slots[slot].count, m_slots[slot].color);
        m_slots[slot] = Slot();
    }
}

void CClusterIDGroup::ProcessPacket()
{
    if (!NeedsAnotherPass() || !GetBoolProperty(kColorEventOnKey))
        return;
    CSmartListMode* store = EngineStore(this);
    if (!store || !store->LockData())
        return;
    store->LockData();
    store->LockData();
    const qint32 idsIndex = store->GetClusterIDsIndex();
    const CRowColumn::GroupSpan out = store->GetGroupSpan(idsIndex);
    CRCGroup* idGroup = store->GetGroup(idsIndex);
    const qint32 idColumn = IndexOfChild(GetChild(kIdColumn));
    const qint32 colorColumn = IndexOfChild(GetChild(kColorColumn));
    const qint32 allocated = idGroup ? idGroup->GetAllocatedColumns() : 0;
    const qint32 rows = std::min(store->GetUsedRows(), out.rows);
    // Without both colour-event columns in the store a packet writes none.
    if (out.row0 && idColumn >= 0 && colorColumn >= 0 && idColumn < allocated && colorColumn < allocated) {
        const qsizetype stride = out.stride / qsizetype(sizeof(quint64));
        auto* base = reinterpret_cast<quint64*>(out.row0);
        quint64* ids = base + idColumn;
        quint64* colors = base + colorColumn;
        if (!m_regionsPresent && !m_gatesPresent) {
            for (qint32 r = 0; r < rows; ++r) {
                ids[r * stride] = 0;
                colors[r * stride] = 0;
            }
        } else {
            m_total += rows;
            // The flagged items whose column is in the store: where their bit lies, their bit of
            // the identifier and their colour.  One pass over the rows builds each row's
            // identifier and colour from all of them, without a branch per item.
            struct Source
            {
                const quint8* byte;
                qsizetype stride;
                int shift;
                int bit;
                quint32 red, green, blue;
            };
            Source sources[64];
            int count = 0;
            qint32 b = 0;
            for (const Item& item : FlaggedItems()) {
                if (b >= 64)
                    break;
                const int bit = b++;
                const CRowColumn::GroupSpan bits = store->GetGroupSpan(item.group);
                CRCGroup* bitGroup = store->GetGroup(item.group);
                if (!bits.row0 || !bitGroup || item.column >= bitGroup->GetAllocatedColumns())
                    continue;
                sources[count++] = {bits.row0 + (item.column >> 3), bits.stride, item.column & 7, bit,
                                    (item.color >> 16) & 0xFFu, (item.color >> 8) & 0xFFu, item.color & 0xFFu};
            }
            for (qint32 r = 0; r < rows; ++r) {
                quint64 id = 0;
                quint32 red = 0, green = 0, blue = 0;
                for (int k = 0; k < count; ++k) {
                    const Source& source = sources[k];
                    const quint32 in = (source.byte[qsizetype(r) * source.stride] >> source.shift) & 1u;
                    const quint32 mask = 0u - in;
                    id |= quint64(in) << source.bit;
                    red += source.red & mask;
                    green += source.green & mask;
                    blue += source.blue & mask;
                }
                // The channels add modulo 256, with alpha 255; an event in no item has colour 0.
                ids[r * stride] = id;
                colors[r * stride] =
                    id ? (0xFF000000u | ((red & 0xFFu) << 16) | ((green & 0xFFu) << 8) | (blue & 0xFFu)) : 0u;
            }
            CountIdentifiers(ids, colors, stride, rows);
        }
    }
    store->UnlockData();
    store->UnlockData();
    store->UnlockData();
}

void CClusterIDGroup::EndPass()
{
    if (!NeedsAnotherPass())
        return;
    if (m_total > 0) {
        for (auto& [id, entry] : m_table)
            entry.percent = entry.count * 100.0 / double(m_total);
    }
    SetUpdateFlag(false);
}

void CClusterIDGroup::RemoveAllColumns()
{
    while (GetChildCount() > 0)
        DeleteChildByName(GetChildren().constLast()->GetName(), false, false);
    CSmartListMode* store = EngineStore(this);
    zv::lm::SetRequestedColumns(store ? store->GetClusterIDs() : nullptr, 0);
}

void CClusterIDGroup::ClearPending()
{
    CSmartListMode* store = EngineStore(this);
    if (CRCGroup* columns = store ? store->GetClusterIDs() : nullptr) {
        for (qint32 i = 0; i < GetChildCount() && i < columns->GetChildCount(); ++i)
            columns->RenameColumn(i, GetChildren().at(i)->GetName());
    }
    CLMGroup::ClearPending();
}

QString CClusterIDGroup::GetSourceFileName()
{
    return QStringLiteral("ClusterIDGroup");
}
