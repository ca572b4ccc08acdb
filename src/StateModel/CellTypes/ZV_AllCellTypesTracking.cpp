// The cell-type list's statistics tracking over files: which file may be added, the set of added
// files, the correlation statistics between the model's tracked values, clearing and applying the
// statistics, and the filter of significant correlations.

#include "StateModel/CellTypes/ZV_AllCellTypes.h"

#include "SmartSystem/PositionedAction.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CActionManager.h"
#include "StateModel/CellTypes/ZV_AllStats.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CorStat.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "Utilities/CPromptService.h"
#include "filesystem/CFCSFileManager.h"

#include <QtCore/QHash>

#include <cmath>
#include <vector>

ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 7, "AddFileIDToModel", CRegisterAction::INTERNAL,
                      QStringLiteral("Add a file ID to the model. (e.g. AddFileIDToModel(); )"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoAddFileIDToModel));
ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 8, "InitializeStats", CRegisterAction::USER,
                      QStringLiteral("Initialize all statistics. (e.g. InitializeStats(); )"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoInitializeStats));
ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 9, "UpdateStats", CRegisterAction::USER,
                      QStringLiteral("Update all statistics. (e.g. UpdateStats(); )"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoUpdateStats));
ZV_REGISTER_ACTION_AT(CZV_AllCellTypes, 10, "UpdateFromStats", CRegisterAction::USER,
                      QStringLiteral("Update the model from the stats (e.g. UpdateFromStats(); )"),
                      ZV_ACTION_HANDLER(CZV_AllCellTypes, DoUpdateFromStats));

namespace {

const QString& GeneralAnalysis()
{
    static const QString section = QStringLiteral("General Analysis");
    return section;
}

}  // namespace

// --- File IDs ----------------------------------------------------------------------------------

void CZV_AllCellTypes::AddCurrentFileID()
{
    CZV_CellTypeMap* owner = GetOwner();
    CFCSFileManager* manager = owner ? owner->GetFCSFileManager() : nullptr;
    if (!manager || !manager->IsOpen())
        return;
    const qint32 id = manager->GetUniqueFileID();
    if (id == 0)
        return;
    auto& table = owner->GetAssociatedFiles();
    if (!table.contains(id))
        table.insert(id, manager->GetStringProperty(kFileNameKey));
}

// --- Updating ----------------------------------------------------------------------------------

void CZV_AllCellTypes::WriteTrackingInformation()
{
    CZV_CellTypeMap* owner = GetOwner();
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    if (!owner || !information)
        return;
    information->AddPropertyInformation(owner, CZV_CellTypeMap::kTrackStatisticsKey, GeneralAnalysis(),
                                        QStringLiteral("Track Statistics"));
    information->AddInformation(QStringLiteral("Number Of Stats"), qint32(owner->GetTrackedFiles().size()),
                                GeneralAnalysis(), tr("Number of stats currently stored in the model"));
}

void CZV_AllCellTypes::UpdateTrackedStatistics()
{
    CZV_CellTypeMap* owner = GetOwner();
    if (!m_statisticsBusy && owner && owner->GetBoolProperty(CZV_CellTypeMap::kTrackStatisticsKey) &&
        owner->Flags().automaticWork) {
        if (owner->Flags().correlationRebuild) {
            SyncCorrelationStatistics();
            owner->Flags().correlationRebuild = false;
        }
        CFCSFileManager* manager = owner->GetFCSFileManager();
        if (!manager || !manager->IsOpen()) {
            if (GetMainWindow())
                ShowStatus(tr("Stats Not Updated: No file loaded."));
        } else {
            const qint32 id = manager->GetUniqueFileID();
            auto& files = owner->GetTrackedFiles();
            const qint32 last = owner->GetLastTrackedFileID();
            if (!files.contains(id) || last == 0 || id == last) {
                for (CDumbObject* child : GetChildren()) {
                    auto* cellType = dynamic_cast<CZV_CellType*>(child);
                    if (!cellType)
                        continue;
                    if (cellType->GetBoolProperty(CZV_CellType::kCellTypeEnableKey))
                        cellType->UpdateTrackedStatistics(id);
                    else
                        ShowStatus(tr("Stats Not Updated: CellType not enabled. [") +
                                   cellType->GetStringProperty(kUserNameKey) + QLatin1Char(']'));
                }
                CDataTransfer packet;
                packet.SetArg(QStringLiteral("FileID"), id);
                owner->NotifyModelChange(CZV_CellTypeMap::kStatisticsUpdated, &packet);
                if (!files.contains(id))
                    files.insert(id, qint32(files.size()) + 1);
                owner->SetLastTrackedFileID(id);
            } else {
                ShowStatus(tr("Stats Not Updated: File already analyzed."));
            }
        }
    }
    WriteTrackingInformation();
}

