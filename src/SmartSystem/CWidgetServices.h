#pragma once
// What the object model, the engine and the analyses ask of the widgets without naming one.
//
// These layers hold no widget and include no widget header, yet a few of their duties meet a
// window.  The object model hands the main window on as the parent of prompts and editors, takes
// a parent widget that a script gives by address, writes short texts into the application's
// status bar, asks the user for a colour or a font, shows listings (the script commands, the
// model's tables, a packet's status rows) and the pause prompt of scripts, asks the user to pick
// one of a few options and adds the buttons of an object's own to the panel of its editor; its
// document also pops up menus of a few entries, puts a check box into the status bar, holds the
// main window's painting, commits an edit in progress and reads the colour dialog's custom
// colours.  The engine and the analyses step progress bars, show read-only texts and let the
// user pick a row of a table.  They know widgets only as forward-declared pointers (a progress
// bar as the QObject it is, so that its holder can guard it with a QPointer<QObject> and delete
// it) and ask these services for the rest.
//
// The services come in two tables that the widgets layer enters once, from static initialisers,
// the way the editors enter their creators in CObjectEditorFactory: Services (Enter, from
// WidgetComponents/ObjectModelWidgets.cpp) and WindowServices (EnterWindows, from
// WidgetComponents/EngineWindowWidgets.cpp).
//
// A program without the widgets layer enters neither, and then: no address is a widget or a
// progress bar, no object is a widget, status texts go nowhere, the colour and font choices
// answer nothing, listings, texts and pauses show nothing and return at once, no option, menu
// entry or row is picked, no editor button, status check box or progress bar is added, progress
// goes nowhere, painting is never held and the custom colours are white (as the dialog's are
// before any is set).  GUI thread only.

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QPoint>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <functional>
#include <optional>

class CAppInfo;
class CCommonInterface;
class QObject;
class QStatusBar;
class QWidget;

class CWidgetServices
{
public:
    // --- The services of the object model ---------------------------------------------------
    //
    // Entered by WidgetComponents/ObjectModelWidgets.cpp.

    // A push button of an object's own on the button panel of its editor (AddEditorButtons).
    struct EditorButton
    {
        QString text;
        QString toolTip;
        int spacingBefore = 0;       // the space before it, in pixels, when the panel's layout is a box
        QObject* context = nullptr;  // a click after this object is gone calls nothing; null: none
        std::function<void()> clicked;
    };

    // The rows of a listing: the cells of one table row each.  A listing is a modal dialog over
    // its parent with the table alone unless the note, the footer, the buttons or the Close
    // button ask for more.
    struct Listing
    {
        QString title;
        QStringList headers;
        QList<QStringList> rows;
        int sortColumn = 0;          // the rows are shown sorted by this column, ascending; negative: as given
        QStringList rowHeaders;      // empty: the rows are not named
        QString note;                // a line above the table; empty: none
        QString footer;              // a line under the table, on the left; empty: none
        QList<EditorButton> buttons; // push buttons under the table, on the right, in this order
        bool modeless = false;       // shown as a window of its own that goes when it is closed
        bool fitToContents = false;  // every column and row stays as wide and high as its contents
        bool readOnly = true;        // false: the cells can be edited (what is typed goes nowhere)
        QWidget* parent = nullptr;   // the window it is shown over; null: the main window
        QString objectName;          // of the window
        QString tableName;           // of its table
        QSize size;                  // the window's size; empty: its own
        bool closeButton = false;    // a Close button under the table, right of the buttons
    };

    // The pause prompt of scripts and step-by-step work (WidgetComponents/CContinueDialog.h).
    struct PausePrompt
    {
        QWidget* parent = nullptr;
        QString title;
        QString message;
        CAppInfo* settings = nullptr;  // where the prompt remembers its place; null for nowhere
        QString checkBoxText;          // empty: no check box
        int seconds = -1;              // the count-down; negative for none
    };

