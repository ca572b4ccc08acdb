#pragma once
// The region states of the list-mode engine: for every event one bit per region in the packet
// group "RegionStates", child i owning column i.  Canvas regions add, reshape and remove states by
// name; a removal moves the states behind it down one column at the next pass.  Each pass names
// and sizes the columns and enables a state only when its measurements are columns of
// "Transformed"; each packet recomputes the bits of the states whose UpdateFlag is set, one tight
// loop per state over the rows' transformed values, and clears the bits of disabled states.
//
// The group is a child of the engine and reaches the store and its sibling groups (gates, cluster
// identifiers) through it (ListModeStateAccess).

#include "ListModeEngine/CLMGroup.h"

class CRegionDefinition;
class CRegionState;

class CRegionStateGroup : public CLMGroup
{
    ZV_CLASS(CRegionStateGroup)
    Q_DECLARE_TR_FUNCTIONS(CRegionStateGroup)

public:
    CRegionStateGroup();
    CRegionStateGroup(const QString& name, const QString& description);
    ~CRegionStateGroup() override;

    // The existing state of that name (reshaped when replace is set), or a new last state.
    CRegionState* AddRegionState(const QString& name, const CRegionDefinition& definition, bool replace);
    // Deletes the named state; false when there is none.
    bool RemoveRegionState(const QString& name);
    bool AnyColorEventOn() const;
    CRegionState* GetRegionState(qint32 index) const;

    void SetupFromDataSet() override;
    void BeginPass() override;
    void ProcessPacket() override;
    void RemoveAllColumns() override;
    CDumbObject* CreateChild() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    void UpdateGatesUsing(const QString& name, bool remove);
    void SetRequestedColumns();
};
