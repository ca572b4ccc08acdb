#pragma once
// The calculated-measurement group ("CalculatedLinParamGroup", second in the engine's chain):
// one CCalculatedLinParam per calculated measurement, each filling one float column of the packet
// group "LinCalculated" from the event's linear values.
//
// Every calculated measurement also has a compensated column behind the linear ones and a
// transformed column, which the compensated and transformed groups add and remove when a child
// comes and goes, and an entry in the parameter database, made at the set-up from the data set,
// so it can be plotted, gated and modelled like a measured parameter.
//
// Per packet every due child's code is checked and bound once, then evaluated block by block
// (LMEquationKernel); each value is limited to the child's allowed range.  A child whose allowed
// range is empty (low not below high) is not limited and takes the data's range as its new
// limits; so does a child with the default range -100 .. 1000.  Both apply to that child only.
// An index error of the code (a reference beyond the groups) is found once when binding: it is
// shown, the remaining rows get the failure value 0 (limited like any value) and the child is
// disabled; a disabled child's column holds zeros with the range 0 .. 1.
//
// The editor "Edit Calculated Measurements" offers the engine's examples
// (CAllTemplateLinParamEquations); when it is accepted the children are brought up to date and
// the engine re-runs over the stored rows.

#include "ListModeEngine/CLMGroup.h"
#include "ListModeEngine/LMEquationKernel.h"

#include <memory>
#include <vector>

class CCalculatedLinParam;
class CLMEquations;
class CListModeEngine;

class CCalculatedLinParamGroup : public CLMGroup
{
    ZV_CLASS(CCalculatedLinParamGroup)
    Q_DECLARE_TR_FUNCTIONS(CCalculatedLinParamGroup)

public:
    static constexpr qint32 kSomeParameterHasChangedKey = zv::KeyIdOf("SomeParameterHasChanged");
    // The limits of a child that is not limited.
    static constexpr double kUnlimited = 1e12;
    // The editor's option bits.
    static constexpr quint32 kEditorOptions = 1161;

    CCalculatedLinParamGroup();
    CCalculatedLinParamGroup(const QString& name, CListModeEngine* engine, const QString& description);
    ~CCalculatedLinParamGroup() override;

    CListModeEngine* GetEngine() const { return m_engine; }
    CLMEquations* GetEquations() const { return m_equations.get(); }
    CCalculatedLinParam* GetColumn(qint32 index) const;

    // After the editor: every child named, bound and compiled again, the groups from this one on
    // set up again, the compensation repeated for the data set and the stored rows re-run.
    void RefreshChildren();

    void SetupFromDataSet() override;
    void ProcessPacket() override;
    void RemoveAllColumns() override;

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    CDumbObject* CreateChild() override;
    void OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren) override;
    void OnChildAdded(CDumbObject* child) override;
    void OnChildRemoved(CDumbObject* child) override;
    void SetupEditor(CEditSmart* editor) override;
    void OnEditSmartAccepted(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    qint32 OwnIndex() const;

    CListModeEngine* m_engine = nullptr;
    std::unique_ptr<CLMEquations> m_equations;
    // The bound program's copies of the blocks of a pass, kept from packet to packet.
    std::vector<zv::lmeq::Program> m_blockPrograms;
};
