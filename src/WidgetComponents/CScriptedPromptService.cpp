#include "WidgetComponents/CScriptedPromptService.h"

#include "WidgetComponents/CTimedMessage.h"

#include <QtWidgets/QMenu>

#include <algorithm>
#include <cmath>

namespace {

using Kind = CScriptedPromptService::Kind;

QString KindName(Kind kind)
{
    switch (kind)
    {
    case Kind::Message: return QStringLiteral("Message");
    case Kind::Countdown: return QStringLiteral("Countdown");
    case Kind::Buttons: return QStringLiteral("Buttons");
    case Kind::Text: return QStringLiteral("Text");
    case Kind::Number: return QStringLiteral("Number");
    case Kind::Item: return QStringLiteral("Item");
    case Kind::Files: return QStringLiteral("Files");
    case Kind::Menu: return QStringLiteral("Menu");
    case Kind::Dialog: return QStringLiteral("Dialog");
    case Kind::Window: return QStringLiteral("Window");
    case Kind::Url: return QStringLiteral("Url");
    }
    return {};
}

// The text a user reads on a button or menu entry: without '&' mnemonics ("&&" is one '&') and
// without the shortcut after a tab.
QString PlainText(const QString& text)
{
    QString plain;
    const qsizetype end = text.contains(QLatin1Char('\t')) ? text.indexOf(QLatin1Char('\t')) : text.size();
    for (qsizetype i = 0; i < end; ++i)
    {
        if (text[i] == QLatin1Char('&'))
        {
            if (i + 1 < end && text[i + 1] == QLatin1Char('&'))
                plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}

CScriptedPromptService::Prompt FromMessage(Kind kind, const CPromptService::Message& message)
{
    CScriptedPromptService::Prompt prompt;
    prompt.kind = kind;
    prompt.title = message.title;
    prompt.text = message.text;
    prompt.informativeText = message.informativeText;
    prompt.detailedText = message.detailedText;
    prompt.icon = message.icon;
    prompt.buttons = message.buttons;
    prompt.defaultButton = message.defaultButton;
    prompt.parent = message.parent;
    prompt.windowIcon = message.windowIcon;
    prompt.checkBoxText = message.checkBoxText;
    return prompt;
}

// The filter a file dialog reports as selected: the one asked for when the list has it, else the
// first of the list.
QString SelectedFilter(const QString& filters, const QString& wanted)
{
    const QStringList list = filters.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (list.contains(wanted))
        return wanted;
    return list.isEmpty() ? QString() : list.first();
}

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
        else if (PlainText(action->text()) == text)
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

// ---------------------------------------------------------------------------------------------

CScriptedPromptService::Answer CScriptedPromptService::Answer::Button(CPromptService::Button button)
{
    Answer answer;
    answer.m_type = Type::Button;
    answer.m_button = button;
    return answer;
}

CScriptedPromptService::Answer CScriptedPromptService::Answer::Text(const QString& text)
{
    Answer answer;
    answer.m_type = Type::Text;
    answer.m_text = text;
    return answer;
}

CScriptedPromptService::Answer CScriptedPromptService::Answer::Number(double value)
{
    Answer answer;
    answer.m_type = Type::Number;
    answer.m_number = value;
    return answer;
}

CScriptedPromptService::Answer CScriptedPromptService::Answer::Choice(const QString& text)
{
    Answer answer;
    answer.m_type = Type::Choice;
    answer.m_text = text;
    return answer;
}

CScriptedPromptService::Answer CScriptedPromptService::Answer::Choice(int index)
{
    Answer answer;
    answer.m_type = Type::Choice;
    answer.m_index = index;
    answer.m_byIndex = true;
    return answer;
}

CScriptedPromptService::Answer CScriptedPromptService::Answer::Files(const QStringList& paths)
{
    Answer answer;
    answer.m_type = Type::Files;
    answer.m_paths = paths;
    return answer;
}

CScriptedPromptService::Answer CScriptedPromptService::Answer::DialogResult(int result)
{
    return Dialog([result](QDialog*) { return result; });
}

CScriptedPromptService::Answer CScriptedPromptService::Answer::Dialog(std::function<int(QDialog*)> handler)
{
    Answer answer;
    answer.m_type = Type::Dialog;
    answer.m_handler = std::move(handler);
    return answer;
}

CScriptedPromptService::Answer CScriptedPromptService::Answer::UrlOpened(bool opened)
{
    Answer answer;
    answer.m_type = Type::Url;
    answer.m_opened = opened;
    return answer;
}

CScriptedPromptService::Answer CScriptedPromptService::Answer::Cancel()
{
    return Answer();
}

CScriptedPromptService::Answer CScriptedPromptService::Answer::ForTitle(const QString& title) const
{
    Answer answer = *this;
    answer.m_title = title;
    return answer;
}

CScriptedPromptService::Answer CScriptedPromptService::Answer::Ticked() const
{
    Answer answer = *this;
    answer.m_ticked = true;
    return answer;
}

QString CScriptedPromptService::Prompt::Describe() const
{
    QString line = KindName(kind);
    if (!title.isEmpty())
        line += QStringLiteral(" \"%1\"").arg(title);
    if (!text.isEmpty())
        line += QStringLiteral(": ") + text;
    else if (!label.isEmpty())
        line += QStringLiteral(": ") + label;
    else if (!url.isEmpty())
        line += QStringLiteral(": ") + url.toString();
    if (!note.isEmpty())
        line += QStringLiteral(" [%1]").arg(note);
    return line;
}

// ---------------------------------------------------------------------------------------------

CScriptedPromptService& CScriptedPromptService::Expect(Answer answer)
{
    m_answers.push_back(std::move(answer));
    return *this;
}

QList<CScriptedPromptService::Prompt> CScriptedPromptService::Unanswered() const
{
    QList<Prompt> unanswered;
    for (const Prompt& prompt : m_prompts)
        if (!prompt.answered)
            unanswered.append(prompt);
    return unanswered;
}

QString CScriptedPromptService::UnansweredReport() const
{
    QStringList lines;
    for (const Prompt& prompt : m_prompts)
        if (!prompt.answered)
            lines.append(prompt.Describe());
    return lines.join(QLatin1Char('\n'));
}

QList<QWidget*> CScriptedPromptService::Windows() const
{
    QList<QWidget*> windows;
    for (const Prompt& prompt : m_prompts)
        if (prompt.kind == Kind::Window && prompt.widget)
            windows.append(prompt.widget.data());
    return windows;
}

const CScriptedPromptService::Answer* CScriptedPromptService::Next(Prompt& prompt,
                                                                   std::initializer_list<Answer::Type> types)
{
    static const char* const typeNames[] = {"Button", "Text", "Number", "Choice", "Files", "Dialog", "Url", "Cancel"};
    if (m_answers.empty())
    {
        prompt.note = QStringLiteral("no scripted answer");
        return nullptr;
    }
    const Answer& answer = m_answers.front();
    if (answer.m_title && *answer.m_title != prompt.title)
    {
        prompt.note = QStringLiteral("the next answer is for \"%1\"").arg(*answer.m_title);
        return nullptr;
    }
    if (std::find(types.begin(), types.end(), answer.m_type) == types.end())
    {
        prompt.note = QStringLiteral("the next answer is a %1 answer").arg(QLatin1String(typeNames[int(answer.m_type)]));
        return nullptr;
    }
    return &answer;
}

void CScriptedPromptService::Consume(Prompt& prompt)
{
    m_answers.pop_front();
    prompt.answered = true;
    prompt.note.clear();
}

void CScriptedPromptService::Refuse(Prompt& prompt, const QString& reason)
{
    prompt.note = reason;
}

int CScriptedPromptService::Record(Prompt prompt)
{
    m_prompts.append(std::move(prompt));
    return int(m_prompts.size()) - 1;
}

CPromptService::Button CScriptedPromptService::AnswerButton(Prompt& prompt, CPromptService::Button cancelButton,
                                                                 CPromptService::Button fallback)
{
    CPromptService::Button result = fallback;
    if (const Answer* answer = Next(prompt, {Answer::Type::Button, Answer::Type::Cancel}))
    {
        const CPromptService::Button button =
            answer->m_type == Answer::Type::Cancel ? cancelButton : answer->m_button;
        if (button != CPromptService::NoButton && ButtonList(prompt.buttons).contains(button))
        {
            result = button;
            prompt.checkBoxTicked = !prompt.checkBoxText.isEmpty() && answer->m_ticked;
            Consume(prompt);
        }
        else if (answer->m_type == Answer::Type::Cancel)
            Refuse(prompt, QStringLiteral("the box has no Escape button"));
        else
            Refuse(prompt, QStringLiteral("the box has no button 0x%1").arg(quint32(button), 0, 16));
    }
    Record(prompt);
    return result;
}

CPromptService::Button CScriptedPromptService::ShowMessage(const Message& message)
{
    Prompt prompt = FromMessage(Kind::Message, message);
    CPromptService::Button fallback = EscapeButton(message.buttons);
    if (m_defaults.button != CPromptService::NoButton && ButtonList(message.buttons).contains(m_defaults.button))
        fallback = m_defaults.button;
    const CPromptService::Button answer = AnswerButton(prompt, EscapeButton(message.buttons), fallback);
    if (message.checkBoxChecked)
        *message.checkBoxChecked = m_prompts.last().checkBoxTicked;
    return answer;
}

CPromptService::Button CScriptedPromptService::ShowCountdown(const Countdown& countdown)
{
    Prompt prompt = FromMessage(Kind::Countdown, countdown.message);
    prompt.seconds = countdown.seconds;
    const CPromptService::Button timeout = TimeoutButton(countdown.message);
    return AnswerButton(prompt, timeout, timeout);
}

int CScriptedPromptService::ChooseButton(const ButtonChoice& choice)
{
    Prompt prompt = FromMessage(Kind::Buttons, choice.message);
    prompt.buttons = CPromptService::NoButton;
    prompt.defaultButton = CPromptService::NoButton;
    prompt.current = choice.defaultIndex;
    QList<CPromptService::ButtonRole> roles;
    for (const TextButton& button : choice.buttons)
    {
        prompt.items.append(PlainText(button.text));
        roles.append(button.role);
    }
    const int escape = EscapeIndex(roles);
    int result = escape;
    if (const Answer* answer = Next(prompt, {Answer::Type::Choice, Answer::Type::Cancel}))
    {
        int index = -1;
        if (answer->m_type == Answer::Type::Cancel)
            index = escape;
        else
            index = answer->m_byIndex ? answer->m_index : int(prompt.items.indexOf(answer->m_text));
        if (index >= 0 && index < prompt.items.size())
        {
            result = index;
            Consume(prompt);
        }
        else
            Refuse(prompt, answer->m_type == Answer::Type::Cancel ? QStringLiteral("the box has no Escape button")
                                                                  : QStringLiteral("the box has no such button"));
    }
    Record(prompt);
    return result;
}

std::optional<QString> CScriptedPromptService::GetText(const TextInput& input)
{
    Prompt prompt;
    prompt.kind = Kind::Text;
    prompt.title = input.title;
    prompt.label = input.label;
    prompt.initialText = input.text;
    prompt.echo = input.echo;
    prompt.multiLine = input.multiLine;
    prompt.parent = input.parent;
    std::optional<QString> result;
    if (const Answer* answer = Next(prompt, {Answer::Type::Text, Answer::Type::Cancel}))
    {
        if (answer->m_type == Answer::Type::Text)
            result = answer->m_text;
        Consume(prompt);
    }
    Record(prompt);
    return result;
}

std::optional<double> CScriptedPromptService::GetNumber(const NumberInput& input)
{
    Prompt prompt;
    prompt.kind = Kind::Number;
    prompt.title = input.title;
    prompt.label = input.label;
    prompt.value = input.value;
    prompt.minimum = input.minimum;
    prompt.maximum = input.maximum;
    prompt.decimals = input.decimals;
    prompt.step = input.step;
    prompt.parent = input.parent;
    std::optional<double> result;
    if (const Answer* answer = Next(prompt, {Answer::Type::Number, Answer::Type::Cancel}))
    {
        if (answer->m_type == Answer::Type::Cancel)
            Consume(prompt);
        else
        {
            // The dialog shows and returns the number at the precision it asks for.
            const double scale = std::pow(10.0, std::clamp(input.decimals, 0, 15));
            const double value = std::round(answer->m_number * scale) / scale;
            if (std::isfinite(value) && value >= input.minimum && value <= input.maximum)
            {
                result = value;
                Consume(prompt);
            }
            else
                Refuse(prompt, QStringLiteral("%1 is outside %2 to %3").arg(answer->m_number).arg(input.minimum).arg(input.maximum));
        }
    }
    Record(prompt);
    return result;
}

std::optional<QString> CScriptedPromptService::GetItem(const ItemChoice& choice)
{
    Prompt prompt;
    prompt.kind = Kind::Item;
    prompt.title = choice.title;
    prompt.label = choice.label;
    prompt.items = choice.items;
    prompt.current = choice.current;
    prompt.editable = choice.editable;
    prompt.parent = choice.parent;
    std::optional<QString> result;
    if (const Answer* answer = Next(prompt, {Answer::Type::Choice, Answer::Type::Cancel}))
    {
        if (answer->m_type == Answer::Type::Cancel)
            Consume(prompt);
        else if (answer->m_byIndex ? answer->m_index >= 0 && answer->m_index < choice.items.size()
                                      : choice.editable || choice.items.contains(answer->m_text))
        {
            result = answer->m_byIndex ? choice.items[answer->m_index] : answer->m_text;
            Consume(prompt);
        }
        else
            Refuse(prompt, QStringLiteral("no such item"));
    }
    Record(prompt);
    return result;
}

QStringList CScriptedPromptService::GetFiles(const FileRequest& request)
{
    Prompt prompt;
    prompt.kind = Kind::Files;
    prompt.title = request.caption;
    prompt.fileMode = request.mode;
    prompt.folder = request.folder;
    prompt.filter = request.filter;
    prompt.selectedFilter = request.selectedFilter;
    prompt.parent = request.parent;
    QStringList result;
    if (const Answer* answer = Next(prompt, {Answer::Type::Files, Answer::Type::Cancel}))
    {
        QStringList paths = answer->m_type == Answer::Type::Files ? answer->m_paths : QStringList();
        paths.removeAll(QString());
        if (paths.size() > 1 && request.mode != FileMode::OpenMany)
            Refuse(prompt, QStringLiteral("%1 paths for a single-path dialog").arg(paths.size()));
        else
        {
            result = paths;
            Consume(prompt);
        }
    }
    if (!result.isEmpty() && request.selectedFilterOut && request.mode != FileMode::Folder)
        *request.selectedFilterOut = SelectedFilter(request.filter, request.selectedFilter);
    Record(prompt);
    return result;
}

QAction* CScriptedPromptService::ChooseFromMenu(QMenu* menu, const QPoint& globalPos)
{
    Prompt prompt;
    prompt.kind = Kind::Menu;
    if (!menu)
    {
        prompt.note = QStringLiteral("no menu");
        Record(prompt);
        return nullptr;
    }
    // A menu that fills itself when it is about to show is filled before it is read.
    emit menu->aboutToShow();
    prompt.title = PlainText(menu->title());
    prompt.widget = menu;
    prompt.widgetClass = QString::fromLatin1(menu->metaObject()->className());
    prompt.parent = menu->parentWidget();
    const QList<QAction*> entries = MenuEntries(menu);
    for (const QAction* action : entries)
        prompt.items.append(PlainText(action->text()));

    QAction* chosen = nullptr;
    if (const Answer* answer = Next(prompt, {Answer::Type::Choice, Answer::Type::Cancel}))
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
            Consume(prompt);
        else if (!action)
            Refuse(prompt, QStringLiteral("no such menu entry"));
        else if (action->menu())
            Refuse(prompt, QStringLiteral("\"%1\" opens a submenu").arg(PlainText(action->text())));
        else if (!action->isEnabled() || !action->isVisible())
            Refuse(prompt, QStringLiteral("\"%1\" cannot be chosen").arg(PlainText(action->text())));
        else
        {
            chosen = action;
            Consume(prompt);
        }
    }
    Record(prompt);
    emit menu->aboutToHide();
    if (!chosen)
        return nullptr;
    // As a real menu does, the action triggers (its menus report it through their triggered
    // signals); the handlers may delete it.
    const QPointer<QAction> guard(chosen);
    chosen->trigger();
    return guard.data();
}

int CScriptedPromptService::ExecDialog(QDialog* dialog)
{
    Prompt prompt;
    prompt.kind = Kind::Dialog;
    if (!dialog)
    {
        prompt.note = QStringLiteral("no dialog");
        Record(prompt);
        return QDialog::Rejected;
    }
    prompt.title = dialog->windowTitle();
    prompt.widget = dialog;
    prompt.widgetClass = QString::fromLatin1(dialog->metaObject()->className());
    prompt.parent = dialog->parentWidget();

    // The answer is taken before the dialog runs: prompts the dialog raises take the next ones.
    std::function<int(QDialog*)> handler;
    int wanted = m_defaults.dialogResult;
    if (const Answer* answer = Next(prompt, {Answer::Type::Dialog, Answer::Type::Cancel}))
    {
        if (answer->m_type == Answer::Type::Dialog)
            handler = answer->m_handler;
        else
            wanted = QDialog::Rejected;
        Consume(prompt);
    }
    const int index = Record(prompt);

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
        m_prompts[index].answered = false;
        m_prompts[index].note = QStringLiteral("the dialog did not close with result %1").arg(wanted);
        dialog->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        return QDialog::Rejected;
    }
    const int result = dialog->result();
    if (deleteOnClose)
        delete dialog;
    return result;
}

void CScriptedPromptService::ShowWindow(QWidget* window)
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
    Record(prompt);
}

