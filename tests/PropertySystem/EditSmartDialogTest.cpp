// The children editor as the object opens it: which buttons the mask builds, their states, the
// item actions (add, insert, new, duplicate, delete, move, replace, edit), OK, Cancel, closing and
// Escape, the log lines and notifications, the help page, and opening and closing it many times
// without leaving widgets or links behind.
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CEditSmartDialog.h"
#include "SmartSystem/CQlxCBChoiceDlg.h"
#include "PropertySystem/CSmartChildListTable.h"
#include "PropertySystem/CSmartPickListTable.h"
#include "PropertySystem/CSmartTableItem.h"
#include "PropertySystem/ChildListFixture.h"
#include "PropertySystem/EditorDialogTestSupport.h"
#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CScriptedPromptService.h"
#include "Utilities/CUtils.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMoveEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

using childtest::kLabel;
using editortest::Flush;
using editortest::LiveLinks;
using editortest::Messages;
using Scripted = CScriptedPromptService;

// A partner that hears the edit-finished notification of the object it listens to.
class DialogListener : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface*, qint64 id, qint32 code, CDataTransfer*) override
    {
        if (id != CEditSmartDialog::kEditFinishedNotification)
            return false;
        codes << code;
        return true;
    }
    QList<qint32> codes;
};

// A child that is a tree object of its own, so that editing it opens another children editor.
class CEditableChild : public CSmartObject
{
public:
    explicit CEditableChild(const QString& name) : CSmartObject(name, QString()) {}
    CDataTransfer Submit(const QString& text, bool /*force*/) override
    {
        submitted << text;
        return CDataTransfer();
    }
    QStringList submitted;
};

QStringList SortedButtonTexts(const QWidget* dialog)
{
    QStringList texts;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
        texts << button->text();
    texts.sort();
    return texts;
}

QPushButton* Button(const QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

bool Enabled(const QWidget* dialog, const QString& text)
{
    const QPushButton* button = Button(dialog, text);
    EXPECT_NE(button, nullptr) << text.toStdString();
    return button && button->isEnabled();
}

Qt::KeyboardModifiers AllThreeHeld()
{
    return Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
}

class EditSmartDialogTest : public childtest::ChildListFixture
{
protected:
    void SetUp() override
    {
        ChildListFixture::SetUp();
        ShowColumns();
    }
    void TearDown() override
    {
        CEditSmartDialog::SetModifierReader(nullptr);
        Flush();
        ChildListFixture::TearDown();
        Flush();
    }
    void SetMask(quint32 mask, CSmartObject* object = nullptr)
    {
        (object ? object : collection)->SetIntProperty(CSmartObject::kEditButtonStatesKey, qint32(mask),
                                                       CPropertyManager::kSilent);
    }
    // Opens the collection's editor modeless and answers it.
    CEditSmartDialog* Open(CSmartObject* object = nullptr)
    {
        CSmartObject* edited = object ? object : collection;
        EXPECT_EQ(edited->Edit(false, nullptr), -1);
        return OpenEditor(edited);
    }
    static CEditSmartDialog* OpenEditor(CSmartObject* object)
    {
        return dynamic_cast<CEditSmartDialog*>(object->FindOpenEditor(CSmartObject::CHILDREN_EDITOR, 0));
    }
    void SelectRow(CEditSmartDialog* dialog, int row)
    {
        dialog->GetChildTable()->setCurrentCell(row, 0);
        dialog->UpdateButtons();
    }
    int LogCount(const QString& text) const { return LogTexts().filter(text).size(); }
};

TEST_F(EditSmartDialogTest, TheMaskDecidesWhichButtonsExist)
{
    struct Case
    {
        quint32 mask;
        bool createChild;
        QStringList buttons;
    };
    const Case cases[] = {
        // The default of EditButtonStates: Edit, Open/Save, New, Help, Properties, Delete and the
        // item's Properties; New only where the object creates children.
        {9898, false, {"Delete", "Edit...", "Help...", "OK", "Open...", "Properties...", "Properties...", "Save..."}},
        {9898, true,
         {"Delete", "Edit...", "Help...", "New", "OK", "Open...", "Properties...", "Properties...", "Save..."}},
        // The constructor's mask.
        {642, false, {"Edit...", "Help...", "OK", "Properties..."}},
        {32 | 256 | 4096, false, {"Cancel", "OK"}},
        {16 | 64 | 4 | 16384, false, {"Delete All", "Down", "Duplicate", "OK", "Replace", "Up"}},
    };
    for (const Case& c : cases) {
        SetMask(c.mask);
        collection->SetBoolProperty(CSmartObject::kCreateChildEnabledKey, c.createChild, CPropertyManager::kSilent);
        CEditSmartDialog* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(SortedButtonTexts(dialog), c.buttons) << c.mask;
        EXPECT_EQ(dialog->HasWorkingCopy(), (c.mask & 256) != 0) << "a working copy only for Cancel";
        dialog->OnOK();
        Flush();
    }
    EXPECT_EQ(CEditSmartDialog().GetButtonStates(), CEditSmartDialog::kInitialButtons);
    EXPECT_EQ(CEditSmartDialog::kInitialButtons, 642u);
}

TEST_F(EditSmartDialogTest, TheTitleUsesTheDisplayNameAndHasNoCloseButton)
{
    const struct
    {
        const char* userName;
        const char* title;
    } cases[] = {{"Gates", "Edit Gates"}, {"", "Edit Collection"}, {"UserName", "Edit Collection"}};
    for (const auto& c : cases) {
        collection->SetStringProperty(CDumbObject::kUserNameKey, QString::fromLatin1(c.userName),
                                      CPropertyManager::kSilent);
        CEditSmartDialog dialog(collection, true, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.title)) << c.userName;
        EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    }
}