// --- Correlation statistics --------------------------------------------------------------------

void CZV_AllCellTypes::SyncCorrelationStatistics()
{
    CZV_CellTypeMap* owner = GetOwner();
    if (!owner)
        return;
    const QList<CZV_Value*> tracked = owner->CollectTrackedValues();
    const qint32 count = qint32(tracked.size());
    QHash<const CZV_Value*, qint32> position;
    position.reserve(count);
    for (qint32 j = 0; j < count; ++j)
        position.insert(tracked[j], j);
    std::vector<char> seen(size_t(count), 0);

    // Statistics whose link was lost (after reading a document) find their value by path; many
    // statistics name the same value, so each path is resolved once.
    auto* root = dynamic_cast<CSmartObject*>(GetRoot());
    // With the value comes its path as it is now, made once too and shared by those statistics.
    struct Resolved
    {
        CZV_Value* value = nullptr;
        QString path;
    };
    QHash<QString, Resolved> resolved;
    const auto resolve = [&resolved, root](const QString& path) -> const Resolved& {
        auto found = resolved.constFind(path);
        if (found == resolved.constEnd()) {
            Resolved entry;
            entry.value = dynamic_cast<CZV_Value*>(root->FindObjectUsingPath(path));
            if (entry.value)
                entry.path = entry.value->GetObjectPath();
            found = resolved.insert(path, entry);
        }
        return found.value();
    };

    // Each tracked value's path, and the name of the statistics that link it, made once for the
    // statistics of all other values.
    std::vector<QString> paths(static_cast<size_t>(count));
    std::vector<QString> names(static_cast<size_t>(count));
    const auto pathOf = [&paths, &tracked](qint32 j) -> const QString& {
        QString& path = paths[size_t(j)];
        if (path.isNull())
            path = tracked[j]->GetObjectPath();
        return path;
    };
    const auto nameOf = [&names](qint32 j) -> const QString& {
        QString& name = names[size_t(j)];
        if (name.isNull())
            name = QStringLiteral("CorStat%1").arg(j);
        return name;
    };

    QList<CZV_Value*> all;
    owner->CollectAllProfileValues(all);
    for (CZV_Value* value : std::as_const(all)) {
        CZV_AllStats* stats = value->GetStatistics();
        if (!stats)
            continue;
        const auto own = position.constFind(value);
        if (own == position.constEnd()) {
            if (stats->GetChildCount() > 0)
                stats->RemoveChildren(false);
            continue;
        }
        std::fill(seen.begin(), seen.end(), 0);
        bool anyRemoved = false;
        for (CDumbObject* child : stats->GetChildren()) {
            auto* statistic = dynamic_cast<CZV_CorStat*>(child);
            if (!statistic) {
                child->SetObsolete(true);
                anyRemoved = true;
                continue;
            }
            CZV_Value* linked = statistic->GetLinkedValue();
            if (!linked && root) {
                const QString path = statistic->GetStringProperty(CZV_CorStat::kLinkPathKey);
                if (!path.isEmpty()) {
                    const Resolved& found = resolve(path);
                    linked = found.value;
                    if (linked)
                        statistic->SetLink(linked, found.path);
                }
            }
            const auto other = linked ? position.constFind(linked) : position.constEnd();
            if (linked && linked != value && other != position.constEnd()) {
                seen[size_t(other.value())] = 1;
                statistic->SetObsolete(false);
                statistic->RefreshLinkNames();
            } else {
                statistic->SetObsolete(true);
                anyRemoved = true;
            }
        }
        if (anyRemoved)
            stats->DeleteMarkedChildren();
        const qint32 self = own.value();
        // The list is given room for the statistics it lacks at once, rather than growing by
        // doubling past them.
        qint32 missing = 0;
        for (qint32 j = 0; j < count; ++j)
            missing += (j == self || seen[size_t(j)] || tracked[j] == value) ? 0 : 1;
        if (missing > 0)
            stats->ReserveChildren(stats->GetChildCount() + missing);
        for (qint32 j = 0; j < count; ++j) {
            if (j == self || seen[size_t(j)] || tracked[j] == value)
                continue;
            auto* statistic = new CZV_CorStat(nameOf(j), QString());
            if (!stats->AddChild(statistic)) {
                delete statistic;
                continue;
            }
            statistic->SetLink(tracked[j], pathOf(j));
        }
    }
}

