// The packed forms of the model document's tables and of the compact compensation matrix: their
// exact bytes, the way back, and damaged or crafted bytes that must read as empty tables without
// a large allocation.

#include "StateModel/Document/ModelDocumentTables.h"

#include <QtCore/QDataStream>

#include <gtest/gtest.h>

namespace {

using namespace zv::modeldoc;

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

CMatrix<double> Matrix(qint32 rows, qint32 columns, std::initializer_list<double> values, int first, int second)
{
    CMatrix<double> matrix;
    if (rows > 0)
        matrix.SetSize(rows, columns, true, true);
    auto it = values.begin();
    for (qint32 r = 0; r < rows; ++r)
        for (qint32 c = 0; c < columns; ++c)
            matrix[r][c] = *it++;
    matrix.SetFirstTag(first);
    matrix.SetSecondTag(second);
    return matrix;
}

}  // namespace

TEST(ModelDocumentTables, TablesHaveTheirStreamBytes)
{
    FileIdTable files;
    files.insert(7, QStringLiteral("A"));
    files.insert(3, QString());
    // Count, then per entry the identifier and the text (byte length, UTF-16); a null text is
    // the length with all bits set.  The table's own order: by identifier.
    EXPECT_EQ(PackFileIdTable(files).toHex(' '), Hex("00000002 00000003 FFFFFFFF 00000007 00000002 0041").toHex(' '));

    StatisticsTable statistics;
    statistics.insert(5, 9);
    statistics.insert(-2, 1);
    EXPECT_EQ(PackStatisticsTable(statistics).toHex(' '),
              Hex("00000002 FFFFFFFE 00000001 00000005 00000009").toHex(' '));
    EXPECT_EQ(PackIndexList({2, -1}).toHex(' '), Hex("00000002 00000002 FFFFFFFF").toHex(' '));
    EXPECT_EQ(PackFileIdTable({}).toHex(), QByteArray("00000000"));

    // Marker, rows, columns, the values row after row, the two auxiliary integers.
    const CMatrix<double> matrix = Matrix(1, 2, {1.0, -2.0}, 3, 4);
    EXPECT_EQ(PackCompactMatrix(matrix).toHex(' '),
              Hex("0000 00000001 00000002 3FF0000000000000 C000000000000000 00000003 00000004").toHex(' '));
    EXPECT_EQ(PackCompactMatrix(CMatrix<double>()).toHex(' '), Hex("0000 00000000 00000000 00000000 00000000").toHex(' '));
}

