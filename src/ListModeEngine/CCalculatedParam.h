#pragma once
// A calculated parameter: a per-event value stored among the transformed parameters of the
// packet, behind the compensated ones, so that plots, regions and models use it like a
// transformed measurement.  Its value is computed by a list-mode equation over every group of the
// packet (L, X, C, P, Z, R, G, I and COM) or, with an empty equation, written by the subsystem
// that owns the column; with the keep-values flag set those values survive the packet
// processing.
//
// The equation compiles whenever ParameterEquation changes, also when it is read from a file,
// once the parameter has its group's equation object.  The parameter is enabled while its code
// is usable (compiled, and more than the single end unit).  The group computes the column
// (CCalculatedParamGroup::ProcessPacket).

#include "ListModeEngine/CGroupChild.h"

class CLMEquations;

class CCalculatedParam : public CGroupChild
{
    ZV_CLASS(CCalculatedParam)
    Q_DECLARE_TR_FUNCTIONS(CCalculatedParam)

public:
    static constexpr qint32 kParameterEquationKey = zv::KeyIdOf("ParameterEquation");
    static constexpr qint32 kCompiledEquationKey = zv::KeyIdOf("CompiledEquation");
    static constexpr qint32 kParameterResolutionKey = zv::KeyIdOf("ParameterResolution");

    CCalculatedParam();
    CCalculatedParam(const QString& name, const QString& description, CLMEquations* equations);
    ~CCalculatedParam() override;

    CLMEquations* GetEquations() const { return m_equations; }
    void SetEquations(CLMEquations* equations) { m_equations = equations; }
    // Whether the column of a disabled parameter is left to its owner instead of being cleared.
    bool GetKeepValues() const { return m_keepValues; }
    void SetKeepValues(bool keep) { m_keepValues = keep; }

    // Compiles ParameterEquation now (all references allowed) and sets Enable as the result is
    // usable; false when it did not compile.
    bool CompileEquation(bool quietly = false);
    // CompiledEquation when it is a well-formed code, else the equation compiled again without a
    // box; empty when neither gives a code.
    QString UsableCode();

    void OnPropertyChanged(CDataTransfer* packet) override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();

    CLMEquations* m_equations = nullptr;
    bool m_keepValues = false;
};
