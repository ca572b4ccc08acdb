#include "ListModeEngine/CGateStateGroup.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Platform/LogCalls.h"
#include "Transforms/CColorPalette.h"
#include "ListModeEngine/CGateEquations.h"
#include "ListModeEngine/CGateState.h"
#include "ListModeEngine/ListModeStateAccess.h"
#include "ListModeEngine/ListModeStoreAccess.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "Utilities/ParallelBlocks.h"

ZV_REGISTER_CLASS(CGateStateGroup, CLMGroup);

#include <algorithm>

using namespace zv::lm;

namespace {

// A gate costs a few word operations per row: a thread of the pass takes at least this many rows
// for one gate.
constexpr qint32 kGateRowsPerWorker = 1 << 18;

}  // namespace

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
    const qint32 gateCount = out.row0 ? std::min(GetChildCount(), columns) : 0;

    // What each gate does in this packet.  The errors of a gate's code do not depend on the row,
    // so a gate that meets one fails at its first row: it is disabled and passes every event.
    std::vector<zv::gate::GateProgram> programs(size_t(std::max(gateCount, 0)));
    std::vector<zv::gate::GateTask> tasks(size_t(std::max(gateCount, 0)));
    struct Failure
    {
        CGateState* gate;
        int code;
        QString detail;
    };
    std::vector<Failure> failures;
    for (qint32 j = 0; j < gateCount; ++j) {
        CGateState* gate = GetGateState(j);
        if (!gate || !gate->GetBoolProperty(CGroupChild::kUpdateFlagKey))
            continue;
        zv::gate::GateTask& task = tasks[size_t(j)];
        task.mode = zv::gate::GateTask::kAllPass;
        if (gate->GetBoolProperty(CGroupChild::kEnableKey)) {
            programs[size_t(j)] = zv::gate::GateProgram(gate->GetStringProperty(CGateState::kCompiledEquationKey));
            QString detail;
            const int code =
                rows > 0 ? programs[size_t(j)].Check(m_equations->RegionColumns(), m_equations->GateColumns(), &detail) : 0;
            if (code != 0) {
                gate->SetBoolProperty(CGroupChild::kEnableKey, false, kSilent);
                failures.push_back({gate, code, detail});
            } else {
                task.mode = zv::gate::GateTask::kEvaluate;
                task.program = &programs[size_t(j)];
            }
        }
        gate->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kSilent);
    }
    // A gate reads the bits of its own row only, and a call sets up its tables once: the rows go
    // in one part per thread, each thread taking at least a share of rows worth starting it.
    const zv::gate::BitColumns regions = m_equations->RegionColumns();
    const zv::gate::BitColumns gates = m_equations->GateColumns();
    const qint32 evaluated = gateCount > 0 ? rows : 0;
    const qint32 threads =
        std::clamp(evaluated / std::max(kGateRowsPerWorker / std::max(gateCount, 1), 1), 1, EngineWorkers(this));
    zv::RunBlocks(evaluated, threads, threads, [&](qint32, qint32 first, qint32 end) {
        const auto from = [first](zv::gate::BitColumns columns) {
            if (columns.row0)
                columns.row0 += qsizetype(first) * columns.stride;
            return columns;
        };
        zv::gate::EvaluateGates(from(regions), from(gates), out.row0 + qsizetype(first) * out.stride, out.stride,
                                end - first, tasks);
    });
    for (const Failure& failure : failures) {
        const QString message =
            failure.gate->GetName() + QStringLiteral(": ") + CGateEqError(failure.code, 0, failure.detail).GetMessage();
        LogMessage(tr("Interpretor Error") + QStringLiteral(" ") + message, kLogBasic);
        CPromptService::Warning(CUtils::GetMainWindow(), tr("Interpretor Error"), message, CPromptService::Ok);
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
