// The choice dialog: options, ids, modes and its run through the prompt service.

#include "WidgetComponents/CQlxChoiceDlg.h"

#include "Utilities/CScriptedPromptService.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

TEST(QlxChoiceDlg, TitleOptionsAndIds)
{
    CQlxChoiceDlg untitled(QString(), QStringLiteral("Pick one"));
    EXPECT_EQ(untitled.windowTitle(), "Choose an option");

    CQlxChoiceDlg dialog(QStringLiteral("Duplicate Matching"), QStringLiteral("Which?"));
    EXPECT_EQ(dialog.windowTitle(), "Duplicate Matching");
    EXPECT_TRUE(dialog.IsExclusive());
    dialog.AddOption(QStringLiteral("first"), 7);
    dialog.AddOption(QStringLiteral("second"), -1);  // takes the count so far: 1
    ASSERT_EQ(dialog.OptionCount(), 2);
    EXPECT_NE(qobject_cast<QRadioButton*>(dialog.OptionButton(0)), nullptr);
    EXPECT_EQ(dialog.GetCheckedId(), -1);
    dialog.SetCheckedId(1);
    EXPECT_EQ(dialog.GetCheckedId(), 1);
    // Radio buttons answer one choice: checking the first unchecks the second.
    dialog.SetCheckedId(7);
    EXPECT_EQ(dialog.GetCheckedId(), 7);
    EXPECT_FALSE(dialog.OptionButton(1)->isChecked());
}

TEST(QlxChoiceDlg, CheckBoxesAnswerTheFirstCheckedInOrder)
{
    CQlxChoiceDlg dialog(QStringLiteral("t"), QStringLiteral("m"));
    dialog.SetOptions({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {10, 20}, false);
    ASSERT_EQ(dialog.OptionCount(), 3);
    EXPECT_NE(qobject_cast<QCheckBox*>(dialog.OptionButton(2)), nullptr);
    dialog.SetCheckedId(2);  // the third option has its index as id
    dialog.SetCheckedId(20);
    EXPECT_EQ(dialog.GetCheckedId(), 20);
    EXPECT_TRUE(dialog.OptionButton(2)->isChecked());
}

TEST(QlxChoiceDlg, RunsThroughThePromptService)
{
    CScriptedPromptGuard prompts;
    prompts->Expect(CScriptedPromptService::Answer::Dialog([](QDialog* shown) {
        auto* choice = dynamic_cast<CQlxChoiceDlg*>(shown);
        if (!choice)
            return int(QDialog::Rejected);
        choice->OptionButton(1)->setChecked(true);
        choice->OkButton()->click();
        return choice->result();
    }));
    CQlxChoiceDlg dialog(QStringLiteral("Duplicate Matching"), QStringLiteral("m"));
    dialog.SetOptions({QStringLiteral("FL1-H"), QStringLiteral("FL1-A")}, {0, 1}, true);
    dialog.SetCheckedId(0);
    EXPECT_EQ(dialog.Exec(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.GetCheckedId(), 1);

    prompts->Expect(CScriptedPromptService::Answer::Dialog([](QDialog* shown) {
        auto* choice = dynamic_cast<CQlxChoiceDlg*>(shown);
        choice->CancelButton()->click();
        return choice->result();
    }));
    EXPECT_EQ(dialog.Exec(), int(QDialog::Rejected));
}
