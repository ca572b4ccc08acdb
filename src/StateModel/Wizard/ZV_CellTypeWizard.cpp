#include "StateModel/Wizard/ZV_CellTypeWizard.h"

#include "Utilities/ScriptQuoting.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CanvasObjects/ZV_DragCellType.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Wizard/ZV_CTWizardEPPage.h"
#include "StateModel/Wizard/ZV_CTWizardMarkerPage.h"
#include "StateModel/Wizard/ZV_CTWizardPropertiesPage.h"
#include "StateModel/Wizard/ZV_CTWizardStartPage.h"
#include "StateModel/Wizard/ZV_CTWizardSummaryPage.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>

ZV_REGISTER_CLASS(CZV_CellTypeWizard, CSmartWizard);

namespace {

constexpr qint64 kModelRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap"));
constexpr qint32 kSelective = 1;
constexpr qint32 kCompetitive = 0;
constexpr qint32 kConstantProfiles = 0;
constexpr qint32 kOnAllEvents = 1;

const QString& AnalyzeLine()
{
    static const QString line = QStringLiteral("AnalyzeData();");
    return line;
}

bool Checked(const QCheckBox* box) { return box && box->isChecked(); }

}  // namespace

CZV_CellTypeWizard::CZV_CellTypeWizard() : CSmartWizard() { SetUp(); }

CZV_CellTypeWizard::CZV_CellTypeWizard(const QString& name, const QString& description, QWidget* parent)
    : CSmartWizard(name, description, parent)
{
    SetUp();
}

CZV_CellTypeWizard::~CZV_CellTypeWizard()
{
    // A graph still borrowed goes home before the pages are taken apart.
    ReturnBorrowedGraph();
}

void CZV_CellTypeWizard::SetUp() { ResetWizardState(); }

void CZV_CellTypeWizard::ResetWizardState()
{
    ClearProperties();
    SetStringProperty(kWizardTitleKey, tr("Cell Type Wizard"), kNotifyWhenKeyNotifies);
    setWindowTitle(tr("Cell Type Wizard"));
    m_wizardMode = kNewCellType;
    m_model.Set(nullptr);
    m_editedCellType.Set(nullptr);
    m_restoreSelective = false;
    m_updateStagesFlag = false;
}

QPixmap CZV_CellTypeWizard::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

CZV_CellTypeMap* CZV_CellTypeWizard::GetModel() const { return dynamic_cast<CZV_CellTypeMap*>(m_model.Get()); }

CZV_CellType* CZV_CellTypeWizard::GetEditedCellType() const
{
    return dynamic_cast<CZV_CellType*>(m_editedCellType.Get());
}

QList<CZV_CellType*> CZV_CellTypeWizard::GetDisabledCellTypes() const
{
    QList<CZV_CellType*> list;
    for (const auto& pointer : m_disabledCellTypes) {
        if (auto* cellType = dynamic_cast<CZV_CellType*>(pointer->Get()))
            list.append(cellType);
    }
    return list;
}

// --- Communications and pages -------------------------------------------------------------------

void CZV_CellTypeWizard::CreateAllCommunications()
{
    CSmartWizard::CreateAllCommunications();
    CDataTransfer request;
    if (SendRequest(kModelRequest, &request)) {
        if (const QVariant* address = request.GetArg(QStringLiteral("CellType Map Address")))
            m_model.Set(::FindLiveObject<CZV_CellTypeMap>(*address));
    }
}

void CZV_CellTypeWizard::CreateChildren()
{
    const bool made = GetPagesContainer() != nullptr;
    CSmartWizard::CreateChildren();
    if (made)
        return;
    AddPage(new CZV_CTWizardStartPage(tr("Welcome to the Cell Type Wizard"), QString(), kStartPage));
    AddPage(new CZV_CTWizardPropertiesPage(tr("Cell Type Properties"), QString(), kPropertiesPage));
    AddPage(new CZV_CTWizardMarkerPage(tr("Selection markers"), QString(), kSelectionPage));
    AddPage(new CZV_CTWizardMarkerPage(tr("Staging markers"), QString(), kStagingPage));
    AddPage(new CZV_CTWizardMarkerPage(tr("Other markers"), QString(), kOtherMarkersPage));
    AddPage(new CZV_CTWizardEPPage(tr("Expression Profiles"), QString(), kProfilePage));
    AddPage(new CZV_CTWizardSummaryPage(tr("Summary"), QString(), kSummaryPage));
}