    // One of a few options, picked with radio buttons (WidgetComponents/CQlxChoiceDlg.h).
    struct OptionChoice
    {
        QWidget* parent = nullptr;
        QString title;
        QString message;
        QStringList options;
        int checked = 0;  // the option checked when the prompt opens
    };

    // A popup menu of a few entries at the mouse (through the prompt service).
    struct PopupMenu
    {
        QWidget* parent = nullptr;
        QString title;
        QStringList entries;
        QList<bool> checked;      // empty: no entry has a check mark; else one per entry
        std::optional<QPoint> at; // where it opens, in global coordinates; nothing: at the mouse
    };

    // A check box in the status bar, as long as the object it answers lives.
    struct StatusCheckBox
    {
        QString text;
        QString toolTip;
        int width = 0;               // a fixed width in pixels; 0: its own
        int maximumWidth = 0;        // the widest it may grow, in pixels; 0: no limit of its own
        // First among the permanent widgets (at the right), where no status message covers it;
        // otherwise at the left end, where a message is shown in its place.
        bool permanent = false;
        QObject* context = nullptr;  // a toggle after this object is gone calls nothing; null: none
        std::function<void(bool checked)> toggled;
    };

    struct Services
    {
        // The application's widget at the address, or null when none lives there; the address is
        // never used as a pointer before it is found.
        QWidget* (*widgetAt)(qulonglong address) = nullptr;
        // The widget that the object of the tree is (an editor, a main window), or null.
        QWidget* (*widgetOf)(CCommonInterface* object) = nullptr;
        // The status bar at the address, or null when no status bar lives there.
        QStatusBar* (*statusBarAt)(qulonglong address) = nullptr;
        // Shows the text in the status bar for timeoutMs milliseconds (0: until the next text).
        void (*showStatus)(QStatusBar* bar, const QString& text, int timeoutMs) = nullptr;
        // The colour (resp. font) chosen in a dialog that opens on the current one; nothing when
        // the dialog was cancelled.  The dialogs run through the prompt service.
        std::optional<QColor> (*chooseColour)(const QColor& current, QWidget* parent) = nullptr;
        std::optional<QFont> (*chooseFont)(const QFont& current, QWidget* parent) = nullptr;
        // Shows the listing in a modal dialog over its parent and returns when it is closed; a
        // modeless listing is shown over its parent and the call returns at once.
        void (*showListing)(const Listing& listing) = nullptr;
        // Runs the pause prompt to its end; answers whether the check box was ticked.
        bool (*pause)(const PausePrompt& prompt) = nullptr;
        // The index of the option picked, or nothing when the prompt was cancelled.
        std::optional<int> (*chooseOption)(const OptionChoice& choice) = nullptr;
        // Adds the button to the panel, at the end of the panel's layout when it has one.
        void (*addEditorButton)(QWidget* panel, const EditorButton& button) = nullptr;
        // The index of the menu entry chosen, or nothing when the menu was closed without one.
        std::optional<int> (*choosePopupEntry)(const PopupMenu& menu) = nullptr;
        // Adds the check box to the status bar and answers it; deleting it takes it away again.
        QObject* (*addStatusCheckBox)(QStatusBar* bar, const StatusCheckBox& box) = nullptr;
        // Turns the painting of the window on or off; answers whether it was on.
        bool (*setUpdatesEnabled)(QWidget* window, bool enabled) = nullptr;
        // An edit in progress in the focused widget is committed: the focus goes to the window and
        // back.
        void (*commitPendingEdit)(QWidget* window) = nullptr;
        // The colour dialog's custom colour at the index (0 .. 15).
        QColor (*customColour)(int index) = nullptr;
    };

    // Enters the services and answers the ones they replace.
    static Services Enter(const Services& services);

