#pragma once
// A prompt service that never blocks: for tests and for batch runs without a user.
//
// Answers come from a queue, in the order the prompts are expected.  Every prompt is recorded
// with what it asked, so a test can check it.  A prompt that the next answer cannot answer (the
// queue is empty, the answer is of another kind, names a button the box does not have, ...) gets
// the default answer, is recorded as unanswered with the reason, and leaves the queue as it was.
//
// Default answers: a message box gets the button Escape would give (CPromptService::EscapeButton),
// unless another default button is set; a count-down runs out (its time-out button); inputs,
// items and file dialogs are cancelled; a menu chooses nothing; a dialog is rejected; a link
// does not open.  Windows are recorded, never shown, and need no answer; a timed message is built
// as the real one (WidgetComponents/CTimedMessage.h) and recorded as the window it shows.
//
// Menus, dialogs, windows and timed messages are widgets: the widget layer answers them, entering
// its part from WidgetComponents/ScriptedPromptWidgets.cpp.  In a program without it no menu entry
// is chosen, every dialog is rejected, and a window or a timed message is recorded with its title
// (and text) only.

#include "Utilities/CPromptService.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QPointer>

class QAction;
class QDialog;
class QMenu;
class QWidget;

#include <deque>
#include <functional>

class CScriptedPromptService : public CPromptService
{
public:
    enum class Kind { Message, Countdown, Buttons, Text, Number, Item, Files, Menu, Dialog, Window, Url };

    // The widget layer's part (WidgetComponents/ScriptedPromptWidgets.cpp).
    struct WidgetPart;

    // One scripted answer.
    class Answer
    {
    public:
        // For ShowMessage and ShowCountdown: the button pressed (one the box has).
        static Answer Button(CPromptService::Button button);
        // For GetText: the text entered.
        static Answer Text(const QString& text);
        // For GetNumber: the number entered, within the range; rounded to the decimals asked.
        static Answer Number(double value);
        // For GetItem, ChooseButton and ChooseFromMenu: the item, button or menu action with this
        // text (a menu action's text without its '&' and shortcut; submenus are searched too), or
        // at this index (of the items, of the buttons, or of the menu's own actions without its
        // separators).
        static Answer Choice(const QString& text);
        static Answer Choice(int index);
        // For GetFiles: the paths chosen (at most one for the single-file modes; empty cancels).
        static Answer Files(const QStringList& paths);
        // For ExecDialog: closes the dialog with this result code through accept(), reject() or
        // done(), as a user would, so the dialog's own closing code runs.
        static Answer DialogResult(int result);
        // For ExecDialog: the function gets the dialog (to fill fields or press its buttons).  When
        // it did not close the dialog itself, the dialog is closed with the code it returns.
        static Answer Dialog(std::function<int(QDialog*)> handler);
        // For OpenUrl: whether the link opened.
        static Answer UrlOpened(bool opened);
        // Cancels any input, item, file, menu or dialog prompt, or presses the Escape button of a
        // message box; a count-down runs out.
        static Answer Cancel();

        // The answer fits only a prompt with this title (caption, window title or menu title).
        Answer ForTitle(const QString& title) const;
        // A button answer that also ticks the message box's check box (unticked otherwise).
        Answer Ticked() const;

    private:
        friend class CScriptedPromptService;
        friend struct CScriptedPromptService::WidgetPart;
        enum class Type { Button, Text, Number, Choice, Files, Dialog, Url, Cancel };
        Type m_type = Type::Cancel;
        CPromptService::Button m_button = CPromptService::NoButton;
        QString m_text;
        double m_number = 0;
        int m_index = -1;
        bool m_byIndex = false;  // a choice by index rather than by text
        QStringList m_paths;
        std::function<int(QDialog*)> m_handler;
        bool m_opened = false;
        bool m_ticked = false;
        std::optional<QString> m_title;
    };

    // What one prompt asked, and whether a scripted answer answered it.
    struct Prompt
    {
        Kind kind = Kind::Message;
        QString title;  // title, caption, window title or menu title
        QString text;
        QString informativeText;
        QString detailedText;
        QString label;
        QString initialText;  // the initial text of a text input
        Icon icon = Icon::None;
        QString windowIcon;  // of a message box
        QString checkBoxText;     // of a message box; empty: none
        bool checkBoxTicked = false;  // as the box closed
        CPromptService::Buttons buttons;
        CPromptService::Button defaultButton = CPromptService::NoButton;
        QStringList items;  // items, custom button texts, or menu action texts
        int current = -1;   // the current item, or the default button index
        bool editable = false;
        double value = 0;
        double minimum = 0;
        double maximum = 0;
        int decimals = 0;
        double step = 0;
        CPromptService::Echo echo = CPromptService::Echo::Normal;
        bool multiLine = false;
        FileMode fileMode = FileMode::Open;
        QString folder;
        QString filter;
        QString selectedFilter;
        int seconds = 0;
        QUrl url;
        QString widgetClass;      // the class of the dialog, window or menu
        QPointer<QWidget> widget;  // the dialog, window or menu
        QWidget* parent = nullptr;  // compared, never used: it may be gone
        bool answered = false;
        QString note;  // why it was not answered

