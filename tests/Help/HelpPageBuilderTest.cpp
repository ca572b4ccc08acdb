// The pieces of generated help pages: their exact text, and that the bar renders as the
// full-width light-blue row it is meant to be.

#include "Help/HelpPageBuilder.h"

#include <gtest/gtest.h>

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextFrame>
#include <QtGui/QTextTable>

namespace {

const QString kBar = QStringLiteral(
    "<table border=0 cellspacing=0 width=100%>"
    "<tr><td valign=top width=20% bgcolor=\"#F0F0FF\"><b> </b></td>"
    "<td valign=top width=80% bgcolor=\"#F0F0FF\"> </td></tr></table>");

struct PageCase
{
    int kind;
    const char* title;
};

class PageHead : public testing::TestWithParam<PageCase>
{
};

TEST_P(PageHead, TitleAndFirstHeadingFollowTheKind)
{
    const QString title = QString::fromLatin1(GetParam().title);
    const QString expected =
        QStringLiteral("<html><head><title>") + title
        + QStringLiteral("</title><basefont face=\"Tahoma,Arial,Helvetica\"></head>"
                         "<body style=\" font-family:'Tahoma,Arial,Helvetica'; font-size: medium; "
                         "font-style:normal;\"><h1>")
        + title + QStringLiteral("</h1>") + kBar;
    EXPECT_EQ(BuildPropertyHelpPage(QStringLiteral("Printer"), GetParam().kind), expected);
}

INSTANTIATE_TEST_SUITE_P(HelpPageBuilder, PageHead,
                         testing::Values(PageCase{0, "Help for Printer"}, PageCase{1, "Properties for Printer"},
                                         PageCase{2, "Printer"}, PageCase{-1, "Printer"}),
                         [](const testing::TestParamInfo<PageCase>& info) {
                             return "Kind" + std::to_string(info.param.kind < 0 ? 99 : info.param.kind);
                         });

TEST(HelpPageBuilder, PiecesHaveTheirExactText)
{
    EXPECT_EQ(HtmlBox(QStringLiteral(" ")), kBar);
    EXPECT_EQ(HtmlTableStart(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("50%")),
              QStringLiteral("<table border=1 cellspacing=4 width=50%>"));
    EXPECT_EQ(HtmlTableRow(QStringLiteral("Gates"), QStringLiteral("#FFFFFF")),
              QStringLiteral("<tr><td valign=top width=20% bgcolor=\"#FFFFFF\"><b>Gates</b></td>"
                             "<td valign=top width=80% bgcolor=\"#FFFFFF\"> </td></tr>"));
    EXPECT_EQ(HtmlHeading(QStringLiteral("Actions")), QStringLiteral("<h3>Actions</h3>"));
    EXPECT_EQ(HtmlPropertyEntry(QStringLiteral("Zoom"), QStringLiteral("The zoom factor."), true),
              QStringLiteral("<p><b>Zoom (Read only)</b><br>The zoom factor.</p>"));
    EXPECT_EQ(HtmlPropertyEntry(QStringLiteral("Zoom"), QStringLiteral("The zoom factor."), false),
              QStringLiteral("<p><b>Zoom</b><br>The zoom factor.</p>"));
    EXPECT_EQ(HtmlDescription(QStringLiteral("Prints reports.")),
              QStringLiteral("<h2>Description:</h2><p>Prints reports.</p>") + kBar);
    // Nothing to say still gives the heading, an empty paragraph and the bar.
    EXPECT_EQ(HtmlDescription(QString()), QStringLiteral("<h2>Description:</h2><p></p>") + kBar);
}

TEST(HelpPageBuilder, BarRendersAsOneFullWidthLightBlueRow)
{
    QTextDocument document;
    document.setHtml(HtmlBox(QStringLiteral(" ")));
    QTextTable* table = nullptr;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    }
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 1);
    ASSERT_EQ(table->columns(), 2);
    const QTextTableFormat format = table->format();
    EXPECT_EQ(format.border(), 0);
    EXPECT_EQ(format.cellSpacing(), 0);
    EXPECT_EQ(format.width(), QTextLength(QTextLength::PercentageLength, 100));
    const QList<QTextLength> widths = format.columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_EQ(widths.at(0), QTextLength(QTextLength::PercentageLength, 20));
    EXPECT_EQ(widths.at(1), QTextLength(QTextLength::PercentageLength, 80));
    for (int column = 0; column < 2; ++column)
        EXPECT_EQ(table->cellAt(0, column).format().background().color(), QColor(0xF0, 0xF0, 0xFF)) << column;
}

}  // namespace
