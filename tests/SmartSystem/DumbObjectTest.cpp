// The scriptable object base: construction, copying, links, resets, the well-known objects, the
// script text it queues and its script commands.

#include "SmartSystem/CDumbObject.h"

#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartObjectTestSupport.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QStatusBar>

#include <memory>

namespace {

using namespace treetest;

// Records the editing calls and the version conversions it is asked for.
class CRecordingLeaf : public CDumbObject
{
    ZV_CLASS(CRecordingLeaf)

public:
    using CDumbObject::CDumbObject;

    int Edit(bool modal, QWidget* parent) override
    {
        calls.append(QStringLiteral("Edit %1").arg(modal ? "modal" : "modeless"));
        editParent = parent;
        return 7;
    }
    int EditProperties(bool modal, QWidget*) override
    {
        calls.append(QStringLiteral("EditProperties %1").arg(modal ? "modal" : "modeless"));
        return 8;
    }
    int AnimateEditProperties(bool modal, QWidget*) override
    {
        calls.append(QStringLiteral("AnimateEditProperties %1").arg(modal ? "modal" : "modeless"));
        return 9;
    }
    void ConvertPropertiesFromVersion(quint16 storedVersion) override
    {
        calls.append(QStringLiteral("Convert %1").arg(storedVersion));
    }
    void OnPropertyChanged(CDataTransfer* packet) override
    {
        ownChanges.append(packet->GetArg(QStringLiteral("PropID"))->toInt());
    }

    QStringList calls;
    QWidget* editParent = nullptr;
    QList<qint32> ownChanges;
};

// Receives property-change announcements of the objects it is linked to.
class CChangeListener : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface*, qint64 id, qint32, CDataTransfer* packet) override
    {
        if (id == CPropertyManager::PROPERTY_CHANGED)
            changes.append({packet->GetArg(QStringLiteral("PropID"))->toInt(),
                            packet->GetArg(QStringLiteral("NotifyControl"))->toInt()});
        return true;
    }
    struct Change
    {
        qint32 key;
        qint32 type;
    };
    QList<Change> changes;
};

// An editor window that the object links under PROPERTY_EDITOR.
class CFakeEditor : public QObject, public CCommonInterface
{
};

CDataTransfer RunDumbCommand(CActionManager* object, const char* command, const QVariantList& args = {})
{
    CDataTransfer packet;
    for (int i = 0; i < args.size(); ++i)
        packet.SetArg(CDataTransfer::ArgName(i + 1), args.at(i));
    CActionManager::ExecuteAction(object, QStringLiteral("CDumbObject"), QString::fromLatin1(command), &packet);
    return packet;
}

qulonglong AddressOf(const CCommonInterface* object)
{
    return ObjectAddress(object);
}

TEST(DumbObject, ConstructionWithNameAndDescription)
{
    const QVariant value(42);
    CDumbObject object(QStringLiteral("Gate"), QStringLiteral("A gate"), &value);
    EXPECT_EQ(object.GetName(), QStringLiteral("Gate"));
    EXPECT_EQ(object.GetStringProperty(CDumbObject::kUserNameKey), QStringLiteral("Gate"));
    EXPECT_EQ(object.GetDescription(), QStringLiteral("A gate"));
    EXPECT_EQ(object.GetVariantProperty(CDumbObject::kValueKey), value);
    EXPECT_EQ(object.GetIntProperty(CDumbObject::kSmartSystemTypeKey), 0);
    EXPECT_EQ(object.GetStringProperty(CDumbObject::kErrorKey), QStringLiteral("No Error"));
    EXPECT_EQ(object.GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kDeletable);
    EXPECT_EQ(object.GetUIntProperty(CDumbObject::kColorKey), 0xFF000000u);
    EXPECT_FALSE(object.GetLinkTarget());

    ASSERT_EQ(object.GetPropertyItems().size(), 2);
    EXPECT_EQ(object.GetPropertyItems().at(0)->propertyId, CDumbObject::kUserNameKey);
    EXPECT_EQ(object.GetPropertyItems().at(1)->propertyId, CDumbObject::kDescriptionKey);
    for (const CEditPropertyItem* item : object.GetPropertyItems()) {
        EXPECT_EQ(item->lockState, CEditPropertyItem::Unlocked);
        EXPECT_EQ(item->kind, CEditPropertyItem::PropertyRow);
        EXPECT_EQ(item->owner, nullptr);
    }

    EXPECT_EQ(object.GetObjectSize(), QSize(300, 150));
    EXPECT_EQ(object.GetAttached(), CDumbObject::kAttached);
    EXPECT_TRUE(object.IsChildrenCopyEnabled());
    EXPECT_TRUE(object.IsCopyable());
    EXPECT_FALSE(object.IsBeingRemoved());
    EXPECT_EQ(object.GetClassVersion(), 1);
    EXPECT_EQ(object.GetHelpFileName(), QStringLiteral("DumbObject.htm"));
    EXPECT_EQ(object.GetSourceFileName(), QStringLiteral("DumbObject"));
}

