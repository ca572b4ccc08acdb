// Mirrored child lists: a mirror keeps one child for each child of its source and follows adding,
// removing and moving; announcements that do not fit make it resynchronise.

#include "SmartSystem/CSmartObject.h"

#include "SmartObjectTestSupport.h"
#include "SmartSystem/CLiveObjects.h"

#include <gtest/gtest.h>

namespace {

using namespace treetest;

// A list that makes plain children, as a collection of graphs makes one graph per profile.
class CMirrorList : public CSmartObject
{
public:
    explicit CMirrorList(const QString& name) : CSmartObject(name, QString())
    {
        SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    }
    CDumbObject* CreateChild() override
    {
        ++created;
        return new CDumbObject(namePattern, QString());
    }
    // Empty: the new child takes its source child's name.
    QString namePattern;
    int created = 0;
};

// The SimilarLinkChildPath of every child, in order.
QStringList SourcePaths(const CSmartObject* mirror)
{
    QStringList paths;
    for (const CDumbObject* child : mirror->GetChildren())
        paths.append(child->GetStringProperty(CDumbObject::kSimilarLinkChildPathKey));
    return paths;
}

// Source "Profiles" with children P1, P2, P3 under a root, and a mirror "Graphs" beside it.
struct CMirrorTree
{
    CMirrorTree()
    {
        source = NewNode(QStringLiteral("Profiles"));
        root.AddChild(source);
        for (const char* name : {"P1", "P2", "P3"})
            source->AddChild(NewLeaf(QString::fromLatin1(name)));
        mirror = new CMirrorList(QStringLiteral("Graphs"));
        root.AddChild(mirror);
    }
    // The mirror follows when its names and paths are the source's, position by position.
    void ExpectInStep() const
    {
        EXPECT_EQ(ChildNames(mirror), ChildNames(source));
        QStringList paths;
        for (const CDumbObject* child : source->GetChildren())
            paths.append(CLinkageSystem::BuildObjectPath(child));
        EXPECT_EQ(SourcePaths(mirror), paths);
    }
    CTestRoot root;
    CSmartObject* source;
    CMirrorList* mirror;
};

TEST(Mirror, AMirrorGetsOneChildPerSourceChild)
{
    CMirrorTree tree;
    ASSERT_TRUE(tree.mirror->MirrorChildrenOf(tree.source));
    EXPECT_TRUE(tree.mirror->IsMirror());
    EXPECT_TRUE(tree.source->IsBroadcastingChildList());
    EXPECT_EQ(tree.mirror->GetMirrorSource(), tree.source);
    tree.ExpectInStep();
    EXPECT_EQ(SourcePaths(tree.mirror).first(), QStringLiteral("/Profiles/P1/"));
    for (const CDumbObject* child : tree.mirror->GetChildren()) {
        EXPECT_EQ(child->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
        EXPECT_EQ(child->GetStringProperty(CDumbObject::kUserNameKey), child->GetName());
        EXPECT_EQ(child->GetRoot(), &tree.root);
    }
    EXPECT_EQ(tree.mirror->GetChildAt(1)->GetCounterpart(), tree.source->GetChildAt(1));
    EXPECT_EQ(tree.source->GetChildAt(1)->GetCounterpart(), nullptr);
}

TEST(Mirror, FollowsAddRemoveAndMove)
{
    CMirrorTree tree;
    tree.mirror->MirrorChildrenOf(tree.source);

    tree.source->AddChild(NewLeaf(QStringLiteral("Inserted")), tree.source->GetChildAt(1));
    EXPECT_EQ(ChildNames(tree.mirror).at(1), QStringLiteral("Inserted"));
    tree.ExpectInStep();

    tree.source->AddChild(NewLeaf(QStringLiteral("Last")));
    tree.ExpectInStep();

    tree.source->DeleteChild(tree.source->GetChildAt(0), false, false);
    EXPECT_EQ(ChildNames(tree.mirror).first(), QStringLiteral("Inserted"));
    EXPECT_EQ(tree.mirror->GetChildCount(), 4);

    tree.source->MoveChild(tree.source->GetChildAt(0), tree.source->GetChildAt(2), true, false);
    EXPECT_EQ(ChildNames(tree.source), (QStringList{QStringLiteral("P3"), QStringLiteral("P2"), QStringLiteral("Inserted"),
                                                    QStringLiteral("Last")}));
    EXPECT_EQ(ChildNames(tree.mirror), ChildNames(tree.source));

    // Sorting moves children one exchange at a time; the mirror follows each.
    tree.source->SortChildren(CLinkageSystem::kNameKey, false, Qt::CaseSensitive);
    EXPECT_EQ(ChildNames(tree.mirror), ChildNames(tree.source));
    // A child that has its own name pattern keeps it, made unique.
    tree.mirror->namePattern = QStringLiteral("Graph");
    tree.source->AddChild(NewLeaf(QStringLiteral("Named")));
    EXPECT_EQ(ChildNames(tree.mirror).last(), QStringLiteral("Graph1"));
    EXPECT_EQ(SourcePaths(tree.mirror).last(), QStringLiteral("/Profiles/Named/"));
}

TEST(Mirror, ACountThatDriftedForcesAFullResync)
{
    for (const bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "added" : "removed");
        CMirrorTree tree;
        tree.mirror->MirrorChildrenOf(tree.source);
        // Two children changed by hand.
        tree.mirror->DeleteChild(tree.mirror->GetChildAt(2), false, false);
        tree.mirror->DeleteChild(tree.mirror->GetChildAt(0), false, false);
        if (adding)
            tree.source->AddChild(NewLeaf(QStringLiteral("P4")));
        else
            tree.source->DeleteChild(tree.source->GetChildAt(0), false, false);
        EXPECT_EQ(tree.mirror->GetChildCount(), tree.source->GetChildCount());
        EXPECT_EQ(SourcePaths(tree.mirror).last(), CLinkageSystem::BuildObjectPath(tree.source->GetChildAt(
                                                       tree.source->GetChildCount() - 1)));
    }

    // With too many children the mirror drops the surplus from the end.
    CMirrorTree tree;
    tree.mirror->MirrorChildrenOf(tree.source);
    tree.mirror->AddChild(NewLeaf(QStringLiteral("Extra1")));
    tree.mirror->AddChild(NewLeaf(QStringLiteral("Extra2")));
    tree.source->AddChild(NewLeaf(QStringLiteral("P4")));
    EXPECT_EQ(tree.mirror->GetChildCount(), 4);
    EXPECT_FALSE(ChildNames(tree.mirror).contains(QStringLiteral("Extra2")));
    EXPECT_EQ(SourcePaths(tree.mirror).at(3), QStringLiteral("/Profiles/P4/"));
}

TEST(Mirror, RefusedWithoutCreateChildEnabled)
{
    CMirrorTree tree;
    tree.mirror->SetBoolProperty(CSmartObject::kCreateChildEnabledKey, false, CPropertyManager::kSilent);
    EXPECT_FALSE(tree.mirror->MirrorChildrenOf(tree.source));
    EXPECT_FALSE(tree.mirror->IsMirror());
    EXPECT_FALSE(tree.source->IsBroadcastingChildList());
    EXPECT_EQ(tree.mirror->GetChildCount(), 0);
    EXPECT_EQ(tree.mirror->created, 0);
    EXPECT_FALSE(tree.mirror->MirrorChildrenOf(nullptr));
}

TEST(Mirror, MirrorsChain)
{
    CMirrorTree tree;
    auto* second = new CMirrorList(QStringLiteral("Thumbnails"));
    tree.root.AddChild(second);
    tree.mirror->MirrorChildrenOf(tree.source);
    second->MirrorChildrenOf(tree.mirror);
    tree.source->AddChild(NewLeaf(QStringLiteral("P4")));
    tree.source->DeleteChild(tree.source->GetChildAt(1), false, false);
    EXPECT_EQ(ChildNames(second), ChildNames(tree.source));
    EXPECT_EQ(SourcePaths(second).first(), QStringLiteral("/Graphs/P1/"));
}

TEST(Mirror, AnAnnouncementWithAForgedChildAddressRebuilds)
{
    CMirrorTree tree;
    tree.mirror->MirrorChildrenOf(tree.source);
    tree.source->AddChild(NewLeaf(QStringLiteral("P4")));
    const int before = tree.mirror->created;
    // A packet that claims an addition with an address that names no child of the source.
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("ChildPtr"), qulonglong(0x5151));
    packet.SetArg(QStringLiteral("ChildIndex"), 4);
    packet.SetArg(QStringLiteral("Type"), CSmartObject::kChildAdded);
    packet.SetArg(QStringLiteral("NumChildren"), 5);
    tree.mirror->AnswerChildQuery(tree.source, &packet);
    EXPECT_EQ(tree.mirror->created, before);
    tree.ExpectInStep();
}

TEST(Mirror, DeletingAMirrorWhileTheSourceAnnouncesIsSafe)
{
    CMirrorTree tree;
    // The first mirror deletes the second when it hears of the change.
    struct CDeletingMirror : public CMirrorList
    {
        using CMirrorList::CMirrorList;
        void OnChildAdded(CDumbObject* child) override
        {
            CMirrorList::OnChildAdded(child);
            if (victim) {
                GetParentObject()->DeleteChild(victim, false, false);
                victim = nullptr;
            }
        }
        CDumbObject* victim = nullptr;
    };
    auto* first = new CDeletingMirror(QStringLiteral("First"));
    tree.root.AddChild(first);
    first->MirrorChildrenOf(tree.source);
    tree.mirror->MirrorChildrenOf(tree.source);
    first->victim = tree.mirror;
    const CActionManager* second = tree.mirror;

    tree.source->AddChild(NewLeaf(QStringLiteral("P4")));
    EXPECT_FALSE(IsLiveObject(second));
    EXPECT_EQ(ChildNames(first), ChildNames(tree.source));
    tree.source->AddChild(NewLeaf(QStringLiteral("P5")));
    EXPECT_EQ(ChildNames(first), ChildNames(tree.source));
}

}  // namespace
