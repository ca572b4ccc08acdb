#include "Utilities/CClock.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CSilentPromptService.h"
#include "WidgetComponents/CQtPromptService.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>
#include "support/QStringPrinter.h"


namespace {

using Answer = CScriptedPromptService::Answer;
using PromptKind = CScriptedPromptService::Kind;
using SB = CPromptService;

QString Show(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("<none>");
}

QString Show(const std::optional<double>& value)
{
    return value ? QString::number(*value) : QStringLiteral("<none>");
}

QString Show(QAction* action)
{
    return action ? action->text() : QStringLiteral("<none>");
}

CPromptService::Message MakeMessage(const QString& title, CPromptService::Buttons buttons,
                                    CPromptService::Button defaultButton = CPromptService::NoButton)
{
    CPromptService::Message message;
    message.title = title;
    message.text = title + QStringLiteral(" text");
    message.buttons = buttons;
    message.defaultButton = defaultButton;
    return message;
}

CPromptService::ButtonChoice AutoRecoverChoice()
{
    CPromptService::ButtonChoice choice;
    choice.message = MakeMessage("Auto Recover", SB::NoButton);
    choice.buttons = {{"&Yes", SB::AcceptRole}, {"No", SB::RejectRole}, {"Ask Later", SB::RejectRole}};
    return choice;
}

// A menu with entries around a separator, a disabled entry and a submenu.
struct TestMenu
{
    QMenu menu{QStringLiteral("&Edit")};
    QAction* copy = menu.addAction(QStringLiteral("&Copy\tCtrl+C"));
    QAction* separator = menu.addSeparator();
    QAction* paste = menu.addAction(QStringLiteral("Paste"));
    QAction* locked = menu.addAction(QStringLiteral("Locked"));
    QMenu* more = menu.addMenu(QStringLiteral("More"));
    QAction* deep = more->addAction(QStringLiteral("Deep && Wide"));
    TestMenu() { locked->setEnabled(false); }
};

// Each prompt kind, asked through the installed service with fixed requests; the result as text.
struct Ask
{
    static QString Question() { return QString::number(CPromptService::Question(nullptr, "Are You Sure", "Delete?")); }
    static QString OkCancel()
    {
        return QString::number(CPromptService::Instance().ShowMessage(MakeMessage("Box", SB::Ok | SB::Cancel)));
    }
    static QString OkOnly() { return QString::number(CPromptService::Information(nullptr, "Info", "Done.")); }
    static QString Countdown()
    {
        CPromptService::Countdown countdown{MakeMessage("Soon", SB::Yes | SB::No, SB::Yes), 5};
        return QString::number(CPromptService::Instance().ShowCountdown(countdown));
    }
    static QString Buttons() { return QString::number(CPromptService::Instance().ChooseButton(AutoRecoverChoice())); }
    static QString Text()
    {
        return Show(CPromptService::AskText(nullptr, "Enter model password", "Password: ", {}, SB::Echo::Password));
    }
    static QString Number()
    {
        const std::optional<int> number =
            CPromptService::AskInteger(nullptr, "User Input", "Enter number of events", 2000, 1000, 1000000);
        return number ? QString::number(*number) : QStringLiteral("<none>");
    }
    static QString Decimal()
    {
        CPromptService::NumberInput input{"Scale", "Factor", 1, 0, 10, 2, 0.1, nullptr};
        return Show(CPromptService::Instance().GetNumber(input));
    }
    static QString Item(bool editable)
    {
        CPromptService::ItemChoice choice{"Pick", "Transform", {"Linear", "Log", "VLog"}, 0, editable, nullptr};
        return Show(CPromptService::Instance().GetItem(choice));
    }
    static QString Files(CPromptService::FileMode mode)
    {
        CPromptService::FileRequest request;
        request.mode = mode;
        request.caption = "Files";
        return CPromptService::Instance().GetFiles(request).join('|');
    }
    static QString Menu(const QString& expectTriggered = {})
    {
        TestMenu menu;
        int triggered = 0;
        for (QAction* action : {menu.copy, menu.paste, menu.locked, menu.deep})
            QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
        QAction* chosen = CPromptService::Instance().ChooseFromMenu(&menu.menu, QPoint(10, 10));
        QString result = Show(chosen);
        if (chosen && triggered != 1)
            result += QStringLiteral(" (triggered %1 times)").arg(triggered);
        return result;
    }
    static QString Url() { return CPromptService::Instance().OpenUrl(QUrl("https://example.org")) ? "opened" : "not opened"; }
};

struct ScriptCase
{
    const char* name;
    Answer answer;
    std::function<QString()> ask;
    QString expected;
};

TEST(ScriptedPromptService, AnswersEachKindOfPrompt)
{
    const QString yes = QString::number(SB::Yes);
    const std::vector<ScriptCase> cases = {
        {"question", Answer::Button(SB::Yes), Ask::Question, yes},
        {"cancel presses Escape", Answer::Cancel(), Ask::OkCancel, QString::number(SB::Cancel)},
        {"count-down pressed", Answer::Button(SB::No), Ask::Countdown, QString::number(SB::No)},
        {"count-down cancel runs out", Answer::Cancel(), Ask::Countdown, yes},
        {"button by text", Answer::Choice("Ask Later"), Ask::Buttons, "2"},
        {"button by text without mnemonic", Answer::Choice("Yes"), Ask::Buttons, "0"},
        {"button by index", Answer::Choice(1), Ask::Buttons, "1"},
        {"text", Answer::Text("secret"), Ask::Text, "secret"},
        {"text cancelled", Answer::Cancel(), Ask::Text, "<none>"},
        {"integer", Answer::Number(5000), Ask::Number, "5000"},
        {"integer rounds", Answer::Number(5000.4), Ask::Number, "5000"},
        {"decimals round", Answer::Number(2.346), Ask::Decimal, "2.35"},
        {"item by index", Answer::Choice(2), [] { return Ask::Item(false); }, "VLog"},
        {"item by text", Answer::Choice("Log"), [] { return Ask::Item(false); }, "Log"},
        {"editable item", Answer::Choice("HyperLog"), [] { return Ask::Item(true); }, "HyperLog"},
        {"open many", Answer::Files({"/a.fcs", "/b.fcs"}),
         [] { return Ask::Files(CPromptService::FileMode::OpenMany); }, "/a.fcs|/b.fcs"},
        {"save", Answer::Files({"/out/Model.zv"}), [] { return Ask::Files(CPromptService::FileMode::Save); },
         "/out/Model.zv"},
        {"menu by text in submenu", Answer::Choice("Deep & Wide"), [] { return Ask::Menu(); }, "Deep && Wide"},
        {"menu by text with shortcut", Answer::Choice("Copy"), [] { return Ask::Menu(); }, "&Copy\tCtrl+C"},
        {"menu by index skips separators", Answer::Choice(1), [] { return Ask::Menu(); }, "Paste"},
        {"menu cancelled", Answer::Cancel(), [] { return Ask::Menu(); }, "<none>"},
        {"url", Answer::UrlOpened(true), Ask::Url, "opened"},
        {"title matches", Answer::Button(SB::Yes).ForTitle("Are You Sure"), Ask::Question, yes},
    };
    for (const ScriptCase& c : cases)
    {
        CScriptedPromptGuard prompts;
        prompts->Expect(c.answer);
        EXPECT_EQ(c.ask(), c.expected) << c.name;
        EXPECT_EQ(prompts->PendingAnswers(), 0) << c.name;
        ASSERT_EQ(prompts->Prompts().size(), 1) << c.name;
        EXPECT_TRUE(prompts->Prompts()[0].answered) << c.name << ": " << prompts->UnansweredReport().toStdString();
    }
}

// An answer that cannot answer the prompt leaves the queue as it was; the prompt gets its default.
TEST(ScriptedPromptService, RefusesAnswersThatDoNotFit)
{
    const std::vector<ScriptCase> cases = {
        {"button the box lacks", Answer::Button(SB::Yes), Ask::OkOnly, QString::number(SB::Ok)},
        {"other kind", Answer::Text("5"), Ask::Number, "<none>"},
        {"number out of range", Answer::Number(999), Ask::Number, "<none>"},
        {"item not offered", Answer::Choice("HyperLog"), [] { return Ask::Item(false); }, "<none>"},
        {"item index out of range", Answer::Choice(3), [] { return Ask::Item(false); }, "<none>"},
        {"negative item index", Answer::Choice(-1), [] { return Ask::Item(false); }, "<none>"},
        {"two paths for one", Answer::Files({"/a", "/b"}), [] { return Ask::Files(CPromptService::FileMode::Open); },
         ""},
        {"button index out of range", Answer::Choice(3), Ask::Buttons, "-1"},
        {"disabled menu entry", Answer::Choice("Locked"), [] { return Ask::Menu(); }, "<none>"},
        {"submenu entry", Answer::Choice(3), [] { return Ask::Menu(); }, "<none>"},
        {"unknown menu entry", Answer::Choice("Cut"), [] { return Ask::Menu(); }, "<none>"},
        {"other title", Answer::Button(SB::Yes).ForTitle("Other"), Ask::Question, QString::number(SB::No)},
    };
    for (const ScriptCase& c : cases)
    {
        CScriptedPromptGuard prompts;
        prompts->Expect(c.answer);
        EXPECT_EQ(c.ask(), c.expected) << c.name;
        EXPECT_EQ(prompts->PendingAnswers(), 1) << c.name;
        ASSERT_EQ(prompts->Unanswered().size(), 1) << c.name;
        EXPECT_FALSE(prompts->Unanswered()[0].note.isEmpty()) << c.name;
    }
}

TEST(ScriptedPromptService, UnansweredPromptsGetTheDefault)
{
    CScriptedPromptGuard prompts;
    EXPECT_EQ(Ask::Question(), QString::number(SB::No));  // Escape of Yes/No is No
    EXPECT_EQ(Ask::OkCancel(), QString::number(SB::Cancel));
    EXPECT_EQ(Ask::OkOnly(), QString::number(SB::Ok));
    EXPECT_EQ(Ask::Countdown(), QString::number(SB::Yes));  // it runs out
    EXPECT_EQ(Ask::Buttons(), "-1");                         // two reject buttons: no Escape
    EXPECT_EQ(Ask::Text(), "<none>");
    EXPECT_EQ(Ask::Number(), "<none>");
    EXPECT_EQ(Ask::Item(true), "<none>");
    EXPECT_EQ(Ask::Files(CPromptService::FileMode::Folder), "");
    EXPECT_EQ(Ask::Menu(), "<none>");
    EXPECT_EQ(Ask::Url(), "not opened");
    EXPECT_EQ(CPromptService::Instance().ExecDialog(nullptr), QDialog::Rejected);

    ASSERT_EQ(prompts->Unanswered().size(), 12);
    const QString report = prompts->UnansweredReport();
    EXPECT_TRUE(report.contains("Message \"Are You Sure\": Delete? [no scripted answer]")) << report.toStdString();
    EXPECT_EQ(report.count('\n'), 11);

    prompts->SetDefaults({SB::Yes, QDialog::Accepted, true});
    EXPECT_EQ(Ask::Question(), QString::number(SB::Yes));
    EXPECT_EQ(Ask::OkCancel(), QString::number(SB::Cancel));  // Yes is not offered
    EXPECT_EQ(Ask::Url(), "opened");
    QDialog dialog;
    EXPECT_EQ(CPromptService::Instance().ExecDialog(&dialog), QDialog::Accepted);
}

TEST(ScriptedPromptService, RecordsWhatWasAsked)
{
    CScriptedPromptGuard prompts;
    QWidget parent;
    CPromptService::Message message = MakeMessage("Changing Linked Profile", SB::Yes | SB::No, SB::No);
    message.informativeText = "info";
    message.detailedText = "details";
    message.icon = CPromptService::Icon::Warning;
    message.parent = &parent;
    prompts->Expect(Answer::Button(SB::Yes)).Expect(Answer::Files({"/m.txt"})).Expect(Answer::Text("x"));
    CPromptService::Instance().ShowMessage(message);

    QString chosenFilter = "unchanged";
    CPromptService::FileRequest request{CPromptService::FileMode::Save, "Export Measurement Info", "Measurements.txt",
                                        "Text (*.txt);;All (*)", "All (*)", &chosenFilter, nullptr};
    CPromptService::Instance().GetFiles(request);
    EXPECT_EQ(chosenFilter, "All (*)");

    CPromptService::TextInput input{"Add Favorite", "Enter the unique description", "proposed", SB::Echo::Normal,
                                    true, nullptr};
    CPromptService::Instance().GetText(input);

    const QList<CScriptedPromptService::Prompt>& asked = prompts->Prompts();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].kind, PromptKind::Message);
    EXPECT_EQ(asked[0].title, "Changing Linked Profile");
    EXPECT_EQ(asked[0].text, "Changing Linked Profile text");
    EXPECT_EQ(asked[0].informativeText, "info");
    EXPECT_EQ(asked[0].detailedText, "details");
    EXPECT_EQ(asked[0].icon, CPromptService::Icon::Warning);
    EXPECT_EQ(asked[0].buttons, SB::Yes | SB::No);
    EXPECT_EQ(asked[0].defaultButton, SB::No);
    EXPECT_EQ(asked[0].parent, &parent);
    EXPECT_EQ(asked[1].kind, PromptKind::Files);
    EXPECT_EQ(asked[1].fileMode, CPromptService::FileMode::Save);
    EXPECT_EQ(asked[1].title, "Export Measurement Info");
    EXPECT_EQ(asked[1].folder, "Measurements.txt");
    EXPECT_EQ(asked[1].filter, "Text (*.txt);;All (*)");
    EXPECT_EQ(asked[2].kind, PromptKind::Text);
    EXPECT_EQ(asked[2].label, "Enter the unique description");
    EXPECT_EQ(asked[2].initialText, "proposed");
    EXPECT_TRUE(asked[2].multiLine);

    TestMenu menu;
    CPromptService::Instance().ChooseFromMenu(&menu.menu, {});
    EXPECT_EQ(prompts->Prompts().last().title, "Edit");
    EXPECT_EQ(prompts->Prompts().last().items, QStringList({"Copy", "Paste", "Locked", "More"}));
}

