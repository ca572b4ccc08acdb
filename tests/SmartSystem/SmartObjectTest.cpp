// The object tree: the hooks of adding and removing, unique names, finding, deleting with the
// user's rights, renaming, moving, sorting, copying children and walks that survive deletions.

#include "SmartSystem/CSmartObject.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "SmartObjectTestSupport.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtWidgets/QStatusBar>

#include <functional>
#include <memory>

namespace {

using namespace treetest;

// A tree object that writes every hook it sees into a shared log, as "<name>.<hook>".
class CHookNode : public CSmartObject
{
    ZV_CLASS(CHookNode)

public:
    CHookNode() = default;
    CHookNode(const QString& name, QStringList* log) : CSmartObject(name, QString()), log(log) {}

    void Write(const char* hook, const CDumbObject* other = nullptr) const
    {
        if (log)
            log->append(GetName() + QLatin1Char('.') + QLatin1String(hook)
                        + (other ? QLatin1Char('(') + other->GetName() + QLatin1Char(')') : QString()));
    }

    void OnBeforeAddChild(CDumbObject* child, CDumbObject*, bool) override { Write("OnBeforeAddChild", child); }
    QString MakeUniqueName(CSmartObject* parent) override
    {
        Write("MakeUniqueName");
        return CSmartObject::MakeUniqueName(parent);
    }
    void AttachToTree(CLinkageSystem* root, CActionManager* processor) override
    {
        Write("AttachToTree");
        CSmartObject::AttachToTree(root, processor);
    }
    void CreateAllCommunications() override
    {
        Write("CreateAllCommunications");
        CSmartObject::CreateAllCommunications();
    }
    void CreateChildren() override
    {
        Write("CreateChildren");
        if (fixedChild)
            AddChild(new CHookNode(QStringLiteral("Fixed"), log));
    }
    void OnChildAdded(CDumbObject* child) override
    {
        Write("OnChildAdded", child);
        if (onChildAdded)
            onChildAdded(child);
    }
    void OnAddedToParent() override { Write("OnAddedToParent"); }
    void OnAfterChildAdded(CDumbObject* child) override { Write("OnAfterChildAdded", child); }
    void OnFinishAdd() override { Write("OnFinishAdd"); }
    void OnRemoveFromParent() override
    {
        Write("OnRemoveFromParent");
        if (onRemoveFromParent)
            onRemoveFromParent();
    }
    void OnChildRemoved(CDumbObject* child) override { Write("OnChildRemoved", child); }
    void ReservedHook28(const QString& oldName, const QString& newName) override
    {
        if (log)
            log->append(QStringLiteral("ReservedHook28(%1,%2)").arg(oldName, newName));
    }
    ~CHookNode() override
    {
        if (log)
            log->append(GetName() + QStringLiteral(".destroyed"));
    }

    QStringList* log = nullptr;
    bool fixedChild = false;
    std::function<void(CDumbObject*)> onChildAdded;
    std::function<void()> onRemoveFromParent;
};

ZV_REGISTER_CLASS(CHookNode, CSmartObject);

// A second tree class, to tell children of different classes apart.
class COtherNode : public CSmartObject
{
    ZV_CLASS(COtherNode)

public:
    using CSmartObject::CSmartObject;
};

ZV_REGISTER_CLASS(COtherNode, CSmartObject);

TEST(SmartObject, ConstructionState)
{
    CSmartObject object(QStringLiteral("Tree"), QStringLiteral("A tree"), false);
    EXPECT_EQ(object.GetIntProperty(CDumbObject::kSmartSystemTypeKey), 1);
    EXPECT_FALSE(object.GetBoolProperty(CDumbObject::kSearchModeKey));
    EXPECT_TRUE(CSmartObject().GetBoolProperty(CDumbObject::kSearchModeKey));
    EXPECT_EQ(object.GetClassVersion(), 0);
    EXPECT_EQ(object.GetStringProperty(CSmartObject::kChildBaseNameKey), QStringLiteral("Child"));
    EXPECT_EQ(object.GetIntProperty(CSmartObject::kEditButtonStatesKey), 9898);
    EXPECT_EQ(object.GetIntProperty(CSmartObject::kExpandTreeItemsDepthKey), -1);
    EXPECT_TRUE(CPropertyManager::FindPropertyDescriptor(CSmartObject::kChildBaseNameKey)->systemMark);
    EXPECT_FALSE(CPropertyManager::FindPropertyDescriptor(CSmartObject::kFilePathKey)->systemMark);
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(CSmartObject::kChildBaseNameKey)->alias,
              QStringLiteral("Child Base Name"));

    ASSERT_EQ(object.GetShownProperties().size(), 2);
    EXPECT_EQ(object.GetShownProperties().at(0)->propertyId, CLinkageSystem::kNameKey);
    EXPECT_EQ(object.GetShownProperties().at(1)->propertyId, CDumbObject::kDescriptionKey);
    EXPECT_EQ(object.GetColumnWidthKey(1), QStringLiteral("ColumnWidth/CSmartObject_Description"));
    EXPECT_EQ(object.GetColumnWidthKey(2), QString());
    EXPECT_EQ(object.GetTableMinimumSize(), QSize(500, 300));
    EXPECT_EQ(object.GetListDepth(), 2);
}

// Follows a child list and writes each announcement of a change into the hook log.
class CAnnouncementLog : public CSmartObject
{
public:
    explicit CAnnouncementLog(QStringList* log) : CSmartObject(QStringLiteral("Watcher"), QString()), log(log)
    {
        SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    }
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CHILD_LIST_CHANGED)
            return CSmartObject::OnNotify(sender, id, code, packet);
        static const char* const kinds[] = {"added", "removed", "moved"};
        log->append(QStringLiteral("announced %1 at %2")
                        .arg(QLatin1String(kinds[packet->GetArg(QStringLiteral("Type"))->toInt()]))
                        .arg(packet->GetArg(QStringLiteral("ChildIndex"))->toInt()));
        return true;
    }
    QStringList* log;
};

