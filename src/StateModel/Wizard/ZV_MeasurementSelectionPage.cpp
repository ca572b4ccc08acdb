#include "StateModel/Wizard/ZV_MeasurementSelectionPage.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "Platform/LogCalls.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Wizard/MeasurementWizardModel.h"
#include "StateModel/Wizard/WizardPageLayout.h"
#include "StateModel/Wizard/ZV_MeasurementWizard.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

ZV_REGISTER_CLASS(CZV_MeasurementSelectionPage, CSmartWizardPage);

namespace {
constexpr qint32 kSelectedForEditKey = CCommonParameter::kSelectedForEditKey;
constexpr qint32 kPriority = 10;
}  // namespace

CZV_MeasurementSelectionPage::CZV_MeasurementSelectionPage() : CSmartWizardPage() { ClearProperties(); }

CZV_MeasurementSelectionPage::CZV_MeasurementSelectionPage(const QString& name, const QString& description,
                                                           int pageId)
    : CSmartWizardPage(name, description, pageId)
{
    ClearProperties();
}

QPixmap CZV_MeasurementSelectionPage::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

void CZV_MeasurementSelectionPage::SortForSelection(CAllCommonParameters* database)
{
    database->SortChildren(kUserNameKey, false, Qt::CaseInsensitive);
    database->SortChildren(kSelectedForEditKey, true, Qt::CaseSensitive);
}

void CZV_MeasurementSelectionPage::ShowSelectionColumns(CAllCommonParameters* database)
{
    database->ClearShownProperties();
    // A blank heading: an empty one would show the key's caption.
    database->AddShownProperty(kSelectedForEditKey, 1, 1, QStringLiteral(" "));
    database->AddShownProperty(kUserNameKey, 0, 1, tr("Measurement"));
}

void CZV_MeasurementSelectionPage::CreatePageLayout()
{
    using namespace zv::wizard;
    if (m_allButton)
        return;
    QGridLayout* grid = MakePageGrid(this, 1.0);
    grid->addWidget(MakeHeadingLabel(tr("Select the measurements you want to edit."), this), 1, 1);
    grid->setRowStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    m_allButton = new QPushButton(tr("All"), this);
    m_noneButton = new QPushButton(tr("None"), this);
    for (QPushButton* button : {m_allButton, m_noneButton})
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("  None  ")));
    buttons->addWidget(m_allButton);
    buttons->addWidget(m_noneButton);
    buttons->addStretch();
    grid->addLayout(buttons, 3, 1);
    connect(m_allButton, &QPushButton::clicked, this, &CZV_MeasurementSelectionPage::OnAllClicked);
    connect(m_noneButton, &QPushButton::clicked, this, &CZV_MeasurementSelectionPage::OnNoneClicked);

    if (CAllCommonParameters* database = FindModelDatabaseFrom(this)) {
        // Measurements the file does not hold start unticked, at this first build only.
        for (qint32 i = 0; i < database->GetChildCount(); ++i) {
            CCommonParameter* measurement = database->GetEntry(i);
            if (measurement && !measurement->GetBoolProperty(CCommonParameter::kLiveKey))
                measurement->SetBoolProperty(kSelectedForEditKey, false, kNotifyPartnersOnly);
        }
        SortForSelection(database);
        ShowSelectionColumns(database);
        m_table = new CSmartChildListTable(database, this, QAbstractItemView::SingleSelection, true);
        m_table->setFrameShape(QFrame::NoFrame);
        m_table->setShowGrid(false);
        m_table->verticalHeader()->hide();
        m_table->setFont(font());
        grid->addWidget(m_table, 4, 1);
        m_table->Rebuild();
        for (qint32 i = 0; i < database->GetChildCount(); ++i) {
            if (CCommonParameter* measurement = database->GetEntry(i))
                CIRegisterNotify(measurement, PROPERTY_CHANGED, kAliasSameAsId, kPriority);
        }
        database->SetDefaultShownProperties();
    }
    grid->setRowStretch(5, 1);
}

void CZV_MeasurementSelectionPage::initializePage()
{
    CAllCommonParameters* database = zv::wizard::FindModelDatabaseFrom(this);
    if (!database || !m_table)
        return;
    SortForSelection(database);
    ShowSelectionColumns(database);
    m_table->Rebuild();
    m_table->ColumnDoubleClicked(0);
    m_table->ColumnDoubleClicked(1);
    database->SetDefaultShownProperties();
}

int CZV_MeasurementSelectionPage::nextId() const
{
    const CAllCommonParameters* database = m_table ? dynamic_cast<CAllCommonParameters*>(m_table->GetObject()) : nullptr;
    if (!database)
        return CZV_MeasurementWizard::kSummaryPage;
    for (qint32 i = 0; i < database->GetChildCount(); ++i) {
        if (const CCommonParameter* measurement = database->GetEntry(i);
            measurement && measurement->GetBoolProperty(kSelectedForEditKey))
            return CZV_MeasurementWizard::kEditPage;
    }
    return CZV_MeasurementWizard::kSummaryPage;
}

void CZV_MeasurementSelectionPage::SetAllTicks(bool on)
{
    auto* database = m_table ? dynamic_cast<CAllCommonParameters*>(m_table->GetObject()) : nullptr;
    if (!database)
        return;
    for (qint32 i = 0; i < database->GetChildCount(); ++i) {
        if (CCommonParameter* measurement = database->GetEntry(i))
            measurement->SetBoolProperty(kSelectedForEditKey, on, kNotifyPartnersOnly);
    }
}

void CZV_MeasurementSelectionPage::OnAllClicked()
{
    LogMessage(QStringLiteral("Measurement Wizard Select All Measurements"), kLogBasic);
    SetAllTicks(true);
}

void CZV_MeasurementSelectionPage::OnNoneClicked()
{
    LogMessage(QStringLiteral("Measurement Wizard Select No Measurements"), kLogBasic);
    SetAllTicks(false);
}

bool CZV_MeasurementSelectionPage::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == PROPERTY_CHANGED && packet) {
        const QVariant* key = packet->GetArg(QStringLiteral("PropID"));
        if (key && key->toInt() == kSelectedForEditKey) {
            emit completeChanged();
            return true;
        }
    }
    return CSmartWizardPage::OnNotify(sender, id, code, packet);
}
