#pragma once
// The calculated-parameter group ("CalculatedParamGroup", fourth in the engine's chain): one
// CCalculatedParam per calculated parameter, each writing column (compensated count + i) of the
// packet group "Transformed", where the transformed group keeps a partner column for it.
//
// Parameters are added and removed by name.  Per packet every due parameter's code is checked and
// bound once, then evaluated block by block (LMEquationKernel) and limited to the parameter's
// allowed range; its observed range widens from packet to packet while it stays enabled.  An
// index error of the code is found once when binding: it is shown, the remaining rows get the
// failure value 0 (limited like any value) and the parameter is disabled.  A disabled parameter's
// column is cleared unless its keep-values flag leaves it to its owner.
//
// The group runs before the transformed, region, gate and cluster-identifier groups, whose columns
// would still hold the previous buffer's rows: a parameter whose code reads P, Z, R, G or I is
// therefore left for the late step (ProcessLateParameters), which the engine runs after the
// cluster-identifier group of the same packet.

#include "ListModeEngine/CLMGroup.h"
#include "ListModeEngine/LMEquationKernel.h"

#include <memory>
#include <vector>

class CCalculatedParam;
class CLMEquations;
class CListModeEngine;

class CCalculatedParamGroup : public CLMGroup
{
    ZV_CLASS(CCalculatedParamGroup)
    Q_DECLARE_TR_FUNCTIONS(CCalculatedParamGroup)

public:
    CCalculatedParamGroup();
    CCalculatedParamGroup(const QString& name, CListModeEngine* engine, const QString& description);
    ~CCalculatedParamGroup() override;

    CListModeEngine* GetEngine() const { return m_engine; }
    CLMEquations* GetEquations() const { return m_equations.get(); }
    CCalculatedParam* GetColumn(qint32 index) const;

    // Adds a calculated parameter, or returns the existing one of that name: with replace and
    // another equation that one takes the new equation (and compiles it); both are marked due.
    CCalculatedParam* AddCalculatedParameter(const QString& name, const QString& equation, bool replace);
    // Deletes the named parameter and its partner column; nothing when there is none.
    void RemoveCalculatedParameter(const QString& name);

    // The due parameters whose codes read the transformed, region, gate or cluster columns.
    void ProcessLateParameters();
    // Whether the code reads a group computed after this one.
    static bool ReadsLaterGroups(const QString& code);

    void SetupFromDataSet() override;
    void BeginPass() override;
    void ProcessPacket() override;
    void RemoveAllColumns() override;
    void ClearPending() override;
    CDumbObject* CreateChild() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    qint32 CompensatedCount() const;
    // Processes the due children of the step (late or not) over the store's rows.
    void ProcessStep(bool late);

    CListModeEngine* m_engine = nullptr;
    std::unique_ptr<CLMEquations> m_equations;
    // The bound program's copies of the blocks of a pass, kept from packet to packet.
    std::vector<zv::lmeq::Program> m_blockPrograms;
};