// The default Name and Description columns, made on first use, are the same whichever road
// comes first; a list cleared before that has none.
TEST(SmartObject, TheDefaultColumnsComeFirstWhicheverRoadAsksForThem)
{
    const QList<qint32> defaults = {CLinkageSystem::kNameKey, CDumbObject::kDescriptionKey};
    const auto keys = [](const CSmartObject& object) {
        QList<qint32> ids;
        for (const CShowPropertyItem* item : object.GetShownProperties())
            ids.append(item->propertyId);
        return ids;
    };
    {
        CSmartObject object(QStringLiteral("O"), QString());
        ASSERT_NE(object.FindShownProperty(CDumbObject::kDescriptionKey), nullptr);
        EXPECT_EQ(object.FindShownProperty(CDumbObject::kDescriptionKey)->caption, QString());
        EXPECT_EQ(keys(object), defaults);
    }
    {
        CSmartObject object(QStringLiteral("O"), QString());
        object.AddShownProperty(CDumbObject::kUserNameKey, 0, 1, QStringLiteral("User"));
        EXPECT_EQ(keys(object), (QList<qint32>{CLinkageSystem::kNameKey, CDumbObject::kDescriptionKey,
                                               CDumbObject::kUserNameKey}));
    }
    {
        CSmartObject object(QStringLiteral("O"), QString());
        EXPECT_EQ(object.GetColumnWidthKey(0), QStringLiteral("ColumnWidth/CSmartObject_Name"));
    }
    {
        CSmartObject object(QStringLiteral("O"), QString());
        object.ClearShownProperties();
        EXPECT_TRUE(object.GetShownProperties().isEmpty());
        EXPECT_EQ(object.FindShownProperty(CLinkageSystem::kNameKey), nullptr);
        object.AddShownProperty(CDumbObject::kUserNameKey, 0, 1, QString());
        EXPECT_EQ(keys(object), QList<qint32>{CDumbObject::kUserNameKey});
    }
}

TEST(SmartObject, AddingAndRemovingRunTheHooksInOrder)
{
    QStringList log;
    CTestRoot root;
    auto* parent = new CHookNode(QStringLiteral("P"), &log);
    root.AddChild(parent);
    auto* watcher = new CAnnouncementLog(&log);
    root.AddChild(watcher);
    ASSERT_TRUE(watcher->MirrorChildrenOf(parent));
    log.clear();

    auto* child = new CHookNode(QString(), &log);
    child->fixedChild = true;
    ASSERT_EQ(parent->AddChild(child), child);
    const QStringList added = {
        QStringLiteral("P.OnBeforeAddChild()"),
        QStringLiteral(".MakeUniqueName"),
        QStringLiteral("Child1.AttachToTree"),
        QStringLiteral("Child1.CreateAllCommunications"),
        QStringLiteral("Child1.CreateChildren"),
        // The fixed child comes into being by the same sequence, depth first.
        QStringLiteral("Child1.OnBeforeAddChild(Fixed)"),
        QStringLiteral("Fixed.AttachToTree"),
        QStringLiteral("Fixed.CreateAllCommunications"),
        QStringLiteral("Fixed.CreateChildren"),
        QStringLiteral("Child1.OnChildAdded(Fixed)"),
        QStringLiteral("Fixed.OnAddedToParent"),
        QStringLiteral("Child1.OnAfterChildAdded(Fixed)"),
        QStringLiteral("Fixed.OnFinishAdd"),
        QStringLiteral("P.OnChildAdded(Child1)"),
        QStringLiteral("Child1.OnAddedToParent"),
        QStringLiteral("announced added at 0"),
        QStringLiteral("P.OnAfterChildAdded(Child1)"),
        QStringLiteral("Child1.OnFinishAdd"),
    };
    EXPECT_EQ(log, added);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(child->GetOwner(), parent);
    EXPECT_EQ(child->GetRoot(), &root);
    EXPECT_EQ(child->GetCommandProcessor(), &root.processor);

    log.clear();
    ASSERT_TRUE(parent->DeleteChild(child, true, false));
    const QStringList removed = {
        QStringLiteral("Child1.OnRemoveFromParent"),
        QStringLiteral("P.OnChildRemoved(Child1)"),
        QStringLiteral("announced removed at 0"),
        QStringLiteral("Child1.destroyed"),
        // The child's own children go while its tree part is taken down, last first.
        QStringLiteral("Fixed.OnRemoveFromParent"),
        QStringLiteral("Fixed.destroyed"),
    };
    EXPECT_EQ(log, removed);
    EXPECT_EQ(parent->GetChildCount(), 0);

    // Deleted directly, the object still tells its parent and leaves it.
    auto* direct = new CHookNode(QStringLiteral("Direct"), &log);
    parent->AddChild(direct, nullptr, true);
    log.clear();
    delete direct;
    EXPECT_EQ(log, (QStringList{QStringLiteral("Direct.destroyed"), QStringLiteral("P.OnChildRemoved(Direct)"),
                                QStringLiteral("announced removed at 0")}));
    EXPECT_EQ(parent->GetChildCount(), 0);
    EXPECT_EQ(parent->GetChild(QStringLiteral("Direct")), nullptr);
}

TEST(SmartObject, RegistrationsWithTheRootFollowTheChild)
{
    CTestRoot root;
    auto* found = NewLeaf(QStringLiteral("Found"));
    auto* hidden = NewLeaf(QStringLiteral("Hidden"));
    hidden->SetBoolProperty(CDumbObject::kRegisterForFastFindKey, false, CPropertyManager::kSilent);
    root.AddChild(found);
    root.AddChild(hidden);
    const QString address = QString::number(ObjectAddress(found));
    EXPECT_EQ(root.registrations, QStringList{QStringLiteral("added ") + address});
    root.DeleteChild(found, false, false);
    root.DeleteChild(hidden, false, false);
    EXPECT_EQ(root.registrations, (QStringList{QStringLiteral("added ") + address, QStringLiteral("removed ") + address}));
}

TEST(SmartObject, ARemovalNamesTheClassTheChildWasRegisteredUnder)
{
    // Deleted directly, the object runs the removal from its base destructor, where it no longer
    // answers its own class; the root must still hear the id it registered.
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "deleted directly" : "deleted by the parent");
        CTestRoot root;
        auto* node = NewNode(QStringLiteral("Node"));
        root.AddChild(node);
        CDumbObject* child = node->AddChild(new COtherNode(QStringLiteral("Other"), QString()));
        const QString address = QString::number(ObjectAddress(child));
        if (direct)
            delete child;
        else
            node->DeleteChild(child, false, false);
        ASSERT_EQ(root.registrations.size(), 3);
        EXPECT_EQ(root.registrations.at(2), QStringLiteral("removed ") + address);
        EXPECT_EQ(root.registrationIds.at(1), COtherNode::s_classId);
        EXPECT_EQ(root.registrationIds.at(2), COtherNode::s_classId);
    }
}

