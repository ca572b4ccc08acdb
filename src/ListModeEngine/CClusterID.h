#pragma once
// One column of the cluster-identifier group: column i of the group is column i of the packet
// group "ClusterIDs" (unsigned 64-bit values), named after it when the group's pending work is
// cleared.

#include "ListModeEngine/CGroupChild.h"

class CClusterID : public CGroupChild
{
    ZV_CLASS(CClusterID)

public:
    CClusterID();
    CClusterID(const QString& name, const QString& description);
    ~CClusterID() override;

    QString GetSourceFileName() override;
};
