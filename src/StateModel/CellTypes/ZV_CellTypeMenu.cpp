// The cell type page's context menu (add, duplicate, delete, edit, reorder cell types).  The page
// layer shows the menu and the questions go through the prompt service; what the user chose
// becomes script text for the command processor.

#include "StateModel/CellTypes/ZV_CellType.h"

#include "Utilities/ScriptQuoting.h"
#include "Platform/LogCalls.h"
#include "StateModel/CellTypes/ZV_CellTypePageLayer.h"
#include "Utilities/CPromptService.h"

namespace {

// The entries keep their untranslated texts: scripts and logs name them.
const QString kAdd = QStringLiteral("Add Celltype");
const QString kDuplicate = QStringLiteral("Duplicate Celltype");
const QString kRemove = QStringLiteral("Delete Celltype");
const QString kEdit = QStringLiteral("Edit Celltype...");
const QString kReorder = QStringLiteral("Reorder Celltypes");

}  // namespace

QStringList CZV_CellType::ContextMenuEntries()
{
    return {kAdd, kDuplicate, kRemove, kEdit, kReorder};
}

void CZV_CellType::RunContextMenu(const QPoint& globalPos)
{
    CZV_CellTypePageLayer* layer = CZV_CellTypePageLayer::Get();
    if (!m_editingUnlocked || !layer)
        return;
    const QString entry = layer->ChooseFromPageMenu(*this, ContextMenuEntries(), globalPos);
    if (!entry.isEmpty())
        RunContextMenuEntry(entry);
}

void CZV_CellType::RunContextMenuEntry(const QString& entry)
{
    if (!ContextMenuEntries().contains(entry))
        return;
    LogNameValue(QStringLiteral("Cell Type Context Menu"), GetStringProperty(kUserNameKey) + QStringLiteral(":") + entry,
                 kLogBasic);
    if (entry == kAdd) {
        DelayedSubmit(QStringLiteral("AddCellType(); AnalyzeData();"));
    } else if (entry == kDuplicate) {
        const CPromptService::Button answer = CPromptService::Question(
            GetMainWindow(), tr("Duplicate Cell Type"),
            tr("Should the new cell type's selection markers be linked to ") + GetName() + QStringLiteral("?"),
            CPromptService::Yes | CPromptService::No | CPromptService::Cancel);
        if (answer != CPromptService::Yes && answer != CPromptService::No)
            return;
        const QString link = answer == CPromptService::Yes ? QStringLiteral("Link") : QStringLiteral("NoLink");
        DelayedSubmit(QStringLiteral("DuplicateCellType(") + ScriptQuote(GetName()) + QStringLiteral(",") +
                      ScriptQuote(link) + QStringLiteral("); AnalyzeData();"));
    } else if (entry == kRemove) {
        if (CPromptService::Question(GetMainWindow(), tr("Are You Sure?"),
                                     tr("Are you sure you want to delete this cell type?  "),
                                     CPromptService::Yes | CPromptService::No) == CPromptService::Yes)
            SubmitDeleteSelf();
    } else if (entry == kEdit) {
        EditCommonProperties();
    } else if (entry == kReorder) {
        DelayedSubmit(QStringLiteral("CZV_AllCellTypes.Edit(\"Modeless\");"));
    }
}
