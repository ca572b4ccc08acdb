#include "ListModeEngine/CResultEquations.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Platform/LogCalls.h"
#include "Transforms/CTransformation.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CClusterIDGroup.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CResultEqError.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/ResultEquationKernel.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

ZV_REGISTER_CLASS(CResultEquations, CSmartObject);

namespace {

// The packet groups a run binds, in the order they are locked.
const char* const kBoundGroups[] = {"LinParams",    "LinCalculated", "Compensated", "Transformed",
                                    "RegionStates", "GateStates",    "ClusterStates"};
constexpr int kBoundGroupCount = 7;

// A unit's Value as a number: numbers as they are, texts that read as a number, else 0.
double UnitNumber(const QVariant& value)
{
    bool ok = false;
    double number = value.toDouble(&ok);
    if (ok)
        return number;
    number = value.toString().trimmed().toDouble(&ok);
    return ok ? number : 0.0;
}

}  // namespace

// What the evaluator reads of the run, the information object and the engine's groups.
class CResultEquations::Operands : public zv::result::ResultOperands
{
public:
    explicit Operands(CResultEquations& owner)
        : m_owner(owner), m_information(dynamic_cast<CAllInformation*>(owner.GetInformation()))
    {
    }

    double SummationValue(const QString& text) override
    {
        const zv::result::SummationRecord* record = m_owner.FindSummation(text);
        return record ? record->value : 0.0;
    }
    bool HasInformation() override { return m_information != nullptr; }
    bool UnitNumber(const QString& name, double& value, bool& set) override
    {
        CInformationUnit* unit = m_information ? m_information->FindUnit(name) : nullptr;
        if (!unit)
            return false;
        value = ::UnitNumber(unit->GetVariantProperty(kValueKey));
        set = unit->IsCurrent();
        return true;
    }
    QString UnitText(const QString& name) override
    {
        CInformationUnit* unit = m_information ? m_information->FindUnit(name) : nullptr;
        return unit ? unit->GetVariantProperty(kValueKey).toString() : QString();
    }
    bool MapParameter(int index, bool toLinear, double& x) override
    {
        CListModeEngine* engine = m_owner.GetEngine();
        CTransformedParamGroup* group = engine ? engine->GetTransformedParamGroup() : nullptr;
        auto* parameter = group ? dynamic_cast<CTransformedParam*>(group->GetChildAt(index)) : nullptr;
        if (!parameter)
            return false;
        CTransformation* transformation = parameter->GetTransform().AcquireTransformation();
        if (!transformation) {
            parameter->GetTransform().ReleaseTransformation();
            return false;
        }
        x = toLinear ? transformation->InverseTransform(x) : transformation->Transform(x);
        parameter->GetTransform().ReleaseTransformation();
        return true;
    }
    double ClusterCount(quint64 identifier) override
    {
        CListModeEngine* engine = m_owner.GetEngine();
        auto* group = engine ? dynamic_cast<CClusterIDGroup*>(engine->GetChild(QStringLiteral("ClusterIDGroup"))) : nullptr;
        return group ? group->GetClusterEntry(identifier).count : 0.0;
    }

private:
    CResultEquations& m_owner;
    CAllInformation* m_information;
};

CResultEquations::CResultEquations()
{
    SetUp();
}

CResultEquations::CResultEquations(const QString& name, CListModeEngine* engine, const QString& description,
                                   CDumbObject* owner)
    : CSmartObject(name, description), m_fixedEngine(engine), m_owner(owner)
{
    SetUp();
}

CResultEquations::~CResultEquations()
{
    // The engine may be going down with its children: only the locks are given back.
    Unbind();
}

void CResultEquations::SetUp()
{
    SetIntProperty(kUserDeletableKey, 0, kSilent);
}

void CResultEquations::SetInformation(CSmartObject* information)
{
    m_information.Set(information);
}

CSmartObject* CResultEquations::GetInformation() const
{
    if (auto* information = dynamic_cast<CSmartObject*>(m_information.Get()))
        return information;
    // Not handed in (the collection's communications were not made yet): asked for through the
    // collection, as it would have done.
    return m_owner ? m_owner->GetAllInformation() : nullptr;
}

CListModeEngine* CResultEquations::GetEngine() const
{
    if (auto* bound = dynamic_cast<CListModeEngine*>(m_boundEngine.Get()))
        return bound;
    if (m_fixedEngine)
        return m_fixedEngine;
    return m_owner ? dynamic_cast<CListModeEngine*>(m_owner->GetParentObject()) : nullptr;
}

// --- Language ------------------------------------------------------------------------------------

