#include "SynthesizeDataSystem/SD_AllPopulations.h"

#include "SmartSystem/ClassIconCache.h"
#include "SynthesizeDataSystem/SD_KeySetUp.h"
#include "SynthesizeDataSystem/SD_Population.h"

ZV_REGISTER_CLASS(CSD_AllPopulations, CSmartObject);

CSD_AllPopulations::CSD_AllPopulations()
{
    SetUp();
}

CSD_AllPopulations::CSD_AllPopulations(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CSD_AllPopulations::~CSD_AllPopulations() = default;

void CSD_AllPopulations::SetUp()
{
    ClearProperties();
    SetStringProperty(kChildBaseNameKey, QStringLiteral("Pop"), kNotifyWhenKeyNotifies);
}

CDumbObject* CSD_AllPopulations::CreateChild()
{
    return new CSD_Population(zv::synthesis::NextMemberName(*this), QString());
}

QPixmap CSD_AllPopulations::GetClassIcon()
{
    return zv::ClassIcon<CSD_AllPopulations>();
}

QString CSD_AllPopulations::GetSourceFileName()
{
    return QStringLiteral("SynthesizeDataSystem/SD_AllPopulations");
}
