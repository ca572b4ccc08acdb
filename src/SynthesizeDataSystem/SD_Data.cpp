#include "SynthesizeDataSystem/SD_Data.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CSD_Data, CSmartObject);

CSD_Data::CSD_Data()
{
    ClearProperties();
}

CSD_Data::CSD_Data(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    ClearProperties();
}

CSD_Data::~CSD_Data() = default;

QPixmap CSD_Data::GetClassIcon()
{
    return zv::ClassIcon<CSD_Data>();
}

QString CSD_Data::GetSourceFileName()
{
    return QStringLiteral("SynthesizeDataSystem/SD_Data");
}
