#include "BCompSystem/BCompAllSingleColorControls.h"

#include "BCompSystem/BCompControlSet.h"
#include "BCompSystem/BCompTree.h"
#include "BCompSystem/CBCompManager.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CBCompAllSingleColorControls, CSmartObject);

CBCompAllSingleColorControls::CBCompAllSingleColorControls()
{
    SetUp();
}

CBCompAllSingleColorControls::CBCompAllSingleColorControls(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CBCompAllSingleColorControls::~CBCompAllSingleColorControls() = default;

void CBCompAllSingleColorControls::SetUp()
{
    ClearProperties();
    // Without it the list could not follow the signals.
    SetBoolProperty(kCreateChildEnabledKey, true, kNotifyWhenKeyNotifies);
}

CBCompManager* CBCompAllSingleColorControls::GetManager() const
{
    return dynamic_cast<CBCompManager*>(m_manager.Get());
}

CDumbObject* CBCompAllSingleColorControls::CreateChild()
{
    return new CBCompControlSet;
}

void CBCompAllSingleColorControls::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    m_manager.Set(zv::bcomp::FindManager(*this));
    CSmartObject::CreateAllCommunications();
}

QPixmap CBCompAllSingleColorControls::GetClassIcon()
{
    return zv::ClassIcon<CBCompAllSingleColorControls>();
}

QString CBCompAllSingleColorControls::GetSourceFileName()
{
    return QStringLiteral("BCompSystem/BCompAllSingleColorControls");
}