TEST(ScriptedPromptService, MenuIsPreparedAndReportsTheChoice)
{
    CScriptedPromptGuard prompts;
    TestMenu menu;
    // Filled when about to show, as many context menus are.
    QObject::connect(&menu.menu, &QMenu::aboutToShow, [&] { menu.more->addAction("Late"); });
    QStringList reported;
    QObject::connect(&menu.menu, &QMenu::triggered, [&](QAction* a) { reported << "menu:" + a->text(); });
    QObject::connect(menu.more, &QMenu::triggered, [&](QAction* a) { reported << "more:" + a->text(); });
    prompts->Expect(Answer::Choice("Late"));
    QAction* chosen = CPromptService::Instance().ChooseFromMenu(&menu.menu, {});
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(), "Late");
    EXPECT_EQ(reported, QStringList({"more:Late", "menu:Late"}));
}

// A dialog with a name field whose accept() refuses an empty name, as the system's dialogs check
// their fields before they close.
class CNameDialog : public QDialog
{
public:
    CNameDialog()
    {
        auto* layout = new QVBoxLayout(this);
        name = new QLineEdit(this);
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(name);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        setWindowTitle("Name");
    }
    void accept() override
    {
        ++acceptCalls;
        if (name->text().isEmpty())
        {
            CPromptService::Warning(this, "Name", "A name is needed.");
            return;
        }
        saved = name->text();
        QDialog::accept();
    }
    void reject() override
    {
        ++rejectCalls;
        QDialog::reject();
    }

