#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include "support/QStringPrinter.h"


namespace {

// A linkage object with a name, placed under a parent.
std::unique_ptr<CLinkageSystem> MakeObject(const QString& name, CLinkageSystem* parent = nullptr,
                                           CLinkageSystem* root = nullptr)
{
    auto object = std::make_unique<CLinkageSystem>();
    object->SetStringProperty(CLinkageSystem::kNameKey, name, CPropertyManager::kSilent);
    object->SetParent(parent);
    object->SetRoot(root);
    return object;
}

void MakeLink(CLinkageSystem* link, CLinkageSystem* target)
{
    link->SetIntProperty(CLinkageSystem::kLinkTypeKey, CLinkageSystem::kLinkObject, CPropertyManager::kSilent);
    link->SetLinkTarget(target);
}

// Records the destruction notices it receives.
class CDestructionWatcher : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != OBJECT_DESTROYED)
            return false;
        const QVariant* address = packet ? packet->GetArg(QStringLiteral("DumbObjectPtr")) : nullptr;
        notices.push_back({sender, address ? address->toULongLong() : 0});
        return true;
    }
    struct Notice
    {
        const CCommonInterface* sender;
        qulonglong address;
    };
    std::vector<Notice> notices;
};

// A subclass that announces its destruction itself, while its own part still exists.
class CSelfAnnouncing : public CLinkageSystem
{
public:
    ~CSelfAnnouncing() override { AnnounceDestruction(); }
};

TEST(LinkageSystemTest, KeysOfEveryPersistedObject)
{
    struct Key
    {
        qint32 id;
        const char* name;
        qint32 typeCode;
        QVariant defaultValue;
    };
    const Key keys[] = {
        {CLinkageSystem::kNameKey, "Name", PropertyType::Text, QString()},
        {CLinkageSystem::kLinkTypeKey, "LinkType", PropertyType::Integer, 0},
        {CLinkageSystem::kLinkPathKey, "LinkPath", PropertyType::Text, QString()},
    };
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        const CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key.id);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(descriptor->keyName, QString::fromLatin1(key.name));
        EXPECT_EQ(descriptor->typeCode, key.typeCode);
        EXPECT_EQ(descriptor->defaultValue, key.defaultValue);
    }
    const auto object = MakeObject(QStringLiteral("Gate1"));
    EXPECT_EQ(object->GetName(), QStringLiteral("Gate1"));
    EXPECT_EQ(object->GetObjectPath(), QStringLiteral("Unknown"));
}