TEST(SmartObject, AddingMakesTheChildsLinksNowOrLater)
{
    // Creating its links may leave them unfinished, for a later try.
    struct CLinkingLeaf : public CDumbObject
    {
        using CDumbObject::CDumbObject;
        void CreateAllCommunications() override
        {
            ++calls;
            if (finishes)
                CDumbObject::CreateAllCommunications();
        }
        bool finishes = true;
        int calls = 0;
    };
    struct Case
    {
        const char* what;
        bool inRootTree;
        bool deferLinks;
        bool finishes;
        int expectedCalls;
        bool expectDelayed;
        bool expectCreated;
    };
    const Case cases[] = {
        {"outside a rooted tree", false, false, true, 0, false, false},
        {"made at once", true, false, true, 1, false, true},
        {"left unfinished", true, false, false, 1, true, false},
        {"deferred", true, true, true, 0, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CTestRoot root;
        CSmartObject loose(QStringLiteral("Loose"), QString());
        auto* child = new CLinkingLeaf(QStringLiteral("Linker"), QString());
        child->finishes = test.finishes;
        child->SetDeferLinks(test.deferLinks);
        // Set beforehand where the tree must clear it, clear where it must be set.
        child->SetLinksCreated(!test.inRootTree);
        CSmartObject& parent = test.inRootTree ? static_cast<CSmartObject&>(root) : loose;
        parent.AddChild(child);
        EXPECT_EQ(child->calls, test.expectedCalls);
        EXPECT_EQ(child->AreLinksCreated(), test.expectCreated);
        if (test.expectDelayed) {
            ASSERT_EQ(root.processor.delayed.size(), 1);
            EXPECT_TRUE(root.processor.delayed.first().contains(QStringLiteral("\"/Linker/\"")))
                << root.processor.delayed.first().toStdString();
        } else {
            EXPECT_TRUE(root.processor.delayed.isEmpty());
        }
    }
}

TEST(SmartObject, AParentWithoutProcessorTakesTheRootsCommandProcessor)
{
    CSmartObject root(QStringLiteral("Root"), QString());
    root.AttachToTree(&root, nullptr);
    auto* processor = new CDumbObject(QStringLiteral("CommandProcessor"), QString());
    root.AddChild(processor);
    EXPECT_EQ(root.GetCommandProcessor(), processor);
    CDumbObject* later = root.AddChild(NewLeaf(QStringLiteral("Later")));
    EXPECT_EQ(later->GetCommandProcessor(), processor);
    root.AttachToTree(nullptr, nullptr);
}

TEST(SmartObject, NotificationsOfTheObjectBasesReachTheirHooks)
{
    struct CHookedNode : public CSmartObject
    {
        using CSmartObject::CSmartObject;
        void ReservedHook35(qint32 code, CDataTransfer*) override { calls.append(QStringLiteral("35 %1").arg(code)); }
        void OnEditAccepted(qint32 code, CDataTransfer*) override { calls.append(QStringLiteral("accepted %1").arg(code)); }
        void ReservedHook37(qint32 code, CDataTransfer*) override { calls.append(QStringLiteral("37 %1").arg(code)); }
        QStringList calls;
    };
    struct Case
    {
        qint64 id;
        QString call;
    };
    const Case cases[] = {
        {CDumbObject::s_commandBase + 0, QStringLiteral("35 4")},
        {CDumbObject::s_commandBase + 1, QStringLiteral("accepted 4")},
        {CDumbObject::s_commandBase + 2, QStringLiteral("37 4")},
    };
    for (const Case& test : cases) {
        CHookedNode node(QStringLiteral("Node"), QString());
        EXPECT_TRUE(node.OnNotify(nullptr, test.id, 4, nullptr));
        EXPECT_EQ(node.calls, QStringList{test.call});
    }

    // A partner asks for the marked children to go.
    CHookedNode node(QStringLiteral("Node"), QString());
    for (const char* name : {"A", "B", "C"})
        node.AddChild(NewLeaf(QString::fromLatin1(name)));
    node.GetChild(QStringLiteral("A"))->SetObsolete(true);
    node.GetChild(QStringLiteral("C"))->SetObsolete(true);
    node.OnNotify(nullptr, CSmartObject::DELETE_MARKED_CHILDREN, -1, nullptr);
    EXPECT_EQ(ChildNames(&node), QStringList{QStringLiteral("B")});
    EXPECT_TRUE(node.calls.isEmpty());
}

TEST(SmartObject, AddChildRefusesWhatWouldBreakTheTree)
{
    CSmartObject top(QStringLiteral("Top"), QString());
    auto* middle = NewNode(QStringLiteral("Middle"));
    top.AddChild(middle);
    CSmartObject other(QStringLiteral("Other"), QString());
    auto* taken = NewLeaf(QStringLiteral("Taken"));
    other.AddChild(taken);

    EXPECT_EQ(middle->AddChild(nullptr), nullptr);
    EXPECT_EQ(middle->AddChild(middle), nullptr);
    EXPECT_EQ(middle->AddChild(&top), nullptr);
    EXPECT_EQ(middle->AddChild(taken), nullptr);
    EXPECT_EQ(middle->GetChildCount(), 0);
    EXPECT_EQ(taken->GetParent(), &other);
    EXPECT_EQ(top.GetParent(), nullptr);
}

TEST(SmartObject, ChildNamesAreUnique)
{
    CSmartObject parent(QStringLiteral("Parent"), QString());
    auto* first = parent.AddChild(new CDumbObject);
    auto* second = parent.AddChild(new CDumbObject);
    EXPECT_EQ(first->GetName(), QStringLiteral("Child1"));
    EXPECT_EQ(second->GetName(), QStringLiteral("Child2"));

    // A taken name: the newcomer gets a generated one, the earlier child keeps its own.
    auto* clash = parent.AddChild(NewLeaf(QStringLiteral("Child1")));
    EXPECT_EQ(clash->GetName(), QStringLiteral("Child3"));
    EXPECT_EQ(parent.GetChild(QStringLiteral("Child1")), first);

    // The number is always appended, even when the base alone is free.
    parent.SetStringProperty(CSmartObject::kChildBaseNameKey, QStringLiteral("Gate/"), CPropertyManager::kSilent);
    EXPECT_EQ(parent.MakeUniqueChildName(nullptr, QString()), QStringLiteral("Gate\\1"));
    EXPECT_EQ(parent.MakeUniqueChildName(nullptr, QStringLiteral("Child")), QStringLiteral("Child4"));
    CSmartObject elsewhere(QStringLiteral("Elsewhere"), QString());
    EXPECT_EQ(elsewhere.MakeUniqueChildName(&parent, QStringLiteral("Child")), QStringLiteral("Child4"));

    auto* slashed = parent.AddChild(NewLeaf(QStringLiteral("a/b")));
    EXPECT_EQ(slashed->GetName(), QStringLiteral("a\\b"));
    EXPECT_EQ(parent.GetChild(QStringLiteral("a/b")), slashed);
    EXPECT_EQ(parent.GetChild(QStringLiteral("a\\b")), slashed);
    EXPECT_FALSE(parent.IsChildNameFree(QStringLiteral("a/b")));
    EXPECT_TRUE(elsewhere.IsChildNameFree(QStringLiteral("anything")));
}

TEST(SmartObject, RenameChild)
{
    QStringList log;
    CSmartObject parent(QStringLiteral("Parent"), QString());
    auto* child = new CHookNode(QStringLiteral("Old"), &log);
    parent.AddChild(child);
    parent.AddChild(NewLeaf(QStringLiteral("Sibling")));
    CDumbObject stranger(QStringLiteral("Stranger"), QString());
    log.clear();

    EXPECT_TRUE(parent.RenameChild(child, QStringLiteral("Old")));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(parent.RenameChild(child, QStringLiteral("Sibling")));
    EXPECT_FALSE(parent.RenameChild(&stranger, QStringLiteral("Free")));
    EXPECT_EQ(child->GetName(), QStringLiteral("Old"));

    EXPECT_TRUE(parent.RenameChild(child, QStringLiteral("New/er")));
    EXPECT_EQ(child->GetName(), QStringLiteral("New\\er"));
    EXPECT_EQ(parent.GetChild(QStringLiteral("New\\er")), child);
    EXPECT_EQ(parent.GetChild(QStringLiteral("Old")), nullptr);
    EXPECT_EQ(log, QStringList{QStringLiteral("ReservedHook28(Old,New\\er)")});
}

// Root -> A (B (Leaf), C), D (Leaf), Flat (a leaf without children).
struct CPathTree
{
    CPathTree()
    {
        a = NewNode(QStringLiteral("A"));
        root.AddChild(a);
        b = NewNode(QStringLiteral("B"));
        a->AddChild(b);
        leafUnderB = NewLeaf(QStringLiteral("Leaf"));
        b->AddChild(leafUnderB);
        c = a->AddChild(NewLeaf(QStringLiteral("C")));
        d = NewNode(QStringLiteral("D"));
        root.AddChild(d);
        leafUnderD = d->AddChild(NewLeaf(QStringLiteral("Leaf")));
        flat = root.AddChild(NewLeaf(QStringLiteral("Flat")));
    }
    CTestRoot root;
    CSmartObject* a;
    CSmartObject* b;
    CDumbObject* c;
    CSmartObject* d;
    CDumbObject* leafUnderB;
    CDumbObject* leafUnderD;
    CDumbObject* flat;
};

TEST(SmartObject, FindObjectUsingPath)
{
    CPathTree tree;
    struct Case
    {
        const CSmartObject* from;
        QString path;
        const CDumbObject* expected;
    };
    const Case cases[] = {
        {&tree.root, QString(), nullptr},
        {tree.b, QStringLiteral("/"), &tree.root},
        {tree.d, QStringLiteral("/A/B/"), tree.b},
        {tree.d, QStringLiteral("/A//B"), tree.b},
        {&tree.root, QStringLiteral("A/B"), tree.b},
        {tree.a, QStringLiteral("B/Leaf/"), tree.leafUnderB},
        {tree.b, QStringLiteral("../../D/Leaf"), tree.leafUnderD},
        {&tree.root, QStringLiteral(".."), nullptr},
        {&tree.root, QStringLiteral("Flat/Anything"), nullptr},
        {&tree.root, QStringLiteral("A/C/.."), tree.a},
        {&tree.root, QStringLiteral("."), nullptr},
        {&tree.root, QStringLiteral("a/b"), nullptr},
        {tree.b, QString(CLinkageSystem::BuildObjectPath(tree.leafUnderD)), tree.leafUnderD},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path.toStdString());
        EXPECT_EQ(test.from->FindObjectUsingPath(test.path), test.expected);
    }

    // A name given with "/" is stored with "\" and reached only by a piece written so.
    CDumbObject* slashed = tree.a->AddChild(NewLeaf(QStringLiteral("x/y")));
    EXPECT_EQ(tree.root.FindObjectUsingPath(QStringLiteral("/A/x\\y/")), slashed);
    EXPECT_EQ(tree.root.FindObjectUsingPath(QStringLiteral("/A/x/y/")), nullptr);
    // Without a root, an absolute path leads nowhere.
    CSmartObject loose(QStringLiteral("Loose"), QString());
    EXPECT_EQ(loose.FindObjectUsingPath(QStringLiteral("/")), nullptr);
}

