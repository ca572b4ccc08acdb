#include "Utilities/CScriptedPromptService.h"

#include "WidgetComponents/CTimedMessage.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>

// The scripted answers to the prompts that are widgets: menus are read and their entries
// triggered, dialogs closed as a user closes them, windows recorded, timed messages built as the
// real ones.  Entered once, at start-up, into the scripted prompt service.

namespace {

// The actions a user can pick from the menu itself (no separators), in order.
QList<QAction*> MenuEntries(QMenu* menu)
{
    QList<QAction*> entries = menu->actions();
    entries.removeIf([](const QAction* action) { return action->isSeparator(); });
    return entries;
}

// Depth-first search for an action by its plain text, submenus included.
QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* action : MenuEntries(menu))
    {
        if (QMenu* sub = action->menu())
        {
            if (QAction* found = FindAction(sub, text))
                return found;
        }
        else if (CScriptedPromptService::PlainText(action->text()) == text)
            return action;
    }
    return nullptr;
}

void CloseDialog(QDialog* dialog, int result)
{
    if (result == QDialog::Accepted)
        dialog->accept();
    else if (result == QDialog::Rejected)
        dialog->reject();
    else
        dialog->done(result);
}

}  // namespace

struct CScriptedPromptService::WidgetPart
{
    static QAction* ChooseFromMenu(CScriptedPromptService& service, QMenu* menu, const QPoint& globalPos);
    static int ExecDialog(CScriptedPromptService& service, QDialog* dialog);
    static void ShowWindow(CScriptedPromptService& service, QWidget* window);
    static void ShowTimedMessage(const TimedMessage& message) { CTimedMessage::Show(message); }
    static void DeleteLooseWindows(CScriptedPromptService& service)
    {
        // Windows shown without a parent and still up (a timed message whose clock never ran out)
        // end with the scope that answered them; a parent deletes its own.
        QList<QPointer<QWidget>> windows;
        for (QWidget* window : service.Windows())
            windows.append(window);
        for (const QPointer<QWidget>& window : windows)
            if (window && !window->parentWidget())
                delete window.data();
    }
};

QList<QWidget*> CScriptedPromptService::Windows() const
{
    QList<QWidget*> windows;
    for (const Prompt& prompt : m_prompts)
        if (prompt.kind == Kind::Window && prompt.widget)
            windows.append(prompt.widget.data());
    return windows;
}

QAction* CScriptedPromptService::WidgetPart::ChooseFromMenu(CScriptedPromptService& service, QMenu* menu, const QPoint&)
{
    Prompt prompt;
    prompt.kind = Kind::Menu;
    if (!menu)
    {
        prompt.note = QStringLiteral("no menu");
        service.Record(prompt);
        return nullptr;
    }
    // A menu that fills itself when it is about to show is filled before it is read.
    emit menu->aboutToShow();
    prompt.title = CScriptedPromptService::PlainText(menu->title());
    prompt.widget = menu;
    prompt.widgetClass = QString::fromLatin1(menu->metaObject()->className());
    prompt.parent = menu->parentWidget();
    const QList<QAction*> entries = MenuEntries(menu);
    for (const QAction* action : entries)
        prompt.items.append(CScriptedPromptService::PlainText(action->text()));

    QAction* chosen = nullptr;
    if (const Answer* answer = service.Next(prompt, {Answer::Type::Choice, Answer::Type::Cancel}))
    {
        QAction* action = nullptr;
        if (answer->m_type == Answer::Type::Choice)
        {
            if (answer->m_byIndex)
                action = answer->m_index >= 0 && answer->m_index < entries.size() ? entries[answer->m_index] : nullptr;
            else
                action = FindAction(menu, answer->m_text);
        }
        if (answer->m_type == Answer::Type::Cancel)
            service.Consume(prompt);
        else if (!action)
            service.Refuse(prompt, QStringLiteral("no such menu entry"));
        else if (action->menu())
            service.Refuse(prompt, QStringLiteral("\"%1\" opens a submenu").arg(CScriptedPromptService::PlainText(action->text())));
        else if (!action->isEnabled() || !action->isVisible())
            service.Refuse(prompt, QStringLiteral("\"%1\" cannot be chosen").arg(CScriptedPromptService::PlainText(action->text())));
        else
        {
            chosen = action;
            service.Consume(prompt);
        }
    }
    service.Record(prompt);
    emit menu->aboutToHide();
    if (!chosen)
        return nullptr;
    // As a real menu does, the action triggers (its menus report it through their triggered
    // signals); the handlers may delete it.
    const QPointer<QAction> guard(chosen);
    chosen->trigger();
    return guard.data();
}