TEST_F(EditSmartDialogTest, WithoutCancelEscapeDoesNothingAndClosingRunsOk)
{
    AddChild(QStringLiteral("A"), QStringLiteral("alpha"), 1);
    DialogListener listener;
    listener.CIRegisterNotify(collection, CEditSmartDialog::kEditFinishedNotification);
    CEditSmartDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetButtonStates(), 9898u);
    EXPECT_FALSE(dialog->HasWorkingCopy());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &escape);
    EXPECT_FALSE(dialog->IsClosing()) << "Escape is swallowed without Cancel";
    EXPECT_TRUE(listener.codes.isEmpty());

    QCloseEvent close;
    QCoreApplication::sendEvent(dialog, &close);
    EXPECT_TRUE(dialog->IsClosing());
    EXPECT_EQ(listener.codes, QList<qint32>{CEditSmartDialog::kAcceptedCode});
    EXPECT_EQ(LogCount(QStringLiteral("Edit object OK pressed")), 1);
    EXPECT_EQ(OpenEditor(collection), nullptr) << "a modeless editor drops its registration";
}

TEST_F(EditSmartDialogTest, CancelPutsTheChildrenBackAndEscapeCancels)
{
    AddChild(QStringLiteral("A"), QStringLiteral("alpha"), 1);
    AddChild(QStringLiteral("B"), QStringLiteral("beta"), 2);
    SetMask(1024 | 256 | 16);
    DialogListener listener;
    listener.CIRegisterNotify(collection, CEditSmartDialog::kEditFinishedNotification);
    CEditSmartDialog* dialog = Open();
    ASSERT_TRUE(dialog->HasWorkingCopy());
    SelectRow(dialog, 1);
    dialog->OnUp();
    EXPECT_EQ(ChildNames(), (QStringList{"B", "A"}));
    SelectRow(dialog, 0);
    dialog->OnDeleteItem();
    EXPECT_EQ(ChildNames(), QStringList{"A"});

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &escape);
    EXPECT_TRUE(dialog->IsClosing());
    EXPECT_EQ(ChildNames(), (QStringList{"A", "B"})) << "Cancel restores the list of opening";
    EXPECT_EQ(collection->GetChildren().at(1)->GetStringProperty(kLabel), QStringLiteral("beta"));
    EXPECT_EQ(listener.codes, QList<qint32>{CEditSmartDialog::kCancelledCode});
    EXPECT_EQ(LogCount(QStringLiteral("Edit object Cancel pressed")), 1);
    EXPECT_EQ(LogCount(QStringLiteral("Item moved up")), 1);
    EXPECT_EQ(LogCount(QStringLiteral("Item deleted")), 1);
}

