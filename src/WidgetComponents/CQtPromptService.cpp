#include "WidgetComponents/CQtPromptService.h"

#include "WidgetComponents/CTimedMessage.h"

#include <QtGui/QDesktopServices>
#include <QtGui/QIcon>
#include <QtGui/QTextDocument>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <climits>
#include <cmath>

namespace {

// The service's words carry the values of the Qt dialogs, so a conversion is a cast.
static_assert(int(CPromptService::NoButton) == int(QMessageBox::NoButton));
static_assert(int(CPromptService::Ok) == int(QMessageBox::Ok));
static_assert(int(CPromptService::Save) == int(QMessageBox::Save));
static_assert(int(CPromptService::SaveAll) == int(QMessageBox::SaveAll));
static_assert(int(CPromptService::Open) == int(QMessageBox::Open));
static_assert(int(CPromptService::Yes) == int(QMessageBox::Yes));
static_assert(int(CPromptService::YesToAll) == int(QMessageBox::YesToAll));
static_assert(int(CPromptService::No) == int(QMessageBox::No));
static_assert(int(CPromptService::NoToAll) == int(QMessageBox::NoToAll));
static_assert(int(CPromptService::Abort) == int(QMessageBox::Abort));
static_assert(int(CPromptService::Retry) == int(QMessageBox::Retry));
static_assert(int(CPromptService::Ignore) == int(QMessageBox::Ignore));
static_assert(int(CPromptService::Close) == int(QMessageBox::Close));
static_assert(int(CPromptService::Cancel) == int(QMessageBox::Cancel));
static_assert(int(CPromptService::Discard) == int(QMessageBox::Discard));
static_assert(int(CPromptService::Help) == int(QMessageBox::Help));
static_assert(int(CPromptService::Apply) == int(QMessageBox::Apply));
static_assert(int(CPromptService::Reset) == int(QMessageBox::Reset));
static_assert(int(CPromptService::RestoreDefaults) == int(QMessageBox::RestoreDefaults));
static_assert(int(CPromptService::FirstButton) == int(QMessageBox::FirstButton));
static_assert(int(CPromptService::LastButton) == int(QMessageBox::LastButton));
static_assert(int(CPromptService::Escape) == int(QMessageBox::Escape));

static_assert(int(CPromptService::InvalidRole) == int(QMessageBox::InvalidRole));
static_assert(int(CPromptService::AcceptRole) == int(QMessageBox::AcceptRole));
static_assert(int(CPromptService::RejectRole) == int(QMessageBox::RejectRole));
static_assert(int(CPromptService::DestructiveRole) == int(QMessageBox::DestructiveRole));
static_assert(int(CPromptService::ActionRole) == int(QMessageBox::ActionRole));
static_assert(int(CPromptService::HelpRole) == int(QMessageBox::HelpRole));
static_assert(int(CPromptService::YesRole) == int(QMessageBox::YesRole));
static_assert(int(CPromptService::NoRole) == int(QMessageBox::NoRole));
static_assert(int(CPromptService::ResetRole) == int(QMessageBox::ResetRole));
static_assert(int(CPromptService::ApplyRole) == int(QMessageBox::ApplyRole));

static_assert(int(CPromptService::Echo::Normal) == int(QLineEdit::Normal));
static_assert(int(CPromptService::Echo::NoEcho) == int(QLineEdit::NoEcho));
static_assert(int(CPromptService::Echo::Password) == int(QLineEdit::Password));
static_assert(int(CPromptService::Echo::PasswordEchoOnEdit) == int(QLineEdit::PasswordEchoOnEdit));

QMessageBox::Icon ToQtIcon(CPromptService::Icon icon)
{
    switch (icon)
    {
    case CPromptService::Icon::Information:
        return QMessageBox::Information;
    case CPromptService::Icon::Warning:
        return QMessageBox::Warning;
    case CPromptService::Icon::Critical:
        return QMessageBox::Critical;
    case CPromptService::Icon::Question:
        return QMessageBox::Question;
    case CPromptService::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A double as an int for the integer input dialog: rounded, clamped, NaN as 0.
int ToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp(std::round(value), double(INT_MIN), double(INT_MAX)));
}

}  // namespace

