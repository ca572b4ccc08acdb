// The model document's analysis road: initialisation, the result columns of the packet,
// finishing and the totals.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "Utilities/CEventPump.h"
#include "Utilities/ScriptQuoting.h"
#include "Platform/ParallelProcessing.h"
#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Data/CRandomArray.h"
#include "filesystem/CFCSFileManager.h"
#include "Information/CAllInformation.h"
#include "InformationSystem/CInfoEquationManager.h"
#include "ListModeEngine/CCalculatedParam.h"
#include "ListModeEngine/CCalculatedParamGroup.h"
#include "StateModel/Document/ModelOstrelMaps.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

namespace {

constexpr qint32 kPacketLocks = 5;
const QString kGeneralAnalysis = QStringLiteral("General Analysis");

// Shows the wait cursor for the lifetime of the object (only with a GUI application).
class WaitCursor
{
public:
    WaitCursor()
    {
        m_shown = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown = false;
};

}  // namespace

const QStringList& CZV_CellTypeMap::ResultColumnNames()
{
    static const QStringList names = {
        QStringLiteral("StateIndex"),   QStringLiteral("ChiSquare"),           QStringLiteral("CellType IDs"),
        QStringLiteral("Zone IDs"),     QStringLiteral("Cumulative Zone IDs"), QStringLiteral("Zone Colors"),
        QStringLiteral("Node IDs"),
    };
    return names;
}

CRandomArray* CZV_CellTypeMap::GetRandomTable()
{
    if (auto* kept = dynamic_cast<CRandomArray*>(m_randomTable.Get()))
        return kept;
    auto* table = dynamic_cast<CRandomArray*>(GetRandomNumbers());
    m_randomTable.Set(table);
    return table;
}

qint32 CZV_CellTypeMap::ClassificationWorkerCount() const
{
    if (m_workerOverride > 0)
        return m_workerOverride;
    return zv::ApplicationThreadCount();
}

void CZV_CellTypeMap::NotifyModel(qint32 code)
{
    if (m_flags.quiet)
        return;
    CDataTransfer packet;
    Notify(MODEL_NOTIFICATION, code, &packet);
}

void CZV_CellTypeMap::ShowStatusText(const QString& text)
{
    CDumbObject::ShowStatusText(text);
}

// --- Result columns -----------------------------------------------------------------------------

void CZV_CellTypeMap::PreparePacketColumns(qint32 firstGroup)
{
    CListModeEngine* engine = GetListModeEngine();
    auto* calculated = engine ? dynamic_cast<CCalculatedParamGroup*>(engine->GetCalculatedParamGroup()) : nullptr;
    if (calculated) {
        const QString nodeIds = QStringLiteral("Node IDs");
        for (const QString& name : ResultColumnNames()) {
            auto* parameter = dynamic_cast<CCalculatedParam*>(calculated->GetChild(name));
            if (!parameter) {
                parameter = calculated->AddCalculatedParameter(name, QString(), false);
            }
            // The model writes these columns itself; the engine must leave them alone when it
            // processes the packet again (a second analysis keeps "StateIndex" of unclassified
            // events).  The created "Node IDs" carries the same mark.
            if (parameter)
                parameter->SetKeepValues(true);
        }
        Q_UNUSED(nodeIds);
        // The coordinates of the model's maps follow the results, as their hosts add them.
        zv::modeldoc::AddMapParameters(engine, zv::modeldoc::MapColumnNames(this));
    }
    if (CZV_OtherCellType* waste = GetWaste())
        waste->RegisterClusterState();
    if (CZV_AllCellTypes* list = GetAllCellTypes()) {
        QList<CZV_CellType*> members;
        list->CollectCellTypes(members);
        for (CZV_CellType* cellType : members)
            cellType->RegisterGateAndClusterStates();
    }
    if (!engine)
        return;
    engine->UpdateGroupsFrom(firstGroup);
    CSmartListMode* buffer = GetListModeBuffer();
    CSmartListMode* own = GetEnginePacket(engine);
    if (!buffer || !own || buffer == own)
        return;
    if (engine->GetStore() == buffer)
        own->ReallocateAll(buffer);
    else
        buffer->ReallocateAll(own);
}

void CZV_CellTypeMap::OnFinishAdd()
{
    CSmartObject::OnFinishAdd();
    PreparePacketColumns(0);
}

// --- Initialisation -----------------------------------------------------------------------------

void CZV_CellTypeMap::FindPacketPositions(CSmartListMode* packet)
{
    m_stateIndexColumn = m_chiSquareColumn = m_cellTypeIDsColumn = m_zoneIDsColumn = -1;
    m_cumulativeZoneIDsColumn = m_zoneColorsColumn = m_clusterIDColumn = m_clusterColorColumn = -1;
    if (CRCGroup* transformed = packet->GetTransformed()) {
        m_stateIndexColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("StateIndex"));
        m_chiSquareColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("ChiSquare"));
        m_cellTypeIDsColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
        m_zoneIDsColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone IDs"));
        m_cumulativeZoneIDsColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Cumulative Zone IDs"));
        m_zoneColorsColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone Colors"));
    }
    if (CRCGroup* ids = packet->GetClusterIDs()) {
        m_clusterIDColumn = CRCGroup::FindChildIndex(ids, QStringLiteral("CE Cluster ID"));
        m_clusterColorColumn = CRCGroup::FindChildIndex(ids, QStringLiteral("CE Cluster Color"));
    }
}