TEST_F(EditSmartDialogTest, AnEmptyListDisablesTheItemButtons)
{
    auto* source = new childtest::CTestCollection(QStringLiteral("Source"));
    root->AddChild(source);
    AddChild(QStringLiteral("Offered"), QStringLiteral("o"), 1, source);
    collection->SetStringProperty(CSmartObject::kPickFolderKey, source->GetObjectPath(), CPropertyManager::kSilent);
    collection->SetBoolProperty(CSmartObject::kCreateChildEnabledKey, true, CPropertyManager::kSilent);
    SetMask(1 | 2 | 4 | 16 | 32 | 64 | 1024 | 2048 | 8192 | 16384);
    CEditSmartDialog* dialog = Open();
    ASSERT_NE(dialog->GetPickTable(), nullptr);
    for (const char* text : {"Edit...", "Properties...", "Replace", "Delete", "Up", "Down", "Delete All", "Insert",
                             "Duplicate"})
        EXPECT_FALSE(Enabled(dialog, QString::fromLatin1(text))) << text;
    EXPECT_TRUE(Enabled(dialog, QStringLiteral("Add")));
    EXPECT_TRUE(Enabled(dialog, QStringLiteral("New")));
    EXPECT_EQ(dialog->GetItemCountLabel()->text(), QStringLiteral("Items: 0"));

    // Add with nothing picked adds nothing, and the log still says so.
    dialog->OnAdd();
    EXPECT_TRUE(collection->GetChildren().isEmpty());
    EXPECT_EQ(LogCount(QStringLiteral("0 items added into")), 1);

    dialog->GetPickTable()->selectRow(0);
    dialog->OnAdd();
    EXPECT_EQ(ChildNames(), QStringList{"Offered"});
    EXPECT_EQ(ChildNames(source), QStringList{"Offered"}) << "a copy is added, the source keeps its own";
    EXPECT_EQ(LogCount(QStringLiteral("1 items added into")), 1);
    dialog->OnInsert();
    EXPECT_EQ(collection->GetChildCount(), 2);
    EXPECT_EQ(LogCount(QStringLiteral("1 items inserted into")), 1);
    EXPECT_EQ(dialog->GetItemCountLabel()->text(), QStringLiteral("Items: 2"));
    EXPECT_TRUE(Enabled(dialog, QStringLiteral("Delete All")));
}