CZV_CTWizardEPPage* CZV_CellTypeWizard::GetProfilePage() const
{
    return dynamic_cast<CZV_CTWizardEPPage*>(page(kProfilePage));
}

CZV_CTWizardSummaryPage* CZV_CellTypeWizard::GetSummaryPage() const
{
    return dynamic_cast<CZV_CTWizardSummaryPage*>(page(kSummaryPage));
}

bool CZV_CellTypeWizard::DoAnotherRequested() const
{
    const CZV_CTWizardSummaryPage* summary = GetSummaryPage();
    return summary && Checked(summary->GetDoAnotherBox());
}

// --- Beginning a run ----------------------------------------------------------------------------

void CZV_CellTypeWizard::DisableOtherCellTypes()
{
    m_disabledCellTypes.clear();
    CZV_CellTypeMap* model = GetModel();
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    if (!all)
        return;
    QList<CZV_CellType*> enabled;
    all->CollectEnabledCellTypesInOrder(enabled);
    CZV_CellType* edited = GetEditedCellType();
    for (CZV_CellType* cellType : std::as_const(enabled)) {
        auto pointer = std::make_unique<CPointer>();
        pointer->Set(cellType);
        m_disabledCellTypes.push_back(std::move(pointer));
        if (cellType != edited)
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, false, kNotifyWhenKeyNotifies);
    }
}

void CZV_CellTypeWizard::EnableDisabledCellTypes()
{
    for (CZV_CellType* cellType : GetDisabledCellTypes())
        cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, kNotifyWhenKeyNotifies);
    m_disabledCellTypes.clear();
}

void CZV_CellTypeWizard::PlaceBefore(CZV_CellType* cellType, CZV_CellType* insertBefore)
{
    CZV_CellTypeMap* model = GetModel();
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    if (!all || !cellType || !insertBefore || insertBefore == cellType || all->IndexOfChild(insertBefore) < 0)
        return;
    if (all->DetachChild(cellType))
        all->AddChild(cellType, insertBefore);
}

void CZV_CellTypeWizard::BeginNew(CZV_CellType* insertBefore)
{
    CZV_CellTypeMap* model = GetModel();
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    if (!all)
        return;
    CZV_CellType* cellType = all->AddCellTypeFromCommand(QString(), false);
    m_editedCellType.Set(cellType);
    if (!cellType)
        return;
    cellType->SetIntProperty(CZV_CellType::kChooseStateResolutionKey, kConstantProfiles, kNotifyWhenKeyNotifies);
    PlaceBefore(cellType, insertBefore);
}

void CZV_CellTypeWizard::BeginCopy(const QString& sourceUserName, bool link, CZV_CellType* insertBefore)
{
    CZV_CellTypeMap* model = GetModel();
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    CZV_CellType* source = model ? model->FindCellTypeByName(sourceUserName, true) : nullptr;
    // Without the named source nothing is copied (the list offers existing names only).
    if (!all || !source)
        return;
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), source->GetName());
    packet.SetArg(CDataTransfer::ArgName(2), link ? QStringLiteral("LINK") : QStringLiteral("DONT_LINK"));
    packet.SetArg(CDataTransfer::ArgName(3), false);
    CZV_CellType* copy = all->DuplicateCellTypeFromCommand(&packet);
    m_editedCellType.Set(copy);
    if (!copy)
        return;
    copy->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, kNotifyWhenKeyNotifies);
    PlaceBefore(copy, insertBefore);
    model->Analyze();
}

bool CZV_CellTypeWizard::BeginEdit(const QString& userName)
{
    CZV_CellTypeMap* model = GetModel();
    CZV_CellType* cellType = model ? model->FindCellTypeByName(userName, true) : nullptr;
    m_editedCellType.Set(cellType);
    if (!cellType)
        return true;
    if (CZV_AllCellTypes* all = model->GetAllCellTypes())
        model->ShowCellTypeTab(all->IndexOfChild(cellType));

    // The backup is written next to a reserved temporary name, with the cell type's own
    // extension, and without remembering it as the cell type's file.
    const QString reserved = CFileUtils::GetTempFileName();
    QString backup;
    if (!reserved.isEmpty()) {
        backup = reserved + QLatin1Char('.') + cellType->GetStringProperty(CSmartObject::kBinaryExtensionKey);
        if (!cellType->Save(backup, false, true, false)) {
            QFile::remove(backup);
            backup.clear();
        }
        QFile::remove(reserved);
    }
    if (backup.isEmpty()) {
        // Without a backup a Cancel could not bring the cell type back: the edit does not begin.
        m_editedCellType.Set(nullptr);
        CPromptService::Warning(this, tr("Cell Type Wizard"),
                                tr("The cell type \"%1\" could not be backed up, so it cannot be edited in the "
                                   "wizard.")
                                    .arg(userName));
        return false;
    }
    m_backupFileName = backup;
    cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, kNotifyWhenKeyNotifies);
    return true;
}

