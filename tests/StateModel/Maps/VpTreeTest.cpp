#include "StateModel/Maps/CSmartVpTree.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSData.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSListData.h"
#include "support/FcsCorpus.h"
#include "StateModel/Maps/TsneRandom.h"
#include "mathematics/CArray2D.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Points from the rows of a row-major block; each point's index is its row number plus offset.
std::vector<CVpTreePoint> PointsOf(const std::vector<float>& values, int dims, int offset = 0)
{
    std::vector<CVpTreePoint> points;
    const int rows = int(values.size()) / dims;
    for (int r = 0; r < rows; ++r)
        points.emplace_back(dims, r + offset, values.data() + std::size_t(r) * dims);
    return points;
}

struct Row
{
    CArray2D<float> distances;
    CArray2D<qint32> indices;
    explicit Row(int k, int rows = 1, float fill = -7.0f)
    {
        distances.SetData(rows, k);
        indices.SetData(rows, k);
        std::fill(distances.GetData(), distances.GetData() + distances.GetSize(), fill);
        std::fill(indices.GetData(), indices.GetData() + indices.GetSize(), -9);
    }
};

TEST(VpTreePoint, CopiesOwnTheirCoordinates)
{
    const float values[3] = {1, 2, 3};
    CVpTreePoint a(3, 4, values);
    CVpTreePoint b(a);
    EXPECT_NE(a.GetValues(), b.GetValues());
    EXPECT_EQ(b.GetIndex(), 4);
    EXPECT_EQ(std::vector<float>(b.GetValues(), b.GetValues() + 3), std::vector<float>({1, 2, 3}));
    CVpTreePoint empty;
    EXPECT_EQ(empty.GetDimensions(), 0);
    EXPECT_EQ(empty.GetIndex(), -1);
    EXPECT_EQ(empty.GetValues(), nullptr);
    b = empty;
    EXPECT_EQ(b.GetValues(), nullptr);
    EXPECT_EQ(b.GetIndex(), -1);

    const float other[3] = {4, 6, 3};
    EXPECT_FLOAT_EQ(a.Distance(CVpTreePoint(3, 0, other)), 5.0f);
    EXPECT_EQ(a.Distance(a), 0.0f);
}

TEST(VpTree, EmptyListHasNoNodesAndSearchWritesNothing)
{
    CSmartVpTree tree;
    EXPECT_EQ(tree.Create(std::vector<CVpTreePoint>()), -1);
    EXPECT_EQ(tree.GetNodeCount(), 0);
    const float target[2] = {0, 0};
    Row row(3);
    tree.Search(CVpTreePoint(2, 0, target), 0, row.distances, row.indices, false);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(row.distances.At(0, c), -7.0f);
        EXPECT_EQ(row.indices.At(0, c), -9);
    }
}

TEST(VpTree, OnePointIsALeafFoundAlsoWhenExcludingSelf)
{
    const std::vector<float> values = {2, 3};
    CSmartVpTree tree;
    EXPECT_EQ(tree.Create(PointsOf(values, 2, 41)), 0);
    ASSERT_EQ(tree.GetNodes().size(), 1u);
    EXPECT_EQ(tree.GetNodes()[0], (CVpTreeNode{0, 0.0f, -1, -1}));
    for (const bool exclude : {false, true}) {
        SCOPED_TRACE(exclude);
        Row row(1);
        tree.Search(CVpTreePoint(2, 41, values.data()), 0, row.distances, row.indices, exclude);
        EXPECT_EQ(row.distances.At(0, 0), 0.0f);
        EXPECT_EQ(row.indices.At(0, 0), 41);
    }
}

