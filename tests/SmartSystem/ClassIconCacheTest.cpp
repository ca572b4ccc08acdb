// The class-icon cache: each class's icon is drawn once and kept; the release deletes every icon
// and then the process-wide registries, and an icon asked for afterwards is drawn anew rather
// than answered from a deleted one.
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CThesaurusItem.h"
#include "support/OwnProcessTest.h"

#include <gtest/gtest.h>

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace {

// Classes of the test, each with its own slot, and how often their icons were drawn.
struct CFirstIconClass
{
};
struct CSecondIconClass
{
};
int g_firstDrawn = 0;

QPixmap DrawFirst()
{
    ++g_firstDrawn;
    QPixmap pixmap(7, 5);
    pixmap.fill(Qt::red);
    return pixmap;
}

}  // namespace

TEST(ClassIconCache, AClassIconIsDrawnOnceAndKept)
{
    const int before = zv::CachedClassIconCount();
    const QPixmap first = CThesaurusItem().GetClassIcon();
    const int afterFirst = zv::CachedClassIconCount();
    const QPixmap second = CThesaurusItem().GetClassIcon();
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(first.cacheKey(), second.cacheKey()) << "the same pixmap both times";
    EXPECT_LE(afterFirst, before + 1);
    EXPECT_EQ(zv::CachedClassIconCount(), afterFirst) << "the second call enters nothing";
    EXPECT_GE(afterFirst, 1);
}

ZV_OWN_PROCESS_TEST(ClassIconCache, TheReleaseDeletesTheIconsThenTheRegistries)
{
    int argc = 1;
    char name[] = "zorvane_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    ASSERT_NE(CIdentificationSystem::FindClassEntry(CDumbObject::s_classId), nullptr);
    ASSERT_FALSE(CActionManager::GetActionRegistry().isEmpty());
    ASSERT_EQ(zv::CachedClassIconCount(), 0) << "a fresh process has drawn no icon yet";

    const QPixmap& drawn = zv::ClassIcon<CFirstIconClass>(&DrawFirst);
    EXPECT_EQ(drawn.size(), QSize(7, 5));
    EXPECT_EQ(drawn.toImage().pixelColor(3, 2), QColor(Qt::red));
    const QPixmap& again = zv::ClassIcon<CFirstIconClass>(&DrawFirst);
    EXPECT_EQ(&again, &drawn) << "kept in one place";
    EXPECT_EQ(g_firstDrawn, 1) << "drawn once before the release";
    EXPECT_TRUE(zv::ClassIcon<CSecondIconClass>().isNull()) << "no maker: a null icon";
    {
        CDumbObject plain;
        EXPECT_TRUE(plain.GetClassIcon().isNull());
        EXPECT_TRUE(plain.GetIcon().isNull());
        plain.GetClassIcon();
    }
    EXPECT_EQ(zv::CachedClassIconCount(), 3) << "one entry per class";

    CDumbObject::ReleaseIconCache();
    EXPECT_EQ(zv::CachedClassIconCount(), 0);
    EXPECT_EQ(CIdentificationSystem::FindClassEntry(CDumbObject::s_classId), nullptr) << "the class registry went";
    EXPECT_TRUE(CActionManager::GetActionRegistry().isEmpty()) << "the command registry went";
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(CDumbObject::kUserNameKey), nullptr)
        << "the key registry went";

    // The slot was emptied with the list: asked again, the icon is drawn anew.
    const QPixmap& redrawn = zv::ClassIcon<CFirstIconClass>(&DrawFirst);
    EXPECT_EQ(g_firstDrawn, 2);
    EXPECT_EQ(redrawn.size(), QSize(7, 5));
    EXPECT_EQ(zv::CachedClassIconCount(), 1);
    CDumbObject::ReleaseIconCache();
    EXPECT_EQ(zv::CachedClassIconCount(), 0);
}