TEST_F(EditSmartDialogTest, UpAndDownFollowTheRowAndTheSortSwitch)
{
    for (const char* name : {"A", "B", "C"})
        AddChild(QString::fromLatin1(name), QString::fromLatin1(name), 1);
    SetMask(16);
    CEditSmartDialog* dialog = Open();
    struct Case
    {
        int row;
        bool sortable;
        bool up;
        bool down;
    };
    const Case cases[] = {{0, false, false, true}, {1, false, true, true}, {2, false, true, false},
                          {1, true, false, false}};
    for (const Case& c : cases) {
        collection->SetBoolProperty(CSmartObject::kAllowTableSortKey, c.sortable, CPropertyManager::kSilent);
        SelectRow(dialog, c.row);
        EXPECT_EQ(Enabled(dialog, QStringLiteral("Up")), c.up) << c.row << c.sortable;
        EXPECT_EQ(Enabled(dialog, QStringLiteral("Down")), c.down) << c.row << c.sortable;
    }
    collection->SetBoolProperty(CSmartObject::kAllowTableSortKey, false, CPropertyManager::kSilent);
    SelectRow(dialog, 0);
    dialog->OnDown();
    EXPECT_EQ(ChildNames(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(dialog->GetChildTable()->GetRowName(1), QStringLiteral("A")) << "the rows follow the children";
    EXPECT_EQ(dialog->GetChildTable()->currentRow(), 1) << "the moved row stays current";
    EXPECT_EQ(LogCount(QStringLiteral("Item moved down")), 1);
}

TEST_F(EditSmartDialogTest, HoldingCtrlShiftAltAtOpeningUnlocksProtectedChildren)
{
    CDumbObject* locked = AddChild(QStringLiteral("Locked"), QStringLiteral("l"), 1);
    locked->SetBoolProperty(CDumbObject::kEditEnableKey, false, CPropertyManager::kSilent);
    locked->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
    CDumbObject* asking = AddChild(QStringLiteral("Asking"), QStringLiteral("a"), 1);
    asking->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kDeletableWithConfirmation,
                           CPropertyManager::kSilent);
    SetMask(2 | 1024);

    // Without the keys the protected child keeps its lock.
    CEditSmartDialog* plain = Open();
    SelectRow(plain, 0);
    EXPECT_FALSE(Enabled(plain, QStringLiteral("Edit...")));
    EXPECT_FALSE(Enabled(plain, QStringLiteral("Delete")));
    plain->EditChild(locked);
    ASSERT_EQ(Messages(prompts.Service()).size(), 1);
    EXPECT_EQ(Messages(prompts.Service()).first().title, QStringLiteral("Cannot edit this object."));
    EXPECT_EQ(Messages(prompts.Service()).first().text, QStringLiteral("Locked:  cannot be edited by the user."));
    plain->OnOK();
    Flush();
    prompts->ClearPrompts();

    CEditSmartDialog::SetModifierReader(&AllThreeHeld);
    CEditSmartDialog* dialog = Open();
    EXPECT_TRUE(dialog->IsOverride());
    SelectRow(dialog, 0);
    EXPECT_TRUE(Enabled(dialog, QStringLiteral("Edit...")));
    EXPECT_TRUE(Enabled(dialog, QStringLiteral("Delete")));
    dialog->OnDeleteItem();
    EXPECT_EQ(ChildNames(), QStringList{"Asking"}) << "deleted without a word";
    EXPECT_TRUE(Messages(prompts.Service()).isEmpty());

    prompts->Expect(Scripted::Answer::Button(CPromptService::No));
    SelectRow(dialog, 0);
    dialog->OnDeleteItem();
    EXPECT_EQ(Messages(prompts.Service()).size(), 1) << "a child marked 2 still asks";
    EXPECT_EQ(ChildNames(), QStringList{"Asking"}) << "and stays when the answer is No";
    EXPECT_EQ(LogCount(QStringLiteral("Item deleted")), 1);
}

TEST_F(EditSmartDialogTest, NewAndDuplicateAddChildrenWithTheirOwnNames)
{
    collection->SetBoolProperty(CSmartObject::kCreateChildEnabledKey, true, CPropertyManager::kSilent);
    SetMask(32 | 16384);
    CEditSmartDialog* dialog = Open();
    CDumbObject* made = dialog->OnNew();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ChildNames(), QStringList{"Made 1"});
    EXPECT_EQ(dialog->GetChildTable()->rowCount(), 1);
    EXPECT_EQ(LogCount(QStringLiteral("New item added")), 1);

    made->SetStringProperty(kLabel, QStringLiteral("copied"), CPropertyManager::kSilent);
    made->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("First"), CPropertyManager::kSilent);
    SelectRow(dialog, 0);
    dialog->OnDuplicate();
    ASSERT_EQ(collection->GetChildCount(), 2);
    CDumbObject* copy = collection->GetChildren().at(1);
    EXPECT_NE(copy->GetName(), QStringLiteral("Made 1")) << "the copy gets a name of its own";
    EXPECT_EQ(copy->GetStringProperty(CDumbObject::kUserNameKey), copy->GetName());
    EXPECT_EQ(copy->GetStringProperty(kLabel), QStringLiteral("copied"));
    EXPECT_EQ(dialog->GetChildTable()->rowCount(), 2);
    EXPECT_EQ(LogCount(QStringLiteral("Duplicate of First added")), 1);

    dialog->OnOK();
}

// A collection that refuses every child while it is being added: it marks it for deletion.
class CRefusingCollection : public childtest::CTestCollection
{
public:
    CRefusingCollection() : CTestCollection(QStringLiteral("Refusing")) {}
    void OnChildAdded(CDumbObject* child) override
    {
        CTestCollection::OnChildAdded(child);
        child->SetObsolete(true);
    }
};

TEST_F(EditSmartDialogTest, AChildTheParentRefusesLeavesNothingBehind)
{
    auto* refusing = new CRefusingCollection;
    root->AddChild(refusing);
    refusing->AddChild(new CDumbObject(QStringLiteral("Kept"), QString()));
    refusing->GetChildren().first()->SetObsolete(false);
    refusing->SetBoolProperty(CSmartObject::kCreateChildEnabledKey, true, CPropertyManager::kSilent);
    SetMask(32 | 16384, refusing);
    CEditSmartDialog* dialog = Open(refusing);
    ASSERT_EQ(dialog->GetChildTable()->rowCount(), 1);
    EXPECT_EQ(dialog->OnNew(), nullptr);
    SelectRow(dialog, 0);
    dialog->OnDuplicate();
    EXPECT_EQ(ChildNames(refusing), QStringList{"Kept"});
    EXPECT_EQ(dialog->GetChildTable()->rowCount(), 1);
    EXPECT_EQ(LogCount(QStringLiteral("New item added")), 0);
    EXPECT_EQ(LogCount(QStringLiteral("Duplicate of")), 0);
    dialog->OnOK();
}

