// The ties of an expression profile to its entry in the parameter database (the entry named by
// the profile's LookupParamName in its cell type's database): mapping the entry onto another one,
// storing the profile as a template of the entry, taking the entry's settings over and giving it
// the profile's, and the text export of the profile's point and per-state model values.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CAllParameterConditions.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "ListModeEngine/ParameterNames.h"
#include "CommonParameterSystem/ParameterTemplates.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CWidgetServices.h"
#include "Transforms/CSmartTransform.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstring>

namespace {

// Columns of "Double-based State Data" that hold the model mean and SD of a state.
constexpr qint32 kModelMeanColumn = 2;
constexpr qint32 kModelSDColumn = 4;

// The real at (row, column) of a locked group; 0 outside the block.
double RealAt(const CRowColumn::GroupSpan& span, qint32 columns, qint32 row, qint32 column)
{
    if (!span.row0 || row < 0 || row >= span.rows || column < 0 || column >= columns
        || qsizetype(column + 1) * qsizetype(sizeof(double)) > span.stride)
        return 0.0;
    double value = 0.0;
    std::memcpy(&value, span.row0 + qsizetype(row) * span.stride + qsizetype(column) * qsizetype(sizeof(double)),
                sizeof(double));
    return value;
}

qint32 GroupColumns(CRowColumn* table, qint32 group)
{
    const CRCGroup* block = group >= 0 ? table->GetGroup(group) : nullptr;
    return block ? block->GetRequestedColumns() : 0;
}

// Appends the text to the file as a whole: the file's present content and the text go to a new
// copy that replaces the file only once it is completely written, so a failed export leaves the
// file as it was.  False when the file cannot be read or written.
bool AppendToFile(const QString& path, const QByteArray& text)
{
    const std::unique_ptr<CReplacingFile> out = CReplacingFile::Create(path);
    if (!out->Open())
        return false;
    if (QFileInfo::exists(path)) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            out->Cancel();
            return false;
        }
        constexpr qint64 kChunk = 1 << 16;
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(kChunk);
            if (chunk.isEmpty() || out->Device()->write(chunk) != chunk.size()) {
                out->Cancel();
                return false;
            }
        }
    }
    if (out->Device()->write(text) != text.size()) {
        out->Cancel();
        return false;
    }
    return out->Commit();
}

}  // namespace

// --- Matching -------------------------------------------------------------------------------------

void CZV_CellTypeParameter::MatchToCommonParameter()
{
    CZV_CellType* cellType = GetCellType();
    if (!cellType || !GetCellTypeMap())
        return;
    CAllCommonParameters* database = cellType->GetParameterDatabase();

    // The live entries that no profile of the cell type is named after, in the database's order.
    QStringList names = database ? database->GetLiveParameterNames() : QStringList();
    if (const CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters()) {
        for (const CDumbObject* profile : profiles->GetChildren())
            names.removeAll(profile->GetName());
    }
    CWidgetServices::PopupMenu menu;
    menu.parent = cellType->GetPageWidget();
    menu.entries = names;
    const std::optional<qint32> index = CWidgetServices::ChoosePopupEntry(menu);
    if (!index)
        return;
    const QString text = names.at(*index);
    LogNameValue(QStringLiteral("Match to Common Param"), GetStringProperty(kUserNameKey) + QStringLiteral(":") + text,
                 kLogBasic);

    CCommonParameter* current = database ? database->FindParameter(GetStringProperty(kLookupParamNameKey)) : nullptr;
    CCommonParameter* target = database ? database->FindParameterObject(text) : nullptr;
    if (current && current == target) {
        ShowStatusText(tr("The associated database parameter in the model appears to be already correctly "
                          "mapped to the parameter database."));
        return;
    }
    if (!current || !target) {
        ShowStatusText(tr("Problem with merge.  Contact technical support for assistance."));
        return;
    }
    // The data files' measurement that matched the chosen entry matches this profile's entry from
    // now on.
    database->MergeParameter(current, target, true);
    database->DeleteMarkedChildren();
    database->UpdateLiveParameters(database->GetEngine());
    database->NotifyChildrenChanged();
    Submit(QStringLiteral("AnalyzeData();"), true);
}

