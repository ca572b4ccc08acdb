#include "SynthesizeDataSystem/SD_AllTestData.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CSD_AllTestData, CSmartObject);

CSD_AllTestData::CSD_AllTestData()
{
    ClearProperties();
}

CSD_AllTestData::CSD_AllTestData(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    ClearProperties();
}

CSD_AllTestData::~CSD_AllTestData() = default;

QPixmap CSD_AllTestData::GetClassIcon()
{
    return zv::ClassIcon<CSD_AllTestData>();
}

QString CSD_AllTestData::GetSourceFileName()
{
    return QStringLiteral("SynthesizeDataSystem/SD_AllTestData");
}
