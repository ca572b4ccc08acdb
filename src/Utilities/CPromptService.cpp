#include "Utilities/CPromptService.h"

#include "Utilities/CSilentPromptService.h"

#include <atomic>
#include <cmath>

namespace {

std::unique_ptr<CPromptService>& InstalledService()
{
    static std::unique_ptr<CPromptService> installed;
    return installed;
}

std::atomic<CPromptService::DefaultService>& DefaultServiceSlot()
{
    static std::atomic<CPromptService::DefaultService> slot{nullptr};
    return slot;
}

CPromptService::Button Show(CPromptService::Icon icon, QWidget* parent, const QString& title, const QString& text,
                            CPromptService::Buttons buttons, CPromptService::Button defaultButton)
{
    CPromptService::Message message;
    message.title = title;
    message.text = text;
    message.icon = icon;
    message.buttons = buttons;
    message.defaultButton = defaultButton;
    message.parent = parent;
    return CPromptService::Instance().ShowMessage(message);
}

QStringList AskFiles(CPromptService::FileMode mode, QWidget* parent, const QString& caption,
                     const QString& folder, const QString& filter)
{
    CPromptService::FileRequest request;
    request.mode = mode;
    request.caption = caption;
    request.folder = folder;
    request.filter = filter;
    request.parent = parent;
    return CPromptService::Instance().GetFiles(request);
}

QString FirstOrEmpty(const QStringList& paths)
{
    return paths.isEmpty() ? QString() : paths.first();
}

CPromptService::ButtonRole RoleOf(CPromptService::Button button)
{
    switch (button)
    {
    case CPromptService::Cancel:
    case CPromptService::Close:
    case CPromptService::Abort:
        return CPromptService::RejectRole;
    case CPromptService::No:
    case CPromptService::NoToAll:
        return CPromptService::NoRole;
    case CPromptService::Yes:
    case CPromptService::YesToAll:
        return CPromptService::YesRole;
    case CPromptService::Discard:
        return CPromptService::DestructiveRole;
    case CPromptService::Help:
        return CPromptService::HelpRole;
    case CPromptService::Apply:
        return CPromptService::ApplyRole;
    case CPromptService::Reset:
    case CPromptService::RestoreDefaults:
        return CPromptService::ResetRole;
    default:
        return CPromptService::AcceptRole;
    }
}

}  // namespace

CPromptService& CPromptService::Instance()
{
    auto& installed = InstalledService();
    if (installed)
        return *installed;
    if (const DefaultService service = DefaultServiceSlot().load())
        return service();
    static CSilentPromptService silent;
    return silent;
}

void CPromptService::SetDefaultService(DefaultService service) { DefaultServiceSlot().store(service); }

std::unique_ptr<CPromptService> CPromptService::Install(std::unique_ptr<CPromptService> service)
{
    auto previous = std::move(InstalledService());
    InstalledService() = std::move(service);
    return previous;
}

CPromptService::Button CPromptService::Information(QWidget* parent, const QString& title, const QString& text,
                                                   Buttons buttons, Button defaultButton)
{
    return Show(Icon::Information, parent, title, text, buttons, defaultButton);
}

CPromptService::Button CPromptService::Warning(QWidget* parent, const QString& title, const QString& text,
                                               Buttons buttons, Button defaultButton)
{
    return Show(Icon::Warning, parent, title, text, buttons, defaultButton);
}

CPromptService::Button CPromptService::Critical(QWidget* parent, const QString& title, const QString& text,
                                                Buttons buttons, Button defaultButton)
{
    return Show(Icon::Critical, parent, title, text, buttons, defaultButton);
}

CPromptService::Button CPromptService::Question(QWidget* parent, const QString& title, const QString& text,
                                                Buttons buttons, Button defaultButton)
{
    return Show(Icon::Question, parent, title, text, buttons, defaultButton);
}

void CPromptService::TimedPopup(const QString& text, int seconds, QWidget* parent)
{
    TimedMessage message;
    message.text = text;
    message.seconds = seconds;
    message.parent = parent;
    Instance().ShowTimedMessage(message);
}

void CPromptService::TimedDialog(const QString& title, const QString& text, int seconds, QWidget* parent)
{
    TimedMessage message;
    message.title = title;
    message.text = text;
    message.seconds = seconds;
    message.popup = false;
    message.parent = parent;
    Instance().ShowTimedMessage(message);
}

std::optional<QString> CPromptService::AskText(QWidget* parent, const QString& title, const QString& label,
                                               const QString& text, Echo echo)
{
    TextInput input;
    input.title = title;
    input.label = label;
    input.text = text;
    input.echo = echo;
    input.parent = parent;
    return Instance().GetText(input);
}

std::optional<int> CPromptService::AskInteger(QWidget* parent, const QString& title, const QString& label, int value,
                                              int minimum, int maximum, int step)
{
    NumberInput input;
    input.title = title;
    input.label = label;
    input.value = value;
    input.minimum = minimum;
    input.maximum = maximum;
    input.decimals = 0;
    input.step = step;
    input.parent = parent;
    const std::optional<double> number = Instance().GetNumber(input);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return int(std::clamp(std::round(*number), double(minimum), double(maximum)));
}

QString CPromptService::OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
{
    return FirstOrEmpty(AskFiles(FileMode::Open, parent, caption, folder, filter));
}

QStringList CPromptService::OpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                                          const QString& filter)
{
    return AskFiles(FileMode::OpenMany, parent, caption, folder, filter);
}

QString CPromptService::SaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
{
    return FirstOrEmpty(AskFiles(FileMode::Save, parent, caption, folder, filter));
}

QString CPromptService::FolderName(QWidget* parent, const QString& caption, const QString& folder)
{
    return FirstOrEmpty(AskFiles(FileMode::Folder, parent, caption, folder, {}));
}

QList<CPromptService::Button> CPromptService::ButtonList(Buttons buttons)
{
    QList<Button> list;
    for (quint32 bit = FirstButton; bit <= quint32(LastButton); bit <<= 1)
    {
        const auto button = static_cast<Button>(bit);
        if (buttons.testFlag(button))
            list.append(button);
    }
    if (list.isEmpty())
        list.append(Ok);
    return list;
}

CPromptService::Button CPromptService::EscapeButton(Buttons buttons)
{
    const QList<Button> list = ButtonList(buttons);
    // A Cancel button always answers Escape.
    if (list.contains(Cancel))
        return Cancel;
    QList<ButtonRole> roles;
    for (Button button : list)
        roles.append(RoleOf(button));
    const int index = EscapeIndex(roles);
    return index < 0 ? NoButton : list[index];
}

int CPromptService::EscapeIndex(const QList<ButtonRole>& roles)
{
    if (roles.size() == 1)
        return 0;
    for (ButtonRole wanted : {RejectRole, NoRole})
    {
        // Two buttons of one role are ambiguous; Qt then looks at the next role.
        if (roles.count(wanted) == 1)
            return int(roles.indexOf(wanted));
    }
    return -1;
}

CPromptService::Button CPromptService::TimeoutButton(const Message& message)
{
    const QList<Button> list = ButtonList(message.buttons);
    if (list.contains(message.defaultButton))
        return message.defaultButton;
    const Button escape = EscapeButton(message.buttons);
    return escape != NoButton ? escape : list.first();
}
