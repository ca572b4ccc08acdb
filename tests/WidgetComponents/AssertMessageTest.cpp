#include "WidgetComponents/CAssertMessage.h"

#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>

#include <memory>

namespace {

using Answer = CScriptedPromptService::Answer;

class AssertMessage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto service = std::make_unique<CScriptedPromptService>();
        m_prompts = service.get();
        m_previous = CPromptService::Install(std::move(service));
    }
    void TearDown() override { CPromptService::Install(std::move(m_previous)); }

    CScriptedPromptService* m_prompts = nullptr;
    std::unique_ptr<CPromptService> m_previous;
};

TEST_F(AssertMessage, ShowsMarkupAsTextAndSilencesOnRequest)
{
    CAssertMessage dialog;
    EXPECT_EQ(dialog.windowTitle(), "Assertion Failure");
    QString shown;
    m_prompts->Expect(Answer::Dialog([&](QDialog* d) {
        auto* assert = static_cast<CAssertMessage*>(d);
        shown = assert->GetTextView()->toPlainText().replace(QChar::LineSeparator, QChar(u'\n'));
        EXPECT_TRUE(assert->GetShowAgainBox()->isChecked());
        // Continue with the box ticked: shown again next time.
        assert->GetContinueButton()->click();
        return d->result();
    }));
    const QString message = "x <b>bold</b> < y";
    EXPECT_TRUE(dialog.Raise(message, "in file.cpp"));
    EXPECT_EQ(shown, "x <b>bold</b> < y\n\nin file.cpp");
    EXPECT_FALSE(dialog.IsSilenced(message));

    m_prompts->Expect(Answer::Dialog([](QDialog* d) {
        auto* assert = static_cast<CAssertMessage*>(d);
        assert->GetShowAgainBox()->setChecked(false);
        assert->GetContinueButton()->click();
        return d->result();
    }));
    EXPECT_TRUE(dialog.Raise(message));
    EXPECT_TRUE(dialog.IsSilenced(message));
    const qsizetype asked = m_prompts->Prompts().size();
    EXPECT_FALSE(dialog.Raise(message));
    EXPECT_EQ(m_prompts->Prompts().size(), asked);
    EXPECT_EQ(m_prompts->PendingAnswers(), 0);
}

TEST_F(AssertMessage, ReportCarriesMessageAndDetails)
{
    CAssertMessage dialog;
    QString reported;
    QObject::connect(&dialog, &CAssertMessage::ReportAssert, [&](const QString& text) { reported = text; });
    m_prompts->Expect(Answer::Dialog([](QDialog* d) {
        static_cast<CAssertMessage*>(d)->GetReportButton()->click();
        d->accept();
        return int(QDialog::Accepted);
    }));
    dialog.Raise("bad index", "row 7");
    EXPECT_EQ(reported, "bad index\nrow 7");
}

TEST_F(AssertMessage, ReportBodyIsExactAlsoWhenEmpty)
{
    const QString expected =
        "Name:  \nPhone:  \n\n"
        "Steps to reproduce the problem (please attach any files that may help us reproduce the issue):  \n\n\n\n\n"
        "\n\nASSERT text:  \n\n\n"
        "The following information is being sent to Branvik so that we will have a better understanding of your "
        "problem.\nREPORT";
    EXPECT_EQ(BuildAssertReportBody("", "REPORT"), expected);
    EXPECT_TRUE(BuildAssertReportBody("i < n", "").contains("\n\nASSERT text:  \ni < n\n\n"));
}

TEST_F(AssertMessage, MailFailureTellsTheUser)
{
    m_prompts->Expect(Answer::UrlOpened(false));
    m_prompts->Expect(Answer::Button(CPromptService::Ok));
    EXPECT_FALSE(ReportAssertByEmail("boom", nullptr));
    ASSERT_EQ(m_prompts->Prompts().size(), 2);
    const auto& url = m_prompts->Prompts().at(0);
    EXPECT_EQ(url.kind, CScriptedPromptService::Kind::Url);
    EXPECT_TRUE(url.url.toString().startsWith("mailto:"));
    const auto& box = m_prompts->Prompts().at(1);
    EXPECT_EQ(box.title, "Email Problem");
    EXPECT_TRUE(box.text.startsWith("The system could not open your email app.  Please copy the assert message text"));
    EXPECT_TRUE(box.text.endsWith("."));

    m_prompts->ClearPrompts();
    m_prompts->Expect(Answer::UrlOpened(true));
    EXPECT_TRUE(ReportAssertByEmail("boom", nullptr));
    EXPECT_EQ(m_prompts->Prompts().size(), 1);
}

}  // namespace
