// Opening an object's properties dialog and its animated form: what the dialogs are given, what a
// modal and a modeless run answer, one open dialog of each kind, closing, the script commands,
// the missing dialogs; and the font of the object's row in list views.  The dialogs are
// stand-ins entered in the editor factory; their runs go through the prompt service, which the
// tests answer.
#include "SmartObjectTestSupport.h"

#include "SmartSystem/CObjectEditors.h"
#include "PropertySystem/RunEditorDialog.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Answer = CScriptedPromptService::Answer;

// What the stand-in dialogs were given, across both kinds.
struct DialogLog
{
    int made = 0;
    int accepted = 0;  // OnOK calls
    bool modal = false;
    QWidget* parent = nullptr;
    CDumbObject* object = nullptr;
    QPointer<QDialog> last;
};
DialogLog g_dialogs;

template <class Interface>
class CStandInDialog : public QDialog, public Interface
{
public:
    CStandInDialog(CDumbObject* object, bool modal, QWidget* parent) : QDialog(parent), m_modal(modal)
    {
        ++g_dialogs.made;
        g_dialogs.modal = modal;
        g_dialogs.parent = parent;
        g_dialogs.object = object;
        g_dialogs.last = this;
    }
    int Execute() override { return RunEditorDialog(this, m_modal); }
    void OnOK() override
    {
        ++g_dialogs.accepted;
        accept();
    }

private:
    bool m_modal;
};

template <class Interface>
Interface* MakeDialog(CDumbObject* object, bool modal, QWidget* parent)
{
    return new CStandInDialog<Interface>(object, modal, parent);
}

// Enters the stand-ins (or removes every creator) for its lifetime.
class CDialogsGuard
{
public:
    explicit CDialogsGuard(bool enter)
        : m_properties(CObjectEditorFactory::SetPropertiesDialogCreator(enter ? &MakeDialog<CEditProperties> : nullptr)),
          m_animate(CObjectEditorFactory::SetAnimatePropertiesDialogCreator(
              enter ? &MakeDialog<CAnimateEditProperties> : nullptr))
    {
        g_dialogs = DialogLog();
    }
    ~CDialogsGuard()
    {
        CObjectEditorFactory::SetPropertiesDialogCreator(m_properties);
        CObjectEditorFactory::SetAnimatePropertiesDialogCreator(m_animate);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CDialogsGuard(const CDialogsGuard&) = delete;
    CDialogsGuard& operator=(const CDialogsGuard&) = delete;

private:
    CObjectEditorFactory::ObjectCreator<CEditProperties> m_properties;
    CObjectEditorFactory::ObjectCreator<CAnimateEditProperties> m_animate;
};

// An object that records the dialog it was asked to prepare.
class CEditedLeaf : public CDumbObject
{
public:
    using CDumbObject::CDumbObject;
    void PrepareEditProperties(CEditProperties* dialog) override
    {
        preparedWith = dialog;
        ++prepared;
    }
    CEditProperties* preparedWith = nullptr;
    int prepared = 0;
};

// The two dialog kinds side by side.
struct Kind
{
    const char* name;
    qint64 linkId;
    int (CDumbObject::*open)(bool, QWidget*);
    void (CDumbObject::*command)(CDataTransfer*);
    const char* missing;
};
const Kind kKinds[] = {
    {"properties", PROPERTY_EDITOR, &CDumbObject::EditProperties, &CDumbObject::DoEditProperties,
     "The properties editor is not available."},
    {"animated", ANIMATE_EDITOR, &CDumbObject::AnimateEditProperties, &CDumbObject::DoAnimateEditProperties,
     "The animated properties editor is not available."},
};

constexpr qint64 kMainWindowRequest = treetest::kApplicationRequestBase + 6;

QVariant Result(const CDataTransfer& packet)
{
    const QVariant* value = packet.GetArg(CDataTransfer::ReturnName());
    return value ? *value : QVariant();
}

class DumbObjectEditing : public ::testing::Test
{
protected:
    DumbObjectEditing()
    {
        root.answers.insert(kMainWindowRequest,
                            QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(&mainWindow)));
        object = new CEditedLeaf(QStringLiteral("Edited"), QString());
        root.AddChild(object);
    }

