// The quick-help window: where it looks for its file and what it shows, the online help it tries,
// writing help files, the support mails and its own help.  Folders are temporary; every box, run
// and link goes through a scripted prompt service.

#include "Help/HelpEditor.h"
#include "Help/HelpPageBuilder.h"

#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "Utilities/CDesktopLinks.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/CUtils.h"
#include "WidgetComponents/CSmartMainWindow.h"
#include "support/FailingWrites.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

#include <functional>

namespace {

using Answer = CScriptedPromptService::Answer;
using Kind = CScriptedPromptService::Kind;

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ButtonTexts(const QWidget& window)
{
    QStringList texts;
    for (const QPushButton* button : window.findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

QStringList ToolTips(const QWidget& window)
{
    QStringList tips;
    for (const QToolButton* button : window.findChildren<QToolButton*>())
        tips << button->toolTip();
    return tips;
}

class HelpEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_savedQuickHelp = CDesktopLinks::GetQuickHelpPath();
        m_savedHelp = CDesktopLinks::GetHelpPath();
        quickHelp = m_root.path() + QStringLiteral("/QuickHelp/");
        help = m_root.path() + QStringLiteral("/help/");
        ASSERT_TRUE(QDir().mkpath(quickHelp));
        CDesktopLinks::SetQuickHelpPath(quickHelp);
        CDesktopLinks::SetHelpPath(help);
    }
    void TearDown() override
    {
        CDesktopLinks::SetQuickHelpPath(m_savedQuickHelp);
        CDesktopLinks::SetHelpPath(m_savedHelp);
    }

    // The prompts of one kind, in order.
    QList<CScriptedPromptService::Prompt> PromptsOf(Kind kind) const
    {
        QList<CScriptedPromptService::Prompt> found;
        for (const auto& prompt : const_cast<CScriptedPromptGuard&>(prompts).Service().Prompts()) {
            if (prompt.kind == kind)
                found << prompt;
        }
        return found;
    }

    QTemporaryDir m_root;
    QString m_savedQuickHelp;
    QString m_savedHelp;
    QString quickHelp;
    QString help;
    CScriptedPromptGuard prompts;
    QWidget parent;
};

TEST_F(HelpEditorTest, TheWindowIsAViewerOfFixedTitleAndSize)
{
    CHelpEditor window(nullptr, QStringLiteral("p_Gate.htm"), kPropertyHelpPage, &parent);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quick Help"));
    EXPECT_EQ(window.size(), QSize(500, 350));
    EXPECT_EQ(window.parentWidget(), &parent);
    EXPECT_TRUE(window.windowFlags().testFlags(CHelpEditor::HelpWindowFlags()));
    EXPECT_FALSE(window.GetBoolProperty(CDumbObject::kEditEnableKey));
    EXPECT_TRUE(window.GetTextView()->isReadOnly());
    EXPECT_EQ(window.GetKind(), kPropertyHelpPage);
    // No editing tools and no OK: the zoom tools and the four buttons of a viewer only.
    EXPECT_EQ(ToolTips(window), QStringList({"Zoom In", "Zoom Out"}));
    EXPECT_EQ(ButtonTexts(window), QStringList({"More Details...", "Ask Mr. Quillon...", "Comments...", "Close"}));
}

TEST_F(HelpEditorTest, WithoutAParentTheMainWindowIsTheParent)
{
    CSmartMainWindow mainWindow;
    QWidget* expected = CUtils::GetMainWindow();
    ASSERT_NE(expected, nullptr);
    CHelpEditor window(nullptr, QStringLiteral("p_Gate.htm"), kPropertyHelpPage, nullptr);
    EXPECT_EQ(window.parentWidget(), expected);
    // The main window's flags do not replace the window's own.
    EXPECT_TRUE(window.windowFlags().testFlags(CHelpEditor::HelpWindowFlags()));
}

TEST_F(HelpEditorTest, BlanksBecomeUnderscoresEverywhereButInTheUserName)
{
    ASSERT_TRUE(WriteFile(quickHelp + "p_Gate_Editor.htm", "<html><body><p>Written gate help</p></body></html>"));
    CHelpEditor window(nullptr, QStringLiteral("p_Gate Editor.htm"), kPropertyHelpPage, &parent);
    EXPECT_EQ(window.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("p_Gate Editor.htm"));
    EXPECT_EQ(window.GetLinkName(), QStringLiteral("p_Gate_Editor.htm"));
    EXPECT_EQ(window.GetQuickHelpFolder(), quickHelp);
    EXPECT_EQ(window.GetHelpFilePath(), quickHelp + "p_Gate_Editor.htm");
    EXPECT_TRUE(window.GetTextView()->toPlainText().contains("Written gate help"));

    window.SetHelpHtml(QStringLiteral("<html><body>"));
    EXPECT_TRUE(window.GetGeneratedPage().endsWith(
        QStringLiteral("<p><font color=#8080c0>QuickHelp File: p_Gate_Editor.htm</font></p></body></html>")));

    prompts->Expect(Answer::UrlOpened(true));
    window.OnMainHelp();
    const auto urls = PromptsOf(Kind::Url);
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.at(0).url.toLocalFile(), help + "p_Gate_Editor.htm");
}

