#include "StateModel/Wizard/ZV_CTWizardSummaryPage.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "Platform/LogCalls.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Wizard/WizardPageLayout.h"
#include "StateModel/Wizard/ZV_CellTypeWizard.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTextEdit>

ZV_REGISTER_CLASS(CZV_CTWizardSummaryPage, CSmartWizardPage);

CZV_CTWizardSummaryPage::CZV_CTWizardSummaryPage() : CSmartWizardPage() { ClearProperties(); }

CZV_CTWizardSummaryPage::CZV_CTWizardSummaryPage(const QString& name, const QString& description, int pageId)
    : CSmartWizardPage(name, description, pageId)
{
    ClearProperties();
}

QPixmap CZV_CTWizardSummaryPage::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

CZV_CellTypeWizard* CZV_CTWizardSummaryPage::GetCellTypeWizard() const
{
    return dynamic_cast<CZV_CellTypeWizard*>(wizard());
}

void CZV_CTWizardSummaryPage::CreatePageLayout()
{
    QGridLayout* grid = zv::wizard::MakePageGrid(this);
    m_summaryView = new QTextEdit(this);
    m_summaryView->setReadOnly(true);
    m_summaryView->setFont(font());
    m_summaryView->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    grid->addWidget(m_summaryView, 0, 1);
    grid->addItem(new QSpacerItem(0, logicalDpiY() / 3, QSizePolicy::Minimum, QSizePolicy::Minimum), 1, 1);

    const auto box = [this](const QString& text, const QString& tip, bool checked) {
        auto* check = new QCheckBox(text, this);
        check->setToolTip(tip);
        check->setChecked(checked);
        return check;
    };
    m_doAnotherBox = box(tr("Do another cell type"),
                         tr("Restart the cell type wizard to create or edit an additional cell type"), false);
    m_saveChangesBox = box(tr("Save changes"), tr("Save a new template model with the changes made in the wizard"), true);
    m_stagesBox = box(tr("Create stages"), tr("Automatically create stages based on the staging markers"), true);
    m_reportPageBox = box(tr("Create report page"),
                          tr("Check to create a report page for the cell type when the wizard finishes.  "), true);
    m_updateMapBox = box(tr("Update summary map"), tr("Update the summary map with the new cell type"), true);
    m_addToMapsBox = box(tr("Add to Ostrel'"), tr("Add the new cell type to Ostrel'"), true);
    m_addDatabaseFieldsBox = box(tr("Add database fields"), QString(), true);

    auto* group = new QGroupBox(tr("Finish Up"), this);
    auto* options = new QGridLayout(group);
    options->addWidget(m_doAnotherBox, 0, 0);
    options->addWidget(m_updateMapBox, 0, 1);
    options->addWidget(m_saveChangesBox, 1, 0);
    options->addWidget(m_addToMapsBox, 1, 1);
    options->addWidget(m_stagesBox, 2, 0);
    options->addWidget(m_addDatabaseFieldsBox, 2, 1);
    options->addWidget(m_reportPageBox, 3, 0);
    grid->addWidget(group, 2, 1);

    connect(m_doAnotherBox, &QCheckBox::clicked, this, &CZV_CTWizardSummaryPage::OnDoOneMore);
}