    int Open(const Kind& kind, bool modal, QWidget* parent = nullptr) { return (object->*kind.open)(modal, parent); }
    CDataTransfer Command(const Kind& kind, const QVariantList& args)
    {
        CDataTransfer packet;
        for (int i = 0; i < args.size(); ++i)
            packet.SetArg(CDataTransfer::ArgName(i + 1), args[i]);
        (object->*kind.command)(&packet);
        return packet;
    }
    QDialog* Linked(const Kind& kind) const { return dynamic_cast<QDialog*>(object->FindOpenEditor(kind.linkId, 0)); }
    int LinkedCount(const Kind& kind) const
    {
        int count = 0;
        int index = -1;
        for (CCommonInterface* editor = object->FindOpenEditor(kind.linkId, 0, &index); editor;
             editor = object->FindOpenEditor(kind.linkId, index + 1, &index))
            ++count;
        return count;
    }

    CScriptedPromptGuard prompts;
    CDialogsGuard dialogs{true};
    QWidget mainWindow;
    treetest::CTestRoot root;
    CEditedLeaf* object = nullptr;
};

TEST_F(DumbObjectEditing, AModalRunAnswersTheDialogAndClosesIt)
{
    QWidget host;
    struct Case
    {
        const char* what;
        int dialogResult;
        QWidget* parent;
        int expected;
    };
    const Case cases[] = {
        {"accepted, main window as parent", QDialog::Accepted, nullptr, 1},
        {"cancelled, own parent", QDialog::Rejected, &host, 0},
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
            g_dialogs = DialogLog();
            object->preparedWith = nullptr;
            object->prepared = 0;
            prompts->Expect(Answer::DialogResult(c.dialogResult));
            EXPECT_EQ(Open(kind, true, c.parent), c.expected);
            ASSERT_EQ(g_dialogs.made, 1);
            EXPECT_TRUE(g_dialogs.modal);
            EXPECT_EQ(g_dialogs.object, object);
            EXPECT_EQ(g_dialogs.parent, c.parent ? c.parent : &mainWindow);
            EXPECT_EQ(g_dialogs.accepted, 0);
            // Only the properties dialog is handed to the object before its run.
            const bool properties = kind.linkId == PROPERTY_EDITOR;
            EXPECT_EQ(object->prepared, properties ? 1 : 0);
            if (properties) {
                EXPECT_EQ(dynamic_cast<QDialog*>(object->preparedWith), g_dialogs.last.data());
            }
            EXPECT_EQ(LinkedCount(kind), 0) << "a modal run drops the link";
            ASSERT_NE(g_dialogs.last, nullptr) << "deleted later, not at once";
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(g_dialogs.last, nullptr) << "scheduled for deletion";
        }
    }
    EXPECT_TRUE(prompts->UnansweredReport().isEmpty()) << prompts->UnansweredReport().toStdString();
}

TEST_F(DumbObjectEditing, AModelessDialogStaysLinkedUntilTheNextOneCommitsAndClosesIt)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        g_dialogs = DialogLog();
        EXPECT_EQ(Open(kind, false), -1);
        const QPointer<QDialog> first = g_dialogs.last;
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(g_dialogs.modal);
        EXPECT_EQ(Linked(kind), first.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_NE(first, nullptr) << "an open modeless dialog is kept";

        EXPECT_EQ(Open(kind, false), -1);
        EXPECT_EQ(g_dialogs.made, 2);
        EXPECT_EQ(g_dialogs.accepted, 1) << "the open dialog was committed first";
        EXPECT_EQ(LinkedCount(kind), 1);
        EXPECT_EQ(Linked(kind), g_dialogs.last.data());
        EXPECT_NE(Linked(kind), first.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(first, nullptr) << "the committed dialog was closed";
        ASSERT_NE(g_dialogs.last, nullptr);
    }
    // Each kind keeps its own link: both second dialogs are open together.
    EXPECT_EQ(LinkedCount(kKinds[0]), 1);
    EXPECT_EQ(LinkedCount(kKinds[1]), 1);
    for (const CScriptedPromptService::Prompt& prompt : prompts->Prompts())
        EXPECT_EQ(prompt.kind, CScriptedPromptService::Kind::Window) << "modeless runs are never waited on";
}