TEST(VpTree, FewerPointsThanSoughtFillTheHighColumnsAndLeaveTheRest)
{
    // Three points on a line at 1, 2 and 4 from the target at 0.
    const std::vector<float> values = {4, 1, 2};
    CSmartVpTree tree;
    tree.Create(PointsOf(values, 1));
    const float target = 0;
    struct Case
    {
        bool exclude;
        int k;
    };
    for (const Case c : {Case{false, 5}, Case{true, 5}, Case{true, 3}}) {
        SCOPED_TRACE(testing::Message() << "exclude " << c.exclude << " k " << c.k);
        Row row(c.k, 2);
        tree.Search(CVpTreePoint(1, -1, &target), 1, row.distances, row.indices, c.exclude);
        // Row 0 is never touched.
        for (int col = 0; col < c.k; ++col)
            EXPECT_EQ(row.indices.At(0, col), -9);
        const std::vector<float> found = {row.distances.At(1, c.k - 3), row.distances.At(1, c.k - 2),
                                          row.distances.At(1, c.k - 1)};
        EXPECT_EQ(found, std::vector<float>({1, 2, 4}));
        EXPECT_EQ(row.indices.At(1, c.k - 3), 1);
        EXPECT_EQ(row.indices.At(1, c.k - 1), 0);
        for (int col = 0; col < c.k - 3; ++col) {
            EXPECT_EQ(row.distances.At(1, col), -7.0f);
            EXPECT_EQ(row.indices.At(1, col), -9);
        }
    }
}

TEST(VpTree, APointAtExactlyTauIsNotTaken)
{
    // Two points at distance 1 from the target: the one met first (the root's vantage point) stays.
    for (quint32 shuffle = 0; shuffle < 4; ++shuffle) {
        std::vector<float> values = {-1, 1, 5, 7};
        std::rotate(values.begin(), values.begin() + shuffle, values.end());
        CSmartVpTree tree;
        tree.Create(PointsOf(values, 1, 10));
        const qint32 rootIndex = tree.GetPoints()[std::size_t(tree.GetNodes()[0].item)].GetIndex();
        const float rootValue = tree.GetPoints()[std::size_t(tree.GetNodes()[0].item)].GetValues()[0];
        const float target = 0;
        Row row(1);
        tree.Search(CVpTreePoint(1, -1, &target), 0, row.distances, row.indices, false);
        EXPECT_EQ(row.distances.At(0, 0), 1.0f);
        if (rootValue == 1.0f || rootValue == -1.0f) {
            EXPECT_EQ(row.indices.At(0, 0), rootIndex) << "a tie replaced the entry met first";
        }
    }
}

std::vector<float> RandomValues(int rows, int dims, unsigned seed)
{
    std::mt19937 generator(seed);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    std::vector<float> values(std::size_t(rows) * dims);
    for (float& v : values)
        v = normal(generator);
    return values;
}

TEST(VpTree, TwoBuildsGiveIdenticalNodesWhateverTheThreadDrewBefore)
{
    const std::vector<float> values = RandomValues(500, 3, 5);
    CSmartVpTree first;
    CSmartVpTree second;
    first.Create(PointsOf(values, 3));
    zv::tsne::SeedRandom(99);
    zv::tsne::DrawRandom();
    second.Create(PointsOf(values, 3));
    ASSERT_EQ(first.GetNodeCount(), 500);
    EXPECT_EQ(first.GetNodes(), second.GetNodes());
    // Every point is the vantage point of exactly one node; the ranges split at their medians.
    std::vector<int> seen(500, 0);
    for (const CVpTreeNode& node : first.GetNodes())
        ++seen[std::size_t(node.item)];
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 500);
    EXPECT_EQ(first.GetNodes()[0].item, 0);
    EXPECT_EQ(first.GetNodes()[0].left, 1);
    EXPECT_EQ(first.GetNodes()[std::size_t(first.GetNodes()[0].right)].item, 250);
}

TEST(VpTree, ClearEmptiesTheTree)
{
    const std::vector<float> values = RandomValues(20, 2, 9);
    CSmartVpTree tree;
    tree.Create(PointsOf(values, 2));
    tree.Clear();
    EXPECT_EQ(tree.GetPointCount(), 0);
    EXPECT_EQ(tree.GetNodeCount(), 0);
    Row row(2);
    tree.Search(CVpTreePoint(2, 0, values.data()), 0, row.distances, row.indices, true);
    EXPECT_EQ(row.indices.At(0, 0), -9);
}