TEST_F(HelpEditorTest, WithoutAFileTheGeneratedPageIsShownWithItsFooter)
{
    CHelpEditor window(nullptr, QStringLiteral("p_Gate.htm"), kPropertyHelpPage, &parent);
    EXPECT_TRUE(window.GetTextView()->document()->isEmpty());
    const QString page = BuildPropertyHelpPage(QStringLiteral("Gate"), kPropertyHelpPage)
                         + HtmlDescription(QStringLiteral("Selects events."));
    window.SetHelpHtml(page);
    EXPECT_EQ(window.GetGeneratedPage(),
              page + QStringLiteral("<p><font color=#8080c0>QuickHelp File: p_Gate.htm</font></p></body></html>"));
    const QString shown = window.GetTextView()->toPlainText();
    EXPECT_TRUE(shown.contains("Properties for Gate")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Selects events."));
    EXPECT_TRUE(shown.contains("QuickHelp File: p_Gate.htm"));
}

TEST_F(HelpEditorTest, AWrittenFileHidesTheGeneratedPageUntilNewIsAsked)
{
    ASSERT_TRUE(WriteFile(quickHelp + "p_Gate.htm", "<html><body><h1>Gate</h1><p>Written help</p></body></html>"));
    CHelpEditor window(nullptr, QStringLiteral("p_Gate.htm"), kPropertyHelpPage, &parent);
    window.SetHelpHtml(BuildPropertyHelpPage(QStringLiteral("Gate"), kPropertyHelpPage));
    EXPECT_TRUE(window.GetTextView()->toPlainText().contains("Written help"));
    EXPECT_FALSE(window.GetTextView()->toPlainText().contains("Properties for Gate"));

    window.OnNew();
    EXPECT_TRUE(window.GetTextView()->toPlainText().contains("Properties for Gate"));
    EXPECT_FALSE(window.GetTextView()->toPlainText().contains("Written help"));
}

TEST_F(HelpEditorTest, PlainTextIsShownLiterallyWithItsLineBreaks)
{
    const QString text = QStringLiteral("Gate <CD4+> cells  first\nthen <b>bold</b> stays text");
    ASSERT_FALSE(Qt::mightBeRichText(text));
    ASSERT_TRUE(WriteFile(quickHelp + "p_Gate.htm", text.toUtf8()));
    CHelpEditor window(nullptr, QStringLiteral("p_Gate.htm"), kPropertyHelpPage, &parent);
    EXPECT_EQ(window.GetTextView()->toPlainText(), text);
    // And a folder of that name is no help file.
    ASSERT_TRUE(QDir().mkpath(quickHelp + "p_Folder.htm"));
    CHelpEditor folderWindow(nullptr, QStringLiteral("p_Folder.htm"), kPropertyHelpPage, &parent);
    EXPECT_TRUE(folderWindow.GetTextView()->document()->isEmpty());
}

struct OnlineHelpCase
{
    const char* name;
    int opensAt;  // 1 to 3: the place that opens; 0: none
};

class HelpEditorOnlineHelp : public HelpEditorTest, public testing::WithParamInterface<OnlineHelpCase>
{
};

TEST_P(HelpEditorOnlineHelp, ThreePlacesAreTriedInOrderThenTheUserIsTold)
{
    CHelpEditor window(nullptr, QStringLiteral("p_Gate.htm"), kPropertyHelpPage, &parent);
    const int opensAt = GetParam().opensAt;
    for (int place = 1; place <= 3; ++place)
        prompts->Expect(Answer::UrlOpened(place == opensAt));
    window.OnMainHelp();

    const QStringList places{help + "p_Gate.htm", help + "html/p_Gate.htm", help + "index.htm"};
    const auto urls = PromptsOf(Kind::Url);
    ASSERT_EQ(urls.size(), opensAt == 0 ? 3 : opensAt);
    for (int i = 0; i < urls.size(); ++i) {
        EXPECT_EQ(urls.at(i).url.scheme(), QStringLiteral("file"));
        EXPECT_EQ(urls.at(i).url.toLocalFile(), places.at(i));
    }
    const auto messages = PromptsOf(Kind::Message);
    if (opensAt != 0) {
        EXPECT_TRUE(messages.isEmpty());
        return;
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).title, QStringLiteral("Help System Problem"));
    EXPECT_EQ(messages.at(0).text, QStringLiteral("Sorry, the main online help file index.htm could not be opened."));
    EXPECT_EQ(messages.at(0).icon, CPromptService::Icon::Information);
    EXPECT_EQ(messages.at(0).parent, &window);
}

