#pragma once
// The method archive's dialogs answered as a user answers them on screen, for the roads that
// archive a method and extract it again: the archive dialog accepted with its proposals and the
// tags typed; the search dialog searched by tags, its first row extracted under a name.

#include "App/ExtractArchiveDlg.h"
#include "App/SaveArchiveDlg.h"
#include "App/SearchArchive.h"
#include "StateModel/Methods/ArchiveCatalogueModel.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>

namespace zv::test {

// The archive dialog accepted with its proposals, the tags typed; what it showed (title, method,
// archive name, location, note) lands in seen.
inline void AnswerArchiveDialog(CScriptedPromptService& prompts, const QString& tags, QStringList* seen = nullptr)
{
    prompts.Expect(CScriptedPromptService::Answer::Dialog([tags, seen](QDialog* shown) {
        auto* dialog = dynamic_cast<CSaveArchiveDlg*>(shown);
        if (!dialog)
            return int(QDialog::Rejected);
        if (seen)
            *seen = {dialog->windowTitle(), dialog->GetMethodList()->currentText(), dialog->GetArchiveNameField()->text(),
                     dialog->GetLocationField()->text(), dialog->GetNoteLabel()->text()};
        dialog->GetTagsField()->setText(tags);
        return int(QDialog::Accepted);
    }));
}

// The search dialog: tags searched, the first row extracted as name (none: nothing extracted);
// the rows seen (archive names) and the shown column titles land in the lists.
inline void AnswerSearchDialog(CScriptedPromptService& prompts, const QString& tags, const QString& name,
                               QStringList* rows, QStringList* titles = nullptr)
{
    prompts.Expect(CScriptedPromptService::Answer::Dialog([tags, name, rows, titles](QDialog* shown) {
        auto* dialog = dynamic_cast<CSearchArchive*>(shown);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->GetTagsField()->setText(tags);
        dialog->Search();
        CArchiveCatalogueModel* model = dialog->GetModel();
        for (int row = 0; row < model->rowCount(); ++row)
            rows->append(model->CellText(row, 2));
        if (titles) {
            QHeaderView* header = dialog->GetTable()->horizontalHeader();
            for (int visual = 0; visual < header->count(); ++visual)
                titles->append(model->headerData(header->logicalIndex(visual), Qt::Horizontal).toString());
        }
        if (name.isEmpty() || model->rowCount() == 0)
            return int(QDialog::Rejected);
        dialog->GetTable()->setCurrentIndex(model->index(0, 0));
        dialog->Extract();
        return dialog->result();
    }));
    if (name.isEmpty())
        return;
    prompts.Expect(CScriptedPromptService::Answer::Dialog([name](QDialog* inner) {
        auto* extract = dynamic_cast<CExtractArchiveDlg*>(inner);
        if (!extract)
            return int(QDialog::Rejected);
        extract->GetNameField()->setText(name);
        return int(QDialog::Accepted);
    }));
}

}  // namespace zv::test