QMessageBox::StandardButton CQtPromptService::ToQt(Button button)
{
    return static_cast<QMessageBox::StandardButton>(button);
}

QMessageBox::StandardButtons CQtPromptService::ToQt(Buttons buttons)
{
    return QMessageBox::StandardButtons::fromInt(buttons.toInt());
}

QMessageBox::ButtonRole CQtPromptService::ToQt(ButtonRole role) { return static_cast<QMessageBox::ButtonRole>(role); }

QLineEdit::EchoMode CQtPromptService::ToQt(Echo echo) { return static_cast<QLineEdit::EchoMode>(echo); }

CPromptService::Button CQtPromptService::FromQt(QMessageBox::StandardButton button)
{
    return static_cast<Button>(button);
}

void CQtPromptService::SetUpBox(QMessageBox& box, const Message& message)
{
    box.setWindowTitle(message.title);
    box.setText(message.text);
    box.setInformativeText(message.informativeText);
    box.setDetailedText(message.detailedText);
    box.setIcon(ToQtIcon(message.icon));
    if (!message.windowIcon.isEmpty())
        box.setWindowIcon(QIcon(message.windowIcon));
    // Without buttons a box shows OK; setting "no buttons" would leave it without any way to close.
    if (message.buttons != NoButton)
        box.setStandardButtons(ToQt(message.buttons));
    if (message.defaultButton != NoButton && message.buttons.testFlag(message.defaultButton))
        box.setDefaultButton(ToQt(message.defaultButton));
    if (!message.checkBoxText.isEmpty())
        box.setCheckBox(new QCheckBox(message.checkBoxText, &box));
}

CPromptService::Button CQtPromptService::ShowMessage(const Message& message)
{
    QMessageBox box(message.parent);
    SetUpBox(box, message);
    box.exec();
    if (message.checkBoxChecked)
        *message.checkBoxChecked = box.checkBox() && box.checkBox()->isChecked();
    return FromQt(box.standardButton(box.clickedButton()));
}

CPromptService::Button CQtPromptService::ShowCountdown(const Countdown& countdown)
{
    CCountdownMessageBox box(countdown);
    box.exec();
    return box.Answer();
}

int CQtPromptService::ChooseButton(const ButtonChoice& choice)
{
    QMessageBox box(choice.message.parent);
    Message message = choice.message;
    message.buttons = NoButton;
    message.defaultButton = NoButton;
    SetUpBox(box, message);
    QList<QAbstractButton*> buttons;
    for (const TextButton& button : choice.buttons)
        buttons.append(box.addButton(button.text, ToQt(button.role)));
    if (choice.defaultIndex >= 0 && choice.defaultIndex < buttons.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons[choice.defaultIndex]));
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