    QLineEdit* name;
    QDialogButtonBox* buttons;
    QString saved;
    int acceptCalls = 0;
    int rejectCalls = 0;
};

TEST(ScriptedPromptService, DialogsCloseThroughTheirOwnCode)
{
    CScriptedPromptGuard prompts;
    {
        // The handler fills the field and presses OK itself: accept() runs once.
        CNameDialog dialog;
        prompts->Expect(Answer::Dialog([](QDialog* d) {
            auto* named = static_cast<CNameDialog*>(d);
            named->name->setText("CD4");
            named->buttons->button(QDialogButtonBox::Ok)->click();
            return int(QDialog::Accepted);
        }));
        EXPECT_EQ(CPromptService::Instance().ExecDialog(&dialog), QDialog::Accepted);
        EXPECT_EQ(dialog.acceptCalls, 1);
        EXPECT_EQ(dialog.saved, "CD4");
    }
    {
        // A bare result code closes through accept() too; the check fails, the warning it shows
        // takes the next answer, and the dialog that stayed open counts as rejected.
        CNameDialog dialog;
        prompts->ClearPrompts();
        prompts->Expect(Answer::DialogResult(QDialog::Accepted)).Expect(Answer::Button(SB::Ok));
        EXPECT_EQ(CPromptService::Instance().ExecDialog(&dialog), QDialog::Rejected);
        EXPECT_EQ(dialog.acceptCalls, 1);
        EXPECT_EQ(prompts->PendingAnswers(), 0);
        ASSERT_EQ(prompts->Prompts().size(), 2);
        EXPECT_EQ(prompts->Prompts()[0].kind, PromptKind::Dialog);
        EXPECT_EQ(prompts->Prompts()[0].title, "Name");
        EXPECT_FALSE(prompts->Prompts()[0].answered);
        EXPECT_TRUE(prompts->Prompts()[0].note.contains("did not close"));
        EXPECT_EQ(prompts->Prompts()[1].text, "A name is needed.");
        EXPECT_TRUE(prompts->Prompts()[1].answered);
    }
    {
        // Unanswered: rejected through reject(); a dialog that deletes itself on close is deleted.
        auto* dialog = new CNameDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QDialog> guard(dialog);
        EXPECT_EQ(CPromptService::Instance().ExecDialog(dialog), QDialog::Rejected);
        EXPECT_TRUE(guard.isNull());
    }
    {
        CNameDialog dialog;
        prompts->Expect(Answer::DialogResult(7));
        EXPECT_EQ(CPromptService::Instance().ExecDialog(&dialog), 7);
        EXPECT_EQ(dialog.acceptCalls + dialog.rejectCalls, 0);
    }
}

