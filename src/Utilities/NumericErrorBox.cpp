// The box in which the numerical routines' errors reach the user: CNRPlus reports through it,
// and it asks through the prompt service, so tests and batch runs answer it by script.

#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QCoreApplication>

namespace {

void ShowNumericError(const QString& message)
{
    CPromptService::Message box;
    box.title = QCoreApplication::translate("CNRPlus", "CNRPlus Error");
    box.text = message + QCoreApplication::translate("CNRPlus", "\n Please contact technical support.");
    box.icon = CPromptService::Icon::Critical;
    box.buttons = CPromptService::Ok;
    box.parent = CUtils::GetMainWindow(nullptr);
    CPromptService::Instance().ShowMessage(box);
}

const bool s_entered = (CNRPlus::SetErrorBox(&ShowNumericError), true);

}  // namespace
