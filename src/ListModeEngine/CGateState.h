#pragma once
// One gate of the list-mode engine: an equation over region states and earlier gates whose
// result for every event is one bit of the packet group "GateStates" (column j for child j of the
// gate-state group).  Setting GateEquation (also from a file) compiles it at once with the gate's
// index as the highest gate it may use; Enable follows the success of the compile, and a disabled
// gate lets every event pass.

#include "ListModeEngine/CGroupChild.h"

class CGateEquations;

class CGateState : public CGroupChild
{
    ZV_CLASS(CGateState)
    Q_DECLARE_TR_FUNCTIONS(CGateState)

public:
    static constexpr qint32 kGateEquationKey = zv::KeyIdOf("GateEquation");
    static constexpr qint32 kCompiledEquationKey = zv::KeyIdOf("CompiledEquation");
    static constexpr qint32 kColorEventOnKey = zv::KeyIdOf("ColorEventOn");

    CGateState();
    CGateState(const QString& name, CGateEquations* equations, const QString& description);
    ~CGateState() override;

    void SetEquationObject(CGateEquations* equations) { m_equations = equations; }
    CGateEquations* GetEquationObject() const { return m_equations; }
    // Compiles GateEquation (showing an error); quietly: without the box, for a recompile after
    // columns moved.  Returns the success, which also becomes Enable.
    bool CompileEquation(bool quietly = false);

    void OnPropertyChanged(CDataTransfer* packet) override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    CGateEquations* m_equations = nullptr;
};
