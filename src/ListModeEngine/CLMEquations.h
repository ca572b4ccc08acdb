#pragma once
// The list-mode equation object of a calculated group ("ParamEquations"): compiles the equation
// of a calculated parameter and evaluates compiled codes over the rows of a packet.
//
// The language lives in LMEquationKernel (plain code, tested and benchmarked without a tree);
// this object adds what the tree gives: the warning boxes of compile errors ("Compiler Error")
// and evaluation errors ("Interpretor Error") through the prompt service, and the binding of a
// packet.  Between AttachPacket and DetachPacket it holds seven locks on the packet's store, one
// for each group a reference reads (LinParams, LinCalculated, Compensated, Transformed,
// RegionStates, GateStates, ClusterIDs), and knows, per reference letter, the group's row-0
// address, stride and valid indexes: the column counts of the engine's groups, never more than
// the store group holds.  LoadCode checks a code and binds it to the attached packet once;
// EvaluateBlock then runs whole blocks of rows, Evaluate one row.
//
// The object is no child in the tree: each calculated group owns one and deletes it with itself.
// GUI thread only; one compile or evaluation at a time.

#include "ListModeEngine/LMEquationKernel.h"
#include "SmartSystem/CSmartObject.h"

class CListModeEngine;
class CSmartListMode;

class CLMEquations : public CSmartObject
{
    ZV_CLASS(CLMEquations)
    Q_DECLARE_TR_FUNCTIONS(CLMEquations)

public:
    CLMEquations();
    CLMEquations(const QString& name, CListModeEngine* engine);
    ~CLMEquations() override;

    CListModeEngine* GetEngine() const { return m_engine; }

    // Compiles text; on success code holds the code units and the result is true.  On an error
    // the text with "<--" at the error's position, a line break and the message are shown in a
    // warning box titled "Compiler Error"; code is unchanged and the result false.
    bool Compile(const QString& text, QString& code, bool allGroups);
    // The same without the box (for a stored code found damaged).
    bool CompileQuietly(const QString& text, QString& code, bool allGroups);
    const CEqError& LastError() const { return m_lastError; }

    // Binds the packet (the engine's store when none is given) and takes its seven locks; false
    // when there is none or it cannot be locked.
    bool AttachPacket(CSmartListMode* packet = nullptr);
    void DetachPacket();
    bool IsAttached() const { return m_packet != nullptr; }
    CSmartListMode* GetPacket() const { return m_packet; }
    const zv::lmeq::Sources& GetSources() const { return m_sources; }

    // Checks the code and binds it to the attached packet; false for a code that is not well
    // formed (it then evaluates with "Illegal code found").
    bool LoadCode(const QString& code);
    const zv::lmeq::Program& GetProgram() const { return m_program; }

    // The value of one row of the loaded code.  error false on success; on failure true and 0,
    // with the message of an evaluation error shown under "Interpretor Error".
    double Evaluate(int row, bool& error);
    // The index error of the loaded code against the attached packet (kNoError when none).
    int BindError() const { return m_program.BindError(); }
    // Shows the loaded code's evaluation error under "Interpretor Error".
    void ShowEvaluationError(int code);
    // Rows [first, first + count) of the loaded code (count at most kBlockRows); only for a code
    // without bind error.
    const double* EvaluateBlock(int first, int count) { return m_program.EvaluateBlock(first, count); }

    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();

    CListModeEngine* m_engine = nullptr;
    CSmartListMode* m_packet = nullptr;
    int m_locks = 0;
    zv::lmeq::Sources m_sources;
    zv::lmeq::Program m_program;
    CEqError m_lastError;
};