// --- Templates ------------------------------------------------------------------------------------

void CZV_CellTypeParameter::StoreInDatabase(bool showConfirmation)
{
    CZV_CellType* cellType = GetCellType();
    CCommonParameter* entry = cellType ? FindDatabaseParameter(false) : nullptr;
    if (!entry)
        return;
    const QString name = cellType->GetStringProperty(kUserNameKey);
    CSmartObject* templates = GetAllParameterTemplates(entry, true);
    if (!templates)
        return;
    CDumbObject* old = templates->GetChild(name);
    if (old && !CIdentificationSystem::IsKindOf(old, s_classId)) {
        CPromptService::Warning(GetMainWindow(), tr("Wrong File Stored"),
                                tr("A non-parameter file with the same name as the parameter is stored."),
                                CPromptService::Ok);
        return;
    }
    auto* stored = new CZV_CellTypeParameter(name, QString());
    // The template stands apart from the model: its copied relations keep their paths but are not
    // resolved, so storing it gives the profile's values no partners in the database.
    stored->SetAttached(kDetached);
    if (old)
        templates->DeleteChild(old, false, false);
    if (!templates->AddChild(stored)) {
        delete stored;
        return;
    }
    stored->CopyFrom(this);
    if (showConfirmation)
        CPromptService::Information(GetMainWindow(), tr("Parameter Stored"),
                                    tr("The parameter: ") + name +
                                        tr(" was properly stored in the database parameter: ") + GetName() +
                                        QStringLiteral("."),
                                    CPromptService::Ok);
}

// --- Settings both ways ---------------------------------------------------------------------------

void CZV_CellTypeParameter::UpdateFromDatabaseParameter(bool showMessage)
{
    CCommonParameter* entry = FindDatabaseParameter(false);
    if (!entry) {
        SetBoolProperty(kEnableParameterKey, false, kNotifyWhenKeyNotifies);
        return;
    }
    CopyFrom(entry);
    if (CSmartTransform* own = GetTransform(); own && entry->GetNewLinearTransform())
        own->CopySettingsFrom(entry->GetNewLinearTransform());
    if (showMessage)
        CPromptService::Information(GetMainWindow(), tr("Information"),
                                    tr("Updated with current state of the associated database parameter."),
                                    CPromptService::Ok);
}