TEST_F(EditSmartDialogTest, ReplaceCopiesThePickedObjectIntoTheSelectedChild)
{
    auto* source = new childtest::CTestCollection(QStringLiteral("Source"));
    root->AddChild(source);
    AddChild(QStringLiteral("Offered"), QStringLiteral("from the source"), 7, source);
    CDumbObject* child = AddChild(QStringLiteral("Kept"), QStringLiteral("old"), 1);
    SetMask(4);
    auto* editor = dynamic_cast<CEditSmartDialog*>(CObjectEditorFactory::CreateChildrenEditor(collection, false, nullptr));
    ASSERT_NE(editor, nullptr);
    editor->SetButtonStates(4);
    editor->SetPickTable(source);
    ASSERT_EQ(editor->Run(), -1);
    SelectRow(editor, 0);
    EXPECT_FALSE(Enabled(editor, QStringLiteral("Replace"))) << "nothing picked yet";
    editor->OnReplace();
    EXPECT_EQ(child->GetStringProperty(kLabel), QStringLiteral("old"));

    editor->GetPickTable()->setCurrentCell(0, 0);
    editor->GetPickTable()->selectRow(0);
    editor->UpdateButtons();
    EXPECT_TRUE(Enabled(editor, QStringLiteral("Replace")));
    editor->OnReplace();
    EXPECT_EQ(collection->GetChildren().first(), child) << "the child keeps its place and identity";
    EXPECT_EQ(child->GetName(), QStringLiteral("Kept"));
    EXPECT_EQ(child->GetStringProperty(kLabel), QStringLiteral("from the source"));
    EXPECT_EQ(LogCount(QStringLiteral("Replace Kept with Offered")), 1);
    delete editor;
}

TEST_F(EditSmartDialogTest, AModelessChildEditorRefreshesTheRowAfterOkOnly)
{
    auto* child = new CEditableChild(QStringLiteral("Child"));
    child->SetStringProperty(kLabel, QStringLiteral("before"), CPropertyManager::kSilent);
    collection->AddChild(child);
    SetMask(2);
    SetMask(256, child);
    CEditSmartDialog* dialog = Open();
    SelectRow(dialog, 0);
    const auto labelCell = [&] { return dialog->GetChildTable()->item(0, 0)->text(); };
    ASSERT_EQ(labelCell(), QStringLiteral("before"));

    for (const bool accept : {false, true}) {
        dialog->OnEdit();
        CEditSmartDialog* childEditor = OpenEditor(child);
        ASSERT_NE(childEditor, nullptr);
        EXPECT_EQ(childEditor->parentWidget(), dialog);
        EXPECT_TRUE(child->HasNotify(dialog, CEditSmartDialog::kEditFinishedNotification));
        // A second editor of the same child is refused while the first runs.
        EXPECT_EQ(child->Edit(false, dialog), 0);
        child->SetStringProperty(kLabel, accept ? QStringLiteral("accepted") : QStringLiteral("cancelled"),
                                 CPropertyManager::kSilent);
        if (accept)
            childEditor->OnOK();
        else
            childEditor->OnCancel();
        EXPECT_FALSE(child->HasNotify(dialog, CEditSmartDialog::kEditFinishedNotification));
        EXPECT_EQ(labelCell(), accept ? QStringLiteral("accepted") : QStringLiteral("before")) << accept;
        Flush();
    }
    // Each round: the Edit button, then the child's own editor.
    EXPECT_EQ(LogCount(QStringLiteral("Edit object: Child")), 4);
}

