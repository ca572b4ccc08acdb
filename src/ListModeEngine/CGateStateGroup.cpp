#include "ListModeEngine/CGateStateGroup.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "ErrorHandling/LogCalls.h"
#include "Graphics/CColorPalette.h"
#include "ListModeEngine/CGateEquations.h"
#include "ListModeEngine/CGateState.h"
#include "ListModeEngine/ListModeStateAccess.h"
#include "ListModeEngine/ListModeStoreAccess.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

ZV_REGISTER_CLASS(CGateStateGroup, CLMGroup);

using namespace zv::lm;

CGateStateGroup::CGateStateGroup()
{
    SetUp();
}

CGateStateGroup::CGateStateGroup(const QString& name, const QString& description)
    : CLMGroup(name, description)
{
    SetUp();
}

CGateStateGroup::~CGateStateGroup() = default;

void CGateStateGroup::SetUp()
{
    // The engine makes its groups through the class registry, so the equation object is made here
    // whatever the constructor.
    m_equations = std::make_unique<CGateEquations>(QStringLiteral("GateEquations"), tr("Processes gate equations"), this);
}

CGateState* CGateStateGroup::GetGateState(qint32 index) const
{
    return index >= 0 && index < GetChildCount() ? dynamic_cast<CGateState*>(GetChildren().at(index)) : nullptr;
}

CDumbObject* CGateStateGroup::CreateChild()
{
    return new CGateState(QStringLiteral("G%1").arg(GetChildCount() + 1), m_equations.get(), tr("Calculate gate states"));
}

void CGateStateGroup::OnChildAdded(CDumbObject* child)
{
    CLMGroup::OnChildAdded(child);
    auto* gate = dynamic_cast<CGateState*>(child);
    if (!gate || gate->GetEquationObject())
        return;
    gate->SetEquationObject(m_equations.get());
    // Its equation was read before it had anything to compile with.  Compiled now, with the same
    // report as an equation read into a gate that was already there; the column positions are
    // taken again before the next evaluation, once the document has put every column in place.
    if (!gate->GetStringProperty(CGateState::kGateEquationKey).isEmpty()) {
        gate->CompileEquation();
        m_recompile = true;
    }
    gate->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kSilent);
    m_updateFlag = true;
}

void CGateStateGroup::SetRequestedColumns()
{
    CSmartListMode* store = EngineStore(this);
    zv::lm::SetRequestedColumns(store ? store->GetGateStates() : nullptr, GetChildCount());
}

CGateState* CGateStateGroup::AddGateState(const QString& name, const QString& equation, bool replace)
{
    if (auto* existing = dynamic_cast<CGateState*>(GetChild(name))) {
        if (replace) {
            existing->SetStringProperty(CGateState::kGateEquationKey, equation, kSilent);
            existing->CompileEquation();
            if (existing->GetBoolProperty(CGateState::kColorEventOnKey))
                MarkGroupForUpdate(this, kClusterIDGroupName);
            existing->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kSilent);
        }
        return existing;
    }
    auto* gate = static_cast<CGateState*>(CreateChild());
    gate->SetStringProperty(kNameKey, name, kRename);
    AddChild(gate, nullptr, true);
    if (auto* palette = dynamic_cast<CColorPalette*>(GetColorPalette()); palette && palette->GetChildCount() > 0)
        gate->SetUIntProperty(kColorKey, palette->GetColor(IndexOfChild(gate)), kSilent);
    if (!equation.isEmpty()) {
        gate->SetStringProperty(CGateState::kGateEquationKey, equation, kSilent);
        gate->CompileEquation();
    }
    gate->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kSilent);
    SetRequestedColumns();
    return gate;
}

CGateState* CGateStateGroup::SetGateEquation(const QString& name, const QString& equation)
{
    auto* gate = dynamic_cast<CGateState*>(GetChild(name));
    if (!gate)
        return nullptr;
    gate->SetStringProperty(CGateState::kGateEquationKey, equation, kSilent);
    gate->CompileEquation();
    if (gate->GetBoolProperty(CGateState::kColorEventOnKey))
        MarkGroupForUpdate(this, kClusterIDGroupName);
    gate->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kSilent);
    return gate;
}

bool CGateStateGroup::RemoveGateState(const QString& name)
{
    auto* gate = dynamic_cast<CGateState*>(GetChild(name));
    if (!gate)
        return false;
    if (gate->GetBoolProperty(CGateState::kColorEventOnKey))
        MarkGroupForUpdate(this, kClusterIDGroupName);
    DeleteChildByName(name, false, false);
    SetRequestedColumns();
    m_updateFlag = true;
    m_recompile = true;
    return true;
}

