#include "ListModeEngine/CCalculatedParamGroup.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CCalculatedParam.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLMEquations.h"
#include "ListModeEngine/EquationChild.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/ListModeStoreAccess.h"
#include "SmartSystem/ClassIconCache.h"

#include <algorithm>

ZV_REGISTER_CLASS(CCalculatedParamGroup, CLMGroup);

namespace {

constexpr quint32 kNotify2 = CPropertyManager::kNotifyWhenKeyNotifies;

}  // namespace

CCalculatedParamGroup::CCalculatedParamGroup() = default;

CCalculatedParamGroup::CCalculatedParamGroup(const QString& name, CListModeEngine* engine, const QString& description)
    : CLMGroup(name, description),
      m_engine(engine),
      m_equations(std::make_unique<CLMEquations>(QStringLiteral("ParamEquations"), engine))
{
}

CCalculatedParamGroup::~CCalculatedParamGroup() = default;

CCalculatedParam* CCalculatedParamGroup::GetColumn(qint32 index) const
{
    return dynamic_cast<CCalculatedParam*>(GetChildAt(index));
}

qint32 CCalculatedParamGroup::CompensatedCount() const
{
    const CSmartObject* compensated = m_engine ? m_engine->GetCompensatedParamGroup() : nullptr;
    return compensated ? compensated->GetChildCount() : 0;
}

CDumbObject* CCalculatedParamGroup::CreateChild()
{
    return new CCalculatedParam(GetStringProperty(kChildBaseNameKey) + QString::number(GetChildCount()),
                                tr("Calculated parameter equation"), m_equations.get());
}

// --- Adding and removing -------------------------------------------------------------------------

CCalculatedParam* CCalculatedParamGroup::AddCalculatedParameter(const QString& name, const QString& equation,
                                                                bool replace)
{
    if (auto* existing = dynamic_cast<CCalculatedParam*>(GetChild(name))) {
        if (replace && existing->GetStringProperty(CCalculatedParam::kParameterEquationKey) != equation)
            existing->SetStringProperty(CCalculatedParam::kParameterEquationKey, equation, kNotifyAlways);
        existing->SetBoolProperty(CGroupChild::kUpdateFlagKey, true, kNotify2);
        return existing;
    }
    auto* parameter = dynamic_cast<CCalculatedParam*>(CreateChild());
    if (!parameter)
        return nullptr;
    parameter->SetStringProperty(kNameKey, name, kRename);
    parameter->SetStringProperty(CCalculatedParam::kParameterEquationKey, equation, kNotifyAlways);
    CTransformedParamGroup* transformed = m_engine ? m_engine->GetTransformedParamGroup() : nullptr;
    const double r = transformed ? transformed->GetDoubleProperty(CTransformedParamGroup::kTransformResolutionKey)
                                 : parameter->GetDoubleProperty(CCalculatedParam::kParameterResolutionKey);
    parameter->SetDoubleProperty(CCalculatedParam::kParameterResolutionKey, r, kNotify2);
    parameter->SetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey, -r, kNotify2);
    parameter->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey, r, kNotify2);
    if (!AddChild(parameter))
        return nullptr;
    if (transformed)
        transformed->UpdateCalculatedColumn(IndexOfChild(parameter), true, false);
    SetUpdateFlag(true);
    return parameter;
}

void CCalculatedParamGroup::RemoveCalculatedParameter(const QString& name)
{
    CDumbObject* child = GetChild(name);
    if (!child)
        return;
    const qint32 index = IndexOfChild(child);
    DeleteChild(child, false, false);
    if (CTransformedParamGroup* transformed = m_engine ? m_engine->GetTransformedParamGroup() : nullptr)
        transformed->UpdateCalculatedColumn(index, false, false);
    SetUpdateFlag(true);
}

void CCalculatedParamGroup::RemoveAllColumns()
{
    RemoveChildren(false);
    if (m_engine)
        zv::lm::SetRequestedColumns(m_engine->GetStore(), zv::lm::kTransformed, CompensatedCount());
    SetUpdateFlag(true);
}

// --- Pass protocol -------------------------------------------------------------------------------

void CCalculatedParamGroup::SetupFromDataSet()
{
    if (GetChildCount() > 0)
        SetPendingSetUp(true);
}

void CCalculatedParamGroup::BeginPass()
{
    if (!GetUpdateFlag())
        return;
    SetupFromDataSet();
    // Parameters added or removed since the last set-up: the store columns take their names now.
    if (IsPendingSetUp())
        ClearPending();
}

void CCalculatedParamGroup::ClearPending()
{
    CSmartListMode* store = m_engine ? m_engine->GetStore() : nullptr;
    const qint32 c = CompensatedCount();
    for (qint32 i = 0; i < GetChildCount(); ++i)
        zv::lm::RenameStoreColumn(store, zv::lm::kTransformed, c + i, GetChildAt(i)->GetName());
    CLMGroup::ClearPending();
}

