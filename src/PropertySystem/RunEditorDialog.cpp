#include "PropertySystem/RunEditorDialog.h"

#include "Utilities/CPromptService.h"

#include <QtWidgets/QDialog>

int RunEditorDialog(QDialog* dialog, bool modal)
{
    if (!dialog)
        return 0;
    if (!modal) {
        CPromptService::Instance().ShowWindow(dialog);
        return -1;
    }
    return CPromptService::Instance().ExecDialog(dialog) == QDialog::Accepted ? 1 : 0;
}
