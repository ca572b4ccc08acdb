#include "Information/CInformationTable.h"

#include "Information/CAllInformationTableHeaders.h"
#include "Information/CInformationTableGrid.h"
#include "Information/CInformationTableColumn.h"
#include "Information/CInformationTableRow.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"

#include <QtCore/QTimer>

#include <algorithm>
#include <limits>

ZV_REGISTER_CLASS(CInformationTable, CSmartObject);

namespace {

const QString& HeadersName()
{
    static const QString name = QStringLiteral("All Information Table Headers");
    return name;
}

}  // namespace

CInformationTable::CInformationTable()
{
    SetUpTable();
}

CInformationTable::CInformationTable(const QString& name) : CSmartObject(name, QString())
{
    SetUpTable();
}

void CInformationTable::SetUpTable()
{
    ClearProperties();
    if (CEditPropertyItem* item = AddProperty(kUserNameKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow))
        item->notifyChanges = true;
    SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
}

QString CInformationTable::RowName(qint32 index)
{
    return QStringLiteral("Row%1").arg(index);
}

CAllInformationTableHeaders* CInformationTable::GetHeaders() const
{
    // The headers of the canvas table that holds the table, whenever they were read or made.
    static constexpr qint32 kCanvasTableId = zv::ClassIdOf("CDragInformationTable");
    const CSmartObject* parent = GetParentObject();
    if (!parent || !IsKindOf(parent, kCanvasTableId))
        return nullptr;
    return dynamic_cast<CAllInformationTableHeaders*>(parent->GetChild(HeadersName()));
}

CInformationTableRow* CInformationTable::GetRow(qint32 row) const
{
    return dynamic_cast<CInformationTableRow*>(GetChildAt(row));
}

CInformationTableColumn* CInformationTable::GetCell(qint32 row, qint32 column) const
{
    const CInformationTableRow* r = GetRow(row);
    return r ? r->GetCell(column) : nullptr;
}

CDumbObject* CInformationTable::CreateChild()
{
    auto* row = new CInformationTableRow(RowName(GetChildCount()));
    row->SetStringProperty(kChildBaseNameKey, QStringLiteral("Column"), kNotifyWhenKeyNotifies);
    row->SetRoot(GetRoot());
    return row;
}

void CInformationTable::InsertRow(qint32 at)
{
    const qint32 n = GetChildCount();
    if (at < 0)
        return;
    CDumbObject* row = CreateChild();
    if (at <= n) {
        for (qint32 i = n - 1; i >= at; --i)
            RenameChild(GetChildAt(i), RowName(i + 1));
        row->SetStringProperty(kNameKey, RowName(at), kNotifyWhenKeyNotifies);
        if (!AddChild(row, GetChildAt(at)))
            delete row;
    } else {
        if (!AddChild(row))
            delete row;
        NotifyChildrenChanged();
    }
    WidenUnannouncedCells();
    NotifyChildrenChanged();
}

void CInformationTable::DeleteRow(qint32 at)
{
    if (at < 0 || at >= GetChildCount())
        return;
    DeleteChild(GetChildAt(at), false, true);
    // The rows after it move up one place and take their new positions' names, so that a row
    // appended later never meets a name in use.
    for (qint32 i = at; i < GetChildCount(); ++i)
        RenameChild(GetChildAt(i), RowName(i));
    WidenUnannouncedCells();
    NotifyChildrenChanged();
}

void CInformationTable::SetRowCount(qint32 count)
{
    count = std::max(count, 0);
    const qint32 n = GetChildCount();
    if (n == count)
        return;
    while (GetChildCount() < count) {
        CDumbObject* row = CreateChild();
        if (!AddChild(row)) {
            delete row;
            break;
        }
    }
    for (qint32 i = GetChildCount() - 1; i >= count; --i)
        DeleteChild(GetChildAt(i), false, true);
    WidenUnannouncedCells();
    NotifyChildrenChanged();
}