qint32 CZV_CellTypeMap::InitializeAnalysis()
{
    if (m_flags.busy)
        return 2;
    m_flags.busy = true;
    NotifyModel(kAnalysisInitialising);
    // An edit in progress in a widget is committed when the focus leaves it.
    CWidgetServices::CommitPendingEdit(GetMainWindow());
    WaitCursor wait;

    CZV_AllCellTypes* list = GetAllCellTypes();
    m_analysisCellTypes.clear();
    if (list) {
        list->RenumberCellTypes();
        QList<CZV_CellType*> ordered;
        list->CollectEnabledCellTypesInOrder(ordered);
        for (CZV_CellType* cellType : ordered) {
            const CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
            if (profiles && profiles->GetChildCount() > 0)
                m_analysisCellTypes.append(cellType);
        }
    }
    for (CZV_CellType* cellType : m_analysisCellTypes)
        cellType->PrepareGate();

    CSmartListMode* packet = GetCurrentPacket();
    if (CListModeEngine* engine = GetListModeEngine()) {
        if (packet)
            engine->SetCurrentPacket(packet);
        engine->ProcessCurrentPacket();
    }
    if (m_analysisCellTypes.isEmpty() || !packet) {
        m_flags.busy = false;
        ShowStatusText(tr("No cell types are enabled."));
        return 1;
    }

    FindPacketPositions(packet);
    m_lockedRows.clear();
    m_lockedPacket.Set(packet);
    for (qint32 i = 0; i < kPacketLocks; ++i)
        m_lockedRows.append(packet->LockData());
    m_transformedGroup = packet->GetTransformedIndex();
    m_linParamsGroup = packet->GetLinParamsIndex();
    m_gateStatesGroup = packet->GetGateStatesIndex();
    m_clusterStatesGroup = packet->GetClusterStatesIndex();
    m_clusterIDsGroup = packet->GetClusterIDsIndex();
    m_packetEvents = packet->GetUsedRows();
    m_analysedEvents = 0;

    m_chiCalculationMode = GetIntProperty(kChiCalculationModeKey);
    if (m_chiCalculationMode == 0 && m_modelGraphs > 0)
        m_chiCalculationMode = 1;
    m_diagnostic = GetBoolProperty(kDiagnosticModeKey);
    const qint32 count = qint32(m_analysisCellTypes.size());
    if (m_diagnostic)
        m_diagnosticMatrix.SetSize(count, count, true, true);

    if (CAllCommonParameters* database = GetParameterDatabase())
        database->ClearUsedFlags();

    m_thresholds.clear();
    m_zoneBases.clear();
    // Sections left aside by an analysis that never finished go before this one sets its own aside.
    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation()))
        information->DropSectionsSetAside();
    for (qint32 i = 0; i < count; ++i) {
        CZV_CellType* cellType = m_analysisCellTypes[i];
        cellType->SetAnalysisIndex(i);
        if (CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters()) {
            profiles->PrepareForAnalysis(packet);
            cellType->SetHasMatchedProfile(profiles->HasMatchedProfile());
            cellType->SetHasMatchedProgression(profiles->HasMatchedProgression());
            if (CZV_CellTypeTable* table = cellType->GetTable())
                table->SetProjectionFit(profiles->HasProjectionFit());
        }
        cellType->PrepareParameterColumns(packet);
        cellType->ClearInformationSections();
        m_thresholds.append(cellType->GetDoubleProperty(CZV_CellType::kInclusionProbabilityThresholdKey));
        m_zoneBases.append(cellType->GetIntProperty(CZV_CellType::kZoneBaseIndexKey));
    }
    PrepareCellTypeGateStates();

    if (m_flags.packetChanged) {
        const qint32 rows = packet->GetUsedRows();
        CSmartListMode::RowTable data = m_lockedRows.value(0);
        if (data && m_transformedGroup >= 0 && m_stateIndexColumn >= 0) {
            for (qint32 i = 0; i < rows; ++i)
                reinterpret_cast<float*>(data[i][m_transformedGroup])[m_stateIndexColumn] =
                    float(100.0 * double(i) / double(rows));
        }
        m_flags.packetChanged = false;
    }
    // The window paints what changed, unless it did a moment ago.
    CEventPump::PumpIfDue();
    TakeBatchFiles();
    if (auto* manager = dynamic_cast<CInfoEquationManager*>(GetInfoEquationManager()))
        manager->ResetAllInfoEquations();
    NotifyModel(kAnalysisInitialised);
    return 0;
}

