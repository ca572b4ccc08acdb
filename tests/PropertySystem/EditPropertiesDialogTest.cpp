// The properties dialog as the object opens it: title, buttons, OK, Cancel, Reset, closing and
// Escape, command buttons, the object going away, and opening and closing it many times without
// leaving widgets or links behind.
#include "PropertySystem/CEditPropertiesDialog.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/EditorDialogTestSupport.h"
#include "PropertySystem/PropertySheetFixture.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CScriptedPromptService.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

using editortest::Flush;
using editortest::LiveLinks;
using editortest::Messages;
using sheettest::kCount;
using sheettest::kText;
using Scripted = CScriptedPromptService;

constexpr qint32 kCommand = zv::KeyIdOf("SheetTestText");

// An object whose answers and calls a test can see.
template <class Base>
class Edited : public Base
{
public:
    explicit Edited(const QString& name) : Base(name, QString())
    {
        sheettest::RegisterKeys();
        this->ClearProperties();
        this->AddProperty(kText, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        this->AddProperty(kCount, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
        this->SetStringProperty(kText, QStringLiteral("opened"), CPropertyManager::kSilent);
    }
    bool CanAcceptEdits() override
    {
        ++acceptAsked;
        return acceptEdits;
    }
    CDataTransfer Submit(const QString& text, bool /*force*/) override
    {
        submitted << text;
        return CDataTransfer();
    }
    void ReservedHook47(bool accepted) override
    {
        finished << accepted;
        Base::ReservedHook47(accepted);
    }
    void PrepareEditProperties(CEditProperties* dialog) override
    {
        Base::PrepareEditProperties(dialog);
        if (auto* d = dynamic_cast<CEditPropertiesDialog*>(dialog)) {
            d->SetShowCancel(showCancel);
            d->SetShowOpen(true);
            d->SetShowSave(true);
        }
    }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id == CEditPropertiesDialog::kEditFinishedNotification)
            finishCodes << code;
        return Base::OnNotify(sender, id, code, packet);
    }

    bool acceptEdits = true;
    bool showCancel = true;
    int acceptAsked = 0;
    QStringList submitted;
    QList<bool> finished;
    QList<qint32> finishCodes;
};
using EditedObject = Edited<CDumbObject>;
using EditedTree = Edited<CSmartObject>;

// A partner that hears the object's edit-finished notification.
class Listener : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface*, qint64 id, qint32 code, CDataTransfer*) override
    {
        if (id != CEditPropertiesDialog::kEditFinishedNotification)
            return false;
        codes << code;
        return true;
    }
    QList<qint32> codes;
};

CEditPropertiesDialog* OpenDialog(CDumbObject& object)
{
    return dynamic_cast<CEditPropertiesDialog*>(object.FindOpenEditor(PROPERTY_EDITOR, 0));
}

QStringList ButtonTexts(QWidget* dialog)
{
    QStringList texts;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

class EditPropertiesDialogTest : public ::testing::Test
{
protected:
    void TearDown() override { Flush(); }
    CTestLogSink log;
    CScriptedPromptGuard prompts;
};

TEST_F(EditPropertiesDialogTest, TheTitleUsesTheDisplayName)
{
    struct Case
    {
        const char* userName;
        const char* title;
    };
    const Case cases[] = {
        {"Gate A", "Edit Properties for Gate A"},
        {"", "Edit Properties for Plain"},
        {"UserName", "Edit Properties for Plain"},
    };
    for (const Case& c : cases) {
        EditedObject object(QStringLiteral("Plain"));
        object.SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(c.userName), CPropertyManager::kSilent);
        CEditPropertiesDialog dialog(&object, true, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.title)) << c.userName;
        const Qt::WindowFlags flags = dialog.windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint)) << "no close button in the title bar";
    }
    EXPECT_EQ(CEditPropertiesDialog().windowTitle(), QStringLiteral("Edit Properties"));
}

TEST_F(EditPropertiesDialogTest, ButtonsFollowTheConfigurationAndTheObjectKind)
{
    EditedObject plain(QStringLiteral("Plain"));
    ASSERT_EQ(plain.EditProperties(false, nullptr), -1);
    EXPECT_EQ(ButtonTexts(OpenDialog(plain)), (QStringList{"OK", "Cancel", "Reset", "Help..."}))
        << "Open... and Save... only for a tree object";
    OpenDialog(plain)->OnOK();

    EditedTree tree(QStringLiteral("Tree"));
    tree.showCancel = false;
    ASSERT_EQ(tree.EditProperties(false, nullptr), -1);
    EXPECT_EQ(ButtonTexts(OpenDialog(tree)), (QStringList{"OK", "Reset", "Open...", "Save...", "Help..."}));
    OpenDialog(tree)->OnOK();
}

