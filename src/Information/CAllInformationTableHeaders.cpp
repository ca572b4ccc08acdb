#include "Information/CAllInformationTableHeaders.h"

#include "Information/CInformationTableHeader.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CAllInformationTableHeaders, CSmartObject);

CAllInformationTableHeaders::CAllInformationTableHeaders()
{
    SetUpHeaders();
}

CAllInformationTableHeaders::CAllInformationTableHeaders(const QString& name) : CSmartObject(name, QString())
{
    SetUpHeaders();
}

void CAllInformationTableHeaders::SetUpHeaders()
{
    ClearProperties();
    SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
}

QString CAllInformationTableHeaders::ColumnName(qint32 index)
{
    return QStringLiteral("Column%1").arg(index);
}

CInformationTableHeader* CAllInformationTableHeaders::GetHeader(qint32 index) const
{
    return dynamic_cast<CInformationTableHeader*>(GetChildAt(index));
}

CDumbObject* CAllInformationTableHeaders::CreateChild()
{
    return new CInformationTableHeader(ColumnName(GetChildCount()));
}

void CAllInformationTableHeaders::InsertColumn(qint32 at)
{
    const qint32 n = GetChildCount();
    if (at < 0)
        return;
    if (n < at) {
        AddChild(CreateChild());
        return;
    }
    CDumbObject* header = CreateChild();
    // A name no header carries, so that the renumbering below never meets a name in use.
    header->SetStringProperty(kNameKey, QStringLiteral("TempCol"), kNotifyWhenKeyNotifies);
    if (!AddChild(header, GetChildAt(at)))
        return;
    for (qint32 i = n; i >= at; --i)
        RenameChild(GetChildAt(i), ColumnName(i));
    Notify(INFO_COLUMN_INSERTED, kNotifyPlain, nullptr);
}

void CAllInformationTableHeaders::DeleteColumn(qint32 at)
{
    const qint32 n = GetChildCount();
    if (at < 0 || at >= n)
        return;
    DeleteChild(GetChildAt(at), true, true);
    for (qint32 i = at; i < GetChildCount(); ++i)
        RenameChild(GetChildAt(i), ColumnName(i));
    Notify(INFO_COLUMN_DELETED, kNotifyPlain, nullptr);
}

void CAllInformationTableHeaders::SetColumnCount(qint32 count)
{
    count = std::max(count, 0);
    while (GetChildCount() < count) {
        if (!AddChild(CreateChild()))
            break;
    }
    for (qint32 i = GetChildCount() - 1; i >= count; --i)
        DeleteChild(GetChildAt(i), false, true);
}

quint16 CAllInformationTableHeaders::GetClassVersion() const
{
    return 0;
}

QPixmap CAllInformationTableHeaders::GetClassIcon()
{
    return zv::ClassIcon<CAllInformationTableHeaders>();
}

QString CAllInformationTableHeaders::GetSourceFileName()
{
    return QStringLiteral("AllInformationTableHeaders");
}
