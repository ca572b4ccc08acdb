// Opening the editors of an object's children: the word arguments, the parent widget, one open
// editor of each kind, and what the script gets back.  The dialogs are stand-ins entered in the
// editor factory; their runs go through the prompt service, which the tests answer.
#include "SmartObjectTestSupport.h"

#include "SmartSystem/CObjectEditors.h"
#include "support/StandInEditors.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

namespace {

using Answer = CScriptedPromptService::Answer;

// An object that records the editor hooks.
class CEditedObject : public CSmartObject
{
public:
    using CSmartObject::CSmartObject;
    void SetupEditor(CEditSmart* editor) override
    {
        setupWith = editor;
        buttonsAtSetup = editor->GetButtonStates();
    }
    void PrepareForEdit() override { ++prepared; }
    CEditSmart* setupWith = nullptr;
    quint32 buttonsAtSetup = 0;
    int prepared = 0;
};

CDataTransfer Packet(const QVariantList& args)
{
    CDataTransfer packet;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i].isValid())
            packet.SetArg(CDataTransfer::ArgName(i + 1), args[i]);
    }
    return packet;
}

QVariant EditorResult(const CDataTransfer& packet)
{
    const QVariant* value = packet.GetArg(CDataTransfer::ReturnName());
    return value ? *value : QVariant();
}

QVariant Address(const void* pointer) { return QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(pointer)); }

class ObjectEditors : public ::testing::Test
{
protected:
    ObjectEditors()
    {
        g_editorLog.Reset();
        object = new CEditedObject(QStringLiteral("Edited"), QString());
        root.AddChild(object);
    }

    CDataTransfer RunTab(const QVariantList& args)
    {
        CDataTransfer packet = Packet(args);
        object->DoEditTabProperties(&packet);
        return packet;
    }
    CDataTransfer RunTree(const QVariantList& args)
    {
        CDataTransfer packet = Packet(args);
        object->DoEditTreeProperties(&packet);
        return packet;
    }
    int OpenEditors(qint64 id) const
    {
        int count = 0;
        int index = -1;
        for (CCommonInterface* editor = object->FindOpenEditor(id, 0, &index); editor;
             editor = object->FindOpenEditor(id, index + 1, &index))
            ++count;
        return count;
    }

    CScriptedPromptGuard prompts;
    CStandInEditorsGuard editors;
    treetest::CTestRoot root;
    CEditedObject* object = nullptr;
};