TEST(SmartObject, FindingByNameClassAndValue)
{
    CPathTree tree;
    EXPECT_EQ(tree.root.GetChild(QStringLiteral("Leaf")), nullptr);
    // Own children before grandchildren, the first child's subtree before the second's.
    EXPECT_EQ(tree.root.FindChildRecursive(QStringLiteral("Leaf"), true, true), tree.leafUnderB);
    EXPECT_EQ(tree.d->FindChildRecursive(QStringLiteral("Leaf"), true, true), tree.leafUnderD);
    EXPECT_EQ(tree.a->GetChild(QStringLiteral("c")), nullptr);
    EXPECT_EQ(tree.a->FindChildRecursive(QStringLiteral("c"), false, false), tree.c);
    EXPECT_EQ(tree.a->FindChildRecursive(QStringLiteral("c"), false, true), nullptr);
    EXPECT_EQ(tree.root.FindChildRecursive(QStringLiteral("leaf"), true, false), tree.leafUnderB);

    EXPECT_EQ(tree.root.FindChildByClassName(QStringLiteral("CSmartObject")), tree.a);
    EXPECT_EQ(tree.root.FindChildByClassName(QStringLiteral("CDumbObject")), tree.a);
    EXPECT_EQ(tree.b->FindChildByClassName(QStringLiteral("CSmartObject")), nullptr);
    EXPECT_EQ(tree.root.FindChildByClassName(QStringLiteral("NoSuchClass")), nullptr);

    struct CollectCase
    {
        QString className;
        QString pattern;
        QList<CDumbObject*> expected;
    };
    const CollectCase collectCases[] = {
        // Direct children first at each level, then each child's subtree in order.
        {QStringLiteral("CDumbObject"), QString(),
         {tree.a, tree.d, tree.flat, tree.b, tree.c, tree.leafUnderB, tree.leafUnderD}},
        {QStringLiteral("CSmartObject"), QString(), {tree.a, tree.d, tree.b}},
        {QStringLiteral("CDumbObject"), QStringLiteral("L*f"), {tree.leafUnderB, tree.leafUnderD}},
        {QStringLiteral("CDumbObject"), QStringLiteral("?"), {tree.a, tree.d, tree.b, tree.c}},
        {QStringLiteral("CSmartObject"), QStringLiteral("?"), {tree.a, tree.d, tree.b}},
        {QStringLiteral("CDumbObject"), QStringLiteral("leaf"), {}},
        {QStringLiteral("NoSuchClass"), QString(), {}},
    };
    for (const CollectCase& test : collectCases) {
        SCOPED_TRACE((test.className + QLatin1Char(' ') + test.pattern).toStdString());
        CDumbObject* before = tree.flat;
        QList<CDumbObject*> found{before};
        EXPECT_EQ(tree.root.CollectMatchingDescendants(found, test.className, test.pattern), !test.expected.isEmpty());
        // Appended after what the list held.
        EXPECT_EQ(found, QList<CDumbObject*>{before} + test.expected);
    }
    // A name stored with "\" for its "/" is matched by a pattern written either way.
    CDumbObject* slashed = tree.d->AddChild(NewLeaf(QStringLiteral("x/y")));
    for (const QString& pattern : {QStringLiteral("x/*"), QStringLiteral("x\\y")}) {
        QList<CDumbObject*> found;
        EXPECT_TRUE(tree.root.CollectMatchingDescendants(found, QStringLiteral("CDumbObject"), pattern));
        EXPECT_EQ(found, QList<CDumbObject*>{slashed}) << pattern.toStdString();
    }
    tree.d->DeleteChild(slashed, false, false);

    tree.leafUnderD->SetIntProperty(CDumbObject::kUserDeletableKey, 2, CPropertyManager::kSilent);
    EXPECT_EQ(tree.root.FindChildByPropertyValue(CDumbObject::kUserDeletableKey, 2, false), nullptr);
    EXPECT_EQ(tree.root.FindChildByPropertyValue(CDumbObject::kUserDeletableKey, 2, true), tree.leafUnderD);
    EXPECT_EQ(tree.root.FindChildByPropertyName(QStringLiteral("Name"), QStringLiteral("C"), true), tree.c);
    // Defaults count as values.
    EXPECT_EQ(tree.b->FindChildByPropertyName(QStringLiteral("UserDeletable"), 1, false), tree.leafUnderB);

    tree.c->SetBoolProperty(CDumbObject::kSearchModeKey, false, CPropertyManager::kSilent);
    EXPECT_EQ(tree.a->CountSearchableChildren(), 1);
    EXPECT_EQ(tree.a->GetNextChild(tree.b), tree.c);
    EXPECT_EQ(tree.a->GetNextChild(tree.c), nullptr);
    EXPECT_EQ(tree.a->GetPreviousChild(tree.b), nullptr);
    EXPECT_EQ(tree.a->GetPreviousChild(tree.leafUnderD), nullptr);
    EXPECT_EQ(tree.c->GetIndexInParent(), 1);
    EXPECT_EQ(tree.root.GetIndexInParent(), -1);
}

