#pragma once
// One cluster state: a per-event flag that its owner (a classification, a map cluster) writes
// into bit column i of the packet group "ClusterStates", i being the state's index in the
// cluster-state group.  After a reset an enabled state reads 0 in every row until its owner sets
// bits; a disabled one reads 1.

#include "ListModeEngine/CGroupChild.h"

class CClusterState : public CGroupChild
{
    ZV_CLASS(CClusterState)

public:
    CClusterState();
    CClusterState(const QString& name, const QString& description);
    ~CClusterState() override;

    QString GetSourceFileName() override;
};
