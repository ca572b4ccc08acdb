#pragma once
// The cluster states of the list-mode engine: child i owns bit column i of the packet group
// "ClusterStates".  Owners register their states by name and write the bits themselves through
// the packet's row tables; the group keeps the store's column count in step and, in every packet,
// resets the bits of the states marked for update (0 for an enabled state, 1 for a disabled one).
// Moving a state to another position swaps it with the state there; the bits already in the
// packet stay where they are until the next reset.

#include "ListModeEngine/CLMGroup.h"

class CClusterState;

class CClusterStateGroup : public CLMGroup
{
    ZV_CLASS(CClusterStateGroup)
    Q_DECLARE_TR_FUNCTIONS(CClusterStateGroup)

public:
    CClusterStateGroup();
    CClusterStateGroup(const QString& name, const QString& description);
    ~CClusterStateGroup() override;

    // The existing state (swapped to position and flagged when move is set and position >= 0), or
    // a new last state.
    CClusterState* AddClusterState(const QString& name, qint32 position, bool move);
    // Null when there is no such state.
    CClusterState* SetClusterStateUpdated(const QString& name, qint32 position);
    bool RemoveClusterState(const QString& name);
    CClusterState* GetClusterState(qint32 index) const;

    void SetupFromDataSet() override;
    void ProcessPacket() override;
    void RemoveAllColumns() override;
    CDumbObject* CreateChild() override;
    QString GetSourceFileName() override;

private:
    void SetRequestedColumns();
};