TEST_F(DumbObjectEditing, CloseEditPropertiesDropsTheLinkAndDeletesTheDialogLater)
{
    ASSERT_EQ(object->EditProperties(false, nullptr), -1);
    const QPointer<QDialog> dialog = g_dialogs.last;
    object->CloseEditProperties();
    EXPECT_EQ(LinkedCount(kKinds[0]), 0);
    ASSERT_NE(dialog, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog, nullptr);
    object->CloseEditProperties();  // nothing open: nothing happens
    EXPECT_EQ(LinkedCount(kKinds[0]), 0);
}

TEST_F(DumbObjectEditing, DestroyingTheObjectClosesItsOpenDialogs)
{
    ASSERT_EQ(object->EditProperties(false, nullptr), -1);
    const QPointer<QDialog> properties = g_dialogs.last;
    ASSERT_EQ(object->AnimateEditProperties(false, nullptr), -1);
    const QPointer<QDialog> animated = g_dialogs.last;
    ASSERT_NE(properties, animated);
    delete object;
    object = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(properties, nullptr);
    EXPECT_EQ(animated, nullptr);
}

TEST_F(DumbObjectEditing, AnObjectDestroyedDuringAModalRunIsNotTouchedAfterIt)
{
    const qulonglong address = ObjectAddress(object);
    prompts->Expect(Answer::Dialog([this](QDialog*) {
        delete object;
        object = nullptr;
        return int(QDialog::Accepted);
    }));
    CDumbObject* target = object;
    EXPECT_EQ(target->EditProperties(true, nullptr), 1);
    EXPECT_EQ(::FindLiveObject<CDumbObject>(address), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g_dialogs.last, nullptr) << "the destructor closed the dialog";
}

TEST_F(DumbObjectEditing, WithEditingDisabledNoDialogIsAskedFor)
{
    object->SetBoolProperty(CDumbObject::kEditEnableKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(object->Edit(true, nullptr), 0);
    EXPECT_EQ(object->Edit(false, nullptr), 0);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(Open(kind, true), 0);
        EXPECT_EQ(Open(kind, false), 0);
        const CDataTransfer packet = Command(kind, {QStringLiteral("Modal")});
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
        EXPECT_EQ(Result(packet), QVariant(0));
    }
    EXPECT_EQ(g_dialogs.made, 0);
    EXPECT_EQ(object->prepared, 0);
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

TEST_F(DumbObjectEditing, EditOpensThePropertiesDialog)
{
    prompts->Expect(Answer::DialogResult(QDialog::Accepted));
    EXPECT_EQ(object->Edit(true, nullptr), 1);
    EXPECT_EQ(g_dialogs.made, 1);
    EXPECT_EQ(object->prepared, 1);
}

TEST_F(DumbObjectEditing, TheScriptCommandsAnswerTheDialogsResults)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        prompts->Expect(Answer::DialogResult(QDialog::Accepted));
        const CDataTransfer packet = Command(kind, {});
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
        EXPECT_EQ(Result(packet), QVariant(1)) << "modal by default";
        EXPECT_TRUE(g_dialogs.modal);
        EXPECT_EQ(g_dialogs.parent, &mainWindow);

        prompts->Expect(Answer::DialogResult(QDialog::Rejected));
        const CDataTransfer cancelled = Command(kind, {QStringLiteral("Modal")});
        EXPECT_EQ(Result(cancelled), QVariant(0));

        const CDataTransfer modeless = Command(kind, {QStringLiteral("Modeless")});
        EXPECT_EQ(modeless.m_errorCode, CDataTransfer::kSuccess);
        EXPECT_EQ(Result(modeless), QVariant(-1));
        EXPECT_EQ(LinkedCount(kind), 1);

        const CDataTransfer misspelt = Command(kind, {QStringLiteral("modeless")});
        EXPECT_EQ(misspelt.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_FALSE(Result(misspelt).isValid());
    }
}

