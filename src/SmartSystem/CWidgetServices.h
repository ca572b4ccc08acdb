#pragma once
// What the object model asks of the widgets without naming one.
//
// The object model holds no widget and includes no widget header, yet a few of its duties meet a
// window: it hands the main window on as the parent of prompts and editors, takes a parent widget
// that a script gives by address, writes short texts into the application's status bar, asks the
// user for a colour or a font, shows listings (of the script commands, of the model's tables), the
// model's texts and the pause prompt of scripts, asks the user to pick one of a few options, and adds the buttons of an object's own to
// the panel of its editor.  It knows widgets only as forward-declared pointers and asks these services for the
// rest.  The widgets layer enters them once, from a static initialiser
// (WidgetComponents/ObjectModelWidgets.cpp), the way the editors enter their creators in
// CObjectEditorFactory.
//
// A program without the widgets layer enters nothing, and then: no address is a widget, no object
// is one, status texts go nowhere, the colour and font choices answer nothing, listings, texts and
// pauses show nothing and return at once, no option is picked, no editor button is added.  GUI thread only.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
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
    // The rows of a listing: the cells of one table row each.
    struct Listing
    {
        QString title;
        QStringList headers;
        QList<QStringList> rows;
        int sortColumn = 0;  // the rows are shown sorted by this column, ascending; negative: as given
        QWidget* parent = nullptr;  // the dialog's parent; null: the main window
    };

    // A text in an editable plain-text view, shown in a modal dialog over the main window.
    struct TextDisplay
    {
        QString title;
        QString text;
        QString dialogName;  // the dialog's object name
        QString viewName;    // the text view's object name
        int width = 0;       // the dialog's size; 0 (either): the size the dialog takes itself
        int height = 0;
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

    // A push button of an object's own on the button panel of its editor (AddEditorButtons).
    struct EditorButton
    {
        QString text;
        QString toolTip;
        int spacingBefore = 0;       // the space before it, in pixels, when the panel's layout is a box
        QObject* context = nullptr;  // a click after this object is gone calls nothing; null: none
        std::function<void()> clicked;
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
        // Shows the listing in a modal dialog over the main window and returns when it is closed.
        void (*showListing)(const Listing& listing) = nullptr;
        // Shows the text in a modal dialog and returns when it is closed.
        void (*showText)(const TextDisplay& display) = nullptr;
        // Runs the pause prompt to its end; answers whether the check box was ticked.
        bool (*pause)(const PausePrompt& prompt) = nullptr;
        // The index of the option picked, or nothing when the prompt was cancelled.
        std::optional<int> (*chooseOption)(const OptionChoice& choice) = nullptr;
        // Adds the button to the panel, at the end of the panel's layout when it has one.
        void (*addEditorButton)(QWidget* panel, const EditorButton& button) = nullptr;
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
    static void ShowText(const TextDisplay& display);
    static bool Pause(const PausePrompt& prompt);
    // Nothing when the prompt was cancelled or there is no service to ask.
    static std::optional<int> ChooseOption(const OptionChoice& choice);
    // False when there is no panel or no service to add the button.
    static bool AddEditorButton(QWidget* panel, const EditorButton& button);
};