qint32 CZV_CellTypeMap::PrepareExternalClassification()
{
    const qint32 code = InitializeAnalysis();
    if (code != 0)
        return code;
    for (CZV_CellType* cellType : m_analysisCellTypes)
        cellType->PrepareForClassification();
    if (CZV_OtherCellType* waste = GetWaste())
        waste->PrepareForClassification(GetCurrentPacket());
    return 0;
}

void CZV_CellTypeMap::PrepareCellTypeGateStates()
{
    CSmartListMode* packet = GetCurrentPacket();
    for (CZV_CellType* cellType : m_analysisCellTypes) {
        if (CZV_CellTypeTable* table = cellType->GetTable())
            table->PrepareGateStates(packet, ClassificationWorkerCount());
    }
}

// --- Finishing ----------------------------------------------------------------------------------

void CZV_CellTypeMap::ReleasePacketLocks(qint32 count)
{
    auto* packet = dynamic_cast<CSmartListMode*>(m_lockedPacket.Get());
    for (qint32 i = 0; i < count && !m_lockedRows.isEmpty(); ++i) {
        m_lockedRows.removeLast();
        if (packet)
            packet->UnlockData();
    }
    if (m_lockedRows.isEmpty())
        m_lockedPacket.Set(nullptr);
}

void CZV_CellTypeMap::FinishAnalysis()
{
    // The cell types have made their sections again; those they did not make are gone.
    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation()))
        information->DropSectionsSetAside();
    // Four locks now; the fifth protects the rows until the information has been written.
    ReleasePacketLocks(kPacketLocks - 1);
    SetStringProperty(kSpecimenKeywordKey, GetStringProperty(kSpecimenKeywordKey), kNotifyWhenKeyNotifies);
    // Each page shows the analysis just finished: its profile headers, axes and frequency graph
    // are laid out anew where anything they show changed, so a page saved now holds what it shows.
    for (CZV_CellType* cellType : m_analysisCellTypes) {
        cellType->RefreshPageHeader();
        cellType->ReleaseClassificationData();
    }
    // The runs of this analysis are over: the matrices kept for the next run go, unless they
    // served a small file and can serve the next one.
    m_threadControl.FinishAnalysisRuns();
    CEventPump::PumpIfDue();
    m_thresholds.clear();
    m_zoneBases.clear();

    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    if (!m_flags.quiet && m_flags.updateInformation && information) {
        for (const qint32 key : {kPercentUnclassifiedKey, kTotalCellTypeEventsKey, kTotalAnalyzedEventsKey,
                                 kOverallDegreeOfUniformityKey, kNumberOfProcessorsKey, kTemplateVersionDateStampKey})
            information->AddPropertyInformation(this, key, kGeneralAnalysis, QString());
        const auto stampLine = [](const char* command, const char* name, const QString& description) {
            return QString::fromLatin1(command) + QLatin1Char('(') + ScriptQuote(QString::fromLatin1(name)) +
                   QLatin1Char(',') + ScriptQuote(kGeneralAnalysis) + QLatin1Char(',') + ScriptQuote(description) +
                   QStringLiteral(");");
        };
        // The stamps belong to this analysis: they run now even inside a script that holds
        // nested submissions back (a batch level does), so that what the same script saves or
        // exports next carries them, and they never run after that script as texts of their own.
        Submit(stampLine("AddDateStamp", "AnalysisDate", tr("Date of the last analysis.  ")), true);
        Submit(stampLine("AddTimeStamp", "AnalysisTime", tr("Time of the last analysis.  ")), true);
        if (CAllCommonParameters* database = GetParameterDatabase())
            information->AddInformation(QStringLiteral("Live Params"),
                                        database->GetLiveParameterNames().join(QLatin1Char(',')), kGeneralAnalysis,
                                        QString());
    }

    ReleasePacketLocks(kPacketLocks);
    for (CZV_CellType* cellType : m_analysisCellTypes) {
        if (CZV_CellTypeTable* table = cellType->GetTable())
            table->UnlockAnalysis();
    }
    m_flags.busy = false;

    if (!m_flags.quiet) {
        const CSmartListMode* packet = GetCurrentPacket();
        RefreshBatchFileOfPacket(packet ? packet->GetStringProperty(CSmartListMode::kCompleteFileNameKey) : QString());
        auto* manager = dynamic_cast<CFCSFileManager*>(GetFileManager());
        if (manager && manager->IsOpen())
            SetStringProperty(kCurrentFCSFileNameKey, manager->GetStringProperty(kFileNameKey), kNotifyWhenKeyNotifies);
        NotifyModel(kAnalysisFinished);
        // The analysed file joins the tracked statistics (only while TrackStatistics is on).
        if (CZV_AllCellTypes* list = GetAllCellTypes())
            list->UpdateTrackedStatistics();
    }
    if (m_flags.updateInformation) {
        auto* manager = dynamic_cast<CInfoEquationManager*>(GetInfoEquationManager());
        const bool shown = GetMainWindow() != nullptr;
        if (shown)
            ShowStatusText(tr("Processing equations..."));
        if (manager)
            manager->ProcessInfoEquations();
        if (shown)
            ShowStatusText(tr("Finished processing equations"));
    }
    if (!m_flags.quiet && information)
        information->NotifyInformationChanged();
}

