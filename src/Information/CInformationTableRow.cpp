#include "Information/CInformationTableRow.h"

#include "Information/CAllInformationTableHeaders.h"
#include "Information/CInformationTable.h"
#include "Information/CInformationTableColumn.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CInformationTableRow, CSmartObject);

CInformationTableRow::CInformationTableRow()
{
    SetUpRow();
}

CInformationTableRow::CInformationTableRow(const QString& name) : CSmartObject(name, QString())
{
    SetUpRow();
}

void CInformationTableRow::SetUpRow()
{
    ClearProperties();
    SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
}

CInformationTableColumn* CInformationTableRow::GetCell(qint32 column) const
{
    return dynamic_cast<CInformationTableColumn*>(GetChildAt(column));
}

CDumbObject* CInformationTableRow::CreateChild()
{
    return new CInformationTableColumn();
}

void CInformationTableRow::CreateAllCommunications()
{
    CSmartObject::CreateAllCommunications();
    const auto* table = dynamic_cast<const CInformationTable*>(GetParent());
    CAllInformationTableHeaders* headers = table ? table->GetHeaders() : nullptr;
    if (!headers)
        return;
    MirrorChildrenOf(headers);
    for (const qint64 id : {CAllInformationTableHeaders::INFO_COLUMN_INSERTED,
                            CAllInformationTableHeaders::INFO_COLUMN_DELETED}) {
        if (!headers->HasNotify(this, id))
            CIRegisterNotify(headers, id, kAliasSameAsId, kDefaultPriority);
    }
}

void CInformationTableRow::RenameCells(const CAllInformationTableHeaders* headers, bool fromLast)
{
    const qint32 count = GetChildCount();
    for (qint32 k = 0; k < count; ++k) {
        const qint32 i = fromLast ? count - 1 - k : k;
        if (const CDumbObject* header = headers->GetChildAt(i))
            RenameChild(GetChildAt(i), header->GetName());
    }
}

bool CInformationTableRow::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CAllInformationTableHeaders::INFO_COLUMN_INSERTED || id == CAllInformationTableHeaders::INFO_COLUMN_DELETED) {
        if (const auto* headers = dynamic_cast<const CAllInformationTableHeaders*>(sender))
            RenameCells(headers, id == CAllInformationTableHeaders::INFO_COLUMN_INSERTED);
        return true;
    }
    return CSmartObject::OnNotify(sender, id, code, packet);
}

quint16 CInformationTableRow::GetClassVersion() const
{
    return 0;
}

QPixmap CInformationTableRow::GetClassIcon()
{
    return zv::ClassIcon<CInformationTableRow>();
}

QString CInformationTableRow::GetSourceFileName()
{
    return QStringLiteral("InformationTableRow");
}
