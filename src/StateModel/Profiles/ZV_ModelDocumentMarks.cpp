#include "StateModel/Profiles/ZV_ModelDocumentMarks.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CSmartObject.h"

const char* const CZV_ModelDocumentMarks::kModelAddressEntry = "CellType Map Address";

qint64 CZV_ModelDocumentMarks::ModelRequestId()
{
    return zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));
}

CSmartObject* CZV_ModelDocumentMarks::FindModel(CCommonInterface* from)
{
    if (!from)
        return nullptr;
    CDataTransfer packet;
    if (!from->SendRequest(ModelRequestId(), &packet))
        return nullptr;
    const QVariant* address = packet.GetArg(QString::fromLatin1(kModelAddressEntry));
    return address ? ::FindLiveObject<CSmartObject>(*address) : nullptr;
}

CZV_ModelDocumentMarks* CZV_ModelDocumentMarks::Find(CCommonInterface* from)
{
    return dynamic_cast<CZV_ModelDocumentMarks*>(FindModel(from));
}
