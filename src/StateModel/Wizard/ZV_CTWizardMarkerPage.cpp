#include "StateModel/Wizard/ZV_CTWizardMarkerPage.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "Platform/LogCalls.h"
#include "PropertySystem/CEditSmartWidget.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartPickListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "StateModel/Wizard/WizardPageLayout.h"
#include "StateModel/Wizard/ZV_CTWizardParameter.h"
#include "StateModel/Wizard/ZV_CellTypeWizard.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSFileManager.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

ZV_REGISTER_CLASS(CZV_CTWizardMarkerPage, CSmartWizardPage);

namespace {

constexpr qint64 kFileManagerRequest = zv::CommandBaseOf(zv::ClassIdOf("CFCSFileManager")) + 4;
constexpr qint32 kOtherCytometer = 10;
constexpr qint32 kConstant = 1;
constexpr qint32 kStepUp = 4;
constexpr qint32 kDimmestPeak = 2;
constexpr qint32 kBrightestPeak = 3;
constexpr qint32 kTwoStates = 2;
constexpr qint32 kHundredStates = 100;
constexpr qint32 kConstantProfilesChoice = 0;
constexpr qint32 kNormalProgressionChoice = 1;

void SetEstimate(CZV_ParameterDefinitionPoint* point, const char* name, qint32 choice)
{
    if (CZV_Value* value = point ? point->GetValue(QString::fromLatin1(name)) : nullptr)
        value->SetIntProperty(CZV_Value::kEstimateFromClosestPeakKey, choice, CPropertyManager::kNotifyWhenKeyNotifies);
}

}  // namespace

CZV_CTWizardMarkerPage::CZV_CTWizardMarkerPage() : CSmartWizardPage() { ClearProperties(); }

CZV_CTWizardMarkerPage::CZV_CTWizardMarkerPage(const QString& name, const QString& description, int pageId)
    : CSmartWizardPage(name, description, pageId)
{
    ClearProperties();
}

QPixmap CZV_CTWizardMarkerPage::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

qint32 CZV_CTWizardMarkerPage::MarkerKindOfPage(int pageId)
{
    return pageId == CZV_CellTypeWizard::kSelectionPage ? 1 : pageId == CZV_CellTypeWizard::kStagingPage ? 2 : 3;
}

QString CZV_CTWizardMarkerPage::TitleOfPage(int pageId)
{
    switch (MarkerKindOfPage(pageId)) {
    case 1: return tr("Selection Markers");
    case 2: return tr("Staging Markers");
    default: return tr("Functional and Other Markers");
    }
}

QColor CZV_CTWizardMarkerPage::BandColourOfPage(int pageId)
{
    switch (MarkerKindOfPage(pageId)) {
    case 1: return QColor(0x15, 0x7F, 0x00);
    case 2: return QColor(0x00, 0x4D, 0xAD);
    default: return QColor(0x8D, 0x00, 0xAD);
    }
}

CZV_CellTypeWizard* CZV_CTWizardMarkerPage::GetCellTypeWizard() const
{
    return dynamic_cast<CZV_CellTypeWizard*>(wizard());
}

int CZV_CTWizardMarkerPage::PageId() const { return GetIntProperty(kWizardPageIDKey); }

void CZV_CTWizardMarkerPage::CreateChildren()
{
    CSmartWizardPage::CreateChildren();
    if (m_availableMarkers)
        return;
    // The object name keeps its stored spelling; the column shows the corrected one.
    m_availableMarkers = new CSmartObject(QStringLiteral("Avaliable Markers"), QString());
    m_availableMarkers->SetBoolProperty(kAcceptsDropAndPasteKey, false, kNotifyWhenKeyNotifies);
    if (!AddChild(m_availableMarkers)) {
        delete m_availableMarkers;
        m_availableMarkers = nullptr;
        return;
    }
    m_availableMarkers->SetBoolProperty(kShowIconsKey, false, kNotifyWhenKeyNotifies);
    m_availableMarkers->ClearShownProperties();
    m_availableMarkers->AddShownProperty(kUserNameKey, 0, 1, tr("Available Markers"));
}

