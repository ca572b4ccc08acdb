// CSmartListMode: the debugging view of a packet's status and rows.

#include "CompactListModeSystem/CSmartListMode.h"

#include "SmartSystem/CWidgetServices.h"

#include <algorithm>
#include <functional>

namespace {

// The columns' Enable switch (on by default), shown as " +" or " -" after region and gate names.
constexpr qint32 kEnableKey = zv::KeyIdOf("Enable");

// One shown column: its header and how a cell of a row is written.
struct StatusColumn
{
    QString header;
    std::function<QString(CRowColumn::RowTable, qint32)> cell;
};

QString CrcText(CRCGroup* group)
{
    const qint32 crc = group ? qint32(group->GetDataCrc()) : 0;
    return QString::number(double(crc), 'g', 6);
}

// The shown columns of the packet, in order.
QList<StatusColumn> StatusColumns(CSmartListMode& packet)
{
    QList<StatusColumn> columns;
    const auto floats = [&](CRCGroup* group, const QString& prefix) {
        if (!group)
            return;
        const qint32 g = packet.IndexOfChild(group);
        for (qint32 c = 0; c < group->GetChildCount(); ++c) {
            const bool spare = c >= group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey);
            const QString header = (spare ? QStringLiteral("*") : QString()) + prefix + group->GetChildAt(c)->GetName();
            columns.append({header, [g, c](CRowColumn::RowTable data, qint32 r) {
                                return QString::number(double(reinterpret_cast<const float*>(data[r][g])[c]), 'g', 6);
                            }});
        }
    };
    const auto bits = [&](CRCGroup* group, const QString& prefix, bool withEnable) {
        if (!group)
            return;
        const qint32 g = packet.IndexOfChild(group);
        const qint32 requested = group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey);
        for (qint32 c = 0; c < requested && c < group->GetChildCount(); ++c) {
            const CDumbObject* column = group->GetChildAt(c);
            QString header = prefix + column->GetName();
            if (withEnable)
                header += column->GetBoolProperty(kEnableKey) ? QStringLiteral(" +") : QStringLiteral(" -");
            columns.append({header, [g, c](CRowColumn::RowTable data, qint32 r) {
                                return CRowColumn::GetBit(nullptr, data, r, g, c) ? QStringLiteral("1")
                                                                                  : QStringLiteral("0");
                            }});
        }
    };
    floats(packet.GetLinParams(), QStringLiteral("Lin_"));
    floats(packet.GetLinCalculated(), QStringLiteral("Calc_"));
    floats(packet.GetCompensated(), QStringLiteral("Comp_"));
    floats(packet.GetTransformed(), QStringLiteral("Transf_"));
    bits(packet.GetRegionStates(), QStringLiteral("Region_"), true);
    bits(packet.GetGateStates(), QStringLiteral("Gate_"), true);
    bits(packet.GetClusterStates(), QStringLiteral("ClusterState_"), false);
    if (CRCGroup* ids = packet.GetClusterIDs()) {
        const qint32 g = packet.IndexOfChild(ids);
        for (qint32 c = 0; c < ids->GetChildCount(); ++c) {
            const bool spare = c >= ids->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey);
            const QString header = (spare ? QStringLiteral("*Cluster_") : QStringLiteral("Cluster_"))
                                   + ids->GetChildAt(c)->GetName();
            columns.append({header, [g, c](CRowColumn::RowTable data, qint32 r) {
                                return QString::number(reinterpret_cast<const quint64*>(data[r][g])[c]);
                            }});
        }
    }
    return columns;
}

}  // namespace

QString CSmartListMode::StatusText()
{
    return QStringLiteral(" Used Rows:%1 Current Rows:%2 Total Bytes:%3 Signature:%4 Lock: %5 Raw CRC:%6 Transf CRC:%7")
        .arg(GetUsedRows())
        .arg(GetCurrentRows())
        .arg(GetTotalBytes())
        .arg(GetSignature())
        .arg(GetLockCount())
        .arg(CrcText(GetLinParams()), CrcText(GetTransformed()));
}

QStringList CSmartListMode::StatusHeaders()
{
    QStringList headers;
    for (const StatusColumn& column : StatusColumns(*this))
        headers.append(column.header);
    return headers;
}

void CSmartListMode::DumpStatus(const QString& title, qint32 firstRow, qint32 lastRow)
{
    const QString status = StatusText();
    // Rows are read only under a lock; without one the dialog shows the status and the headers.
    RowTable data = LockData();
    const QList<StatusColumn> columns = StatusColumns(*this);
    const qint32 first = std::max(firstRow, 0);
    qint32 last = lastRow == 0 ? 50 : lastRow;
    last = std::min(last, GetUsedRows() - 1);
    if (data)
        last = std::min(last, GetAllocatedRows() - 1);
    const qint32 shownRows = data && last >= first ? last - first + 1 : 0;

    // The rows as they are in the packet, over the main window, with a Close button.
    CWidgetServices::Listing view;
    view.title = title + status;
    view.sortColumn = -1;
    view.objectName = QStringLiteral("ListModeStatus");
    view.tableName = QStringLiteral("StatusTable");
    view.size = QSize(900, 600);
    view.closeButton = true;
    for (const StatusColumn& column : columns)
        view.headers.append(column.header);
    for (qint32 i = 0; i < shownRows; ++i) {
        const qint32 r = first + i;
        view.rowHeaders.append(QString::number(r));
        QStringList row;
        row.reserve(columns.size());
        for (const StatusColumn& column : columns)
            row.append(column.cell(data, r));
        view.rows.append(row);
    }

    // The packet stays locked while the window is open.
    CWidgetServices::ShowListing(view);
    if (data)
        UnlockData();
}