void CZV_CellTypeMap::AbandonAnalysis()
{
    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation()))
        information->DropSectionsSetAside();
    for (CZV_CellType* cellType : m_analysisCellTypes)
        cellType->ReleaseClassificationData();
    m_thresholds.clear();
    m_zoneBases.clear();
    ReleasePacketLocks(kPacketLocks);
    for (CZV_CellType* cellType : m_analysisCellTypes) {
        if (CZV_CellTypeTable* table = cellType->GetTable())
            table->UnlockAnalysis();
    }
    m_flags.busy = false;
}

qint32 CZV_CellTypeMap::Analyze()
{
    const qint32 code = InitializeAnalysis();
    if (code == 0) {
        ClassifyAllEvents();
        FinishAnalysis();
    }
    return code;
}

// --- Totals -------------------------------------------------------------------------------------

namespace {

// (D / E) / max(0.01, E / N): the events' weighted uniformity over the share of the events that
// the cell types hold; 0 when the cell types hold no event.
double OverallUniformity(double weightedSum, double cellTypeEvents, double events)
{
    if (cellTypeEvents <= 0)
        return 0.0;
    const double fraction = events > 0 ? cellTypeEvents / events : 0.0;
    return (weightedSum / cellTypeEvents) / std::max(0.01, fraction);
}

}  // namespace

void CZV_CellTypeMap::FinishCellTypeStatistics(CZV_CellType* cellType)
{
    cellType->UpdateTableStatistics();
    if (CZV_CellTypeTable* table = cellType->GetTable())
        table->ComputeCorrelationChiSquare();
    cellType->ComputeStatistics();
}

