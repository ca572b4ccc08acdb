#include "ListModeEngine/CGateEquations.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/ListModeStateAccess.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

ZV_REGISTER_CLASS(CGateEquations, CSmartObject);

CGateEquations::CGateEquations()
{
    SetUp();
}

CGateEquations::CGateEquations(const QString& name, const QString& description, CDumbObject* owner)
    : CSmartObject(name, description), m_owner(owner)
{
    SetUp();
}

CGateEquations::~CGateEquations()
{
    DetachPacket();
}

void CGateEquations::SetUp()
{
    SetIntProperty(kUserDeletableKey, 0, kSilent);
}

CSmartListMode* CGateEquations::CurrentPacket() const
{
    return m_fixedPacket ? m_fixedPacket : zv::lm::EngineStore(m_owner);
}

zv::gate::OperandResolver CGateEquations::Resolver() const
{
    CSmartListMode* packet = CurrentPacket();
    CRCGroup* regions = packet ? packet->GetRegionStates() : nullptr;
    CRCGroup* gates = packet ? packet->GetGateStates() : nullptr;
    return [regions, gates](bool gate, int number) {
        CRCGroup* group = gate ? gates : regions;
        if (!group)
            return number;
        const QString name = (gate ? QStringLiteral("G") : QStringLiteral("R")) + QString::number(number);
        const qint32 index = CRCGroup::FindChildIndex(group, name);
        return index >= 0 ? index + 1 : number;
    };
}

bool CGateEquations::CompileQuietly(int gateLimit, const QString& text, QString& code)
{
    return zv::gate::CompileGateEquation(text, gateLimit, Resolver(), code, m_lastError);
}

bool CGateEquations::Compile(int gateLimit, const QString& text, QString& code)
{
    if (CompileQuietly(gateLimit, text, code))
        return true;
    QString marked = text;
    marked.insert(std::min<qsizetype>(m_lastError.GetPosition(), marked.size()), QStringLiteral("<--"));
    CPromptService::Warning(CUtils::GetMainWindow(), tr("Compiler Error"),
                            marked + QLatin1Char('\n') + m_lastError.GetMessage(), CPromptService::Ok);
    return false;
}

bool CGateEquations::AttachPacket(CSmartListMode* packet)
{
    DetachPacket();
    if (!packet)
        packet = CurrentPacket();
    if (!packet)
        return false;
    m_regionTable = packet->LockData();
    if (!m_regionTable)
        return false;
    m_gateTable = packet->LockData();
    if (!m_gateTable) {
        packet->UnlockData();
        m_regionTable = nullptr;
        return false;
    }
    m_packet = packet;
    const auto bits = [packet](qint32 index) {
        zv::gate::BitColumns columns;
        CRCGroup* group = packet->GetGroup(index);
        if (index < 0 || !group)
            return columns;
        const CRowColumn::GroupSpan span = packet->GetGroupSpan(index);
        columns.row0 = span.row0;
        columns.stride = span.stride;
        columns.columns = span.row0 ? group->GetChildCount() : 0;
        return columns;
    };
    m_regions = bits(packet->GetRegionStatesIndex());
    m_gates = bits(packet->GetGateStatesIndex());
    return true;
}

bool CGateEquations::Evaluate(const QString& code, int row, int& errorCode)
{
    if (!m_packet) {
        errorCode = CGateEqError::kUnknownError;
        return false;
    }
    const zv::gate::GateProgram program(code);
    return program.EvaluateRow(m_regions, m_gates, row, errorCode);
}

void CGateEquations::DetachPacket()
{
    if (!m_packet)
        return;
    m_packet->UnlockData();
    m_packet->UnlockData();
    m_packet = nullptr;
    m_regionTable = m_gateTable = nullptr;
    m_regions = {};
    m_gates = {};
}

QPixmap CGateEquations::GetClassIcon()
{
    return zv::ClassIcon<CGateEquations>();
}

QString CGateEquations::GetSourceFileName()
{
    return QStringLiteral("GateEquations");
}
