#include "StateModel/CellTypes/ZV_AllHistData.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/RegisteredClassFactory.h"

ZV_REGISTER_CLASS(CZV_AllHistData, CSmartObject);

CZV_AllHistData::CZV_AllHistData()
{
    SetUp();
}

CZV_AllHistData::CZV_AllHistData(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUp();
}

void CZV_AllHistData::SetUp()
{
    ClearShownProperties();
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
}

CDumbObject* CZV_AllHistData::CreateChild()
{
    CDumbObject* record = zv::CreateRegisteredObject("CZV_HistData");
    if (record)
        record->SetStringProperty(kNameKey, QStringLiteral("Data"), kRename);
    return record;
}

QPixmap CZV_AllHistData::GetClassIcon()
{
    return zv::ClassIcon<CZV_AllHistData>();
}
