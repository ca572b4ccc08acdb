#pragma once
// The engine's results: the collection "AllResultsData" of named results (CResultData), the one
// equation object that compiles and evaluates their equations, and the engine's pass interface.
//
// A run evaluates the results that are due (compiled, flagged for evaluation and ready) once, in
// its first pass: Setup prepares the equation object with the summations of the due results,
// every packet of that pass is accumulated, and its EndPass evaluates each due result, stores the
// value, writes it into the linked object and announces it.  Later passes of the run leave the
// results alone; the final EndPass gives the packet's locks back.  Once the run has evaluated,
// the collection asks the engine for no further pass until that final EndPass, even though the
// engine flags every result again for each buffer it reads (those flags carry over to the next
// run).  Other parts of the system add and remove results by name; partners are asked at Setup
// whether a result is ready and hear its compilations and values.

#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CSmartObject.h"

#include <memory>

class CResultData;
class CResultEquations;

class CAllResultsData : public CSmartObject, public CListModePassPartner
{
    ZV_CLASS(CAllResultsData)
    Q_DECLARE_TR_FUNCTIONS(CAllResultsData)

public:
    CAllResultsData();
    CAllResultsData(const QString& name, CListModeEngine* engine, const QString& description);
    ~CAllResultsData() override;

    CResultEquations* GetEquationObject() const { return m_equations.get(); }

    // The result of that name, made (compiled, flagged) when missing; an existing one gets the
    // new equation only with replace.  link, when given, receives the values.  Null when a child of
    // that name is no result.
    CResultData* AddResult(const QString& name, const QString& equation, bool replace, CLinkageSystem* link);
    // The same, and the partner is registered once for the result's notifications.
    CResultData* AddResultForPartner(CCommonInterface* partner, const QString& name, const QString& equation,
                                     bool replace, CLinkageSystem* link);
    CResultData* SetResultEquation(const QString& name, const QString& equation);
    bool RemoveResult(const QString& name);
    CResultData* GetResult(const QString& name) const;
    void SetReady(bool ready);

    // --- Pass interface ---------------------------------------------------------------------------

    void Setup() override;
    void BeginPass() override;
    void ProcessPacket() override;
    void EndPass(bool final) override;
    void SetUpdateFlag(bool flag) override;
    bool NeedsAnotherPass() override;

    bool IsActive() const { return m_active; }
    bool IsPrepared() const { return m_prepared; }

    // --- Overrides --------------------------------------------------------------------------------

    void CreateAllCommunications() override;
    CDumbObject* CreateChild() override;
    void OnChildAdded(CDumbObject* child) override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp(CListModeEngine* engine);
    // Some result is compiled, ready and flagged.
    bool AnyResultDue();
    static void WriteLinkedValue(CResultData* result, double value);

    std::unique_ptr<CResultEquations> m_equations;
    bool m_active = false;
    bool m_prepared = false;
    // The current run has evaluated its results.
    bool m_evaluated = false;
};