TEST(ScriptedPromptService, WindowsAreRecordedNotShown)
{
    CScriptedPromptGuard prompts;
    QWidget kept;
    kept.setWindowTitle("Statistics");
    auto* dropped = new QWidget;
    CPromptService::Instance().ShowWindow(&kept);
    CPromptService::Instance().ShowWindow(dropped);
    EXPECT_EQ(prompts->Windows(), QList<QWidget*>({&kept, dropped}));
    EXPECT_FALSE(kept.isVisible());
    delete dropped;
    EXPECT_EQ(prompts->Windows(), QList<QWidget*>({&kept}));
    EXPECT_EQ(prompts->Prompts()[0].title, "Statistics");
    EXPECT_EQ(prompts->Prompts()[0].widgetClass, "QWidget");
    EXPECT_TRUE(prompts->Unanswered().isEmpty());
}

TEST(PromptService, InstallInstanceAndGuard)
{
    CPromptService* qtService = &CPromptService::Instance();
    ASSERT_NE(dynamic_cast<CQtPromptService*>(qtService), nullptr);
    {
        CScriptedPromptGuard outer;
        EXPECT_EQ(&CPromptService::Instance(), &outer.Service());
        {
            CScriptedPromptGuard inner;
            EXPECT_EQ(&CPromptService::Instance(), &inner.Service());
        }
        EXPECT_EQ(&CPromptService::Instance(), &outer.Service());
    }
    EXPECT_EQ(&CPromptService::Instance(), qtService);

    auto scripted = std::make_unique<CScriptedPromptService>();
    CPromptService* raw = scripted.get();
    EXPECT_EQ(CPromptService::Install(std::move(scripted)), nullptr);
    EXPECT_EQ(&CPromptService::Instance(), raw);
    auto other = std::make_unique<CScriptedPromptService>();
    CPromptService* otherRaw = other.get();
    EXPECT_EQ(CPromptService::Install(std::move(other)).get(), raw);
    EXPECT_EQ(CPromptService::Install(nullptr).get(), otherRaw);
    EXPECT_EQ(&CPromptService::Instance(), qtService);
}