// --- Flow ---------------------------------------------------------------------------------------

void CZV_CellTypeWizard::OnBack()
{
    const QWizardPage* current = currentPage();
    if (!current)
        return;
    const int next = current->nextId();
    if (next >= kStagingPage && next <= kProfilePage) {
        if (auto* markers = dynamic_cast<CZV_CTWizardMarkerPage*>(page(next - 1)))
            markers->RefreshAvailableMarkers();
    }
}

CSmartObject* CZV_CellTypeWizard::FindCellTypeFrame() const
{
    CZV_CellType* cellType = GetEditedCellType();
    CSmartObject* canvas = cellType ? cellType->GetPageCanvas() : nullptr;
    if (!canvas)
        return nullptr;
    QList<CDumbObject*> frames;
    canvas->CollectMatchingDescendants(frames, QStringLiteral("CZV_DragCellType"));
    for (CDumbObject* object : std::as_const(frames)) {
        if (auto* frame = dynamic_cast<CZV_DragCellType*>(object); frame && frame->GetCellType() == cellType)
            return frame;
    }
    return nullptr;
}

void CZV_CellTypeWizard::SetFrameLayoutEnabled(bool enabled, bool show)
{
    if (auto* frame = dynamic_cast<CZV_DragCellType*>(FindCellTypeFrame())) {
        frame->SetGraphLayoutEnabled(enabled);
        frame->setVisible(show);
    }
}

void CZV_CellTypeWizard::OnPageChange(int pageId)
{
    if (!GetEditedCellType() || !FindCellTypeFrame())
        return;
    if (pageId != kProfilePage) {
        SetFrameLayoutEnabled(true, true);
        return;
    }
    SetFrameLayoutEnabled(false, false);
    if (CZV_CTWizardEPPage* profiles = GetProfilePage(); profiles && profiles->isComplete())
        profiles->ShowCurrentProfile(true);
}

void CZV_CellTypeWizard::ReturnBorrowedGraph()
{
    if (CZV_CTWizardEPPage* profiles = GetProfilePage())
        profiles->GiveGraphBack();
}

QSize CZV_CellTypeWizard::sizeHint() const
{
    return QSize(int(10.0 * logicalDpiX()), int(6.7 * logicalDpiY()));
}

// --- Cancel -------------------------------------------------------------------------------------

void CZV_CellTypeWizard::reject()
{
    // Escape and every other rejection undo the run as the Cancel button does; the undo runs once.
    OnCancel();
    CSmartWizard::reject();
}

void CZV_CellTypeWizard::RemoveBackup()
{
    if (m_backupFileName.isEmpty())
        return;
    QFile::remove(m_backupFileName);
    m_backupFileName.clear();
}

bool CZV_CellTypeWizard::RestoreFromBackup()
{
    CZV_CellType* cellType = GetEditedCellType();
    if (!cellType || m_backupFileName.isEmpty())
        return false;
    // The backup is read into a scratch cell type first: the profiles are removed only once it
    // is known to read.
    {
        std::unique_ptr<CDumbObject> scratch(cellType->CreateNew());
        auto* tree = AsTree(scratch.get());
        if (!tree || !tree->Open(m_backupFileName, false, false))
            return false;
    }
    const QPointer<QWidget> page = cellType->GetPageWidget();
    const bool updates = page && page->updatesEnabled();
    if (page)
        page->setUpdatesEnabled(false);
    cellType->RemoveUserProfiles();
    const bool read = cellType->Open(m_backupFileName, false, false);
    if (page)
        page->setUpdatesEnabled(updates);
    return read;
}

