// The model document's data synthesis (script command SynthesizeData): its own packet, the
// "ListModeBuffer", filled with artificial events drawn from the cell types' expression
// profiles (the model source) or from the intensity histograms that the stages gathered while
// analysing the current file (the analysis source), followed by the finishing of an analysis over
// the new events.  The arithmetic of the draws lives in SynthesisDraws; here the objects are read
// into its plain structures, the packet and the tables are locked around the event loop and the
// results are published.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "ListModeEngine/CCalculatedParamGroup.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/CellTypes/ZV_ZoneStat.h"
#include "StateModel/Document/SynthesisDraws.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CPromptService.h"
#include "Utilities/UserAbort.h"
#include "filesystem/CFCSFileManager.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using Map = CZV_CellTypeMap;
using Profile = CZV_CellTypeParameter;
using Point = CZV_ParameterDefinitionPoint;
namespace synthesis = zv::synthesis;

constexpr qint32 kSynthesizeData = 25;
constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr quint32 kWhenFlagged = CPropertyManager::kNotifyWhenKeyNotifies;
constexpr qint32 kMinimumEvents = 1000;
constexpr qint32 kMaximumEvents = 1000000;
// The application's answer to "Progress": its progress bar.
constexpr qint64 kApplicationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 1;

[[maybe_unused]] const qint64 kRegistered = CActionManager::RegisterAction(
    QString::fromLatin1(Map::s_className), QStringLiteral("SynthesizeData"), CRegisterAction::USER,
    Map::CommandIdAt(kSynthesizeData),
    QCoreApplication::translate("CZV_CellTypeMap", "Synthesize data and return its containing listmode data packet."),
    ZV_ACTION_HANDLER(CZV_CellTypeMap, SynthesizeEvents), QString());

const QString& TruthSection()
{
    static const QString name = QString::fromLatin1(CZV_CellTypeZone::kAllSynthesizedTruthValuesSection);
    return name;
}

double CurrentOf(const CZV_Value* value)
{
    return value ? value->GetCurrentValue() : 0.0;
}

// A profile whose values the cell type's table uses and whose truth is published.
bool IsPublishedProfile(const Profile* profile)
{
    return profile->GetBoolProperty(Profile::kEnableParameterKey) &&
           !profile->GetBoolProperty(Profile::kDisableParameterOverrideKey) &&
           profile->GetBoolProperty(Profile::kMatchStatusKey) && profile->GetIntProperty(Profile::kProfileTypeKey) != 0 &&
           profile->GetBoolProperty(Profile::kUseForClassifyingKey);
}

double DrawFromProfileTable(void* context, double position)
{
    return static_cast<Profile*>(context)->DrawIntensityAtState(position);
}

// The application's progress bar over 0 .. events for the life of the object, hidden at the end.
// The bar is known by the address the application answers and held guarded, so a bar gone
// meanwhile is simply passed over.
class Progress
{
public:
    Progress(CCommonInterface* asker, qint32 events)
    {
        CDataTransfer request;
        request.SetArg(CDataTransfer::ArgName(1), QStringLiteral("Progress"));
        if (asker->SendRequest(kApplicationRequest, &request))
            if (const QVariant* answer = request.GetArg(CDataTransfer::ReturnName()))
                m_bar = CWidgetServices::ProgressBarAt(answer->toULongLong());
        CWidgetServices::ShowProgress(m_bar, events);
        CWidgetServices::SetProgressValue(m_bar, 0);
    }
    ~Progress() { CWidgetServices::HideProgress(m_bar); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Shows the position, lets the event loop run once; false when the user asked to stop.
    bool Step(qint32 position)
    {
        CWidgetServices::SetProgressValue(m_bar, position);
        QCoreApplication::processEvents();
        return !IsUserAbortSet();
    }

private:
    QPointer<QObject> m_bar;
};

// Locks of the packet and the cell types' tables for the event loop.
class LoopLocks
{
public:
    LoopLocks() = default;
    ~LoopLocks() { ReleaseAll(); }
    LoopLocks(const LoopLocks&) = delete;
    LoopLocks& operator=(const LoopLocks&) = delete;

