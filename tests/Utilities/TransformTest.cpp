#include "Transforms/CTransform.h"
#include "support/ArchiveRoundTrip.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct PointCase
{
    const char* name;
    QRectF source;  // as two corners: (left, top) and (right, bottom)
    QRectF destination;
    QPointF in;
    QPointF expected;
};

void SetRects(CTransform& t, const QRectF& source, const QRectF& destination)
{
    t.SetSourceRect(source.left(), source.top(), source.right(), source.bottom());
    t.SetDestinationRect(destination.left(), destination.top(), destination.right(), destination.bottom());
}

TEST(Transform, PointsMapBetweenRectangles)
{
    const PointCase cases[] = {
        {"mirrored x", QRectF(QPointF(0, 0), QPointF(10, 10)), QRectF(QPointF(100, 0), QPointF(0, 50)), {2.5, 4},
         {75, 20}},
        {"offset source", QRectF(QPointF(-5, 10), QPointF(5, 20)), QRectF(QPointF(0, 0), QPointF(200, 100)), {0, 15},
         {100, 50}},
        {"clipped below and above", QRectF(QPointF(0, 0), QPointF(10, 10)), QRectF(QPointF(0, 0), QPointF(100, 100)),
         {-3, 12}, {0, 100}},
        {"clipped on a mirrored axis", QRectF(QPointF(0, 0), QPointF(10, 10)),
         QRectF(QPointF(100, 100), QPointF(0, 0)), {11, -1}, {0, 100}},
        {"empty source range", QRectF(QPointF(4, 0), QPointF(4, 10)), QRectF(QPointF(30, 0), QPointF(60, 10)),
         {17, 5}, {30, 5}},
        {"all-zero destination", QRectF(QPointF(0, 0), QPointF(10, 10)), QRectF(QPointF(0, 0), QPointF(0, 0)),
         {3, 3}, {0, 0}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTransform t;
        SetRects(t, c.source, c.destination);
        const QPointF mapped = t.MapPoint(c.in);
        EXPECT_DOUBLE_EQ(mapped.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(mapped.y(), c.expected.y());
    }
}

TEST(Transform, FreshAndResetTransformsMapEverythingToTheOrigin)
{
    CTransform t;
    EXPECT_EQ(t.MapPoint({12, -7}), QPointF(0, 0));
    SetRects(t, QRectF(QPointF(0, 0), QPointF(10, 10)), QRectF(QPointF(0, 0), QPointF(5, 5)));
    t.GetMatrix(2)[0][1] = 3;
    t.Reset();
    EXPECT_EQ(t.MapPoint({12, -7}), QPointF(0, 0));
    EXPECT_FALSE(t.IsClipping());
    EXPECT_EQ(t.GetMatrix(2)[0][1], 0);
    EXPECT_EQ(t.GetMatrix(2)[3][3], 1);
}

TEST(Transform, ClipSwitchFollowsTheDestination)
{
    CTransform t;
    t.SetDestinationRect(0, 0, 0, 0);
    EXPECT_FALSE(t.GetBoolProperty(CTransform::kClipOnKey));
    EXPECT_FALSE(t.IsClipping());
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(CTransform::kXClpHighKey), 0);
    t.SetDestinationRect(50, 80, 10, 20);
    EXPECT_TRUE(t.IsClipping());
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(CTransform::kXClpLowKey), 10);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(CTransform::kXClpHighKey), 50);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(CTransform::kYClpLowKey), 20);
    EXPECT_DOUBLE_EQ(t.GetDoubleProperty(CTransform::kYClpHighKey), 80);
}

TEST(Transform, RectanglesMapByTheirCorners)
{
    CTransform t;
    SetRects(t, QRectF(QPointF(0, 0), QPointF(10, 10)), QRectF(QPointF(100, 0), QPointF(0, 100)));
    const QRectF mapped = t.MapRect(QRectF(2.5, 1, 5, 2));
    EXPECT_DOUBLE_EQ(mapped.x(), 75);
    EXPECT_DOUBLE_EQ(mapped.width(), -50);
    EXPECT_DOUBLE_EQ(mapped.y(), 10);
    EXPECT_DOUBLE_EQ(mapped.height(), 20);
    // A corner outside the destination is clamped.
    const QRectF clamped = t.MapRect(QRectF(5, 5, 10, 10));
    EXPECT_DOUBLE_EQ(clamped.x() + clamped.width(), 0);
    EXPECT_DOUBLE_EQ(clamped.y() + clamped.height(), 100);
}