TEST(SmartObject, ResolveChildAcceptsOnlyLiveOwnChildren)
{
    CPathTree tree;
    qulonglong stale = 0;
    {
        CDumbObject* gone = tree.a->AddChild(NewLeaf(QStringLiteral("Gone")));
        stale = ObjectAddress(gone);
        tree.a->DeleteChild(gone, false, false);
    }
    EXPECT_EQ(tree.a->ResolveChild(ObjectAddress(tree.c)), tree.c);
    EXPECT_EQ(tree.a->ResolveChild(QVariant(qint32(0))), nullptr);
    EXPECT_EQ(tree.a->ResolveChild(stale), nullptr);
    EXPECT_EQ(tree.a->ResolveChild(qulonglong(987654321)), nullptr);
    EXPECT_EQ(tree.a->ResolveChild(ObjectAddress(tree.leafUnderB)), nullptr);  // a grandchild
    EXPECT_EQ(tree.a->ResolveChild(QString::number(ObjectAddress(tree.c))), nullptr);
}

TEST(SmartObject, DeleteChildRespectsUserDeletable)
{
    CScriptedPromptGuard prompts;
    CTestRoot root;
    QStatusBar statusBar;
    root.answers.insert(kApplicationRequestBase + 0, qulonglong(reinterpret_cast<quintptr>(&statusBar)));

    struct Case
    {
        qint32 deletable;
        bool checkUser;
        bool messageBox;
        std::optional<CPromptService::Button> answer;  // to the confirmation
        bool deleted;
        QString statusText;
        QString warning;
    };
    const QString refusal = QStringLiteral("Keep:  cannot be deleted by the user.");
    const Case cases[] = {
        {0, true, false, std::nullopt, false, refusal, QString()},
        {0, true, true, std::nullopt, false, QString(), refusal},
        {0, false, false, std::nullopt, true, QString(), QString()},
        {1, true, true, std::nullopt, true, QString(), QString()},
        {2, true, false, CPromptService::No, false, QString(), QString()},
        {2, true, false, CPromptService::Yes, true, QString(), QString()},
        {2, false, false, std::nullopt, true, QString(), QString()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.deletable << (test.checkUser ? " checked" : " unchecked"));
        statusBar.clearMessage();
        prompts->ClearPrompts();
        CDumbObject* child = root.AddChild(NewLeaf(QStringLiteral("Keep")));
        child->SetIntProperty(CDumbObject::kUserDeletableKey, test.deletable, CPropertyManager::kSilent);
        if (test.warning.size())
            prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok));
        if (test.answer)
            prompts->Expect(CScriptedPromptService::Answer::Button(*test.answer));

        EXPECT_EQ(root.DeleteChild(child, test.checkUser, test.messageBox), test.deleted);
        EXPECT_EQ(root.GetChild(QStringLiteral("Keep")) == nullptr, test.deleted);
        EXPECT_EQ(statusBar.currentMessage(), test.statusText);
        const qsizetype expectedPrompts = (test.warning.isEmpty() ? 0 : 1) + (test.answer ? 1 : 0);
        ASSERT_EQ(prompts->Prompts().size(), expectedPrompts);
        if (!test.warning.isEmpty()) {
            EXPECT_EQ(prompts->Prompts().at(0).title, QStringLiteral("Cannot delete this object."));
            EXPECT_EQ(prompts->Prompts().at(0).text, test.warning);
        }
        EXPECT_TRUE(prompts->UnansweredReport().isEmpty()) << prompts->UnansweredReport().toStdString();
        if (!test.deleted)
            root.DeleteChild(child, false, false);
    }

    EXPECT_FALSE(root.DeleteChildByName(QStringLiteral("Nobody"), false, false));
    CDumbObject stranger(QStringLiteral("Stranger"), QString());
    EXPECT_FALSE(root.DeleteChild(&stranger, false, false));
}

