// The text dialog of zv::ShowTextDialog (Utilities/TextDialog.h).

#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "Utilities/TextDialog.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTextEdit>

namespace {

void ShowInDialog(const QString& title, const QString& text)
{
    QDialog dialog(CUtils::GetMainWindow(nullptr));
    dialog.setWindowTitle(title);
    auto* layout = new QHBoxLayout(&dialog);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(5);
    auto* textEdit = new QTextEdit(&dialog);
    textEdit->setPlainText(text);
    layout->addWidget(textEdit);
    CPromptService::Instance().ExecDialog(&dialog);
}

const bool s_entered = (zv::SetTextDialogShower(&ShowInDialog), true);

}  // namespace