TEST(DumbObject, FirstConstructionSetsUpKeysAndCommandNames)
{
    CDumbObject object;
    for (const qint32 key : {CDumbObject::kSmartSystemTypeKey, CDumbObject::kRegisterForFastFindKey,
                             CDumbObject::kSimilarLinkChildPathKey, CDumbObject::kSearchModeKey}) {
        ASSERT_NE(CPropertyManager::FindPropertyDescriptor(key), nullptr);
        EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(key)->systemMark) << key;
    }
    EXPECT_FALSE(CPropertyManager::FindPropertyDescriptor(CDumbObject::kUserNameKey)->systemMark);

    CPropertyRegisterItem* deletable = CPropertyManager::FindPropertyDescriptor(CDumbObject::kUserDeletableKey);
    ASSERT_NE(deletable, nullptr);
    EXPECT_EQ(deletable->alias, QStringLiteral("User Deletable"));
    EXPECT_EQ(deletable->prompt, QStringLiteral("Controls whether this object can be deleted by the user or not."));
    EXPECT_EQ(object.FormatPropertyValue(CDumbObject::kUserDeletableKey, 2, true), QStringLiteral("Confirm Yes"));
    EXPECT_EQ(object.FormatPropertyValue(CDumbObject::kUserDeletableKey, 0, true), QStringLiteral("No"));

    for (const char* name : {"TestAction", "Trace", "Edit", "EditProperties", "AnimateEditProperties", "GetParent",
                             "LinkObject", "ProcessObject"})
        EXPECT_EQ(CActionManager::GlobalActionClass(QString::fromLatin1(name)), QStringLiteral("CDumbObject")) << name;
    // Entered as a name, but no command serves it.
    EXPECT_FALSE(CActionManager::ActionExists(QStringLiteral("CDumbObject"), QStringLiteral("TestAction")));
}

TEST(DumbObject, CommandsAreRegisteredInOrder)
{
    const char* names[] = {"Trace", "Edit", "EditProperties", "AnimateEditProperties", "GetParent", "LinkObject",
                           "ProcessObject"};
    for (int i = 0; i < 7; ++i) {
        const CRegisterAction* record = CActionManager::FindAction(QStringLiteral("CDumbObject"), QString::fromLatin1(names[i]));
        ASSERT_NE(record, nullptr) << names[i];
        EXPECT_EQ(record->identifier, CDumbObject::s_commandBase + i) << names[i];
        EXPECT_EQ(record->kind, i < 5 ? CRegisterAction::USER : CRegisterAction::INTERNAL) << names[i];
    }
    EXPECT_EQ(CActionManager::FindAction(QStringLiteral("CDumbObject"), QStringLiteral("Edit"))->helpText,
              QStringLiteral("Edits the object. (e.g. t1 = t2.Edit(\"Modal\"); )"));
}

