// The link label and the functions that hand links, files and e-mails to the desktop.
#include "Utilities/CDesktopLinks.h"
#include "WidgetComponents/CQlxHtml.h"
#include "Utilities/CScriptedPromptService.h"

#include "Platform/FakeSpecialFolders.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

namespace {

// What the prompt service was asked to open, fully encoded; empty when nothing.
QStringList OpenedUrls(const CScriptedPromptService& service)
{
    QStringList urls;
    for (const auto& prompt : service.Prompts())
        if (prompt.kind == CScriptedPromptService::Kind::Url)
            urls << prompt.url.toString(QUrl::FullyEncoded);
    return urls;
}

TEST(HtmlLabelTest, PercentEncode)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"50% off", "50%25%20off"},
        {"%20", "%2520"},  // the percent sign first, nothing encoded twice
        {"a\tb\nc", "a%09b%0D%0Ac"},
        {"!\"#$&'()*+,/:;<=>?@", "%21%22%23%24%26%27%28%29%2A%2B%2C%2F%3A%3B%3C%3D%3E%3F%40"},
        {"[\\]^`{|}~", "%5B%5C%5D%5E%60%7B%7C%7D%7E"},
        {"-_.Az09", "-_.Az09"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDesktopLinks::PercentEncode(c.text), c.expected) << c.text.toStdString();
}

TEST(HtmlLabelTest, OpenFileLinkMakesFileUrls)
{
    struct Case
    {
        QString link;
        QString opened;
    };
    const std::vector<Case> cases = {
        {"/home/user/run 1.fcs", "file:///home/user/run%201.fcs"},
        {"C:/Data/run.fcs", "file:///C:/Data/run.fcs"},
        {"C:\\Data\\run.fcs", "file:///C:/Data/run.fcs"},
        {"\\\\server\\share\\run.fcs", "file://server/share/run.fcs"},
        {"//server/share/run.fcs", "file://server/share/run.fcs"},
        {"FILE:///home/user\\notes.txt", "file:///home/user/notes.txt"},  // already a URL
        {"/data/#1.fcs", "file:///data/%231.fcs"},
    };
    for (const Case& c : cases)
    {
        CScriptedPromptGuard prompts;
        prompts->Expect(CScriptedPromptService::Answer::UrlOpened(true));
        EXPECT_TRUE(CDesktopLinks::OpenFileLink(c.link)) << c.link.toStdString();
        EXPECT_EQ(OpenedUrls(prompts.Service()), QStringList{c.opened}) << c.link.toStdString();
    }
}

TEST(HtmlLabelTest, SendEmailComposesAMailtoLink)
{
    struct Case
    {
        QString address, subject, body;
        QString opened;
    };
    const std::vector<Case> cases = {
        {"help@example.org", "Report", "", "mailto:help@example.org?subject=Report"},
        {"help@example.org", "Report", "A & B say \"hi\"",
         "mailto:help@example.org?subject=Report&body=A%20%26%20B%20say%20%22hi%22"},
        {"help@example.org", "Two%20words", "x", "mailto:help@example.org?subject=Two%20words&body=x"},
        // Nothing of a system report is lost: a number sign, a percent sign and line breaks.
        {"help@example.org", "Report", "Build #12\n100% done",
         "mailto:help@example.org?subject=Report&body=Build%20%2312%0D%0A100%25%20done"},
    };
    for (const Case& c : cases)
    {
        CScriptedPromptGuard prompts;
        prompts->Expect(CScriptedPromptService::Answer::UrlOpened(true));
        EXPECT_TRUE(CDesktopLinks::SendEmail(c.address, c.subject, c.body));
        EXPECT_EQ(OpenedUrls(prompts.Service()), QStringList{c.opened});
    }
}

