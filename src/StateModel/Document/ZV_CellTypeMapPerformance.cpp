// The model performance table window: the contingency table of the last diagnostic analysis,
// normalised column by column, with the overall performance and a copy to the clipboard.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ModelPerformanceTable.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

using namespace zv::modeldoc;

void CZV_CellTypeMap::ShowModelPerformanceTable()
{
    if (!m_diagnostic || m_diagnosticMatrix.IsEmpty())
        return;
    // The cell types an analysis lists now: enabled, with profiles, in classification order.
    QList<CZV_CellType*> ordered;
    if (CZV_AllCellTypes* list = GetAllCellTypes()) {
        QList<CZV_CellType*> enabled;
        list->CollectEnabledCellTypesInOrder(enabled);
        for (CZV_CellType* cellType : enabled) {
            const CZV_AllCellTypeParameters* profiles = cellType->GetAllCellTypeParameters();
            if (profiles && profiles->GetChildCount() > 0)
                ordered.append(cellType);
        }
    }
    const qint32 n = qint32(ordered.size());
    if (n == 0 || m_diagnosticMatrix.GetRows() != n || m_diagnosticMatrix.GetCols() != n) {
        CPromptService::Warning(GetMainWindow(), tr("Oops"), tr("The model performance table could not be computed."));
        return;
    }
    NormalizePerformanceColumns(m_diagnosticMatrix);

    QStringList names;
    for (const CZV_CellType* cellType : ordered)
        names << cellType->GetStringProperty(kUserNameKey);
    const double performance = GetDoubleProperty(kModelPerformanceKey);
    m_performanceText = PerformanceClipboardText(names, m_diagnosticMatrix, performance);

    auto* dialog = new QDialog(GetMainWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Model Performance Table"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(5);
    layout->addWidget(new QLabel(tr("A well-contructed model will have values near 1.0 on the diagonal.") +
                                     QStringLiteral("\r\n") +
                                     tr("Cells show probabilities of correctly assigning events to that cell type.") +
                                     QStringLiteral("\r\n"),
                                 dialog));
    auto* table = new QTableWidget(n, n, dialog);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setHorizontalHeaderLabels(names);
    table->setVerticalHeaderLabels(names);
    for (qint32 i = 0; i < n; ++i)
        for (qint32 j = 0; j < n; ++j)
            table->setItem(i, j, new QTableWidgetItem(PerformanceValueText(m_diagnosticMatrix[i][j])));
    layout->addWidget(table);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(TotalPerformanceText(performance), dialog), 0, Qt::AlignLeft);
    row->addStretch();
    auto* copy = new QPushButton(tr("Copy to Clipboard"), dialog);
    connect(copy, &QPushButton::clicked, this, &CZV_CellTypeMap::OnCopyPerformanceToClipboard);
    row->addWidget(copy, 0, Qt::AlignRight);
    layout->addLayout(row);

    CPromptService::Instance().ShowWindow(dialog);
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
}

void CZV_CellTypeMap::OnCopyPerformanceToClipboard()
{
    if (m_performanceText.isEmpty())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_performanceText);
}