std::optional<QString> CQtPromptService::GetText(const TextInput& input)
{
    bool ok = false;
    const QString text = input.multiLine
                             ? QInputDialog::getMultiLineText(input.parent, input.title, input.label, input.text, &ok)
                             : QInputDialog::getText(input.parent, input.title, input.label, ToQt(input.echo), input.text, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<double> CQtPromptService::GetNumber(const NumberInput& input)
{
    bool ok = false;
    double value = 0;
    if (input.decimals <= 0)
        value = QInputDialog::getInt(input.parent, input.title, input.label, ToInt(input.value), ToInt(input.minimum),
                                     ToInt(input.maximum), std::max(1, ToInt(input.step)), &ok);
    else
        value = QInputDialog::getDouble(input.parent, input.title, input.label, input.value, input.minimum,
                                        input.maximum, input.decimals, &ok, Qt::WindowFlags(), input.step);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QString> CQtPromptService::GetItem(const ItemChoice& choice)
{
    bool ok = false;
    const QString item = QInputDialog::getItem(choice.parent, choice.title, choice.label, choice.items, choice.current,
                                               choice.editable, &ok);
    if (!ok)
        return std::nullopt;
    return item;
}

QStringList CQtPromptService::GetFiles(const FileRequest& request)
{
    QString selectedFilter = request.selectedFilter;
    QStringList paths;
    switch (request.mode)
    {
    case FileMode::Open:
        paths.append(QFileDialog::getOpenFileName(request.parent, request.caption, request.folder, request.filter,
                                                  &selectedFilter));
        break;
    case FileMode::OpenMany:
        paths = QFileDialog::getOpenFileNames(request.parent, request.caption, request.folder, request.filter,
                                              &selectedFilter);
        break;
    case FileMode::Save:
        paths.append(QFileDialog::getSaveFileName(request.parent, request.caption, request.folder, request.filter,
                                                  &selectedFilter));
        break;
    case FileMode::Folder:
        paths.append(QFileDialog::getExistingDirectory(request.parent, request.caption, request.folder));
        break;
    }
    paths.removeAll(QString());
    if (!paths.isEmpty() && request.selectedFilterOut && request.mode != FileMode::Folder)
        *request.selectedFilterOut = selectedFilter;
    return paths;
}

QAction* CQtPromptService::ChooseFromMenu(QMenu* menu, const QPoint& globalPos)
{
    return menu ? menu->exec(globalPos) : nullptr;
}

int CQtPromptService::ExecDialog(QDialog* dialog)
{
    return dialog ? dialog->exec() : int(QDialog::Rejected);
}

void CQtPromptService::ShowWindow(QWidget* window)
{
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    // Pop-ups that must not take the keyboard from the field the user is typing in say so.
    if (!window->testAttribute(Qt::WA_ShowWithoutActivating))
        window->activateWindow();
}

bool CQtPromptService::OpenUrl(const QUrl& url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

void CQtPromptService::ShowTimedMessage(const TimedMessage& message)
{
    CTimedMessage::Show(message);
}

// ---------------------------------------------------------------------------------------------

CCountdownMessageBox::CCountdownMessageBox(const CPromptService::Countdown& countdown, CClock& clock)
    : QMessageBox(countdown.message.parent),
      m_clock(clock),
      m_informativeText(countdown.message.informativeText),
      m_timeoutButton(CPromptService::TimeoutButton(countdown.message)),
      m_seconds(std::max(1, countdown.seconds)),
      m_secondsLeft(m_seconds)
{
    CQtPromptService::SetUpBox(*this, countdown.message);
    ShowSecondsLeft();
    m_timer = m_clock.CreateTimer([this] { Tick(); });
}

CCountdownMessageBox::~CCountdownMessageBox() = default;

CPromptService::Button CCountdownMessageBox::Answer() const
{
    return CQtPromptService::FromQt(standardButton(clickedButton()));
}

void CCountdownMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_deadlineMs = m_clock.MonotonicMs() + qint64(m_seconds) * 1000;
    m_timer->Start(1000);
}

void CCountdownMessageBox::hideEvent(QHideEvent* event)
{
    m_timer->Stop();
    QMessageBox::hideEvent(event);
}

void CCountdownMessageBox::Tick()
{
    // The seconds left come from the clock, not from the number of ticks, so a late tick of a
    // busy event loop does not stretch the count-down.
    const qint64 leftMs = m_deadlineMs - m_clock.MonotonicMs();
    m_secondsLeft = int(std::max<qint64>(0, (leftMs + 999) / 1000));
    if (m_secondsLeft > 0)
    {
        ShowSecondsLeft();
        return;
    }
    m_timer->Stop();
    if (QAbstractButton* timeout = button(CQtPromptService::ToQt(m_timeoutButton)))
        timeout->click();
    else
        done(m_timeoutButton);
}

void CCountdownMessageBox::ShowSecondsLeft()
{
    const QString line = tr("This message will automatically close in:  %1 seconds").arg(m_secondsLeft);
    if (m_informativeText.isEmpty())
        setInformativeText(line);
    else
        setInformativeText(m_informativeText + (Qt::mightBeRichText(m_informativeText) ? QStringLiteral("<br><br>")
                                                                                       : QStringLiteral("\n\n"))
                           + line);
}

namespace {

CPromptService& QtDialogsService()
{
    static CQtPromptService service;
    return service;
}

const bool s_entered = (CPromptService::SetDefaultService(&QtDialogsService), true);

}  // namespace
