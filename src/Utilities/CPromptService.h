#pragma once
// The one way the system asks the user anything.
//
// Every message box, question, text or number input, file dialog, popup-menu choice, count-down
// and modal dialog of the system goes through the installed prompt service.  The default service
// shows the real Qt dialogs; tests and batch runs install a scripted service that answers from a
// queue and records what was asked, so nothing ever blocks without a user.  Prompts are asked,
// and services installed, on the GUI thread.
//
// The service speaks its own words for buttons, button roles and echo modes, so that a file that
// asks something needs no widget header.  Their values are those of the Qt dialogs (a button is
// the same bit as the QMessageBox button of its name), and the dialogs layer converts them one to
// one.

#include <QtCore/QFlags>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <memory>
#include <optional>

class QDialog;
class QMenu;
class QAction;
class QWidget;

class CPromptService
{
public:
    enum class Icon { None, Information, Warning, Critical, Question };

    // The standard buttons of a message box; an answer is one of them, NoButton when the box was
    // closed without any.
    enum Button
    {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Save = 0x00000800,
        SaveAll = 0x00001000,
        Open = 0x00002000,
        Yes = 0x00004000,
        YesToAll = 0x00008000,
        No = 0x00010000,
        NoToAll = 0x00020000,
        Abort = 0x00040000,
        Retry = 0x00080000,
        Ignore = 0x00100000,
        Close = 0x00200000,
        Cancel = 0x00400000,
        Discard = 0x00800000,
        Help = 0x01000000,
        Apply = 0x02000000,
        Reset = 0x04000000,
        RestoreDefaults = 0x08000000,

        FirstButton = Ok,
        LastButton = RestoreDefaults,
        // Not a button: the old flag of the Escape key.  No box answers it; some callers still
        // test for it beside the buttons they offer.
        Escape = 0x00000200,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    // What a button of the system's own text does in its box; decides the Escape key's button.
    enum ButtonRole
    {
        InvalidRole = -1,
        AcceptRole,
        RejectRole,
        DestructiveRole,
        ActionRole,
        HelpRole,
        YesRole,
        NoRole,
        ResetRole,
        ApplyRole,
    };

    // How a text input shows what is typed.
    enum class Echo { Normal, NoEcho, Password, PasswordEchoOnEdit };

    struct Message
    {
        QString title;
        QString text;
        QString informativeText;
        QString detailedText;
        Icon icon = Icon::Information;
        Buttons buttons = Ok;
        Button defaultButton = NoButton;
        QWidget* parent = nullptr;
        QString windowIcon;  // a picture file or resource for the box's window; empty: the application's
        // A check box below the text ("also delete the files"); none when the text is empty.
        // When set, checkBoxChecked receives whether it was ticked as the box closed.
        QString checkBoxText;
        bool* checkBoxChecked = nullptr;
    };

    struct TextInput
    {
        QString title;
        QString label;
        QString text;  // initial text
        Echo echo = Echo::Normal;
        bool multiLine = false;
        QWidget* parent = nullptr;
    };

    struct NumberInput
    {
        QString title;
        QString label;
        double value = 0;
        double minimum = -2147483647;
        double maximum = 2147483647;
        int decimals = 0;  // 0 asks for an integer
        double step = 1;
        QWidget* parent = nullptr;
    };

    struct ItemChoice
    {
        QString title;
        QString label;
        QStringList items;
        int current = 0;
        bool editable = false;
        QWidget* parent = nullptr;
    };

    enum class FileMode { Open, OpenMany, Save, Folder };

    struct FileRequest
    {
        FileMode mode = FileMode::Open;
        QString caption;
        QString folder;  // start folder or file
        QString filter;
        QString selectedFilter;  // the filter selected at the start
        // When set and a choice was made, receives the filter the user selected.
        QString* selectedFilterOut = nullptr;
        QWidget* parent = nullptr;
    };

    // A message that closes itself after a count-down (seconds); the answer is the button pressed,
    // or the default button when the count-down ran out.
    struct Countdown
    {
        Message message;
        int seconds = 0;
    };

    // A message that closes by itself and asks nothing (WidgetComponents/CTimedMessage.h): a popup
    // that slides in at a corner of the main window (or of a reference widget, or of the screen),
    // stays for the seconds given and fades away, or a small titled dialog with a count-down line.
    // It is never modal: the call returns at once.
    struct TimedMessage
    {
        QString title;  // the dialog's; a popup has none
        QString text;
        int seconds = 3;
        bool popup = true;
        QWidget* parent = nullptr;  // null: the main window
        // A popup's own settings; the dialog uses none of them.
        int slideInMs = 1000;  // 0: it appears at once
        int fadeOutMs = 1000;
        QString linkText;  // a second line with links
        QWidget* referenceWidget = nullptr;
        int position = 0;  // the corner: 0 bottom right, 1 top right, 2 bottom left, 3 top left, 4 centre
        Qt::Alignment alignment = Qt::AlignCenter;
    };

