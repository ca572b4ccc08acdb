#include "ListModeEngine/CListModeEngine.h"

#include "BCompSystem/CBCompManager.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Configuration/CConfiguration.h"
#include "ErrorHandling/CAllErrors.h"
#include "Platform/LogCalls.h"
#include "Platform/ParallelProcessing.h"
#include "ListModeEngine/CAllHistogramsData.h"
#include "ListModeEngine/CAllTemplateLinParamEquations.h"
#include "ListModeEngine/CCalculatedLinParamGroup.h"
#include "ListModeEngine/CCalculatedParamGroup.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CParameterSource.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "ListModeEngine/EngineRowBlocks.h"
#include "ListModeEngine/ListModeKernels.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/CWidgetServices.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CPromptService.h"
#include "Utilities/ParallelBlocks.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CFCS1PData.h"
#include "filesystem/CFCS2PData.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSListData.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

ZV_REGISTER_CLASS(CListModeEngine, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CListModeEngine::kNumPacketEventsKey, "NumPacketEvents", PropertyType::Integer, 300000);
ZV_REGISTER_PROPERTY_KEY(CListModeEngine::kTotalNumberOfEventsKey, "TotalNumberOfEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CListModeEngine::kMaxProcessIterationsKey, "MaxProcessIterations", PropertyType::Integer, 10);
ZV_REGISTER_PROPERTY_KEY(CListModeEngine::kNoGateColorKey, "NoGateColor", PropertyType::Colour, 0xFFA0A0A4u);

ZV_REGISTER_ACTION(CListModeEngine, "ActivateCompensationRefinement", CRegisterAction::USER,
                   CListModeEngine::tr("Activates or inactivates the compensation refinement system."),
                   ZV_ACTION_HANDLER(CListModeEngine, DoActivateCompensationRefinement));
ZV_REGISTER_ACTION(CListModeEngine, "ClearCompensationRefinement", CRegisterAction::USER,
                   CListModeEngine::tr("Clear the compensation refinement system."),
                   ZV_ACTION_HANDLER(CListModeEngine, DoClearCompensationRefinement));
ZV_REGISTER_ACTION(CListModeEngine, "ProcessFile", CRegisterAction::USER,
                   CListModeEngine::tr("Processes the entire FCS listmode file."),
                   ZV_ACTION_HANDLER(CListModeEngine, DoProcessFile));
ZV_REGISTER_ACTION(CListModeEngine, "ProcessPacket", CRegisterAction::USER,
                   CListModeEngine::tr("Process only the packet that represents the FCS listmode file."),
                   ZV_ACTION_HANDLER(CListModeEngine, DoProcessPacket));
ZV_REGISTER_ACTION(CListModeEngine, "SetDataSet", CRegisterAction::USER,
                   CListModeEngine::tr("Associates a FCS data set with the listmode engine"),
                   ZV_ACTION_HANDLER(CListModeEngine, DoSetDataSet));

namespace {

constexpr quint32 kNotify2 = CPropertyManager::kNotifyWhenKeyNotifies;

constexpr zv::KeyCaption kKeyTexts[] = {
    {CListModeEngine::kNumPacketEventsKey, QT_TRANSLATE_NOOP("CListModeEngine", "Packet Size"),
     QT_TRANSLATE_NOOP("CListModeEngine", "Controls the size of the listmode packet"), true},
    {CListModeEngine::kTotalNumberOfEventsKey, QT_TRANSLATE_NOOP("CListModeEngine", "Total Number Of Events"),
     QT_TRANSLATE_NOOP("CListModeEngine", "Total number of events in the last processed file."), true},
    {CListModeEngine::kMaxProcessIterationsKey, QT_TRANSLATE_NOOP("CListModeEngine", "Maximum number of itterations"),
     QT_TRANSLATE_NOOP("CListModeEngine", "Maximum number of iterations to resolve auto region positioning.")},
    {CListModeEngine::kNoGateColorKey, QT_TRANSLATE_NOOP("CListModeEngine", "No region/gate color"),
     QT_TRANSLATE_NOOP("CListModeEngine", "Color associated with no assigned region or gate.")},
};

void DescribeKeys()
{
    zv::ApplyKeyCaptions("CListModeEngine", kKeyTexts);
    if (CPropertyRegisterItem* d = CPropertyManager::FindPropertyDescriptor(CListModeEngine::kNumPacketEventsKey))
        d->SetValidator(new CIntValidator(100, 10000000));
}

void Fail(CDataTransfer* packet, const QString& message)
{
    if (!packet)
        return;
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

// The progress bar at an address the application answered, or null.
QObject* ProgressBarAt(const QVariant& address)
{
    bool ok = false;
    const qulonglong value = address.toULongLong(&ok);
    return ok ? CWidgetServices::ProgressBarAt(value) : nullptr;
}

// The wait cursor of a run, restored once; nothing without a GUI application (batch runs).
void ShowWaitCursor(bool& shown)
{
    if (shown || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    shown = true;
}

void RestoreCursor(bool& shown)
{
    if (!shown)
        return;
    QGuiApplication::restoreOverrideCursor();
    shown = false;
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------------

CListModeEngine::CListModeEngine()
{
    SetUp();
}

CListModeEngine::CListModeEngine(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CListModeEngine::~CListModeEngine() = default;

void CListModeEngine::SetUp()
{
    static CFirstConstruction first;
    first.Run([] {
        DescribeKeys();
        // The engine's commands are called on the engine a script holds ("e.ProcessFile();"):
        // their names lead the statement to this class.
        for (const char* command : {"SetDataSet", "ProcessFile", "ProcessPacket", "ShowListModeEngine",
                                    "ClearCompensationRefinement", "ActivateCompensationRefinement"})
            AddActionName(QString::fromLatin1(command), QString::fromLatin1(s_className));
    });
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    if (GetStringProperty(kDescriptionKey).isEmpty())
        SetStringProperty(kDescriptionKey, tr("Contains the general purpose listmode engine"), kSilent);
}

CDumbObject* CListModeEngine::AddRegistryChild(const char* className, const QString& name, const QString& description)
{
    bool found = false;
    const qint32 classId = FindClassId(QString::fromLatin1(className), &found);
    auto* child = found ? dynamic_cast<CDumbObject*>(CreateObject(classId)) : nullptr;
    if (!child) {
        LogMessage(QStringLiteral("CListModeEngine: %1 \"%2\" is not part of this build; left out.")
                       .arg(QString::fromLatin1(className), name),
                   kLogBasic);
        return nullptr;
    }
    child->SetStringProperty(kNameKey, name, kSilent);
    child->SetStringProperty(kUserNameKey, name, kSilent);
    child->SetStringProperty(kDescriptionKey, description, kSilent);
    return child;
}

void CListModeEngine::CreateChildren()
{
    CSmartObject::CreateChildren();
    const auto add = [this](CDumbObject* child) {
        if (!child)
            return;
        AddChild(child);
        child->SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    };
    add(new CLinearParamGroup(QStringLiteral("LinearParamGroup"), tr("Contains the control for the linear parameters"),
                              this));
    // --- The calculated groups: made with the engine, which their equation objects read. ---
    {
        auto* calculatedLinear = new CCalculatedLinParamGroup(QStringLiteral("CalculatedLinParamGroup"), this,
                                                              tr("Add/Edit/Delete the calculated linear parameters"));
        calculatedLinear->SetStringProperty(kUserNameKey, QStringLiteral("calculated linear equations"), kSilent);
        add(calculatedLinear);
    }
    add(new CCompensatedParamGroup(QStringLiteral("CompensatedParamGroup"),
                                   tr("Contains the compensated linear parameters"), this));
    {
        auto* calculated = new CCalculatedParamGroup(QStringLiteral("CalculatedParamGroup"), this,
                                                     tr("Contains the general calculated parameters"));
        calculated->SetStringProperty(kUserNameKey, QStringLiteral("CalculatedParamGroup"), kSilent);
        add(calculated);
    }
    // --- end of the calculated groups ---
    add(new CTransformedParamGroup(QStringLiteral("TransformedParamGroup"),
                                   tr("Contains the transformed compensated linear parameters"), this));
    add(AddRegistryChild("CRegionStateGroup", QStringLiteral("RegionStateGroup"), tr("Contains the region state controls")));
    add(AddRegistryChild("CGateStateGroup", QStringLiteral("GateStateGroup"), tr("Contains the gate state controls")));
    add(AddRegistryChild("CClusterStateGroup", QStringLiteral("ClusterStateGroup"),
                         tr("Contains the cluster state controls")));
    add(AddRegistryChild("CClusterIDGroup", QStringLiteral("ClusterIDGroup"), tr("Contains the cluster ID controls")));
    add(AddRegistryChild("CAllHistogramsData", QStringLiteral("AllHistogramsData"), tr("Contains all the histograms")));
    add(AddRegistryChild("CAllResultsData", QStringLiteral("AllResultsData"), tr("Contains all the results")));
    auto* store = new CSmartListMode(QStringLiteral("SmartListModeName"), GetIntProperty(kNumPacketEventsKey), 5, 5, 5,
                                     5, tr("Contains the listmode packet"));
    add(store);
    m_store.Set(store);
    add(new CBCompManager(QStringLiteral("BCompManager"), tr("Branvik Compensation Manager")));
    {
        auto* examples = new CAllTemplateLinParamEquations(QStringLiteral("AllTemplateLinParamEquations"),
                                                           tr("Add/Edit/Delete any user-defined calculated parameters."));
        examples->SetStringProperty(kUserNameKey, QStringLiteral("Calculated Linear Parameter Equations"), kSilent);
        add(examples);
    }
}

void CListModeEngine::CreateAllCommunications()
{
    CSmartObject::CreateAllCommunications();
    if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration()))
        configuration->AddPreference(kNumPacketEventsKey, this, QStringLiteral("FCS Files"), 1, QString(), QString(),
                                     false, QString());
}

QPixmap CListModeEngine::GetClassIcon()
{
    return zv::ClassIcon<CListModeEngine>();
}

QString CListModeEngine::GetSourceFileName()
{
    return QStringLiteral("ListModeEngine");
}

// --- Children ------------------------------------------------------------------------------------

CFCSDataSet* CListModeEngine::GetDataSet() const
{
    return dynamic_cast<CFCSDataSet*>(m_dataSet.Get());
}

CSmartListMode* CListModeEngine::GetStore() const
{
    if (auto* store = dynamic_cast<CSmartListMode*>(m_store.Get()))
        return store;
    return dynamic_cast<CSmartListMode*>(GetChild(QStringLiteral("SmartListModeName")));
}

qint32 CListModeEngine::WorkerCount() const
{
    return std::clamp(m_workers > 0 ? m_workers : zv::ApplicationThreadCount(), 1, 16);
}

CSmartListMode* CListModeEngine::GetOwnPacket() const
{
    return dynamic_cast<CSmartListMode*>(GetChild(QStringLiteral("SmartListModeName")));
}

void CListModeEngine::SetCurrentPacket(CSmartListMode* packet)
{
    m_store.Set(packet ? packet : GetOwnPacket());
}

CLinearParamGroup* CListModeEngine::GetLinearParamGroup() const
{
    return dynamic_cast<CLinearParamGroup*>(GetChild(QStringLiteral("LinearParamGroup")));
}

CLMGroup* CListModeEngine::GetCalculatedLinParamGroup() const
{
    return dynamic_cast<CLMGroup*>(GetChild(QStringLiteral("CalculatedLinParamGroup")));
}

CCompensatedParamGroup* CListModeEngine::GetCompensatedParamGroup() const
{
    return dynamic_cast<CCompensatedParamGroup*>(GetChild(QStringLiteral("CompensatedParamGroup")));
}

CLMGroup* CListModeEngine::GetCalculatedParamGroup() const
{
    return dynamic_cast<CLMGroup*>(GetChild(QStringLiteral("CalculatedParamGroup")));
}

CTransformedParamGroup* CListModeEngine::GetTransformedParamGroup() const
{
    return dynamic_cast<CTransformedParamGroup*>(GetChild(QStringLiteral("TransformedParamGroup")));
}

CLMGroup* CListModeEngine::GetGateStateGroup() const
{
    return dynamic_cast<CLMGroup*>(GetChild(QStringLiteral("GateStateGroup")));
}

CLMGroup* CListModeEngine::GetClusterStateGroup() const
{
    return dynamic_cast<CLMGroup*>(GetChild(QStringLiteral("ClusterStateGroup")));
}

CSmartObject* CListModeEngine::GetAllHistogramsData() const
{
    return AsTree(GetChild(QStringLiteral("AllHistogramsData")));
}

CLMGroup* CListModeEngine::AsGroup(CDumbObject* child) const
{
    return m_asGroup(child);
}

QList<CLMGroup*> CListModeEngine::Groups() const
{
    QList<CLMGroup*> groups;
    for (CDumbObject* child : GetChildren())
        if (CLMGroup* group = AsGroup(child))
            groups.append(group);
    return groups;
}

CListModePassPartner* CListModeEngine::Histograms() const
{
    return dynamic_cast<CListModePassPartner*>(GetChild(QStringLiteral("AllHistogramsData")));
}

CListModePassPartner* CListModeEngine::Results() const
{
    return dynamic_cast<CListModePassPartner*>(GetChild(QStringLiteral("AllResultsData")));
}

CSmartObject* CListModeEngine::GetParameterDatabase()
{
    if (auto* database = AsTree(dynamic_cast<CDumbObject*>(m_parameterDatabase.Get())))
        return database;
    CDataTransfer packet;
    if (!SendRequest(kParameterDatabaseRequest, &packet))
        return nullptr;
    const QVariant* answer = packet.GetArg(QStringLiteral("Parameter Database"));
    auto* database = answer ? ::FindLiveObject<CSmartObject>(*answer) : nullptr;
    m_parameterDatabase.Set(database);
    return database;
}

CSmartObject* CListModeEngine::GetGlobalParameterDatabase()
{
    // Kept by this engine as a guarded pointer, which its database's end clears: an address kept
    // for the process would hand one tree's database to another tree's engine, and, once the
    // database had gone, whatever object came to lie where it was.
    if (auto* database = AsTree(dynamic_cast<CDumbObject*>(m_globalParameterDatabase.Get())))
        return database;
    CDataTransfer packet;
    if (!SendRequest(kGlobalParameterDatabaseRequest, &packet))
        return nullptr;
    const QVariant* answer = packet.GetArg(QStringLiteral("Global Parameter Database"));
    auto* database = answer ? ::FindLiveObject<CSmartObject>(*answer) : nullptr;
    m_globalParameterDatabase.Set(database);
    return database;
}

CParameterSource* CListModeEngine::GetParameterSource()
{
    return dynamic_cast<CParameterSource*>(GetParameterDatabase());
}

CParameterSource* CListModeEngine::GetGlobalParameterSource()
{
    return dynamic_cast<CParameterSource*>(GetGlobalParameterDatabase());
}

// --- Group operations ----------------------------------------------------------------------------

void CListModeEngine::SetDataSetObject(CFCSDataSet* dataSet)
{
    m_dataSet.Set(dataSet);
    m_store.Set(GetChild(QStringLiteral("SmartListModeName")));
    if (!dataSet)
        return;
    SetUpdateFlags(true, 0);
    UpdateGroupsFrom(0);
    if (CCompensatedParamGroup* compensated = GetCompensatedParamGroup())
        compensated->AutoCompensate(dataSet);
}

void CListModeEngine::UpdateGroupsFrom(qint32 firstIndex)
{
    const QList<CDumbObject*> children = GetChildren();
    for (qint32 i = firstIndex; i < qint32(children.size()); ++i)
        if (CLMGroup* group = AsGroup(children.at(i)))
            group->SetupFromDataSet();
    if (CSmartListMode* store = GetStore())
        store->PerformMemoryAllocations();
    for (qint32 i = firstIndex; i < qint32(children.size()); ++i)
        if (CLMGroup* group = AsGroup(GetChildAt(i)))
            group->ClearPending();
}

void CListModeEngine::SetUpdateFlags(bool flag, qint32 firstIndex)
{
    for (qint32 i = firstIndex; i < GetChildCount(); ++i)
        if (CLMGroup* group = AsGroup(GetChildAt(i)))
            group->SetUpdateFlag(flag);
    if (CListModePassPartner* histograms = Histograms())
        histograms->SetUpdateFlag(flag);
    if (CListModePassPartner* results = Results())
        results->SetUpdateFlag(flag);
}

void CListModeEngine::ResetGroups(bool results, bool allocate)
{
    for (CLMGroup* group : Groups())
        group->RemoveAllColumns();
    // Every group of the store is built again, not only those whose layout changed: a group read
    // from a document may hold other column objects than its block has columns (a crafted one
    // none), and a store that seems unchanged would keep them for the next model.
    if (CSmartListMode* store = GetStore(); store && allocate)
        store->ReallocateAll(nullptr);
    if (auto* histograms = dynamic_cast<CAllHistogramsData*>(GetChild(QStringLiteral("AllHistogramsData"))))
        histograms->RemoveAllHistograms();
    if (results)
        if (CSmartObject* all = AsTree(GetChild(QStringLiteral("AllResultsData"))))
            all->RemoveChildren(true);
}

void CListModeEngine::BeginPassAllGroups()
{
    for (CLMGroup* group : Groups())
        group->BeginPass();
}

void CListModeEngine::ProcessPacketAllGroups()
{
    for (CLMGroup* group : Groups())
        group->ProcessPacket();
    // --- Calculated parameters that read transformed, region, gate or cluster columns run once
    // those groups have processed this packet. ---
    if (auto* calculated = dynamic_cast<CCalculatedParamGroup*>(GetCalculatedParamGroup()))
        calculated->ProcessLateParameters();
}

void CListModeEngine::EndPassAllGroups()
{
    for (CLMGroup* group : Groups())
        group->EndPass();
}

bool CListModeEngine::NeedsAnotherPass()
{
    for (const char* name : {"LinearParamGroup", "CalculatedLinParamGroup", "CompensatedParamGroup",
                             "TransformedParamGroup", "RegionStateGroup", "GateStateGroup", "ClusterStateGroup",
                             "CalculatedParamGroup", "ClusterIDGroup"})
        if (auto* group = dynamic_cast<CLMGroup*>(GetChild(QString::fromLatin1(name))); group && group->NeedsAnotherPass())
            return true;
    if (CListModePassPartner* histograms = Histograms(); histograms && histograms->NeedsAnotherPass())
        return true;
    if (CListModePassPartner* results = Results(); results && results->NeedsAnotherPass())
        return true;
    return false;
}

// --- Notifications -------------------------------------------------------------------------------

void CListModeEngine::NotifyRun(qint32 code, CDataTransfer* packet)
{
    if (m_notifyPartners)
        Notify(s_commandBase, code, packet);
}

void CListModeEngine::SendFinished(CDataTransfer* packet)
{
    SendMessage(s_commandBase, kRunFinished, packet);
}

void CListModeEngine::ShowFileError(qint32 code, const QString& context)
{
    CAllErrors errors;
    errors.CreateChildren();
    QString title;
    errors.ComposeMessage(code, context, QString(), &title, &m_lastRunError);
    errors.ShowError(code, context, QString());
}

QObject* CListModeEngine::AskProgressBar()
{
    CDataTransfer request;
    request.SetArg(CDataTransfer::ArgName(1), QStringLiteral("Progress"));
    if (!SendRequest(kApplicationRequest, &request))
        return nullptr;
    const QVariant* answer = request.GetArg(CDataTransfer::ReturnName());
    return answer ? ProgressBarAt(*answer) : nullptr;
}

void CListModeEngine::AbortRun(CDataTransfer* packet, CSmartObject* sample, QObject* progress, bool& cursor)
{
    // The script that follows would analyse whatever the failed buffer left: the store is emptied
    // and the partners still hear the end of the run, so that they leave their run state.
    SetIntProperty(kTotalNumberOfEventsKey, 0, kNotify2);
    if (CSmartListMode* store = GetStore())
        store->SetUsedRows(0);
    NotifyRun(kRunFinished, packet);
    CWidgetServices::HideProgress(progress);
    if (sample)
        RemoveChild(sample);
    m_processing = false;
    RestoreCursor(cursor);
}

// --- Processing a file ---------------------------------------------------------------------------

void CListModeEngine::CopyRowsToTable(CSmartListMode* source, CSmartListMode* destination, double step,
                                      qint64& destinationRow, double& position, qint32 workers)
{
    if (!source || !destination)
        return;
    const qint64 capacity = destination->GetCurrentRows();
    if (destinationRow >= capacity)
        return;
    const qint64 used = source->GetUsedRows();
    // The rows go block to block: the sample never needs a row table of its own.
    if (!source->LockBlocks())
        return;
    if (!destination->LockBlocks()) {
        source->UnlockData();
        return;
    }
    const qint32 groups = std::min(source->GetChildCount(), destination->GetChildCount());
    std::vector<CRowColumn::GroupSpan> from(std::size_t(std::max(groups, 0)));
    std::vector<CRowColumn::GroupSpan> to(from.size());
    qint64 rows = used;
    qint64 room = capacity;
    for (qint32 g = 0; g < groups; ++g) {
        from[std::size_t(g)] = source->GetGroupSpan(g);
        to[std::size_t(g)] = destination->GetGroupSpan(g);
    }
    // The sampled rows first (their positions follow from each other), then the copies, a part
    // of destination rows at a time on the workers.  A group copies the rows its blocks hold.  A
    // copy writes each destination row once whatever the parts, so they are smaller than the
    // passes' blocks: a packet's sample (a tenth of it, say) is still shared by every worker.
    const qint64 first = destinationRow;
    std::vector<qint32> sampled;
    sampled.reserve(std::size_t(std::max<qint64>(0, std::min<qint64>(room - first, qint64(double(rows) / step) + 2))));
    zv::lm::SampleRows(step, rows, room, position, destinationRow,
                       [&sampled](qint64 s, qint64) { sampled.push_back(qint32(s)); });
    const qint32 count = qint32(sampled.size());
    constexpr qint32 kCopyPartRows = 1024;
    const qint32 parts = std::max(1, (count + kCopyPartRows - 1) / kCopyPartRows);
    zv::RunBlocks(count, parts, std::min(workers, parts), [&](qint32, qint32 begin, qint32 end) {
        for (qint32 g = 0; g < groups; ++g) {
            const CRowColumn::GroupSpan& in = from[std::size_t(g)];
            const CRowColumn::GroupSpan& out = to[std::size_t(g)];
            const qsizetype bytes = std::min(in.stride, out.stride);
            if (!in.row0 || !out.row0 || bytes <= 0)
                continue;
            for (qint32 k = begin; k < end; ++k) {
                const qint64 s = sampled[std::size_t(k)];
                const qint64 d = first + k;
                if (s < in.rows && d < out.rows)
                    std::memcpy(out.row0 + d * out.stride, in.row0 + s * in.stride, std::size_t(bytes));
            }
        }
    });
    destination->SetUsedRows(qint32(destinationRow));
    destination->UnlockData();
    source->UnlockData();
}

bool CListModeEngine::ProcessAllPackets()
{
    if (m_processing)
        return true;
    m_processing = true;
    m_lastRunError.clear();
    CFCSDataSet* dataSet = GetDataSet();
    CSmartListMode* store = GetStore();
    if (!dataSet || !store) {
        m_processing = false;
        return true;
    }
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("ListModeEnginePtr"), ObjectAddress(this));
    packet.SetArg(QStringLiteral("StopListModeEngine"), false);

    CAllFCSParameters* parameters = dataSet->GetParameters();
    const qint32 mode = parameters ? parameters->GetIntProperty(CAllFCSParameters::kDataModeKey) : 0;
    if (mode != CAllFCSParameters::kModeList) {
        ProcessHistogramData(dataSet, store);
        NotifyRun(kRunFinished, &packet);
        SendFinished(&packet);
        m_processing = false;
        return true;
    }

    NotifyRun(kRunStarted, &packet);
    UpdateGroupsFrom(kTransformedGroup);
    bool cursor = false;
    ShowWaitCursor(cursor);

    // The sample is in the tree for the run (its layout is taken over from the store there); the
    // last file's sample is taken again, so that its blocks are reused when the layout is the same.
    CSmartListMode* sample = m_spareSample ? m_spareSample.release()
                                           : new CSmartListMode(QStringLiteral("Sample Data Packet"), 1, 1, 1, 1, 1,
                                                                QString());
    AddChild(sample);

    const qint32 N = GetIntProperty(kNumPacketEventsKey);
    dataSet->SetIntProperty(CFCSDataSet::kEventsPerBufferKey, N, kNotify2);

    CFCSData* data = nullptr;
    try {
        data = dataSet->GetData();
    } catch (int code) {
        ShowFileError(code, tr("(ProcessFile get data buffer)"));
        AbortRun(&packet, sample, nullptr, cursor);
        return false;
    }
    auto* list = dynamic_cast<CFCSListData*>(data);
    if (list && list->GetEventsPerBlock() != N) {
        try {
            list->SetEventsPerBlock(N);
        } catch (int code) {
            ShowFileError(code, tr("(ProcessFile get data buffer)"));
            AbortRun(&packet, sample, nullptr, cursor);
            return false;
        }
    }
    // The DATA of a block is decoded on the engine's workers too.
    if (list)
        list->SetDecodeWorkers(WorkerCount());
    const qint64 T = list ? list->GetTotalEvents() : 0;
    const double step = std::max(1.0, double(T) / double(N));
    // The store and the sample hold a packet: the file's events when it has fewer, so that a small
    // file does not prepare (and clear, and copy) the rows of a whole packet.
    const qint32 rows = T > 0 && T < N ? qint32(T) : N;
    store->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, rows, kNotify2);
    store->PerformMemoryAllocations();
    store->SetUsedRows(0);
    sample->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, rows, kNotify2);
    sample->SetUsedRows(0);
    SetIntProperty(kTotalNumberOfEventsKey, qint32(T), kNotify2);
    qint64 sampleRow = 0;
    double samplePosition = 0.0;

    // Guarded: a window closed while events are processed may take its bar along.
    QPointer<QObject> progress;
    if (step >= 5.0) {
        progress = AskProgressBar();
        if (progress) {
            CWidgetServices::ShowProgress(progress, int(step));
            ProcessAppEvents(QEventLoop::AllEvents, 1);
        }
    }
    const qint32 dataType =
        data && data->GetParameterList() ? data->GetParameterList()->GetIntProperty(CAllFCSParameters::kDataTypeKey) : 0;
    CLinearParamGroup* linear = GetLinearParamGroup();

    // A file within one packet is its own sample: its rows stay in the store, and are copied
    // aside only when a further pass is to overwrite them.
    const bool onePacket = T > 0 && T <= N;
    bool sampleOwed = false;
    bool sampleAllocated = false;
    const qint32 workers = WorkerCount();
    const auto allocateSample = [&] {
        sample->ReallocateAll(store);
        sample->SetUsedRows(0);
        sampleAllocated = true;
    };
    const auto takeSample = [&] {
        if (!sampleAllocated)
            allocateSample();
        CopyRowsToTable(store, sample, step, sampleRow, samplePosition, workers);
        sampleOwed = false;
    };
    if (!onePacket)
        allocateSample();

    SetUpdateFlags(true, 0);
    BeginPassAllGroups();
    if (CListModePassPartner* histograms = Histograms())
        histograms->Setup();
    if (CListModePassPartner* results = Results())
        results->Setup();

    const qint32 maxPasses = GetIntProperty(kMaxProcessIterationsKey);
    for (qint32 pass = 0;; ++pass) {
        CWidgetServices::ResetProgress(progress);
        if (pass > 0)
            BeginPassAllGroups();
        if (CListModePassPartner* histograms = Histograms())
            histograms->BeginPass();
        if (CListModePassPartner* results = Results())
            results->BeginPass();
        NotifyRun(kPassStarted, &packet);

        bool rewound = false;
        try {
            if (list && dataType == CAllFCSParameters::kTypeInteger)
                rewound = list->ResetUIntRead(CFCSData::kFileDevice);
            else if (list && (dataType == CAllFCSParameters::kTypeFloat || dataType == CAllFCSParameters::kTypeDouble))
                rewound = list->ResetFloatRead(CFCSData::kFileDevice);
        } catch (int code) {
            ShowFileError(code, tr("(ProcessFile reset read buffer)"));
            AbortRun(&packet, sample, progress, cursor);
            return false;
        } catch (...) {
            const QString text = QStringLiteral("Unknown File Error") + QStringLiteral(":  ") + QString::number(errno);
            LogNameValue(QStringLiteral("ProcessFile()"), text, kLogComprehensive);
            CPromptService::Warning(GetMainWindow(), tr("FCS File Error"), text);
            m_lastRunError = text;
            AbortRun(&packet, sample, progress, cursor);
            return false;
        }
        if (!rewound)
            SetIntProperty(kTotalNumberOfEventsKey, 0, kNotify2);

        qint32 packets = 0;
        bool more = rewound;
        while (more) {
            for (CLMGroup* group : Groups())
                group->SetUpdateFlag(true);
            if (CListModePassPartner* histograms = Histograms())
                histograms->SetUpdateFlag(true);
            if (CListModePassPartner* results = Results())
                results->SetUpdateFlag(true);
            try {
                more = dataType == CAllFCSParameters::kTypeInteger ? list->ReadNextUIntBuffer()
                                                                    : list->ReadNextFloatBuffer();
            } catch (int code) {
                ShowFileError(code, tr("(ProcessFile read next buffer)"));
                AbortRun(&packet, sample, progress, cursor);
                return false;
            }
            // (A second packet of a file counted within one: the first one's rows are sampled
            // before they are overwritten.)
            if (sampleOwed)
                takeSample();
            if (linear)
                linear->SetLinearParams(dataType, data, nullptr, store);
            ProcessPacketAllGroups();
            store->SetSignature(QRandomGenerator::global()->generate());
            NotifyRun(kPacketDone, &packet);
            if (const QVariant* stop = packet.GetArg(QStringLiteral("StopListModeEngine")); stop && stop->toBool())
                more = false;
            if (CListModePassPartner* histograms = Histograms())
                histograms->ProcessPacket();
            if (CListModePassPartner* results = Results())
                results->ProcessPacket();
            if (pass == 0 && onePacket)
                sampleOwed = true;
            else if (pass == 0)
                CopyRowsToTable(store, sample, step, sampleRow, samplePosition, workers);
            ++packets;
            CWidgetServices::SetProgressValue(progress, packets);
        }
        EndPassAllGroups();
        NotifyRun(kPassEnded, &packet);
        if (CListModePassPartner* histograms = Histograms())
            histograms->EndPass(false);
        if (CListModePassPartner* results = Results())
            results->EndPass(false);
        if (!(NeedsAnotherPass() && GetIntProperty(kTotalNumberOfEventsKey) > 0 && pass + 1 < maxPasses))
            break;
        if (sampleOwed)
            takeSample();
    }

    // The events actually read: a truncated file has lowered the count.
    SetIntProperty(kTotalNumberOfEventsKey, qint32(list ? list->GetTotalEvents() : 0), kNotify2);
    if (auto* file = qobject_cast<QFile*>(data ? data->GetDevice() : nullptr); file && file->isOpen()) {
        store->SetStringProperty(zv::KeyIdOf("CompleteFileName"), QFileInfo(file->fileName()).absoluteFilePath(),
                                 kNotify2);
        file->close();
    }
    if (!onePacket || sample->GetUsedRows() > 0)
        store->CopyRowsFrom(sample, 0, 0, 0);
    if (CTransformedParamGroup* transformed = GetTransformedParamGroup()) {
        transformed->PublishRawRanges();
        transformed->RebuildMediansFromStore();
    }
    NotifyRun(kRunFinished, &packet);
    SendFinished(&packet);
    if (CListModePassPartner* results = Results())
        results->EndPass(true);
    CWidgetServices::HideProgress(progress);
    // Kept for the next file (a run writes every byte of the rows it copies back, and reads no
    // other row of it).
    if (DetachChild(sample))
        m_spareSample.reset(sample);
    else
        RemoveChild(sample);
    m_processing = false;
    RestoreCursor(cursor);
    return true;
}

void CListModeEngine::ProcessHistogramData(CFCSDataSet* dataSet, CSmartListMode* store)
{
    if (!dataSet || !store)
        return;
    CAllFCSParameters* parameters = dataSet->GetParameters();
    const qint32 mode = parameters ? parameters->GetIntProperty(CAllFCSParameters::kDataModeKey) : 0;
    const qint32 params = parameters ? parameters->GetParameterCount() : 0;
    const qint32 N = GetIntProperty(kNumPacketEventsKey);
    CUIntBuffer buffer(N, std::max(params, 1));
    qint32 written = 0;
    qint64 total = 0;
    CFCSData* data = nullptr;
    try {
        data = dataSet->GetData();
    } catch (int code) {
        ShowFileError(code, tr("(ProcessFile get data buffer)"));
    }
    if (auto* histogram = dynamic_cast<CFCS1PData*>(data); histogram && mode == CAllFCSParameters::kMode1P)
        written = zv::lm::SynthesizeEvents1P(histogram->GetCounts(), histogram->GetChannels(), N, buffer.GetValues(),
                                             buffer.GetParameters(), total);
    else if (auto* matrix = dynamic_cast<CFCS2PData*>(data); matrix && mode == CAllFCSParameters::kMode2P)
        written = zv::lm::SynthesizeEvents2P(matrix->GetMatrix(), matrix->GetXChannels(), matrix->GetYChannels(), N,
                                             buffer.GetValues(), buffer.GetParameters(), total);
    buffer.SetUsedEvents(written);
    if (mode == CAllFCSParameters::kMode1P || mode == CAllFCSParameters::kMode2P)
        SetIntProperty(kTotalNumberOfEventsKey, qint32(total), kNotify2);
    store->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, N, kNotify2);
    store->PerformMemoryAllocations();

    CLinearParamGroup* linear = GetLinearParamGroup();
    if (CListModePassPartner* histograms = Histograms())
        histograms->Setup();
    if (CListModePassPartner* results = Results())
        results->Setup();
    const qint32 maxPasses = GetIntProperty(kMaxProcessIterationsKey);
    for (qint32 pass = 0;; ++pass) {
        BeginPassAllGroups();
        if (CListModePassPartner* histograms = Histograms())
            histograms->BeginPass();
        if (CListModePassPartner* results = Results())
            results->BeginPass();
        SetUpdateFlags(true, 0);
        if (linear)
            linear->SetLinearParams(1, nullptr, &buffer, store);
        ProcessPacketAllGroups();
        if (CListModePassPartner* histograms = Histograms())
            histograms->ProcessPacket();
        if (CListModePassPartner* results = Results())
            results->ProcessPacket();
        EndPassAllGroups();
        if (CListModePassPartner* histograms = Histograms())
            histograms->EndPass(false);
        // The run goes on: the results close their run once, after the last pass.  Closing it
        // here would let them evaluate again, and ask for another pass, in every pass.
        if (CListModePassPartner* results = Results())
            results->EndPass(false);
        if (!(NeedsAnotherPass() && pass + 1 < maxPasses))
            break;
    }
    if (CListModePassPartner* results = Results())
        results->EndPass(true);
}