TEST(DumbObject, CopyFromKeepsMarkedValuesAndTheNameInsideATree)
{
    struct Case
    {
        bool inTree;
        QString expectedName;
    };
    for (const Case& test : {Case{false, QStringLiteral("Source")}, Case{true, QStringLiteral("Target")}}) {
        SCOPED_TRACE(test.inTree ? "in a tree" : "without parent");
        CDumbObject source(QStringLiteral("Source"), QStringLiteral("from the source"));
        source.SetStringProperty(CDumbObject::kErrorKey, QStringLiteral("source error"), CPropertyManager::kSilent);
        source.SetBoolProperty(CDumbObject::kSearchModeKey, false, CPropertyManager::kSilent);
        source.SetStringProperty(CDumbObject::kSimilarLinkChildPathKey, QStringLiteral("/elsewhere/"),
                                 CPropertyManager::kSilent);

        CSmartObject parent(QStringLiteral("Parent"), QString());
        auto* target = new CDumbObject(QStringLiteral("Target"), QString());
        std::unique_ptr<CDumbObject> owned;
        if (test.inTree)
            parent.AddChild(target);
        else
            owned.reset(target);
        target->SetStringProperty(CDumbObject::kInfoKey, QStringLiteral("only mine"), CPropertyManager::kSilent);
        target->SetBoolProperty(CDumbObject::kRegisterForFastFindKey, false, CPropertyManager::kSilent);

        target->CopyFrom(&source);

        EXPECT_EQ(target->GetName(), test.expectedName);
        EXPECT_EQ(target->GetDescription(), QStringLiteral("from the source"));
        EXPECT_EQ(target->GetStringProperty(CDumbObject::kErrorKey), QStringLiteral("source error"));
        // A value only the target held is gone; the registered default applies again.
        EXPECT_FALSE(target->HasProperty(CDumbObject::kInfoKey));
        // System-marked keys are neither copied nor removed.
        EXPECT_TRUE(target->GetBoolProperty(CDumbObject::kSearchModeKey));
        EXPECT_TRUE(target->GetStringProperty(CDumbObject::kSimilarLinkChildPathKey).isEmpty());
        EXPECT_TRUE(target->HasProperty(CDumbObject::kRegisterForFastFindKey));
        EXPECT_FALSE(target->GetBoolProperty(CDumbObject::kRegisterForFastFindKey));
        if (test.inTree) {
            EXPECT_EQ(parent.GetChild(QStringLiteral("Target")), target);
        }
    }
}

TEST(DumbObject, CopyFromTakesOverTheSourcesLink)
{
    CDumbObject target(QStringLiteral("T"), QStringLiteral("target text"));
    CDumbObject other(QStringLiteral("O"), QString());
    CDumbObject source(&target);
    CDumbObject copy(&other);
    ASSERT_TRUE(other.HasNotify(&copy, OBJECT_DESTROYED));

    copy.CopyFrom(&source);
    EXPECT_EQ(copy.GetLinkTarget(), &target);
    EXPECT_EQ(copy.GetDescription(), QStringLiteral("target text"));
    EXPECT_FALSE(other.HasNotify(&copy, OBJECT_DESTROYED));
    EXPECT_TRUE(target.HasNotify(&copy, OBJECT_DESTROYED));

    // Copying onto itself keeps the link.
    copy.CopyFrom(&copy);
    EXPECT_EQ(copy.GetLinkTarget(), &target);
}

TEST(DumbObject, LinkLifeCycle)
{
    CSmartObject parent(QStringLiteral("P"), QString());
    auto* target = new CDumbObject(QStringLiteral("Target"), QStringLiteral("described"));
    parent.AddChild(target);
    CDumbObject link(target);
    EXPECT_EQ(link.GetIntProperty(CLinkageSystem::kLinkTypeKey), CLinkageSystem::kLinkObject);
    EXPECT_EQ(link.GetStringProperty(CLinkageSystem::kLinkPathKey), QStringLiteral("/Target/"));
    EXPECT_EQ(link.GetName(), QStringLiteral("Target"));
    EXPECT_EQ(link.GetDescription(), QStringLiteral("described"));
    EXPECT_EQ(CLinkageSystem::ResolveLinkTarget(&link), target);
    EXPECT_FALSE(link.IsObsolete());

    delete target;
    EXPECT_EQ(link.GetLinkTarget(), nullptr);
    EXPECT_TRUE(link.IsObsolete());
    EXPECT_EQ(CLinkageSystem::ResolveLinkTarget(&link), nullptr);
}

TEST(DumbObject, LosingALinkInTheMiddleOfAChainClearsTheLinksToIt)
{
    CDumbObject end(QStringLiteral("End"), QString());
    auto* middle = new CDumbObject(&end);
    CDumbObject first(middle);
    ASSERT_EQ(CLinkageSystem::ResolveLinkTarget(&first), &end);

    delete middle;
    EXPECT_EQ(first.GetLinkTarget(), nullptr);
    EXPECT_TRUE(first.IsObsolete());
}