void CZV_CTWizardSummaryPage::initializePage()
{
    if (!m_summaryView)
        return;
    m_summaryView->setHtml(BuildSummaryHtml());
    CZV_CellTypeWizard* owner = GetCellTypeWizard();
    if (!owner || !owner->page(CZV_CellTypeWizard::kStartPage))
        return;
    const int mode = owner->GetWizardMode();
    if (mode == CZV_CellTypeWizard::kNewCellType || mode == CZV_CellTypeWizard::kCopyCellType) {
        m_stagesBox->setChecked(true);
        m_stagesBox->setText(tr("Create stages"));
        m_stagesBox->setToolTip(tr("Automatically create stages based on the staging markers"));
        m_reportPageBox->setText(tr("Create report page"));
        m_reportPageBox->setToolTip(tr("Check to create a report page for the cell type when the wizard finishes.  "));
        m_reportPageBox->setChecked(true);
        m_addToMapsBox->setChecked(true);
        m_addDatabaseFieldsBox->setChecked(true);
    } else if (mode == CZV_CellTypeWizard::kEditCellType) {
        const CZV_CellType* cellType = owner->GetEditedCellType();
        m_addToMapsBox->setChecked(cellType && cellType->IsInOstrelMaps());
        m_stagesBox->setChecked(owner->GetUpdateStagesFlag());
        m_stagesBox->setText(tr("Update stages"));
        m_stagesBox->setToolTip(tr("Update stages based on changes made to the staging markers"));
        m_reportPageBox->setText(tr("Update report"));
        m_reportPageBox->setToolTip(tr("Check to update the report with changes made to this cell type.  "));
        m_reportPageBox->setChecked(false);
        m_addDatabaseFieldsBox->setChecked(false);
    }
}

QString CZV_CTWizardSummaryPage::BuildSummaryHtml() const
{
    const CZV_CellTypeWizard* owner = GetCellTypeWizard();
    CZV_CellType* cellType = owner ? owner->GetEditedCellType() : nullptr;
    const CZV_AllCellTypeParameters* profiles = cellType ? cellType->GetAllCellTypeParameters() : nullptr;
    if (!profiles || !cellType->GetParameterDatabase())
        return QString();
    QString html = tr("<h3>Cell Type Info</h3><ul><li>%1</li><li>%2</li></ul>")
                       .arg(cellType->GetStringProperty(kUserNameKey),
                            cellType->GetStringProperty(CZV_CellType::kCellTypeDescriptionKey));
    const char* const blocks[3] = {
        QT_TR_NOOP("<h3>Selection Markers</h3><ul><li>%1 selection markers</li><li>%2</li></ul>"),
        QT_TR_NOOP("<h3>Staging Markers</h3><ul><li>%1 staging markers</li><li>%2</li></ul>"),
        QT_TR_NOOP("<h3>Function and Other Markers</h3><ul><li>%1 functional markers</li><li>%2</li></ul>")};
    // One marker is counted in the singular.
    const char* const singleBlocks[3] = {
        QT_TR_NOOP("<h3>Selection Markers</h3><ul><li>%1 selection marker</li><li>%2</li></ul>"),
        QT_TR_NOOP("<h3>Staging Markers</h3><ul><li>%1 staging marker</li><li>%2</li></ul>"),
        QT_TR_NOOP("<h3>Function and Other Markers</h3><ul><li>%1 functional marker</li><li>%2</li></ul>")};
    for (qint32 kind = 1; kind <= 3; ++kind) {
        QStringList entries;
        for (const QString& name : profiles->GetParameterNames(kind)) {
            auto* profile = dynamic_cast<CZV_CellTypeParameter*>(profiles->FindParameter(name));
            if (!profile)
                continue;
            const CCommonParameter* entry = profile->FindDatabaseParameter(false);
            QString text = entry ? entry->GetStringProperty(kUserNameKey) : profile->GetName();
            const QString phenotype = profile->GetStringProperty(CZV_CellTypeParameter::kParameterPhenotypeKey);
            if (!phenotype.isEmpty() && (kind != 3 || entry))
                text += QStringLiteral(" (") + phenotype + QStringLiteral(")");
            entries << text;
        }
        html += tr(entries.size() == 1 ? singleBlocks[kind - 1] : blocks[kind - 1]).arg(QString::number(entries.size()), entries.join(QStringLiteral("</li><li>")));
    }
    return html;
}

void CZV_CTWizardSummaryPage::OnDoOneMore(bool checked)
{
    LogNameValue(QStringLiteral("CT Wizard Do One More"), checked, kLogBasic);
    if (checked) {
        m_saveChangesBox->setChecked(false);
        m_updateMapBox->setChecked(false);
    }
}