void CZV_AllCellTypes::CollectSignificantCorrelations(CSmartObject* root, double pLimit, double rLimit,
                                                      QList<CZV_CorStat*>& output)
{
    output.clear();
    if (!root)
        return;
    QList<CDumbObject*> found;
    root->CollectMatchingDescendants(found, QString::fromLatin1(CZV_CorStat::s_className));
    for (CDumbObject* object : std::as_const(found)) {
        auto* statistic = dynamic_cast<CZV_CorStat*>(object);
        if (!statistic)
            continue;
        statistic->SetSignificanceMark(true);
        if (statistic->GetDoubleProperty(CZV_CorStat::kStatPValueKey) <= pLimit &&
            std::fabs(statistic->GetDoubleProperty(CZV_CorStat::kStatCCValueKey)) >= rLimit)
            output.append(statistic);
    }
    for (CZV_CorStat* statistic : std::as_const(output)) {
        CZV_Value* parent = statistic->GetParentValue();
        CZV_Value* linked = statistic->GetLinkedValue();
        if (!statistic->HasSignificanceMark() || !parent || !linked)
            continue;
        CZV_AllStats* mirrored = linked->GetStatistics();
        for (CDumbObject* child : mirrored ? mirrored->GetChildren() : QList<CDumbObject*>()) {
            auto* other = dynamic_cast<CZV_CorStat*>(child);
            if (other && other != statistic && other->GetLinkedValue() == parent)
                other->SetSignificanceMark(false);
        }
    }
}

// --- Clearing and applying ---------------------------------------------------------------------

void CZV_AllCellTypes::ClearTrackedStatistics(bool fromCommand)
{
    CZV_CellTypeMap* owner = GetOwner();
    if (!owner)
        return;
    m_statisticsBusy = true;
    owner->GetTrackedFiles().clear();
    for (CDumbObject* child : GetChildren()) {
        if (auto* cellType = dynamic_cast<CZV_CellType*>(child))
            cellType->ResetAllRunningStatistics();
    }
    // Resetting a value's statistics deletes its correlation statistics too: the next update
    // makes them again.
    owner->Flags().correlationRebuild = true;
    owner->NotifyModelChange(CZV_CellTypeMap::kStatisticsCleared, nullptr);
    owner->SetBoolProperty(CZV_CellTypeMap::kTrackStatisticsKey, false, kNotifyWhenKeyNotifies);
    if (fromCommand) {
        // Partners only: the document's own reaction to tracking switched on would save the
        // template a second time, as a delayed line.
        owner->SetBoolProperty(CZV_CellTypeMap::kTrackStatisticsKey, true, kNotifyPartnersOnly);
        Submit(QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\",\"Replace\",\"Reset\");"));
    }
    WriteTrackingInformation();
    m_statisticsBusy = false;
}

void CZV_AllCellTypes::ApplyTrackedStatistics(bool random)
{
    CZV_CellTypeMap* owner = GetOwner();
    if (!owner)
        return;
    const CPromptService::Button answer =
        CPromptService::Question(GetMainWindow(), tr("Save Document"),
                                 tr("Do you want to apply the tracked model stats and save your template?  "),
                                 CPromptService::Yes | CPromptService::No);
    if (answer != CPromptService::Yes)
        return;
    for (CDumbObject* child : GetChildren()) {
        if (auto* cellType = dynamic_cast<CZV_CellType*>(child))
            cellType->SetPointsFromStatistics(random);
    }
    owner->NotifyModelChange(CZV_CellTypeMap::kStatisticsApplied, nullptr);
    ClearTrackedStatistics(false);
    owner->Analyze();
    DelayedSubmit(QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\",\"Replace\",\"NoReset\");"));
}

// --- Script commands ---------------------------------------------------------------------------

void CZV_AllCellTypes::DoAddFileIDToModel(CDataTransfer* /*packet*/)
{
    AddCurrentFileID();
}

void CZV_AllCellTypes::DoInitializeStats(CDataTransfer* /*packet*/)
{
    ClearTrackedStatistics(true);
}

void CZV_AllCellTypes::DoUpdateStats(CDataTransfer* /*packet*/)
{
    UpdateTrackedStatistics();
}

void CZV_AllCellTypes::DoUpdateFromStats(CDataTransfer* packet)
{
    const QVariant* argument = packet ? packet->GetArg(CDataTransfer::ArgName(1)) : nullptr;
    const bool random = argument && !argument->isNull() &&
                        argument->toString().trimmed().compare(QLatin1String("Random"), Qt::CaseInsensitive) == 0;
    ApplyTrackedStatistics(random);
}
