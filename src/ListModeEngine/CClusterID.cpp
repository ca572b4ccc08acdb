#include "ListModeEngine/CClusterID.h"

ZV_REGISTER_CLASS(CClusterID, CGroupChild);

CClusterID::CClusterID() = default;

CClusterID::CClusterID(const QString& name, const QString& description)
    : CGroupChild(name, description)
{
}

CClusterID::~CClusterID() = default;

QString CClusterID::GetSourceFileName()
{
    return QStringLiteral("ClusterID");
}
