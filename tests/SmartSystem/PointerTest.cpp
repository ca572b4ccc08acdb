#include "SmartSystem/CCharPtr.h"
#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartAction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<CSmartAction> MakeNamed(const QString& name)
{
    auto object = std::make_unique<CSmartAction>();
    object->SetStringProperty(CLinkageSystem::kNameKey, name, CPropertyManager::kSilent);
    return object;
}

// Live links between the pointer and the object, counted on the object's side.
int LinksTo(const CCommonInterface* object, const CCommonInterface* pointer)
{
    int count = 0;
    for (const CNotifyItem* item : object->GetNotifyItems())
        count += !item->removed && item->partner == pointer ? 1 : 0;
    return count;
}

TEST(PointerTest, ClearsItselfWhenTheTargetDies)
{
    CPointer first;
    CPointer second;
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(first.GetName(), QStringLiteral("CPointer for Null?"));
    {
        const auto object = MakeNamed(QStringLiteral("Gate"));
        first.Set(object.get());
        second.Set(object.get());
        EXPECT_EQ(first.Get(), object.get());
        EXPECT_EQ(first->GetName(), QStringLiteral("Gate"));
        EXPECT_EQ(first.GetName(), QStringLiteral("CPointer for Gate"));
    }
    EXPECT_FALSE(first);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(first.GetName(), QStringLiteral("CPointer for Null?"));
}

TEST(PointerTest, SettingAgainReplacesTheLink)
{
    const auto a = MakeNamed(QStringLiteral("A"));
    auto b = MakeNamed(QStringLiteral("B"));
    CPointer pointer;

    pointer.Set(a.get());
    pointer.Set(a.get());
    EXPECT_EQ(LinksTo(a.get(), &pointer), 1);
    EXPECT_EQ(LinksTo(&pointer, a.get()), 1);

    pointer.Set(b.get());
    EXPECT_EQ(LinksTo(a.get(), &pointer), 0);
    EXPECT_EQ(LinksTo(b.get(), &pointer), 1);
    EXPECT_EQ(pointer.Get(), b.get());

    pointer.Set(nullptr);
    EXPECT_EQ(pointer.Get(), nullptr);
    EXPECT_EQ(LinksTo(b.get(), &pointer), 0);
    EXPECT_EQ(LinksTo(&pointer, b.get()), 0);

    // No longer linked: the old target's death leaves the pointer alone.
    pointer.Set(a.get());
    b.reset();
    EXPECT_EQ(pointer.Get(), a.get());
}

TEST(PointerTest, PointerDestroyedFirstLeavesNoLinkBehind)
{
    const auto object = MakeNamed(QStringLiteral("Target"));
    CPointer* raw = nullptr;
    {
        auto pointer = std::make_unique<CPointer>();
        raw = pointer.get();
        pointer->Set(object.get());
        EXPECT_EQ(LinksTo(object.get(), raw), 1);
    }
    EXPECT_EQ(LinksTo(object.get(), raw), 0);
    EXPECT_FALSE(object->HasNotify(nullptr, OBJECT_DESTROYED));
}

TEST(PointerTest, OnlyTheDestructionNoticeClearsIt)
{
    const auto object = MakeNamed(QStringLiteral("T"));
    CPointer pointer;
    pointer.Set(object.get());
    EXPECT_FALSE(pointer.OnNotify(object.get(), REFRESH, -1, nullptr));
    EXPECT_EQ(pointer.Get(), object.get());
    EXPECT_TRUE(pointer.OnNotify(object.get(), OBJECT_DESTROYED, -1, nullptr));
    EXPECT_EQ(pointer.Get(), nullptr);
}

TEST(PointerTest, CharPtrHoldsLatin1Bytes)
{
    struct Case
    {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("%.2f"), QByteArray("%.2f")},
        {QStringLiteral("caf\u00e9"), QByteArray("caf\xe9")},
        {QStringLiteral("a\u4e2db"), QByteArray("a?b")},
        {QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CCharPtr holder(c.text);
        char* data = holder.Data();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::strlen(data), size_t(c.bytes.size()));
        EXPECT_EQ(QByteArray(data), c.bytes);
    }
    // The bytes are writable and belong to the holder.
    const QString text = QStringLiteral("abc");
    CCharPtr holder(text);
    holder.Data()[0] = 'x';
    EXPECT_EQ(QByteArray(holder.Data()), QByteArray("xbc"));
    EXPECT_EQ(text, QStringLiteral("abc"));
}

TEST(PointerTest, SmartActionIsCreatedFromItsIdentifier)
{
    std::unique_ptr<CIdentificationSystem> object(
        CIdentificationSystem::CreateObject(CIdentificationSystem::NameToId(QStringLiteral("CSmartAction"))));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassName(), QStringLiteral("CSmartAction"));
    EXPECT_TRUE(CIdentificationSystem::IsKindOf(object.get(), CLinkageSystem::s_classId));
    EXPECT_TRUE(CIdentificationSystem::IsKindOf(object.get(), CPropertyManager::s_classId));
    EXPECT_FALSE(CIdentificationSystem::IsKindOf(object.get(), zv::ClassIdOf("CActionManager")));
}

}  // namespace
