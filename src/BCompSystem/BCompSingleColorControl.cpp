#include "BCompSystem/BCompSingleColorControl.h"

#include "BCompSystem/BCompTree.h"
#include "BCompSystem/CBCompManager.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CBCompSingleColorControl, CSmartObject);

CBCompSingleColorControl::CBCompSingleColorControl()
{
    zv::bcomp::SetUpControl(*this, true);
}

CBCompSingleColorControl::CBCompSingleColorControl(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    zv::bcomp::SetUpControl(*this, true);
}

CBCompSingleColorControl::~CBCompSingleColorControl() = default;

CBCompManager* CBCompSingleColorControl::GetManager() const
{
    return dynamic_cast<CBCompManager*>(m_manager.Get());
}

void CBCompSingleColorControl::CreateChildren()
{
    CSmartObject::CreateChildren();
    zv::bcomp::AddControlDetectors(*this);
}

void CBCompSingleColorControl::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    m_manager.Set(zv::bcomp::FindManager(*this));
    CSmartObject::CreateAllCommunications();
}

QPixmap CBCompSingleColorControl::GetClassIcon()
{
    return zv::ClassIcon<CBCompSingleColorControl>();
}

QString CBCompSingleColorControl::GetSourceFileName()
{
    return QStringLiteral("BCompSystem/BCompSingleColorControl");
}