        // One line for failure messages: the kind, the title, the text or label, and the note.
        QString Describe() const;
    };

    // Default answers that differ from the usual ones.
    struct Defaults
    {
        // A message box answers this button when it has it; NoButton: the Escape button.
        CPromptService::Button button = CPromptService::NoButton;
        int dialogResult = 0;  // QDialog::Rejected
        bool urlOpened = false;
    };

    CScriptedPromptService() = default;

    // Queues an answer for the next prompt that has none yet.
    CScriptedPromptService& Expect(Answer answer);
    int PendingAnswers() const { return int(m_answers.size()); }
    void ClearAnswers() { m_answers.clear(); }

    void SetDefaults(const Defaults& defaults) { m_defaults = defaults; }
    const Defaults& GetDefaults() const { return m_defaults; }

    const QList<Prompt>& Prompts() const { return m_prompts; }
    QList<Prompt> Unanswered() const;
    // Describe() of every unanswered prompt, one a line; empty when every prompt was answered.
    QString UnansweredReport() const;
    void ClearPrompts() { m_prompts.clear(); }
    // The windows shown through ShowWindow that still exist, in the order shown (the widget
    // layer's part).
    QList<QWidget*> Windows() const;

    // What the widget layer does for the prompts that are widgets.
    struct WidgetHooks
    {
        QAction* (*chooseFromMenu)(CScriptedPromptService& service, QMenu* menu, const QPoint& globalPos) = nullptr;
        int (*execDialog)(CScriptedPromptService& service, QDialog* dialog) = nullptr;
        void (*showWindow)(CScriptedPromptService& service, QWidget* window) = nullptr;
        void (*showTimedMessage)(const TimedMessage& message) = nullptr;
        // Deletes the windows shown without a parent that are still up.
        void (*deleteLooseWindows)(CScriptedPromptService& service) = nullptr;
    };
    static void EnterWidgetHooks(const WidgetHooks& hooks);

    // The text a user reads on a button or menu entry: without '&' mnemonics ("&&" is one '&')
    // and without the shortcut after a tab.
    static QString PlainText(const QString& text);

    CPromptService::Button ShowMessage(const Message& message) override;
    CPromptService::Button ShowCountdown(const Countdown& countdown) override;
    int ChooseButton(const ButtonChoice& choice) override;
    std::optional<QString> GetText(const TextInput& input) override;
    std::optional<double> GetNumber(const NumberInput& input) override;
    std::optional<QString> GetItem(const ItemChoice& choice) override;
    QStringList GetFiles(const FileRequest& request) override;
    QAction* ChooseFromMenu(QMenu* menu, const QPoint& globalPos) override;
    int ExecDialog(QDialog* dialog) override;
    void ShowWindow(QWidget* window) override;
    bool OpenUrl(const QUrl& url) override;
    void ShowTimedMessage(const TimedMessage& message) override;

private:
    friend struct WidgetPart;
    friend class CScriptedPromptGuard;
    static WidgetHooks& Hooks();

    // The next answer when it has one of these types and fits the prompt's title; otherwise null,
    // with the reason in the prompt's note.
    const Answer* Next(Prompt& prompt, std::initializer_list<Answer::Type> types);
    // Takes the answer Next gave and marks the prompt answered.
    void Consume(Prompt& prompt);
    void Refuse(Prompt& prompt, const QString& reason);
    // Appends the prompt to the record and returns its index.
    int Record(Prompt prompt);
    // Answers a box of standard buttons; cancelButton is what a Cancel answer presses, fallback
    // what an unanswered box gives.
    CPromptService::Button AnswerButton(Prompt& prompt, CPromptService::Button cancelButton,
                                             CPromptService::Button fallback);

    std::deque<Answer> m_answers;
    QList<Prompt> m_prompts;
    Defaults m_defaults;
};

// Installs a scripted service for the lifetime of the guard (a test's scope) and restores the
// previous service after; the windows it was shown that are still up and have no parent are
// deleted then.
class CScriptedPromptGuard
{
public:
    CScriptedPromptGuard();
    ~CScriptedPromptGuard();
    CScriptedPromptGuard(const CScriptedPromptGuard&) = delete;
    CScriptedPromptGuard& operator=(const CScriptedPromptGuard&) = delete;

    CScriptedPromptService& Service() { return *m_service; }
    CScriptedPromptService* operator->() { return m_service; }

private:
    CScriptedPromptService* m_service;  // owned by the installed slot
    std::unique_ptr<CPromptService> m_previous;
};
