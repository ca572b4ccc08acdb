#pragma once
// The one way the system asks the user anything.
//
// Every message box, question, text or number input, file dialog, popup-menu choice, count-down
// and modal dialog of the system goes through the installed prompt service.  The default service
// shows the real Qt dialogs; tests and batch runs install a scripted service that answers from a
// queue and records what was asked, so nothing ever blocks without a user.  Prompts are asked,
// and services installed, on the GUI thread.

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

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

    struct Message
    {
        QString title;
        QString text;
        QString informativeText;
        QString detailedText;
        Icon icon = Icon::Information;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QWidget* parent = nullptr;
        QString windowIcon;  // a picture file or resource for the box's window; empty: the application's
    };

    struct TextInput
    {
        QString title;
        QString label;
        QString text;  // initial text
        QLineEdit::EchoMode echo = QLineEdit::Normal;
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

    // A button of the system's own text in a message box.
    struct Button
    {
        QString text;
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
    };

    // A message box with buttons of the system's own texts; the message's standard buttons and
    // default button are not used.
    struct ButtonChoice
    {
        Message message;
        QList<Button> buttons;  // in the order shown
        int defaultIndex = -1;  // -1: none
    };

    virtual ~CPromptService() = default;

    // Returns the button pressed (QMessageBox::StandardButton).
    virtual QMessageBox::StandardButton ShowMessage(const Message& message) = 0;
    virtual QMessageBox::StandardButton ShowCountdown(const Countdown& countdown) = 0;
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
    static QMessageBox::StandardButton Information(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton Warning(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton Critical(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& label,
                                          const QString& text = {}, QLineEdit::EchoMode echo = QLineEdit::Normal);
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
    static QList<QMessageBox::StandardButton> ButtonList(QMessageBox::StandardButtons buttons);
    // The button that Escape gives in a box with these buttons, as Qt decides it: Cancel, else the
    // only button, else the only reject-role button, else the only no-role button; else NoButton.
    static QMessageBox::StandardButton EscapeButton(QMessageBox::StandardButtons buttons);
    // The same rule over the roles of buttons of the system's own texts: an index, or -1.
    static int EscapeIndex(const QList<QMessageBox::ButtonRole>& roles);
    // The button a count-down closes with when it runs out: the default button when the box has it,
    // else the Escape button, else the first button of the box.
    static QMessageBox::StandardButton TimeoutButton(const Message& message);
};