TEST(HtmlLabelTest, EmptyLinksOpenNothingAndFailuresAreReported)
{
    CScriptedPromptGuard prompts;
    EXPECT_FALSE(CDesktopLinks::OpenUrl(QString()));
    EXPECT_FALSE(CDesktopLinks::OpenFileLink(QString()));
    EXPECT_TRUE(prompts->Prompts().isEmpty());

    // The desktop's answer is passed on, and the wait cursor is gone afterwards.
    prompts->Expect(CScriptedPromptService::Answer::UrlOpened(false));
    EXPECT_FALSE(CDesktopLinks::OpenUrl(QStringLiteral("https://example.org/a b")));
    EXPECT_EQ(OpenedUrls(prompts.Service()), QStringList{"https://example.org/a%20b"});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

void Send(QWidget& widget, QEvent::Type type)
{
    QMouseEvent event(type, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(HtmlLabelTest, ClickEmitsWithoutUrlAndOpensWithOne)
{
    CScriptedPromptGuard prompts;
    CQlxHtml plain(QStringLiteral("Details"));
    int clicked = 0;
    QObject::connect(&plain, &CQlxHtml::LinkClicked, [&] { ++clicked; });

    Send(plain, QEvent::MouseButtonRelease);  // pressed elsewhere: nothing
    EXPECT_EQ(clicked, 0);
    Send(plain, QEvent::MouseButtonPress);
    EXPECT_EQ(clicked, 0);
    Send(plain, QEvent::MouseButtonRelease);
    EXPECT_EQ(clicked, 1);
    Send(plain, QEvent::MouseButtonRelease);  // one release per press
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(OpenedUrls(prompts.Service()).isEmpty());

    CQlxHtml linked(QStringLiteral("Web site"), QStringLiteral("https://example.org/"));
    QObject::connect(&linked, &CQlxHtml::LinkClicked, [&] { ++clicked; });
    Send(linked, QEvent::MouseButtonPress);
    Send(linked, QEvent::MouseButtonRelease);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(OpenedUrls(prompts.Service()), QStringList{"https://example.org/"});
}

TEST(HtmlLabelTest, HoverUnderlinesAndTextIsDrawnInTheLinkColour)
{
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Link, QColor(255, 0, 0));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    parent.setPalette(palette);
    CQlxHtml label(QStringLiteral("MMMM"), QString(), &parent);
    EXPECT_EQ(label.LinkColor(), QColor(255, 0, 0));

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&label, &enter);
    EXPECT_TRUE(label.font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_FALSE(label.font().underline());

    QFont big = label.font();
    big.setPixelSize(40);
    big.setBold(true);
    label.setFont(big);
    label.resize(label.sizeHint());
    const QImage image = label.grab().toImage();
    int red = 0;
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor colour = image.pixelColor(x, y);
            red += colour == QColor(255, 0, 0);
            blue += colour == QColor(0, 0, 255);
        }
    EXPECT_GT(red, 0);
    EXPECT_EQ(blue, 0);
}

TEST(HtmlLabelTest, HelpFolders)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    CSpecialFoldersGuard folders(CFakeSpecialFolders::Below(root.path()));
    const QString program = root.path() + QStringLiteral("/bin/");

    // A folder given is kept as it is.
    CDesktopLinks::SetHelpPath(QStringLiteral("/opt/help"));
    EXPECT_EQ(CDesktopLinks::GetHelpPath(), QStringLiteral("/opt/help"));

    // The default, even when the folder does not exist.
    CDesktopLinks::SetHelpPath(QString());
    EXPECT_EQ(CDesktopLinks::GetHelpPath(), program + QStringLiteral("help/"));

    // A link beside the program stands in for a missing folder.
    const QString target = root.path() + QStringLiteral("/pages");
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QFile::link(target, program + QStringLiteral("QuickHelp.lnk")));
    CDesktopLinks::SetQuickHelpPath(QString());
    EXPECT_EQ(CDesktopLinks::GetQuickHelpPath(), target + QLatin1Char('/'));

    // The folder itself wins over the link.
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("QuickHelp")));
    CDesktopLinks::SetQuickHelpPath(QString());
    EXPECT_EQ(CDesktopLinks::GetQuickHelpPath(), program + QStringLiteral("QuickHelp/"));
}

}  // namespace