TEST_F(EditSmartDialogTest, TheHelpPageFollowsTheMaskBits)
{
    AddChild(QStringLiteral("A"), QStringLiteral("a"), 1);
    struct Case
    {
        quint32 mask;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        // Bit 32 is listed although New is not built (CreateChildEnabled is off): an Edit button is.
        {2 | 32 | 128, {"New:", "Edit:", "Edit controls", "Help:"}, {"Cancel:", "Selection"}},
        // No item button at all: no Edit controls section, New or not.
        {32 | 256, {"Main List", "Cancel:"}, {"Edit controls", "New:"}},
    };
    for (const Case& c : cases) {
        SetMask(c.mask);
        CEditSmartDialog* dialog = Open();
        const QString page = dialog->BuildHelpPage();
        for (const QString& text : c.present)
            EXPECT_TRUE(page.contains(text)) << c.mask << " " << text.toStdString();
        for (const QString& text : c.absent)
            EXPECT_FALSE(page.contains(text)) << c.mask << " " << text.toStdString();
        dialog->OnOK();
        Flush();
    }
}

TEST_F(EditSmartDialogTest, SaveIsLoggedOnlyWhenAFileWasWritten)
{
    SetMask(8);
    CEditSmartDialog* dialog = Open();
    prompts->Expect(Scripted::Answer::Cancel());
    dialog->OnSave();
    EXPECT_EQ(LogCount(QStringLiteral("Edit object saved to file")), 0) << "a cancelled save is no save";
    prompts->Expect(Scripted::Answer::Cancel());
    dialog->OnOpen();
    EXPECT_EQ(LogCount(QStringLiteral("Edit object loaded from file")), 0);
}

TEST_F(EditSmartDialogTest, CommandButtonsSubmitTheirScript)
{
    auto* object = new CEditableChild(QStringLiteral("Commands"));
    root->AddChild(object);
    childtest::RegisterKeys();
    object->AddProperty(kLabel, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow)->commandButton = true;
    object->SetStringProperty(kLabel, QStringLiteral("NewLog();"), CPropertyManager::kSilent);
    CEditSmartDialog* dialog = Open(object);
    ASSERT_NE(dialog, nullptr);
    QPushButton* button = Button(dialog, QStringLiteral("Label"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(object->submitted, QStringList{"NewLog();"});
    dialog->OnOK();
}

TEST_F(EditSmartDialogTest, TheObjectGoingAwayClosesTheEditor)
{
    auto* object = new CEditableChild(QStringLiteral("Doomed"));
    root->AddChild(object);
    SetMask(256, object);
    QPointer<CEditSmartDialog> dialog = Open(object);
    ASSERT_TRUE(dialog);
    root->DeleteChild(object, false, false);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsClosing());
    EXPECT_EQ(dialog->GetEditedObject(), nullptr);
    dialog->OnOK();
    dialog->OnCancel();
    Flush();
    EXPECT_FALSE(dialog) << "the object's end scheduled the editor's deletion";
}

TEST_F(EditSmartDialogTest, OpeningAndClosingLeavesNoWidgetOrLinkBehind)
{
    AddChild(QStringLiteral("A"), QStringLiteral("a"), 1);
    SetMask(9898 | 256 | 16);
    Flush();
    const int widgets = QApplication::allWidgets().size();
    const int links = LiveLinks(*collection);
    for (int i = 0; i < 200; ++i) {
        CEditSmartDialog* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        if (i % 2 == 0)
            dialog->OnOK();
        else
            dialog->OnCancel();
        Flush();
    }
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    EXPECT_EQ(LiveLinks(*collection), links);
    EXPECT_EQ(OpenEditor(collection), nullptr);
}

TEST_F(EditSmartDialogTest, AModalRunAnswersTheResultAndIsDeletedAfterwards)
{
    AddChild(QStringLiteral("A"), QStringLiteral("a"), 1);
    QPointer<QDialog> seen;
    prompts->Expect(Scripted::Answer::Dialog([&seen](QDialog* dialog) {
        seen = dialog;
        dialog->accept();
        return int(dialog->result());
    }));
    EXPECT_EQ(collection->Edit(true, nullptr), 1);
    EXPECT_EQ(OpenEditor(collection), nullptr);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(qobject_cast<CEditSmartDialog*>(seen.data())->IsClosing()) << "OK ran through accepted()";
    Flush();
    EXPECT_FALSE(seen);
    EXPECT_EQ(LogCount(QStringLiteral("Edit object OK pressed")), 1);
}

}  // namespace

namespace {

class HideCounter : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        count += event->type() == QEvent::Hide ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
    int count = 0;
};