INSTANTIATE_TEST_SUITE_P(HelpEditor, HelpEditorOnlineHelp,
                         testing::Values(OnlineHelpCase{"TopicFile", 1}, OnlineHelpCase{"HtmlFolder", 2},
                                         OnlineHelpCase{"Index", 3}, OnlineHelpCase{"Nothing", 0}),
                         [](const testing::TestParamInfo<OnlineHelpCase>& info) { return info.param.name; });

TEST_F(HelpEditorTest, OKWritesThePageIntoANewQuickHelpFolderAndCloses)
{
    const QString folder = m_root.path() + QStringLiteral("/Fresh/QuickHelp/");
    CDesktopLinks::SetQuickHelpPath(folder);
    CHelpEditor window(nullptr, QStringLiteral("p_Gate Editor.htm"), kPropertyHelpPage, &parent);
    window.SetHelpHtml(BuildPropertyHelpPage(QStringLiteral("Gate"), kPropertyHelpPage));
    int accepted = 0;
    QObject::connect(&window, &QDialog::accepted, [&accepted] { ++accepted; });
    window.OnOK();
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(prompts->Prompts().isEmpty()) << prompts->UnansweredReport().toStdString();

    // What was written reads back as the same page.
    const QString path = folder + "p_Gate_Editor.htm";
    const QByteArray written = ReadFile(path);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(Qt::mightBeRichText(QString::fromUtf8(written)));
    CHelpEditor again(nullptr, QStringLiteral("p_Gate Editor.htm"), kPropertyHelpPage, &parent);
    EXPECT_EQ(again.GetTextView()->toPlainText(), window.GetTextView()->toPlainText());
}

struct WriteFailureCase
{
    const char* name;
    int failAtWrite;
    bool failAtCommit;
};

class HelpEditorWriteFailure : public HelpEditorTest, public testing::WithParamInterface<WriteFailureCase>
{
};

TEST_P(HelpEditorWriteFailure, IsReportedTheOldFileStaysAndTheWindowStaysOpen)
{
    const QByteArray old = "<html><body><p>Old help</p></body></html>";
    ASSERT_TRUE(WriteFile(quickHelp + "p_Gate.htm", old));
    CHelpEditor window(nullptr, QStringLiteral("p_Gate.htm"), kPropertyHelpPage, &parent);
    window.GetTextView()->setHtml(QStringLiteral("<p>New help</p>"));
    int finished = 0;
    QObject::connect(&window, &QDialog::finished, [&finished] { ++finished; });
    {
        zvtest::CFailingWrites failing(GetParam().failAtWrite, GetParam().failAtCommit);
        window.OnOK();
        EXPECT_EQ(failing.Counters().refused, 1);
    }
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(ReadFile(quickHelp + "p_Gate.htm"), old);
    const auto messages = PromptsOf(Kind::Message);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).title, QStringLiteral("Error writing help file"));
    EXPECT_EQ(messages.at(0).text, QStringLiteral("File can't be written.\nCheck the write status of the file."));
    EXPECT_EQ(messages.at(0).icon, CPromptService::Icon::Critical);
    EXPECT_EQ(messages.at(0).parent, &window);
}

INSTANTIATE_TEST_SUITE_P(HelpEditor, HelpEditorWriteFailure,
                         testing::Values(WriteFailureCase{"FirstWrite", 1, false},
                                         WriteFailureCase{"Commit", 0, true}),
                         [](const testing::TestParamInfo<WriteFailureCase>& info) { return info.param.name; });

// --- Support mail -------------------------------------------------------------------------------

struct MailCase
{
    const char* name;
    void (CHelpEditor::*slot)();
    const char* subject;
    const char* bodyStart;
    const char* failure;
};

const MailCase kMailCases[] = {
    {"Ask", &CHelpEditor::OnAsk, "[Zorvane]Ask Mr. Quillon",
     "How do I...\n\n\n\n\nThe following information is being sent to support so that we are better equipped to "
     "help you with your question.\n",
     "The system could not open your email app.  Please email your question to %1."},
    {"Comments", &CHelpEditor::OnComments, "[Zorvane]:  Suggestions and Comments",
     "I have the following comments...\n\n\n\n\nThe following information is being sent to support so that we will "
     "have a better understanding of your comments.\n",
     "The system could not open your email app.  Please email your comment to %1."},
};