// The root, a node under it and a leaf under the node, all attached.
struct AttachedChain
{
    AttachedChain()
    {
        root.AddChild(node);
        node->AddChild(leaf);
    }

    CTestRoot root;
    CSmartObject* node = NewNode(QStringLiteral("Node"));
    CDumbObject* leaf = NewLeaf(QStringLiteral("Leaf"));
};

TEST(DumbObject, CloneCopiesIntoANewObjectWithTheAttachedValue)
{
    AttachedChain chain;
    CTestRoot& root = chain.root;
    CSmartObject* node = chain.node;
    CDumbObject* leaf = chain.leaf;
    node->SetStringProperty(CDumbObject::kInfoKey, QStringLiteral("info"), CPropertyManager::kSilent);
    EXPECT_TRUE(leaf->GetTopOwner());

    std::unique_ptr<CDumbObject> detached(node->Clone(CDumbObject::kDetached));
    auto* clone = dynamic_cast<CSmartObject*>(detached.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetAttached(), CDumbObject::kDetached);
    EXPECT_EQ(clone->GetStringProperty(CDumbObject::kInfoKey), QStringLiteral("info"));
    ASSERT_EQ(clone->GetChildCount(), 1);
    EXPECT_EQ(clone->GetChildAt(0)->GetAttached(), CDumbObject::kDetached);
    EXPECT_FALSE(clone->GetChildAt(0)->GetTopOwner());

    // An ancestor outside the live tree cuts the way to the root.
    node->SetAttached(CDumbObject::kDetached);
    EXPECT_FALSE(leaf->GetTopOwner());
    EXPECT_FALSE(root.GetTopOwner());
}

TEST(DumbObject, GetTopOwnerNeedsEveryAncestorAttachedUpToTheRoot)
{
    // root - upper - lower - leaf
    AttachedChain chain;
    CTestRoot& root = chain.root;
    CSmartObject* upper = chain.node;
    CDumbObject* leaf = chain.leaf;
    ASSERT_TRUE(upper->DetachChild(leaf));
    auto* lower = NewNode(QStringLiteral("Lower"));
    upper->AddChild(lower);
    lower->AddChild(leaf);

    // Attached all the way up.
    EXPECT_TRUE(leaf->GetTopOwner());
    EXPECT_TRUE(lower->GetTopOwner());

    // Half attached: the parent is attached, an ancestor above it is not.
    upper->SetAttached(CDumbObject::kDetached);
    EXPECT_FALSE(leaf->GetTopOwner());
    EXPECT_FALSE(lower->GetTopOwner());
    // Only the ancestors count, not the object itself.
    upper->SetAttached(CDumbObject::kAttached);
    leaf->SetAttached(CDumbObject::kDetached);
    EXPECT_TRUE(leaf->GetTopOwner());
    leaf->SetAttached(CDumbObject::kAttached);

    // Detached: the chain ends at a top that is not the root the object knows.
    ASSERT_TRUE(root.DetachChild(upper));
    std::unique_ptr<CSmartObject> loose(upper);
    upper->AttachToTree(&root, nullptr);
    EXPECT_EQ(leaf->GetRoot(), &root);
    EXPECT_FALSE(leaf->GetTopOwner());
    EXPECT_FALSE(upper->GetTopOwner());
}

TEST(DumbObject, ResetPropertiesToDefaultsTellsOnlyThePartners)
{
    CRecordingLeaf object(QStringLiteral("Obj"), QStringLiteral("changed"));
    object.SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("changed"), CPropertyManager::kSilent);
    object.FindPropertyItem(CDumbObject::kDescriptionKey)->value = QStringLiteral("own default");
    object.AddProperty(CDumbObject::kInfoKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    object.SetStringProperty(CDumbObject::kInfoKey, QStringLiteral("locked stays"), CPropertyManager::kSilent);
    CDumbObject owner(QStringLiteral("Owner"), QString());
    owner.SetStringProperty(CDumbObject::kErrorKey, QStringLiteral("owner error"), CPropertyManager::kSilent);
    object.AddProperty(CDumbObject::kErrorKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow, &owner);

    CChangeListener listener;
    listener.CIRegisterNotify(&object, CPropertyManager::PROPERTY_CHANGED);
    object.ownChanges.clear();

    object.ResetPropertiesToDefaults();
    EXPECT_EQ(object.GetStringProperty(CDumbObject::kUserNameKey), QString());
    EXPECT_EQ(object.GetDescription(), QStringLiteral("own default"));
    EXPECT_EQ(object.GetStringProperty(CDumbObject::kInfoKey), QStringLiteral("locked stays"));
    EXPECT_EQ(owner.GetStringProperty(CDumbObject::kErrorKey), QStringLiteral("No Error"));

    ASSERT_EQ(listener.changes.size(), 2);
    EXPECT_EQ(listener.changes.at(0).key, CDumbObject::kUserNameKey);
    EXPECT_EQ(listener.changes.at(1).key, CDumbObject::kDescriptionKey);
    for (const auto& change : listener.changes)
        EXPECT_EQ(change.type, CPropertyManager::kNotifyPartnersOnly);
    EXPECT_TRUE(object.ownChanges.isEmpty());
}