void CListModeEngine::ProcessCurrentPacket()
{
    if (m_reprocessing || m_processing || m_holdReprocessing)
        return;
    m_reprocessing = true;
    CLinearParamGroup* linear = GetLinearParamGroup();
    if (linear && linear->NeedsAnotherPass()) {
        ProcessAllPackets();
        if (!NeedsAnotherPass()) {
            m_reprocessing = false;
            return;
        }
    }
    CSmartListMode* store = GetStore();
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("ListModeEnginePtr"), ObjectAddress(this));
    if (CListModePassPartner* histograms = Histograms())
        histograms->Setup();
    bool cursor = false;
    ShowWaitCursor(cursor);
    const qint32 maxPasses = GetIntProperty(kMaxProcessIterationsKey);
    for (qint32 pass = 0;; ++pass) {
        BeginPassAllGroups();
        if (CListModePassPartner* histograms = Histograms())
            histograms->BeginPass();
        if (CListModePassPartner* results = Results())
            pass == 0 ? results->Setup() : results->BeginPass();
        ProcessPacketAllGroups();
        if (store)
            store->SetSignature(QRandomGenerator::global()->generate());
        if (CListModePassPartner* histograms = Histograms())
            histograms->ProcessPacket();
        if (CListModePassPartner* results = Results())
            results->ProcessPacket();
        EndPassAllGroups();
        if (CListModePassPartner* histograms = Histograms())
            histograms->EndPass(false);
        if (CListModePassPartner* results = Results())
            results->EndPass(false);
        if (!NeedsAnotherPass()) {
            if (CTransformedParamGroup* transformed = GetTransformedParamGroup())
                transformed->PublishRawRanges();
            break;
        }
        if (pass + 1 >= maxPasses)
            break;
    }
    if (CListModePassPartner* results = Results())
        results->EndPass(true);
    m_reprocessing = false;
    RestoreCursor(cursor);
}