TEST(Transform, IntegerRectanglesRoundHalvesAwayFromZero)
{
    CTransform t;
    // x' = x / 2, y' = y / 2 - 10
    t.SetSourceRect(0, 0, 100, 100);
    t.SetDestinationRect(0, 0, 0, 0);
    t.SetDoubleProperty(CTransform::kXDstHighKey, 50, CPropertyManager::kNotifyWhenKeyNotifies);
    t.SetDoubleProperty(CTransform::kYDstLowKey, -10, CPropertyManager::kNotifyWhenKeyNotifies);
    t.SetDoubleProperty(CTransform::kYDstHighKey, 40, CPropertyManager::kNotifyWhenKeyNotifies);
    t.UpdateScales();
    QRect r;
    r.setCoords(5, 25, -5, 15);
    t.MapIntRect(r);
    EXPECT_EQ(r.left(), 3);    // 2.5
    EXPECT_EQ(r.right(), -3);  // -2.5
    EXPECT_EQ(r.top(), 3);     // 2.5
    EXPECT_EQ(r.bottom(), -3); // -2.5
}

TEST(Transform, CopyTakesCoordinatesClipAndMatrices)
{
    CTransform source;
    SetRects(source, QRectF(QPointF(0, 0), QPointF(10, 10)), QRectF(QPointF(0, 0), QPointF(100, 50)));
    source.GetMatrix(4)[1][2] = 7.5;
    CTransform copy;
    copy.CopyTransform(&source);
    EXPECT_EQ(copy.MapPoint({5, 20}), QPointF(50, 50));
    EXPECT_TRUE(copy.IsClipping());
    EXPECT_DOUBLE_EQ(copy.GetXScale(), 10);
    EXPECT_EQ(copy.GetMatrix(4)[1][2], 7.5);
}

TEST(Transform, MatricesRoundTripAndADamagedStreamChangesNothing)
{
    CTransform t;
    for (int m = 0; m < CTransform::kMatrixCount; ++m)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                t.GetMatrix(m)[r][c] = m * 100 + r * 10 + c + 0.25;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        t.WriteMatrices(out);
    }
    EXPECT_EQ(bytes.size(), CTransform::kMatrixCount * 16 * 8);
    CTransform read;
    {
        QDataStream in(bytes);
        read.ReadMatrices(in);
    }
    for (int m = 0; m < CTransform::kMatrixCount; ++m)
        EXPECT_EQ(read.GetMatrix(m), t.GetMatrix(m));

    CTransform damaged;
    QDataStream shortStream(bytes.left(100));
    damaged.ReadMatrices(shortStream);
    EXPECT_EQ(damaged.GetMatrix(0)[0][0], 1);
    EXPECT_EQ(damaged.GetMatrix(0)[0][1], 0);
}

TEST(Transform, ArchiveRoundTripKeepsCoordinatesAndMatrices)
{
    CTransform saved;
    SetRects(saved, QRectF(QPointF(0, 0), QPointF(10, 10)), QRectF(QPointF(0, 0), QPointF(100, 50)));
    for (int m = 0; m < CTransform::kMatrixCount; ++m)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                saved.GetMatrix(m)[r][c] = m * 100 + r * 10 + c + 0.1;
    for (const int format : archivetest::kBothFormats) {
        SCOPED_TRACE(archivetest::FormatName(format));
        CTransform read;
        ASSERT_EQ(archivetest::RoundTrip(&saved, &read, format), 0);
        for (int m = 0; m < CTransform::kMatrixCount; ++m)
            EXPECT_EQ(read.GetMatrix(m), saved.GetMatrix(m));
        EXPECT_DOUBLE_EQ(read.GetXScale(), 10);
        EXPECT_DOUBLE_EQ(read.GetYScale(), 5);
        EXPECT_EQ(read.MapPoint({5, 20}), QPointF(50, 50));
        EXPECT_TRUE(read.IsClipping());
    }
}

TEST(Transform, DamagedMatricesInAnArchiveFailAndLeaveTheMatrices)
{
    CTransform saved;
    saved.GetMatrix(2)[3][1] = 4.5;
    struct Case
    {
        const char* name;
        int format;
        int code;
        std::function<void(QByteArray&)> damage;
    };
    const Case cases[] = {
        {"binary cut inside the matrices", CArchive::kBinary, CSerializeError::kBadFileFormat,
         [](QByteArray& bytes) { bytes.chop(8); }},
        {"text value not a number", CArchive::kXml, CSerializeError::kBadXmlFormat,
         [](QByteArray& bytes) { bytes.replace("4.5", "4.x"); }},
        {"text values missing", CArchive::kXml, CSerializeError::kBadXmlFormat,
         [](QByteArray& bytes) { bytes.replace(" 4.5", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTransform read;
        read.GetMatrix(0)[0][1] = 9;
        EXPECT_EQ(archivetest::RoundTrip(&saved, &read, c.format, c.damage), c.code);
        EXPECT_EQ(read.GetMatrix(0)[0][1], 9);
        EXPECT_EQ(read.GetMatrix(2)[3][1], 0);
    }
}

}  // namespace