TEST(DumbObject, WellKnownObjectsAreAskedForOnceAndRefusalsAreNotKept)
{
    CTestRoot root;
    auto* asker = NewLeaf(QStringLiteral("Asker"));
    root.AddChild(asker);
    QStatusBar statusBar;
    auto* printer = NewLeaf(QStringLiteral("Printer"));
    root.AddChild(printer);
    const qint64 statusBarRequest = kApplicationRequestBase + 0;
    const qint64 printerRequest = kApplicationRequestBase + 2;
    const qint64 paletteRequest = kApplicationRequestBase + 9;
    root.answers.insert(statusBarRequest, qulonglong(reinterpret_cast<quintptr>(&statusBar)));
    root.answers.insert(printerRequest, AddressOf(printer));

    EXPECT_EQ(asker->GetStatusBar(), &statusBar);
    EXPECT_EQ(asker->GetStatusBar(), &statusBar);
    EXPECT_EQ(root.requests.value(statusBarRequest), 1);
    EXPECT_EQ(asker->GetPrinter(), printer);
    EXPECT_EQ(printer->GetPrinter(), printer);
    EXPECT_EQ(root.requests.value(printerRequest), 1);

    // Nobody answers: null, asked again next time.
    EXPECT_EQ(asker->GetColorPalette(), nullptr);
    EXPECT_EQ(asker->GetColorPalette(), nullptr);
    EXPECT_EQ(root.requests.value(paletteRequest), 2);

    // An answer that names no live object of the kind asked for is no answer.
    root.answers.insert(paletteRequest, qulonglong(0x1234));
    EXPECT_EQ(asker->GetColorPalette(), nullptr);
    root.answers.insert(paletteRequest, AddressOf(printer));  // a leaf is no tree object
    EXPECT_EQ(asker->GetColorPalette(), nullptr);
    EXPECT_EQ(root.requests.value(paletteRequest), 4);

    // A kept answer whose object has gone is asked for again.
    root.DeleteChild(printer, false, false);
    root.answers.remove(printerRequest);
    EXPECT_EQ(asker->GetPrinter(), nullptr);
    EXPECT_EQ(root.requests.value(printerRequest), 2);

    // The application information is no scriptable object; its answer counts only while an
    // application information object lives at the address.
    const qint64 appInfoRequest = kApplicationRequestBase + 7;
    auto info = std::make_unique<CAppInfo>();
    root.answers.insert(appInfoRequest, qulonglong(reinterpret_cast<quintptr>(info.get())));
    EXPECT_EQ(asker->GetAppInfo(), info.get());
    EXPECT_EQ(asker->GetAppInfo(), info.get());
    EXPECT_EQ(root.requests.value(appInfoRequest), 1);
    info.reset();
    root.answers.insert(appInfoRequest, qulonglong(reinterpret_cast<quintptr>(&statusBar)));
    EXPECT_EQ(asker->GetAppInfo(), nullptr);
    EXPECT_EQ(root.requests.value(appInfoRequest), 2);
}