// A message box may carry a check box; its state comes back beside the button.
TEST(PromptService, CheckBoxStateComesBackWithTheAnswer)
{
    struct Case
    {
        const char* name;
        Answer answer;
        const char* checkBoxText;
        CPromptService::Button button;
        bool ticked;
    };
    const Case cases[] = {
        {"ticked and Yes", Answer::Button(SB::Yes).Ticked(), "Also delete the files from disk?  ", SB::Yes, true},
        {"Yes without ticking", Answer::Button(SB::Yes), "Also delete the files from disk?  ", SB::Yes, false},
        {"ticked, then Escape", Answer::Cancel().Ticked(), "Also delete the files from disk?  ", SB::No, true},
        {"no check box to tick", Answer::Button(SB::Yes).Ticked(), "", SB::Yes, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CScriptedPromptGuard prompts;
        prompts->Expect(c.answer);
        CPromptService::Message message = MakeMessage("Remove Files", SB::Yes | SB::No);
        message.checkBoxText = QString::fromUtf8(c.checkBoxText);
        bool ticked = !c.ticked;
        message.checkBoxChecked = &ticked;
        EXPECT_EQ(CPromptService::Instance().ShowMessage(message), c.button);
        EXPECT_EQ(ticked, c.ticked);
        ASSERT_EQ(prompts->Prompts().size(), 1);
        EXPECT_EQ(prompts->Prompts().first().checkBoxText, message.checkBoxText);
    }

    CSilentPromptService silent;
    CPromptService::Message message = MakeMessage("Remove Files", SB::Yes | SB::No);
    message.checkBoxText = QStringLiteral("Also delete the files from disk?  ");
    bool ticked = true;
    message.checkBoxChecked = &ticked;
    EXPECT_EQ(silent.ShowMessage(message), SB::No);
    EXPECT_FALSE(ticked);
}

// The shared Escape rule must be the one a real message box follows.
TEST(PromptService, EscapeRuleMatchesQMessageBox)
{
    const std::vector<CPromptService::Buttons> standard = {
        SB::Ok, SB::Ok | SB::Cancel, SB::Yes | SB::No, SB::Yes | SB::No | SB::Cancel,
        SB::Save | SB::Discard | SB::Cancel, SB::Yes | SB::YesToAll, SB::Close | SB::Abort,
        SB::Close | SB::Abort | SB::No, SB::Yes | SB::No | SB::NoToAll, SB::Ok | SB::Help, SB::Retry | SB::Abort,
        SB::NoButton};
    for (CPromptService::Buttons buttons : standard)
    {
        QMessageBox box;
        CQtPromptService::SetUpBox(box, MakeMessage("Escape", buttons));
        box.show();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&box, &escape);
        const CPromptService::Button pressed = CQtPromptService::FromQt(box.standardButton(box.clickedButton()));
        EXPECT_EQ(CPromptService::EscapeButton(buttons), pressed) << "buttons 0x" << std::hex << buttons.toInt();
    }

    const std::vector<QList<CPromptService::ButtonRole>> custom = {
        {SB::AcceptRole}, {SB::AcceptRole, SB::RejectRole}, {SB::AcceptRole, SB::RejectRole, SB::RejectRole},
        {SB::YesRole, SB::NoRole}, {SB::RejectRole, SB::RejectRole, SB::NoRole}, {SB::AcceptRole, SB::ActionRole}};
    for (const QList<CPromptService::ButtonRole>& roles : custom)
    {
        QMessageBox box;
        QList<QAbstractButton*> buttons;
        for (CPromptService::ButtonRole role : roles)
            buttons.append(box.addButton(QString::number(buttons.size()), CQtPromptService::ToQt(role)));
        box.show();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&box, &escape);
        EXPECT_EQ(CPromptService::EscapeIndex(roles), buttons.indexOf(box.clickedButton())) << roles.size();
    }
}