TEST(ModelDocumentTables, TablesAndMatrixComeBackAsTheyWere)
{
    FileIdTable files;
    files.insert(11, QStringLiteral("tube 1.fcs"));
    files.insert(-4, QStringLiteral("Ünïcode ✓"));
    files.insert(0, QString());
    FileIdTable filesBack{{99, QStringLiteral("stale")}};
    ASSERT_TRUE(UnpackFileIdTable(PackFileIdTable(files), filesBack));
    EXPECT_EQ(filesBack, files);
    EXPECT_TRUE(filesBack.value(0).isNull());

    StatisticsTable statistics{{1, 10}, {2, -20}};
    StatisticsTable statisticsBack;
    ASSERT_TRUE(UnpackStatisticsTable(PackStatisticsTable(statistics), statisticsBack));
    EXPECT_EQ(statisticsBack, statistics);

    QList<qint32> indices{4, 0, 7};
    QList<qint32> indicesBack{1};
    ASSERT_TRUE(UnpackIndexList(PackIndexList(indices), indicesBack));
    EXPECT_EQ(indicesBack, indices);

    const CMatrix<double> matrix = Matrix(2, 3, {1, 0.25, -3, 4e-9, 5, 6}, -17, 2'000'000'000);
    CMatrix<double> back = Matrix(1, 1, {8}, 1, 1);
    ASSERT_TRUE(UnpackCompactMatrix(PackCompactMatrix(matrix), back));
    ASSERT_EQ(back.GetRows(), 2);
    ASSERT_EQ(back.GetCols(), 3);
    for (qint32 r = 0; r < 2; ++r)
        for (qint32 c = 0; c < 3; ++c)
            EXPECT_EQ(back[r][c], matrix[r][c]);
    EXPECT_EQ(back.GetFirstTag(), -17);
    EXPECT_EQ(back.GetSecondTag(), 2'000'000'000);

    // A 0 x 0 matrix keeps its auxiliary integers; empty bytes are an empty table.
    ASSERT_TRUE(UnpackCompactMatrix(PackCompactMatrix(Matrix(0, 0, {}, 5, 6)), back));
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_EQ(back.GetFirstTag(), 5);
    EXPECT_TRUE(UnpackFileIdTable(QByteArray(), filesBack));
    EXPECT_TRUE(filesBack.isEmpty());
}

TEST(ModelDocumentTables, DamagedTablesReadEmpty)
{
    struct Case
    {
        const char* what;
        const char* bytes;
    };
    const Case files[] = {
        {"count far beyond the bytes", "7FFFFFFF 00000001"},
        {"negative count", "FFFFFFFF"},
        {"text longer than the bytes", "00000001 00000001 7FFFFFF0 0041"},
        {"odd text length", "00000001 00000001 00000003 004100"},
        {"entry cut short", "00000002 00000001 00000002 0041 00000002"},
        {"count cut short", "0000"},
    };
    for (const Case& c : files) {
        FileIdTable table{{1, QStringLiteral("kept?")}};
        EXPECT_FALSE(UnpackFileIdTable(Hex(c.bytes), table)) << c.what;
        EXPECT_TRUE(table.isEmpty()) << c.what;
    }
    const Case lists[] = {
        {"count far beyond the bytes", "7FFFFFFF"},
        {"negative count", "80000000"},
        {"last entry cut short", "00000002 00000001 0000"},
    };
    for (const Case& c : lists) {
        QList<qint32> indices{3};
        StatisticsTable statistics{{1, 1}};
        EXPECT_FALSE(UnpackIndexList(Hex(c.bytes), indices)) << c.what;
        EXPECT_TRUE(indices.isEmpty()) << c.what;
        EXPECT_FALSE(UnpackStatisticsTable(Hex(c.bytes), statistics)) << c.what;
        EXPECT_TRUE(statistics.isEmpty()) << c.what;
    }
}

TEST(ModelDocumentTables, CraftedMatrixSizesReadAsAnEmptyMatrix)
{
    struct Row
    {
        const char* what;
        const char* bytes;
    };
    const Row rows[] = {
        {"negative rows", "0000 FFFFFFFF 00000001 3FF0000000000000 00000000 00000000"},
        {"negative columns", "0000 00000001 80000000 3FF0000000000000 00000000 00000000"},
        {"rows x columns overflowing 32 bits", "0000 7FFFFFFF 7FFFFFFF 00000000 00000000"},
        {"more elements than any compensation", "0000 00001000 00001000 00000000 00000000"},
        {"values beyond the bytes", "0000 00000002 00000002 3FF0000000000000 00000000 00000000"},
        {"auxiliary integers missing", "0000 00000001 00000001 3FF0000000000000"},
        {"header cut short", "0000 0000"},
    };
    for (const Row& row : rows) {
        CMatrix<double> matrix = Matrix(1, 1, {9}, 1, 2);
        EXPECT_FALSE(UnpackCompactMatrix(Hex(row.bytes), matrix)) << row.what;
        EXPECT_TRUE(matrix.IsEmpty()) << row.what;
        EXPECT_EQ(matrix.GetFirstTag(), 0) << row.what;
        EXPECT_EQ(matrix.GetSecondTag(), 0) << row.what;
    }

    // Read from a stream holding more than the matrix, the check uses the bytes it is told.
    QByteArray bytes = PackCompactMatrix(Matrix(1, 1, {2.5}, 0, 0)) + QByteArray(64, '\0');
    QDataStream stream(bytes);
    CMatrix<double> matrix;
    EXPECT_FALSE(ReadCompactMatrix(stream, 12, matrix));
    QDataStream again(bytes);
    ASSERT_TRUE(ReadCompactMatrix(again, bytes.size(), matrix));
    EXPECT_EQ(matrix[0][0], 2.5);
}
