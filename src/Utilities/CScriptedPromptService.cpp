#include "Utilities/CScriptedPromptService.h"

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

}  // namespace

QString CScriptedPromptService::PlainText(const QString& text)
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
        prompt.items.append(CScriptedPromptService::PlainText(button.text));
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

CScriptedPromptService::WidgetHooks& CScriptedPromptService::Hooks()
{
    static WidgetHooks hooks;
    return hooks;
}

void CScriptedPromptService::EnterWidgetHooks(const WidgetHooks& hooks)
{
    Hooks() = hooks;
}

QAction* CScriptedPromptService::ChooseFromMenu(QMenu* menu, const QPoint& globalPos)
{
    if (const auto choose = Hooks().chooseFromMenu)
        return choose(*this, menu, globalPos);
    Prompt prompt;
    prompt.kind = Kind::Menu;
    prompt.note = QStringLiteral("no widgets to read the menu");
    Record(prompt);
    return nullptr;
}

int CScriptedPromptService::ExecDialog(QDialog* dialog)
{
    if (const auto exec = Hooks().execDialog)
        return exec(*this, dialog);
    Prompt prompt;
    prompt.kind = Kind::Dialog;
    prompt.note = QStringLiteral("no widgets to run the dialog");
    Record(prompt);
    return 0;  // QDialog::Rejected
}

void CScriptedPromptService::ShowWindow(QWidget* window)
{
    if (const auto show = Hooks().showWindow)
        return show(*this, window);
    Prompt prompt;
    prompt.kind = Kind::Window;
    prompt.note = QStringLiteral("no widgets to show the window");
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
    if (const auto show = Hooks().showTimedMessage)
        return show(message);
    // Without the widgets the message is what a window of its title and text would show.
    Prompt prompt;
    prompt.kind = Kind::Window;
    prompt.title = message.title;
    prompt.text = message.text;
    prompt.seconds = message.seconds;
    prompt.parent = message.parent;
    prompt.answered = true;
    Record(prompt);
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
    if (const auto deleteWindows = CScriptedPromptService::Hooks().deleteLooseWindows)
        deleteWindows(*m_service);
    CPromptService::Install(std::move(m_previous));
}