    CRowColumn::RowTable Lock(CRowColumn* table)
    {
        CRowColumn::RowTable rows = table ? table->LockData() : nullptr;
        if (rows)
            m_tables.push_back(table);
        return rows;
    }
    void ReleaseAll()
    {
        for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it)
            (*it)->UnlockData();
        m_tables.clear();
    }

private:
    std::vector<CRowColumn*> m_tables;
};

// Acquired display transforms, released on every way out.
class Transforms
{
public:
    Transforms() = default;
    ~Transforms()
    {
        for (CSmartTransform* transform : m_transforms)
            transform->ReleaseTransformation();
    }
    Transforms(const Transforms&) = delete;
    Transforms& operator=(const Transforms&) = delete;

    const CTransformation* Acquire(CSmartTransform* transform)
    {
        if (!transform)
            return nullptr;
        m_transforms.push_back(transform);
        return transform->AcquireTransformation();
    }

private:
    std::vector<CSmartTransform*> m_transforms;
};

// Where the draws write in the buffer, with the rows locked by the caller.
synthesis::PacketColumns PacketColumnsOf(CSmartListMode* buffer, CRowColumn::RowTable rows, qint32 events)
{
    synthesis::PacketColumns columns;
    columns.rows = rows;
    columns.rowCount = std::min(events, buffer->GetCurrentRows());
    columns.transformed = buffer->GetTransformedIndex();
    columns.compensated = buffer->GetCompensatedIndex();
    columns.linParams = buffer->GetLinParamsIndex();
    if (CRCGroup* group = buffer->GetCompensated())
        columns.compensatedColumns = group->GetChildCount();
    if (CRCGroup* group = buffer->GetLinParams())
        columns.linParamsColumns = group->GetChildCount();
    CRCGroup* transformed = buffer->GetTransformed();
    columns.originalState = CRCGroup::FindChildIndex(transformed, QStringLiteral("Original StateIndex"));
    columns.zoneIds = CRCGroup::FindChildIndex(transformed, QStringLiteral("Zone IDs"));
    columns.cellTypeIds = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    return columns;
}

// The stages of the cell type that the state positions fall in: the active stages after "Total",
// or "Total" when it is alone.
std::vector<synthesis::StageDraw> ActiveStages(CZV_CellType* cellType, qint32& stageCount)
{
    std::vector<synthesis::StageDraw> stages;
    stageCount = 0;
    CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
    if (!zones)
        return stages;
    stageCount = zones->GetChildCount();
    const qint32 first = stageCount > 1 ? 1 : 0;
    for (qint32 i = first; i < stageCount; ++i) {
        CZV_CellTypeZone* stage = zones->GetZoneAt(i);
        if (!stage || !stage->IsCachedActive())
            continue;
        synthesis::StageDraw draw;
        draw.start = stage->CachedStart();
        draw.end = stage->CachedEnd();
        draw.index = i;
        draw.tree = stage->IsStatisticsTreeReady() ? &stage->GetStatisticsRoot() : nullptr;
        stages.push_back(draw);
    }
    return stages;
}

}  // namespace

// --- The command -----------------------------------------------------------------------------------

void CZV_CellTypeMap::SynthesizeEvents(CDataTransfer* packet)
{
    const auto* window = dynamic_cast<const CSmartObject*>(GetMainWindowObject());
    if (!window || !window->GetChild(QStringLiteral("File Batch Toolbar")))
        return;
    const auto argument = [packet](qint32 n) -> const QVariant* {
        const QVariant* value = packet->GetArg(CDataTransfer::ArgName(n));
        return value && !value->isNull() ? value : nullptr;
    };
    qint32 events = 0;
    if (const QVariant* value = argument(1)) {
        bool ok = false;
        const qlonglong number = value->toString().trimmed().toLongLong(&ok, 10);
        if (ok && number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max())
            events = qint32(number);
    }
    const bool fromModel =
        !argument(2) || argument(2)->toString().compare(QLatin1String("MODEL"), Qt::CaseInsensitive) == 0;
    const double low = argument(3) ? argument(3)->toDouble() : 1.0;
    const double high = argument(4) ? argument(4)->toDouble() : 1.0;
    if (events == 0 && !IsBatchAutoAdvancing()) {
        const std::optional<qint32> asked = AskSynthesisEventCount(fromModel);
        if (!asked)
            return;
        events = *asked;
    } else if (events == 0 && fromModel) {
        // No question while the batch advances by itself: the buffer's requested rows.
        if (const CSmartListMode* buffer = GetListModeBuffer())
            events = buffer->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey);
    }
    if (fromModel)
        SynthesizeFromModel(events);
    else
        SynthesizeFromAnalysis(events, low, high);
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(static_cast<CCommonInterface*>(GetCurrentPacket())));
}

