#include "StateModel/Wizard/ZV_MeasurementWizard.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Document/ZV_OstrelMapBuilder.h"
#include "StateModel/Document/ZV_OstrelMapOptions.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Wizard/MeasurementWizardModel.h"
#include "StateModel/Wizard/ZV_MeasurementCTPage.h"
#include "StateModel/Wizard/ZV_MeasurementEditPage.h"
#include "StateModel/Wizard/ZV_MeasurementMatchingPage.h"
#include "StateModel/Wizard/ZV_MeasurementSelectionPage.h"
#include "StateModel/Wizard/ZV_MeasurementSummaryPage.h"
#include "Transforms/CSmartTransform.h"
#include "Utilities/CPromptService.h"

#include <QtWidgets/QCheckBox>

ZV_REGISTER_CLASS(CZV_MeasurementWizard, CSmartWizard);

namespace {
bool Checked(const QCheckBox* box) { return box && box->isChecked(); }
}  // namespace

CZV_MeasurementWizard::CZV_MeasurementWizard() : CSmartWizard() { SetUp(); }

CZV_MeasurementWizard::CZV_MeasurementWizard(const QString& name, const QString& description, QWidget* parent)
    : CSmartWizard(name, description, parent)
{
    SetUp();
}

CZV_MeasurementWizard::~CZV_MeasurementWizard() = default;

void CZV_MeasurementWizard::SetUp()
{
    ClearProperties();
    SetStringProperty(kWizardTitleKey, tr("Measurement Wizard"), kNotifyWhenKeyNotifies);
    setWindowTitle(tr("Measurement Wizard"));
}

QPixmap CZV_MeasurementWizard::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

QSize CZV_MeasurementWizard::sizeHint() const { return QSize(8 * logicalDpiX(), 6 * logicalDpiY()); }

CZV_CellTypeMap* CZV_MeasurementWizard::FindModel() { return zv::wizard::FindModelFrom(this); }

// --- Pages --------------------------------------------------------------------------------------

void CZV_MeasurementWizard::CreateChildren()
{
    const bool made = GetPagesContainer() != nullptr;
    CSmartWizard::CreateChildren();
    if (made)
        return;
    AddPage(new CZV_MeasurementMatchingPage(tr("Welcome to the Measurement Wizard"), QString(), kMatchingPage));
    AddPage(new CZV_MeasurementSelectionPage(tr("Select Measurements"), QString(), kSelectionPage));
    AddPage(new CZV_MeasurementEditPage(tr("Measurement Properties"), QString(), kEditPage));
    AddPage(new CZV_MeasurementSummaryPage(tr("Summary"), QString(), kSummaryPage));
}

CZV_MeasurementMatchingPage* CZV_MeasurementWizard::GetMatchingPage() const
{
    return dynamic_cast<CZV_MeasurementMatchingPage*>(page(kMatchingPage));
}

CZV_MeasurementEditPage* CZV_MeasurementWizard::GetEditPage() const
{
    return dynamic_cast<CZV_MeasurementEditPage*>(page(kEditPage));
}

CZV_MeasurementSummaryPage* CZV_MeasurementWizard::GetSummaryPage() const
{
    return dynamic_cast<CZV_MeasurementSummaryPage*>(page(kSummaryPage));
}

QStringList CZV_MeasurementWizard::GetMatchLog() const
{
    const CZV_MeasurementMatchingPage* matching = GetMatchingPage();
    return matching ? matching->GetMatchLog() : QStringList();
}

// --- Start --------------------------------------------------------------------------------------

void CZV_MeasurementWizard::PrepareRun()
{
    m_cancelled = false;
    CZV_CellTypeMap* model = FindModel();
    CAllCommonParameters* database = model ? model->GetParameterDatabase() : nullptr;
    if (!database)
        return;
    database->SetMergeEnabled(false);
    m_savedDatabase.reset(dynamic_cast<CAllCommonParameters*>(database->Clone(0)));
}

// --- Cancel -------------------------------------------------------------------------------------

void CZV_MeasurementWizard::reject()
{
    // Escape and every other rejection undo the run as the Cancel button does; the undo runs once.
    OnCancel();
    CSmartWizard::reject();
}

void CZV_MeasurementWizard::OnCancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (const CZV_MeasurementEditPage* edit = GetEditPage()) {
        if (CCommonParameter* shown = edit->GetShownMeasurement()) {
            shown->AddEditors();
            if (CSmartTransform* transform = shown->GetNewLinearTransform())
                transform->AddEditors();
        }
    }
    CZV_CellTypeMap* model = FindModel();
    CAllCommonParameters* database = model ? model->GetParameterDatabase() : nullptr;
    if (!database)
        return;
    database->SetMergeEnabled(true);
    if (m_savedDatabase) {
        database->CopyFrom(m_savedDatabase.get());
        database->RebuildLookup(false);
    }
    database->UpdateLiveParameters(model->GetListModeEngine());
}

// --- Finish -------------------------------------------------------------------------------------