    static QWidget* WidgetAt(qulonglong address);
    static QWidget* WidgetOf(CCommonInterface* object);
    static QStatusBar* StatusBarAt(qulonglong address);
    // False when there is no status bar or no service to write into it.
    static bool ShowStatus(QStatusBar* bar, const QString& text, int timeoutMs);
    static std::optional<QColor> ChooseColour(const QColor& current, QWidget* parent);
    static std::optional<QFont> ChooseFont(const QFont& current, QWidget* parent);
    static void ShowListing(const Listing& listing);
    static bool Pause(const PausePrompt& prompt);
    // Nothing when the prompt was cancelled or there is no service to ask.
    static std::optional<int> ChooseOption(const OptionChoice& choice);
    // False when there is no panel or no service to add the button.
    static bool AddEditorButton(QWidget* panel, const EditorButton& button);
    // Nothing when the menu has no entries, was closed without a choice or there is no service.
    static std::optional<int> ChoosePopupEntry(const PopupMenu& menu);
    // Null when there is no status bar or no service.
    static QObject* AddStatusCheckBox(QStatusBar* bar, const StatusCheckBox& box);
    // True (painting was on) when there is no window or no service.
    static bool SetUpdatesEnabled(QWidget* window, bool enabled);
    static void CommitPendingEdit(QWidget* window);
    // White for an index outside 0 .. 15 or without a service.
    static QColor CustomColour(int index);

    // --- The window services: progress bars, text windows, the choice of a row ----------------
    //
    // Entered apart from the services above, by WidgetComponents/EngineWindowWidgets.cpp.

    // What a progress bar is told (ShowProgress and the three after it).
    enum class ProgressStep { Show, Reset, Value, Hide };

    // A text in a modal window over the parent (the main window when none is given); the window
    // runs through the prompt service.
    struct TextView
    {
        QWidget* parent = nullptr;
        QString objectName;  // of the window
        QString textName;    // of its text box
        QString title;
        QString text;
        QSize size;             // the window's size; empty: its own
        bool editable = false;  // a plain-text box that takes typing (which goes nowhere)
    };

    // One row picked from a read-only table in a modal window over the parent: whole rows are
    // selected, one at a time; under the table the message and the accept button; a double click
    // on a row accepts too.  Run through the prompt service.
    struct RowChoice
    {
        QWidget* parent = nullptr;
        QString title;
        QString message;
        QString acceptText;
        QStringList headers;
        QList<QStringList> rows;
        int current = -1;  // the row current when the window opens; none outside the rows
        QSize size;        // the window's size; empty: its own
    };

    struct WindowServices
    {
        // The progress bar at the address, or null when no progress bar lives there.
        QObject* (*progressBarAt)(qulonglong address) = nullptr;
        // A new progress bar of the range 0 to maximum in the parent (among the permanent widgets
        // of a status bar), 200 pixels wide, its text shown and centred; shown at once.
        QObject* (*addProgressBar)(QWidget* parent, int maximum) = nullptr;
        // Show: the range 0 to value, then shown; Reset: emptied; Value: the value; Hide: hidden.
        void (*progress)(QObject* bar, ProgressStep step, int value) = nullptr;
        // Shows the window and returns when it is closed.
        void (*showText)(const TextView& view) = nullptr;
        // Nothing when the window was cancelled; the selected row when it was accepted, -1 when
        // no row was selected.
        std::optional<int> (*chooseRow)(const RowChoice& choice) = nullptr;
    };

    // Enters these services and answers the ones they replace.
    static WindowServices EnterWindows(const WindowServices& services);

    static QObject* ProgressBarAt(qulonglong address);
    // Null when there is no parent or no service to make the bar.
    static QObject* AddProgressBar(QWidget* parent, int maximum);
    // Nothing without a bar.
    static void ShowProgress(QObject* bar, int maximum);
    static void ResetProgress(QObject* bar);
    static void SetProgressValue(QObject* bar, int value);
    static void HideProgress(QObject* bar);
    static void ShowText(const TextView& view);
    // Nothing when the window was cancelled or there is no service to ask.
    static std::optional<int> ChooseRow(const RowChoice& choice);
};