void CZV_CTWizardMarkerPage::CreatePageLayout()
{
    using namespace zv::wizard;
    const int pageId = PageId();
    const QString title = TitleOfPage(pageId);
    SetStringProperty(kPageTitleKey, title, kNotifyWhenKeyNotifies);
    QGridLayout* grid = MakePageGrid(this);
    m_band = new QLabel(this);
    m_band->setObjectName(QStringLiteral("WizardMarkerEditor"));
    m_band->setFixedHeight(logicalDpiY() / 4);
    m_band->setStyleSheet(QStringLiteral("QWidget#WizardMarkerEditor {background-color: #")
                          + QString::number(BandColourOfPage(pageId).rgba(), 16) + QStringLiteral("; }"));
    grid->addWidget(m_band, 0, 1);
    m_instructionLabel = MakeHeadingLabel(QString(), this);
    m_instructionLabel->setWordWrap(true);
    grid->addWidget(m_instructionLabel, 1, 1);
    grid->setRowStretch(2, 1);
    auto* box = new QVBoxLayout;
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(box, 3, 1);
    grid->setRowStretch(4, 1);

    m_markerEditor = new CEditSmartWidget(this, QStringLiteral("Edit Cell Type Markers"), Qt::WindowFlags());
    m_markerEditor->setFont(font());
    if (m_markerEditor->layout())
        m_markerEditor->layout()->setSpacing(1);
    box->addWidget(m_markerEditor);

    if (!m_availableMarkers)
        CreateChildren();
    m_chosenMarkers = new CSmartObject(QStringLiteral("Cell Type Markers"), QString());
    if (!AddChild(m_chosenMarkers)) {
        delete m_chosenMarkers;
        m_chosenMarkers = nullptr;
        return;
    }
    if (m_availableMarkers)
        m_chosenMarkers->SetStringProperty(kPickFolderKey, CLinkageSystem::BuildObjectPath(m_availableMarkers),
                                           kNotifyWhenKeyNotifies);
    m_chosenMarkers->SetBoolProperty(kShowIconsKey, false, kNotifyWhenKeyNotifies);
    m_chosenMarkers->ClearShownProperties();
    m_chosenMarkers->AddShownProperty(kUserNameKey, 0, 0, title);

    m_markerEditor->SetIntProperty(CEditSmartWidget::kLayoutTypeKey, 1, kNotifyWhenKeyNotifies);
    m_markerEditor->SetObject(m_chosenMarkers);
    if (m_markerEditor->layout())
        m_markerEditor->layout()->setSpacing(1);
    if (CSmartChildListTable* chosen = m_markerEditor->GetChildList()) {
        chosen->setFont(font());
        connect(chosen, &QTableWidget::itemClicked, this, &CZV_CTWizardMarkerPage::OnChildClicked);
        chosen->setDragEnabled(true);
    }
    if (CSmartPickListTable* available = m_markerEditor->GetPickList()) {
        available->setFont(font());
        connect(available, &QTableWidget::itemClicked, this, &CZV_CTWizardMarkerPage::OnPickClicked);
    }
}

// --- Lists --------------------------------------------------------------------------------------

void CZV_CTWizardMarkerPage::SortAvailable()
{
    if (m_availableMarkers)
        m_availableMarkers->SortChildren(kUserNameKey, false, Qt::CaseInsensitive);
}

void CZV_CTWizardMarkerPage::RebuildLists()
{
    if (m_markerEditor && m_chosenMarkers)
        m_markerEditor->SetObject(m_chosenMarkers);
}

void CZV_CTWizardMarkerPage::FillAvailableRows()
{
    if (!m_availableMarkers)
        return;
    m_availableMarkers->RemoveChildren(false);
    CZV_CellTypeWizard* owner = GetCellTypeWizard();
    CZV_CellType* cellType = owner ? owner->GetEditedCellType() : nullptr;
    CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    CAllCommonParameters* database = cellType ? cellType->GetParameterDatabase() : nullptr;
    if (!profiles || !database)
        return;
    for (const QString& lookupName : profiles->GetAvailableMeasurementNames()) {
        auto* row = new CZV_CTWizardParameter(lookupName);
        if (const CCommonParameter* entry = database->FindParameter(lookupName))
            row->SetStringProperty(kUserNameKey, entry->GetStringProperty(kUserNameKey), kNotifyWhenKeyNotifies);
        row->SetStringProperty(CZV_CTWizardParameter::kParamLookupNameKey, lookupName, kNotifyWhenKeyNotifies);
        if (!m_availableMarkers->AddChild(row))
            delete row;
    }
    SortAvailable();
}

