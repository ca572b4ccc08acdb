// The animated properties dialog: the sheet beside the borrowed animator, edits reaching the
// animator at once, Cancel restoring the values with the animator following, an object without
// animator, help that cannot be opened, and the animator handed back (never deleted with the
// dialog) when the dialog ends, is deleted or its object goes away.
#include "PropertySystem/CAnimateEditPropertiesDialog.h"
#include "PropertySystem/CEditPropertiesDialog.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CSmartPropertyListTable.h"
#include "PropertySystem/ChildListFixture.h"
#include "PropertySystem/EditorDialogTestSupport.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"
#include "Utilities/CDesktopLinks.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>

namespace {

using childtest::kLabel;
using editortest::Flush;
using editortest::LiveLinks;
using editortest::Messages;
using Scripted = CScriptedPromptService;

// A live view of the object: a label that shows the object's Label as it changes.
class CLabelAnimator : public QLabel, public CCommonInterface
{
public:
    explicit CLabelAnimator(CDumbObject* shown) : m_shown(shown) {}
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CPropertyManager::PROPERTY_CHANGED)
            return CCommonInterface::OnNotify(sender, id, code, packet);
        ++changes;
        setText(m_shown->GetStringProperty(kLabel));
        return true;
    }
    int changes = 0;

private:
    CDumbObject* m_shown;
};

class AnimateEditPropertiesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        childtest::RegisterKeys();
        object = std::make_unique<CDumbObject>(QStringLiteral("Shape"), QString());
        object->SetStringProperty(kLabel, QStringLiteral("opened"), CPropertyManager::kSilent);
        object->AddProperty(kLabel, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        animator = new CLabelAnimator(object.get());
        object->SetOwnedObject(animator);
    }
    void TearDown() override
    {
        Flush();
        object.reset();
        Flush();
    }
    CAnimateEditPropertiesDialog* OpenDialog() const
    {
        return dynamic_cast<CAnimateEditPropertiesDialog*>(object->FindOpenEditor(ANIMATE_EDITOR, 0));
    }
    void Edit(const QString& text) { object->SetVariantProperty(kLabel, text, CPropertyManager::kNotifyEdited); }

    CScriptedPromptGuard prompts;
    std::unique_ptr<CDumbObject> object;
    QPointer<CLabelAnimator> animator;
};

TEST_F(AnimateEditPropertiesDialogTest, EditsShowInTheAnimatorAndCancelPutsThemBack)
{
    ASSERT_EQ(object->AnimateEditProperties(false, nullptr), -1);
    CAnimateEditPropertiesDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit properties for Shape"));
    EXPECT_EQ(dialog->GetBorrowedAnimator(), animator.data());
    EXPECT_TRUE(dialog->GetRightPane()->isAncestorOf(animator));
    EXPECT_EQ(dialog->GetSheet()->GetObject(), object.get());

    Edit(QStringLiteral("edited"));
    EXPECT_EQ(animator->text(), QStringLiteral("edited")) << "the animator hears the change at once";

    dialog->OnCancel();
    EXPECT_EQ(object->GetStringProperty(kLabel), QStringLiteral("opened"));
    EXPECT_EQ(animator->text(), QStringLiteral("opened")) << "the animator follows the restored value";
    EXPECT_EQ(OpenDialog(), nullptr);
    Flush();
    ASSERT_TRUE(animator) << "the animator is the object's, not the dialog's";
    EXPECT_EQ(animator->parentWidget(), nullptr);
    const int heard = animator->changes;
    Edit(QStringLiteral("after"));
    EXPECT_EQ(animator->changes, heard) << "the animator listens only while it is borrowed";
}

TEST_F(AnimateEditPropertiesDialogTest, OkKeepsTheEditsAndTheAnimatorSurvivesTheDialog)
{
    ASSERT_EQ(object->AnimateEditProperties(false, nullptr), -1);
    QPointer<CAnimateEditPropertiesDialog> dialog = OpenDialog();
    Edit(QStringLiteral("kept"));
    dialog->OnOK();
    EXPECT_EQ(object->GetStringProperty(kLabel), QStringLiteral("kept"));
    Flush();
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(animator);

    // A dialog deleted while it still borrows the animator gives it back first.
    auto* direct = new CAnimateEditPropertiesDialog(object.get(), false, nullptr);
    direct->CreateLayout();
    ASSERT_EQ(direct->GetBorrowedAnimator(), animator.data());
    delete direct;
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->parentWidget(), nullptr);
}

TEST_F(AnimateEditPropertiesDialogTest, TheObjectGoingAwayClosesTheDialogWithoutADoubleDelete)
{
    ASSERT_EQ(object->AnimateEditProperties(false, nullptr), -1);
    QPointer<CAnimateEditPropertiesDialog> dialog = OpenDialog();
    ASSERT_TRUE(dialog);
    object.reset();
    EXPECT_FALSE(animator) << "the object deleted its animator";
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsDone());
    EXPECT_EQ(dialog->GetEditedObject(), nullptr);
    dialog->OnOK();
    Flush();
    EXPECT_FALSE(dialog);
}

TEST_F(AnimateEditPropertiesDialogTest, WithoutAnAnimatorTheRightPaneIsEmpty)
{
    CDumbObject plain(QStringLiteral("Plain"), QString());
    CAnimateEditPropertiesDialog dialog(&plain, true, nullptr);
    dialog.CreateLayout();
    EXPECT_EQ(dialog.GetBorrowedAnimator(), nullptr);
    EXPECT_TRUE(dialog.GetRightPane()->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(CAnimateEditPropertiesDialog().windowTitle(), QStringLiteral("Edit Properties"));
}

TEST_F(AnimateEditPropertiesDialogTest, ClosingFollowsCancelAndHelpFailureIsReported)
{
    ASSERT_EQ(object->AnimateEditProperties(false, nullptr), -1);
    CAnimateEditPropertiesDialog* dialog = OpenDialog();
    prompts->Expect(Scripted::Answer::UrlOpened(false));
    dialog->OnHelp();
    const QList<Scripted::Prompt> boxes = Messages(prompts.Service());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().title, QStringLiteral("Help System Problem"));
    EXPECT_TRUE(boxes.first().text.startsWith(QStringLiteral("Sorry, the help page could not be opened in your "
                                                             "browser.\n\n")));
    EXPECT_TRUE(boxes.first().text.endsWith(QStringLiteral("p_DumbObject.htm"))) << boxes.first().text.toStdString();

    Edit(QStringLiteral("edited"));
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(object->GetStringProperty(kLabel), QStringLiteral("opened")) << "closing is Cancel";
    EXPECT_EQ(OpenDialog(), nullptr);
}

TEST_F(AnimateEditPropertiesDialogTest, OpeningAndClosingLeavesNoWidgetOrLinkBehind)
{
    Flush();
    const int widgets = QApplication::allWidgets().size();
    const int links = LiveLinks(*object);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(object->AnimateEditProperties(false, nullptr), -1);
        CAnimateEditPropertiesDialog* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        if (i % 2 == 0)
            dialog->OnOK();
        else
            dialog->OnCancel();
        Flush();
    }
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    EXPECT_EQ(LiveLinks(*object), links);
    EXPECT_TRUE(animator);
}

}  // namespace
