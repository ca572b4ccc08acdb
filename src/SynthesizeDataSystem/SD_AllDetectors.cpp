#include "SynthesizeDataSystem/SD_AllDetectors.h"

#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SynthesizeDataSystem/SD_Detector.h"
#include "SynthesizeDataSystem/SD_KeySetUp.h"

ZV_REGISTER_CLASS(CSD_AllDetectors, CSmartObject);

CSD_AllDetectors::CSD_AllDetectors()
{
    SetUp();
}

CSD_AllDetectors::CSD_AllDetectors(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CSD_AllDetectors::~CSD_AllDetectors() = default;

void CSD_AllDetectors::SetUp()
{
    ClearProperties();
    SetStringProperty(kChildBaseNameKey, QStringLiteral("Detector"), kNotifyWhenKeyNotifies);
}

void CSD_AllDetectors::SetNumDetectors(int count)
{
    RemoveChildren(true);
    for (int i = 0; i < count; ++i) {
        CDumbObject* detector = CreateChild();
        if (!AddChild(detector) && IsLiveObject(detector) && !detector->GetParent())
            delete detector;
    }
}

CDumbObject* CSD_AllDetectors::CreateChild()
{
    return new CSD_Detector(zv::synthesis::NextMemberName(*this), QString());
}

QPixmap CSD_AllDetectors::GetClassIcon()
{
    return zv::ClassIcon<CSD_AllDetectors>();
}

QString CSD_AllDetectors::GetSourceFileName()
{
    return QStringLiteral("SynthesizeDataSystem/SD_AllDetectors");
}