bool CResultEquations::CompileQuietly(const QString& text, QString& code, QString& summations, CResultEqError& error)
{
    return zv::result::CompileResultEquation(text, code, summations, error);
}

bool CResultEquations::Compile(const QString& text, QString& code, QString& summations)
{
    CResultEqError error;
    QString expanded;
    if (zv::result::CompileResultEquation(text, code, summations, error, &expanded))
        return true;
    expanded.insert(std::clamp<qsizetype>(error.GetPosition(), 0, expanded.size()), QStringLiteral("<--"));
    const QString message = expanded + QLatin1Char('\n') + error.GetMessage();
    LogMessage(tr("Compiler Error") + QStringLiteral(": ") + message, kLogComprehensive);
    CPromptService::Warning(CUtils::GetMainWindow(), tr("Compiler Error"), message, CPromptService::Ok);
    return false;
}

double CResultEquations::Evaluate(const QString& code, bool& complete)
{
    Operands operands(*this);
    double value = 0;
    CResultEqError error;
    if (zv::result::EvaluateResultCode(code, operands, value, complete, error))
        return value;
    LogMessage(tr("Interpretor Error") + QStringLiteral(": ") + error.GetMessage(), kLogComprehensive);
    CPromptService::Warning(CUtils::GetMainWindow(), tr("Interpretor Error"), error.GetMessage(), CPromptService::Ok);
    return 0;
}

// --- Runs ----------------------------------------------------------------------------------------

void CResultEquations::Prepare()
{
    m_active.clear();
    m_table.clear();
    m_records.clear();
    m_messages.clear();
    Unbind();
    CListModeEngine* engine = GetEngine();
    CSmartListMode* packet = engine ? engine->GetStore() : nullptr;
    if (!packet)
        return;
    CRowColumn::RowTable data = nullptr;
    for (int i = 0; i < kBoundGroupCount; ++i) {
        data = packet->LockData();
        if (!data)
            break;
        ++m_locks;
    }
    if (m_locks < kBoundGroupCount) {
        for (; m_locks > 0; --m_locks)
            packet->UnlockData();
        return;
    }
    m_packet = packet;
    m_packetGuard.Set(packet);
    m_boundEngine.Set(engine);
    m_data = data;
    m_layout = BuildLayout(packet, data);
}

zv::result::PacketLayout CResultEquations::BuildLayout(CSmartListMode* packet, CRowColumn::RowTable data)
{
    zv::result::PacketLayout layout;
    zv::result::PacketGroup* groups[kBoundGroupCount] = {&layout.linear,      &layout.linearCalculated,
                                                         &layout.compensated, &layout.transformed,
                                                         &layout.regions,     &layout.gates,
                                                         &layout.clusters};
    for (int i = 0; i < kBoundGroupCount; ++i) {
        zv::result::PacketGroup& group = *groups[i];
        group.index = CRCGroup::FindChildIndex(packet, QString::fromLatin1(kBoundGroups[i]));
        auto* object = group.index >= 0 ? dynamic_cast<CRCGroup*>(packet->GetChildAt(group.index)) : nullptr;
        if (!object || group.index >= packet->GetTableGroupCount()) {
            group = zv::result::PacketGroup{};
            continue;
        }
        const CRowColumn::GroupSpan span = packet->GetGroupSpan(group.index);
        group.row0 = data && span.row0 ? span.row0 : nullptr;
        group.stride = span.stride;
        // Columns beyond the allocated block cannot be read, whatever the counts say.
        const qint32 counted = i < 4 ? object->GetChildCount() : object->GetRequestedColumns();
        group.columns = std::min(counted, object->GetAllocatedColumns());
    }
    const auto byName = [packet](const char* groupName) -> std::function<qint32(const QString&)> {
        auto* group = dynamic_cast<CRCGroup*>(CRCGroup::FindChild(packet, QString::fromLatin1(groupName)));
        if (!group)
            return {};
        return [group](const QString& name) {
            return CRCGroup::FindChild(group, name) ? CRCGroup::FindChildIndex(group, name) : -1;
        };
    };
    layout.regionColumn = byName("RegionStates");
    layout.gateColumn = byName("GateStates");
    layout.range = [this](const zv::result::PacketGroup& group, qint32 column) { return ColumnRange(group, column); };
    return layout;
}