int CScriptedPromptService::WidgetPart::ExecDialog(CScriptedPromptService& service, QDialog* dialog)
{
    Prompt prompt;
    prompt.kind = Kind::Dialog;
    if (!dialog)
    {
        prompt.note = QStringLiteral("no dialog");
        service.Record(prompt);
        return QDialog::Rejected;
    }
    prompt.title = dialog->windowTitle();
    prompt.widget = dialog;
    prompt.widgetClass = QString::fromLatin1(dialog->metaObject()->className());
    prompt.parent = dialog->parentWidget();

    // The answer is taken before the dialog runs: prompts the dialog raises take the next ones.
    std::function<int(QDialog*)> handler;
    int wanted = service.m_defaults.dialogResult;
    if (const Answer* answer = service.Next(prompt, {Answer::Type::Dialog, Answer::Type::Cancel}))
    {
        if (answer->m_type == Answer::Type::Dialog)
            handler = answer->m_handler;
        else
            wanted = QDialog::Rejected;
        service.Consume(prompt);
    }
    const int index = service.Record(prompt);

    // As QDialog::exec does, a dialog that deletes itself on close is deleted once it has closed.
    const bool deleteOnClose = dialog->testAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const QPointer<QDialog> guard(dialog);
    bool finished = false;
    const QMetaObject::Connection connection =
        QObject::connect(dialog, &QDialog::finished, dialog, [&finished] { finished = true; });
    dialog->setResult(0);
    if (handler)
        wanted = handler(dialog);
    if (guard && !finished)
        CloseDialog(dialog, wanted);
    if (!guard)
        return wanted;  // the dialog destroyed itself while closing
    QObject::disconnect(connection);
    if (!finished)
    {
        // The dialog refused to close (its own checks failed); a user would still be looking at it.
        service.m_prompts[index].answered = false;
        service.m_prompts[index].note = QStringLiteral("the dialog did not close with result %1").arg(wanted);
        dialog->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        return QDialog::Rejected;
    }
    const int result = dialog->result();
    if (deleteOnClose)
        delete dialog;
    return result;
}

void CScriptedPromptService::WidgetPart::ShowWindow(CScriptedPromptService& service, QWidget* window)
{
    Prompt prompt;
    prompt.kind = Kind::Window;
    if (window)
    {
        prompt.title = window->windowTitle();
        prompt.widget = window;
        prompt.widgetClass = QString::fromLatin1(window->metaObject()->className());
        prompt.parent = window->parentWidget();
        prompt.answered = true;  // nothing to answer
    }
    else
        prompt.note = QStringLiteral("no window");
    service.Record(prompt);
}

namespace {

const bool kEntered = [] {
    CScriptedPromptService::WidgetHooks hooks;
    hooks.chooseFromMenu = &CScriptedPromptService::WidgetPart::ChooseFromMenu;
    hooks.execDialog = &CScriptedPromptService::WidgetPart::ExecDialog;
    hooks.showWindow = &CScriptedPromptService::WidgetPart::ShowWindow;
    hooks.showTimedMessage = &CScriptedPromptService::WidgetPart::ShowTimedMessage;
    hooks.deleteLooseWindows = &CScriptedPromptService::WidgetPart::DeleteLooseWindows;
    CScriptedPromptService::EnterWidgetHooks(hooks);
    return true;
}();

}  // namespace
