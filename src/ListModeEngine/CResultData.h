#pragma once
// One named result of the list-mode engine: an equation of the result language computed once per
// run over the events of the run, its compiled code, the summations that it uses and its last
// value.
//
// Setting ResultEquation (also to the text it already holds) compiles it through the
// collection's equation object; the compiled flag follows the outcome and a failure keeps the
// former code.  A result read from a document keeps its stored code, which is checked before it
// is first used and compiled again from the equation when it is not sound.  Partners registered
// for the class's notifications hear 1 (at a run's set-up; they may answer "Ready"), 2 (before a
// compilation), 3 (after a successful one) and 4 (after each new value).  The link, when set,
// receives each value in its Value property.

#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPointer.h"

class CResultEquations;

class CResultData : public CDumbObject
{
    ZV_CLASS(CResultData)
    Q_DECLARE_TR_FUNCTIONS(CResultData)

public:
    static constexpr qint32 kResultEquationKey = zv::KeyIdOf("ResultEquation");
    static constexpr qint32 kCompiledEquationKey = zv::KeyIdOf("CompiledEquation");
    static constexpr qint32 kSummationListKey = zv::KeyIdOf("SummationList");
    static constexpr qint32 kResultValueKey = zv::KeyIdOf("ResultValue");

    // Notification types under the class base.
    static constexpr qint32 kAskReady = 1;
    static constexpr qint32 kBeforeCompile = 2;
    static constexpr qint32 kCompiled = 3;
    static constexpr qint32 kValueSet = 4;

    CResultData();
    CResultData(const QString& name, const QString& description, CResultEquations* equations);
    ~CResultData() override;

    void SetEquationObject(CResultEquations* equations);
    CResultEquations* GetEquationObject() const;
    void SetLink(CLinkageSystem* object) { m_link.Set(object); }
    CLinkageSystem* GetLink() const { return m_link.Get(); }

    bool HasPartner() const { return m_partner; }
    void SetHasPartner(bool partner) { m_partner = partner; }
    bool GetEvaluate() const { return m_evaluate; }
    void SetEvaluate(bool evaluate) { m_evaluate = evaluate; }
    // Whether the code can be used: the last compilation succeeded, or a stored code passed its
    // check (a code that fails it is compiled again here).
    bool IsCompiled();
    bool IsReady() const { return m_ready; }
    void SetReady(bool ready) { m_ready = ready; }
    // Asks the partners (notification 1) and takes their "Ready" answer; the ready flag.
    bool RefreshReady();
    // Due in the next run: compiled, flagged for evaluation and ready.
    bool IsDue() { return IsCompiled() && m_evaluate && m_ready; }

    // Compiles ResultEquation now (what setting it does); the outcome.
    bool CompileEquation();

    void OnPropertyChanged(CDataTransfer* packet) override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    void SendNotification(qint32 type, CDataTransfer* packet = nullptr);

    CPointer m_equations;
    CPointer m_link;
    bool m_partner = false;
    bool m_evaluate = false;
    bool m_compiled = false;
    bool m_ready = true;
    // Set when ResultEquation came from a document: the stored code waits for its check.
    bool m_storedCodeUnchecked = false;
};
