#include "mathematics/CArray2D.h"
#include "mathematics/CMatrix.h"

#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDataStream>

#include <vector>

namespace {

template <typename T>
std::vector<T> Contents(const CMatrix<T>& m)
{
    std::vector<T> values;
    for (int r = 0; r < m.GetRows(); ++r)
        for (int c = 0; c < m.GetCols(); ++c)
            values.push_back(m[r][c]);
    return values;
}

CMatrix<double> Filled(int rows, int cols, double first = 1)
{
    CMatrix<double> m(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m[r][c] = first + r * cols + c;
    return m;
}

}  // namespace

TEST(Matrix, ConstructionGivesZeroedStorage)
{
    const CMatrix<double> m(3, 4);
    EXPECT_EQ(m.GetRows(), 3);
    EXPECT_EQ(m.GetCols(), 4);
    EXPECT_EQ(m.GetElementCapacity(), 12);
    EXPECT_EQ(m.GetRowCapacity(), 3);
    EXPECT_EQ(Contents(m), std::vector<double>(12, 0.0));
    // Rows lie one after another in the one block.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(m[r], m.GetElements() + r * 4);

    for (auto shape : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        const CMatrix<int> empty(shape.first, shape.second);
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_EQ(empty.GetRows(), 0);
        EXPECT_EQ(empty.GetCols(), 0);
        EXPECT_EQ(empty.GetRowPointers(), nullptr);
    }
}

TEST(Matrix, ResizeReusesStorageOnlyAsAllowed)
{
    struct Case
    {
        int rows, cols;
        bool grow;
        bool keepsBlock, keepsRows;
        int elementCapacity, rowCapacity;
    };
    const Case cases[] = {
        {2, 5, true, true, true, 12, 3},      // smaller: both allocations stay
        {2, 5, false, false, false, 10, 2},   // without grow only an exact fit is reused
        {4, 3, false, true, false, 12, 4},    // same element count, more rows
        {3, 5, true, false, true, 15, 3},     // more elements than the block holds
        {6, 2, true, true, false, 12, 6},
    };
    for (const Case& c : cases) {
        CMatrix<double> m = Filled(3, 4);
        const double* block = m.GetElements();
        double* const* rows = m.GetRowPointers();
        ASSERT_TRUE(m.SetSize(c.rows, c.cols, true, c.grow));
        EXPECT_EQ(m.GetElements() == block, c.keepsBlock) << c.rows << "x" << c.cols << " grow " << c.grow;
        EXPECT_EQ(m.GetRowPointers() == rows, c.keepsRows) << c.rows << "x" << c.cols << " grow " << c.grow;
        EXPECT_EQ(m.GetElementCapacity(), c.elementCapacity);
        EXPECT_EQ(m.GetRowCapacity(), c.rowCapacity);
        EXPECT_EQ(Contents(m), std::vector<double>(c.rows * c.cols, 0.0));
        for (int r = 0; r < c.rows; ++r)
            EXPECT_EQ(m[r], m.GetElements() + r * c.cols);
    }
}

TEST(Matrix, ResizeWithoutZeroKeepsTheOverlap)
{
    // Growing from 2x2 to 3x3, from a fresh block and from a block that already holds 9.
    for (bool roomy : {false, true}) {
        CMatrix<double> m(roomy ? 3 : 2, roomy ? 3 : 2);
        if (roomy)
            m.SetSize(2, 2, true, true);
        m[0][0] = 1, m[0][1] = 2, m[1][0] = 3, m[1][1] = 4;
        ASSERT_TRUE(m.SetSize(3, 3, false, true));
        EXPECT_EQ(Contents(m), (std::vector<double>{1, 2, 0, 3, 4, 0, 0, 0, 0})) << "roomy " << roomy;
    }
    // Shrinking keeps the top-left block, laid out under the new row length.
    CMatrix<double> m = Filled(3, 4);
    ASSERT_TRUE(m.SetSize(2, 3, false, true));
    EXPECT_EQ(Contents(m), (std::vector<double>{1, 2, 3, 5, 6, 7}));
}

TEST(Matrix, SameShapeClearsOnlyWhenAsked)
{
    CMatrix<double> m = Filled(2, 3);
    const std::vector<double> values = Contents(m);
    EXPECT_TRUE(m.SetSize(2, 3, false, true));
    EXPECT_EQ(Contents(m), values);
    EXPECT_TRUE(m.SetSize(2, 3, true, false));
    EXPECT_EQ(Contents(m), std::vector<double>(6, 0.0));
}

TEST(Matrix, InvalidShapesChangeNothing)
{
    for (auto shape : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 3}, std::pair{3, -2},
                       std::pair{70000, 70000}}) {
        CMatrix<double> m = Filled(2, 2);
        EXPECT_FALSE(m.SetSize(shape.first, shape.second, true, true)) << shape.first << "x" << shape.second;
        EXPECT_EQ(m.GetRows(), 2);
        EXPECT_EQ(m.GetCols(), 2);
        EXPECT_EQ(Contents(m), (std::vector<double>{1, 2, 3, 4}));
    }
}

