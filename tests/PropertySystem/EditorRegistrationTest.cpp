// The widget layer enters its editors in the object model's factories at start-up, so that the
// keys whose objects ask the factories get the same editors as when the objects named them.
#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CPropertyInformationTableText.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <memory>

namespace {

TEST(EditorRegistration, ChoiceKeysGetTheComboBox)
{
    const QStringList texts = {"Include", "Exclude"};
    std::unique_ptr<CPropertyChoices> made(CPropertyEditorFactory::CreateChoiceEditor(texts, true, false));
    auto* combo = dynamic_cast<CPropertyStringComboBoxEditor*>(made.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetItems(), texts);
    EXPECT_TRUE(combo->editable);
    EXPECT_FALSE(combo->valueMode);

    // Texts given later reach the combo box's measured size too.
    combo->SetItems({QStringLiteral("A")}, {0});
    const QSize narrow = combo->CellSize(nullptr, false);
    combo->SetItems({QStringLiteral("A much longer choice than before")}, {0});
    EXPECT_GT(combo->CellSize(nullptr, false).width(), narrow.width());
}

TEST(EditorRegistration, ActionKeysGetTheButton)
{
    std::unique_ptr<CPropertyCreateEditor> plain(CPropertyEditorFactory::CreateActionEditor("Edit...", false));
    auto* button = dynamic_cast<CPropertyActionEditor*>(plain.get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->buttonText, QStringLiteral("Edit..."));
    EXPECT_FALSE(button->m_bCallHandlers);
    EXPECT_EQ(button->extraWidth, CPropertyActionEditor(QStringLiteral("x")).extraWidth) << "the editor's own width";

    std::unique_ptr<CPropertyCreateEditor> wide(CPropertyEditorFactory::CreateActionEditor("Update", true, 100));
    auto* wideButton = dynamic_cast<CPropertyActionEditor*>(wide.get());
    ASSERT_NE(wideButton, nullptr);
    EXPECT_TRUE(wideButton->m_bCallHandlers);
    EXPECT_EQ(wideButton->extraWidth, 100);
}

TEST(EditorRegistration, InformationTextsGetTheKeywordEditor)
{
    std::unique_ptr<CPropertyCreateEditor> made(
        CPropertyEditorFactory::CreateKindEditor(CPropertyEditorFactory::kInformationTextEditor));
    EXPECT_NE(dynamic_cast<CPropertyInformationTableText*>(made.get()), nullptr);
}

TEST(EditorRegistration, CheckListWidgetsAreEntered)
{
    const CQlxCBChoiceDlg::EditorWidgets entered = CQlxCBChoiceDlg::SetEditorWidgets({});
    CQlxCBChoiceDlg::SetEditorWidgets(entered);
    ASSERT_NE(entered.makeHeader, nullptr);
    ASSERT_NE(entered.addButtons, nullptr);

    std::unique_ptr<QWidget> header(entered.makeHeader(nullptr, QStringLiteral("Choose"), QString()));
    auto* label = qobject_cast<QLabel*>(header.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Choose"));
    EXPECT_TRUE(label->wordWrap());
    EXPECT_GT(label->font().pointSizeF(), QLabel().font().pointSizeF()) << "the instruction stands out";

    CQlxCBChoiceDlg list;
    QWidget holder;
    new QVBoxLayout(&holder);
    entered.addButtons(&list, nullptr, &holder);
    EXPECT_EQ(holder.layout()->count(), 2);
    EXPECT_EQ(holder.findChildren<QPushButton*>().size(), 2);
}

}  // namespace