TEST(SmartObject, RemoveChildrenGoesLastFirstAndCanSpareTheUndeletable)
{
    QStringList log;
    CSmartObject parent(QStringLiteral("Parent"), QString());
    for (const char* name : {"A", "B", "C", "D"})
        parent.AddChild(new CHookNode(QString::fromLatin1(name), &log));
    parent.GetChild(QStringLiteral("B"))->SetIntProperty(CDumbObject::kUserDeletableKey, 0, CPropertyManager::kSilent);
    log.clear();

    parent.RemoveChildren(true);
    EXPECT_EQ(ChildNames(&parent), QStringList{QStringLiteral("B")});
    EXPECT_EQ(log.filter(QStringLiteral(".destroyed")),
              (QStringList{QStringLiteral("D.destroyed"), QStringLiteral("C.destroyed"), QStringLiteral("A.destroyed")}));

    parent.RemoveChildren(false);
    EXPECT_EQ(parent.GetChildCount(), 0);

    parent.AddChild(NewLeaf(QStringLiteral("X")));
    parent.AddChild(NewLeaf(QStringLiteral("Y")));
    EXPECT_FALSE(parent.DeleteMarkedChildren());
    parent.GetChild(QStringLiteral("X"))->SetObsolete(true);
    EXPECT_TRUE(parent.DeleteMarkedChildren());
    EXPECT_EQ(ChildNames(&parent), QStringList{QStringLiteral("Y")});
}

TEST(SmartObject, CleanUpFindsEveryMarkAfterAnEmptyOne)
{
    // A clean-up that found nothing is not repeated child by child until something is marked;
    // every way a tree can come to hold a marked child must still be seen.
    CSmartObject parent(QStringLiteral("Parent"), QString());
    for (const char* name : {"A", "B", "C"})
        parent.AddChild(NewLeaf(QString::fromLatin1(name)));
    EXPECT_FALSE(parent.DeleteMarkedChildren());
    EXPECT_FALSE(parent.DeleteMarkedChildren());

    parent.GetChild(QStringLiteral("B"))->SetObsolete(true);
    EXPECT_TRUE(parent.DeleteMarkedChildren()) << "marked after the empty clean-up";
    EXPECT_EQ(ChildNames(&parent), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));

    // Marked and unmarked again, then marked once more.
    CDumbObject* a = parent.GetChild(QStringLiteral("A"));
    a->SetObsolete(true);
    a->SetObsolete(false);
    EXPECT_FALSE(parent.DeleteMarkedChildren());
    EXPECT_EQ(parent.GetChildCount(), 2);
    a->SetObsolete(true);
    EXPECT_TRUE(parent.DeleteMarkedChildren()) << "marked again after an unmark";
    EXPECT_EQ(ChildNames(&parent), QStringList{QStringLiteral("C")});

    // Marked while it had no parent, after the parent's last (empty) clean-up.
    CDumbObject* early = NewLeaf(QStringLiteral("Early"));
    early->SetObsolete(true);
    EXPECT_FALSE(parent.DeleteMarkedChildren());
    parent.AddChild(early);
    EXPECT_TRUE(parent.DeleteMarkedChildren()) << "a child that came marked";
    EXPECT_EQ(ChildNames(&parent), QStringList{QStringLiteral("C")});
}

