// The model performance table window: the contingency table of the last diagnostic analysis,
// normalised column by column, with the overall performance and a copy to the clipboard.

#include "StateModel/Document/ZV_CellTypeMap.h"

#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ModelPerformanceTable.h"
#include "SmartSystem/CWidgetServices.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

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

    // The table in a window of its own; its cells may be typed over, which changes nothing.
    CWidgetServices::Listing listing;
    listing.title = tr("Model Performance Table");
    listing.headers = names;
    listing.rowHeaders = names;
    for (qint32 i = 0; i < n; ++i) {
        QStringList row;
        for (qint32 j = 0; j < n; ++j)
            row << PerformanceValueText(m_diagnosticMatrix[i][j]);
        listing.rows << row;
    }
    listing.sortColumn = -1;
    listing.note = tr("A well-contructed model will have values near 1.0 on the diagonal.") + QStringLiteral("\r\n") +
                   tr("Cells show probabilities of correctly assigning events to that cell type.") +
                   QStringLiteral("\r\n");
    listing.footer = TotalPerformanceText(performance);
    CWidgetServices::EditorButton copy;
    copy.text = tr("Copy to Clipboard");
    copy.context = this;
    copy.clicked = [this] { OnCopyPerformanceToClipboard(); };
    listing.buttons << copy;
    listing.modeless = true;
    listing.fitToContents = true;
    listing.readOnly = false;
    CWidgetServices::ShowListing(listing);
}

void CZV_CellTypeMap::OnCopyPerformanceToClipboard()
{
    if (m_performanceText.isEmpty())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_performanceText);
}
