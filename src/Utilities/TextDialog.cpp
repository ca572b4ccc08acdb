#include "Utilities/TextDialog.h"

#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTextEdit>

namespace zv {

void ShowTextDialog(const QString& title, const QString& text)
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

}  // namespace zv