bool CCalculatedParamGroup::ReadsLaterGroups(const QString& code)
{
    zv::lmeq::Program program;
    if (!program.Load(code))
        return false;
    using namespace zv::lmeq;
    return program.Reads(kP) || program.Reads(kZ) || program.Reads(kR) || program.Reads(kG) || program.Reads(kI);
}

void CCalculatedParamGroup::ProcessPacket()
{
    if (!NeedsAnotherPass())
        return;
    ProcessStep(false);
    // The partners of the children caught up (all but those left for the late step).
    CTransformedParamGroup* transformed = m_engine ? m_engine->GetTransformedParamGroup() : nullptr;
    const qint32 c = CompensatedCount();
    for (qint32 i = 0; transformed && i < GetChildCount(); ++i)
        if (!GetChildAt(i)->GetBoolProperty(CGroupChild::kUpdateFlagKey))
            if (CDumbObject* partner = transformed->GetChildAt(c + i))
                partner->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kNotify2);
    // The group's own flag only: SetUpdateFlag would also clear the children left for the late
    // step.
    m_updateFlag = false;
}

void CCalculatedParamGroup::ProcessLateParameters()
{
    ProcessStep(true);
}

void CCalculatedParamGroup::ProcessStep(bool late)
{
    CSmartListMode* store = m_engine ? m_engine->GetStore() : nullptr;
    const qint32 children = GetChildCount();
    if (children == 0 || !store || !m_equations)
        return;
    const qint32 c = CompensatedCount();
    // Which children are due in this step.
    std::vector<qint32> due;
    for (qint32 i = 0; i < children; ++i) {
        CCalculatedParam* p = GetColumn(i);
        if (!p || !p->GetBoolProperty(CGroupChild::kUpdateFlagKey))
            continue;
        const bool readsLater = p->GetBoolProperty(CGroupChild::kEnableKey)
                                && ReadsLaterGroups(p->GetStringProperty(CCalculatedParam::kCompiledEquationKey));
        if (readsLater == late)
            due.push_back(i);
    }
    if (due.empty())
        return;
    // A parameter added since the last set-up may have no column yet: the layout is not changed
    // here (a new row table would drop the packet's rows); it is skipped until the next set-up.
    if (!m_equations->AttachPacket(store))
        return;
    if (store->LockData()) {
        const zv::lm::FloatRows out = zv::lm::StoreFloatRows(store, zv::lm::kTransformed);
        const CRCGroup* held = zv::lm::StoreGroup(store, zv::lm::kTransformed);
        const qint32 columns = out.base && held ? qint32(std::min<qsizetype>(held->GetChildCount(), out.stride)) : 0;
        const qint32 used = std::min(store->GetUsedRows(), out.rows);
        for (const qint32 i : due) {
            CCalculatedParam* p = GetColumn(i);
            const qint32 rows = c + i < columns ? used : 0;
            float* column = out.base ? out.base + c + i : nullptr;
            double low = p->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey);
            double high = p->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey);
            QString code;
            if (p->GetBoolProperty(CGroupChild::kEnableKey))
                code = p->UsableCode();
            if (p->GetBoolProperty(CGroupChild::kEnableKey) && !code.isEmpty()) {
                const double lo = p->GetDoubleProperty(CGroupChild::kLMDataMinLowRangeKey);
                const double hi = p->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
                const auto limit = [lo, hi](double v) { return lo > v ? lo : std::min(hi, v); };
                m_equations->LoadCode(code);
                const int error = m_equations->BindError();
                if (error != zv::lmeq::kNoError || m_equations->GetProgram().ReadableRows() < rows) {
                    m_equations->ShowEvaluationError(error);
                    const double w = limit(0.0);
                    for (qint32 r = 0; r < rows; ++r)
                        column[qsizetype(r) * out.stride] = float(w);
                    p->SetBoolProperty(CGroupChild::kEnableKey, false, kNotify2);
                } else {
                    zv::lmeq::EvaluateIntoColumnOnWorkers(*m_equations, m_blockPrograms, column, out.stride, rows, limit, low,
                                                      high, m_engine ? m_engine->WorkerCount() : 1);
                }
            }
            if (!p->GetBoolProperty(CGroupChild::kEnableKey)) {
                if (!p->GetKeepValues())
                    for (qint32 r = 0; r < rows; ++r)
                        column[qsizetype(r) * out.stride] = 0.0f;
                low = high = 0.0;
            }
            p->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, low, kNotify2);
            p->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, high, kNotify2);
        }
        store->UnlockData();
    }
    m_equations->DetachPacket();
    // Every child of the step is caught up, its partner column too.
    CTransformedParamGroup* transformed = m_engine->GetTransformedParamGroup();
    for (const qint32 i : due) {
        GetChildAt(i)->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kNotify2);
        if (CDumbObject* partner = transformed ? transformed->GetChildAt(c + i) : nullptr)
            partner->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kNotify2);
    }
}

QPixmap CCalculatedParamGroup::GetClassIcon()
{
    return zv::ClassIcon<CCalculatedParamGroup>();
}

QString CCalculatedParamGroup::GetSourceFileName()
{
    return QStringLiteral("CalculatedParamGroup");
}
