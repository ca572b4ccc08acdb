// The check-box choice list: its entries (names, ticks, texts, the asking code's values), the
// editor it sets up (texts, columns, buttons, order) and the changed flag of an accepted run.

#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "SmartSystem/CQlxOptionItem.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/StandInEditors.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

using Answer = CScriptedPromptService::Answer;

namespace {

QStringList Names(const CQlxCBChoiceDlg& choices)
{
    QStringList names;
    for (CDumbObject* child : choices.GetChildren())
        names.append(child->GetStringProperty(CDumbObject::kUserNameKey));
    return names;
}

TEST(CheckBoxChoiceList, EntriesKeepTheirNamesTicksTextsAndValues)
{
    CQlxCBChoiceDlg choices(QStringLiteral("Choices"), QString());
    CQlxOptionItem* b = choices.AddOption(QStringLiteral("b"), true);
    CQlxOptionItem* a = choices.AddOption(QStringLiteral("a"), false);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, nullptr);
    // A second entry of a name is refused and changes nothing.
    EXPECT_EQ(choices.AddOption(QStringLiteral("a"), true), nullptr);
    EXPECT_EQ(choices.GetChildCount(), 2);
    EXPECT_EQ(choices.GetOptionAt(0), b);
    EXPECT_EQ(choices.GetOptionAt(2), nullptr);
    EXPECT_EQ(b->GetName(), QStringLiteral("b"));
    EXPECT_EQ(b->GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("b"));
    EXPECT_EQ(choices.CountChecked(), 1);
    choices.SelectAll();
    EXPECT_EQ(choices.CountChecked(), 2);
    choices.DeSelectAll();
    EXPECT_EQ(choices.CountChecked(), 0);

    for (int field = 1; field <= CQlxOptionItem::kTextFields; ++field)
        a->SetText(field, QStringLiteral("t%1").arg(field));
    a->SetText(0, QStringLiteral("none"));
    a->SetText(7, QStringLiteral("none"));
    EXPECT_EQ(a->GetText(1), QStringLiteral("t1"));
    EXPECT_EQ(a->GetText(6), QStringLiteral("t6"));
    EXPECT_TRUE(a->GetText(0).isEmpty());
    EXPECT_TRUE(a->GetText(7).isEmpty());
    EXPECT_EQ(CQlxOptionItem::TextFieldKey(3), CQlxOptionItem::kQlxStrField3Key);
    EXPECT_EQ(CQlxOptionItem::TextFieldKey(0), 0);
    a->UserData().SetArg(QStringLiteral("Primary"), 4);
    EXPECT_EQ(a->UserData().GetArg(QStringLiteral("Primary"))->toInt(), 4);
    // The user cannot delete an entry from the list.
    EXPECT_EQ(a->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
}

TEST(CheckBoxChoiceList, TextColumnsAreLimitedToSix)
{
    CQlxCBChoiceDlg choices;
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {3, 3}, {6, 6}, {9, 6}};
    for (const auto& [asked, shown] : cases) {
        choices.SetTextColumnCount(asked);
        EXPECT_EQ(choices.GetTextColumnCount(), shown) << asked;
    }
    choices.SetTextColumnTitle(0, QStringLiteral("x"));
    choices.SetTextColumnTitle(7, QStringLiteral("x"));
    choices.SetTextColumnTitle(2, QStringLiteral("Second"));
    EXPECT_TRUE(choices.GetTextColumnTitle(0).isEmpty());
    EXPECT_TRUE(choices.GetTextColumnTitle(7).isEmpty());
    EXPECT_EQ(choices.GetTextColumnTitle(2), QStringLiteral("Second"));
}