void CZV_CellTypeWizard::OnCancel()
{
    ReturnBorrowedGraph();
    CZV_CellType* cellType = GetEditedCellType();
    if (!cellType) {
        EnableDisabledCellTypes();
        return;
    }
    if (m_wizardMode == kEditCellType) {
        if (RestoreFromBackup()) {
            RemoveBackup();
        } else {
            // The backup stays where it is, so that the user can still open it by hand.
            CPromptService::Warning(this, tr("Cell Type Wizard"),
                                    tr("The cell type \"%1\" could not be read back from its backup \"%2\"; it "
                                       "keeps the changes made in the wizard.")
                                        .arg(cellType->GetStringProperty(kUserNameKey), m_backupFileName));
            m_backupFileName.clear();
        }
        SetFrameLayoutEnabled(true, true);
    } else {
        Submit(QStringLiteral("DeleteCellType(") + ScriptQuote(cellType->GetName()) + QStringLiteral(");"));
    }
    EnableDisabledCellTypes();
    Submit(AnalyzeLine());
    m_editedCellType.Set(nullptr);
}

// --- Finish -------------------------------------------------------------------------------------

void CZV_CellTypeWizard::OnFinish()
{
    ReturnBorrowedGraph();
    CZV_CellType* cellType = GetEditedCellType();
    CZV_CTWizardSummaryPage* summary = GetSummaryPage();
    RemoveBackup();
    if (cellType && m_restoreSelective)
        cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, kSelective, kNotifyWhenKeyNotifies);
    if (cellType)
        cellType->CreateProgressionPlot();

    bool stagesAnalysed = false;
    CZV_AllCellTypeZones* stages = cellType ? cellType->GetAllCellTypeZones() : nullptr;
    if (stages && summary && Checked(summary->GetStagesBox())) {
        stages->AutoCalculateStages();
        for (qint32 i = 0; i < stages->GetChildCount(); ++i) {
            if (CZV_CellTypeZone* stage = stages->GetZoneAt(i))
                stage->SetIntProperty(CZV_CellTypeZone::kZoneParamIntensityStatsKey, kOnAllEvents,
                                      kNotifyWhenKeyNotifies);
        }
        Submit(AnalyzeLine());
        stagesAnalysed = true;
    }
    if (cellType && summary && Checked(summary->GetReportPageBox())) {
        if (!stagesAnalysed && stages && stages->GetChildCount() == 1) {
            if (CZV_CellTypeZone* stage = stages->GetZoneAt(0))
                stage->SetIntProperty(CZV_CellTypeZone::kZoneParamIntensityStatsKey, kOnAllEvents,
                                      kNotifyWhenKeyNotifies);
        }
        cellType->CreateReportPage();
    }
    EnableDisabledCellTypes();
    Submit(AnalyzeLine());
    if (summary) {
        if (cellType && Checked(summary->GetAddDatabaseFieldsBox()))
            cellType->AddDatabaseFields(1);
        if (Checked(summary->GetUpdateMapBox()) || Checked(summary->GetAddToMapsBox()))
            Submit(QStringLiteral("CreateZorvaneMap();"));
        if (cellType && Checked(summary->GetAddToMapsBox()))
            cellType->AddToOstrelMaps();
    }
    Submit(AnalyzeLine());

    CZV_CellTypeMap* model = GetModel();
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    CZV_CellType* otherEvents = all ? all->GetOtherEvents() : nullptr;
    if (cellType && otherEvents && otherEvents != cellType) {
        // Other Events gets a profile of every measurement the new cell type uses and it lacks.
        CZV_AllCellTypeParameters* otherProfiles = otherEvents->GetAllCellTypeParameters();
        for (CZV_CellTypeParameter* profile : cellType->GetProfiles()) {
            CCommonParameter* entry = profile->FindDatabaseParameter(false);
            if (!entry || !otherProfiles || otherProfiles->FindParameterForDatabaseParameter(entry))
                continue;
            CZV_CellTypeParameter* added = otherEvents->AddParameterForMeasurement(
                entry->GetStringProperty(CCommonParameter::kLookupParamNameKey), false, nullptr);
            if (added && !otherEvents->GetShownProfile())
                otherEvents->ShowParameterProperties(added);
        }
        otherEvents->RefreshPageHeader();
    }
    if (summary && Checked(summary->GetSaveChangesBox()))
        Submit(QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\");"));
    m_editedCellType.Set(nullptr);
}

// --- Running for the model document -------------------------------------------------------------

void CZV_CellTypeWizard::PrepareModelWizard(const QString& name, const QString& description, QWidget* window)
{
    SetStringProperty(kNameKey, name, kSilent);
    SetStringProperty(kUserNameKey, name, kSilent);
    SetStringProperty(kDescriptionKey, description, kSilent);
    if (window)
        setParent(window, windowFlags());
}

bool CZV_CellTypeWizard::RunModelWizard() { return RunWizard(); }