TEST(DumbObject, SubmittedScriptLinesQuoteNamesAndPaths)
{
    CTestRoot root;
    auto* node = NewNode(QStringLiteral("A [1]"));
    root.AddChild(node);
    auto* leaf = NewLeaf(QStringLiteral("Say \"Hi\""));
    node->AddChild(leaf);

    leaf->SubmitDeleteSelf();
    leaf->SubmitProcessSelf();
    ASSERT_EQ(root.processor.delayed.size(), 2);
    EXPECT_EQ(root.processor.delayed.at(0),
              QStringLiteral("t1 = FindObjectUsingPath(\"/A [[1]]/\"); t1.DeleteChild(\"Say \"\"Hi\"\"\");"));
    EXPECT_EQ(root.processor.delayed.at(1),
              QStringLiteral("t1 = FindObjectUsingPath(\"/A [[1]]/Say \"\"Hi\"\"/\"); t1.ProcessObject();"));

    // Without a parent there is nothing to delete from, and an object outside the root's tree
    // cannot be found by its path.
    CTreeTestProcessor processor;
    CSmartObject island(QStringLiteral("Island"), QString());
    island.AttachToTree(&root, &processor);
    auto* stranger = NewLeaf(QStringLiteral("Stranger"));
    island.AddChild(stranger);
    island.SubmitDeleteSelf();
    stranger->SubmitProcessSelf();
    EXPECT_TRUE(processor.delayed.isEmpty());
    island.AttachToTree(nullptr, nullptr);
}

TEST(DumbObject, FinishingAPropertiesReadRestoresTheNameAndQueuesTheLink)
{
    CTestRoot root;
    auto* node = NewNode(QStringLiteral("A"));
    root.AddChild(node);
    auto* leaf = new CRecordingLeaf(QStringLiteral("L"), QString());
    node->AddChild(leaf);

    // What the stored block brought: another name and a link known only by its path.
    leaf->SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("Stored"), CPropertyManager::kSilent);
    leaf->SetIntProperty(CLinkageSystem::kLinkTypeKey, CLinkageSystem::kLinkObject, CPropertyManager::kSilent);
    leaf->SetStringProperty(CLinkageSystem::kLinkPathKey, QStringLiteral("/B/"), CPropertyManager::kSilent);

    leaf->FinishPropertiesRead(QStringLiteral("L"), leaf->GetClassVersion());
    EXPECT_EQ(leaf->GetName(), QStringLiteral("L"));
    EXPECT_EQ(root.processor.delayed,
              QStringList{QStringLiteral("t1 = FindObjectUsingPath(\"/A/L/\"); t2 = FindObjectUsingPath(\"/B/\"); "
                                         "t1.LinkObject(t2);")});
    EXPECT_TRUE(leaf->calls.isEmpty());

    leaf->FinishPropertiesRead(QStringLiteral("L"), 0);
    EXPECT_EQ(leaf->calls, QStringList{QStringLiteral("Convert 0")});
}

TEST(DumbObject, EditCommandArguments)
{
    struct Case
    {
        QVariantList args;
        qint32 systemType;
        QString error;  // empty: success
        QString call;
    };
    const QString firstArg = QStringLiteral("First argument is not \"Modal\" or \"Modeless\". ");
    const Case cases[] = {
        {{}, 0, QString(), QStringLiteral("Edit modal")},
        {{QStringLiteral("Modeless")}, 0, QString(), QStringLiteral("Edit modeless")},
        {{QStringLiteral("modal")}, 0, firstArg, QString()},
        {{QStringLiteral("Modal"), QStringLiteral("undo")}, 1,
         QStringLiteral("Second argument is not \"NoUndo\" or \"Undo\". "), QString()},
        {{QStringLiteral("Modal"), QStringLiteral("Undo")}, 0, QStringLiteral("Can't do an undo on this kind of object."),
         QString()},
        {{QStringLiteral("Modeless"), QStringLiteral("Undo")}, 1,
         QStringLiteral("Cannot combine \"Modeless\" with \"Undo\". "), QString()},
        {{QStringLiteral("Modal"), QStringLiteral("Undo")}, 1, QString(), QStringLiteral("Edit modal")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(QVariant(test.args).toStringList().join(QLatin1Char(',')).toStdString());
        CRecordingLeaf object(QStringLiteral("E"), QString());
        object.SetIntProperty(CDumbObject::kSmartSystemTypeKey, test.systemType, CPropertyManager::kSilent);
        const CDataTransfer packet = RunDumbCommand(&object, "Edit", test.args);
        if (test.error.isEmpty()) {
            EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
            EXPECT_EQ(object.calls, QStringList{test.call});
            EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toInt(), 7);
        } else {
            EXPECT_EQ(packet.m_errorCode, CDataTransfer::kCriticalError);
            EXPECT_EQ(packet.m_errorMessage, test.error);
            EXPECT_TRUE(object.calls.isEmpty());
        }
    }

    CRecordingLeaf object(QStringLiteral("E"), QString());
    EXPECT_EQ(RunDumbCommand(&object, "EditProperties", {QStringLiteral("Modeless"), QStringLiteral("ignored")})
                  .GetArg(CDataTransfer::ReturnName())->toInt(), 8);
    EXPECT_EQ(RunDumbCommand(&object, "AnimateEditProperties").GetArg(CDataTransfer::ReturnName())->toInt(), 9);
    EXPECT_EQ(RunDumbCommand(&object, "AnimateEditProperties", {QStringLiteral("Modal ")}).m_errorMessage, firstArg);
    EXPECT_EQ(object.calls, (QStringList{QStringLiteral("EditProperties modeless"), QStringLiteral("AnimateEditProperties modal")}));
}