// A modeless editor steps aside while a child's editor runs and comes back when it closes; a modal
// one stays shown, since hiding a dialog ends its modal run.
TEST_F(EditSmartDialogTest, TheEditorStepsAsideForAChildsEditorOnlyWhenModeless)
{
    auto* child = new CEditableChild(QStringLiteral("Child"));
    collection->AddChild(child);
    SetMask(2);
    SetMask(256, child);

    CEditSmartDialog* modeless = Open();
    modeless->show();
    SelectRow(modeless, 0);
    modeless->OnEdit();
    EXPECT_TRUE(modeless->isHidden()) << "hidden while the child's editor runs";
    ASSERT_NE(OpenEditor(child), nullptr);
    OpenEditor(child)->OnOK();
    EXPECT_TRUE(modeless->isVisible()) << "shown again when it closes";
    modeless->OnOK();
    Flush();

    HideCounter hides;
    prompts->Expect(Scripted::Answer::Dialog([&](QDialog* dialog) {
        auto* editor = qobject_cast<CEditSmartDialog*>(dialog);
        dialog->show();
        dialog->installEventFilter(&hides);
        SelectRow(editor, 0);
        editor->OnEdit();
        dialog->removeEventFilter(&hides);
        dialog->accept();
        return int(dialog->result());
    }));
    prompts->Expect(Scripted::Answer::DialogResult(QDialog::Rejected).ForTitle(QStringLiteral("Edit Child")));
    EXPECT_EQ(collection->Edit(true, nullptr), 1);
    EXPECT_EQ(hides.count, 0) << "never hidden while the child's editor ran";
    EXPECT_EQ(prompts->UnansweredReport(), QString());
}

}  // namespace

namespace {

// The check list runs in the real editor: its instruction on top, its own buttons in the button
// column, and Select All reaching the options.
TEST_F(EditSmartDialogTest, TheCheckBoxChoiceListRunsInTheEditor)
{
    CQlxCBChoiceDlg choices(QStringLiteral("Choices"), QString());
    choices.SetWindowTitle(QStringLiteral("Pick Markers"));
    choices.SetPrompt(QStringLiteral("Choose the markers to show. "));
    for (const char* name : {"CD3", "CD19", "CD56"})
        choices.AddOption(QString::fromLatin1(name), false);
    QString title;
    bool instructionShown = false;
    int rows = 0;
    prompts->Expect(Scripted::Answer::Dialog([&](QDialog* dialog) {
        auto* editor = qobject_cast<CEditSmartDialog*>(dialog);
        if (!editor)
            return 0;
        title = dialog->windowTitle();
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            instructionShown = instructionShown || label->text() == QStringLiteral("Choose the markers to show. ");
        rows = editor->GetChildTable()->rowCount();
        if (QPushButton* all = Button(dialog, QStringLiteral("Select All")))
            all->click();
        dialog->accept();
        return int(dialog->result());
    }));
    EXPECT_EQ(choices.Edit(true, nullptr), 1);
    EXPECT_EQ(prompts->UnansweredReport(), QString());
    EXPECT_EQ(title, QStringLiteral("Pick Markers"));
    EXPECT_TRUE(instructionShown);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(choices.CountChecked(), 3) << "Select All in the button column reached the options";
}

}  // namespace

namespace {

// The window's place is kept for the object's class only when the user moved or resized it.
TEST_F(EditSmartDialogTest, TheGeometryIsSavedOnlyAfterAMoveByTheUser)
{
    CAppInfo* info = collection->GetAppInfo();
    ASSERT_NE(info, nullptr);
    QWidget probe;
    CEditSmartDialog* dialog = Open();
    EXPECT_EQ(dialog->GeometryKey(), QStringLiteral("Geometry/EditSmart_") + collection->GetClassName());
    dialog->move(dialog->pos() + QPoint(40, 30));
    dialog->OnOK();
    EXPECT_FALSE(CUtils::RestoreWidgetGeometry(info, dialog->GeometryKey(), &probe)) << "a move by the program";
    Flush();

    dialog = Open();
    QMoveEvent moved(QPoint(120, 80), QPoint(0, 0));
    QSpontaneKeyEvent::setSpontaneous(&moved);
    QCoreApplication::instance()->notify(dialog, &moved);  // as the window system delivers it
    EXPECT_TRUE(dialog->IsGeometryChanged());
    dialog->OnOK();
    EXPECT_TRUE(CUtils::RestoreWidgetGeometry(info, dialog->GeometryKey(), &probe));
}

}  // namespace
