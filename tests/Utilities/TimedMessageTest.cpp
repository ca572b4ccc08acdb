// The self-closing message: its placement, its slide-in, count-down and fade on the clock, the
// quick fade after a link click, the dialog style, and that it always disposes of itself.
#include "Utilities/CClock.h"
#include "Utilities/CSilentPromptService.h"
#include "Utilities/CScriptedPromptService.h"
#include "WidgetComponents/CTimedMessage.h"
#include "Utilities/CUtils.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr double kOpacityStep = 1.0 / 255;  // window opacity is kept in 8 bits

class TimedMessageTest : public ::testing::Test
{
protected:
    TimedMessageTest()
    {
        parent.setGeometry(100, 50, 800, 600);
        reference.setGeometry(1000, 700, 300, 200);
    }
    ~TimedMessageTest() override
    {
        qDeleteAll(prompts->Windows());
        Flush();
    }

    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void Advance(qint64 ms) { clock.Advance(ms); }

    // The message the prompt service was last asked to show.
    CTimedMessage* Shown()
    {
        const QList<QWidget*> windows = prompts->Windows();
        return windows.isEmpty() ? nullptr : qobject_cast<CTimedMessage*>(windows.last());
    }

    // Milliseconds from now until the message is gone (closed and deleted), at most limit.
    qint64 TimeToClose(QPointer<CTimedMessage> message, qint64 limit = 200000)
    {
        const qint64 start = clock.Clock().MonotonicMs();
        while (message && clock.Clock().MonotonicMs() - start < limit)
        {
            Advance(1);
            Flush();
        }
        return message ? -1 : clock.Clock().MonotonicMs() - start;
    }

    int MaskHeight(const CTimedMessage* message) const { return message->mask().boundingRect().height(); }

    CManualClockGuard clock;
    CScriptedPromptGuard prompts;
    QWidget parent;
    QWidget reference;
};