// Every row's k nearest other points against a brute-force float search with the same distance;
// the indices must be the caller's numbers and, where the distance is not tied, the same points.
void ExpectBruteForceEqual(const std::vector<float>& values, int dims, int k, int offset)
{
    const int rows = int(values.size()) / dims;
    std::vector<CVpTreePoint> points = PointsOf(values, dims, offset);
    CSmartVpTree tree;
    tree.Create(points);
    points.back() = CVpTreePoint();  // the tree keeps copies of its own
    points = PointsOf(values, dims, offset);
    Row result(k, rows);
    for (int r = 0; r < rows; ++r)
        tree.Search(points[std::size_t(r)], r, result.distances, result.indices, true);
    std::vector<std::pair<float, int>> all(static_cast<std::size_t>(rows));
    int mismatches = 0;
    for (int r = 0; r < rows && mismatches < 5; ++r) {
        for (int o = 0; o < rows; ++o)
            all[std::size_t(o)] = {VpDistance(values.data() + std::size_t(r) * dims, values.data() + std::size_t(o) * dims, dims), o};
        std::partial_sort(all.begin(), all.begin() + k + 2, all.end());
        // The nearest one (normally the row itself) is dropped.
        for (int c = 0; c < k; ++c) {
            const float expected = all[std::size_t(c + 1)].first;
            const qint32 index = result.indices.At(r, c);
            if (result.distances.At(r, c) != expected || index < offset || index >= offset + rows) {
                ++mismatches;
                ADD_FAILURE() << "row " << r << " column " << c << ": " << result.distances.At(r, c) << " against "
                              << expected;
                break;
            }
            EXPECT_EQ(VpDistance(values.data() + std::size_t(r) * dims,
                                 values.data() + std::size_t(index - offset) * dims, dims),
                      expected);
            const bool tied = all[std::size_t(c)].first == expected || all[std::size_t(c + 2)].first == expected;
            if (!tied && c > 0) {
                EXPECT_EQ(index, all[std::size_t(c + 1)].second + offset);
            }
        }
    }
}

TEST(VpTree, EqualsBruteForceOnRandomPoints)
{
    ExpectBruteForceEqual(RandomValues(10000, 12, 1709), 12, 30, 1000);
}

TEST(VpTree, EqualsBruteForceOnCoarseDataWithManyTies)
{
    // Integer coordinates on a small grid: many equal distances and duplicate points.
    std::vector<float> values = RandomValues(3000, 4, 3);
    for (float& v : values)
        v = std::round(v * 2.0f);
    ExpectBruteForceEqual(values, 4, 10, 0);
}

TEST(VpTree, EqualsBruteForceOnCorpusEvents)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QString path = zvtest::FcsCorpusPath(
        QStringLiteral("eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/FACS_Diva/facs_diva_test.fcs"));
    if (!QFile::exists(path))
        GTEST_SKIP() << "the FACS Diva file of the corpus is absent: " << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CCytometerDictionary dictionary;
    CFCSDataSet dataSet(0);
    ASSERT_TRUE(dataSet.Read(&file, &dictionary, 0));
    auto* data = dynamic_cast<CFCSListData*>(dataSet.GetData());
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->ResetFloatRead(CFCSData::kFileDevice));
    data->ReadNextFloatBuffer();
    const CFloatBuffer* buffer = data->EnsureFloatBuffer();
    const int dims = buffer->GetParameters();
    const int rows = std::min(4000, buffer->GetUsedEvents());
    ASSERT_GT(rows, 1000);
    // The file's own channel values: integer-like, with ties and repeated events.
    const std::vector<float> values(buffer->GetValues(), buffer->GetValues() + std::size_t(rows) * dims);
    ExpectBruteForceEqual(values, dims, 20, 0);
}

}  // namespace
