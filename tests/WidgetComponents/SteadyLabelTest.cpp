// The label that keeps the size of its text's width class: its measure equals a QLabel's for the
// same plain text, a digit is counted at the widest, a new text of the same class asks the window
// for no layout while one of another class asks once, a held label only widens, texts taking turns
// are measured again in a new setting, and a change of font reserves again.

#include "WidgetComponents/CSteadyLabel.h"

#include "support/LayoutRequests.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>

#include <functional>

namespace {

using namespace zv::steadylabel;

// A shown window with the label at the left of a row, as a panel's header holds its caption.
struct Window
{
    Window()
    {
        auto* column = new QVBoxLayout(&window);
        auto* row = new QHBoxLayout;
        column->addLayout(row);
        label = new CSteadyLabel(&window);
        row->addWidget(label, 0, Qt::AlignLeft);
        row->addStretch(1);
        column->addStretch(1);
        window.resize(400, 120);
        window.show();
        Settle();
    }
    // Delivers what is posted, the window's layout requests among it.
    static void Settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QWidget window;
    CSteadyLabel* label = nullptr;
};

// The size a free QLabel asks for the text in the label's font, margins and alignment.
QSize FreeSizeHint(const CSteadyLabel& like, const QString& text)
{
    QLabel free;
    free.setFont(like.font());
    free.setAlignment(like.alignment());
    free.setMargin(like.margin());
    free.setIndent(like.indent());
    free.setFrameStyle(like.frameStyle());
    free.setContentsMargins(like.contentsMargins());
    free.setText(text);
    return free.sizeHint();
}

TEST(SteadyLabel, WidthsGoUpInWholeStepsAndDigitsAreCountedAtTheWidest)
{
    const struct
    {
        int width;
        int step;
        int expected;
    } steps[] = {{0, 16, 0}, {-5, 16, 0}, {1, 16, 16}, {16, 16, 16}, {17, 16, 32}, {37, 1, 37}, {37, 0, 37}, {37, -4, 37}};
    for (const auto& c : steps)
        EXPECT_EQ(StepUp(c.width, c.step), c.expected) << c.width << " in steps of " << c.step;

    EXPECT_EQ(WidthClassText(QStringLiteral("File 12 of 305"), u'8'), "File 88 of 888");
    EXPECT_EQ(WidthClassText(QStringLiteral("No digits"), u'8'), "No digits");
    EXPECT_EQ(WidthClassText(QString(), u'8'), "");

    const QFontMetrics metrics(QApplication::font());
    const QChar widest = WidestDigit(metrics);
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        EXPECT_LE(metrics.horizontalAdvance(QChar(digit)), metrics.horizontalAdvance(widest)) << char(digit);
}

TEST(SteadyLabel, ItReservesWhatAQLabelAsksForAndNeverLessThanATextWithDigitsNeeds)
{
    Window w;
    CSteadyLabel& label = *w.label;
    const struct
    {
        const char* name;
        std::function<void(CSteadyLabel&)> setUp;
    } setUps[] = {
        {"plain", [](CSteadyLabel&) {}},
        {"margin and indent", [](CSteadyLabel& l) { l.setMargin(3); l.setIndent(5); }},
        {"centred with contents margins", [](CSteadyLabel& l) { l.setAlignment(Qt::AlignCenter); l.setContentsMargins(2, 1, 4, 3); }},
        {"a big serif font", [](CSteadyLabel& l) { l.setFont(QFont(QStringLiteral("Liberation Serif"), 19)); }},
        {"a frame", [](CSteadyLabel& l) { l.setFrameShape(QFrame::Box); l.setIndent(-1); }},
    };
    for (const auto& setUp : setUps) {
        SCOPED_TRACE(setUp.name);
        setUp.setUp(label);
        for (const QString& text : {QStringLiteral("File Batch"), QStringLiteral("Wide wording, two lines\nand more"),
                                    QStringLiteral("i")}) {
            label.SetSteadyText(text);
            EXPECT_EQ(label.size(), FreeSizeHint(label, text)) << text.toStdString();
            EXPECT_EQ(label.text(), text);
        }
        for (const QString& text : {QStringLiteral("File 1 of 1"), QStringLiteral("11111 Events"), QStringLiteral("File 47 of 300")}) {
            label.SetSteadyText(text);
            const QSize free = FreeSizeHint(label, text);
            EXPECT_GE(label.width(), free.width()) << text.toStdString();
            EXPECT_EQ(label.height(), free.height()) << text.toStdString();
        }
    }
}

TEST(SteadyLabel, ATextOfTheSameWidthClassAsksTheWindowForNoLayout)
{
    Window w;
    w.label->SetSteadyText(QStringLiteral("File 1 of 100"));
    Window::Settle();
    zvtest::CLayoutRequests counter{&w.window};
    const QSize reserved = w.label->size();
    for (int i = 2; i <= 9; ++i) {
        const QString text = QStringLiteral("File %1 of 100").arg(i);
        EXPECT_FALSE(w.label->SetSteadyText(text)) << i;
        Window::Settle();
        EXPECT_EQ(w.label->text(), text);
    }
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(w.label->size(), reserved);

    // A digit more is another class: one new size, one request.
    EXPECT_TRUE(w.label->SetSteadyText(QStringLiteral("File 10 of 100")));
    Window::Settle();
    EXPECT_GE(counter.count, 1);
    EXPECT_GT(w.label->width(), reserved.width());
    EXPECT_GE(w.label->width(), FreeSizeHint(*w.label, QStringLiteral("File 10 of 100")).width());
    // And back to a shorter text: the label shrinks with it.
    w.label->SetSteadyText(QStringLiteral("File 0 of 0"));
    Window::Settle();
    EXPECT_LT(w.label->width(), reserved.width());
}

TEST(SteadyLabel, AHeldLabelOnlyWidensAndFreedFitsItsTextAgain)
{
    Window w;
    CSteadyLabel& label = *w.label;
    const QString shortName = QStringLiteral("a.fcs");
    const QString longName = QStringLiteral("a much longer name of a data file.fcs");
    label.SetSteadyText(shortName);
    Window::Settle();
    const QSize narrow = label.size();
    EXPECT_FALSE(label.SetHeld(true)) << "holding alone changes no size";

    // Short and long names in turn, as a batch of alternating files shows them: the long one
    // widens the label once, and neither asks again.
    zvtest::CLayoutRequests counter{&w.window};
    EXPECT_TRUE(label.SetSteadyText(longName));
    Window::Settle();
    const QSize wide = label.size();
    EXPECT_GT(wide.width(), narrow.width());
    EXPECT_GE(wide.width(), FreeSizeHint(label, longName).width());
    const int widened = counter.count;
    EXPECT_GE(widened, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(label.SetSteadyText(shortName)) << i;
        Window::Settle();
        EXPECT_EQ(label.size(), wide) << i;
        EXPECT_EQ(label.text(), shortName);
        EXPECT_FALSE(label.SetSteadyText(longName)) << i;
        Window::Settle();
    }
    EXPECT_EQ(counter.count, widened);
    // A still longer name widens a held label too: no text is cut.
    const QString longest = longName + QStringLiteral(" and more of it");
    EXPECT_TRUE(label.SetSteadyText(longest));
    EXPECT_GE(label.width(), FreeSizeHint(label, longest).width());

    // Freed, the label fits the text it shows.
    label.SetSteadyText(shortName);
    EXPECT_TRUE(label.SetHeld(false));
    EXPECT_EQ(label.size(), narrow);
    EXPECT_FALSE(label.SetHeld(false));
}

TEST(SteadyLabel, TextsTakingTurnsAreMeasuredAgainAfterANewMarginIndentOrAlignment)
{
    Window w;
    CSteadyLabel& label = *w.label;
    const QString texts[] = {QStringLiteral("a.fcs"), QStringLiteral("a much longer name of a data file.fcs")};
    const struct
    {
        const char* name;
        std::function<void(CSteadyLabel&)> change;
    } changes[] = {
        {"margin", [](CSteadyLabel& l) { l.setMargin(7); }},
        {"indent", [](CSteadyLabel& l) { l.setIndent(9); }},
        {"alignment", [](CSteadyLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        // Both texts measured, then measured again in the new setting when they come back.
        for (const QString& text : texts)
            label.SetSteadyText(text);
        change.change(label);
        for (int turn = 0; turn < 2; ++turn) {
            for (const QString& text : texts) {
                label.SetSteadyText(text);
                EXPECT_EQ(label.size(), FreeSizeHint(label, text)) << text.toStdString();
            }
        }
    }
}

TEST(SteadyLabel, StepsAndTheFloorWidenTheReserveAndAFontChangeReservesAgain)
{
    Window w;
    CSteadyLabel& label = *w.label;
    label.SetWidthStep(40);
    label.SetSteadyText(QStringLiteral("a.fcs"));
    EXPECT_EQ(label.width() % 40, 0);
    EXPECT_GE(label.width(), FreeSizeHint(label, QStringLiteral("a.fcs")).width());
    label.SetFloorWidth(160);
    EXPECT_EQ(label.width(), 160);
    const QString longName = QStringLiteral("a name far too long for the floor of the label.fcs");
    label.SetSteadyText(longName);
    EXPECT_GE(label.width(), FreeSizeHint(label, longName).width());

    label.SetWidthStep(1);
    label.SetFloorWidth(0);
    const QSize before = label.size();
    QFont bigger = label.font();
    bigger.setPointSize(bigger.pointSize() * 2);
    label.setFont(bigger);
    EXPECT_GT(label.height(), before.height());
    EXPECT_EQ(label.size(), FreeSizeHint(label, longName));
}

TEST(SteadyLabel, RichTextAndWrappedTextAreMeasuredByTheLabelItself)
{
    Window w;
    CSteadyLabel& label = *w.label;
    label.SetFloorWidth(30);
    label.SetSteadyText(QStringLiteral("File 3 of 5"));
    ASSERT_EQ(label.minimumSize(), label.maximumSize());
    const QString rich = QStringLiteral("<b>Bold</b> and <i>more</i>");
    EXPECT_FALSE(label.ReserveFor(rich).isValid());
    label.SetSteadyText(rich);
    EXPECT_EQ(label.minimumSize(), QSize(30, 0));
    EXPECT_EQ(label.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(label.text(), rich);

    label.setTextFormat(Qt::PlainText);
    EXPECT_TRUE(label.ReserveFor(rich).isValid()) << "the markup shown as it is";
    label.setWordWrap(true);
    EXPECT_FALSE(label.ReserveFor(QStringLiteral("plain")).isValid());
}

}  // namespace