TEST_F(ObjectEditors, WrongArgumentsStopBeforeAnyEditorIsMade)
{
    QWidget stray;
    const QVariant none;
    struct Case
    {
        const char* what;
        bool tree;
        QVariantList args;
        QString message;
    };
    const QList<Case> cases = {
        {"lower-case modal", false, {QStringLiteral("modal")},
         "First argument is neither Modal or Modeless, check spelling or case."},
        {"second word", false, {QStringLiteral("Modal"), QStringLiteral("Cancelled")},
         "Second argument is neither Cancel or NoCancel, check spelling or case."},
        {"third word", true, {QStringLiteral("Modal"), QStringLiteral("Cancel"), QStringLiteral("reset")},
         "Third argument is neither Reset or NoReset, check spelling or case."},
        {"parent as text", true, {QStringLiteral("Modal"), none, none, QStringLiteral("main")},
         "Fourth argument can't be cast to a pointer to the parent."},
        {"forged parent", true, {QStringLiteral("Modal"), none, none, QVariant::fromValue<qulonglong>(0x1234)},
         "Fourth argument can't be cast to a pointer to the parent."},
        {"parent that is an object, not a widget", true, {QStringLiteral("Modal"), none, none, Address(object)},
         "Fourth argument can't be cast to a pointer to the parent."},
        {"fifth word", true, {QStringLiteral("Modal"), none, none, Address(&stray), QStringLiteral("delete")},
         "Fifth argument is neither Delete or NoDelete, check spelling or case."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CDataTransfer result = c.tree ? RunTree(c.args) : RunTab(c.args);
        EXPECT_EQ(result.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_EQ(result.m_errorMessage, c.message);
        EXPECT_FALSE(EditorResult(result).isValid());
    }
    EXPECT_EQ(g_editorLog.made, 0);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST_F(ObjectEditors, AModalTabEditorAnswersItsRunAndIsClosedAfter)
{
    struct Case
    {
        const char* what;
        QVariantList args;
        int dialogResult;
        bool expected;
        bool offerCancel;
        bool offerReset;
    };
    const QList<Case> cases = {
        {"defaults, accepted", {}, QDialog::Accepted, true, true, true},
        {"rejected", {QStringLiteral("Modal")}, QDialog::Rejected, false, true, true},
        {"without cancel and reset",
         {QStringLiteral("Modal"), QStringLiteral("NoCancel"), QStringLiteral("NoReset")},
         QDialog::Accepted, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_editorLog.Reset();
        prompts->Expect(Answer::DialogResult(c.dialogResult));
        const CDataTransfer result = RunTab(c.args);
        EXPECT_EQ(result.m_errorCode, CDataTransfer::kSuccess);
        EXPECT_EQ(EditorResult(result), QVariant(c.expected));
        ASSERT_EQ(g_editorLog.made, 1);
        EXPECT_TRUE(g_editorLog.modal);
        EXPECT_EQ(g_editorLog.object, object);
        EXPECT_EQ(g_editorLog.offerCancel, c.offerCancel);
        ASSERT_NE(g_editorLog.last, nullptr);
        EXPECT_EQ(dynamic_cast<CTabEditProperties*>(g_editorLog.last.data())->IsShowReset(), c.offerReset);
        EXPECT_EQ(OpenEditors(CSmartObject::TAB_EDITOR), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(g_editorLog.last, nullptr) << "scheduled for deletion";
    }
    EXPECT_TRUE(prompts->UnansweredReport().isEmpty()) << prompts->UnansweredReport().toStdString();
}

TEST_F(ObjectEditors, AnOpenModelessEditorIsAcceptedBeforeTheNextOneOpens)
{
    for (const bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree" : "tab");
        g_editorLog.Reset();
        const qint64 id = tree ? CSmartObject::TREE_EDITOR : CSmartObject::TAB_EDITOR;
        const QVariantList args{QStringLiteral("Modeless")};
        const CDataTransfer first = tree ? RunTree(args) : RunTab(args);
        EXPECT_EQ(EditorResult(first), tree ? QVariant(-1) : QVariant(true));
        const QPointer<QDialog> firstEditor = g_editorLog.last;
        ASSERT_NE(firstEditor, nullptr);
        EXPECT_FALSE(g_editorLog.modal);
        EXPECT_EQ(OpenEditors(id), 1) << "a modeless editor stays open";

        const CDataTransfer second = tree ? RunTree(args) : RunTab(args);
        EXPECT_EQ(g_editorLog.made, 2);
        EXPECT_EQ(g_editorLog.accepted, 1) << "the open one was accepted";
        ASSERT_EQ(OpenEditors(id), 1);
        EXPECT_EQ(dynamic_cast<QDialog*>(object->FindOpenEditor(id, 0)), g_editorLog.last.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(firstEditor, nullptr);
    }
    // Both modeless runs were shown, never waited on.
    for (const CScriptedPromptService::Prompt& prompt : prompts->Prompts())
        EXPECT_EQ(prompt.kind, CScriptedPromptService::Kind::Window);
}

TEST_F(ObjectEditors, TheTreeEditorTakesItsParentTitleAndDeleteChoice)
{
    QWidget host;
    prompts->Expect(Answer::DialogResult(QDialog::Accepted));
    const CDataTransfer result = RunTree({QStringLiteral("Modal"), QStringLiteral("Cancel"), QStringLiteral("Reset"),
                                          Address(&host), QStringLiteral("Delete"), QStringLiteral("Pick a gate")});
    EXPECT_EQ(result.m_errorCode, CDataTransfer::kSuccess) << result.m_errorMessage.toStdString();
    EXPECT_EQ(EditorResult(result), QVariant(1));
    EXPECT_EQ(g_editorLog.parent, &host);
    ASSERT_NE(g_editorLog.last, nullptr);
    auto* editor = dynamic_cast<CTreeEditProperties*>(g_editorLog.last.data());
    EXPECT_TRUE(editor->IsShowDelete());
    EXPECT_EQ(editor->GetTitle(), QStringLiteral("Pick a gate"));
    EXPECT_EQ(g_editorLog.last->parentWidget(), &host);
    EXPECT_EQ(OpenEditors(CSmartObject::TREE_EDITOR), 0);

    // By default no Delete, and a rejected run answers 0.
    g_editorLog.Reset();
    prompts->Expect(Answer::DialogResult(QDialog::Rejected));
    EXPECT_EQ(EditorResult(RunTree({})), QVariant(0));
    ASSERT_NE(g_editorLog.last, nullptr);
    EXPECT_FALSE(dynamic_cast<CTreeEditProperties*>(g_editorLog.last.data())->IsShowDelete());
}

TEST_F(ObjectEditors, TheChildrenEditorOpensOnceWithTheButtonMask)
{
    object->SetIntProperty(CSmartObject::kEditButtonStatesKey, 130, CPropertyManager::kSilent);
    EXPECT_EQ(object->Edit(false, nullptr), -1);
    ASSERT_EQ(g_editorLog.made, 1);
    EXPECT_EQ(object->setupWith, dynamic_cast<CEditSmart*>(g_editorLog.last.data()));
    EXPECT_EQ(object->buttonsAtSetup, 130u);
    EXPECT_EQ(object->prepared, 1);
    EXPECT_EQ(OpenEditors(CSmartObject::CHILDREN_EDITOR), 1);

    // While it is open, another Edit does nothing.
    EXPECT_EQ(object->Edit(true, nullptr), 0);
    EXPECT_EQ(g_editorLog.made, 1);
    object->CloseChildrenEditor();
    EXPECT_EQ(OpenEditors(CSmartObject::CHILDREN_EDITOR), 0);

    // A modal run answers the dialog's code and closes the editor.
    prompts->Expect(Answer::DialogResult(QDialog::Accepted));
    EXPECT_EQ(object->Edit(true, nullptr), 1);
    EXPECT_EQ(g_editorLog.made, 2);
    EXPECT_EQ(OpenEditors(CSmartObject::CHILDREN_EDITOR), 0);
}

TEST_F(ObjectEditors, WithoutADialogNothingOpens)
{
    CObjectEditorFactory::SetTabEditorCreator(nullptr);
    CObjectEditorFactory::SetTreeEditorCreator(nullptr);
    CObjectEditorFactory::SetChildrenEditorCreator(nullptr);
    const CDataTransfer tab = RunTab({});
    EXPECT_EQ(tab.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_EQ(tab.m_errorMessage, QStringLiteral("The tabbed properties editor is not available."));
    const CDataTransfer tree = RunTree({});
    EXPECT_EQ(tree.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_EQ(tree.m_errorMessage, QStringLiteral("The tree properties editor is not available."));
    EXPECT_EQ(object->Edit(true, nullptr), 0);
    EXPECT_EQ(object->prepared, 0);
}

TEST_F(ObjectEditors, EditorCommandsFollowSetTreeFolder)
{
    const qint64 base = CSmartObject::s_commandBase;
    const CRegisterAction* after = CActionManager::FindAction(QStringLiteral("CSmartObject"), QStringLiteral("SetTreeFolder"));
    const CRegisterAction* tab = CActionManager::FindAction(QStringLiteral("CSmartObject"), QStringLiteral("EditTabProperties"));
    const CRegisterAction* tree = CActionManager::FindAction(QStringLiteral("CSmartObject"), QStringLiteral("EditTreeProperties"));
    ASSERT_TRUE(after && tab && tree);
    EXPECT_EQ(after->identifier, base + 11);
    EXPECT_EQ(tab->identifier, base + 12);
    EXPECT_EQ(tree->identifier, base + 13);
    EXPECT_EQ(tab->kind, CRegisterAction::USER);
    EXPECT_EQ(tree->kind, CRegisterAction::USER);
}

}  // namespace
