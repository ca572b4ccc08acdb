#pragma once
// The cluster identifiers of the list-mode engine: the columns of the packet group "ClusterIDs".
//
// Named columns are added and removed by other objects, which fill them.  With ColorEventOn the
// group also keeps "CE Cluster ID" and "CE Cluster Color" and computes them for every event from
// the flagged items (enabled region states with ColorEventOn in region order, then such gate
// states): bit b of the identifier is set when the event lies in the b-th flagged item, and the
// colour adds the items' red, green and blue channels modulo 256 with alpha 255 (0 for an event
// in none).  At most 64 items are flagged; later ones lose ColorEventOn when a pass begins.
//
// Per pass the group counts the distinct identifiers in an ordered table of CClusterEntry.  A
// packet's identifiers are first counted in a small reused hash table (runs of equal identifiers
// counted at once) and merged into the ordered table once per packet.

#include "ListModeEngine/CClusterEntry.h"
#include "ListModeEngine/CLMGroup.h"

#include <map>
#include <vector>

class CClusterID;

class CClusterIDGroup : public CLMGroup
{
    ZV_CLASS(CClusterIDGroup)
    Q_DECLARE_TR_FUNCTIONS(CClusterIDGroup)

public:
    static constexpr qint32 kColorEventOnKey = zv::KeyIdOf("ColorEventOn");
    static inline const QString kIdColumn = QStringLiteral("CE Cluster ID");
    static inline const QString kColorColumn = QStringLiteral("CE Cluster Color");

    CClusterIDGroup();
    CClusterIDGroup(const QString& name, const QString& description);
    ~CClusterIDGroup() override;

    // The column of that name, added (with the update and pending flags) when missing.
    CClusterID* AddClusterID(const QString& name);
    void RemoveClusterID(const QString& name);
    // The entry of the identifier, inserted empty when missing.
    CClusterEntry& GetClusterEntry(quint64 identifier);
    const std::map<quint64, CClusterEntry>& GetClusterTable() const { return m_table; }
    qint64 GetTotal() const { return m_total; }

    void SetupFromDataSet() override;
    void BeginPass() override;
    void ProcessPacket() override;
    void EndPass() override;
    void RemoveAllColumns() override;
    void ClearPending() override;
    CDumbObject* CreateChild() override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    // The flagged items in bit order: their bit group, column and colour.
    struct Item
    {
        qint32 group;
        qint32 column;
        quint32 color;
    };
    std::vector<Item> FlaggedItems() const;
    void CountIdentifiers(const quint64* ids, const quint64* colors, qsizetype stride, qint32 rows);

    std::map<quint64, CClusterEntry> m_table;
    qint64 m_total = 0;
    bool m_regionsPresent = false;
    bool m_gatesPresent = false;
    // The per-packet counting table: identifier, count and first colour per slot.
    struct Slot
    {
        quint64 id = 0;
        qint64 count = 0;
        quint32 color = 0;
        bool used = false;
    };
    std::vector<Slot> m_slots;
    std::vector<qint32> m_usedSlots;
};
