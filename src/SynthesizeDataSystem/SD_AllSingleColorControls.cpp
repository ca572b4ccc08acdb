#include "SynthesizeDataSystem/SD_AllSingleColorControls.h"

#include "SmartSystem/ClassIconCache.h"
#include "SynthesizeDataSystem/SD_Data.h"
#include "SynthesizeDataSystem/SynthesizeDataManager.h"

ZV_REGISTER_CLASS(CSD_AllSingleColorControls, CSmartObject);

CSD_AllSingleColorControls::CSD_AllSingleColorControls()
{
    SetUp();
}

CSD_AllSingleColorControls::CSD_AllSingleColorControls(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CSD_AllSingleColorControls::~CSD_AllSingleColorControls() = default;

void CSD_AllSingleColorControls::SetUp()
{
    ClearProperties();
    SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
}

CDumbObject* CSD_AllSingleColorControls::CreateChild()
{
    return new CSD_Data();
}

void CSD_AllSingleColorControls::CreateAllCommunications()
{
    CSmartObject* parent = GetParentObject();
    if (parent && CIdentificationSystem::IsKindOf(parent, CSynthesizeDataManager::s_classId)) {
        if (CSmartObject* signalList = AsTree(parent->GetChild(QStringLiteral("All Signals"))))
            MirrorChildrenOf(signalList);
    }
    CSmartObject::CreateAllCommunications();
}

QPixmap CSD_AllSingleColorControls::GetClassIcon()
{
    return zv::ClassIcon<CSD_AllSingleColorControls>();
}

QString CSD_AllSingleColorControls::GetSourceFileName()
{
    return QStringLiteral("SynthesizeDataSystem/SD_AllSingleColorControls");
}