void CZV_CellTypeMap::UpdateTotalsAfterClassification()
{
    const qint64 n = m_packetEvents;
    CZV_OtherCellType* waste = GetWaste();
    const qint64 u = waste ? qint64(waste->GetUnclassifiedCount()) : 0;
    m_analysedEvents = n;
    SetIntProperty(kTotalAnalyzedEventsKey, qint32(n), kNotifyWhenKeyNotifies);
    if (!m_flags.quiet && waste)
        waste->StoreEventCount();
    double e = 0.0;
    double d = 0.0;
    for (CZV_CellType* cellType : m_analysisCellTypes) {
        FinishCellTypeStatistics(cellType);
        const double events = cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
        e += events;
        d += cellType->GetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey) * events;
    }
    if (!m_flags.quiet) {
        SetIntProperty(kTotalCellTypeEventsKey, qint32(n - u), kNotifyWhenKeyNotifies);
        SetIntProperty(kTotalUnclassifiedEventsKey, qint32(u), kNotifyWhenKeyNotifies);
    }
    const double g = n > 0 ? double(u) / double(n) : 0.0;
    SetDoubleProperty(kOverallDegreeOfUniformityKey, OverallUniformity(d, e, double(n)), kNotifyWhenKeyNotifies);
    SetDoubleProperty(kPercentUnclassifiedKey, 100.0 * g, kNotifyPartnersOnly);
}

void CZV_CellTypeMap::UpdateTotals()
{
    const qint64 m = m_analysedEvents;
    CZV_OtherCellType* waste = GetWaste();
    const qint64 u = waste ? qint64(waste->GetUnclassifiedCount()) : 0;
    SetIntProperty(kTotalAnalyzedEventsKey, qint32(m), kNotifyWhenKeyNotifies);
    double e = 0.0;
    double d = 0.0;
    for (CZV_CellType* cellType : m_analysisCellTypes) {
        FinishCellTypeStatistics(cellType);
        if (cellType->GetIntProperty(CZV_CellType::kClassificationTypeKey) != 0)
            continue;
        const double events = cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
        e += events;
        d += cellType->GetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey) * events;
    }
    if (waste)
        waste->StoreEventCount();
    SetIntProperty(kTotalCellTypeEventsKey, qint32(e), kNotifyWhenKeyNotifies);
    SetIntProperty(kTotalUnclassifiedEventsKey, qint32(u), kNotifyWhenKeyNotifies);
    const double g = m > 0 ? double(u) / double(m) : 0.0;
    SetDoubleProperty(kOverallDegreeOfUniformityKey, OverallUniformity(d, e, double(m)), kNotifyWhenKeyNotifies);
    SetDoubleProperty(kPercentUnclassifiedKey, 100.0 * g, kNotifyPartnersOnly);
    FinishAnalysis();
}

// --- Marks ------------------------------------------------------------------------------------

void CZV_CellTypeMap::MarkProfileValuesChanged()
{
    // A changed State or Param value of a profile in use means the cell type's tables are built
    // again at its next preparation.
    CZV_AllCellTypes* list = GetAllCellTypes();
    if (!list)
        return;
    const bool statesLocked = GetBoolProperty(kLockStateIndexFittingKey);
    QList<CZV_CellType*> ordered;
    list->CollectEnabledCellTypesInOrder(ordered);
    for (CZV_CellType* cellType : ordered) {
        CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
        if (!profiles)
            continue;
        bool marked = false;
        for (CDumbObject* child : profiles->GetChildren()) {
            auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child);
            if (!profile || !profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey) ||
                !profile->GetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey))
                continue;
            const qint32 points = profile->GetPointCount();
            for (qint32 p = 0; p < points && !marked; ++p) {
                CZV_ParameterDefinitionPoint* point = profile->GetDefinitionPointAt(p);
                if (!point)
                    continue;
                for (CDumbObject* item : point->GetChildren()) {
                    const auto* value = dynamic_cast<const CZV_Value*>(item);
                    if (!value)
                        continue;
                    const qint32 kind = value->GetValueType();
                    if (kind == CZV_Value::kIntensity || (kind == CZV_Value::kStateIndex && !statesLocked)) {
                        marked = true;
                        break;
                    }
                }
            }
        }
        if (marked)
            cellType->SetRebuildRequest(true);
    }
}