TEST_F(TimedMessageTest, PopupSlidesInCountsDownFadesAndDeletesItself)
{
    QPointer<CTimedMessage> message = new CTimedMessage(QStringLiteral("Saved."), 3, &parent, true);
    ASSERT_EQ(Shown(), message.data());
    EXPECT_EQ(message->parentWidget(), &parent);
    EXPECT_TRUE(message->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(message->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(message->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(message->SlideInSteps(), 25);
    EXPECT_EQ(message->FadeOutSteps(), 25);

    const QRect final = message->FinalGeometry();
    ASSERT_FALSE(final.isEmpty());
    EXPECT_EQ(final.bottomRight(), QRect(100, 50, 800, 600).bottomRight());
    EXPECT_TRUE(message->IsSliding());
    EXPECT_EQ(MaskHeight(message), 1);  // one row showing at the start

    // Half-way through the slide-in the popup has risen by half its height.
    Advance(12 * 40);
    const int rows = CUtils::RoundToInt(final.height() * 12 / 25.0);
    EXPECT_EQ(message->geometry(), QRect(final.left(), final.bottom() - rows + 1, final.width(), final.height()));
    EXPECT_EQ(MaskHeight(message), rows);
    EXPECT_NEAR(message->windowOpacity(), 12 / 25.0 * 0.8, kOpacityStep);

    Advance(13 * 40);
    EXPECT_FALSE(message->IsSliding());
    EXPECT_TRUE(message->IsCountingDown());
    EXPECT_EQ(message->geometry(), final);
    EXPECT_EQ(MaskHeight(message), final.height());
    EXPECT_NEAR(message->windowOpacity(), 0.8, kOpacityStep);

    Advance(2999);
    EXPECT_TRUE(message->IsCountingDown());
    EXPECT_EQ(message->SecondsLeft(), 1);
    Advance(1);
    EXPECT_TRUE(message->IsFading());

    // Fading sinks the popup into its bottom edge.
    Advance(5 * 40);
    const int fadeRows = CUtils::RoundToInt(final.height() * 20 / 25.0);
    EXPECT_EQ(message->geometry().top(), final.bottom() - fadeRows + 1);
    EXPECT_NEAR(message->windowOpacity(), 20 / 25.0 * 0.8, kOpacityStep);

    Advance(19 * 40);
    Flush();
    ASSERT_TRUE(message);
    Advance(40);
    Flush();
    EXPECT_FALSE(message);
    EXPECT_EQ(clock.Clock().ActiveTimerCount(), 0);
}

TEST_F(TimedMessageTest, PopupIsPlacedAtItsPositionAndGrowsFromTheRightEdge)
{
    struct Case
    {
        int position;
        bool withReference;
    };
    const std::vector<Case> cases = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false},
                                     {0, true},  {3, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "position " << c.position << (c.withReference ? " on reference" : ""));
        auto* message = new CTimedMessage(QStringLiteral("Placed."), 3, &parent);
        message->SetPosition(c.position);
        if (c.withReference)
            message->SetReferenceWidget(&reference);
        message->StartCountDown();
        const QRect area = c.withReference ? reference.geometry() : parent.geometry();
        const QRect final = message->FinalGeometry();
        ASSERT_FALSE(final.isEmpty());
        switch (c.position)
        {
        case 0: EXPECT_EQ(final.bottomRight(), area.bottomRight()); break;
        case 1: EXPECT_EQ(final.topRight(), area.topRight()); break;
        case 2: EXPECT_EQ(final.bottomLeft(), area.bottomLeft()); break;
        case 3: EXPECT_EQ(final.topLeft(), area.topLeft()); break;
        case 4: EXPECT_EQ(final.center(), area.center()); break;
        }

        // After one step: the bottom positions rise out of their bottom edge, the top ones stay
        // in place and grow downward.
        Advance(40);
        const int rows = CUtils::RoundToInt(final.height() / 25.0);
        EXPECT_EQ(MaskHeight(message), rows);
        const bool rises = c.position == 0 || c.position == 2 || c.position == 4;
        EXPECT_EQ(message->geometry().top(), rises ? final.bottom() - rows + 1 : final.top());
        EXPECT_EQ(message->geometry().size(), final.size());
        delete message;
    }
}

// How long a popup lives: the slide-in steps, one tick per second (at least one), and the fade
// steps, which a fade-out shorter than one step reduces to a single tick.
TEST_F(TimedMessageTest, LifetimeFollowsSecondsSlideInAndFadeOut)
{
    struct Case
    {
        int seconds;
        int slideInMs;
        int fadeOutMs;
        qint64 lifetime;
    };
    const std::vector<Case> cases = {
        {3, 1000, 1000, 25 * 40 + 3000 + 25 * 40},
        {2, 500, 500, 13 * 40 + 2000 + 13 * 40},
        {0, 0, 1000, 1000 + 25 * 40},  // seconds 0: the first tick ends the count-down
        {1, 0, 0, 1000},               // no fade: gone at once
        {1, 0, 10, 1000 + 40},         // a fade of no whole step ends at its first tick
        {-5, 20, -1, 40 + 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s, slide " << c.slideInMs << ", fade " << c.fadeOutMs);
        QPointer<CTimedMessage> message =
            new CTimedMessage(QStringLiteral("Lifetime"), c.seconds, c.slideInMs, c.fadeOutMs, &parent);
        if (c.slideInMs <= 0)
        {
            EXPECT_TRUE(message->IsCountingDown());
            EXPECT_EQ(message->geometry(), message->FinalGeometry());
        }
        EXPECT_EQ(TimeToClose(message), c.lifetime);
    }
}

TEST_F(TimedMessageTest, ShowTimedMessageAppearsAtOnce)
{
    CTimedMessage::ShowTimedMessage(QStringLiteral("Copied."), 2, &parent);
    QPointer<CTimedMessage> message = Shown();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Text(), QStringLiteral("Copied."));
    EXPECT_FALSE(message->IsSliding());
    EXPECT_TRUE(message->IsCountingDown());
    EXPECT_EQ(message->geometry(), message->FinalGeometry());
    EXPECT_NEAR(message->windowOpacity(), 0.8, kOpacityStep);
    EXPECT_EQ(TimeToClose(message), 2000 + 25 * 40);
}

TEST_F(TimedMessageTest, LinkClickFadesQuicklyAndIsHandledEveryTime)
{
    QPointer<CTimedMessage> message = new CTimedMessage(QString(), QStringLiteral("Exported."), 5, &parent, true,
                                                        QStringLiteral("<a href=\"open\">Open</a>"));
    auto* link = message->findChild<QLabel*>(QStringLiteral("LinkLabel"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("<a href=\"open\">Open</a>"));
    QStringList clicked;
    QObject::connect(message, &CTimedMessage::LinkClicked, [&](const QString& command) { clicked << command; });

    // Clicked during the slide-in: the slide stops and the fade runs in 4 ms steps.
    Advance(5 * 40);
    ASSERT_TRUE(message->IsSliding());
    emit link->linkActivated(QStringLiteral("open"));
    EXPECT_FALSE(message->IsSliding());
    EXPECT_FALSE(message->IsCountingDown());
    EXPECT_TRUE(message->IsFading());
    Advance(10 * 4);
    // A second click does not restart the fade; the link is handled again.
    emit link->linkActivated(QStringLiteral("again"));
    EXPECT_EQ(clicked, (QStringList{"open", "again"}));
    EXPECT_EQ(TimeToClose(message), 15 * 4);
}

TEST_F(TimedMessageTest, LinksOpenAsFilesOrUrlsWhenAsked)
{
    struct Case
    {
        CTimedMessage::LinkHandling handling;
        QString link;
        QString opened;
    };
    const std::vector<Case> cases = {
        {CTimedMessage::OpenAsFileLink, "/data/run 1.fcs", "file:///data/run%201.fcs"},
        {CTimedMessage::OpenAsUrl, "https://example.org/help", "https://example.org/help"},
    };
    for (const Case& c : cases)
    {
        prompts->ClearPrompts();
        auto* message = new CTimedMessage(QStringLiteral("Done."), 3, &parent);
        message->SetLinkText(QStringLiteral("<a href=\"x\">x</a>"));
        message->SetLinkHandling(c.handling);
        message->StartCountDown();
        int signalled = 0;
        QObject::connect(message, &CTimedMessage::LinkClicked, [&] { ++signalled; });
        message->OnLinkClicked(c.link);
        EXPECT_EQ(signalled, 0);
        const auto& asked = prompts->Prompts();
        ASSERT_EQ(asked.size(), 2);  // the window, then the link
        EXPECT_EQ(asked[1].kind, CScriptedPromptService::Kind::Url);
        EXPECT_EQ(asked[1].url.toString(QUrl::FullyEncoded), c.opened);
        delete message;
    }
}

TEST_F(TimedMessageTest, PopupWithoutLinkTextHasNoLinkRow)
{
    auto* message = new CTimedMessage(QStringLiteral("Plain."), 3, &parent, true);
    EXPECT_EQ(message->findChild<QLabel*>(QStringLiteral("LinkLabel")), nullptr);
    auto* text = message->findChild<QLabel*>(QStringLiteral("TextLabel"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Plain."));
    EXPECT_EQ(text->alignment(), Qt::AlignCenter);
    EXPECT_EQ(text->font().family(), QStringLiteral("Tahoma"));
    EXPECT_GE(text->font().pointSize(), 10);
    // The coloured band on top.
    bool band = false;
    for (QLabel* label : message->findChildren<QLabel*>())
        band = band || (label->autoFillBackground() && label->palette().color(QPalette::Window) == QColor(135, 160, 185));
    EXPECT_TRUE(band);
}

TEST_F(TimedMessageTest, DialogCountsDownInItsLineAndAcceptsItself)
{
    QPointer<CTimedMessage> message =
        new CTimedMessage(QStringLiteral("Error"), QStringLiteral("The file could not be read."), 3, &parent, false,
                          QStringLiteral("<a href=\"x\">ignored</a>"), &reference, 3, Qt::AlignLeft);
    ASSERT_EQ(Shown(), message.data());
    EXPECT_EQ(message->windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(message->windowType(), Qt::Dialog);
    const Qt::WindowFlags flags = message->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // No link row and no placement of its own.
    EXPECT_EQ(message->findChild<QLabel*>(QStringLiteral("LinkLabel")), nullptr);
    EXPECT_TRUE(message->FinalGeometry().isNull());
    EXPECT_EQ(message->findChild<QLabel*>(QStringLiteral("TextLabel"))->alignment(), Qt::AlignCenter);

    bool accepted = false;
    QObject::connect(message, &QDialog::accepted, [&] { accepted = true; });
    auto* line = message->findChild<QLabel*>(QStringLiteral("CountDownLabel"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("This message will automatically close in:  3 seconds"));
    Advance(1000);
    EXPECT_EQ(line->text(), QStringLiteral("This message will automatically close in:  2 seconds"));
    Advance(1000);
    EXPECT_EQ(line->text(), QStringLiteral("This message will automatically close in:  1 seconds"));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(TimeToClose(message), 1000);
    EXPECT_TRUE(accepted);
}

TEST_F(TimedMessageTest, DialogOkButtonAcceptsAndDeletes)
{
    QPointer<CTimedMessage> message = CTimedMessage::CreateWithOption(
        QStringLiteral("Warning"), QStringLiteral("Measurement missing."), 10, &parent, false, QString(), nullptr, 0, 132);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetStyle(), CTimedMessage::DialogStyle);
    EXPECT_EQ(message->windowTitle(), QStringLiteral("Warning"));
    QPushButton* ok = message->findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    ok->click();
    Flush();
    EXPECT_FALSE(message);
    EXPECT_EQ(clock.Clock().ActiveTimerCount(), 0);
}

TEST_F(TimedMessageTest, CreateWithOptionMakesAnAnchoredPopup)
{
    QPointer<CTimedMessage> message =
        CTimedMessage::CreateWithOption(QStringLiteral("unused"), QStringLiteral("Method saved."), 5, &parent, true,
                                        QStringLiteral("<a href=\"show\">Show</a>"), &reference, 1, 132);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetStyle(), CTimedMessage::PopupStyle);
    EXPECT_TRUE(message->windowTitle().isEmpty());
    EXPECT_EQ(message->Position(), 1);
    EXPECT_EQ(message->TextAlignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(message->FinalGeometry().topRight(), reference.geometry().topRight());
    EXPECT_NE(message->findChild<QLabel*>(QStringLiteral("LinkLabel")), nullptr);
    EXPECT_TRUE(message->IsSliding());
}

// Files without widgets ask the prompt service for the message; the dialogs layer builds the one
// the request describes, started.
TEST_F(TimedMessageTest, PromptServiceRequestsBuildTheMessageDescribed)
{
    struct Case
    {
        const char* name;
        std::function<void()> ask;
        CTimedMessage::Style style;
        const char* title;
        int seconds;
        int slideInSteps;
        int position;
        Qt::Alignment alignment;
        bool sliding;
        bool linkRow;
        bool onReference;
    };
    const Case cases[] = {
        {"popup", [this] { CPromptService::TimedPopup(QStringLiteral("Saved."), 4, &parent); },
         CTimedMessage::PopupStyle, "", 4, 25, CTimedMessage::BottomRight, Qt::AlignCenter, true, false, false},
        {"dialog",
         [this] {
             CPromptService::TimedDialog(QStringLiteral("Warning"), QStringLiteral("Saved."), 7, &parent);
         },
         CTimedMessage::DialogStyle, "Warning", 7, 25, CTimedMessage::BottomRight, Qt::AlignCenter, false, false,
         false},
        {"popup at once, left, at the reference's top left, with links",
         [this] {
             CPromptService::TimedMessage message;
             message.title = QStringLiteral("unused");
             message.text = QStringLiteral("Saved.");
             message.seconds = 10;
             message.parent = &parent;
             message.slideInMs = 0;
             message.fadeOutMs = 400;
             message.linkText = QStringLiteral("<a href=\"show\">Show</a>");
             message.referenceWidget = &reference;
             message.position = CTimedMessage::TopLeft;
             message.alignment = Qt::AlignLeft;
             CPromptService::Instance().ShowTimedMessage(message);
         },
         CTimedMessage::PopupStyle, "", 10, 0, CTimedMessage::TopLeft, Qt::AlignLeft, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        qDeleteAll(prompts->Windows());
        Flush();
        c.ask();
        QPointer<CTimedMessage> message = Shown();
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->IsStarted());
        EXPECT_EQ(message->parentWidget(), &parent);
        EXPECT_EQ(message->Text(), QStringLiteral("Saved."));
        EXPECT_EQ(message->GetStyle(), c.style);
        EXPECT_EQ(message->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(message->SecondsLeft(), c.seconds);
        if (c.style == CTimedMessage::PopupStyle)
        {
            EXPECT_EQ(message->SlideInSteps(), c.slideInSteps);
            EXPECT_EQ(message->Position(), c.position);
            EXPECT_EQ(message->TextAlignment(), c.alignment);
            EXPECT_EQ(message->IsSliding(), c.sliding);
            EXPECT_EQ(message->findChild<QLabel*>(QStringLiteral("LinkLabel")) != nullptr, c.linkRow);
            if (c.onReference) {
                EXPECT_EQ(message->FinalGeometry().topLeft(), reference.geometry().topLeft());
            }
        }
    }
}

TEST_F(TimedMessageTest, WithoutTheDialogsLayerNoMessageIsBuilt)
{
    std::unique_ptr<CPromptService> scripted = CPromptService::Install(std::make_unique<CSilentPromptService>());
    CPromptService::TimedPopup(QStringLiteral("Saved."), 3, &parent);
    CPromptService::TimedDialog(QStringLiteral("Warning"), QStringLiteral("Saved."), 3, &parent);
    CPromptService::Install(std::move(scripted));
    EXPECT_TRUE(parent.findChildren<CTimedMessage*>().isEmpty());
    EXPECT_EQ(clock.Clock().ActiveTimerCount(), 0);
}

TEST_F(TimedMessageTest, StartCountDownRunsOnce)
{
    auto* message = new CTimedMessage(QStringLiteral("Once."), 3, &parent);
    EXPECT_FALSE(message->IsStarted());
    EXPECT_TRUE(prompts->Windows().isEmpty());
    message->StartCountDown();
    Advance(25 * 40 + 1000);
    ASSERT_EQ(message->SecondsLeft(), 2);
    const int children = int(message->children().size());
    message->StartCountDown();
    EXPECT_EQ(prompts->Windows().size(), 1);
    EXPECT_EQ(int(message->children().size()), children);
    EXPECT_TRUE(message->IsCountingDown());
    EXPECT_EQ(message->SecondsLeft(), 2);
}

TEST_F(TimedMessageTest, WithoutParentOrMainWindowThePopupUsesTheScreen)
{
    ASSERT_EQ(CUtils::GetMainWindow(), nullptr);
    auto* message = new CTimedMessage(QStringLiteral("Alone."), 3, nullptr, true);
    EXPECT_EQ(message->parentWidget(), nullptr);
    EXPECT_TRUE(message->isWindow());
    EXPECT_EQ(message->FinalGeometry().bottomRight(), CUtils::GetAvailableScreenGeometry().bottomRight());
}

TEST_F(TimedMessageTest, DestroyingTheParentEndsTheMessage)
{
    auto* owner = new QWidget;
    owner->setGeometry(0, 0, 400, 300);
    QPointer<CTimedMessage> message = new CTimedMessage(QStringLiteral("Bye."), 3, owner, true);
    ASSERT_GT(clock.Clock().ActiveTimerCount(), 0);
    delete owner;
    EXPECT_FALSE(message);
    EXPECT_EQ(clock.Clock().ActiveTimerCount(), 0);
    Advance(10000);  // nothing left to fire
}

}  // namespace
