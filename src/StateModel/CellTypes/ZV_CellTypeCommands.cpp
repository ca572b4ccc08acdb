// The cell type's script commands and the operations behind them: its ".typ" file, looking up
// and adding expression profiles, restoring the initial values, the rare populations and the
// per-state table's display.  A command that fails leaves error code 2 and a message in its
// packet and changes nothing.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "ListModeEngine/ParameterNames.h"
#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>
#include <QtCore/QMap>

#include <algorithm>

namespace {

// Registers the command at its position of the cell type's command table, with its help text and
// registration flag.
qint64 RegisterCommand(const char* name, ActionHandler handler)
{
    const QList<CZV_CellTypeCommand>& table = CZV_CellType::CommandTable();
    for (qint32 i = 0; i < qint32(table.size()); ++i) {
        if (qstrcmp(table[i].name, name) == 0)
            return CActionManager::RegisterAction(QString::fromLatin1(CZV_CellType::s_className),
                                                  QString::fromLatin1(name), table[i].flag, CZV_CellType::CommandId(i),
                                                  QCoreApplication::translate("CZV_CellType", table[i].helpText),
                                                  handler, QString());
    }
    return -1;
}

#define ZV_CELL_TYPE_COMMAND(Name)                                                                 \
    [[maybe_unused]] const qint64 kCommand##Name = RegisterCommand(#Name, ZV_ACTION_HANDLER(CZV_CellType, Do##Name))

ZV_CELL_TYPE_COMMAND(AutoCalculateZones);
ZV_CELL_TYPE_COMMAND(DeleteParameter);
ZV_CELL_TYPE_COMMAND(DoParamSelection);
ZV_CELL_TYPE_COMMAND(EditCellTypeParameters);
ZV_CELL_TYPE_COMMAND(EditCellTypeZones);
ZV_CELL_TYPE_COMMAND(EstimateAllXPositions);
ZV_CELL_TYPE_COMMAND(ExpertAnalysis);
ZV_CELL_TYPE_COMMAND(FidelityAnalysis);
ZV_CELL_TYPE_COMMAND(GetCanvasWidget);
ZV_CELL_TYPE_COMMAND(GetParameter);
ZV_CELL_TYPE_COMMAND(OpenCellType);
ZV_CELL_TYPE_COMMAND(ResetCellType);
ZV_CELL_TYPE_COMMAND(SaveCellType);
ZV_CELL_TYPE_COMMAND(SelectAllParameters);
ZV_CELL_TYPE_COMMAND(SelectParameter);
ZV_CELL_TYPE_COMMAND(ShowCellTypeTable);
ZV_CELL_TYPE_COMMAND(ShowRareCellTypePopulations);

#undef ZV_CELL_TYPE_COMMAND

void Fail(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

// The argument's text; null when it is absent or null.
const QString* TextArgument(const CDataTransfer* packet, int number, QString& holder)
{
    const QVariant* value = packet->GetArg(CDataTransfer::ArgName(number));
    if (!value || value->isNull())
        return nullptr;
    holder = value->toString();
    return &holder;
}

// The locale's collation, numbers compared by value and letters without regard to case; the C
// locale compares plain code points, so English collation stands in for it.
QCollator MeasurementCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

}  // namespace

// --- The cell-type file -------------------------------------------------------------------------

bool CZV_CellType::OpenCellType(const QString& path)
{
    // A given path is read as it is; only without one does the user choose, starting in the
    // folder of the last file.
    const bool ask = path.isEmpty();
    if (!Open(ask ? GetStringProperty(kFilePathKey) : path, ask, true))
        return false;
    // Read whole, the page's objects find what they show and the graphs are laid out.
    if (CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get())
        layer->FinishReading(*this);
    // The tab text and the page title follow the name that was read.
    SetStringProperty(kUserNameKey, GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
    return true;
}

bool CZV_CellType::SaveCellType(const QString& path)
{
    const bool ask = path.isEmpty();
    return Save(ask ? GetStringProperty(kUserNameKey) : path, ask, true, true);
}

// --- Profiles -----------------------------------------------------------------------------------

CZV_CellTypeParameter* CZV_CellType::GetParameter(const QString* nameOrIndex) const
{
    const CZV_AllCellTypeParameters* list = GetAllCellTypeParameters();
    if (!list)
        return nullptr;
    if (nameOrIndex) {
        if (auto* named = dynamic_cast<CZV_CellTypeParameter*>(list->FindParameter(*nameOrIndex)))
            return named;
    }
    // A text that is no number reads as 0.
    const qint32 index = nameOrIndex ? nameOrIndex->trimmed().toInt() : 0;
    return dynamic_cast<CZV_CellTypeParameter*>(list->GetParameterAt(index));
}

CZV_CellTypeParameter* CZV_CellType::AddParameterForMeasurement(const QString& name, bool show, CDumbObject* before)
{
    CAllCommonParameters* database = GetParameterDatabase();
    CCommonParameter* entry = database ? database->FindParameter(name) : nullptr;
    CZV_AllCellTypeParameters* list = GetAllCellTypeParameters();
    if (!entry || !list)
        return nullptr;
    CZV_CellTypeParameter* profile = list->FindParameterByLookupName(name);
    if (!profile) {
        profile = new CZV_CellTypeParameter(entry->GetStringProperty(CCommonParameter::kLookupParamNameKey), QString());
        profile->CopyFrom(entry);
        if (!list->AddChild(profile, before)) {
            delete profile;
            return nullptr;
        }
        if (show)
            list->OrganizeParameterGraphs(nullptr);
    }
    if (show)
        ShowParameterProperties(profile);
    return profile;
}

CZV_CellTypeParameter* CZV_CellType::AddNamedParameter(const QString& name, qint32 profileType)
{
    CAllCommonParameters* database = GetParameterDatabase();
    CZV_AllCellTypeParameters* list = GetAllCellTypeParameters();
    if (!database || !list)
        return nullptr;
    const QString lookupName = MakeShortLongParameterName(name, QString(), QString());
    CCommonParameter* entry = database->FindParameter(lookupName);
    if (!entry) {
        entry = database->FindOrCreateParameter(name, lookupName);
        entry->SetBoolProperty(CCommonParameter::kSelectedForEditKey, true, kNotifyWhenKeyNotifies);
    }
    auto* profile = new CZV_CellTypeParameter(entry->GetStringProperty(CCommonParameter::kLookupParamNameKey), QString());
    profile->CopyFrom(entry);
    if (!list->AddChild(profile)) {
        delete profile;
        return nullptr;
    }
    profile->UpdateDragPointsForType(profileType);
    return profile;
}

void CZV_CellType::RemoveAllParameters()
{
    if (CZV_AllCellTypeParameters* list = GetAllCellTypeParameters())
        list->RemoveChildren(false);
}

void CZV_CellType::SelectAllParameters()
{
    CZV_AllCellTypeParameters* list = GetAllCellTypeParameters();
    if (!list)
        return;
    CAllCommonParameters* database = GetParameterDatabase();
    QStringList displayNames;
    QMap<QString, QString> measurementOf;
    for (const QString& name : list->GetUnassignedMeasurementNames()) {
        const CCommonParameter* entry = database ? database->FindParameter(name) : nullptr;
        const QString display = entry ? entry->GetStringProperty(kUserNameKey) : name;
        // Two columns of one display name give one profile: the later column's.
        if (!measurementOf.contains(display))
            displayNames.append(display);
        measurementOf.insert(display, name);
    }
    if (GetBoolProperty(kSortParameterNamesKey)) {
        const QCollator collator = MeasurementCollator();
        std::stable_sort(displayNames.begin(), displayNames.end(),
                         [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    }
    CZV_CellTypeParameter* first = nullptr;
    for (const QString& display : std::as_const(displayNames)) {
        CZV_CellTypeParameter* profile = AddParameterForMeasurement(measurementOf.value(display), false, nullptr);
        if (!first)
            first = profile;
    }
    if (first) {
        list->OrganizeParameterGraphs(first);
        ShowParameterProperties(first);
    }
}

// --- Initial values and rare populations ----------------------------------------------------------

bool CZV_CellType::RestoreInitialValues(bool fromInitial, bool propagate)
{
    SetDoubleProperty(kExclusionProbabilityKey, m_keptExclusionProbability, kNotifyWhenKeyNotifies);
    const CZV_AllCellTypeParameters* list = GetAllCellTypeParameters();
    if (!list)
        return false;
    bool all = true;
    for (CDumbObject* child : list->GetChildren()) {
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child);
        // A profile without its point list has nothing to restore and reports failure.
        if (profile && (!profile->GetAllDefinitionPoints() || !profile->RestorePointValues(fromInitial, propagate)))
            all = false;
    }
    return all;
}

bool CZV_CellType::ResetCellType()
{
    const bool restored = RestoreInitialValues(true, true);
    if (CZV_CellTypeMap* model = GetModelDocument())
        model->Analyze();
    return restored;
}

void CZV_CellType::ShowRarePopulations(bool all)
{
    CZV_CellTypeMap* model = GetModelDocument();
    if (all && model) {
        if (CZV_AllCellTypes* cellTypes = model->GetAllCellTypes()) {
            for (qint32 i = 0; i < cellTypes->GetChildCount(); ++i) {
                CZV_CellType* other = cellTypes->GetCellTypeAt(i);
                if (other && other != this)
                    other->ShowRarePopulations(false);
            }
        }
    }
    if (GetDoubleProperty(kExclusionProbabilityKey) != 0.0) {
        SetDoubleProperty(kExclusionProbabilityKey, 0.0, kNotifyWhenKeyNotifies);
        if (all)
            DelayedSubmit(QStringLiteral("AnalyzeData();"));
    }
}

void CZV_CellType::HideRarePopulations(bool all)
{
    CZV_CellTypeMap* model = GetModelDocument();
    if (all && model) {
        if (CZV_AllCellTypes* cellTypes = model->GetAllCellTypes()) {
            for (qint32 i = 0; i < cellTypes->GetChildCount(); ++i) {
                CZV_CellType* other = cellTypes->GetCellTypeAt(i);
                if (other && other != this)
                    other->HideRarePopulations(false);
            }
        }
    }
    const double old = GetDoubleProperty(kOldExclusionProbabilityKey);
    if (old != GetDoubleProperty(kExclusionProbabilityKey)) {
        SetDoubleProperty(kExclusionProbabilityKey, old, kNotifyPartnersOnly);
        if (all)
            DelayedSubmit(QStringLiteral("AnalyzeData();"));
    }
}

void CZV_CellType::ShowCellTypeTable()
{
    if (m_table)
        m_table->ShowTable(tr("Cell Type Table: %1 (%2)").arg(GetName(), GetStringProperty(kUserNameKey)));
}

// --- Command handlers -------------------------------------------------------------------------------

void CZV_CellType::SubmitParameterSelection()
{
    DelayedSubmit(QStringLiteral("cellType = GetCellType(") + ScriptQuote(GetName())
                  + QStringLiteral("); cellType.EditCellTypeParameters(); AnalyzeData();"));
}

void CZV_CellType::DoAutoCalculateZones(CDataTransfer* packet)
{
    QString holder;
    const QString* word = TextArgument(packet, 1, holder);
    const QString mode = word ? *word : QStringLiteral("Stage");
    CZV_AllCellTypeZones* stages = GetAllCellTypeZones();
    if (mode.compare(QLatin1String("Stage"), Qt::CaseInsensitive) == 0) {
        if (stages)
            stages->AutoCalculateStages();
    } else if (mode.compare(QLatin1String("Params"), Qt::CaseInsensitive) == 0) {
        if (stages)
            stages->AutoCalculateParameterStages();
    } else {
        Fail(packet, tr("Wrong syntax. Either \"Stage\" or \"Params\"."));
    }
}

void CZV_CellType::DoDoParamSelection(CDataTransfer* /*packet*/)
{
    SubmitParameterSelection();
}

void CZV_CellType::DoDeleteParameter(CDataTransfer* packet)
{
    QString holder;
    const QString* name = TextArgument(packet, 1, holder);
    if (!name)
        return Fail(packet, tr("Wrong syntax. DeleteParameter(<paramName>);); e.g. DeleteParameter(\"CD38\""));
    CZV_AllCellTypeParameters* list = GetAllCellTypeParameters();
    if (CDumbObject* profile = list ? list->FindParameter(*name) : nullptr)
        list->DeleteChild(profile, true, true);
}

void CZV_CellType::DoEditCellTypeParameters(CDataTransfer* /*packet*/)
{
    if (CZV_AllCellTypeParameters* list = GetAllCellTypeParameters())
        list->Edit(true, GetMainWindow());
}

void CZV_CellType::DoEditCellTypeZones(CDataTransfer* /*packet*/)
{
    if (CZV_AllCellTypeZones* zones = GetAllCellTypeZones())
        zones->Edit(true, GetMainWindow());
}

void CZV_CellType::DoEstimateAllXPositions(CDataTransfer* /*packet*/)
{
    EstimateXPositions();
}

void CZV_CellType::DoExpertAnalysis(CDataTransfer* packet)
{
    QString first;
    QString second;
    const QString* stage = TextArgument(packet, 1, first);
    const QString* graphics = TextArgument(packet, 2, second);
    const bool autoStage = stage && stage->compare(QLatin1String("AutoStage"), Qt::CaseInsensitive) == 0;
    const bool createGraphics = graphics && graphics->compare(QLatin1String("CreateGraphics"), Qt::CaseInsensitive) == 0;
    packet->SetArg(CDataTransfer::ReturnName(), !RunExpertAnalysis(autoStage, createGraphics));
}

void CZV_CellType::DoFidelityAnalysis(CDataTransfer* packet)
{
    if (!GetModelDocument())
        return Fail(packet, tr("The cell type belongs to no model: there is nothing to analyse."));
    FidelityAnalysis();
}

void CZV_CellType::DoGetCanvasWidget(CDataTransfer* packet)
{
    // A cell type without a page answers none.
    CSmartObject* canvas = GetPageCanvas();
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(canvas ? static_cast<CCommonInterface*>(canvas) : nullptr));
}

void CZV_CellType::DoGetParameter(CDataTransfer* packet)
{
    QString holder;
    CZV_CellTypeParameter* profile = GetParameter(TextArgument(packet, 1, holder));
    if (!profile)
        return Fail(packet, tr("No such parameter found."));
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(profile));
}

void CZV_CellType::DoOpenCellType(CDataTransfer* packet)
{
    QString holder;
    const QString* path = TextArgument(packet, 1, holder);
    OpenCellType(path ? *path : QString());
}

void CZV_CellType::DoResetCellType(CDataTransfer* packet)
{
    packet->SetArg(CDataTransfer::ReturnName(), ResetCellType());
}

void CZV_CellType::DoSaveCellType(CDataTransfer* packet)
{
    QString holder;
    const QString* path = TextArgument(packet, 1, holder);
    SaveCellType(path ? *path : QString());
}

void CZV_CellType::DoSelectAllParameters(CDataTransfer* /*packet*/)
{
    SelectAllParameters();
}

void CZV_CellType::DoSelectParameter(CDataTransfer* packet)
{
    QString shortHolder;
    QString longHolder;
    const QString* shortName = TextArgument(packet, 1, shortHolder);
    if (!shortName)
        return Fail(packet, tr("Wrong syntax. SelectParameter(<commonParamName>|<shortName>,<longName>);); e.g. "
                               "SelectParameter(\"DNA_DNA\""));
    const QString* longName = TextArgument(packet, 2, longHolder);
    QString lookupName = longName ? MakeShortLongParameterName(*shortName, *longName, QString()) : *shortName;
    CAllCommonParameters* database = GetParameterDatabase();
    if (!database || !database->FindParameter(lookupName)) {
        // The entry may be named so rather than looked up so.
        const CCommonParameter* entry = database ? database->FindParameterObject(lookupName) : nullptr;
        if (!entry)
            return Fail(packet, lookupName + QStringLiteral(": ") + tr("No such database parameter found."));
        lookupName = entry->GetStringProperty(CCommonParameter::kLookupParamNameKey);
    }
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(AddParameterForMeasurement(lookupName, true, nullptr)));
}

void CZV_CellType::DoShowCellTypeTable(CDataTransfer* /*packet*/)
{
    ShowCellTypeTable();
}

void CZV_CellType::DoShowRareCellTypePopulations(CDataTransfer* /*packet*/)
{
    ShowRarePopulations(true);
    if (CZV_CellTypeMap* model = GetModelDocument())
        model->Analyze();
}