TEST(LinkageSystemTest, PathsNameEveryAncestorBelowTheTop)
{
    const auto root = MakeObject(QStringLiteral("AppRoot"));
    const auto b = MakeObject(QStringLiteral("B"), root.get());
    const auto c = MakeObject(QStringLiteral("C"), b.get());
    const auto unnamed = MakeObject(QString(), root.get());
    const auto belowUnnamed = MakeObject(QStringLiteral("X"), unnamed.get());
    const auto quoted = MakeObject(QStringLiteral("a \"b\""), root.get());
    const auto alone = MakeObject(QStringLiteral("Alone"));

    struct Case
    {
        const CLinkageSystem* object;
        QString path;
    };
    const std::vector<Case> cases = {
        {root.get(), QStringLiteral("/")},
        {b.get(), QStringLiteral("/B/")},
        {c.get(), QStringLiteral("/B/C/")},
        {unnamed.get(), QStringLiteral("//")},
        {belowUnnamed.get(), QStringLiteral("//X/")},
        {quoted.get(), QStringLiteral("/a \"b\"/")},
        {alone.get(), QStringLiteral("/")},
        {nullptr, QStringLiteral("/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(CLinkageSystem::BuildObjectPath(c.object), c.path);
    }
}

TEST(LinkageSystemTest, ReachableByPathOnlyUnderItsOwnRoot)
{
    const auto root = MakeObject(QStringLiteral("AppRoot"));
    root->SetRoot(root.get());
    const auto child = MakeObject(QStringLiteral("Child"), root.get(), root.get());
    const auto grandChild = MakeObject(QStringLiteral("G"), child.get(), root.get());
    // A copy that is not in the tree, yet still names the root.
    const auto detachedTop = MakeObject(QStringLiteral("Copy"), nullptr, root.get());
    const auto detachedChild = MakeObject(QStringLiteral("Child"), detachedTop.get(), root.get());
    const auto noRoot = MakeObject(QStringLiteral("Free"), root.get());

    EXPECT_TRUE(root->IsReachableByPath());
    EXPECT_TRUE(child->IsReachableByPath());
    EXPECT_TRUE(grandChild->IsReachableByPath());
    EXPECT_FALSE(detachedTop->IsReachableByPath());
    EXPECT_FALSE(detachedChild->IsReachableByPath());
    EXPECT_FALSE(noRoot->IsReachableByPath());
    EXPECT_EQ(grandChild->GetTopmostAncestor(), root.get());
}

TEST(LinkageSystemTest, ParentCircleEndsTheWalks)
{
    const auto a = MakeObject(QStringLiteral("A"));
    const auto b = MakeObject(QStringLiteral("B"), a.get(), a.get());
    a->SetParent(b.get());
    a->SetRoot(a.get());
    EXPECT_EQ(a->GetTopmostAncestor(), nullptr);
    EXPECT_FALSE(a->IsReachableByPath());
    const QString path = CLinkageSystem::BuildObjectPath(b.get());
    EXPECT_TRUE(path.startsWith(u'/') && path.endsWith(u'/'));
}

TEST(LinkageSystemTest, ResolveLinkTargetFollowsChains)
{
    const auto x = MakeObject(QStringLiteral("X"));
    const auto link = MakeObject(QStringLiteral("L1"));
    const auto linkToLink = MakeObject(QStringLiteral("L2"));
    const auto lost = MakeObject(QStringLiteral("Lost"));
    const auto withoutTarget = MakeObject(QStringLiteral("Empty"));
    const auto circleA = MakeObject(QStringLiteral("CA"));
    const auto circleB = MakeObject(QStringLiteral("CB"));
    const auto lostInChain = MakeObject(QStringLiteral("L3"));
    MakeLink(link.get(), x.get());
    MakeLink(linkToLink.get(), link.get());
    MakeLink(lost.get(), x.get());
    lost->SetObsolete(true);
    MakeLink(withoutTarget.get(), nullptr);
    MakeLink(circleA.get(), circleB.get());
    MakeLink(circleB.get(), circleA.get());
    MakeLink(lostInChain.get(), lost.get());
    // Holding a target while not marked as a link: an ordinary object.
    const auto ordinaryWithTarget = MakeObject(QStringLiteral("O"));
    ordinaryWithTarget->SetLinkTarget(x.get());

    struct Case
    {
        const char* what;
        CLinkageSystem* object;
        CLinkageSystem* resolved;
    };
    const std::vector<Case> cases = {
        {"ordinary object", x.get(), x.get()},
        {"link", link.get(), x.get()},
        {"link to a link", linkToLink.get(), x.get()},
        {"target destroyed", lost.get(), nullptr},
        {"no target", withoutTarget.get(), nullptr},
        {"circle", circleA.get(), nullptr},
        {"lost link inside a chain", lostInChain.get(), nullptr},
        {"ordinary object with a target", ordinaryWithTarget.get(), ordinaryWithTarget.get()},
        {"null", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CLinkageSystem::ResolveLinkTarget(c.object), c.resolved);
    }
}

TEST(LinkageSystemTest, OpenEditorsAreLinkedOnce)
{
    const auto object = MakeObject(QStringLiteral("Edited"));
    CCommonInterface editor;
    CCommonInterface animator;
    CCommonInterface secondEditor;

    EXPECT_TRUE(object->RegisterOpenEditor(&editor, PROPERTY_EDITOR));
    EXPECT_FALSE(object->RegisterOpenEditor(&editor, PROPERTY_EDITOR));
    EXPECT_TRUE(object->RegisterOpenEditor(&animator, ANIMATE_EDITOR));
    EXPECT_TRUE(object->RegisterOpenEditor(&secondEditor, PROPERTY_EDITOR));
    EXPECT_FALSE(object->RegisterOpenEditor(nullptr, PROPERTY_EDITOR));

    int index = -1;
    EXPECT_EQ(object->FindOpenEditor(PROPERTY_EDITOR, 0, &index), &editor);
    EXPECT_EQ(object->FindOpenEditor(PROPERTY_EDITOR, index + 1, &index), &secondEditor);
    EXPECT_EQ(object->FindOpenEditor(ANIMATE_EDITOR, 0), &animator);

    // Only the given editor goes; the other property editor and the animator stay.
    EXPECT_TRUE(object->UnregisterOpenEditor(PROPERTY_EDITOR, &editor));
    EXPECT_EQ(object->FindOpenEditor(PROPERTY_EDITOR, 0), &secondEditor);
    EXPECT_FALSE(editor.HasNotify(object.get(), -PROPERTY_EDITOR, PROPERTY_EDITOR));

    EXPECT_TRUE(object->UnregisterOpenEditor(PROPERTY_EDITOR));
    EXPECT_EQ(object->FindOpenEditor(PROPERTY_EDITOR, 0, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(object->FindOpenEditor(ANIMATE_EDITOR, 0), &animator);
    // Nothing left to remove is still a success.
    EXPECT_TRUE(object->UnregisterOpenEditor(PROPERTY_EDITOR));
    // And the editor can be linked again.
    EXPECT_TRUE(object->RegisterOpenEditor(&editor, PROPERTY_EDITOR));
}

TEST(LinkageSystemTest, DestructionIsAnnouncedOnceToLinkedPartners)
{
    CDestructionWatcher watcher;
    qulonglong address = 0;
    {
        const auto object = MakeObject(QStringLiteral("Dying"));
        address = ObjectAddress(object.get());
        watcher.CIRegisterNotify(object.get(), OBJECT_DESTROYED);
    }
    ASSERT_EQ(watcher.notices.size(), 1u);
    EXPECT_EQ(watcher.notices[0].address, address);

    watcher.notices.clear();
    {
        auto object = std::make_unique<CSelfAnnouncing>();
        watcher.CIRegisterNotify(object.get(), OBJECT_DESTROYED);
    }
    EXPECT_EQ(watcher.notices.size(), 1u);
}

}  // namespace