TEST(Matrix, CopiesAreDeepAndLeaveTagsBehind)
{
    CMatrix<double> source = Filled(2, 3);
    source.SetFirstTag(7);
    source.SetSecondTag(9);

    CMatrix<double> copy(source);
    EXPECT_EQ(Contents(copy), Contents(source));
    EXPECT_NE(copy.GetElements(), source.GetElements());
    EXPECT_EQ(copy.GetFirstTag(), 0);
    copy[0][0] = -1;
    EXPECT_EQ(source[0][0], 1);

    CMatrix<double> assigned(4, 4);
    assigned.SetFirstTag(3);
    assigned = source;
    EXPECT_EQ(Contents(assigned), Contents(source));
    EXPECT_EQ(assigned.GetFirstTag(), 3);

    assigned = CMatrix<double>();
    EXPECT_TRUE(assigned.IsEmpty());
}

TEST(Matrix, CopyOverlapKeepsOwnShape)
{
    CMatrix<double> m = Filled(3, 3, 100);
    m.CopyOverlap(Filled(2, 4));
    EXPECT_EQ(Contents(m), (std::vector<double>{1, 2, 3, 5, 6, 7, 0, 0, 0}));
    CMatrix<double> empty;
    empty.CopyOverlap(Filled(2, 2));
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(Matrix, FreeReleasesStorageButKeepsTags)
{
    CMatrix<float> m(2, 2);
    m.SetSecondTag(5);
    m.Free();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.GetElementCapacity(), 0);
    EXPECT_EQ(m.GetRowCapacity(), 0);
    EXPECT_EQ(m.GetSecondTag(), 5);
}

TEST(Matrix, StreamRoundTripKeepsShapeElementsAndTags)
{
    CMatrix<double> source = Filled(2, 3, 0.5);
    source.SetFirstTag(7);
    source.SetSecondTag(9);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(source.Serialize(out, true));
    }
    EXPECT_EQ(bytes.size(), 2 + 4 + 4 + 6 * 8 + 4 + 4);

    CMatrix<double> loaded(5, 5);
    QDataStream in(bytes);
    ASSERT_TRUE(loaded.Serialize(in, false));
    EXPECT_EQ(loaded.GetRows(), 2);
    EXPECT_EQ(loaded.GetCols(), 3);
    EXPECT_EQ(Contents(loaded), Contents(source));
    EXPECT_EQ(loaded.GetFirstTag(), 7);
    EXPECT_EQ(loaded.GetSecondTag(), 9);

    // Integer matrices travel as doubles too.
    CMatrix<int> counts(1, 2);
    counts[0][0] = -3, counts[0][1] = 40000;
    QByteArray intBytes;
    {
        QDataStream out(&intBytes, QIODevice::WriteOnly);
        counts.Serialize(out, true);
    }
    CMatrix<int> back;
    QDataStream intIn(intBytes);
    ASSERT_TRUE(back.Serialize(intIn, false));
    EXPECT_EQ(Contents(back), Contents(counts));

    // An empty matrix reads back as empty, whatever the target held.
    QByteArray emptyBytes;
    {
        QDataStream out(&emptyBytes, QIODevice::WriteOnly);
        CMatrix<double>().Serialize(out, true);
    }
    QDataStream emptyIn(emptyBytes);
    ASSERT_TRUE(loaded.Serialize(emptyIn, false));
    EXPECT_TRUE(loaded.IsEmpty());
}