TEST(DumbObject, GetParentWalksUpTheAncestors)
{
    CSmartObject root(QStringLiteral("Root"), QString());
    auto* node = NewNode(QStringLiteral("Node"));
    root.AddChild(node);
    auto* leaf = NewLeaf(QStringLiteral("Leaf"));
    node->AddChild(leaf);

    struct Case
    {
        CDumbObject* object;
        QVariantList args;
        CDumbObject* expected;
    };
    const Case cases[] = {
        {leaf, {}, node}, {leaf, {0}, node}, {leaf, {-3}, node}, {leaf, {1}, &root}, {leaf, {2}, nullptr}, {&root, {}, nullptr},
    };
    for (const Case& test : cases) {
        const CDataTransfer packet = RunDumbCommand(test.object, "GetParent", test.args);
        ASSERT_NE(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
        EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toULongLong(), AddressOf(test.expected));
        EXPECT_EQ(packet.m_errorCode, test.expected ? CDataTransfer::kSuccess : CDataTransfer::kCriticalError);
        if (!test.expected) {
            EXPECT_EQ(packet.m_errorMessage, QStringLiteral("No parent found."));
        }
    }
}

TEST(DumbObject, LinkObjectTakesOnlyTheAddressOfALiveObject)
{
    const QString notAnAddress = QStringLiteral("LinkObject argument must be an address to the target object.");
    CDumbObject target(QStringLiteral("Target"), QString());
    // On the heap: the objects each case makes live on the stack, where a gone object's place
    // could be taken again and its address be live once more.
    auto gone = std::make_unique<CDumbObject>(QStringLiteral("Gone"), QString());
    const qulonglong stale = AddressOf(gone.get());
    gone.reset();
    struct Case
    {
        const char* what;
        std::optional<QVariant> arg;
        QString error;
    };
    const Case cases[] = {
        {"no argument", std::nullopt, QStringLiteral("LinkObject must have an argument that represents the target object.")},
        {"a Boolean", QVariant(true), notAnAddress},
        {"a text", QVariant(QStringLiteral("Target")), notAnAddress},
        {"a typed integer", QVariant(qulonglong(123456)), notAnAddress},
        {"a stale address", QVariant(stale), notAnAddress},
        {"a 64-bit address", QVariant(AddressOf(&target)), QString()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CDumbObject object(QStringLiteral("Link"), QString());
        const CDataTransfer packet = RunDumbCommand(&object, "LinkObject", test.arg ? QVariantList{*test.arg} : QVariantList{});
        EXPECT_EQ(packet.m_errorMessage, test.error);
        EXPECT_EQ(object.GetLinkTarget(), test.error.isEmpty() ? &target : nullptr);
    }
}

TEST(DumbObject, LinkObjectOnALinkedObjectDependsOnItsKind)
{
    CDumbObject first(QStringLiteral("First"), QString());
    CDumbObject second(QStringLiteral("Second"), QString());
    for (const qint32 systemType : {0, 1}) {
        SCOPED_TRACE(systemType);
        CDumbObject link(&first);
        link.SetIntProperty(CDumbObject::kSmartSystemTypeKey, systemType, CPropertyManager::kSilent);
        const CDataTransfer packet = RunDumbCommand(&link, "LinkObject", {AddressOf(&second)});
        if (systemType > 0) {
            EXPECT_EQ(packet.m_errorMessage, QStringLiteral("Cannot convert this object to a linked object."));
            EXPECT_EQ(link.GetLinkTarget(), &first);
        } else {
            EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
            EXPECT_EQ(link.GetLinkTarget(), &second);
            EXPECT_EQ(link.GetName(), QStringLiteral("Second"));
            // The old target no longer reports its end to this object.
            EXPECT_FALSE(first.HasNotify(&link, OBJECT_DESTROYED));
        }
    }
}

TEST(DumbObject, TraceAndConfirmDeleteAskThroughThePromptService)
{
    CScriptedPromptGuard prompts;
    CDumbObject object(QStringLiteral("Sample"), QString());
    object.SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("My sample"), CPropertyManager::kSilent);

    for (int i = 0; i < 3; ++i)
        prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));
    RunDumbCommand(&object, "Trace", {QStringLiteral("x"), QVariant(), 5});
    CDataTransfer gap;
    gap.SetArg(CDataTransfer::ArgName(1), QStringLiteral("one"));
    gap.SetArg(CDataTransfer::ArgName(3), QStringLiteral("three"));
    CActionManager::ExecuteAction(&object, QStringLiteral("CDumbObject"), QStringLiteral("Trace"), &gap);
    RunDumbCommand(&object, "Trace");

    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Yes));
    EXPECT_TRUE(object.ConfirmDelete());
    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::No));
    EXPECT_FALSE(object.ConfirmDelete());

    const auto& asked = prompts->Prompts();
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked.at(0).title, QStringLiteral("Trace Dump"));
    EXPECT_EQ(asked.at(0).text, QStringLiteral("Arg1: x\nArg2: \nArg3: 5\n"));
    EXPECT_EQ(asked.at(1).text, QStringLiteral("Arg1: one\n"));
    EXPECT_EQ(asked.at(2).text, QString());
    EXPECT_EQ(asked.at(3).title, QStringLiteral("Are You Sure"));
    EXPECT_EQ(asked.at(3).text, QStringLiteral("You are about to delete My sample.  Do you want to continue?  "));
    EXPECT_EQ(asked.at(3).buttons, CPromptService::Yes | CPromptService::No);
    EXPECT_TRUE(prompts->UnansweredReport().isEmpty());
}