TEST_F(EditPropertiesDialogTest, OkCommitsNotifiesAndCloses)
{
    EditedObject object(QStringLiteral("Plain"));
    Listener listener;
    listener.CIRegisterNotify(&object, CEditPropertiesDialog::kEditFinishedNotification);
    ASSERT_EQ(object.EditProperties(false, nullptr), -1);
    CEditPropertiesDialog* dialog = OpenDialog(object);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(prompts->Windows().contains(dialog));
    object.SetStringProperty(kText, QStringLiteral("edited"), CPropertyManager::kSilent);
    dialog->OnOK();
    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("edited"));
    EXPECT_EQ(listener.codes, QList<qint32>{CEditPropertiesDialog::kAcceptedCode});
    EXPECT_EQ(object.finished, QList<bool>{true});
    EXPECT_EQ(OpenDialog(object), nullptr) << "a modeless dialog drops its registration when it finishes";
    EXPECT_FALSE(log.Texts().filter(QStringLiteral("Edit properties")).isEmpty());
}

TEST_F(EditPropertiesDialogTest, ResetThenCancelRestoresTheValuesOfOpening)
{
    EditedObject object(QStringLiteral("Plain"));
    Listener listener;
    listener.CIRegisterNotify(&object, CEditPropertiesDialog::kEditFinishedNotification);
    ASSERT_EQ(object.EditProperties(false, nullptr), -1);
    CEditPropertiesDialog* dialog = OpenDialog(object);
    object.SetIntProperty(kCount, 42, CPropertyManager::kSilent);

    prompts->Expect(Scripted::Answer::Button(CPromptService::No));
    dialog->OnReset();
    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("opened")) << "No keeps the values";
    prompts->Expect(Scripted::Answer::Button(CPromptService::Yes));
    dialog->OnReset();
    ASSERT_EQ(Messages(prompts.Service()).size(), 2);
    EXPECT_EQ(Messages(prompts.Service()).last().title, QStringLiteral("Reset Properties"));
    EXPECT_EQ(Messages(prompts.Service()).last().text, QStringLiteral("Do you want to reset these properties to default values?"));
    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("alpha")) << "Yes resets the object itself";

    dialog->OnCancel();
    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("opened"));
    EXPECT_EQ(object.GetIntProperty(kCount), 5);
    EXPECT_EQ(listener.codes, QList<qint32>{CEditPropertiesDialog::kCancelledCode});
    EXPECT_EQ(object.finished, QList<bool>{false});
    const QStringList texts = log.Texts();
    EXPECT_EQ(texts.filter(QStringLiteral("Edit properties, properties reset")).size(), 1);
    EXPECT_EQ(texts.filter(QStringLiteral("Edit properties Cancel pressed")).size(), 1);
}

TEST_F(EditPropertiesDialogTest, EscapeAndClosingFollowTheCancelButton)
{
    struct Case
    {
        bool showCancel;
        bool escapeCloses;
        const char* closedValue;  // the text after the close event
        bool closedAccepted;
    };
    const Case cases[] = {
        {true, true, "opened", false},
        {false, false, "edited", true},
    };
    for (const Case& c : cases) {
        EditedObject object(QStringLiteral("Plain"));
        object.showCancel = c.showCancel;
        ASSERT_EQ(object.EditProperties(false, nullptr), -1);
        CEditPropertiesDialog* dialog = OpenDialog(object);
        object.SetStringProperty(kText, QStringLiteral("edited"), CPropertyManager::kSilent);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog, &escape);
        EXPECT_EQ(dialog->IsDone(), c.escapeCloses) << c.showCancel;
        if (!c.escapeCloses) {
            EXPECT_TRUE(prompts->Windows().contains(dialog)) << "Escape does nothing without Cancel";
            EXPECT_TRUE(dialog->close());
        }
        EXPECT_EQ(object.GetStringProperty(kText), QString::fromLatin1(c.closedValue)) << c.showCancel;
        EXPECT_EQ(object.finished, QList<bool>{c.closedAccepted}) << c.showCancel;
        EXPECT_EQ(OpenDialog(object), nullptr);
        Flush();
    }
}

TEST_F(EditPropertiesDialogTest, RefusedEditsKeepTheDialogOpenOnOkAndOnClose)
{
    EditedObject object(QStringLiteral("Plain"));
    object.showCancel = false;
    object.acceptEdits = false;
    ASSERT_EQ(object.EditProperties(false, nullptr), -1);
    CEditPropertiesDialog* dialog = OpenDialog(object);
    dialog->OnOK();
    EXPECT_FALSE(dialog->close()) << "the close event is refused as OK is";
    EXPECT_EQ(object.acceptAsked, 2);
    EXPECT_TRUE(prompts->Windows().contains(dialog));
    EXPECT_FALSE(dialog->IsDone());
    EXPECT_EQ(OpenDialog(object), dialog) << "still registered";
    object.acceptEdits = true;
    dialog->OnOK();
    EXPECT_EQ(OpenDialog(object), nullptr);
}

TEST_F(EditPropertiesDialogTest, ASecondOpenCommitsTheOpenDialogFirst)
{
    EditedObject object(QStringLiteral("Plain"));
    ASSERT_EQ(object.EditProperties(false, nullptr), -1);
    CEditPropertiesDialog* first = OpenDialog(object);
    object.SetStringProperty(kText, QStringLiteral("edited"), CPropertyManager::kSilent);
    ASSERT_EQ(object.EditProperties(false, nullptr), -1);
    CEditPropertiesDialog* second = OpenDialog(object);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(object.finished, QList<bool>{true}) << "the first ended through OK";
    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("edited"));
    second->OnCancel();
    EXPECT_EQ(object.GetStringProperty(kText), QStringLiteral("edited")) << "the second copy was taken after OK";
}

