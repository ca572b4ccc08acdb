// The main-window base without an application: the support mail texts, the update and web-site
// links, the company logo and the clipboard walk over widgets that handle the commands or not.

#include "SmartSystem/CDataTransfer.h"
#include "WidgetComponents/CSmartMainWindow.h"
#include "WidgetComponents/IClipboardTarget.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QDragEnterEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>

namespace {

using Mail = CSmartMainWindow::MailKind;
using Command = CSmartMainWindow::ClipboardCommand;

TEST(SmartMainWindowMail, BodyAndSubjectAreExactlyTheAgreedTexts)
{
    const QString tail = QStringLiteral(
        "The following information is included so that we are better equipped to help you with your question.\n"
        "REPORT");
    struct Case
    {
        Mail kind;
        QString section;
        QString subject;
    };
    const Case cases[] = {
        {Mail::AskTech, "\nHow do I:  \n\n\n\n\n", "[ZV]:  Ask Tech Support"},
        {Mail::Suggestion, "\nSuggestion:  \n\n\n\n\n", "[ZV]:  Suggestions and Comments"},
        {Mail::ReportProblem,
         "\nProblem description:  \n\n\n\n\nSteps to reproduce the problem (please attach any files that may help us "
         "reproduce the issue):  \n\n\n\n\n",
         "[ZV]:  Report a Problem"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSmartMainWindow::SupportMailBody(c.kind, "Site 12\n", "REPORT").toStdString(),
                  (QStringLiteral("Name: \nPhone: \nSite 12\n") + c.section + tail).toStdString());
        EXPECT_EQ(CSmartMainWindow::SupportMailSubject(c.kind, "ZV").toStdString(), c.subject.toStdString());
    }
}

TEST(SmartMainWindowLinks, UpdatesAndWebSiteGoToHttps)
{
    const QUrl updates = CSmartMainWindow::UpdatePageUrl(QStringLiteral("T1"));
    EXPECT_EQ(updates.scheme(), "https");
    EXPECT_EQ(updates.path(), "/Updates/programSummary.asp");
    EXPECT_EQ(updates.query(), "programID=T1");
    EXPECT_EQ(CSmartMainWindow::UpdatePageUrl(QString()).query(), "programID=");

    const std::pair<const char*, const char*> sites[] = {
        {"www.x.org", "https://www.x.org"},
        {"https://www.x.org", "https://www.x.org"},
        {"http://www.x.org", "http://www.x.org"},
        {"HTTP://x", "https://HTTP://x"},  // the test is case-sensitive
    };
    for (const auto& [given, opened] : sites)
        EXPECT_EQ(CSmartMainWindow::WebsiteLink(QString::fromLatin1(given)), QString::fromLatin1(opened)) << given;

    EXPECT_FALSE(CSmartMainWindow::GetCompanyLogo(nullptr).isNull()) << "the built-in logo is compiled in";
}

// Stands for a canvas and the objects on it; the real ones implement the same interface.
class CClipboardStandIn : public QWidget, public IClipboardTarget
{
public:
    CClipboardStandIn(QWidget* parent, bool copies, bool cuts, bool pastes)
        : QWidget(parent), m_copies(copies), m_cuts(cuts), m_pastes(pastes)
    {
    }
    bool ClipboardCopy() override { return Record("copy", m_copies); }
    bool ClipboardCut() override { return Record("cut", m_cuts); }
    bool ClipboardPaste() override { return Record("paste", m_pastes); }
    QStringList handled;

private:
    bool Record(const char* what, bool handles)
    {
        if (handles)
            handled << QString::fromLatin1(what);
        return handles;
    }
    bool m_copies;
    bool m_cuts;
    bool m_pastes;
};

TEST(SmartMainWindowClipboard, TheWalkStopsAtTheFirstWidgetThatHandlesTheCommand)
{
    // A canvas without selection: no cut, a page copy, a paste; an object on it copies and cuts
    // itself but leaves pastes to its canvas.
    CClipboardStandIn canvas(nullptr, true, false, true);
    auto* object = new CClipboardStandIn(&canvas, true, true, false);
    auto* edit = new QLineEdit(QStringLiteral("CD45 gate"), object);
    auto* note = new QTextEdit(QStringLiteral("note"), &canvas);
    QClipboard* clipboard = QApplication::clipboard();

    clipboard->setText(QStringLiteral("before"));
    edit->selectAll();
    EXPECT_TRUE(CSmartMainWindow::RunClipboardCommandFrom(edit, Command::Copy));
    EXPECT_EQ(clipboard->text(), "CD45 gate");
    EXPECT_TRUE(object->handled.isEmpty()) << "a line edit inside an object copies its text only";

    EXPECT_TRUE(CSmartMainWindow::RunClipboardCommandFrom(object, Command::Paste));
    EXPECT_TRUE(object->handled.isEmpty());
    EXPECT_EQ(canvas.handled, QStringList{"paste"}) << "an object's paste walks on to its canvas";

    EXPECT_TRUE(CSmartMainWindow::RunClipboardCommandFrom(object, Command::Cut));
    EXPECT_EQ(object->handled, QStringList{"cut"});

    canvas.handled.clear();
    EXPECT_FALSE(CSmartMainWindow::RunClipboardCommandFrom(&canvas, Command::Cut)) << "nothing cut, nobody above";
    EXPECT_TRUE(canvas.handled.isEmpty());
    EXPECT_TRUE(CSmartMainWindow::RunClipboardCommandFrom(&canvas, Command::Copy));
    EXPECT_EQ(canvas.handled, QStringList{"copy"});

    note->selectAll();
    EXPECT_TRUE(CSmartMainWindow::RunClipboardCommandFrom(note, Command::Cut));
    EXPECT_EQ(clipboard->text(), "note");
    EXPECT_TRUE(note->toPlainText().isEmpty());

    EXPECT_FALSE(CSmartMainWindow::RunClipboardCommandFrom(nullptr, Command::Paste)) << "no focus: nothing";
}

}  // namespace