std::optional<qint32> CZV_CellTypeMap::AskSynthesisEventCount(bool fromModel)
{
    const CSmartListMode* buffer = GetListModeBuffer();
    const qint32 initial = fromModel ? (buffer ? buffer->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey) : 0)
                                     : GetIntProperty(kTotalCellTypeEventsKey);
    const std::optional<int> answer = CPromptService::AskInteger(
        GetMainWindow(), tr("User Input"), tr("Enter number of events"), initial, kMinimumEvents, kMaximumEvents, 1);
    if (!answer)
        return std::nullopt;
    return qint32(*answer);
}

// --- The buffer ------------------------------------------------------------------------------------

void CZV_CellTypeMap::PrepareSynthesisBuffer(CSmartListMode* buffer, qint32 events, const QList<CZV_CellType*>& ordered)
{
    CListModeEngine* engine = GetListModeEngine();
    if (!buffer)
        return;
    // The buffer's old events are given up: emptied first, the layout changes below re-point
    // and copy no rows, and the buffer is sized for the events once, at the end.
    buffer->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 0, kSilent);
    buffer->SetPending();
    if (engine) {
        engine->SetCurrentPacket(buffer);
        engine->ResetGroups(false);
    }
    PreparePacketColumns(0);
    auto* calculated = engine ? dynamic_cast<CCalculatedParamGroup*>(engine->GetCalculatedParamGroup()) : nullptr;
    if (calculated && !calculated->GetChild(QStringLiteral("Original StateIndex")))
        calculated->AddCalculatedParameter(QStringLiteral("Original StateIndex"), QString(), false);

    // The measurements the matched profiles name, each once, under the first profile's name.
    QList<CCommonParameter*> entries;
    QStringList names;
    for (CZV_CellType* cellType : ordered) {
        const CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
        if (!profiles)
            continue;
        for (CDumbObject* child : profiles->GetChildren()) {
            auto* profile = dynamic_cast<Profile*>(child);
            if (!profile || !profile->GetBoolProperty(Profile::kMatchStatusKey))
                continue;
            CCommonParameter* entry = profile->FindDatabaseParameter(false);
            if (entry && !entries.contains(entry)) {
                entries.append(entry);
                names.append(profile->GetName());
            }
        }
    }

    CLinearParamGroup* linear = engine ? engine->GetLinearParamGroup() : nullptr;
    CTransformedParamGroup* display = engine ? engine->GetTransformedParamGroup() : nullptr;
    if (linear && display && !entries.isEmpty()) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            CDumbObject* member = linear->CreateChild();
            if (!member)
                continue;
            const CSmartTransform* transform = entries[i]->GetNewLinearTransform();
            member->SetStringProperty(kNameKey, names[i], kSilent);
            member->SetStringProperty(CGroupChild::kLookupNameKey, names[i], kSilent);
            member->SetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey,
                                      transform ? transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey) : 0.0,
                                      kSilent);
            member->SetBoolProperty(CGroupChild::kUpdateFlagKey, false, kSilent);
            if (!linear->AddChild(member))
                delete member;
        }
        engine->UpdateGroupsFrom(0);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            CTransformedParam* column = display->GetColumn(qint32(i));
            if (!column)
                continue;
            column->SetStringProperty(kNameKey, names[i], kSilent);
            column->SetStringProperty(CGroupChild::kLookupNameKey, names[i], kSilent);
            if (CSmartTransform* transform = entries[i]->GetNewLinearTransform())
                column->GetTransform().CopySettingsFrom(transform);
            // The measurement is this column of the buffer, as the engine links it for a file.
            entries[i]->SetBoolProperty(CCommonParameter::kLiveKey, true, kWhenFlagged);
            entries[i]->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, qint32(i), kWhenFlagged);
        }
        display->SetPendingSetUp(true);
        display->SetUpdateFlag(true);
        engine->UpdateGroupsFrom(CListModeEngine::kCalculatedGroup);
    } else if (engine) {
        engine->UpdateGroupsFrom(0);
    }
    buffer->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, kSilent);
    buffer->SetPending();
    buffer->PerformMemoryAllocations();
}

