#include "BCompSystem/BCompUnstainedControl.h"

#include "BCompSystem/BCompTree.h"
#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CBCompUnstainedControl, CSmartObject);

CBCompUnstainedControl::CBCompUnstainedControl()
{
    zv::bcomp::SetUpControl(*this, false);
}

CBCompUnstainedControl::CBCompUnstainedControl(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    zv::bcomp::SetUpControl(*this, false);
}

CBCompUnstainedControl::~CBCompUnstainedControl() = default;

void CBCompUnstainedControl::CreateChildren()
{
    CSmartObject::CreateChildren();
    zv::bcomp::AddControlDetectors(*this);
}

void CBCompUnstainedControl::CreateAllCommunications()
{
    if (!GetRoot())
        return;
    CSmartObject::CreateAllCommunications();
}

QPixmap CBCompUnstainedControl::GetClassIcon()
{
    return zv::ClassIcon<CBCompUnstainedControl>();
}

QString CBCompUnstainedControl::GetSourceFileName()
{
    return QStringLiteral("BCompSystem/BCompUnstainedControl");
}