TEST(CheckBoxChoiceList, TheEditorShowsTheInstructionColumnsAndOrder)
{
    for (const qint32 sortMode : {0, 6}) {
        SCOPED_TRACE(sortMode);
        CScriptedPromptGuard prompts;
        CStandInEditorsGuard editors;
        CQlxCBChoiceDlg choices(QStringLiteral("Choices"), QString());
        choices.SetWindowTitle(QStringLiteral("Pick Pairs"));
        choices.SetPrompt(QStringLiteral("Choose the pairs. "));
        choices.SetNamesColumnTitle(QStringLiteral("Comp"));
        choices.SetTextColumnTitle(1, QStringLiteral("Primary"));
        choices.SetTextColumnTitle(2, QStringLiteral("Secondary"));
        choices.SetTextColumnCount(2);
        choices.SetSortMode(sortMode);
        for (const char* name : {"beta", "Alpha", "gamma"})
            choices.AddOption(QString::fromLatin1(name), false);

        QString title;
        QString message;
        QString header;
        double headerScale = 0;
        quint32 buttons = 0;
        bool remembersGeometry = true;
        std::vector<std::pair<qint32, QString>> columns;
        QStringList order;
        prompts->Expect(Answer::Dialog([&](QDialog* dialog) {
                            auto* editor = dynamic_cast<CEditSmart*>(dialog);
                            if (!editor)
                                return 0;
                            title = dialog->windowTitle();
                            message = editor->GetMessage();
                            buttons = editor->GetButtonStates();
                            remembersGeometry = editor->IsRememberGeometry();
                            if (auto* label = qobject_cast<QLabel*>(editor->GetHeaderWidget())) {
                                header = label->text();
                                headerScale = label->font().pointSizeF() / QFont().pointSizeF();
                            }
                            for (const CShowPropertyItem* item : choices.GetShownProperties())
                                columns.emplace_back(item->propertyId, item->caption);
                            order = Names(choices);
                            return 1;
                        }).ForTitle(QStringLiteral("Pick Pairs")));
        EXPECT_EQ(choices.Edit(true, nullptr), 1);
        ASSERT_TRUE(prompts->UnansweredReport().isEmpty()) << prompts->UnansweredReport().toStdString();
        EXPECT_EQ(title, QStringLiteral("Pick Pairs"));
        EXPECT_EQ(message, QStringLiteral("Choose the pairs. "));
        EXPECT_EQ(header, QStringLiteral("Choose the pairs. "));
        EXPECT_NEAR(headerScale, 1.3, 0.01);
        EXPECT_EQ(buttons, CQlxCBChoiceDlg::kEditorButtons);
        // Lists of every kind share the dialog: none keeps a size fitted to another.
        EXPECT_FALSE(remembersGeometry);
        const std::vector<std::pair<qint32, QString>> expected = {
            {CDumbObject::kUserNameKey, QStringLiteral("Comp")},
            {CQlxOptionItem::kQlxCheckBoxKey, QString()},
            {CQlxOptionItem::kQlxStrField1Key, QStringLiteral("Primary")},
            {CQlxOptionItem::kQlxStrField2Key, QStringLiteral("Secondary")},
        };
        EXPECT_EQ(columns, expected);
        const QStringList sorted = {"Alpha", "beta", "gamma"};
        const QStringList added = {"beta", "Alpha", "gamma"};
        EXPECT_EQ(order, sortMode ? sorted : added);
    }
}

TEST(CheckBoxChoiceList, AnAcceptedRunTellsWhetherATickChanged)
{
    struct Case
    {
        const char* what;
        bool toggle;
        bool accepted;
        bool changed;
    } cases[] = {
        {"accepted with a change", true, true, true},
        {"accepted as it was", false, true, false},
        {"cancelled with a change", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedPromptGuard prompts;
        CStandInEditorsGuard editors;
        CQlxCBChoiceDlg choices;
        choices.AddOption(QStringLiteral("one"), true);
        choices.AddOption(QStringLiteral("two"), false);
        choices.SetChanged(true);  // a flag of an earlier run is cleared when the editor opens
        prompts->Expect(Answer::Dialog([&](QDialog*) {
            if (c.toggle)
                choices.GetOptionAt(1)->SetChecked(true);
            // The editor's closing hook.
            choices.ReservedHook47(c.accepted);
            return c.accepted ? 1 : 0;
        }));
        choices.Edit(true, nullptr);
        EXPECT_EQ(choices.IsChanged(), c.changed);
    }
}

}  // namespace