void CZV_CTWizardMarkerPage::RefreshAvailableMarkers()
{
    FillAvailableRows();
    RebuildLists();
}

void CZV_CTWizardMarkerPage::initializePage()
{
    FillAvailableRows();
    if (!m_chosenMarkers)
        return;
    m_chosenMarkers->RemoveChildren(false);
    CZV_CellTypeWizard* owner = GetCellTypeWizard();
    CZV_CellType* cellType = owner ? owner->GetEditedCellType() : nullptr;
    const QString name = cellType ? cellType->GetStringProperty(kUserNameKey) : QString();
    const int pageId = PageId();
    QString text;
    switch (MarkerKindOfPage(pageId)) {
    case 1:
        text = tr("Choose the markers used to <b><i>select</i></b> %1 cells.<br>These can be negative or positive "
                  "selection markers.")
                   .arg(name)
               + tr("<br>For example, CD3+ is a selection marker for CD4 and CD8 T-cells.");
        break;
    case 2:
        text = tr("Choose the markers used to <b><i>stage</i></b> %1 cells.<br>Start with the simplest and best "
                  "defined.")
                   .arg(name)
               + tr("<br>For example, CCR7 is a staging marker for CD4 and CD8 T-cells.");
        break;
    default:
        text = tr("Choose the <b><i>functional</i></b> and other markers for %1 cells.").arg(name)
               + tr("<br>These may be activation markers or any other markers you want to display.");
        break;
    }
    m_instructionLabel->setText(text + tr("<br><br>Click to add or remove, drag to re-order.  "));

    CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    if (profiles) {
        for (const QString& profileName : profiles->GetParameterNames(MarkerKindOfPage(pageId))) {
            auto* profile = dynamic_cast<CZV_CellTypeParameter*>(profiles->FindParameter(profileName));
            if (!profile)
                continue;
            auto* row = new CZV_CTWizardParameter(profileName);
            row->SetStringProperty(CZV_CTWizardParameter::kParamLookupNameKey,
                                   profile->GetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey),
                                   kNotifyWhenKeyNotifies);
            const CCommonParameter* entry = profile->FindDatabaseParameter(false);
            row->SetStringProperty(kUserNameKey, entry ? entry->GetStringProperty(kUserNameKey) : QString(),
                                   kNotifyWhenKeyNotifies);
            if (!m_chosenMarkers->AddChild(row))
                delete row;
        }
    }
    RebuildLists();
}

void CZV_CTWizardMarkerPage::cleanupPage()
{
    ApplyMarkers();
    CSmartWizardPage::cleanupPage();
}

bool CZV_CTWizardMarkerPage::validatePage()
{
    ApplyMarkers();
    return true;
}

int CZV_CTWizardMarkerPage::nextId() const
{
    if (PageId() == CZV_CellTypeWizard::kOtherMarkersPage) {
        const CZV_CellTypeWizard* owner = dynamic_cast<const CZV_CellTypeWizard*>(wizard());
        const CZV_CellType* cellType = owner ? owner->GetEditedCellType() : nullptr;
        const CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
        if (profiles && profiles->GetChildCount() == 0)
            return CZV_CellTypeWizard::kSummaryPage;
    }
    return CSmartWizardPage::nextId();
}

// --- Clicks -------------------------------------------------------------------------------------

CDumbObject* CZV_CTWizardMarkerPage::RowOfItem(QTableWidgetItem* item)
{
    if (!item || item->type() != CSmartTableItem::kItemType)
        return nullptr;
    auto* cell = static_cast<CSmartTableItem*>(item);
    return dynamic_cast<CDumbObject*>(cell->GetObject());
}

