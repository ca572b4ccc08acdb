// The information editor's filter panel.

#include "StateModel/Reports/ZV_InfoFilterWidget.h"

#include "Information/CInformationUnit.h"
#include "PropertySystem/CEditSmartDialog.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Reports/InfoFilter.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

CZV_InfoFilterWidget::CZV_InfoFilterWidget(CEditSmartDialog* editor, CDumbObject* treeFolder, CZV_CellTypeMap* model)
    : m_editor(editor), m_treeFolder(treeFolder), m_model(model)
{
    setObjectName(QStringLiteral("CZV_InfoFilterWidget"));
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Filters"), this);
    outer->addWidget(group);
    auto* inner = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Cell Type:"), group));
    row->addSpacing(5);
    m_cellTypes = new QComboBox(group);
    row->addWidget(m_cellTypes);
    row->addStretch();
    inner->addLayout(row);
    m_cellTypes->addItem(tr("All Cell Types"));
    if (CZV_AllCellTypes* list = model ? model->GetAllCellTypes() : nullptr) {
        for (CDumbObject* child : list->GetChildren()) {
            if (auto* cellType = dynamic_cast<CZV_CellType*>(child))
                m_cellTypes->addItem(QStringLiteral("%1 (%2)").arg(cellType->GetStringProperty(CDumbObject::kUserNameKey),
                                                                   cellType->GetName()));
        }
    }
    m_percents = new QCheckBox(QStringLiteral("Percents only"), group);
    m_counts = new QCheckBox(QStringLiteral("Counts only"), group);
    m_intensities = new QCheckBox(QStringLiteral("Intensities only"), group);
    for (QCheckBox* box : {m_percents, m_counts, m_intensities}) {
        inner->addWidget(box);
        connect(box, &QCheckBox::stateChanged, this, &CZV_InfoFilterWidget::OnCheckboxStateChanged);
    }
    connect(m_cellTypes, &QComboBox::currentIndexChanged, this, &CZV_InfoFilterWidget::OnCellTypeComboIndexChanged);
    if (editor)
        editor->SetUnderTreeWidget(this);
}

void CZV_InfoFilterWidget::OnCheckboxStateChanged(int /*state*/)
{
    ApplyFilter();
}

void CZV_InfoFilterWidget::OnCellTypeComboIndexChanged(int /*index*/)
{
    ApplyFilter();
}

void CZV_InfoFilterWidget::ApplyFilter()
{
    if (m_editor)
        m_editor->SetTreeFilter(CInformationUnit::kInFilterKey, true);
    zv::report::InfoFilterState state;
    state.percents = m_percents->isChecked();
    state.counts = m_counts->isChecked();
    state.intensities = m_intensities->isChecked();
    const int index = std::max(0, m_cellTypes->currentIndex());
    CZV_AllCellTypes* list = m_model ? m_model->GetAllCellTypes() : nullptr;
    auto* cellType = index > 0 && list ? dynamic_cast<CZV_CellType*>(list->GetChildAt(index - 1)) : nullptr;
    if (cellType) {
        state.cellTypeChosen = true;
        state.chosenName = cellType->GetName();
        state.chosenUserName = cellType->GetStringProperty(CDumbObject::kUserNameKey);
    }
    if (m_treeFolder)
        zv::report::MarkInfoTree(state, m_treeFolder);
    if (m_editor)
        m_editor->RebuildTreeList();
}
