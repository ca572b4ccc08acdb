// The model document's export of its packet to a new FCS file (script command ExportModelData).
//
// The file is built in a file manager of its own, a child of the document only while the export
// runs: one list-mode data set of 32-bit floats whose columns are the packet's compensated
// measurements, then, when asked, the classification columns and the map coordinates.  The
// events are copied block by block from the locked packet into the data set's event store, so a
// file of any size costs one block of memory.  The write road's save device replaces an
// existing target only once the new file is whole, so nothing is deleted beforehand, and the
// export folder is remembered only after the file was written.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "StateModel/Batch/BatchRequests.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ErrorHandling/CAllErrors.h"
#include "Transforms/CSmartTransform.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "ListModeEngine/CCompensatedParamGroup.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ModelDataExport.h"
#include "StateModel/Export/ZV_ExportKeyword.h"
#include "StateModel/Export/ZV_NormalizeData.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/ParallelBlocks.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSKeywordsText.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSParameter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Map = CZV_CellTypeMap;
using zv::modelexport::Column;
using zv::modelexport::Source;

constexpr qint32 kExportModelData = 11;
constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr quint32 kWhenFlagged = CPropertyManager::kNotifyWhenKeyNotifies;
// Events per block copied from the packet into the data set's event store.
constexpr qint32 kBlockEvents = 65536;

[[maybe_unused]] const qint64 kRegistered = CActionManager::RegisterAction(
    QString::fromLatin1(Map::s_className), QStringLiteral("ExportModelData"), CRegisterAction::USER,
    Map::CommandIdAt(kExportModelData),
    QCoreApplication::translate("CZV_CellTypeMap", "Export the current listmode packet using the model data."),
    ZV_ACTION_HANDLER(CZV_CellTypeMap, DoExportModelData), QString());

// The export's own file manager under the document, removed from the tree and deleted on every
// way out of the export.
class ExportManager
{
public:
    explicit ExportManager(CSmartObject* document) : m_document(document)
    {
        auto* manager = new CFCSFileManager(QStringLiteral("FileManager"), QStringLiteral("Export file manager"));
        manager->SetStringProperty(CFCSFileManager::kIDPrefixKey, QStringLiteral("X"), kSilent);
        if (m_document->AddChild(manager))
            m_manager = manager;
        else
            delete manager;
    }
    ~ExportManager()
    {
        if (m_manager)
            m_document->RemoveChild(m_manager);
    }
    ExportManager(const ExportManager&) = delete;
    ExportManager& operator=(const ExportManager&) = delete;

    CFCSFileManager* Get() const { return m_manager; }

private:
    CSmartObject* m_document;
    CFCSFileManager* m_manager = nullptr;
};

// The packet's store locked for the life of the object.
class StoreLock
{
public:
    explicit StoreLock(CSmartListMode* packet) : m_packet(packet), m_rows(packet->LockData()) {}
    ~StoreLock()
    {
        if (m_rows)
            m_packet->UnlockData();
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    CRowColumn::RowTable Rows() const { return m_rows; }

private:
    CSmartListMode* m_packet;
    CRowColumn::RowTable m_rows;
};

// The display transforms acquired for the copy, released on every way out.
class AcquiredTransforms
{
public:
    AcquiredTransforms() = default;
    ~AcquiredTransforms()
    {
        for (CTransformedParam* parameter : m_parameters)
            parameter->ReleaseTransformation();
    }
    AcquiredTransforms(const AcquiredTransforms&) = delete;
    AcquiredTransforms& operator=(const AcquiredTransforms&) = delete;

    const CTransformation* Acquire(CTransformedParam* parameter)
    {
        m_parameters.append(parameter);
        return parameter->AcquireTransformation();
    }

private:
    QList<CTransformedParam*> m_parameters;
};

// A new float parameter of the exported data set.
CFCSParameter* AddFloatParameter(CAllFCSParameters* parameters, const QString& shortName, const QString& longName,
                                 double resolution)
{
    CFCSParameter parameter;
    parameter.SetStringProperty(CFCSParameter::kShortNameKey, shortName, kSilent);
    parameter.SetStringProperty(CFCSParameter::kLongNameKey, longName, kSilent);
    parameter.SetDoubleProperty(CFCSParameter::kLogDecadesKey, 0.0, kSilent);
    parameter.SetDoubleProperty(CFCSParameter::kResolutionKey, resolution, kSilent);
    parameter.SetIntProperty(CFCSParameter::kNumberOfBytesKey, 4, kSilent);
    return parameters->AddParameterCopy(&parameter);
}

// MaxLinearRange (truncated) of the database entry's new linear transform; 100 without one.
double MeasurementResolution(CAllCommonParameters* database, const QString& name)
{
    CCommonParameter* entry = database ? database->FindParameter(name) : nullptr;
    const CSmartTransform* transform = entry ? entry->GetNewLinearTransform() : nullptr;
    return transform ? std::trunc(transform->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey)) : 100.0;
}