// --- From the model --------------------------------------------------------------------------------

void CZV_CellTypeMap::SynthesizeFromModel(qint32 events)
{
    if (IsUserAbortSet() || events <= 0)
        return;
    CSmartListMode* buffer = GetListModeBuffer();
    CZV_AllCellTypes* list = GetAllCellTypes();
    if (!buffer || !list)
        return;
    SetCurrentPacket(buffer);
    if (auto* files = dynamic_cast<CFCSFileManager*>(GetFileManager()))
        files->CloseFile();
    CListModeEngine* engine = GetListModeEngine();
    if (engine)
        engine->SetCurrentPacket(buffer);

    QList<CZV_CellType*> ordered;
    list->CollectEnabledCellTypesInOrder(ordered);
    PrepareSynthesisBuffer(buffer, events, ordered);
    if (InitializeAnalysis() != 0) {
        CPromptService::Warning(GetMainWindow(), tr("Warning"), tr("Cannot prepare for analyze data"));
        return;
    }

    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    CAllCommonParameters* database = GetParameterDatabase();
    Transforms transforms;
    std::vector<synthesis::CellTypeDraw> draws;
    QList<CZV_CellType*> drawn;
    bool anyBranched = false;
    bool anyClassifying = false;
    // The cell types that can give an event its values: those of the analysis, which have
    // expression profiles ("Other Events" and other cell types without profiles draw nothing).
    const QList<CZV_CellType*> sources = GetAnalysisCellTypes();
    if (database) {
        // What the draws read of the cell types, once.
        for (CZV_CellType* cellType : sources) {
            cellType->PrepareForClassification();
            if (cellType->GetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey) < 1)
                cellType->SetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey, 1, kWhenFlagged);
            CZV_CellTypeTable* table = cellType->GetTable();
            synthesis::CellTypeDraw draw;
            draw.weight = cellType->GetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey);
            draw.dynamicRange = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
            draw.stateResolution = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
            draw.branchLinkage = cellType->GetDoubleProperty(CZV_CellType::kBranchLinkageKey);
            draw.id = cellType->GetID();
            draw.stateRows = table ? std::max(1, table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey)) : 1;
            const CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones();
            draw.stageCount = zones ? zones->GetChildCount() : 0;
            const QString cellTypeName = cellType->GetStringProperty(kUserNameKey);
            if (table) {
                for (Profile* profile : table->GetClassifyingProfiles()) {
                    anyBranched = anyBranched || profile->GetBoolProperty(Profile::kBranchedKey);
                    if (information && IsPublishedProfile(profile)) {
                        const QString prefix =
                            cellTypeName + QLatin1Char('_') + profile->GetStringProperty(kUserNameKey) + QLatin1Char('_');
                        for (qint32 k = 0; k < profile->GetPointCount(); ++k) {
                            const Point* point = profile->GetDefinitionPointAt(k);
                            if (!point)
                                continue;
                            const QString name = prefix + point->GetName();
                            information->AddInformation(name + QStringLiteral("_TruthState"),
                                                        CurrentOf(point->GetState()), TruthSection(), tr("Truth state"));
                            information->AddInformation(name + QStringLiteral("_TruthIntensity"),
                                                        CurrentOf(point->GetParam()), TruthSection(),
                                                        tr("Truth intensity"));
                            information->AddInformation(name + QStringLiteral("_TruthSD"), CurrentOf(point->GetSD()),
                                                        TruthSection(), tr("Truth SD"));
                        }
                    }
                }
            }
            anyClassifying = anyClassifying || (table && !table->GetClassifyingProfiles().empty());
            draws.push_back(std::move(draw));
            drawn.append(cellType);
        }
    }

    std::vector<std::vector<synthesis::ProfileCurve>> curves(draws.size());
    bool completed = false;
    if (database && anyClassifying) {
        LoopLocks locks;
        CRowColumn::RowTable rows = locks.Lock(buffer);
        for (qsizetype c = 0; c < drawn.size(); ++c) {
            CZV_CellTypeTable* table = drawn[c]->GetTable();
            synthesis::CellTypeDraw& draw = draws[size_t(c)];
            if (!table)
                continue;
            // The stage of every state row, read from the locked table once.
            if (CRowColumn::RowTable tableRows = locks.Lock(table)) {
                const qint32 stateRows = std::min(draw.stateRows, table->GetCurrentRows());
                draw.stageOfRow.resize(size_t(std::max(0, stateRows)));
                for (qint32 r = 0; r < stateRows; ++r)
                    draw.stageOfRow[size_t(r)] =
                        *reinterpret_cast<const qint32*>(tableRows[r][CZV_CellTypeTable::kZoneIndices]);
            }
            const std::vector<Profile*>& classifying = table->GetClassifyingProfiles();
            curves[size_t(c)].reserve(classifying.size());
            for (Profile* profile : classifying) {
                CCommonParameter* entry = profile->FindDatabaseParameter(false);
                if (!entry)
                    continue;
                entry->SetBoolProperty(CCommonParameter::kLiveKey, true, kWhenFlagged);
                curves[size_t(c)].emplace_back(synthesis::ReadCurvePoints(*profile));
                synthesis::ProfileDraw profileDraw;
                profileDraw.curve = &curves[size_t(c)].back();
                profileDraw.column = profile->GetIntProperty(Profile::kAssociatedParameterKey);
                profileDraw.transform = transforms.Acquire(entry->GetNewLinearTransform());
                if (profile->GetBoolProperty(Profile::kInverseProfileKey)) {
                    profileDraw.drawFromTable = &DrawFromProfileTable;
                    profileDraw.context = profile;
                }
                draw.profiles.push_back(profileDraw);
            }
        }

        synthesis::ModelEventDrawer drawer(std::move(draws), anyBranched);
        synthesis::DrawCounts counts = drawer.MakeCounts();
        const synthesis::PacketColumns columns = PacketColumnsOf(buffer, rows, events);
        {
            Progress progress(this, events);
            completed = rows != nullptr;
            for (qint32 j = 0; completed && j < events; j += synthesis::kEventsPerStep) {
                if (!progress.Step(j)) {
                    completed = false;
                    break;
                }
                drawer.Draw(columns, j, std::min(events, j + synthesis::kEventsPerStep), counts);
            }
        }
        if (completed) {
            buffer->SetUsedRows(events);
            for (qsizetype c = 0; c < drawn.size(); ++c) {
                CZV_CellType* cellType = drawn[c];
                cellType->ComputeStatistics();
                cellType->SetIntProperty(CZV_CellType::kRelativeEventsSynthesizedKey, qint32(counts.cellTypes[size_t(c)]),
                                         kWhenFlagged);
                const std::vector<qint64>& stageCounts = counts.stages[size_t(c)];
                if (const CZV_AllCellTypeZones* zones = cellType->GetAllCellTypeZones())
                    for (qint32 z = 0; z < qint32(stageCounts.size()); ++z)
                        if (CZV_CellTypeZone* stage = zones->GetZoneAt(z))
                            stage->SetIntProperty(CZV_CellTypeZone::kZoneSynthesizedEventsKey,
                                                  qint32(stageCounts[size_t(z)]), kWhenFlagged);
            }
            m_synthesizedEvents = events;
        }
    } else {
        CPromptService::Warning(GetMainWindow(), tr("Synthesize Data Warning"), tr("No matching parameters in the model."));
        for (CZV_CellType* cellType : sources)
            cellType->ComputeStatistics();
    }
    FinishAnalysis();
    SetIntProperty(kTotalEventsInFileKey, events, kWhenFlagged);
}