bool CScriptedPromptService::OpenUrl(const QUrl& url)
{
    Prompt prompt;
    prompt.kind = Kind::Url;
    prompt.url = url;
    bool opened = m_defaults.urlOpened;
    if (const Answer* answer = Next(prompt, {Answer::Type::Url, Answer::Type::Cancel}))
    {
        opened = answer->m_type == Answer::Type::Url && answer->m_opened;
        Consume(prompt);
    }
    Record(prompt);
    return opened;
}

void CScriptedPromptService::ShowTimedMessage(const TimedMessage& message)
{
    CTimedMessage::Show(message);
}

// ---------------------------------------------------------------------------------------------

CScriptedPromptGuard::CScriptedPromptGuard()
{
    auto service = std::make_unique<CScriptedPromptService>();
    m_service = service.get();
    m_previous = CPromptService::Install(std::move(service));
}

CScriptedPromptGuard::~CScriptedPromptGuard()
{
    // Windows shown without a parent and still up (a timed message whose clock never ran out)
    // end with the scope that answered them; a parent deletes its own.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : m_service->Windows())
        windows.append(window);
    for (const QPointer<QWidget>& window : windows) {
        if (window && !window->parentWidget())
            delete window.data();
    }
    CPromptService::Install(std::move(m_previous));
}
