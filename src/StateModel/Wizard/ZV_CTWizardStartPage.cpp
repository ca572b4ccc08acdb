#include "StateModel/Wizard/ZV_CTWizardStartPage.h"

#include "Platform/LogCalls.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Wizard/WizardPageLayout.h"
#include "StateModel/Wizard/ZV_CellTypeWizard.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

ZV_REGISTER_CLASS(CZV_CTWizardStartPage, CSmartWizardPage);

namespace {

constexpr qint32 kCompetitive = 0;
constexpr qint32 kStepUp = 4;
constexpr qint32 kStepDown = 5;
constexpr qint32 kThreeLevels = 6;

}  // namespace

CZV_CTWizardStartPage::CZV_CTWizardStartPage() : CSmartWizardPage() { ClearProperties(); }

CZV_CTWizardStartPage::CZV_CTWizardStartPage(const QString& name, const QString& description, int pageId)
    : CSmartWizardPage(name, description, pageId)
{
    ClearProperties();
}

QPixmap CZV_CTWizardStartPage::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

CZV_CellTypeWizard* CZV_CTWizardStartPage::GetCellTypeWizard() const
{
    return dynamic_cast<CZV_CellTypeWizard*>(wizard());
}

bool CZV_CTWizardStartPage::IsWizardCompatible(const CZV_CellType* cellType)
{
    const CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    if (!profiles)
        return true;
    qint32 highestKind = 0;
    for (qint32 i = 0; i < profiles->GetChildCount(); ++i) {
        const auto* profile = dynamic_cast<const CZV_CellTypeParameter*>(profiles->GetParameterAt(i));
        if (!profile)
            return false;
        const qint32 kind = profile->GetMarkerKind();
        if (kind < highestKind)
            return false;
        highestKind = kind;
        const qint32 type = profile->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey);
        const bool classifying = profile->GetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey);
        if (kind == 1 && !(type == 1 && classifying))
            return false;
        if (kind == 2 && type != kStepUp && type != kStepDown && type != kThreeLevels && !classifying)
            return false;
        if (kind == 3 && type != 0 && type != 1 && classifying)
            return false;
    }
    return true;
}

void CZV_CTWizardStartPage::CreatePageLayout()
{
    using namespace zv::wizard;
    QGridLayout* grid = MakePageGrid(this);
    grid->addWidget(MakeHeadingLabel(tr("What would you like to do?"), this), 1, 1);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(4, 1);

    m_newButton = new QRadioButton(tr("Create a new cell type.  "), this);
    m_newButton->setToolTip(tr("Select to begin creating a new cell type"));
    m_copyButton = new QRadioButton(tr("Duplicate the selected cell type.  *"), this);
    m_copyButton->setToolTip(tr("Select to create a copy of a cell type"));
    m_copySourceBox = new QComboBox(this);
    m_copySourceBox->setToolTip(tr("Select a compatible cell type to duplicate"));
    m_linkSelectionBox = new QCheckBox(tr("Link selection markers"), this);
    m_linkSelectionBox->setToolTip(tr("Check to link the selection markers with the original cell type"));
    m_editButton = new QRadioButton(tr("Edit the selected cell type.  *"), this);
    m_editButton->setToolTip(tr("Select to begin editing a cell type"));
    m_editTargetBox = new QComboBox(this);
    m_editTargetBox->setToolTip(tr("Select a compatible cell type to edit"));
    m_disableOthersBox = new QCheckBox(tr("Disable other cell types while editing"), this);
    m_disableOthersBox->setToolTip(tr("Check to disable other cell types while in the wizard.  "));
    m_insertBeforeBox = new QComboBox(this);
    m_insertBeforeBox->setToolTip(tr("Select the cell type to insert before.  "));

    m_newButton->setChecked(true);
    m_copySourceBox->setEnabled(false);
    m_linkSelectionBox->setEnabled(false);
    m_linkSelectionBox->setChecked(true);
    m_editTargetBox->setEnabled(false);
    m_disableOthersBox->setChecked(true);

    const int quarterInch = logicalDpiX() / 4;
    auto* column = new QVBoxLayout;
    column->addWidget(m_newButton);
    column->addWidget(m_copyButton);
    auto* copyRow = new QHBoxLayout;
    copyRow->addSpacing(quarterInch);
    copyRow->addWidget(m_copySourceBox);
    copyRow->addSpacing(quarterInch);
    copyRow->addWidget(m_linkSelectionBox);
    copyRow->addStretch();
    column->addLayout(copyRow);
    column->addWidget(m_editButton);
    auto* editRow = new QHBoxLayout;
    editRow->addSpacing(quarterInch);
    editRow->addWidget(m_editTargetBox);
    editRow->addStretch();
    column->addLayout(editRow);
    auto* note =
        new QLabel(tr("* Only cell types compatible with the Cell Type Wizard are available for duplicating and editing.  "),
                   this);
    note->setFont(ScaledFont(font(), 0.8));
    column->addWidget(note);
    column->addSpacing(logicalDpiY() / 2);
    column->addWidget(m_disableOthersBox);
    auto* insertRow = new QHBoxLayout;
    insertRow->addWidget(new QLabel(tr("Insert before"), this));
    insertRow->addWidget(m_insertBeforeBox);
    insertRow->addStretch();
    column->addLayout(insertRow);
    grid->addLayout(column, 3, 1);

    FillLists();

    connect(m_newButton, &QRadioButton::toggled, this, &CZV_CTWizardStartPage::OnNewToggled);
    connect(m_copyButton, &QRadioButton::toggled, this, &CZV_CTWizardStartPage::OnCopyToggled);
    connect(m_editButton, &QRadioButton::toggled, this, &CZV_CTWizardStartPage::OnEditToggled);
}