void CZV_CTWizardMarkerPage::OnPickClicked(QTableWidgetItem* item)
{
    CDumbObject* row = RowOfItem(item);
    if (!row || !m_availableMarkers || !m_chosenMarkers || m_availableMarkers->IndexOfChild(row) < 0)
        return;
    m_availableMarkers->DetachChild(row);
    SortAvailable();
    m_availableMarkers->NotifyChildrenChanged();
    if (!m_chosenMarkers->AddChild(row)) {
        delete row;
        return;
    }
    m_chosenMarkers->NotifyChildrenChanged();
    const QString userName = row->GetStringProperty(kUserNameKey);
    m_addedMarkerNames.append(userName);
    LogNameValue(QStringLiteral("CT Wizard Marker added"), userName, kLogBasic);
}

void CZV_CTWizardMarkerPage::OnChildClicked(QTableWidgetItem* item)
{
    CDumbObject* row = RowOfItem(item);
    if (!row || !m_availableMarkers || !m_chosenMarkers || m_chosenMarkers->IndexOfChild(row) < 0)
        return;
    m_chosenMarkers->DetachChild(row);
    m_chosenMarkers->NotifyChildrenChanged();
    const QString userName = row->GetStringProperty(kUserNameKey);
    bool twin = false;
    for (const CDumbObject* other : m_chosenMarkers->GetChildren())
        twin = twin || other->GetStringProperty(kUserNameKey) == userName;
    if (twin) {
        delete row;
        LogMessage(QStringLiteral("CT Wizard Marker removed: unknown"), kLogBasic);
        return;
    }
    // Back among the available markers, under its lookup name (it may carry a profile's Name).
    const QString lookupName = row->GetStringProperty(CZV_CTWizardParameter::kParamLookupNameKey);
    if (!lookupName.isEmpty() && !m_availableMarkers->GetChild(lookupName))
        row->SetStringProperty(kNameKey, lookupName, kSilent);
    if (!m_availableMarkers->AddChild(row)) {
        delete row;
    } else {
        SortAvailable();
        m_availableMarkers->NotifyChildrenChanged();
    }
    m_addedMarkerNames.removeOne(userName);
    LogNameValue(QStringLiteral("CT Wizard Marker removed"), userName, kLogBasic);
}

// --- Writing the chosen list into the cell type -------------------------------------------------

void CZV_CTWizardMarkerPage::SetUpNewMarker(CZV_CellTypeParameter* profile)
{
    profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, kSilent);
    CDataTransfer request;
    if (SendRequest(kFileManagerRequest, &request)) {
        const QVariant* address = request.GetArg(QStringLiteral("FCS File Manager"));
        const auto* manager = address ? ::FindLiveObject<CFCSFileManager>(*address) : nullptr;
        const CCytometerDictionary* dictionary = manager ? manager->GetCytometerDictionary() : nullptr;
        if (dictionary && dictionary->GetIntProperty(CCytometerDictionary::kCytometerTypeKey) != kOtherCytometer)
            profile->SetDoubleProperty(CZV_CellTypeParameter::kPercentNegativeThresholdKey, 20.0,
                                       kNotifyWhenKeyNotifies);
    }
    // The cell type is defined by its selection and staging markers: a file without one of them
    // is not analysed with the model (the other markers only describe the cells).
    const qint32 kind = MarkerKindOfPage(PageId());
    if (kind == 1 || kind == 2)
        profile->SetBoolProperty(CZV_CellTypeParameter::kRequiredKey, true, kNotifyWhenKeyNotifies);
    switch (kind) {
    case 1:
        profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, kConstant, kNotifyWhenKeyNotifies);
        SetEstimate(profile->GetDefinitionPointAt(0), "Param", kBrightestPeak);
        SetEstimate(profile->GetDefinitionPointAt(0), "SD", kBrightestPeak);
        break;
    case 2:
        profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, kStepUp, kNotifyWhenKeyNotifies);
        SetEstimate(profile->GetDefinitionPointAt(0), "Param", kDimmestPeak);
        SetEstimate(profile->GetDefinitionPointAt(0), "SD", kDimmestPeak);
        SetEstimate(profile->GetDefinitionPointAt(1), "State", kDimmestPeak);
        for (const char* name : {"Param", "State", "SD"})
            SetEstimate(profile->GetDefinitionPointAt(2), name, kBrightestPeak);
        break;
    default:
        profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, false, kNotifyWhenKeyNotifies);
        profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, kNotifyWhenKeyNotifies);
        break;
    }
}