// --- Properties ----------------------------------------------------------------------------------

void CListModeEngine::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* changed = packet ? packet->GetArg(QStringLiteral("PropChanged")) : nullptr;
    if (id && id->toInt() == kNumPacketEventsKey && changed && changed->toBool()) {
        CDataTransfer message;
        message.SetArg(QStringLiteral("ListModeEnginePtr"), ObjectAddress(this));
        SendFinished(&message);
        if (CSmartListMode* store = GetStore())
            store->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, GetIntProperty(kNumPacketEventsKey),
                                  kNotify2);
        if (GetDataSet())
            ProcessAllPackets();
    }
    CSmartObject::OnPropertyChanged(packet);
}

// --- Script commands ------------------------------------------------------------------------------

void CListModeEngine::DoActivateCompensationRefinement(CDataTransfer* packet)
{
    const QVariant* argument = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
    if (!argument) {
        Fail(packet, tr("ActivateCompensationRefinement must have argument \"On\" or \"Off\"."));
        return;
    }
    const QString text = argument->toString().toUpper();
    const bool on = text == QLatin1String("ON") || text == QLatin1String("YES");
    if (CCompensatedParamGroup* compensated = GetCompensatedParamGroup()) {
        compensated->SetBoolProperty(CCompensatedParamGroup::kCompensationRefinementOnKey, on, kNotify2);
        compensated->MarkForUpdate();
        SetUpdateFlags(true, 0);
    }
}

