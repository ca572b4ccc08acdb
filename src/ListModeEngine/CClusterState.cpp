#include "ListModeEngine/CClusterState.h"

ZV_REGISTER_CLASS(CClusterState, CGroupChild);

CClusterState::CClusterState() = default;

CClusterState::CClusterState(const QString& name, const QString& description)
    : CGroupChild(name, description)
{
}

CClusterState::~CClusterState() = default;

QString CClusterState::GetSourceFileName()
{
    return QStringLiteral("ClusterState");
}
