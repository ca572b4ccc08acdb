#include "ListModeEngine/CLMEquations.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <algorithm>

ZV_REGISTER_CLASS(CLMEquations, CSmartObject);

CLMEquations::CLMEquations()
{
    SetUp();
}

CLMEquations::CLMEquations(const QString& name, CListModeEngine* engine)
    : CSmartObject(name, QString()), m_engine(engine)
{
    SetUp();
}

CLMEquations::~CLMEquations()
{
    DetachPacket();
}

void CLMEquations::SetUp()
{
    SetIntProperty(kUserDeletableKey, 0, kSilent);
}

bool CLMEquations::CompileQuietly(const QString& text, QString& code, bool allGroups)
{
    return zv::lmeq::Compile(text, allGroups, code, m_lastError);
}

bool CLMEquations::Compile(const QString& text, QString& code, bool allGroups)
{
    if (CompileQuietly(text, code, allGroups))
        return true;
    QString marked = text;
    marked.insert(std::clamp<qsizetype>(m_lastError.GetPosition(), 0, marked.size()), QStringLiteral("<--"));
    CPromptService::Warning(CUtils::GetMainWindow(), tr("Compiler Error"),
                            marked + QLatin1Char('\n') + m_lastError.GetMessage(), CPromptService::Ok);
    return false;
}

bool CLMEquations::AttachPacket(CSmartListMode* packet)
{
    DetachPacket();
    if (!packet && m_engine)
        packet = m_engine->GetStore();
    if (!packet)
        return false;
    using zv::lmeq::Sources;
    Sources sources;
    sources.usedRows = packet->GetUsedRows();
    const qint32 indexes[] = {packet->GetLinParamsIndex(),    packet->GetLinCalculatedIndex(),
                              packet->GetCompensatedIndex(),  packet->GetTransformedIndex(),
                              packet->GetRegionStatesIndex(), packet->GetGateStatesIndex(),
                              packet->GetClusterIDsIndex()};
    for (int k = 0; k < 7; ++k) {
        if (!packet->LockData()) {
            for (; m_locks > 0; --m_locks)
                packet->UnlockData();
            return false;
        }
        ++m_locks;
    }
    m_packet = packet;
    // The columns a group holds in the store: the requested ones (spare columns hold nothing),
    // never more than it has or its row stride takes.
    const auto columnsOf = [packet](qint32 index, int elementBytes, bool bits) {
        CRCGroup* group = index >= 0 ? packet->GetGroup(index) : nullptr;
        const CRowColumn::GroupSpan span = index >= 0 ? packet->GetGroupSpan(index) : CRowColumn::GroupSpan();
        if (!group || !span.row0)
            return 0;
        const qsizetype room = bits ? span.stride * 8 : span.stride / elementBytes;
        const qsizetype requested = group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey);
        return int(std::min<qsizetype>({requested, group->GetChildCount(), room}));
    };
    const auto place = [&](zv::lmeq::Letter letter, qint32 index, int valid, int offset) {
        const CRowColumn::GroupSpan span = index >= 0 ? packet->GetGroupSpan(index) : CRowColumn::GroupSpan();
        Sources::Group& g = sources.group[letter];
        g.row0 = span.row0;
        g.stride = span.stride;
        g.rows = span.row0 ? span.rows : 0;
        g.offset = offset;
        g.valid = span.row0 ? std::max(valid, 0) : 0;
    };
    const auto engineCount = [this](CSmartObject* group, int held) {
        if (!m_engine)
            return held;
        return group ? std::min(group->GetChildCount(), held) : 0;
    };
    const int lin = columnsOf(indexes[0], 4, false);
    const int linCalc = columnsOf(indexes[1], 4, false);
    const int comp = columnsOf(indexes[2], 4, false);
    const int trans = columnsOf(indexes[3], 4, false);
    const int compGroup = m_engine ? (m_engine->GetCompensatedParamGroup()
                                          ? m_engine->GetCompensatedParamGroup()->GetChildCount()
                                          : 0)
                                   : comp;
    place(zv::lmeq::kL, indexes[0], engineCount(m_engine ? m_engine->GetLinearParamGroup() : nullptr, lin), 0);
    place(zv::lmeq::kX, indexes[1], engineCount(m_engine ? m_engine->GetCalculatedLinParamGroup() : nullptr, linCalc),
          0);
    place(zv::lmeq::kC, indexes[2], engineCount(m_engine ? m_engine->GetCompensatedParamGroup() : nullptr, comp), 0);
    place(zv::lmeq::kP, indexes[3], engineCount(m_engine ? m_engine->GetTransformedParamGroup() : nullptr, trans), 0);
    const int behind = std::max(trans - compGroup, 0);
    place(zv::lmeq::kZ, indexes[3], engineCount(m_engine ? m_engine->GetCalculatedParamGroup() : nullptr, behind),
          compGroup);
    place(zv::lmeq::kR, indexes[4], columnsOf(indexes[4], 1, true), 0);
    place(zv::lmeq::kG, indexes[5], columnsOf(indexes[5], 1, true), 0);
    place(zv::lmeq::kI, indexes[6], std::min(columnsOf(indexes[6], 8, false), 1), 0);
    m_sources = sources;
    return true;
}

void CLMEquations::DetachPacket()
{
    if (!m_packet)
        return;
    for (; m_locks > 0; --m_locks)
        m_packet->UnlockData();
    m_packet = nullptr;
    m_sources = zv::lmeq::Sources();
    m_program.Bind(m_sources);
}

bool CLMEquations::LoadCode(const QString& code)
{
    const bool valid = m_program.Load(code);
    m_program.Bind(m_sources);
    return valid;
}

void CLMEquations::ShowEvaluationError(int code)
{
    if (code < 0)
        return;
    const CEqError error(code, 0, code == CEqError::kIllegalCode ? QString() : m_program.BindDetail());
    CPromptService::Warning(CUtils::GetMainWindow(), tr("Interpretor Error"), error.GetMessage(), CPromptService::Ok);
}

double CLMEquations::Evaluate(int row, bool& error)
{
    int code = zv::lmeq::kNoError;
    const double value = m_program.EvaluateRow(row, code);
    error = code != zv::lmeq::kNoError;
    if (error)
        ShowEvaluationError(code);
    return error ? 0.0 : value;
}

QPixmap CLMEquations::GetClassIcon()
{
    return zv::ClassIcon<CLMEquations>();
}

QString CLMEquations::GetSourceFileName()
{
    return QStringLiteral("LMEquations");
}