TEST(PromptService, TimeoutButton)
{
    EXPECT_EQ(CPromptService::TimeoutButton(MakeMessage("t", SB::Yes | SB::No, SB::Yes)), SB::Yes);
    EXPECT_EQ(CPromptService::TimeoutButton(MakeMessage("t", SB::Yes | SB::No, SB::Ok)), SB::No);
    EXPECT_EQ(CPromptService::TimeoutButton(MakeMessage("t", SB::NoButton)), SB::Ok);
    EXPECT_EQ(CPromptService::TimeoutButton(MakeMessage("t", SB::Yes | SB::YesToAll)), SB::Yes);
}

// Acts on the modal dialogs of one test: Next runs act on the modal widget once the event loop
// of the next modal exec is running.  A second timer closes whatever is still modal after 10 s,
// so a broken test fails instead of hanging.  The timers end with the driver.
class ModalDriver
{
public:
    void Next(std::function<void(QWidget*)> act)
    {
        QTimer::singleShot(0, &m_context, [act] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                ADD_FAILURE() << "no modal widget";
            else
                act(modal);
        });
        QTimer::singleShot(10000, &m_context, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->done(0);
        });
    }

private:
    QObject m_context;
};

TEST(QtPromptService, ShowsTheRealDialogs)
{
    CQtPromptService qt;
    ModalDriver driver;
    CPromptService::Message message = MakeMessage("Are You Sure", SB::Yes | SB::No, SB::No);
    message.informativeText = "info";
    message.icon = CPromptService::Icon::Question;
    QString seen;
    driver.Next([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen = box->windowTitle() + "|" + box->text() + "|" + box->informativeText();
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(qt.ShowMessage(message), SB::Yes);
    EXPECT_EQ(seen, "Are You Sure|Are You Sure text|info");

    driver.Next([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->buttons().size(), 3);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == "Ask Later")
                button->click();
    });
    EXPECT_EQ(qt.ChooseButton(AutoRecoverChoice()), 2);

    driver.Next([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->checkBox(), nullptr);
        EXPECT_EQ(box->checkBox()->text(), "Also delete the files from disk?  ");
        EXPECT_FALSE(box->checkBox()->isChecked());
        box->checkBox()->setChecked(true);
        box->button(QMessageBox::Yes)->click();
    });
    CPromptService::Message removal = MakeMessage("Remove Files", SB::Yes | SB::No);
    removal.checkBoxText = "Also delete the files from disk?  ";
    bool ticked = false;
    removal.checkBoxChecked = &ticked;
    EXPECT_EQ(qt.ShowMessage(removal), SB::Yes);
    EXPECT_TRUE(ticked);

    driver.Next([](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->inputMode(), QInputDialog::IntInput);
        EXPECT_EQ(input->intMinimum(), 1000);
        EXPECT_EQ(input->intValue(), 2000);
        input->setIntValue(4321);
        input->accept();
    });
    CPromptService::NumberInput number{"User Input", "Enter number of events", 2000, 1000, 1000000, 0, 1, nullptr};
    EXPECT_EQ(qt.GetNumber(number), 4321.0);

    driver.Next([](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
        input->reject();
    });
    CPromptService::TextInput text{"Enter model password", "Password: ", {}, SB::Echo::Password, false, nullptr};
    EXPECT_EQ(qt.GetText(text), std::nullopt);
}

