#include "StateModel/CellTypes/LegendListSupport.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

namespace zv::legends {

CZV_CellTypeMap* LinkToModel(CSmartObject& list)
{
    CDataTransfer request;
    if (!list.SendRequest(kModelRequest, &request))
        return nullptr;
    const QVariant* address = request.GetArg(QStringLiteral("CellType Map Address"));
    auto* model = address ? ::FindLiveObject<CZV_CellTypeMap>(*address) : nullptr;
    if (model)
        list.CIRegisterNotify(static_cast<CSmartObject*>(model), kModelNotification, CCommonInterface::kAliasSameAsId,
                              CCommonInterface::kDefaultPriority);
    return model;
}

void TouchRowClass(const char* className)
{
    delete zv::CreateRegisteredObject(className);
}

bool ChangeRebuildsColumns(CDataTransfer* packet, std::initializer_list<qint32> keys)
{
    if (!packet || CArchive::IsArchiveActive())
        return false;
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (control && control->toInt() == CPropertyManager::kNotifyLoaded)
        return false;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    if (!id)
        return false;
    for (const qint32 key : keys) {
        if (id->toInt() == key)
            return true;
    }
    return false;
}

void COldRowsReader::Prepare(CSmartObject& list, CArchive& archive)
{
    if (archive.IsLoading() && archive.GetObjectVersion() == 0) {
        m_open = true;
        list.SetBoolProperty(CSmartObject::kSerializeChildrenKey, true, CPropertyManager::kSilent);
    }
}

void COldRowsReader::Open(CSmartObject& list)
{
    if (m_open)
        list.SetBoolProperty(CSmartObject::kSerializeChildrenKey, true, CPropertyManager::kSilent);
}

void COldRowsReader::Finish(CSmartObject& list)
{
    if (!m_open)
        return;
    m_open = false;
    list.SetBoolProperty(CSmartObject::kSerializeChildrenKey, false, CPropertyManager::kSilent);
}

}  // namespace zv::legends
