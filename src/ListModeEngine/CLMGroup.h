#pragma once
// The base of the nine list-mode groups (linear, calculated linear, compensated, calculated,
// transformed, region, gate and cluster states, cluster identifiers).
//
// The engine drives every group over a file through seven operations, in the groups' child
// order (the pass protocol):
//   1. after a dataset was attached, or at the start of processing a file: SetupFromDataSet (the
//      group builds its columns and sizes its packet group), then the engine has the packet
//      allocate, then ClearPending;
//   2. before the first pass the engine sets every group's update flag (SetUpdateFlag(true));
//   3. each pass: BeginPass; per packet the update flags are set again and ProcessPacket runs
//      for every group, so a group reads the columns of the groups before it in the same row;
//      after the last packet EndPass;
//   4. after the pass NeedsAnotherPass of every group: a group that changed its settings during
//      the pass keeps its update flag (or a column's UpdateFlag) set and so asks for another;
//   5. RemoveAllColumns empties a group when the model resets its map.
// Every operation of this base does nothing; NeedsAnotherPass answers the update flags and
// ClearPending clears the pending flag.  The children of a group are its columns (CGroupChild);
// each writes one column of the group's packet group, in child order.

#include "SmartSystem/CSmartObject.h"

class CLMGroup : public CSmartObject
{
    ZV_CLASS(CLMGroup)

public:
    CLMGroup();
    CLMGroup(const QString& name, const QString& description);
    ~CLMGroup() override;

    // --- The pass protocol ----------------------------------------------------------------------

    virtual void SetupFromDataSet();
    // True when the update flag is set or any column's UpdateFlag property is true.
    virtual bool NeedsAnotherPass();
    virtual void BeginPass();
    virtual void ProcessPacket();
    virtual void EndPass();
    virtual void RemoveAllColumns();
    virtual void ClearPending();

    // The update flag, and the UpdateFlag property of every column (notification control 2).
    void SetUpdateFlag(bool value);
    bool GetUpdateFlag() const { return m_updateFlag; }
    // A set-up from the dataset left something to finish.
    bool IsPendingSetUp() const { return m_pending; }
    void SetPendingSetUp(bool pending) { m_pending = pending; }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    bool m_updateFlag = false;
    bool m_pending = false;
};
