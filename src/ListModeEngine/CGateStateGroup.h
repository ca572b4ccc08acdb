#pragma once
// The gates of the list-mode engine: child j writes bit column j of the packet group "GateStates"
// with its compiled equation over the region bits and the bits of the gates before it, evaluated
// in child order in the same packet, 64 rows per word (GateEquationKernel).  A disabled gate, or
// one whose equation failed to compile, has the bit 1 for every event.  A gate whose evaluation
// fails is disabled, its rows from the failing one on get 1, and the failure is shown once
// ("Interpretor Error") and logged.
//
// Operands are column positions fixed at compile time; removing a region or a gate moves the
// columns behind it, so after a removal every enabled gate is compiled again (quietly) before its
// next evaluation.  The group owns its equation object; it reaches the store and the cluster
// identifier group through the engine, its parent.

#include "ListModeEngine/CLMGroup.h"

#include <memory>

class CGateEquations;
class CGateState;

class CGateStateGroup : public CLMGroup
{
    ZV_CLASS(CGateStateGroup)
    Q_DECLARE_TR_FUNCTIONS(CGateStateGroup)

public:
    CGateStateGroup();
    CGateStateGroup(const QString& name, const QString& description);
    ~CGateStateGroup() override;

    CGateState* AddGateState(const QString& name, const QString& equation, bool replace);
    // Null when no gate has that name.
    CGateState* SetGateEquation(const QString& name, const QString& equation);
    bool RemoveGateState(const QString& name);
    // Every enabled gate whose equation contains name (without regard to case) is disabled
    // (remove) or marked for update.
    void UpdateGatesUsing(const QString& name, bool remove);
    bool AnyColorEventOn() const;
    CGateEquations* GetEquations() const { return m_equations.get(); }
    CGateState* GetGateState(qint32 index) const;

    void SetupFromDataSet() override;
    void BeginPass() override;
    void ProcessPacket() override;
    void RemoveAllColumns() override;
    CDumbObject* CreateChild() override;
    // A gate read from a document is made by the class factory, without the equation object: it
    // gets the group's here and its equation is compiled.
    void OnChildAdded(CDumbObject* child) override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    void SetRequestedColumns();
    void RecompileAfterRemoval();

    std::unique_ptr<CGateEquations> m_equations;
    bool m_recompile = false;
};