TEST(DumbObjectEditingWithoutDialogs, TheOperationsAnswerZeroAndTheCommandsFail)
{
    CScriptedPromptGuard prompts;
    CDialogsGuard none(false);
    treetest::CTestRoot root;
    auto* object = new CDumbObject(QStringLiteral("Plain"), QString());
    root.AddChild(object);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ((object->*kind.open)(true, nullptr), 0);
        EXPECT_EQ((object->*kind.open)(false, nullptr), 0);
        EXPECT_EQ(object->FindOpenEditor(kind.linkId, 0), nullptr);
        CDataTransfer packet;
        packet.SetArg(CDataTransfer::ArgName(1), QStringLiteral("Modeless"));
        (object->*kind.command)(&packet);
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_EQ(packet.m_errorMessage, QString::fromLatin1(kind.missing));
        EXPECT_EQ(Result(packet), QVariant(0));
    }
    EXPECT_EQ(object->Edit(true, nullptr), 0);
    EXPECT_TRUE(prompts->Prompts().isEmpty()) << "nothing pretends to have shown a dialog";
}

TEST(ObjectEditorFactoryDialogs, EachKindKeepsItsOwnCreator)
{
    CDialogsGuard none(false);
    EXPECT_FALSE(CObjectEditorFactory::HasPropertiesDialogCreator());
    EXPECT_FALSE(CObjectEditorFactory::HasAnimatePropertiesDialogCreator());
    EXPECT_EQ(CObjectEditorFactory::SetPropertiesDialogCreator(&MakeDialog<CEditProperties>), nullptr);
    EXPECT_TRUE(CObjectEditorFactory::HasPropertiesDialogCreator());
    EXPECT_FALSE(CObjectEditorFactory::HasAnimatePropertiesDialogCreator()) << "the other kind is not entered";
    CDumbObject object;
    EXPECT_EQ(CObjectEditorFactory::CreateAnimatePropertiesDialog(&object, false, nullptr), nullptr);
    EXPECT_EQ(CObjectEditorFactory::CreatePropertiesDialog(nullptr, false, nullptr), nullptr) << "no object, no dialog";
    std::unique_ptr<CEditProperties> made(CObjectEditorFactory::CreatePropertiesDialog(&object, true, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(g_dialogs.object, &object);
    EXPECT_TRUE(g_dialogs.modal);
    EXPECT_EQ(CObjectEditorFactory::SetPropertiesDialogCreator(nullptr), &MakeDialog<CEditProperties>)
        << "the replaced creator is returned";
    EXPECT_FALSE(CObjectEditorFactory::HasPropertiesDialogCreator());
}

// --- List fonts -------------------------------------------------------------------------------------

TEST(DumbObjectListFont, TheEmphasisScalesAndWeightsTheRowFont)
{
    struct Case
    {
        int emphasis;
        double pointSize;
        int weight;
    };
    // Expected sizes from the rule itself: 1.5 or 0.75 times the size, rounded half away from zero.
    const auto scaled = [](double size, double factor) { return std::floor(size * factor + 0.5); };
    for (const double size : {10.0, 9.0, 14.0}) {
        for (const int weight : {int(QFont::Normal), int(QFont::DemiBold)}) {
            QFont base(QStringLiteral("Sans"));
            base.setPointSizeF(size);
            base.setWeight(QFont::Weight(weight));
            const Case cases[] = {
                {0, size, weight},
                {1, size, QFont::Bold},
                {2, scaled(size, 1.5), QFont::Bold},
                {3, scaled(size, 0.75), weight},
                {4, scaled(size, 0.75), QFont::Normal},
                {5, size, weight},
                {-1, size, weight},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "emphasis " << c.emphasis << ", " << size << " pt, weight " << weight);
                CDumbObject object;
                object.SetDisplayEmphasis(c.emphasis);
                const QFont shown = object.GetListFont(base);
                EXPECT_DOUBLE_EQ(shown.pointSizeF(), c.pointSize);
                EXPECT_EQ(int(shown.weight()), c.weight);
                EXPECT_EQ(shown.family(), base.family());
                EXPECT_EQ(shown.italic(), base.italic());
            }
        }
    }
    // The two figures the rule is known by: 15-point bold and 8 points from 7.5.
    QFont ten;
    ten.setPointSize(10);
    CDumbObject object;
    object.SetDisplayEmphasis(2);
    EXPECT_EQ(object.GetListFont(ten).pointSize(), 15);
    object.SetDisplayEmphasis(3);
    EXPECT_EQ(object.GetListFont(ten).pointSize(), 8);
}

}  // namespace