void CZV_MeasurementWizard::AddProfiles(CZV_CellType* cellType, const QList<CCommonParameter*>& measurements)
{
    CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    if (!profiles)
        return;
    for (CCommonParameter* measurement : measurements) {
        if (profiles->FindParameterForDatabaseParameter(measurement))
            continue;
        CDumbObject* child = profiles->CreateChild();
        auto* profile = dynamic_cast<CZV_CellTypeParameter*>(child);
        if (!profile) {
            delete child;
            continue;
        }
        profile->CopyFrom(measurement);
        if (!profiles->AddChild(profile)) {
            delete profile;
            continue;
        }
        if (!cellType->GetShownProfile())
            cellType->ShowParameterProperties(profile);
    }
}

void CZV_MeasurementWizard::OnFinish()
{
    const CZV_MeasurementEditPage* edit = GetEditPage();
    const QList<CCommonParameter*> edited = edit ? edit->GetEditedMeasurements() : QList<CCommonParameter*>();
    const CZV_MeasurementSummaryPage* summary = GetSummaryPage();
    const bool addToOstrel = summary && Checked(summary->GetAddToOstrelBox());
    const bool launchCellTypeWizard = summary && Checked(summary->GetLaunchCellTypeWizardBox());
    const bool updatePreferences = summary && Checked(summary->GetUpdatePreferencesBox());

    CZV_CellTypeMap* model = FindModel();
    CAllCommonParameters* database = model ? model->GetParameterDatabase() : nullptr;
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    if (database)
        database->SetMergeEnabled(true);
    if (all) {
        for (qint32 i = 0; i < all->GetChildCount(); ++i) {
            auto* cellType = dynamic_cast<CZV_CellType*>(all->GetChildAt(i));
            if (!cellType || !cellType->GetBoolProperty(CZV_CellType::kSelectedKey))
                continue;
            cellType->SetBoolProperty(CZV_CellType::kSelectedKey, false, kNotifyWhenKeyNotifies);
            AddProfiles(cellType, edited);
            cellType->MarkAllFittablePoints();
            cellType->RefreshPageHeader();
            if (CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters())
                profiles->OrganizeParameterGraphs(nullptr);
        }
    }
    if (database && updatePreferences) {
        for (qint32 i = 0; i < database->GetChildCount(); ++i) {
            if (CCommonParameter* measurement = database->GetEntry(i))
                measurement->UpdateGlobalDatabase();
        }
    }
    for (CCommonParameter* measurement : edited)
        measurement->SetBoolProperty(CCommonParameter::kSelectedForEditKey, false, kNotifyWhenKeyNotifies);

    Submit(QStringLiteral("AnalyzeData();"));

    if (addToOstrel && model)
        AddToMaps(model, edited, !launchCellTypeWizard);
    if (CZV_CellType* otherEvents = all ? all->GetOtherEvents() : nullptr) {
        AddProfiles(otherEvents, edited);
        otherEvents->RefreshPageHeader();
    }
    if (launchCellTypeWizard) {
        DelayedSubmit(QStringLiteral("ActivateTab(\"CellTypes\"); CellTypeWizard(); "));
    } else if (CPromptService::Question(GetMainWindow(), tr("Save Template"),
                                        tr("Do you want to save your changes to the template document?  "))
               == CPromptService::Yes) {
        DelayedSubmit(QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\");"));
    }
}

void CZV_MeasurementWizard::AddToMaps(CZV_CellTypeMap* model, const QList<CCommonParameter*>& measurements,
                                      bool rebuild)
{
    QList<CDumbObject*> optionSets;
    model->CollectMatchingDescendants(optionSets, QStringLiteral("CZV_TSNEAllPlots"));
    for (CDumbObject* object : std::as_const(optionSets)) {
        auto* options = dynamic_cast<CZV_OstrelMapOptions*>(object);
        if (!options)
            continue;
        options->RebuildMeasurementList(true, true);
        for (const CCommonParameter* measurement : measurements)
            options->SetMeasurementChosen(measurement->GetName(), true);
        if (!rebuild)
            continue;
        CZV_OstrelMapBuilder* map = options->GetMapBuilder();
        const CSmartTSNE* system = map ? map->FindTSNESystem() : nullptr;
        if (system)
            map->BuildMap(false, true, system->GetBoolProperty(CSmartTSNE::kTemplateModeKey));
    }
}

// --- Running for the model document -------------------------------------------------------------

void CZV_MeasurementWizard::PrepareModelWizard(const QString& name, const QString& description, QWidget* window)
{
    SetStringProperty(kNameKey, name, kSilent);
    SetStringProperty(kUserNameKey, name, kSilent);
    SetStringProperty(kDescriptionKey, description, kSilent);
    if (window)
        setParent(window, windowFlags());
}

void CZV_MeasurementWizard::MoveOnePageOn()
{
    restart();
    next();
}

bool CZV_MeasurementWizard::RunModelWizard() { return RunWizard(); }
