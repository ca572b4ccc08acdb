#include "StateModel/CellTypes/ZV_LegendList.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/Document/ZV_CellTypeMap.h"


CZV_LegendList::CZV_LegendList(const QString& name, const QString& description,
                               std::initializer_list<qint32> columnKeys, const char* rowClassName)
    : CSmartObject(name, description), m_columnKeys(columnKeys), m_rowClassName(rowClassName)
{
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    SetBoolProperty(kSerializeChildrenKey, false, kSilent);
    SetBoolProperty(kShowChildrenIndicesKey, true, kSilent);
    ClearProperties();
    for (const qint32 key : m_columnKeys)
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

CZV_CellTypeMap* CZV_LegendList::MakeCommunications()
{
    CZV_CellTypeMap* model = nullptr;
    CDataTransfer request;
    if (SendRequest(kModelRequest, &request)) {
        if (const QVariant* address = request.GetArg(QStringLiteral("CellType Map Address")))
            model = ::FindLiveObject<CZV_CellTypeMap>(*address);
    }
    if (model)
        CIRegisterNotify(static_cast<CSmartObject*>(model), kModelNotification, kAliasSameAsId, kDefaultPriority);
    delete zv::CreateRegisteredObject(m_rowClassName);
    RebuildColumns();
    return model;
}

void CZV_LegendList::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* control = packet ? packet->GetArg(QStringLiteral("NotifyControl")) : nullptr;
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (id && !CArchive::IsArchiveActive() && (!control || control->toInt() != kNotifyLoaded)
        && m_columnKeys.contains(id->toInt()))
        RebuildColumns();
    CSmartObject::OnPropertyChanged(packet);
}

void CZV_LegendList::PrepareEditProperties(CEditProperties* dialog)
{
    CSmartObject::PrepareEditProperties(dialog);
    if (dialog)
        dialog->SetTitle(ColumnsDialogTitle());
}

void CZV_LegendList::PrepareSerialize(CArchive& archive)
{
    m_readingOldRows = archive.IsLoading() && archive.GetObjectVersion() == 0;
    CSmartObject::PrepareSerialize(archive);
}

void CZV_LegendList::SerializeChildren(CArchive& archive, bool discard)
{
    // The properties just read may have switched the children block off again.
    if (m_readingOldRows)
        SetBoolProperty(kSerializeChildrenKey, true, kSilent);
    CSmartObject::SerializeChildren(archive, discard);
}

void CZV_LegendList::OnChildrenSerialized(CArchive& archive)
{
    if (m_readingOldRows) {
        m_readingOldRows = false;
        SetBoolProperty(kSerializeChildrenKey, false, kSilent);
    }
    CSmartObject::OnChildrenSerialized(archive);
}