CPromptService::Countdown YesNoCountdown()
{
    CPromptService::Countdown countdown{MakeMessage("Closing", SB::Yes | SB::No, SB::Yes), 3};
    countdown.message.informativeText = "Data will be saved.";
    return countdown;
}

TEST(QtPromptService, CountdownClosesItselfWithItsDefaultButton)
{
    CManualClockGuard clock;
    CCountdownMessageBox box(YesNoCountdown());
    box.show();
    EXPECT_EQ(box.SecondsLeft(), 3);
    EXPECT_TRUE(box.informativeText().startsWith("Data will be saved.\n\n"));
    EXPECT_TRUE(box.informativeText().endsWith("close in:  3 seconds"));

    clock.Advance(999);
    EXPECT_EQ(box.SecondsLeft(), 3);
    clock.Advance(1);
    EXPECT_EQ(box.SecondsLeft(), 2);
    EXPECT_TRUE(box.informativeText().endsWith("close in:  2 seconds"));
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.Answer(), SB::NoButton);

    clock.Advance(2000);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.Answer(), SB::Yes);
    EXPECT_EQ(box.result(), int(SB::Yes));
    EXPECT_EQ(clock.Clock().ActiveTimerCount(), 0);
}

TEST(QtPromptService, CountdownPressedBeforeItRunsOut)
{
    CManualClockGuard clock;
    CCountdownMessageBox box(YesNoCountdown());
    box.show();
    clock.Advance(1000);
    box.button(QMessageBox::No)->click();
    EXPECT_EQ(clock.Clock().ActiveTimerCount(), 0);
    clock.Advance(5000);
    EXPECT_EQ(box.Answer(), SB::No);
}

TEST(QtPromptService, CountdownThroughTheModalService)
{
    CManualClockGuard clock;
    CQtPromptService qt;
    ModalDriver driver;
    driver.Next([&](QWidget* modal) {
        EXPECT_NE(qobject_cast<CCountdownMessageBox*>(modal), nullptr);
        clock.Advance(3000);
    });
    EXPECT_EQ(qt.ShowCountdown(YesNoCountdown()), SB::Yes);
}

}  // namespace