namespace {

// Keeps the script text the window submits instead of running it.
class CSubmitRecorder : public CSmartMainWindow
{
public:
    CDataTransfer Submit(const QString& text, bool) override
    {
        submitted << text;
        return CDataTransfer();
    }
    QStringList submitted;
};

TEST(SmartMainWindowScripts, ApplicationInfoOpensTheApplicationSectionsEditor)
{
    CSubmitRecorder window;
    window.OnHelpApplicationInfo();
    EXPECT_EQ(window.submitted,
              QStringList{"t1 = GetRoot(); t2 = t1.FindChildUsingClassName(\"CAllInformation\"); "
                          "t3 = t2.FindChild(\"Application\"); t3.Edit();"});
    EXPECT_TRUE(window.windowTitle().isEmpty()) << "built without a title";
}

}  // namespace

namespace {

TEST(SmartMainWindowDrops, DragsWithLinksAreTakenWhileTheWindowAcceptsDrops)
{
    CSmartMainWindow window;
    QMimeData links;
    links.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/Lab.zvs"))});
    QMimeData text;
    text.setText(QStringLiteral("plain"));
    const auto enter = [&](const QMimeData* data) {
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        static_cast<QObject*>(&window)->event(&event);
        return event.isAccepted();
    };
    const auto move = [&](const QMimeData* data) {
        QDragMoveEvent event(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        static_cast<QObject*>(&window)->event(&event);
        return event.isAccepted();
    };
    EXPECT_TRUE(enter(&links));
    EXPECT_TRUE(move(&links));
    EXPECT_FALSE(enter(&text));
    EXPECT_FALSE(move(&text));
    window.setAcceptDrops(false);
    EXPECT_FALSE(enter(&links));
    window.setAcceptDrops(true);
    window.setEnabled(false);
    EXPECT_FALSE(move(&links));
}

}  // namespace
