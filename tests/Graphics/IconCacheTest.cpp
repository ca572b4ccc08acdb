// The icon cache: pictures the same as loaded or drawn afresh, read or drawn once per key, and
// read again after a release.

#include "Graphics/IconCache.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

const QString kEditPicture = QStringLiteral(":CanvasActions/Edit.png");

QImage ImageOf(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

int g_drawn = 0;

QIcon CountedIcon(int variant)
{
    ++g_drawn;
    QPixmap picture(16, 16);
    picture.fill(variant ? Qt::red : Qt::blue);
    return QIcon(picture);
}

TEST(IconCache, ResourcePicturesAreTheFilesPicturesLoadedOncePerPathAndSize)
{
    const QPixmap fresh(kEditPicture);
    ASSERT_FALSE(fresh.isNull());
    EXPECT_EQ(zv::ResourcePixmap(kEditPicture).toImage(), fresh.toImage());
    EXPECT_EQ(zv::ResourcePixmap(kEditPicture, fresh.size()).toImage(), fresh.toImage());
    // The icon shows what Qt's icon of the file shows, and is shared between callers.
    const QIcon icon = zv::ResourceIcon(kEditPicture);
    EXPECT_EQ(ImageOf(icon), ImageOf(QIcon(kEditPicture)));
    EXPECT_EQ(zv::ResourceIcon(kEditPicture).cacheKey(), icon.cacheKey());

    // A picture file read once is not read again: changed or gone, the cache still answers it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tool.png"));
    QImage blue(8, 8, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(path));
    const QPixmap first = zv::ResourcePixmap(path);
    const QPixmap large = zv::ResourcePixmap(path, QSize(16, 16));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(8, 8));
    // A size of its own is a picture of its own, scaled once.
    EXPECT_EQ(large.size(), QSize(16, 16));
    EXPECT_EQ(large.toImage().pixelColor(12, 12), QColor(Qt::blue));
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));
    EXPECT_EQ(zv::ResourcePixmap(path).toImage().pixelColor(4, 4), QColor(Qt::blue));
    EXPECT_EQ(zv::ResourcePixmap(path, QSize(16, 16)).toImage().pixelColor(4, 4), QColor(Qt::blue));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(zv::ResourcePixmap(path).isNull());
    // A picture never read before is read now: the file is gone, so it is null, and stays so.
    EXPECT_TRUE(zv::ResourcePixmap(path, QSize(4, 4)).isNull());
    ASSERT_TRUE(red.save(path));
    EXPECT_TRUE(zv::ResourcePixmap(path, QSize(4, 4)).isNull());
    // After a release the file is read anew.
    zv::ReleaseIconCache();
    EXPECT_EQ(zv::ResourcePixmap(path, QSize(4, 4)).size(), QSize(4, 4));
}

TEST(IconCache, DrawnIconsAreDrawnOncePerKeyAndAfreshAfterARelease)
{
    g_drawn = 0;
    const QIcon blue = zv::DrawnIcon(QStringLiteral("Test/Counted/0"), CountedIcon, 0);
    const QIcon red = zv::DrawnIcon(QStringLiteral("Test/Counted/1"), CountedIcon, 1);
    EXPECT_EQ(g_drawn, 2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(zv::DrawnIcon(QStringLiteral("Test/Counted/0"), CountedIcon, 0).cacheKey(), blue.cacheKey());
        EXPECT_EQ(zv::DrawnIcon(QStringLiteral("Test/Counted/1"), CountedIcon, 1).cacheKey(), red.cacheKey());
    }
    EXPECT_EQ(g_drawn, 2);
    EXPECT_EQ(ImageOf(blue).pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(ImageOf(red).pixelColor(8, 8), QColor(Qt::red));

    const auto drawPicture = [](int variant) {
        QPixmap picture(4 + variant, 4);
        picture.fill(Qt::green);
        return picture;
    };
    EXPECT_EQ(zv::DrawnPixmap(QStringLiteral("Test/Picture"), drawPicture, 2).size(), QSize(6, 4));
    EXPECT_EQ(zv::DrawnPixmap(QStringLiteral("Test/Picture"), drawPicture, 2).cacheKey(),
              zv::DrawnPixmap(QStringLiteral("Test/Picture"), drawPicture, 2).cacheKey());

    // A release (as when the application goes) empties the cache: the next call draws anew.
    EXPECT_GT(zv::CachedIconCount(), 0);
    zv::ReleaseIconCache();
    EXPECT_EQ(zv::CachedIconCount(), 0);
    const QIcon again = zv::DrawnIcon(QStringLiteral("Test/Counted/0"), CountedIcon, 0);
    EXPECT_EQ(g_drawn, 3);
    EXPECT_NE(again.cacheKey(), blue.cacheKey());
    EXPECT_EQ(ImageOf(again), ImageOf(blue));
}

}  // namespace