void CInformationTable::SetCellText(qint32 row, qint32 column, const QString& text, quint32 notificationType)
{
    CInformationTableColumn* cell = GetCell(row, column);
    if (!cell)
        return;
    constexpr qint32 key = CInformationTableColumn::kInfoTextKey;
    const bool announces = notificationType == kNotifyAlways ||
                           (notificationType == kNotifyWhenKeyNotifies && cell->IsNotifying(key));
    if (!announces || !OnlyTheGridHears(cell, row, column)) {
        cell->SetStringProperty(key, text, notificationType);
        return;
    }
    // What the announcement would do: the grid's cell reads the text and the views are told,
    // both once for the whole batch.
    cell->SetStringProperty(key, text, kSilent);
    m_unannouncedCells |= QRect(column, row, 1, 1);
    ScheduleValuesRefresh();
}

bool CInformationTable::OnlyTheGridHears(const CInformationTableColumn* cell, qint32 row, qint32 column) const
{
    const auto* grid = dynamic_cast<const CInformationTableGrid*>(GetParentObject());
    return grid && grid->OnlyGridCellHears(this, cell, row, column);
}

void CInformationTable::WidenUnannouncedCells()
{
    if (!m_unannouncedCells.isNull())
        m_unannouncedCells = QRect(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
}

void CInformationTable::RefreshUnannouncedCells()
{
    if (m_unannouncedCells.isNull())
        return;
    const QRect cells = m_unannouncedCells;
    m_unannouncedCells = QRect();
    if (auto* grid = dynamic_cast<CInformationTableGrid*>(GetParentObject()))
        grid->RefreshGridCells(this, cells);
}

void CInformationTable::RebuildShownColumns()
{
    const CAllInformationTableHeaders* headers = GetHeaders();
    if (!headers)
        return;
    ClearShownProperties();
    WidenUnannouncedCells();
    for (const CDumbObject* header : headers->GetChildren()) {
        // A blank title keeps the grid's header strip empty.
        CShowPropertyItem* shown = AddShownProperty(CInformationTableColumn::kInfoTextKey, 1, 0, QStringLiteral("       "));
        shown->subObjectName = header->GetName();
    }
}

bool CInformationTable::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == REFRESH) {
        // A cell's text changed: the views of the table refresh their values once control is back
        // in the event loop, so that a table filled cell by cell is shown once; the message goes
        // no further.
        ScheduleValuesRefresh();
        return true;
    }
    return CSmartObject::ProcessMessage(sender, id, parameter, packet);
}

void CInformationTable::ScheduleValuesRefresh()
{
    if (m_valuesRefreshPending)
        return;
    m_valuesRefreshPending = true;
    const qulonglong address = ObjectAddress(this);
    QTimer::singleShot(0, [address]() {
        if (CInformationTable* table = ::FindLiveObject<CInformationTable>(address))
            table->FlushValuesRefresh();
    });
}

void CInformationTable::FlushValuesRefresh()
{
    if (!m_valuesRefreshPending)
        return;
    m_valuesRefreshPending = false;
    RefreshUnannouncedCells();
    Notify(REFRESH, kValuesOnly, nullptr);
    // The table takes its host's name again (through its own change handling).
    SetStringProperty(kUserNameKey, GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
}

void CInformationTable::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    if (id && id->toInt() == kUserNameKey && !(control && control->toInt() == kNotifyLoaded)) {
        CDumbObject* parent = GetParentObject();
        if (parent && IsKindOfName(parent, QStringLiteral("CDragContainer")))
            SetStringProperty(kUserNameKey, parent->GetStringProperty(kUserNameKey), kSilent);
    }
    CSmartObject::OnPropertyChanged(packet);
}

QString CInformationTable::GetColumnWidthKey(qint32 column)
{
    return QStringLiteral("ColumnWidth/") + BuildObjectPath(this) + QLatin1Char('_') + QString::number(column);
}

quint16 CInformationTable::GetClassVersion() const
{
    return 0;
}

QPixmap CInformationTable::GetClassIcon()
{
    return zv::ClassIcon<CInformationTable>();
}

QString CInformationTable::GetSourceFileName()
{
    return QStringLiteral("InformationTable");
}