TEST(Matrix, DamagedStreamIsRefusedWithoutHugeAllocation)
{
    struct Case
    {
        qint32 rows, cols;
        int elementsPresent;
        const char* why;
    };
    const Case cases[] = {
        {-1, 3, 0, "negative rows"},
        {70000, 70000, 0, "more than 2^31 elements"},
        {40000, 40000, 2, "far more elements than the stream holds"},
        {2, 2, 3, "stream ends inside the elements"},
    };
    for (const Case& c : cases) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint16(0) << c.rows << c.cols;
            for (int i = 0; i < c.elementsPresent; ++i)
                out << 1.0;
        }
        CMatrix<double> m = Filled(2, 2);
        QDataStream in(bytes);
        EXPECT_FALSE(m.Serialize(in, false)) << c.why;
        EXPECT_NE(in.status(), QDataStream::Ok) << c.why;
        EXPECT_EQ(Contents(m), (std::vector<double>{1, 2, 3, 4})) << c.why;
    }
}

// ---- CArray2D --------------------------------------------------------------------------------------

TEST(Array2D, NewArrayIsEmptyAndSetDataAllocatesRowMajor)
{
    CArray2D<double> a;
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_FALSE(a.IsValid());
    ASSERT_TRUE(a.SetData(2, 3));
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_FALSE(a.IsValid());
    a.Zero();
    EXPECT_TRUE(a.IsValid());
    a.At(1, 2) = 5;
    EXPECT_EQ(a.GetData()[2 + 1 * 3], 5);
    EXPECT_EQ(a.ToList(), (QList<double>{0, 0, 0, 0, 0, 5}));
}

TEST(Array2D, SetDataKeepsOrReplacesAsTheShapeSays)
{
    CArray2D<int> a;
    ASSERT_TRUE(a.SetData(2, 2));
    a.Zero();
    a.At(0, 1) = 9;
    int* data = a.GetData();

    // Same shape: contents and flag stay.
    EXPECT_TRUE(a.SetData(2, 2));
    EXPECT_EQ(a.GetData(), data);
    EXPECT_EQ(a.At(0, 1), 9);
    EXPECT_TRUE(a.IsValid());

    // A dimension that is not positive: true and nothing changes.
    for (auto shape : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-3, 4}}) {
        EXPECT_TRUE(a.SetData(shape.first, shape.second));
        EXPECT_EQ(a.GetRows(), 2);
        EXPECT_EQ(a.At(0, 1), 9);
    }

    // Another shape: new contents, not valid until cleared or copied.
    EXPECT_TRUE(a.SetData(3, 1));
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_FALSE(a.IsValid());

    // Above 0x7FFFFFFF elements: false and empty, even though it held data.
    EXPECT_FALSE(a.SetData(70000, 70000));
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetRows(), 0);
    EXPECT_EQ(a.GetCols(), 0);
    EXPECT_EQ(a.GetSize(), 0);
}

TEST(Array2D, FailedAllocationIsLoggedAndLeavesTheArrayEmpty)
{
    // 2^30 elements of 1 MiB each: within the element limit, but 2^50 bytes are more than any
    // address space holds, so the allocation fails at once.
    struct Block
    {
        char bytes[1 << 20];
    };
    CTestLogSink log;
    CArray2D<Block> a;
    ASSERT_TRUE(a.SetData(1, 1));
    EXPECT_FALSE(a.SetData(1 << 15, 1 << 15));
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetRows(), 0);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, QStringLiteral("CArray2D::SetData() memory allocation failure (bytes): 1125899906842624"));
    EXPECT_EQ(lines[0].level, kLogComprehensive);

    // Above 0x7FFFFFFF elements the array is refused before any allocation is tried: nothing
    // is logged.
    log.Clear();
    EXPECT_FALSE(a.SetData(70000, 70000));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Array2D, CopiesTakeShapeContentsAndValidity)
{
    CArray2D<double> source;
    source.SetData(2, 2);
    source.Zero();
    source.At(1, 0) = 3.5;

    CArray2D<double> target;
    target.SetData(5, 5);
    EXPECT_TRUE(target.CopyFrom(source));
    EXPECT_EQ(target.GetRows(), 2);
    EXPECT_TRUE(target.IsValid());
    EXPECT_EQ(target.ToList(), source.ToList());
    EXPECT_NE(target.GetData(), source.GetData());

    CArray2D<double> copied(source);
    EXPECT_EQ(copied.ToList(), source.ToList());

    // Copying an empty array empties the target.
    EXPECT_TRUE(target.CopyFrom(CArray2D<double>()));
    EXPECT_EQ(target.GetData(), nullptr);
    EXPECT_EQ(target.GetSize(), 0);
    EXPECT_TRUE(target.ToList().isEmpty());

    target.Free();
    target.Zero();  // nothing to clear
    EXPECT_FALSE(target.IsValid());
}
