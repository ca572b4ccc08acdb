#include "StateModel/Wizard/ZV_MeasurementCTPage.h"

#include "Platform/LogCalls.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Wizard/MeasurementWizardModel.h"
#include "StateModel/Wizard/WizardPageLayout.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

ZV_REGISTER_CLASS(CZV_MeasurementCTPage, CSmartWizardPage);

CZV_MeasurementCTPage::CZV_MeasurementCTPage() : CSmartWizardPage() { ClearProperties(); }

QPixmap CZV_MeasurementCTPage::GetClassIcon()
{
    static const QPixmap icon;
    return icon;
}

void CZV_MeasurementCTPage::CreatePageLayout()
{
    using namespace zv::wizard;
    QGridLayout* grid = MakePageGrid(this, 1.0);
    grid->addWidget(MakeHeadingLabel(tr("Select cell types to which the edited measurements should be added.  "), this),
                    1, 1);
    grid->setRowStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    auto* all = new QPushButton(tr("All"), this);
    auto* none = new QPushButton(tr("None"), this);
    for (QPushButton* button : {all, none})
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("  None  ")));
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    grid->addLayout(buttons, 3, 1);
    connect(all, &QPushButton::clicked, this, &CZV_MeasurementCTPage::OnAllClicked);
    connect(none, &QPushButton::clicked, this, &CZV_MeasurementCTPage::OnNoneClicked);

    CZV_CellTypeMap* model = FindModelFrom(this);
    if (CZV_AllCellTypes* cellTypes = model ? model->GetAllCellTypes() : nullptr; cellTypes && !m_table) {
        cellTypes->ClearShownProperties();
        cellTypes->AddShownProperty(CZV_CellType::kSelectedKey, 1, 1, QString());
        cellTypes->AddShownProperty(kUserNameKey, 0, 1, tr("Cell Type"));
        m_table = new CSmartChildListTable(cellTypes, this, QAbstractItemView::SingleSelection, true);
        m_table->setFrameShape(QFrame::NoFrame);
        m_table->setShowGrid(false);
        m_table->verticalHeader()->hide();
        m_table->setFont(font());
        grid->addWidget(m_table, 4, 1);
        m_table->Rebuild();
    }
    grid->setRowStretch(5, 1);
}

void CZV_MeasurementCTPage::SetAllSelected(bool on)
{
    auto* cellTypes = m_table ? dynamic_cast<CSmartObject*>(m_table->GetObject()) : nullptr;
    for (qint32 i = 0; cellTypes && i < cellTypes->GetChildCount(); ++i) {
        if (CDumbObject* child = cellTypes->GetChildAt(i))
            child->SetBoolProperty(CZV_CellType::kSelectedKey, on, kNotifyPartnersOnly);
    }
}

void CZV_MeasurementCTPage::OnAllClicked()
{
    LogMessage(QStringLiteral("Measurement Wizard Celltype Page Select All"), kLogBasic);
    SetAllSelected(true);
}

void CZV_MeasurementCTPage::OnNoneClicked()
{
    LogMessage(QStringLiteral("Measurement Wizard Celltype Page Select None"), kLogBasic);
    SetAllSelected(false);
}
