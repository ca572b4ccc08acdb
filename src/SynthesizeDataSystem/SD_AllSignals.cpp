#include "SynthesizeDataSystem/SD_AllSignals.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SynthesizeDataSystem/SD_KeySetUp.h"
#include "SynthesizeDataSystem/SD_Signal.h"
#include "SynthesizeDataSystem/SynthesizeDataManager.h"

ZV_REGISTER_CLASS(CSD_AllSignals, CSmartObject);

CSD_AllSignals::CSD_AllSignals()
{
    SetUp();
}

CSD_AllSignals::CSD_AllSignals(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CSD_AllSignals::~CSD_AllSignals() = default;

void CSD_AllSignals::SetUp()
{
    ClearProperties();
    SetStringProperty(kChildBaseNameKey, QStringLiteral("Signal"), kNotifyWhenKeyNotifies);
}

void CSD_AllSignals::SetNumSignals(int count)
{
    RemoveChildren(true);
    for (int i = 0; i < count; ++i) {
        auto* signal = new CSD_Signal(zv::synthesis::NextMemberName(*this), QString());
        if (!AddChild(signal) && IsLiveObject(signal) && !signal->GetParent())
            delete signal;
    }
}

CDumbObject* CSD_AllSignals::CreateChild()
{
    return new CSD_Signal();
}

void CSD_AllSignals::CreateAllCommunications()
{
    CLinkageSystem* parent = GetParent();
    if (!parent)
        return;
    if (CIdentificationSystem::IsKindOf(parent, CSynthesizeDataManager::s_classId))
        m_master = true;
    if (!m_master) {
        SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
        CDataTransfer request;
        if (SendRequest(CSynthesizeDataManager::SIGNALS_REQUEST, &request)) {
            const QVariant* address = request.GetArg(CSynthesizeDataManager::SignalsEntry());
            if (auto* master = address ? ::FindLiveObject<CSD_AllSignals>(*address) : nullptr)
                MirrorChildrenOf(master);
        }
    }
    CSmartObject::CreateAllCommunications();
}

QPixmap CSD_AllSignals::GetClassIcon()
{
    return zv::ClassIcon<CSD_AllSignals>();
}

QString CSD_AllSignals::GetSourceFileName()
{
    return QStringLiteral("SynthesizeDataSystem/SD_AllSignals");
}