// --- From an analysis ------------------------------------------------------------------------------

void CZV_CellTypeMap::SynthesizeFromAnalysis(qint32 events, double lowFactor, double highFactor)
{
    if (IsUserAbortSet())
        return;
    if (events <= 0)
        events = GetIntProperty(kTotalCellTypeEventsKey);
    if (events <= 0) {
        CPromptService::Warning(GetMainWindow(), tr("Synthesize Data Warning"), tr("No cell type events detected."));
        return;
    }
    CSmartListMode* buffer = GetListModeBuffer();
    CZV_AllCellTypes* list = GetAllCellTypes();
    if (!buffer || !list)
        return;

    // The analysis of the current file, with the stages' statistics.
    QList<CZV_CellType*> ordered;
    list->CollectEnabledCellTypesInOrder(ordered);
    SetBoolProperty(kEnableZoneStatsKey, true, kWhenFlagged);
    ShowStatusText(tr("Creating stage statistics..."));
    Analyze();

    CSmartListMode* current = GetCurrentPacket();
    if (current != buffer) {
        if (current)
            buffer->ReallocateAll(current);
        SetCurrentPacket(buffer);
    }
    CListModeEngine* engine = GetListModeEngine();
    if (engine)
        engine->SetCurrentPacket(buffer);
    buffer->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, events, kSilent);
    buffer->SetPending();
    buffer->PerformMemoryAllocations();
    const qint32 code = InitializeAnalysis();
    if (code != 0) {
        CPromptService::Warning(GetMainWindow(), tr("Warning"), tr("Cannot prepare for analyze data"));
        // An analysis that another caller initialised is left to it.
        if (code != 2)
            FinishAnalysis();
        return;
    }
    CAllCommonParameters* database = GetParameterDatabase();
    if (!database) {
        FinishAnalysis();
        return;
    }
    // The measurements of the stage statistics, as the last tree build found them.
    qint32 measurements = 0;
    for (CZV_CellType* cellType : ordered) {
        qint32 stageCount = 0;
        for (const synthesis::StageDraw& stage : ActiveStages(cellType, stageCount))
            if (stage.tree)
                measurements = CZV_ZoneStat::Context().measurementCount;
    }
    if (measurements <= 0) {
        CPromptService::Warning(GetMainWindow(), tr("Synthesize Data Warning"),
                                tr("No parameters detected in the local database."));
        FinishAnalysis();
        return;
    }

    CNRPlus::SetRandomSeed(-1);
    const bool useFactors = lowFactor != 1.0 || highFactor != 1.0;
    std::vector<double> factors(size_t(measurements), 1.0);
    if (useFactors)
        for (double& factor : factors)
            factor = CNRPlus::UniformRandom() * (highFactor - lowFactor) + lowFactor;

    ShowStatusText(tr("Synthesizing data from analysis..."));
    bool completed = false;
    synthesis::DrawCounts counts;
    {
        Progress progress(this, events);
        std::vector<synthesis::StageCellTypeDraw> draws;
        for (CZV_CellType* cellType : ordered) {
            cellType->PrepareForClassification();
            const qint32 weight = cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
            cellType->SetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey, weight, kWhenFlagged);
            synthesis::StageCellTypeDraw draw;
            draw.weight = weight;
            draw.dynamicRange = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
            const CZV_CellTypeTable* table = cellType->GetTable();
            draw.stateRows = table ? std::max(1, table->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey)) : 1;
            draw.stages = ActiveStages(cellType, draw.stageCount);
            draws.push_back(std::move(draw));
        }
        LoopLocks locks;
        CRowColumn::RowTable rows = locks.Lock(buffer);
        for (qint32 k = 0; k < measurements; ++k)
            if (CCommonParameter* entry = database->GetEntry(k))
                entry->SetBoolProperty(CCommonParameter::kLiveKey, true, kWhenFlagged);
        CNRPlus::SetRandomSeed(-1);

        synthesis::StageEventDrawer drawer(std::move(draws), measurements);
        counts = drawer.MakeCounts();
        const synthesis::PacketColumns columns = PacketColumnsOf(buffer, rows, events);
        completed = rows != nullptr;
        for (qint32 i = 0; completed && i < events; i += synthesis::kEventsPerStep) {
            if (!progress.Step(i)) {
                completed = false;
                break;
            }
            drawer.Draw(columns, i, std::min(events, i + synthesis::kEventsPerStep), counts);
        }
        if (completed) {
            // Back on the linear scale, scaled, and into the linear groups.
            for (qint32 k = 0; k < measurements; ++k) {
                CCommonParameter* entry = database->GetEntry(k);
                const qint32 column = entry ? entry->GetIntProperty(CCommonParameter::kCurrentParamIndexKey) : -1;
                CSmartTransform* transform = entry ? entry->GetNewLinearTransform() : nullptr;
                if (column < 0 || !transform)
                    continue;
                const CTransformation* transformation = transform->AcquireTransformation();
                if (transformation)
                    synthesis::RescaleMeasurementColumn(columns, events, column, *transformation, useFactors,
                                                        factors[size_t(k)]);
                transform->ReleaseTransformation();
            }
            buffer->SetUsedRows(events);
        }
    }

    if (completed) {
        auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
        const QString description = tr("Number of synthesized cell type events.");
        if (information)
            information->AddInformation(QStringLiteral("Total__NumSynCellTypeEvents"), QString::number(events),
                                        TruthSection(), description);
        for (qsizetype c = 0; c < ordered.size(); ++c) {
            CZV_CellType* cellType = ordered[c];
            const QString cellTypeName = cellType->GetStringProperty(kUserNameKey);
            cellType->ComputeStatistics();
            cellType->SetIntProperty(CZV_CellType::kRelativeEventsSynthesizedKey, qint32(counts.cellTypes[size_t(c)]),
                                     kWhenFlagged);
            if (information) {
                information->AddInformation(cellTypeName + QStringLiteral("_NumSynCellTypeEvents"),
                                            QString::number(counts.cellTypes[size_t(c)]), TruthSection(), description);
                if (c == 0)
                    if (auto* section = dynamic_cast<CInfoSection*>(information->FindSection(TruthSection())))
                        section->SetBoolProperty(CInfoSection::kKeepInfoSectionKey, true, kWhenFlagged);
            }
            qint32 stageCount = 0;
            for (const synthesis::StageDraw& draw : ActiveStages(cellType, stageCount)) {
                CZV_CellTypeZone* stage = cellType->GetAllCellTypeZones()->GetZoneAt(draw.index);
                const std::vector<qint64>& stageCounts = counts.stages[size_t(c)];
                stage->SetIntProperty(CZV_CellTypeZone::kZoneSynthesizedEventsKey,
                                      qint32(draw.index < qint32(stageCounts.size()) ? stageCounts[size_t(draw.index)] : 0),
                                      kWhenFlagged);
                stage->GetStatisticsRoot().SetName(stage->GetStringProperty(kUserNameKey));
                stage->GetStatisticsRoot().AddStatisticsKeywords(cellTypeName, true);
            }
        }
        if (information) {
            information->AddInformation(QStringLiteral("Synthesis Intensity Range"),
                                        QStringLiteral("%1, %2")
                                            .arg(QString::number(lowFactor, 'g', 6), QString::number(highFactor, 'g', 6)),
                                        TruthSection(), tr("Random Range."));
            for (qint32 k = 0; k < measurements; ++k)
                if (const CCommonParameter* entry = database->GetEntry(k))
                    information->AddInformation(entry->GetStringProperty(kUserNameKey) + QStringLiteral("_SynthFactor"),
                                                QString::number(factors[size_t(k)], 'g', 6), TruthSection(),
                                                tr("Factor applied to the kth measurement."));
        }
        m_synthesizedEvents = events;
    }
    FinishAnalysis();
    SetIntProperty(kTotalEventsInFileKey, events, kWhenFlagged);
    // The batch's current file shows the synthesised file's values.
    RefreshBatchCurrentFile();
}