TEST(DumbObject, MakeIndent)
{
    CDumbObject object;
    EXPECT_EQ(object.MakeIndent(3), QStringLiteral("   "));
    EXPECT_EQ(object.MakeIndent(0), QString());
    EXPECT_EQ(object.MakeIndent(-1), QString());
}

TEST(DumbObject, DestructionReleasesWhatTheObjectHolds)
{
    QPointer<QObject> auxiliary = new QObject;
    QPointer<CFakeEditor> editor = new CFakeEditor;
    CSmartObject parent(QStringLiteral("Parent"), QString());
    auto* object = NewLeaf(QStringLiteral("Child"));
    parent.AddChild(object);
    object->SetOwnedObject(auxiliary);
    ASSERT_TRUE(object->RegisterOpenEditor(editor, PROPERTY_EDITOR));

    delete object;
    EXPECT_TRUE(auxiliary.isNull());
    EXPECT_EQ(parent.GetChildCount(), 0);
    EXPECT_EQ(parent.GetChild(QStringLiteral("Child")), nullptr);
    // The editor goes once control is back in the event loop.
    ASSERT_FALSE(editor.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
}

TEST(DumbObject, FlagHooksSendTheFlagMessageUpTheOwners)
{
    struct CFlagCatcher : public CSmartObject
    {
        bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
        {
            if (id == FLAG_MESSAGE)
                parameters.append(parameter);
            return CSmartObject::ProcessMessage(sender, id, parameter, packet);
        }
        QList<qint32> parameters;
    } catcher;
    auto* object = NewLeaf(QStringLiteral("Flagged"));
    catcher.AddChild(object);
    object->ReservedHook47(true);
    object->ReservedHook48(false);
    EXPECT_EQ(catcher.parameters, (QList<qint32>{1, 0}));
}

ZV_REGISTER_CLASS(CRecordingLeaf, CDumbObject);

}  // namespace
