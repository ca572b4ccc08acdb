#include "BCompSystem/BCompControlSet.h"

#include "BCompSystem/BCompTree.h"
#include "BCompSystem/CBCompManager.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CBCompControlSet, CSmartObject);

CBCompControlSet::CBCompControlSet()
{
    ClearProperties();
}

CBCompControlSet::CBCompControlSet(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    ClearProperties();
}

CBCompControlSet::~CBCompControlSet() = default;

CBCompManager* CBCompControlSet::GetManager() const
{
    return dynamic_cast<CBCompManager*>(m_manager.Get());
}

void CBCompControlSet::CreateChildren()
{
    CSmartObject::CreateChildren();
    zv::bcomp::AddFixedChild(*this, "CBCompUnstainedControl", QStringLiteral("Unstained Control"));
    zv::bcomp::AddFixedChild(*this, "CBCompSingleColorControl", QStringLiteral("Single Color Control"));
}

void CBCompControlSet::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    m_manager.Set(zv::bcomp::FindManager(*this));
    CSmartObject::CreateAllCommunications();
}

QPixmap CBCompControlSet::GetClassIcon()
{
    return zv::ClassIcon<CBCompControlSet>();
}

QString CBCompControlSet::GetSourceFileName()
{
    return QStringLiteral("BCompSystem/BCompControlSet");
}