void CGateStateGroup::UpdateGatesUsing(const QString& name, bool remove)
{
    if (remove)
        m_recompile = true;
    for (CDumbObject* child : GetChildren()) {
        auto* gate = dynamic_cast<CGateState*>(child);
        if (!gate || !gate->GetBoolProperty(CGroupChild::kEnableKey)
            || !gate->GetStringProperty(CGateState::kGateEquationKey).contains(name, Qt::CaseInsensitive))
            continue;
        if (remove)
            gate->SetBoolProperty(CGroupChild::kEnableKey, false, kSilent);
        else
            gate->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kSilent);
        if (gate->GetBoolProperty(CGateState::kColorEventOnKey))
            MarkGroupForUpdate(this, kClusterIDGroupName);
    }
}

bool CGateStateGroup::AnyColorEventOn() const
{
    for (const CDumbObject* child : GetChildren()) {
        if (child->GetBoolProperty(CGroupChild::kEnableKey) && child->GetBoolProperty(CGateState::kColorEventOnKey))
            return true;
    }
    return false;
}

void CGateStateGroup::SetupFromDataSet()
{
    SetRequestedColumns();
}

void CGateStateGroup::BeginPass()
{
    CSmartListMode* store = EngineStore(this);
    CRCGroup* columns = store ? store->GetGateStates() : nullptr;
    if (!columns)
        return;
    const qint32 count = GetChildCount();
    if (columns->GetChildCount() != count)
        columns->SetNumberOfColumns(count);
    for (qint32 i = 0; i < columns->GetChildCount(); ++i)
        columns->RenameColumn(i, QStringLiteral("Gate%1").arg(i));
    for (qint32 i = 0; i < count && i < columns->GetChildCount(); ++i)
        columns->RenameColumn(i, GetChildren().at(i)->GetName());
}

void CGateStateGroup::RecompileAfterRemoval()
{
    m_recompile = false;
    for (CDumbObject* child : GetChildren()) {
        auto* gate = dynamic_cast<CGateState*>(child);
        if (gate && gate->GetBoolProperty(CGroupChild::kEnableKey)) {
            gate->CompileEquation(true);
            gate->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kSilent);
        }
    }
}

void CGateStateGroup::ProcessPacket()
{
    if (!NeedsAnotherPass())
        return;
    CSmartListMode* store = EngineStore(this);
    if (!store || !m_equations)
        return;
    if (m_recompile)
        RecompileAfterRemoval();
    if (!m_equations->AttachPacket(store))
        return;
    if (!store->LockData()) {
        m_equations->DetachPacket();
        return;
    }
    const qint32 gatesIndex = store->GetGateStatesIndex();
    const CRowColumn::GroupSpan out = store->GetGroupSpan(gatesIndex);
    CRCGroup* gateColumns = store->GetGroup(gatesIndex);
    const qint32 columns = gateColumns ? gateColumns->GetChildCount() : 0;
    const qint32 rows = std::min(store->GetUsedRows(), out.rows);
    const auto setAll = [&](qint32 column, qint32 firstRow) {
        quint8* byte = out.row0 + qsizetype(firstRow) * out.stride + (column >> 3);
        const quint8 mask = quint8(1u << (column & 7));
        for (qint32 r = firstRow; r < rows; ++r, byte += out.stride)
            *byte = quint8(*byte | mask);
    };
    for (qint32 j = 0; out.row0 && j < GetChildCount() && j < columns; ++j) {
        CGateState* gate = GetGateState(j);
        if (!gate || !gate->GetBoolProperty(CGroupChild::kUpdateFlagKey))
            continue;
        if (gate->GetBoolProperty(CGroupChild::kEnableKey)) {
            const zv::gate::GateProgram program(gate->GetStringProperty(CGateState::kCompiledEquationKey));
            int errorRow = -1;
            QString detail;
            const int code = program.EvaluateRows(m_equations->RegionColumns(), m_equations->GateColumns(), rows,
                                                  out.row0, out.stride, j, errorRow, &detail);
            if (code != 0) {
                gate->SetBoolProperty(CGroupChild::kEnableKey, false, kSilent);
                setAll(j, errorRow);
                const QString message =
                    gate->GetName() + QStringLiteral(": ") + CGateEqError(code, 0, detail).GetMessage();
                LogMessage(tr("Interpretor Error") + QStringLiteral(" ") + message, kLogBasic);
                CPromptService::Warning(CUtils::GetMainWindow(), tr("Interpretor Error"), message, QMessageBox::Ok);
            }
        } else {
            setAll(j, 0);
        }
        gate->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kSilent);
    }
    store->UnlockData();
    m_equations->DetachPacket();
    m_updateFlag = false;
}

void CGateStateGroup::RemoveAllColumns()
{
    while (GetChildCount() > 0)
        DeleteChildByName(GetChildren().constLast()->GetName(), false, false);
    m_updateFlag = true;
    SetRequestedColumns();
}

QString CGateStateGroup::GetSourceFileName()
{
    return QStringLiteral("GateStateGroup");
}