void CZV_CTWizardMarkerPage::ApplyMarkers()
{
    CZV_CellTypeWizard* owner = GetCellTypeWizard();
    CZV_CellType* cellType = owner ? owner->GetEditedCellType() : nullptr;
    CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    if (!m_chosenMarkers || !profiles)
        return;
    const int pageId = PageId();
    const qint32 kind = MarkerKindOfPage(pageId);
    const QStringList block = profiles->GetParameterNames(kind);
    qint32 start = 0;
    if (kind >= 2)
        start += qint32(profiles->GetParameterNames(1).size());
    if (kind >= 3)
        start += qint32(profiles->GetParameterNames(2).size());

    QStringList chosenNames;
    for (const CDumbObject* row : m_chosenMarkers->GetChildren())
        chosenNames << row->GetName();
    bool changed = false;
    bool marked = false;
    for (const QString& name : block) {
        if (!chosenNames.contains(name)) {
            if (CDumbObject* profile = profiles->FindParameter(name)) {
                profile->SetObsolete(true);
                marked = true;
            }
        }
    }
    if (marked) {
        changed = true;
        profiles->DeleteMarkedChildren();
    }
    cellType->SetMatchStatusOfAll(false, false);

    qint32 position = start;
    for (CDumbObject* row : m_chosenMarkers->GetChildren()) {
        CDumbObject* atPosition = profiles->GetParameterAt(position);
        CDumbObject* named = profiles->FindParameter(row->GetName());
        const QString lookupName = row->GetStringProperty(CZV_CTWizardParameter::kParamLookupNameKey);
        if (atPosition && atPosition->GetName() == row->GetName()) {
            // In place already.
        } else if (atPosition && named) {
            profiles->MoveChild(atPosition, named, true, true);
        } else {
            CZV_CellTypeParameter* made = cellType->AddParameterForMeasurement(lookupName, false, atPosition);
            if (made) {
                // The row now names its profile.
                row->SetStringProperty(kNameKey, made->GetName(), kSilent);
                SetUpNewMarker(made);
                changed = true;
            }
        }
        ++position;
    }

    QByteArray& setup = owner->ProfilesNeedSetup();
    setup.resize(profiles->GetChildCount(), '\0');
    for (const CDumbObject* row : m_chosenMarkers->GetChildren()) {
        const qint32 index = profiles->IndexOfParameter(row->GetName());
        if (index < 0 || index >= setup.size())
            continue;
        const auto* profile = profiles->GetParameterAt(index);
        setup[index] = m_addedMarkerNames.contains(profile->GetStringProperty(kUserNameKey)) ? 1 : 0;
    }
    cellType->SetMatchStatusOfAll(false, pageId == CZV_CellTypeWizard::kOtherMarkersPage);

    const bool hasStaging = !profiles->GetParameterNames(2).isEmpty();
    const qint32 states = cellType->GetIntProperty(CZV_CellType::kStateResolutionKey);
    if (hasStaging && states == kTwoStates)
        cellType->SetIntProperty(CZV_CellType::kChooseStateResolutionKey, kNormalProgressionChoice,
                                 kNotifyWhenKeyNotifies);
    else if (!hasStaging && states == kHundredStates)
        cellType->SetIntProperty(CZV_CellType::kChooseStateResolutionKey, kConstantProfilesChoice,
                                 kNotifyWhenKeyNotifies);
    cellType->RefreshPageHeader();
    profiles->OrganizeParameterGraphs(dynamic_cast<CZV_CellTypeParameter*>(profiles->GetParameterAt(0)));
    if (pageId == CZV_CellTypeWizard::kStagingPage && changed)
        owner->SetUpdateStagesFlag(true);
}
