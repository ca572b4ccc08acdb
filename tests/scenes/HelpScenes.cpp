// The quick-help window with a generated page, and the method dialog in both of its modes.

#include "SceneRegistry.h"

#include "App/NewSaveMethodDlg.h"
#include "Help/HelpEditor.h"
#include "Help/HelpPageBuilder.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CClock.h"
#include "Utilities/CDesktopLinks.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

namespace {

// The help files of the scenes go to a folder of their own, kept while the program runs.
const QTemporaryDir& SceneHelpRoot()
{
    static const QTemporaryDir root;
    return root;
}

// Runs the method dialog in the mode, takes its picture as the user would see it, and cancels it.
QString ShootMethodDialog(const zvscenes::SceneContext& scene, int mode)
{
    QTemporaryDir root;
    if (!root.isValid())
        return QStringLiteral("no temporary folder");
    CScriptedPromptGuard prompts;
    CManualClockGuard clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
    const QString library = root.path() + QStringLiteral("/Project Library/");
    CZV_MethodManager manager(QStringLiteral("Project Manager"), QString());
    manager.SetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey, library, CPropertyManager::kSilent);
    for (const auto& [name, readOnly] : {std::pair{"Base Panel", true}, std::pair{"Tube Panel", false}}) {
        const QString method = library + QString::fromUtf8(name) + QStringLiteral(".zvm");
        if (!QDir().mkpath(method) || !manager.WriteMethodVersion(method, 1, readOnly))
            return QStringLiteral("the method library could not be made");
    }
    manager.SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, QStringLiteral("Base Panel"),
                              CPropertyManager::kSilent);
    CNewSaveMethodDlg dialog(nullptr, &manager, mode);
    dialog.methodName = mode == CNewSaveMethodDlg::kNewMethod ? QString() : QStringLiteral("Tube Panel");
    dialog.location = QDir::toNativeSeparators(library);
    QString error = QStringLiteral("the dialog was not shown");
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* shown) {
        shown->resize(scene.size);
        shown->move(40, 40);
        shown->show();
        zvscenes::SettleWindows();
        error = zvscenes::ShootWindow(shown, scene.PngPath());
        return int(QDialog::Rejected);
    }));
    dialog.exec();
    return error;
}

}  // namespace

ZV_WIDGET_SCENE("Help", "help-window", 760, 560)
{
    CDesktopLinks::SetQuickHelpPath(SceneHelpRoot().path() + QStringLiteral("/QuickHelp/"));
    auto window = std::make_unique<CHelpEditor>(nullptr, QStringLiteral("p_Gate Editor.htm"), kPropertyHelpPage, nullptr);
    window->SetHelpHtml(
        BuildPropertyHelpPage(QStringLiteral("CD4 Gate"), kPropertyHelpPage)
        + HtmlDescription(QStringLiteral("Selects the helper T cells of the sample by their CD4 intensity."))
        + HtmlHeading(QStringLiteral("Region"))
        + HtmlPropertyEntry(QStringLiteral("Lower Bound"), QStringLiteral("Lowest intensity kept (0 to 262,144)"), false)
        + HtmlPropertyEntry(QStringLiteral("Upper Bound"), QStringLiteral("Highest intensity kept (0 to 262,144)"), false)
        + HtmlPropertyEntry(QStringLiteral("Event Count"), QStringLiteral("Events inside the region"), true)
        + HtmlHeading(QStringLiteral("Actions"))
        + HtmlPropertyEntry(QStringLiteral("OK"),
                            QStringLiteral("Click this button to accept the changes and close the dialog box."), false));
    return window;
}

ZV_FILE_SCENE("Help", "method-dialog-new", 720, 420)
{
    return ShootMethodDialog(scene, CNewSaveMethodDlg::kNewMethod);
}

ZV_FILE_SCENE("Help", "method-dialog-save-as", 720, 420)
{
    return ShootMethodDialog(scene, CNewSaveMethodDlg::kSaveMethodAs);
}