QString ColumnName(CRCGroup* group, qint32 column)
{
    const CDumbObject* child = group && column >= 0 ? group->GetChildAt(column) : nullptr;
    return child ? child->GetName() : QString();
}

// Every object of the class below the object, in tree order, leaving out marked objects and
// everything below them.
void CollectObjectsOfClass(CDumbObject* object, qint32 classId, QList<CDumbObject*>& found)
{
    CSmartObject* tree = CSmartObject::AsTree(object);
    if (!tree)
        return;
    for (CDumbObject* child : tree->GetChildren()) {
        if (!child || child->IsMarkerFlagSet())
            continue;
        if (child->GetClassID() == classId)
            found.append(child);
        CollectObjectsOfClass(child, classId, found);
    }
}

bool IsFcsFormat(const QVariant* argument)
{
    return !argument || argument->isNull() ||
           argument->toString().compare(QLatin1String("FCS"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// --- The command -----------------------------------------------------------------------------------

QString CZV_CellTypeMap::DefaultExportTarget() const
{
    const CSmartObject* project = GetProjectManager();
    if (!project)
        return QString();
    QString folder = project->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey);
    CFileUtils::NormalizeFolderPath(folder, true);
    folder += QStringLiteral("FCS Files/Synthesized");
    CFileUtils::NormalizeFolderPath(folder, true);
    return folder + QStringLiteral("SynthFile.fcs");
}

void CZV_CellTypeMap::DoExportModelData(CDataTransfer* packet)
{
    const auto argument = [packet](qint32 n) -> const QVariant* {
        const QVariant* value = packet->GetArg(CDataTransfer::ArgName(n));
        return value && !value->isNull() ? value : nullptr;
    };
    if (!IsFcsFormat(argument(1))) {
        packet->m_errorCode = 2;
        packet->m_errorMessage = tr("Illegal format.  Currently only \"FCS\" is supported.");
        return;
    }
    // Without the application's project manager there is no method folder to export beside.
    if (!GetProjectManager()) {
        packet->m_errorCode = 2;
        packet->m_errorMessage = tr("The model data was not exported: the application has no project manager.");
        packet->SetArg(CDataTransfer::ReturnName(), false);
        return;
    }

    const QString target = argument(2) ? argument(2)->toString() : DefaultExportTarget();
    bool classification = GetBoolProperty(kExportClassificationInfoKey);
    if (const QVariant* value = argument(3)) {
        const qint32 choice = value->toInt();
        if (choice == 0 || choice == 1)
            classification = choice == 1;
    }
    const bool showDialog =
        !argument(4) || argument(4)->toString().compare(QLatin1String("Show"), Qt::CaseInsensitive) == 0;
    const qint32 batchLevel = argument(5) ? argument(5)->toInt() : 0;
    const bool copyKeywords = !argument(6) || argument(6)->toInt() == 1;
    const bool replace = argument(7) && argument(7)->toInt() == 1;
    const bool ask = !argument(8) || argument(8)->toInt() == 1;
    qint32 filter = argument(9) ? argument(9)->toInt() : -1;
    const CZV_AllCellTypes* list = GetAllCellTypes();
    const qint32 cellTypes = list ? list->GetChildCount() : 0;
    if (filter < -1 || filter > cellTypes)
        filter = -1;

    QString failure;
    const bool written = WriteModelDataFile(classification, target, showDialog, batchLevel, copyKeywords, replace,
                                            ask, filter, &failure);
    packet->SetArg(CDataTransfer::ReturnName(), written);
    if (!written && !failure.isEmpty()) {
        packet->m_errorCode = 2;
        packet->m_errorMessage = failure;
    }
}

// --- The file --------------------------------------------------------------------------------------

bool CZV_CellTypeMap::WriteModelDataFile(bool classification, const QString& target, bool showDialog,
                                         qint32 batchLevel, bool copyKeywords, bool replace, bool askBeforeReplacing,
                                         qint32 cellTypeFilter, QString* failure)
{
    const QString shownTarget = target.isEmpty() ? QStringLiteral("\"\"") : QDir::toNativeSeparators(target);
    // Sets the cause and gives the failed result.
    const auto fail = [failure](const QString& cause) {
        if (failure)
            *failure = cause;
        return false;
    };
    const QString notPrepared = tr("The model data was not exported to %1: the FCS file could not be prepared.");

    if (GetMainWindow())
        ShowStatusText(tr("Exporting data from the model..."));

    const ExportManager temporary(this);
    CFCSFileManager* manager = temporary.Get();
    CSmartListMode* packet = GetCurrentPacket();
    CAllFCSDataSets* dataSets = manager ? manager->GetAllDataSets() : nullptr;
    if (!packet)
        return fail(tr("The model data was not exported to %1: the model has no list-mode packet.").arg(shownTarget));
    if (!dataSets || dataSets->GetDataSetCount() < 1)
        return fail(notPrepared.arg(shownTarget));

    CFCSDataSet* dataSet = dataSets->GetDataSet(0);
    dataSet->CreateChildren();
    CAllFCSParameters* parameters = dataSet->GetParameters();
    parameters->RemoveAllParameters();
    CFCSKeywords* text = dataSet->GetTextKeywords();
    CDictionaryKeywords* recognition = manager->GetDictionaryKeywords();
    CCytometerDictionary* dictionary =
        recognition ? recognition->IdentifyCytometer(QString(), QString(), dataSet) : nullptr;
    if (!dictionary)
        return fail(notPrepared.arg(shownTarget));

    CListModeEngine* engine = GetListModeEngine();
    CRCGroup* transformed = packet->GetTransformed();
    CRCGroup* compensated = packet->GetCompensated();
    const qint32 measurements =
        compensated ? compensated->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey) : 0;

    try {
        // The source file's keywords; the system's own (those not written to files) stay behind.
        auto* files = dynamic_cast<CFCSFileManager*>(GetFileManager());
        CFCSDataSet* source = files && files->IsOpen() ? files->GetCurrentDataSet() : nullptr;
        if (copyKeywords && source) {
            const CCompensatedParamGroup* compensation = engine ? engine->GetCompensatedParamGroup() : nullptr;
            const bool applied = compensation && compensation->GetBoolProperty(CCompensatedParamGroup::kCompOnKey);
            CFCSKeywords* sourceText = source->GetTextKeywords();
            for (CKeyword* keyword = sourceText->FirstKeyword(); keyword; keyword = sourceText->NextKeyword()) {
                if (!keyword->IsIncludedInExport())
                    continue;
                const QString name = keyword->GetKeywordName();
                const bool compensationKeyword = applied && IsCompensationKeyword(name);
                text->SetKeyword(compensationKeyword ? QStringLiteral("APPLIED_") + name : name, keyword->GetValue(),
                                 true, true);
            }
            dataSet->ReadParameters(dictionary);
        }
        parameters->SetIntProperty(CAllFCSParameters::kDataModeKey, CAllFCSParameters::kModeList, kWhenFlagged);
        parameters->SetIntProperty(CAllFCSParameters::kDataTypeKey, CAllFCSParameters::kTypeFloat, kWhenFlagged);
        // Source parameters beyond the packet's measurements have no column to fill.
        while (parameters->GetParameterCount() > measurements)
            parameters->RemoveChild(parameters->GetParameterAt(parameters->GetParameterCount() - 1));
        const qint32 kept = parameters->GetParameterCount();
        // The kept definitions now describe linear float values.
        for (qint32 p = 0; p < kept; ++p) {
            CFCSParameter* parameter = parameters->GetParameterAt(p);
            parameter->SetIntProperty(CFCSParameter::kNumberOfBytesKey, 4, kSilent);
            parameter->SetDoubleProperty(CFCSParameter::kLogDecadesKey, 0.0, kSilent);
        }

        // The export keywords, read from the information units they name.
        auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
        if (const CSmartObject* keywords = AsTree(GetChild(QStringLiteral("AllExportKeywords")))) {
            for (CDumbObject* child : keywords->GetChildren()) {
                const auto* entry = dynamic_cast<const CZV_ExportKeyword*>(child);
                if (!entry)
                    continue;
                const CInformationUnit* unit =
                    information ? information->FindUnitInSection(entry->GetStringProperty(CInformationUnit::kSectionNameKey),
                                                                 entry->GetStringProperty(kUserNameKey))
                                : nullptr;
                const QString value = unit ? zv::modelexport::KeywordValueText(unit->GetVariantProperty(kValueKey))
                                           : QStringLiteral("NOT_FOUND");
                text->SetKeyword(QStringLiteral("IU_") + entry->GetStringProperty(CZV_ExportKeyword::kKeywordNameKey),
                                 value, true, true);
            }
        }
        CZV_AllCellTypes* list = GetAllCellTypes();
        const qint32 cellTypes = list ? list->GetChildCount() : 0;
        QString filterText;
        if (cellTypeFilter == -1) {
            filterText = QStringLiteral("All Events");
        } else if (cellTypeFilter == 0) {
            filterText = QStringLiteral("Unclassifieds");
        } else if (cellTypeFilter >= 1 && cellTypeFilter <= cellTypes) {
            if (const CZV_CellType* cellType = list->GetCellTypeAt(cellTypeFilter - 1))
                filterText = cellType->GetStringProperty(kUserNameKey);
        }
        if (!filterText.isEmpty())
            text->SetKeyword(QStringLiteral("IU_CellTypeFilter"), filterText, true, true);

        const qint32 rows = packet->GetUsedRows();
        if (rows <= 0)
            return fail(tr("The model data was not exported to %1: the packet holds no events.").arg(shownTarget));
        dataSet->SetIntProperty(CFCSDataSet::kEventsPerBufferKey, rows, kWhenFlagged);
        auto* normalisation = dynamic_cast<CZV_NormalizeData*>(GetChild(QStringLiteral("NormalizeData")));
        if (!normalisation)
            return fail(notPrepared.arg(shownTarget));
        // With normalisation on, the measurement columns of the source file's parameters are
        // mapped through their measurement's transforms; the columns after them never are.  A
        // packet without a source file (a synthesised one) counts its measurements instead.
        const bool normalise = normalisation->GetBoolProperty(CZV_NormalizeData::kOnKey);
        const qint32 sourceParameters =
            source && source->GetParameters() ? source->GetParameters()->GetParameterCount() : measurements;
        const qint32 normalisedColumns = normalise ? std::min(sourceParameters, measurements) : 0;

        // The columns: measurements, classification, map coordinates.
        std::vector<Column> columns;
        CAllCommonParameters* database = GetParameterDatabase();
        for (qint32 m = 0; m < measurements; ++m) {
            if (m >= kept)
                AddFloatParameter(parameters, ColumnName(transformed, m), QStringLiteral("Exported"),
                                  MeasurementResolution(database, ColumnName(transformed, m)));
            columns.push_back({Source::Compensated, packet->GetCompensatedIndex(), m, nullptr});
        }
        AcquiredTransforms acquired;
        if (classification && transformed) {
            const CZV_CellType* first = list ? list->GetCellTypeAt(0) : nullptr;
            const double stateResolution = first ? first->GetIntProperty(CZV_CellType::kStateResolutionKey) : 100.0;
            struct ClassificationColumn
            {
                const char* source;
                const char* name;
                double resolution;
            };
            const ClassificationColumn table[] = {
                {"StateIndex", "ZV State Index", stateResolution},
                {"Original StateIndex", "ZV Actual State Index", stateResolution},
                {"CellType IDs", "ZV CellType IDs", double(cellTypes + 1)},
                {"Zone IDs", "ZV Stage IDs", 100.0},
                {"Cumulative Zone IDs", "ZV Cumulative Stage IDs", 100.0},
                {nullptr, "Primary ZV Halvex", 0.0},
                {"Node IDs", "ZV Node IDs", 100.0},
            };
            for (const ClassificationColumn& entry : table) {
                if (!entry.source) {
                    // The Halvex identifiers live in the cluster-identifier group.
                    CRCGroup* ids = packet->GetClusterIDs();
                    const qint32 column = CRCGroup::FindChildIndex(ids, QStringLiteral("HalvexGraph"));
                    if (column < 0)
                        continue;
                    const CSmartObject* group =
                        engine ? AsTree(engine->GetChild(QStringLiteral("ClusterIDGroup"))) : nullptr;
                    const CDumbObject* member = group ? group->GetChildAt(column) : nullptr;
                    const double resolution =
                        member ? std::trunc(member->GetDoubleProperty(CGroupChild::kLMDataMaxHighRangeKey)) : 0.0;
                    AddFloatParameter(parameters, QString::fromLatin1(entry.name), QStringLiteral(" "), resolution);
                    columns.push_back({Source::ClusterId, packet->GetClusterIDsIndex(), column, nullptr});
                    continue;
                }
                const qint32 column = CRCGroup::FindChildIndex(transformed, QString::fromLatin1(entry.source));
                if (column < 0)
                    continue;
                AddFloatParameter(parameters, QString::fromLatin1(entry.name), QStringLiteral(" "), entry.resolution);
                columns.push_back({Source::Transformed, packet->GetTransformedIndex(), column, nullptr});
            }

            // The coordinates of every map graph, back on the linear scale.
            QList<CDumbObject*> maps;
            CollectObjectsOfClass(this, zv::ClassIdOf("CZV_DragTSNEGraph"), maps);
            CTransformedParamGroup* display = engine ? engine->GetTransformedParamGroup() : nullptr;
            for (CDumbObject* map : maps) {
                for (const char* suffix : {"_A", "_B"}) {
                    const QString name = map->GetName() + QLatin1String(suffix);
                    const qint32 column = CRCGroup::FindChildIndex(transformed, name);
                    CTransformedParam* parameter = column >= 0 && display ? display->GetColumn(column) : nullptr;
                    if (!parameter)
                        continue;
                    CSmartTransform& transform = parameter->GetTransform();
                    const QString exported = zv::modelexport::MapColumnExportName(name);
                    const double range =
                        std::ceil(std::max(std::fabs(transform.GetDoubleProperty(CSmartTransform::kMinLinearRangeKey)),
                                           std::fabs(transform.GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey))));
                    CFCSParameter* added =
                        AddFloatParameter(parameters, exported, exported + QStringLiteral("_Exported"), range);
                    added->SetIntProperty(CFCSParameter::kPreferredTransformKey, 0, kSilent);
                    added->SetDoubleProperty(CFCSParameter::kPreferredMinimumKey,
                                             transform.GetDoubleProperty(CSmartTransform::kLowLinearRangeKey), kSilent);
                    added->SetDoubleProperty(CFCSParameter::kPreferredRangeKey,
                                             transform.GetDoubleProperty(CSmartTransform::kHighLinearRangeKey), kSilent);
                    columns.push_back(
                        {Source::LinearOfTransformed, packet->GetTransformedIndex(), column, acquired.Acquire(parameter)});
                }
            }
        }
        parameters->WriteKeywords(dictionary);

        // The events, block by block, with the store locked throughout.
        auto* data = dynamic_cast<CFCSListData*>(dataSet->GetData());
        qint64 events = 0;
        bool copied = false;
        {
            const StoreLock lock(packet);
            CRowColumn::RowTable table = lock.Rows();
            if (!table || !data || columns.empty())
                return fail(notPrepared.arg(shownTarget));
            const qint32 filterGroup = packet->GetTransformedIndex();
            const qint32 filterColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
            const std::vector<qint32> selected =
                zv::modelexport::SelectRows(table, rows, filterGroup, filterColumn, cellTypeFilter);
            events = qint64(selected.size());
            const qint32 width = qint32(columns.size());
            CFloatBuffer block(qint32(std::clamp<qint64>(events, 1, kBlockEvents)), width);
            copied = data->BeginFloatWrite(&block);
            // Each normalised column's pair of transformations, acquired once for the whole file:
            // the coefficients are copied and the acquisitions released at once.  A column without
            // its pair is written unchanged.
            std::vector<zv::modelexport::ColumnMap> maps;
            for (qint32 c = 0; c < normalisedColumns; ++c) {
                const NormalizationTransforms* transforms = normalisation->CreateTransforms(c);
                if (transforms && transforms->first && transforms->second)
                    maps.push_back({c, *transforms->first, *transforms->second});
                normalisation->ClearTransforms();
            }
            // With columns to map, a second block lets the mapping of one block run beside the
            // write of the one before it.
            std::unique_ptr<CFloatBuffer> spare;
            if (!maps.empty())
                spare = std::make_unique<CFloatBuffer>(block.GetEvents(), width);
            CFloatBuffer* const buffers[2] = {&block, spare.get()};
            float* const arrays[2] = {block.GetValues(), spare ? spare->GetValues() : nullptr};
            if (copied)
                zv::modelexport::ExportEventBlocks(table, selected, columns.data(), width, maps, zv::MachineThreads(),
                                                   block.GetEvents(), arrays, [&](qint32 array, qint32 count) {
                                                       buffers[array]->SetUsedEvents(count);
                                                       data->WriteFloatBlock(buffers[array], nullptr);
                                                   });
        }
        if (!copied)
            return fail(notPrepared.arg(shownTarget));
        dictionary->SetTotalEvents(qint32(events));
        const qint64 bytesPerEvent = parameters->GetNumBytesForAllParameters() > 0
                                         ? parameters->GetNumBytesForAllParameters()
                                         : qint64(sizeof(float)) * qint64(columns.size());
        dataSet->GetConfig()->GetSection(CFCSConfig::DATA)->SetOffsets(0, events * bytesPerEvent - 1);
    } catch (int code) {
        if (CAllErrors* errors = manager->GetAllErrors())
            errors->ShowError(code, QFileInfo(target).fileName());
        return fail(tr("The model data was not exported to %1: error %2 while the file was built.")
                        .arg(shownTarget)
                        .arg(code));
    }

    // Where the file goes.
    QString path = zv::modelexport::ResolveTargetPath(target, GetStringProperty(kExportModelPathKey));
    if (showDialog) {
        path = CPromptService::SaveFileName(GetMainWindow(), tr("Save"), CFileUtils::FindExistingFolder(path, false),
                                            QStringLiteral("*.fcs"));
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            // The dialog asked about replacing the file.
            replace = true;
            askBeforeReplacing = false;
        }
    }
    // An empty path is the user's cancel of the dialog, no failure.
    if (path.isEmpty())
        return false;
    if (CFileUtils::IsFolder(path))
        return fail(tr("The model data was not exported: %1 is a folder.").arg(QDir::toNativeSeparators(path)));
    if (QFileInfo::exists(path) && !(replace && !askBeforeReplacing)) {
        bool unique = !replace;
        if (replace) {
            CPromptService::ButtonChoice choice;
            choice.message.title = tr("Overwrite Existing File?");
            choice.message.text = tr("The file \"%1\" already exists.  You can either overwrite the existing file or "
                                     "use a unique file name.  ")
                                      .arg(QFileInfo(path).fileName());
            choice.message.icon = CPromptService::Icon::Question;
            choice.message.parent = GetMainWindow();
            choice.buttons = {{tr("Overwrite"), CPromptService::AcceptRole}, {tr("Unique Name"), CPromptService::RejectRole}};
            choice.defaultIndex = 1;
            // Closing the box keeps the existing file.
            unique = CPromptService::Instance().ChooseButton(choice) != 0;
        }
        if (unique)
            path = CFileUtils::MakeUniqueFileName(path);
    }

    const QString folder = QFileInfo(path).absolutePath();
    if (!CFileUtils::CreateFolder(folder))
        return fail(tr("The model data was not exported to %1: the folder %2 could not be made.")
                        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder)));
    const bool written = manager->SaveFile(path) == 0;
    // The file manager's box named the file and the cause; the command carries the same words on.
    const QString writeFailure = manager->GetLastSaveFailure();
    manager->CloseDevice();
    if (written) {
        QString remembered = folder;
        SetStringProperty(kExportModelPathKey, CFileUtils::NormalizeFolderPath(remembered, true), kWhenFlagged);
        ExchangeSettings(false, QString());
    }
    // Only a file written now joins the batch: an older file of that name is not this export.
    if (!written)
        return fail(writeFailure.isEmpty()
                        ? tr("The model data could not be written to %1.").arg(QDir::toNativeSeparators(path))
                        : writeFailure);
    AddExportToBatch(path, batchLevel);
    return true;
}

void CZV_CellTypeMap::AddExportToBatch(const QString& path, qint32 batchLevel)
{
    if (batchLevel < 0)
        return;
    TakeBatchFiles();
    if (auto* list = dynamic_cast<CSmartObject*>(m_batchFiles.Get())) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("AddFiles"), path);
        list->ProcessMessage(this, zv::batch::kAddFilesAtLevelMessage, batchLevel - 1, &packet);
    }
}
