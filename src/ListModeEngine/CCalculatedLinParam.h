#pragma once
// A calculated measurement: a value computed for every event from the event's linear parameters
// by a list-mode equation (L and X references, numbers, the functions other than COM), written
// as one float column of the packet group "LinCalculated".
//
// The equation compiles whenever ParameterEquation is set other than by reading a file; a value
// read from a document keeps its stored CompiledEquation, which is checked before it is used
// (and compiled again from the equation when it is damaged, see UsableCode).  The measurement is
// enabled while its code is usable (compiled, and more than the single end unit).  An edit in a
// property table (notify control 5) of the equation or the allowed range re-runs the engine over
// the stored rows.  The group computes the column (CCalculatedLinParamGroup::ProcessPacket).

#include "ListModeEngine/CGroupChild.h"

class CLMEquations;
class CListModeEngine;

class CCalculatedLinParam : public CGroupChild
{
    ZV_CLASS(CCalculatedLinParam)
    Q_DECLARE_TR_FUNCTIONS(CCalculatedLinParam)

public:
    static constexpr qint32 kParameterEquationKey = zv::KeyIdOf("ParameterEquation");
    static constexpr qint32 kParameterIdentifierKey = zv::KeyIdOf("ParameterIdentifier");
    static constexpr qint32 kCompiledEquationKey = zv::KeyIdOf("CompiledEquation");
    // The default allowed range, which the group replaces by the data's range.
    static constexpr double kDefaultLow = -100.0;
    static constexpr double kDefaultHigh = 1000.0;

    CCalculatedLinParam();
    // An example: identifier and equation from the arguments.
    CCalculatedLinParam(const QString& name, const QString& identifier, const QString& equation,
                        const QString& description);
    // Made by the group: compiles with the group's equation object.
    CCalculatedLinParam(const QString& name, const QString& identifier, CLMEquations* equations,
                        const QString& description);
    ~CCalculatedLinParam() override;

    CLMEquations* GetEquations() const { return m_equations; }
    void SetEquations(CLMEquations* equations, CListModeEngine* engine);

    // Compiles ParameterEquation now (with the restricted reference set) and sets Enable as the
    // result is usable; false when it did not compile.
    bool CompileEquation(bool quietly = false);
    // The code to evaluate: CompiledEquation when it is a well-formed code, else the equation
    // compiled again (without a box; CompiledEquation and Enable follow).  Empty when neither
    // gives a code.
    QString UsableCode();

    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();

    CLMEquations* m_equations = nullptr;
    CListModeEngine* m_engine = nullptr;
};