void CZV_CTWizardStartPage::FillLists()
{
    CZV_CellTypeWizard* owner = GetCellTypeWizard();
    CZV_CellTypeMap* model = owner ? owner->GetModel() : nullptr;
    CZV_AllCellTypes* all = model ? model->GetAllCellTypes() : nullptr;
    if (!all)
        return;
    CZV_CellType* otherEvents = all->GetOtherEvents();
    CZV_CellType* active = model->GetActiveCellType();
    // Other Events is offered while the main window's getting-started text is hidden.
    bool otherEventsShown = false;
    if (QWidget* window = GetMainWindow()) {
        const auto* start = window->findChild<QLabel*>(QStringLiteral("StartPage"));
        otherEventsShown = start && start->isHidden();
    }
    const CZV_CellType* lastCompetitive = nullptr;
    QList<CZV_CellType*> cellTypes;
    all->CollectCellTypes(cellTypes);
    for (CZV_CellType* cellType : std::as_const(cellTypes)) {
        const QString userName = cellType->GetStringProperty(kUserNameKey);
        const bool isOther = cellType == otherEvents;
        if ((IsWizardCompatible(cellType) && !isOther) || (isOther && otherEventsShown)) {
            m_editTargetBox->addItem(userName);
            if (!isOther)
                m_copySourceBox->addItem(userName);
            if (cellType == active) {
                m_copySourceBox->setCurrentIndex(m_copySourceBox->count() - 1);
                m_editTargetBox->setCurrentIndex(m_editTargetBox->count() - 1);
            }
        }
        if (!isOther || otherEventsShown)
            m_insertBeforeBox->addItem(userName);
        if (cellType->GetIntProperty(CZV_CellType::kClassificationTypeKey) == kCompetitive)
            lastCompetitive = cellType;
    }
    m_copyButton->setEnabled(m_copySourceBox->count() > 0);
    m_editButton->setEnabled(m_editTargetBox->count() > 0);
    m_insertBeforeBox->setEnabled(m_insertBeforeBox->count() > 0);
    m_insertBeforeBox->addItem(tr("None"));
    m_insertBeforeBox->setCurrentIndex(m_insertBeforeBox->count() - 1);
    const qint32 position = lastCompetitive ? qint32(cellTypes.indexOf(lastCompetitive)) : -1;
    if (position >= 0 && position + 1 < cellTypes.size()) {
        const int entry = m_insertBeforeBox->findText(cellTypes[position + 1]->GetStringProperty(kUserNameKey),
                                                      Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (entry >= 0 && entry < m_insertBeforeBox->count() - 1)
            m_insertBeforeBox->setCurrentIndex(entry);
    }
}

void CZV_CTWizardStartPage::OnNewToggled(bool /*checked*/)
{
    LogMessage(QStringLiteral("CT Start New Toggled"), kLogBasic);
    m_insertBeforeBox->setEnabled(m_insertBeforeBox->count() > 0);
}

void CZV_CTWizardStartPage::OnCopyToggled(bool checked)
{
    LogMessage(QStringLiteral("CT Start Copy Toggled"), kLogBasic);
    m_copySourceBox->setEnabled(checked);
    m_linkSelectionBox->setEnabled(checked);
    m_insertBeforeBox->setEnabled(m_insertBeforeBox->count() > 0);
}

void CZV_CTWizardStartPage::OnEditToggled(bool checked)
{
    LogMessage(QStringLiteral("CT Start Edit Toggled"), kLogBasic);
    m_editTargetBox->setEnabled(checked);
    m_insertBeforeBox->setEnabled(false);
}

bool CZV_CTWizardStartPage::validatePage()
{
    CZV_CellTypeWizard* owner = GetCellTypeWizard();
    if (!owner || owner->GetEditedCellType() || !m_newButton)
        return true;
    if (m_disableOthersBox->isChecked())
        owner->DisableOtherCellTypes();
    CZV_CellType* insertBefore = nullptr;
    CZV_CellTypeMap* model = owner->GetModel();
    if (model && m_insertBeforeBox->isEnabled() && m_insertBeforeBox->currentIndex() < m_insertBeforeBox->count() - 1)
        insertBefore = model->FindCellTypeByName(m_insertBeforeBox->currentText(), true);
    if (m_newButton->isChecked()) {
        owner->SetWizardMode(CZV_CellTypeWizard::kNewCellType);
        owner->BeginNew(insertBefore);
    } else if (m_copyButton->isChecked()) {
        owner->SetWizardMode(CZV_CellTypeWizard::kCopyCellType);
        owner->BeginCopy(m_copySourceBox->currentText(), m_linkSelectionBox->isChecked(), insertBefore);
    } else if (m_editButton->isChecked()) {
        owner->SetWizardMode(CZV_CellTypeWizard::kEditCellType);
        if (!owner->BeginEdit(m_editTargetBox->currentText())) {
            // No backup, no edit: the page stays for another choice and nothing stays off.
            owner->OnCancel();
            return false;
        }
    }
    setEnabled(false);
    return true;
}
