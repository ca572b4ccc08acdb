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

QMessageBox::StandardButton Show(CPromptService::Icon icon, QWidget* parent, const QString& title,
                                 const QString& text, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton)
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

QMessageBox::ButtonRole RoleOf(QMessageBox::StandardButton button)
{
    switch (button)
    {
    case QMessageBox::Cancel:
    case QMessageBox::Close:
    case QMessageBox::Abort:
        return QMessageBox::RejectRole;
    case QMessageBox::No:
    case QMessageBox::NoToAll:
        return QMessageBox::NoRole;
    case QMessageBox::Yes:
    case QMessageBox::YesToAll:
        return QMessageBox::YesRole;
    case QMessageBox::Discard:
        return QMessageBox::DestructiveRole;
    case QMessageBox::Help:
        return QMessageBox::HelpRole;
    case QMessageBox::Apply:
        return QMessageBox::ApplyRole;
    case QMessageBox::Reset:
    case QMessageBox::RestoreDefaults:
        return QMessageBox::ResetRole;
    default:
        return QMessageBox::AcceptRole;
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

QMessageBox::StandardButton CPromptService::Information(QWidget* parent, const QString& title, const QString& text,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton)
{
    return Show(Icon::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton CPromptService::Warning(QWidget* parent, const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    return Show(Icon::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton CPromptService::Critical(QWidget* parent, const QString& title, const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    return Show(Icon::Critical, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton CPromptService::Question(QWidget* parent, const QString& title, const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    return Show(Icon::Question, parent, title, text, buttons, defaultButton);
}

std::optional<QString> CPromptService::AskText(QWidget* parent, const QString& title, const QString& label,
                                               const QString& text, QLineEdit::EchoMode echo)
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

QList<QMessageBox::StandardButton> CPromptService::ButtonList(QMessageBox::StandardButtons buttons)
{
    QList<QMessageBox::StandardButton> list;
    for (quint32 bit = QMessageBox::FirstButton; bit <= quint32(QMessageBox::LastButton); bit <<= 1)
    {
        const auto button = static_cast<QMessageBox::StandardButton>(bit);
        if (buttons.testFlag(button))
            list.append(button);
    }
    if (list.isEmpty())
        list.append(QMessageBox::Ok);
    return list;
}

QMessageBox::StandardButton CPromptService::EscapeButton(QMessageBox::StandardButtons buttons)
{
    const QList<QMessageBox::StandardButton> list = ButtonList(buttons);
    // A Cancel button always answers Escape.
    if (list.contains(QMessageBox::Cancel))
        return QMessageBox::Cancel;
    QList<QMessageBox::ButtonRole> roles;
    for (QMessageBox::StandardButton button : list)
        roles.append(RoleOf(button));
    const int index = EscapeIndex(roles);
    return index < 0 ? QMessageBox::NoButton : list[index];
}

int CPromptService::EscapeIndex(const QList<QMessageBox::ButtonRole>& roles)
{
    if (roles.size() == 1)
        return 0;
    for (QMessageBox::ButtonRole wanted : {QMessageBox::RejectRole, QMessageBox::NoRole})
    {
        // Two buttons of one role are ambiguous; Qt then looks at the next role.
        if (roles.count(wanted) == 1)
            return int(roles.indexOf(wanted));
    }
    return -1;
}

QMessageBox::StandardButton CPromptService::TimeoutButton(const Message& message)
{
    const QList<QMessageBox::StandardButton> list = ButtonList(message.buttons);
    if (list.contains(message.defaultButton))
        return message.defaultButton;
    const QMessageBox::StandardButton escape = EscapeButton(message.buttons);
    return escape != QMessageBox::NoButton ? escape : list.first();
}