TEST_F(EditPropertiesDialogTest, ModalRunAnswersTheResult)
{
    struct Case
    {
        bool ok;
        int answer;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        EditedObject object(QStringLiteral("Plain"));
        prompts->Expect(Scripted::Answer::Dialog([&](QDialog* d) {
            auto* dialog = dynamic_cast<CEditPropertiesDialog*>(d);
            EXPECT_NE(dialog, nullptr);
            if (dialog)
                c.ok ? dialog->OnOK() : dialog->OnCancel();
            return 0;
        }));
        EXPECT_EQ(object.EditProperties(true, nullptr), c.answer);
        EXPECT_EQ(OpenDialog(object), nullptr);
        EXPECT_EQ(object.finished, QList<bool>{c.ok});
        Flush();
    }
}

TEST_F(EditPropertiesDialogTest, ACommandPropertyGivesAButtonThatSubmitsIt)
{
    EditedObject object(QStringLiteral("Plain"));
    object.SetStringProperty(kCommand, QStringLiteral("NewLog();"), CPropertyManager::kSilent);
    object.FindPropertyItem(kCommand)->commandButton = true;
    object.FindPropertyItem(kCommand)->name = QStringLiteral("New log");
    ASSERT_EQ(object.EditProperties(false, nullptr), -1);
    CEditPropertiesDialog* dialog = OpenDialog(object);
    auto* button = dialog->findChild<QPushButton*>(QStringLiteral("New log"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(object.submitted, QStringList{QStringLiteral("NewLog();")});
    dialog->OnOK();
}

TEST_F(EditPropertiesDialogTest, TheDescriptionShowsThePromptOfTheCurrentRow)
{
    EditedObject object(QStringLiteral("Plain"));
    object.FindPropertyItem(kCount)->prompt = QStringLiteral("How many");
    ASSERT_EQ(object.EditProperties(false, nullptr), -1);
    CEditPropertiesDialog* dialog = OpenDialog(object);
    const int row = dialog->GetSheet()->FindValueCell(kCount)->row();
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("RowCol"), qint64(row) + 65536);
    EXPECT_TRUE(dialog->ProcessMessage(nullptr, CSmartPropertyListTable::CURRENT_CELL_CHANGED, -1, &packet));
    EXPECT_TRUE(dialog->GetDescriptionLabel()->text().startsWith(QStringLiteral("How many")));
    packet.SetArg(QStringLiteral("RowCol"), qint64(999));
    dialog->ProcessMessage(nullptr, CSmartPropertyListTable::CURRENT_CELL_CHANGED, -1, &packet);
    EXPECT_TRUE(dialog->GetDescriptionLabel()->text().isEmpty()) << "no cell there";
    dialog->OnOK();
}

TEST_F(EditPropertiesDialogTest, AProgramMoveDoesNotMarkTheGeometry)
{
    EditedObject object(QStringLiteral("Plain"));
    ASSERT_EQ(object.EditProperties(false, nullptr), -1);
    CEditPropertiesDialog* dialog = OpenDialog(object);
    dialog->move(dialog->pos() + QPoint(40, 30));
    dialog->resize(dialog->size() + QSize(20, 20));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->IsGeometryMoved());
    EXPECT_EQ(dialog->GeometryKey(), QStringLiteral("Geometry/EditProperties_") + object.GetClassName());
    dialog->OnOK();
}

TEST_F(EditPropertiesDialogTest, TheObjectGoingAwayLeavesADoneHiddenDialog)
{
    auto object = std::make_unique<EditedObject>(QStringLiteral("Plain"));
    ASSERT_EQ(object->EditProperties(false, nullptr), -1);
    QPointer<CEditPropertiesDialog> dialog = OpenDialog(*object);
    object.reset();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->IsDone());
    EXPECT_EQ(dialog->GetEditedObject(), nullptr);
    dialog->OnOK();
    dialog->OnCancel();
    dialog->close();
    Flush();
    EXPECT_TRUE(dialog.isNull()) << "the object's destruction deleted the dialog later";
}

TEST_F(EditPropertiesDialogTest, OpeningAndClosingManyTimesLeavesNothingBehind)
{
    EditedObject object(QStringLiteral("Plain"));
    const int widgets = QApplication::allWidgets().size();
    const int links = LiveLinks(object);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(object.EditProperties(false, nullptr), -1);
        CEditPropertiesDialog* dialog = OpenDialog(object);
        ASSERT_NE(dialog, nullptr);
        i % 2 ? dialog->OnOK() : dialog->OnCancel();
        Flush();
    }
    for (int i = 0; i < 200; ++i) {
        prompts->Expect(Scripted::Answer::DialogResult(QDialog::Accepted));
        object.EditProperties(true, nullptr);
        Flush();
    }
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    EXPECT_EQ(LiveLinks(object), links);
}

}  // namespace