qint32 CResultEquations::ColumnRange(const zv::result::PacketGroup& group, qint32 column)
{
    double highest = 0;
    if (m_packet && m_packet->GetUsedRows() > 0) {
        highest = m_packet->GetColumnMaximum(m_data, group.index, column);
    } else if (CListModeEngine* engine = GetEngine()) {
        // An empty packet (a file run has just emptied it) has no values yet: the column's
        // allowed range stands in, so that the bins cover the values to come.
        CSmartObject* columns = nullptr;
        qint32 index = column;
        if (group.index == m_layout.linear.index)
            columns = engine->GetLinearParamGroup();
        else if (group.index == m_layout.linearCalculated.index)
            columns = engine->GetCalculatedLinParamGroup();
        else if (group.index == m_layout.compensated.index)
            columns = engine->GetCompensatedParamGroup();
        else if (group.index == m_layout.transformed.index) {
            CSmartObject* transformed = engine->GetTransformedParamGroup();
            const qint32 count = transformed ? transformed->GetChildCount() : 0;
            if (column < count) {
                columns = transformed;
            } else {
                columns = engine->GetCalculatedParamGroup();
                index = column - count;
            }
        }
        if (CDumbObject* child = columns ? columns->GetChildAt(index) : nullptr)
            highest = child->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey);
    }
    const double ceiling = std::ceil(highest);
    if (!(ceiling > 100))
        return 100;
    return ceiling >= double(std::numeric_limits<qint32>::max()) ? std::numeric_limits<qint32>::max() : qint32(ceiling);
}

void CResultEquations::AddSummations(const QString& list)
{
    for (const QString& text : zv::result::SplitSummationList(list)) {
        if (m_table.contains(text))
            continue;
        auto record = std::make_unique<zv::result::SummationRecord>();
        record->text = text;
        m_table.insert(text, record.get());
        m_records.push_back(std::move(record));
    }
}

void CResultEquations::CompileSummations()
{
    m_messages.clear();
    for (auto& record : m_records)
        zv::result::CompileSummation(*record, m_layout);
    std::vector<std::unique_ptr<zv::result::SummationRecord>> kept;
    for (auto& record : m_records) {
        if (record->error) {
            m_messages.append(record->text + QStringLiteral(": ") + record->message);
            m_table.remove(record->text);
        } else {
            kept.push_back(std::move(record));
        }
    }
    m_records = std::move(kept);
    m_active.clear();
    for (auto& record : m_records)
        m_active.push_back(record.get());
    if (m_messages.isEmpty())
        return;
    // The equations that use them read 0; the user is told once per run why.  A packet without
    // events has nothing to count, and its regions' columns get their names only in the first
    // pass over events: there every sum is 0 and the messages go to the log alone.
    for (const QString& message : m_messages)
        LogMessage(tr("Compiler Error") + QStringLiteral(": ") + message, kLogBasic);
    if (!m_packet || m_packet->GetUsedRows() <= 0)
        return;
    CPromptService::Warning(CUtils::GetMainWindow(), tr("Compiler Error"), m_messages.join(QLatin1Char('\n')),
                            CPromptService::Ok);
}

void CResultEquations::ResetSummations()
{
    zv::result::ResetSummations(m_active);
}

void CResultEquations::AccumulateSummations()
{
    if (!m_packet || !m_packetGuard.Get())
        return;
    const qint32 rows = std::min(m_packet->GetUsedRows(), m_packet->GetAllocatedRows());
    zv::result::AccumulateSummations(m_active, rows);
}

void CResultEquations::FinishSummations()
{
    zv::result::FinishSummations(m_active);
}

void CResultEquations::EndRun()
{
    CListModeEngine* engine = dynamic_cast<CListModeEngine*>(m_boundEngine.Get());
    Unbind();
    // Transformations acquired for the run and still held are given back.
    if (CTransformedParamGroup* transformed = engine ? engine->GetTransformedParamGroup() : nullptr)
        for (CDumbObject* child : transformed->GetChildren())
            if (auto* parameter = dynamic_cast<CTransformedParam*>(child))
                parameter->ReleaseTransformation();
}

void CResultEquations::Unbind()
{
    if (m_packet && m_packetGuard.Get())
        for (; m_locks > 0; --m_locks)
            m_packet->UnlockData();
    m_locks = 0;
    m_packet = nullptr;
    m_packetGuard.Set(nullptr);
    m_data = nullptr;
    m_layout = zv::result::PacketLayout{};
    // The table stays readable until the next Prepare, but no longer points into the packet.
    m_active.clear();
    m_boundEngine.Set(nullptr);
}

const zv::result::SummationRecord* CResultEquations::FindSummation(const QString& text) const
{
    return m_table.value(text, nullptr);
}

QPixmap CResultEquations::GetClassIcon()
{
    return zv::ClassIcon<CResultEquations>();
}

QString CResultEquations::GetSourceFileName()
{
    return QStringLiteral("ResultEquations");
}