class HelpEditorMail : public HelpEditorTest, public testing::WithParamInterface<MailCase>
{
protected:
    void SetUp() override
    {
        HelpEditorTest::SetUp();
        info.SetArg(CAppInfo::kAppName, QStringLiteral("Zorvane"));
        tree.answers.insert(treetest::kApplicationRequestBase + 7, qulonglong(reinterpret_cast<quintptr>(&info)));
        object = treetest::NewNode(QStringLiteral("Gate"));
        tree.AddChild(object);
    }

    CAppInfo info;
    treetest::CTestRoot tree;
    CSmartObject* object = nullptr;
};

TEST_P(HelpEditorMail, GoesToSupportWithTheReportAndTheClassOfTheObject)
{
    info.SetArg(QStringLiteral("Support Email"), QStringLiteral("help@example.org"));
    CHelpEditor window(object, QStringLiteral("p_SmartObject.htm"), kPropertyHelpPage, &parent);
    prompts->Expect(Answer::UrlOpened(true));
    (window.*GetParam().slot)();

    const auto urls = PromptsOf(Kind::Url);
    ASSERT_EQ(urls.size(), 1);
    const QUrl& url = urls.at(0).url;
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("help@example.org"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), QString::fromUtf8(GetParam().subject));
    // A mail address's line breaks are CR LF.
    const QString body = query.queryItemValue("body", QUrl::FullyDecoded).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(body.startsWith(QString::fromUtf8(GetParam().bodyStart))) << body.toStdString();
    // The system report, then the class of the object without its "C".
    EXPECT_TRUE(body.contains(QStringLiteral("\nDate:\t"))) << body.toStdString();
    EXPECT_TRUE(body.endsWith(QStringLiteral("\nClass Name:\tSmartObject\n"))) << body.toStdString();
    EXPECT_TRUE(PromptsOf(Kind::Message).isEmpty());
}

TEST_P(HelpEditorMail, WithoutAMailProgramTheUserIsToldTheAddress)
{
    // No "Support Email" of its own: the support address of the other support texts.
    const QString address = CSmartMainWindow::GetSupportEmail(&info);
    ASSERT_FALSE(address.isEmpty());
    CHelpEditor window(object, QStringLiteral("p_SmartObject.htm"), kPropertyHelpPage, &parent);
    prompts->Expect(Answer::UrlOpened(false));
    (window.*GetParam().slot)();

    const auto urls = PromptsOf(Kind::Url);
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.at(0).url.path(), address);
    const auto messages = PromptsOf(Kind::Message);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).title, QStringLiteral("Email Problem"));
    EXPECT_EQ(messages.at(0).text, QString::fromUtf8(GetParam().failure).arg(address));
    EXPECT_EQ(messages.at(0).icon, CPromptService::Icon::Information);
    EXPECT_EQ(messages.at(0).parent, &window);
}

INSTANTIATE_TEST_SUITE_P(HelpEditor, HelpEditorMail, testing::ValuesIn(kMailCases),
                         [](const testing::TestParamInfo<MailCase>& info) { return info.param.name; });

// --- The window's own help ----------------------------------------------------------------------

TEST_F(HelpEditorTest, ItsOwnHelpIsASecondWindowAboutItsControls)
{
    CHelpEditor window(nullptr, QStringLiteral("p_Gate.htm"), kPropertyHelpPage, &parent);
    CHelpEditor* second = nullptr;
    QString page;
    QString linkName;
    int kind = -1;
    prompts->Expect(Answer::Dialog([&](QDialog* dialog) {
        second = qobject_cast<CHelpEditor*>(dialog);
        if (second) {
            page = second->GetGeneratedPage();
            linkName = second->GetLinkName();
            kind = second->GetKind();
            EXPECT_EQ(second->GetObject(), &window);
            EXPECT_EQ(second->parentWidget(), &window);
        }
        return int(QDialog::Rejected);
    }));
    QMetaObject::invokeMethod(&window, "OnHelp");

    const auto dialogs = PromptsOf(Kind::Dialog);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.at(0).title, QStringLiteral("Quick Help"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(dialogs.at(0).widget.isNull()) << "the second window is destroyed after its run";
    EXPECT_EQ(kind, kDialogHelpPage);
    EXPECT_EQ(linkName, QStringLiteral("HelpEditor.htm"));
    EXPECT_TRUE(page.startsWith(BuildPropertyHelpPage(QStringLiteral("Help"), kDialogHelpPage)));
    for (const char* control : {"Zoom In", "Zoom Out", "More Details...", "Ask Mr. Quillon...", "Comments...", "Close"})
        EXPECT_TRUE(page.contains(QStringLiteral("<p><b>%1</b><br>").arg(QString::fromUtf8(control)))) << control;
    EXPECT_FALSE(page.contains(QStringLiteral("(Read only)")));
}

}  // namespace
