// The widgets that a check-box choice list (CQlxCBChoiceDlg) adds to the children editor: the
// instruction above the list in a larger font, and the Select All / Deselect All buttons.

#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>

namespace {

QWidget* MakeHeader(CEditSmart* editor, const QString& prompt, const QString& title)
{
    auto* dialog = dynamic_cast<QWidget*>(editor);
    if (dialog && !title.isEmpty())
        dialog->setWindowTitle(title);
    // The label is the editor's child.
    auto* label = new QLabel(prompt, dialog);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

void AddButtons(CQlxCBChoiceDlg* list, CEditSmart* editor, QWidget* first)
{
    QWidget* holder = first ? first : dynamic_cast<QWidget*>(editor);
    if (!holder)
        return;
    auto* selectAll = new QPushButton(CQlxCBChoiceDlg::tr("Select All"), holder);
    selectAll->setToolTip(CQlxCBChoiceDlg::tr("Select all the entries."));
    QObject::connect(selectAll, &QPushButton::clicked, list, &CQlxCBChoiceDlg::SelectAll);
    auto* deselectAll = new QPushButton(CQlxCBChoiceDlg::tr("Deselect All"), holder);
    QObject::connect(deselectAll, &QPushButton::clicked, list, &CQlxCBChoiceDlg::DeSelectAll);
    if (QLayout* layout = holder->layout()) {
        layout->addWidget(selectAll);
        layout->addWidget(deselectAll);
    }
}

[[maybe_unused]] const bool s_entered = (CQlxCBChoiceDlg::SetEditorWidgets({&MakeHeader, &AddButtons}), true);

}  // namespace