void CListModeEngine::DoClearCompensationRefinement(CDataTransfer* packet)
{
    Q_UNUSED(packet);
    if (CCompensatedParamGroup* compensated = GetCompensatedParamGroup())
        compensated->ClearRefinement();
}

void CListModeEngine::DoProcessFile(CDataTransfer* packet)
{
    const bool ok = ProcessAllPackets();
    if (!packet)
        return;
    if (!ok)
        Fail(packet, m_lastRunError);
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(GetStore()));
}

void CListModeEngine::DoProcessPacket(CDataTransfer* packet)
{
    ProcessCurrentPacket();
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(GetStore()));
}

void CListModeEngine::DoSetDataSet(CDataTransfer* packet)
{
    const QVariant* argument = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
    if (!argument) {
        Fail(packet, tr("SetDataSet must have the complete path to the data set as an argument."));
        return;
    }
    CDumbObject* object = FindObjectUsingPath(argument->toString());
    if (!object) {
        Fail(packet, tr("Data set was not found in given path."));
        return;
    }
    auto* dataSet = dynamic_cast<CFCSDataSet*>(object);
    if (!dataSet) {
        Fail(packet, tr("Object was found but it is not a CFCSDataSet object."));
        return;
    }
    m_dataSet.Set(dataSet);
    m_store.Set(GetChild(QStringLiteral("SmartListModeName")));
    SetUpdateFlags(true, 0);
    UpdateGroupsFrom(0);
    if (CCompensatedParamGroup* compensated = GetCompensatedParamGroup())
        compensated->AutoCompensate(dataSet);
}
