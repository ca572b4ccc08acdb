#include "Analysis/CRegionDefinition.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>

#include <vector>

namespace {

CMatrix<double> Vertices(const std::vector<std::pair<double, double>>& points)
{
    CMatrix<double> m(int(points.size()), 2);
    for (std::size_t r = 0; r < points.size(); ++r) {
        m[int(r)][0] = points[r].first;
        m[int(r)][1] = points[r].second;
    }
    return m;
}

std::vector<std::pair<double, double>> Points(const CMatrix<double>& m)
{
    std::vector<std::pair<double, double>> points;
    for (int r = 0; r < m.GetRows(); ++r)
        points.emplace_back(m[r][0], m[r][1]);
    return points;
}

using Points2 = std::vector<std::pair<double, double>>;

TEST(RegionDefinition, ChangingTheParameterCountConvertsTheGeometry)
{
    struct Case
    {
        const char* what;
        Points2 vertices;
        QList<int> before;
        QList<int> after;
        Points2 expected;
    };
    const std::vector<Case> cases = {
        {"an interval gains a second parameter", {{100, 0}, {500, 0}}, {3}, {3, 5},
         {{100, 0}, {500, 0}, {500, 1024}, {100, 1024}}},
        {"a polygon loses its second parameter", {{300, 10}, {700, 20}, {200, 900}}, {3, 5}, {3},
         {{200, 0}, {700, 0}}},
        {"an extent beyond both ends", {{-50, 0}, {2000, 1}, {10, 2}}, {1, 2}, {1}, {{-50, 0}, {2000, 0}}},
        {"the low end is never above the range", {{1500, 0}, {1600, 1}}, {1, 2}, {1}, {{1024, 0}, {1600, 0}}},
        {"the high end is never below 0", {{-30, 0}, {-10, 1}}, {1, 2}, {1}, {{-30, 0}, {0, 0}}},
        {"other indices, same count", {{1, 2}, {3, 4}, {5, 6}}, {1, 2}, {7, 8}, {{1, 2}, {3, 4}, {5, 6}}},
        {"two to three parameters", {{1, 2}, {3, 4}}, {1, 2}, {1, 2, 3}, {{1, 2}, {3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRegionDefinition region;
        region.SetDoubleProperty(CRegionDefinition::kParameterDynamicRangeKey, 1024.0, CPropertyManager::kSilent);
        region.SetParameters(c.before);
        region.SetVertices(Vertices(c.vertices));
        region.SetParameters(c.after);
        EXPECT_EQ(region.GetParameters(), c.after);
        EXPECT_EQ(Points(region.GetVertices()), c.expected);
    }
}

TEST(RegionDefinition, OneToTwoAndBackAgree)
{
    CRegionDefinition region;
    region.SetDoubleProperty(CRegionDefinition::kParameterDynamicRangeKey, 1024.0, CPropertyManager::kSilent);
    region.SetParameters({0, 1});
    region.SetVertices(Vertices({{120, 5}, {480, 7}, {300, 600}}));
    region.SetParameters({0});
    region.SetParameters({0, 1});
    EXPECT_EQ(Points(region.GetVertices()), Points2({{120, 0}, {480, 0}, {480, 1024}, {120, 1024}}));
    region.SetParameters({0});
    EXPECT_EQ(Points(region.GetVertices()), Points2({{120, 0}, {480, 0}}));
}

QByteArray Record(const CRegionDefinition& region)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    region.WriteExtraRecord(out);
    return bytes;
}

TEST(RegionDefinition, ExtraRecordRoundTrips)
{
    CRegionDefinition region;
    region.SetVertices(Vertices({{1.5, 2.5}, {3.25, -4}, {5, 6}}));
    region.SetFirstInteger(11);
    region.SetSecondInteger(-22);
    region.SetParameters({4, 9});
    const QByteArray bytes = Record(region);
    // format, rows, columns, 6 doubles, two integers, count, two parameters
    EXPECT_EQ(bytes.size(), 2 + 4 + 4 + 6 * 8 + 4 + 4 + 4 + 2 * 4);
    EXPECT_EQ(bytes.left(10), QByteArray::fromHex("00000000000300000002"));

    CRegionDefinition read;
    read.SetParameters({1, 2, 3});
    QDataStream in(bytes);
    ASSERT_TRUE(read.ReadExtraRecord(in));
    EXPECT_EQ(Points(read.GetVertices()), Points(region.GetVertices()));
    EXPECT_EQ(read.GetFirstInteger(), 11);
    EXPECT_EQ(read.GetSecondInteger(), -22);
    EXPECT_EQ(read.GetParameters(), QList<int>({4, 9}));
}

TEST(RegionDefinition, DamagedRecordsChangeNothing)
{
    auto header = [](qint32 rows, qint32 cols) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint16(0) << rows << cols;
        return bytes;
    };
    CRegionDefinition good;
    good.SetVertices(Vertices({{1, 2}}));
    good.SetParameters({7});
    QByteArray hugeCount = Record(good);
    hugeCount.chop(8);  // the count and the one parameter
    {
        QDataStream out(&hugeCount, QIODevice::Append);
        out << qint32(0x7FFFFFFF);
    }
    QByteArray negativeCount = Record(good);
    negativeCount.chop(8);
    {
        QDataStream out(&negativeCount, QIODevice::Append);
        out << qint32(-1);
    }
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"rows and columns beyond the bytes left", header(100000, 100000)},
        {"negative rows", header(-1, 2)},
        {"a parameter count beyond the bytes left", hugeCount},
        {"a negative parameter count", negativeCount},
        {"a torn record", Record(good).left(20)},
        {"nothing", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRegionDefinition region;
        region.SetVertices(Vertices({{9, 9}, {8, 8}}));
        region.SetParameters({1, 2});
        QBuffer buffer;
        buffer.setData(c.bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        QDataStream in(&buffer);
        EXPECT_FALSE(region.ReadExtraRecord(in));
        EXPECT_NE(in.status(), QDataStream::Ok);
        EXPECT_EQ(Points(region.GetVertices()), Points2({{9, 9}, {8, 8}}));
        EXPECT_EQ(region.GetParameters(), QList<int>({1, 2}));
    }
}

}  // namespace