    // A button of the system's own text in a message box.
    struct TextButton
    {
        QString text;
        ButtonRole role = AcceptRole;
    };

    // A message box with buttons of the system's own texts; the message's standard buttons and
    // default button are not used.
    struct ButtonChoice
    {
        Message message;
        QList<TextButton> buttons;  // in the order shown
        int defaultIndex = -1;  // -1: none
    };

    virtual ~CPromptService() = default;

    // Returns the button pressed.
    virtual Button ShowMessage(const Message& message) = 0;
    virtual Button ShowCountdown(const Countdown& countdown) = 0;
    // Returns the index of the button pressed; -1 when the box was closed without one.
    virtual int ChooseButton(const ButtonChoice& choice) = 0;
    // Empty when the user cancelled.
    virtual std::optional<QString> GetText(const TextInput& input) = 0;
    virtual std::optional<double> GetNumber(const NumberInput& input) = 0;
    virtual std::optional<QString> GetItem(const ItemChoice& choice) = 0;
    // The chosen paths; empty when cancelled.  Single-file modes give at most one path.
    virtual QStringList GetFiles(const FileRequest& request) = 0;
    // Pops up the menu and returns the chosen action, or null.
    virtual QAction* ChooseFromMenu(QMenu* menu, const QPoint& globalPos) = 0;
    // Runs a modal dialog of the system's own and returns its result code.
    virtual int ExecDialog(QDialog* dialog) = 0;
    // Shows a modeless window (tables, viewers).  The service does not take ownership.
    virtual void ShowWindow(QWidget* window) = 0;
    // Opens a link or a file with the desktop's handler; false when it could not be opened.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Shows a message that closes by itself; nothing to answer.
    virtual void ShowTimedMessage(const TimedMessage& message) = 0;

    // The installed service; the Qt dialogs service unless another was installed (a process
    // without the dialogs layer answers silently, see CSilentPromptService).
    static CPromptService& Instance();
    // The service used while none is installed; the dialogs layer enters the Qt dialogs service
    // from a static initialiser.
    using DefaultService = CPromptService& (*)();
    static void SetDefaultService(DefaultService service);
    // Installs a service and returns the previous one (null when the default was in use).
    // Installing null restores the Qt dialogs service.
    static std::unique_ptr<CPromptService> Install(std::unique_ptr<CPromptService> service);

    // Shortcuts through the installed service, shaped like QMessageBox's static functions.
    static Button Information(QWidget* parent, const QString& title, const QString& text, Buttons buttons = Ok,
                              Button defaultButton = NoButton);
    static Button Warning(QWidget* parent, const QString& title, const QString& text, Buttons buttons = Ok,
                          Button defaultButton = NoButton);
    static Button Critical(QWidget* parent, const QString& title, const QString& text, Buttons buttons = Ok,
                           Button defaultButton = NoButton);
    static Button Question(QWidget* parent, const QString& title, const QString& text,
                           Buttons buttons = Buttons(Yes) | No, Button defaultButton = NoButton);
    // A popup of the usual durations at the bottom right corner of the main window.
    static void TimedPopup(const QString& text, int seconds, QWidget* parent = nullptr);
    // The titled dialog that counts down and closes.
    static void TimedDialog(const QString& title, const QString& text, int seconds, QWidget* parent = nullptr);
    static std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& label,
                                          const QString& text = {}, Echo echo = Echo::Normal);
    static std::optional<int> AskInteger(QWidget* parent, const QString& title, const QString& label, int value,
                                         int minimum = -2147483647, int maximum = 2147483647, int step = 1);
    // Empty when cancelled.
    static QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder = {},
                                const QString& filter = {});
    static QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& folder = {},
                                     const QString& filter = {});
    static QString SaveFileName(QWidget* parent, const QString& caption, const QString& folder = {},
                                const QString& filter = {});
    static QString FolderName(QWidget* parent, const QString& caption, const QString& folder = {});

    // Rules every service shares.
    // The standard buttons a box with these buttons shows, in ascending flag order (OK when none).
    static QList<Button> ButtonList(Buttons buttons);
    // The button that Escape gives in a box with these buttons, as Qt decides it: Cancel, else the
    // only button, else the only reject-role button, else the only no-role button; else NoButton.
    static Button EscapeButton(Buttons buttons);
    // The same rule over the roles of buttons of the system's own texts: an index, or -1.
    static int EscapeIndex(const QList<ButtonRole>& roles);
    // The button a count-down closes with when it runs out: the default button when the box has it,
    // else the Escape button, else the first button of the box.
    static Button TimeoutButton(const Message& message);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CPromptService::Buttons)
