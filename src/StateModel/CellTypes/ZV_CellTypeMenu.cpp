// The cell type page's context menu (add, duplicate, delete, edit, reorder cell types) and its
// double click.  The menu and its questions go through the prompt service; what the user chose
// becomes script text for the command processor.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "Utilities/ScriptQuoting.h"
#include "Platform/LogCalls.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>

void CZV_CellType::RunContextMenu(const QPoint& globalPos)
{
    if (!m_editingUnlocked)
        return;
    // The entries keep their untranslated texts: scripts and logs name them.
    const QString add = QStringLiteral("Add Celltype");
    const QString duplicate = QStringLiteral("Duplicate Celltype");
    const QString remove = QStringLiteral("Delete Celltype");
    const QString edit = QStringLiteral("Edit Celltype...");
    const QString reorder = QStringLiteral("Reorder Celltypes");
    QMenu menu(this);
    for (const QString& text : {add, duplicate, remove, edit, reorder})
        menu.addAction(text);
    const QAction* chosen = CPromptService::Instance().ChooseFromMenu(&menu, globalPos);
    if (!chosen)
        return;
    const QString entry = chosen->text();
    LogNameValue(QStringLiteral("Cell Type Context Menu"), GetStringProperty(kUserNameKey) + QStringLiteral(":") + entry,
                 kLogBasic);
    if (entry == add) {
        DelayedSubmit(QStringLiteral("AddCellType(); AnalyzeData();"));
    } else if (entry == duplicate) {
        const CPromptService::Button answer = CPromptService::Question(
            GetMainWindow(), tr("Duplicate Cell Type"),
            tr("Should the new cell type's selection markers be linked to ") + GetName() + QStringLiteral("?"),
            CPromptService::Yes | CPromptService::No | CPromptService::Cancel);
        if (answer != CPromptService::Yes && answer != CPromptService::No)
            return;
        const QString link = answer == CPromptService::Yes ? QStringLiteral("Link") : QStringLiteral("NoLink");
        DelayedSubmit(QStringLiteral("DuplicateCellType(") + ScriptQuote(GetName()) + QStringLiteral(",") +
                      ScriptQuote(link) + QStringLiteral("); AnalyzeData();"));
    } else if (entry == remove) {
        if (CPromptService::Question(GetMainWindow(), tr("Are You Sure?"),
                                     tr("Are you sure you want to delete this cell type?  "),
                                     CPromptService::Yes | CPromptService::No) == CPromptService::Yes)
            SubmitDeleteSelf();
    } else if (entry == edit) {
        EditCommonProperties();
    } else if (entry == reorder) {
        DelayedSubmit(QStringLiteral("CZV_AllCellTypes.Edit(\"Modeless\");"));
    }
}

void CZV_CellType::contextMenuEvent(QContextMenuEvent* event)
{
    RunContextMenu(event->globalPos());
    event->accept();
}

void CZV_CellType::mouseDoubleClickEvent(QMouseEvent* event)
{
    EditCommonProperties();
    event->accept();
}