TEST(SmartObject, MoveChildToIndexExchangesTwoChildren)
{
    CSmartObject parent(QStringLiteral("Parent"), QString());
    for (const char* name : {"A", "B", "C"})
        parent.AddChild(NewLeaf(QString::fromLatin1(name)));
    CDumbObject stranger(QStringLiteral("Stranger"), QString());
    CDumbObject* a = parent.GetChild(QStringLiteral("A"));

    EXPECT_FALSE(parent.MoveChildToIndex(a, 0));
    EXPECT_FALSE(parent.MoveChildToIndex(a, 3));
    EXPECT_FALSE(parent.MoveChildToIndex(a, -1));
    EXPECT_FALSE(parent.MoveChildToIndex(&stranger, 1));
    EXPECT_TRUE(parent.MoveChildToIndex(a, 2));
    EXPECT_EQ(ChildNames(&parent), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
}

TEST(SmartObject, SortChildren)
{
    struct Case
    {
        const char* what;
        QStringList names;
        QList<QVariant> values;  // of the sort key, by child
        qint32 key;
        bool descending;
        Qt::CaseSensitivity caseSensitivity;
        QStringList expected;
    };
    const qint32 text = CDumbObject::kDescriptionKey;
    const qint32 number = CDumbObject::kSmartSystemTypeKey;
    const Case cases[] = {
        {"digit runs compare as numbers", {"c", "a", "b"}, {"Item10", "Item2", "Item1"}, text, false, Qt::CaseSensitive,
         {"b", "a", "c"}},
        {"ties keep their order", {"a", "b", "c", "d"}, {"x", "y", "x", "x"}, text, false, Qt::CaseSensitive,
         {"a", "c", "d", "b"}},
        {"descending reverses the comparison, not the ties", {"a", "b", "c", "d"}, {"x", "y", "x", "x"}, text, true,
         Qt::CaseSensitive, {"b", "a", "c", "d"}},
        {"case-insensitive ties", {"a", "b", "c"}, {"beta", "Alpha", "alpha"}, text, false, Qt::CaseInsensitive,
         {"b", "c", "a"}},
        {"numbers by value", {"a", "b", "c", "d"}, {10, 2, 0, 2}, number, false, Qt::CaseSensitive, {"c", "b", "d", "a"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CSmartObject parent(QStringLiteral("Parent"), QString());
        for (qsizetype i = 0; i < test.names.size(); ++i) {
            CDumbObject* child = parent.AddChild(NewLeaf(test.names.at(i)));
            child->SetVariantProperty(test.key, test.values.at(i), CPropertyManager::kSilent);
        }
        parent.SortChildren(test.key, test.descending, test.caseSensitivity);
        EXPECT_EQ(ChildNames(&parent), test.expected);
    }
}

TEST(SmartObject, CopyChildrenFromMergesByNameAndClass)
{
    CSmartObject source(QStringLiteral("Source"), QString());
    for (const char* name : {"New", "Same", "Changed"})
        source.AddChild(NewNode(QString::fromLatin1(name)));
    source.GetChild(QStringLiteral("Same"))->SetStringProperty(CDumbObject::kInfoKey, QStringLiteral("from source"),
                                                               CPropertyManager::kSilent);
    CSmartObject::AsTree(source.GetChild(QStringLiteral("New")))->AddChild(NewLeaf(QStringLiteral("Grandchild")));

    CSmartObject target(QStringLiteral("Target"), QString());
    CDumbObject* kept = target.AddChild(NewLeaf(QStringLiteral("Kept")));
    kept->SetIntProperty(CDumbObject::kUserDeletableKey, 0, CPropertyManager::kSilent);
    CDumbObject* changed = target.AddChild(new COtherNode(QStringLiteral("Changed"), QString()));
    target.AddChild(NewLeaf(QStringLiteral("Dropped")));
    CDumbObject* same = target.AddChild(NewNode(QStringLiteral("Same")));
    ASSERT_NE(dynamic_cast<COtherNode*>(changed), nullptr);

    target.CopyChildrenFrom(&source);

    // The same-class child is copied in place; the other class is replaced; user-deletable
    // children that the source lacks go; the undeletable one stays where it was; the source's
    // order holds for the rest.
    EXPECT_EQ(ChildNames(&target), (QStringList{QStringLiteral("Kept"), QStringLiteral("New"), QStringLiteral("Same"),
                                                QStringLiteral("Changed")}));
    EXPECT_EQ(target.GetChild(QStringLiteral("Same")), same);
    EXPECT_EQ(same->GetStringProperty(CDumbObject::kInfoKey), QStringLiteral("from source"));
    EXPECT_FALSE(same->IsObsolete());
    EXPECT_EQ(target.GetChild(QStringLiteral("Kept")), kept);
    EXPECT_EQ(target.GetChild(QStringLiteral("Changed"))->GetClassID(), CSmartObject::s_classId);
    const CSmartObject* fresh = CSmartObject::AsTree(target.GetChild(QStringLiteral("New")));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(ChildNames(fresh), QStringList{QStringLiteral("Grandchild")});
    EXPECT_EQ(fresh->GetChildAt(0)->GetParent(), fresh);

    // A source without children leaves the list alone.
    CSmartObject empty(QStringLiteral("Empty"), QString());
    target.CopyChildrenFrom(&empty);
    EXPECT_EQ(target.GetChildCount(), 4);
}

TEST(SmartObject, CopyFromCopiesTheSubtreeOnlyWhileTheFlagIsSet)
{
    CSmartObject parent(QStringLiteral("Parent"), QString());
    CSmartObject* source = NewNode(QStringLiteral("Source"));
    parent.AddChild(source);
    source->SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("described"), CPropertyManager::kSilent);
    source->AddChild(NewLeaf(QStringLiteral("Child")));
    for (const bool copyChildren : {true, false}) {
        CSmartObject copy;
        copy.SetChildrenCopyEnabled(copyChildren);
        copy.CopyFrom(source);
        EXPECT_EQ(copy.GetDescription(), QStringLiteral("described"));
        EXPECT_EQ(copy.GetChildCount(), copyChildren ? 1 : 0);
        // The source's owner, borrowed during the copy, is given back.
        EXPECT_EQ(copy.GetOwner(), nullptr);
        EXPECT_FALSE(parent.GetOwnedObjects().contains(&copy));
    }
}

TEST(SmartObject, RefreshClimbsAndTellsThePartnersOnTheWay)
{
    struct CRefreshWatcher : public CCommonInterface
    {
        bool OnNotify(CCommonInterface* sender, qint64 id, qint32, CDataTransfer*) override
        {
            if (id == REFRESH)
                told.append(dynamic_cast<CDumbObject*>(sender)->GetName());
            return true;
        }
        QStringList told;
    } watcher;
    struct CStopper : public CSmartObject
    {
        using CSmartObject::CSmartObject;
        bool OnRefresh(CCommonInterface*, qint64, qint32) override { return stop; }
        bool stop = false;
    };
    CStopper top(QStringLiteral("Top"), QString());
    auto* middle = NewNode(QStringLiteral("Middle"));
    top.AddChild(middle);
    auto* bottom = NewNode(QStringLiteral("Bottom"));
    middle->AddChild(bottom);
    for (CSmartObject* object : {static_cast<CSmartObject*>(&top), middle, bottom})
        watcher.CIRegisterNotify(object, REFRESH);

    bottom->SendRefresh();
    EXPECT_EQ(watcher.told, (QStringList{QStringLiteral("Bottom"), QStringLiteral("Middle"), QStringLiteral("Top")}));
    watcher.told.clear();
    top.stop = true;
    bottom->SendRefresh();
    EXPECT_EQ(watcher.told, (QStringList{QStringLiteral("Bottom"), QStringLiteral("Middle")}));
    watcher.told.clear();
    middle->NotifyChildrenChanged();
    EXPECT_EQ(watcher.told, QStringList{QStringLiteral("Middle")});
}

TEST(SmartObject, AttachingATreeResolvesPendingLinks)
{
    CTestRoot root;
    CDumbObject* target = root.AddChild(NewLeaf(QStringLiteral("Target")));
    CSmartObject* branch = NewNode(QStringLiteral("Branch"));
    CDumbObject* link = branch->AddChild(NewLeaf(QStringLiteral("Link")));
    link->SetIntProperty(CLinkageSystem::kLinkTypeKey, CLinkageSystem::kLinkObject, CPropertyManager::kSilent);
    link->SetStringProperty(CLinkageSystem::kLinkPathKey, QStringLiteral("/Target/"), CPropertyManager::kSilent);
    EXPECT_EQ(link->GetLinkTarget(), nullptr);
    EXPECT_FALSE(link->AreLinksCreated());

    root.AddChild(branch);
    EXPECT_EQ(link->GetRoot(), &root);
    EXPECT_EQ(link->GetCommandProcessor(), &root.processor);
    EXPECT_EQ(link->GetLinkTarget(), target);
    EXPECT_EQ(link->GetName(), QStringLiteral("Target"));
}

TEST(SmartObject, MarkedPropertiesReachLikeNamedChildren)
{
    CSmartObject source(QStringLiteral("Source"), QString());
    CDumbObject* from = source.AddChild(NewLeaf(QStringLiteral("Shared")));
    from->SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("marked"), CPropertyManager::kSilent);
    from->FindPropertyItem(CDumbObject::kDescriptionKey)->marked = true;
    CSmartObject target(QStringLiteral("Target"), QString());
    CDumbObject* to = target.AddChild(NewLeaf(QStringLiteral("Shared")));
    CDumbObject* other = target.AddChild(NewLeaf(QStringLiteral("Other")));

    EXPECT_TRUE(source.CopyMarkedPropertiesTo(&target));
    EXPECT_EQ(to->GetDescription(), QStringLiteral("marked"));
    EXPECT_EQ(other->GetDescription(), QString());
}

TEST(SmartObject, ClearStringPropertyInTree)
{
    CPathTree tree;
    tree.a->SetStringProperty(CDumbObject::kInfoKey, QStringLiteral("a"), CPropertyManager::kSilent);
    tree.leafUnderB->SetStringProperty(CDumbObject::kInfoKey, QStringLiteral("leaf"), CPropertyManager::kSilent);
    tree.d->SetStringProperty(CDumbObject::kInfoKey, QStringLiteral("d"), CPropertyManager::kSilent);
    tree.a->ClearStringPropertyInTree(CDumbObject::kInfoKey);
    EXPECT_EQ(tree.a->GetStringProperty(CDumbObject::kInfoKey), QString());
    EXPECT_EQ(tree.leafUnderB->GetStringProperty(CDumbObject::kInfoKey), QString());
    EXPECT_EQ(tree.d->GetStringProperty(CDumbObject::kInfoKey), QStringLiteral("d"));
    EXPECT_FALSE(tree.c->HasProperty(CDumbObject::kInfoKey));
}

TEST(SmartObject, HooksThatDeleteChildrenDoNotBreakTheWalks)
{
    QStringList log;
    CTestRoot root;
    auto* parent = new CHookNode(QStringLiteral("P"), &log);
    root.AddChild(parent);

    // A hook that deletes the child being added: the add answers null and leaves a sound list.
    parent->onChildAdded = [parent](CDumbObject* child) { parent->DeleteChild(child, false, false); };
    EXPECT_EQ(parent->AddChild(NewLeaf(QStringLiteral("Doomed"))), nullptr);
    EXPECT_EQ(parent->GetChildCount(), 0);
    parent->onChildAdded = nullptr;

    // A removal hook that deletes the neighbours: the walk over marked children goes on.
    for (const char* name : {"A", "B", "C", "D"})
        parent->AddChild(new CHookNode(QString::fromLatin1(name), &log));
    auto* d = static_cast<CHookNode*>(parent->GetChild(QStringLiteral("D")));
    d->onRemoveFromParent = [parent]() {
        parent->DeleteChildByName(QStringLiteral("C"), false, false);
        parent->DeleteChildByName(QStringLiteral("A"), false, false);
    };
    parent->RemoveChildren(false);
    EXPECT_EQ(parent->GetChildCount(), 0);

    // Attaching a subtree while a hook deletes a sibling.
    auto* branch = new CHookNode(QStringLiteral("Branch"), &log);
    for (const char* name : {"X", "Y", "Z"})
        branch->AddChild(new CHookNode(QString::fromLatin1(name), &log));
    struct CDeletingAttach : public CDumbObject
    {
        using CDumbObject::CDumbObject;
        void AttachToTree(CLinkageSystem* root, CActionManager* processor) override
        {
            CDumbObject::AttachToTree(root, processor);
            if (root && victim) {
                GetParentObject()->DeleteChild(victim, false, false);
                victim = nullptr;
            }
        }
        CDumbObject* victim = nullptr;
    };
    auto* killer = new CDeletingAttach(QStringLiteral("Killer"), QString());
    branch->AddChild(killer, branch->GetChild(QStringLiteral("Y")));
    killer->victim = branch->GetChild(QStringLiteral("Z"));
    root.AddChild(branch);
    EXPECT_EQ(ChildNames(branch), (QStringList{QStringLiteral("X"), QStringLiteral("Killer"), QStringLiteral("Y")}));
    for (const CDumbObject* child : branch->GetChildren())
        EXPECT_EQ(child->GetRoot(), &root);
}

}  // namespace