void CZV_CellTypeParameter::UpdateDatabaseParameter()
{
    CZV_CellType* cellType = GetCellType();
    CAllCommonParameters* database = cellType ? cellType->GetParameterDatabase() : nullptr;
    if (!database)
        return;
    const QString lookup = GetStringProperty(kLookupParamNameKey);
    CSmartTransform* own = GetTransform();
    CCommonParameter* entry = database->FindParameter(lookup);
    if (entry) {
        SetLookupParamName(entry, lookup, kNotifyWhenKeyNotifies);
        if (own && entry->GetNewLinearTransform())
            entry->GetNewLinearTransform()->CopySettingsFrom(own);
    } else {
        entry = database->FindOrCreateParameter(GetName(), lookup);
        if (!entry)
            return;
        entry->SetStringProperty(kUserNameKey, GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
        if (own && entry->GetNewLinearTransform())
            entry->GetNewLinearTransform()->CopySettingsFrom(own);
        entry->SetUIntProperty(CCommonParameter::kCPColorKey, GetUIntProperty(kParameterColorKey), kNotifyWhenKeyNotifies);
        entry->SetAbbreviation(GetAbbreviation(), kNotifyWhenKeyNotifies);
    }
    // The entry takes its name conditions from the profile's copy of them.
    if (CAllParameterConditions* conditions = GetAllParameterConditions()) {
        conditions->SetStringProperty(kDescriptionKey, QStringLiteral("for: ") + GetName(), kNotifyWhenKeyNotifies);
        entry->AdoptConditions(conditions);
    }
}

// --- Export ---------------------------------------------------------------------------------------

QString CZV_CellTypeParameter::ModelPointValuesText(const QDateTime& stamp)
{
    const QString tab = QStringLiteral("\t");
    const QString end = QStringLiteral("\r\n");
    const auto real = [](double value) { return QString::number(value, 'g', 6); };
    const auto current = [](const CZV_Value* value) { return value ? value->GetCurrentValue() : 0.0; };

    QString text = GetName() + tab + stamp.toString() + end;
    text += end;
    text += QStringLiteral("Definition Point Values") + end;
    text += QStringLiteral("<State Index>\t<Mean Mean>\t<SD>") + end;
    for (qint32 i = 0; i < GetPointCount(); ++i) {
        const CZV_ParameterDefinitionPoint* point = GetDefinitionPointAt(i);
        if (!point)
            continue;
        text += real(current(point->GetState())) + tab + real(current(point->GetParam())) + tab +
                real(current(point->GetSD())) + end;
    }
    text += end;
    text += QStringLiteral("Model Point Values") + end;
    text += QStringLiteral("<State Index>\t<Model Mean>\t<Model SD>\t<Observed Mean>\t<Observed SD>") + end;

    // Model rows only for a profile with a type that has its column in the cell type's table.
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    CRowColumn* distributions = GetParamDistributions();
    const qint32 column = GetIntProperty(kParameterIndexKey);
    if (table && distributions && GetIntProperty(kProfileTypeKey) != 0 && column >= 0) {
        CRowColumn::RowTable model = LockDistributions();
        CRowColumn::RowTable observed = model ? table->LockData() : nullptr;
        if (model && observed) {
            const qint32 states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
            const qint32 modelGroup = GetDoubleStateDataColumn();
            const CRowColumn::GroupSpan modelSpan = distributions->GetGroupSpan(modelGroup);
            const qint32 modelColumns = GroupColumns(distributions, modelGroup);
            const qint32 meansGroup = table->GetMeansColumn();
            const qint32 sdsGroup = table->GetObservedSDsColumn();
            const CRowColumn::GroupSpan meansSpan = table->GetGroupSpan(meansGroup);
            const CRowColumn::GroupSpan sdsSpan = table->GetGroupSpan(sdsGroup);
            const qint32 meansColumns = GroupColumns(table, meansGroup);
            const qint32 sdsColumns = GroupColumns(table, sdsGroup);
            for (qint32 s = 0; s < states; ++s) {
                text += QString::number(s) + tab + real(RealAt(modelSpan, modelColumns, s, kModelMeanColumn)) + tab +
                        real(RealAt(modelSpan, modelColumns, s, kModelSDColumn)) + tab +
                        real(RealAt(meansSpan, meansColumns, s, column)) + tab +
                        real(RealAt(sdsSpan, sdsColumns, s, column)) + end;
            }
        }
        if (observed)
            table->UnlockData();
        if (model)
            UnlockDistributions();
    }
    text += end + end;
    return text;
}

void CZV_CellTypeParameter::ExportModelPointValues()
{
    QWidget* parent = GetMainWindow();
    CPromptService::FileRequest request;
    request.mode = CPromptService::FileMode::Save;
    request.caption = tr("Save Parameter Model Values");
    request.folder = CFileUtils::FindExistingFolder(GetStringProperty(kParameterExportPathKey), true) + GetName() +
                     QStringLiteral(".txt");
    request.filter = QStringLiteral("*.txt");
    request.selectedFilter = QStringLiteral(".txt");
    request.parent = parent;
    const QStringList chosen = CPromptService::Instance().GetFiles(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString path = chosen.first();
    const QFileInfo info(path);
    QString folder = info.absolutePath();
    SetStringProperty(kParameterExportPathKey, CFileUtils::NormalizeFolderPath(folder, true), kNotifyWhenKeyNotifies);

    const QString fileName = info.fileName();
    if (!AppendToFile(path, ModelPointValuesText(CClock::Instance().Now()).toUtf8())) {
        CPromptService::Information(parent, tr("Data Not Saved"),
                                    tr("The file:  ") + fileName + tr(" could not be opened for writing.  "),
                                    CPromptService::Ok);
        return;
    }
    CPromptService::Information(parent, tr("Data Saved"),
                                tr("The parameter model values were saved to the file:  ") + fileName +
                                    QStringLiteral(".  "),
                                CPromptService::Ok);
}
