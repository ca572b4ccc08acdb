// The store's rows saved with the object tree and read back, in both archive forms, and
// documents whose stored sizes do not fit their data.

#include "CompactListModeSystem/BlockDeflate.h"
#include "CompactListModeSystem/CRCColumn.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CRCGroupCompression.h"
#include "CompactListModeSystem/CRowColumn.h"
#include "CompactListModeSystem/FreshColumnEntry.h"
#include "CompactListModeSystem/RowColumnStream.h"

#include "SmartSystem/ArchiveTestSupport.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "Utilities/ParallelBlocks.h"
#include "support/FailingWrites.h"
#include "support/HeapBytes.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <thread>

namespace {

using RowTable = CRowColumn::RowTable;
using archivetest::LoadBytes;
using archivetest::LoadFile;
using archivetest::SaveBytes;
using archivetest::SaveFile;

constexpr quint32 kNotify = CPropertyManager::kNotifyAlways;

CRCGroup* AddGroup(CRowColumn& table, const QString& name, qint32 type, qint32 columns, qint32 high, qint32 bits = 0)
{
    auto* group = new CRCGroup(name, QString());
    group->SetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey, high, kNotify);
    group->SetIntProperty(CRCGroup::kLowRelativeNumberOfColumnsKey, 0, kNotify);
    table.SetGroupType(group, columns, type, bits);
    return group;
}

// A table with one group of every element type 0 .. 9, all bytes of every row filled.
void MakeTableOfEveryType(CRowColumn& table, qint32 rows, qint32 usedRows)
{
    table.SetIntProperty(CRowColumn::kHighRelativeNumberOfRowsKey, 3, kNotify);
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, rows, kNotify);
    for (qint32 type = 0; type <= 9; ++type)
        AddGroup(table, QStringLiteral("T%1").arg(type), type, type == 9 ? 11 : 3, 2);
    RowTable data = table.LockData();
    ASSERT_NE(data, nullptr);
    std::mt19937 random(1234);
    for (qint32 g = 0; g < 10; ++g) {
        const CRCGroup* group = table.GetGroup(g);
        for (qint32 r = 0; r < table.GetAllocatedRows(); ++r)
            for (qsizetype i = 0; i < group->GetStride(); ++i)
                data[r][g][i] = quint8(random());
    }
    table.SetUsedRows(usedRows);
    table.UnlockData();
}

TEST(RowColumnArchive, EveryElementTypeRoundTripsInBothForms)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CRowColumn saved(QStringLiteral("Table"), QString());
    MakeTableOfEveryType(saved, 40, 37);
    QList<quint32> crcs;
    for (qint32 g = 0; g < 10; ++g)
        crcs.append(saved.GetGroup(g)->GetDataCrc());

    for (int format : {int(CArchive::kBinary), int(CArchive::kXml)}) {
        SCOPED_TRACE(format);
        const QString path = folder.filePath(QStringLiteral("table%1").arg(format));
        ASSERT_EQ(SaveFile(&saved, path, format), 0);
        for (qint32 g = 0; g < 10; ++g)
            EXPECT_FALSE(saved.GetGroup(g)->HasProperty(CRCGroup::kSerializeColumnDataKey));

        CRowColumn loaded;
        ASSERT_EQ(LoadFile(&loaded, path, format), 0);
        ASSERT_EQ(loaded.GetChildCount(), 10);
        EXPECT_EQ(loaded.GetUsedRows(), 37);
        EXPECT_EQ(loaded.GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), 40);
        RowTable original = saved.LockData();
        RowTable data = loaded.LockData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(loaded.GetUsedRows(), 37);
        for (qint32 g = 0; g < 10; ++g) {
            CRCGroup* group = loaded.GetGroup(g);
            ASSERT_NE(group, nullptr);
            EXPECT_FALSE(group->HasProperty(CRCGroup::kSerializeColumnDataKey)) << g;
            EXPECT_EQ(group->GetIntProperty(CRCGroup::kGroupTypeKey), g);
            EXPECT_EQ(group->GetElementType(), g);
            EXPECT_EQ(group->GetDataCrc(), crcs.at(g)) << g;
            const qsizetype bytes = group->GetBytesPerRow();
            for (qint32 r = 0; r < 37; ++r)
                ASSERT_EQ(std::memcmp(data[r][g], original[r][g], std::size_t(bytes)), 0) << "group " << g << " row " << r;
            // Rows beyond the used ones are not stored.
            for (qint32 r = 37; r < loaded.GetAllocatedRows(); ++r)
                for (qsizetype i = 0; i < group->GetStride(); ++i)
                    ASSERT_EQ(data[r][g][i], 0) << "group " << g << " row " << r;
        }
        saved.UnlockData();
        loaded.UnlockData();
    }
}

TEST(RowColumnArchive, WithoutSerializeDataNoRowsAreSaved)
{
    CRowColumn saved(QStringLiteral("Table"), QString());
    MakeTableOfEveryType(saved, 20, 20);
    saved.SetBoolProperty(CRowColumn::kSerializeDataKey, false, kNotify);
    const QByteArray bytes = SaveBytes(&saved);
    ASSERT_FALSE(bytes.isEmpty());
    CRowColumn withData(QStringLiteral("Table"), QString());
    MakeTableOfEveryType(withData, 20, 20);
    EXPECT_LT(bytes.size() + 1000, SaveBytes(&withData).size());

    CRowColumn loaded;
    ASSERT_EQ(LoadBytes(&loaded, bytes), 0);
    EXPECT_FALSE(loaded.GetBoolProperty(CRowColumn::kSerializeDataKey));
    RowTable data = loaded.LockData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(loaded.GetUsedRows(), 0);
    for (qint32 g = 0; g < 10; ++g) {
        EXPECT_FALSE(loaded.GetGroup(g)->HasProperty(CRCGroup::kSerializeColumnDataKey));
        EXPECT_EQ(loaded.GetGroup(g)->GetDataCrc(), 0u);
        EXPECT_EQ(data[0][g][0], 0);
    }
    loaded.UnlockData();
}

// A group whose layout changed after its last allocation (a change the next lock would allocate)
// is saved in the layout its properties state, so that the file reads again: with the rows the
// allocation keeps (the columns both layouts have; none for another element type) and the new
// columns empty.  The blocks of a table in use stay: that group is saved without its rows, the
// table's other groups with theirs.
TEST(RowColumnArchive, AGroupChangedSinceItsAllocationIsSavedInTheLayoutItStates)
{
    constexpr qint32 kRows = 6;
    const struct
    {
        const char* name;
        qint32 columns;  // asked for after the rows were written
        quint32 notify;
        qint32 type;  // asked for after the rows were written
        bool inUse;  // the table stays locked through the save
        qint32 keptColumns;  // the columns whose rows the file gives back
    } cases[] = {
        {"more columns, announced", 5, kNotify, CRCGroup::kFloat, false, 2},
        {"more columns, set silently", 5, CPropertyManager::kSilent, CRCGroup::kFloat, false, 2},
        {"fewer columns", 1, kNotify, CRCGroup::kFloat, false, 1},
        {"another element type", 2, kNotify, CRCGroup::kDouble, false, 0},
        {"more columns of a table in use", 5, kNotify, CRCGroup::kFloat, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRowColumn saved(QStringLiteral("Table"), QString());
        saved.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kRows, kNotify);
        CRCGroup* changed = AddGroup(saved, QStringLiteral("Changed"), CRCGroup::kFloat, 2, 0);
        AddGroup(saved, QStringLiteral("Kept"), CRCGroup::kFloat, 1, 0);
        RowTable data = saved.LockData();
        ASSERT_NE(data, nullptr);
        for (qint32 r = 0; r < kRows; ++r) {
            const float values[] = {float(r + 1), float(-(r + 1)), float(100 + r)};
            std::memcpy(data[r][0], values, 2 * sizeof(float));
            std::memcpy(data[r][1], values + 2, sizeof(float));
        }
        saved.SetUsedRows(kRows);
        if (!c.inUse)
            saved.UnlockData();
        if (c.type != CRCGroup::kFloat)
            changed->SetElementType(c.type, 0);
        changed->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, c.columns, c.notify);
        const QByteArray bytes = SaveBytes(&saved);
        if (c.inUse)
            saved.UnlockData();
        ASSERT_FALSE(bytes.isEmpty());

        CRowColumn loaded;
        ASSERT_EQ(LoadBytes(&loaded, bytes), 0) << CSerializeError::Instance()->GetMessage().toStdString();
        RowTable read = loaded.LockData();
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(loaded.GetUsedRows(), kRows);
        const CRCGroup* group = loaded.GetGroup(0);
        ASSERT_EQ(group->GetRequestedColumns(), c.columns);
        ASSERT_EQ(group->GetElementType(), c.type);
        for (qint32 r = 0; r < kRows; ++r) {
            for (qint32 column = 0; column < c.columns; ++column) {
                const double expected = column >= c.keptColumns ? 0.0 : column == 0 ? r + 1 : -(r + 1);
                double value = 0;
                if (c.type == CRCGroup::kDouble) {
                    std::memcpy(&value, read[r][0] + column * 8, 8);
                } else {
                    float single = 0;
                    std::memcpy(&single, read[r][0] + column * 4, 4);
                    value = single;
                }
                EXPECT_EQ(value, expected) << "row " << r << " column " << column;
            }
            float kept = 0;
            std::memcpy(&kept, read[r][1], 4);
            EXPECT_EQ(kept, float(100 + r)) << "row " << r;
        }
        loaded.UnlockData();
    }
}

// The column objects an allocation plans are made only when someone asks for the group's children
// (a table opened and closed again never makes them), and then they are the columns the allocation
// would have made: counted, named as planned, leaving the table's layout as it is, and saved alike
// whether they were asked for before the save or made by it.
TEST(RowColumnArchive, PlannedColumnsAreMadeWhenFirstAskedFor)
{
    const auto allocated = [](CRowColumn& table) {
        table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 6, kNotify);
        AddGroup(table, QStringLiteral("Floats"), CRCGroup::kFloat, 2, 3);
        AddGroup(table, QStringLiteral("Bits"), CRCGroup::kBit, 9, 10);
        ASSERT_EQ(table.PerformMemoryAllocations(), 0);
    };
    CRowColumn asked(QStringLiteral("Table"), QString());
    CRowColumn unasked(QStringLiteral("Table"), QString());
    const qsizetype before = CActionManager::InstanceCount();
    allocated(asked);
    allocated(unasked);
    EXPECT_EQ(CActionManager::InstanceCount(), before + 4);  // the groups, no column
    EXPECT_EQ(unasked.FindChildByClassName(QStringLiteral("CRowColumn")), nullptr);
    EXPECT_EQ(CActionManager::InstanceCount(), before + 4);

    // A base name set after the plan names nothing of it.
    CRCGroup* bits = asked.GetGroup(1);
    bits->SetStringProperty(CSmartObject::kChildBaseNameKey, QStringLiteral("Bit"), kNotify);
    ASSERT_EQ(bits->GetChildCount(), 19);
    EXPECT_EQ(bits->GetChildAt(0)->GetName(), QStringLiteral("Child 0"));
    EXPECT_EQ(bits->GetChildAt(18)->GetName(), QStringLiteral("Child 18"));
    EXPECT_EQ(asked.GetGroup(0)->GetChild(QStringLiteral("Child 4")), asked.GetGroup(0)->GetChildAt(4));
    EXPECT_EQ(CActionManager::InstanceCount(), before + 4 + 24);
    EXPECT_FALSE(asked.IsPending());
    const qint32 builds = bits->GetBlockBuilds();
    ASSERT_EQ(asked.PerformMemoryAllocations(), 0);
    EXPECT_EQ(bits->GetBlockBuilds(), builds);

    unasked.GetGroup(1)->SetStringProperty(CSmartObject::kChildBaseNameKey, QStringLiteral("Bit"), kNotify);
    const QByteArray bytes = SaveBytes(&unasked);
    EXPECT_EQ(SaveBytes(&asked), bytes);
    CRowColumn loaded;
    ASSERT_EQ(LoadBytes(&loaded, bytes), 0);
    ASSERT_EQ(loaded.GetGroup(1)->GetChildCount(), 19);
    EXPECT_EQ(loaded.GetGroup(1)->GetChildAt(18)->GetName(), QStringLiteral("Child 18"));
}

// The entry a column writes into its group's block, alone (class definition and body).
QByteArray ColumnEntry(CDumbObject* column)
{
    QByteArray bytes;
    CArchive archive(&bytes, CArchive::kStoring);
    archivetest::WriteObject(&archive, column);
    return bytes;
}

// The pattern of a fresh column's entry gives, for any name, the bytes a column the group makes
// under that name writes, and recognises exactly those: a column that differs from a fresh one in
// anything, or bytes that end before the entry does, are no match.
TEST(FreshColumnEntry, GivesAndRecognisesTheEntriesOfFreshColumns)
{
    const FreshColumnEntry& fresh = FreshColumnEntry::Get();
    ASSERT_TRUE(fresh.IsUsable());
    for (const QString& name : {QStringLiteral("Child 0"), QStringLiteral("FL1-H \u00b5m/\u03bb"), QStringLiteral("x"),
                                QString(200, QLatin1Char('w'))}) {
        SCOPED_TRACE(name.left(20).toStdString());
        const std::unique_ptr<CRCColumn> column(new CRCColumn(name, QString()));
        const QByteArray bytes = ColumnEntry(column.get());
        EXPECT_EQ(fresh.EntryBytes(name), bytes);
        QString found;
        qint64 length = 0;
        const QByteArray followed = bytes + QByteArray("\xCD\xCD\x00\x00", 4);
        ASSERT_TRUE(fresh.Match(followed.constData(), followed.size(), found, length));
        EXPECT_EQ(found, name);
        EXPECT_EQ(length, bytes.size());
        EXPECT_FALSE(fresh.Match(bytes.constData(), bytes.size() - 1, found, length));
    }
    struct Case
    {
        const char* what;
        std::function<void(CRCColumn&)> change;
    };
    const Case cases[] = {
        {"renamed (its user name stays)", [](CRCColumn& c) { c.SetStringProperty(CLinkageSystem::kNameKey, QStringLiteral("FSC-A"), kNotify); }},
        {"described", [](CRCColumn& c) { c.SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("Scatter"), kNotify); }},
        {"coloured", [](CRCColumn& c) { c.SetUIntProperty(CDumbObject::kColorKey, 0xFF00FF00u, kNotify); }},
        {"without a name", [](CRCColumn& c) {
             c.SetStringProperty(CLinkageSystem::kNameKey, QString(), kNotify);
             c.SetStringProperty(CDumbObject::kUserNameKey, QString(), kNotify);
         }},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        const std::unique_ptr<CRCColumn> column(new CRCColumn(QStringLiteral("Child 3"), QString()));
        entry.change(*column);
        const QByteArray bytes = ColumnEntry(column.get());
        QString found;
        qint64 length = 0;
        EXPECT_FALSE(fresh.Match(bytes.constData(), bytes.size(), found, length));
    }
}

// A group read from a binary document keeps the columns stored exactly as it would make them as
// pending columns: no object is made for them until someone asks for the group's children, and
// then they are named and valued as the document said, in its order.  A column that differs from a
// fresh one (renamed, described) is read into an object, and the pending columns before it are
// made with it, so that the order holds.  The document is saved again byte for byte, before and
// after the columns are made, and its XML form reads the same columns, every one an object.
TEST(RowColumnArchive, ColumnsStoredAsTheGroupMakesThemAreReadAsPendingColumns)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    treetest::CTestRoot root;
    auto* saved = new CRowColumn(QStringLiteral("Table"), QString());
    ASSERT_TRUE(root.AddChild(saved));
    saved->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 4, kNotify);
    CRCGroup* group = AddGroup(*saved, QStringLiteral("Floats"), CRCGroup::kFloat, 3, 4);
    ASSERT_EQ(saved->PerformMemoryAllocations(), 0);
    ASSERT_EQ(group->GetChildCount(), 7);
    struct Column
    {
        QString name;
        QString description;
    };
    // Column 1 renamed (its user name stays "Child 1"), column 2 a fresh column under a name of
    // its own, column 4 described; the spare columns as the allocation made them.
    const QList<Column> expected = {
        {QStringLiteral("Child 0"), QString()}, {QStringLiteral("FSC-A"), QString()},
        {QStringLiteral("SSC-A"), QString()},   {QStringLiteral("Child 3"), QString()},
        {QStringLiteral("Child 4"), QStringLiteral("Spare")}, {QStringLiteral("Child 5"), QString()},
        {QStringLiteral("Child 6"), QString()},
    };
    // A binary read makes the objects of columns 0 to 4: the two that differ and those before them.
    constexpr qint32 kObjectsWhenRead = 5;
    ASSERT_EQ(group->RenameColumn(1, QStringLiteral("FSC-A")), 0);
    group->RemoveChild(group->GetChildAt(2));
    ASSERT_TRUE(group->AddChild(new CRCColumn(QStringLiteral("SSC-A"), QString()), group->GetChildAt(2)));
    group->GetChildAt(4)->SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("Spare"), kNotify);
    const QByteArray bytes = SaveBytes(saved);
    const QString xmlPath = folder.filePath(QStringLiteral("table.xml"));
    ASSERT_EQ(SaveFile(saved, xmlPath, CArchive::kXml), 0);
    const QByteArray xml = archivetest::ReadAll(xmlPath);

    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        treetest::CTestRoot other;
        auto* loaded = new CRowColumn(QStringLiteral("Table"), QString());
        ASSERT_TRUE(other.AddChild(loaded));
        const QString reread = folder.filePath(QStringLiteral("reread.xml"));
        // The document saved again in the form it was read from.
        const auto saveAgain = [&] {
            if (binary)
                return SaveBytes(loaded);
            return SaveFile(loaded, reread, CArchive::kXml) == 0 ? archivetest::ReadAll(reread) : QByteArray();
        };
        const qsizetype before = CActionManager::InstanceCount();
        ASSERT_EQ(binary ? LoadBytes(loaded, bytes) : LoadFile(loaded, xmlPath, CArchive::kXml), 0);
        ASSERT_EQ(loaded->GetChildCount(), 1);
        // The group, and the columns up to the last one that differs from a fresh one.
        EXPECT_EQ(CActionManager::InstanceCount() - before, 1 + (binary ? kObjectsWhenRead : 7));
        EXPECT_EQ(saveAgain(), binary ? bytes : xml);

        CRCGroup* read = loaded->GetGroup(0);
        ASSERT_EQ(read->GetChildCount(), expected.size());
        EXPECT_EQ(CActionManager::InstanceCount() - before, 1 + 7);
        for (qsizetype i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            CDumbObject* column = read->GetChildAt(qint32(i));
            EXPECT_EQ(column->GetName(), expected[i].name);
            EXPECT_EQ(read->GetChild(expected[i].name), column);
            EXPECT_EQ(column->GetStringProperty(CDumbObject::kUserNameKey), i == 1 ? QStringLiteral("Child 1") : expected[i].name);
            EXPECT_EQ(column->GetStringProperty(CDumbObject::kDescriptionKey), expected[i].description);
        }
        EXPECT_EQ(saveAgain(), binary ? bytes : xml);
    }
}

// A damaged document that names a column twice reads it once, the second entry into the object of
// the first, as every children block reads a name it has met, whether the second entry is as a
// fresh column or not: a column pending under a name is no second place for it.  The group then
// holds one column fewer, and its allocation plans the missing one under its own name.
TEST(RowColumnArchive, AColumnNamedTwiceInADocumentIsReadOnce)
{
    CRowColumn saved(QStringLiteral("Table"), QString());
    saved.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 4, kNotify);
    AddGroup(saved, QStringLiteral("Floats"), CRCGroup::kFloat, 2, 3);
    ASSERT_EQ(saved.PerformMemoryAllocations(), 0);
    const QByteArray bytes = SaveBytes(&saved);
    const FreshColumnEntry& fresh = FreshColumnEntry::Get();
    const QByteArray last = fresh.EntryBytes(QStringLiteral("Child 4"));
    ASSERT_EQ(bytes.count(last), 1);

    for (const QString& description : {QString(), QStringLiteral("Again")}) {
        SCOPED_TRACE(description.toStdString());
        // The last entry becomes a second "Child 1".
        const std::unique_ptr<CRCColumn> again(new CRCColumn(QStringLiteral("Child 1"), QString()));
        if (!description.isNull())
            again->SetStringProperty(CDumbObject::kDescriptionKey, description, kNotify);
        const QByteArray entry = ColumnEntry(again.get());
        QByteArray damaged = bytes;
        damaged.replace(damaged.indexOf(last), last.size(), entry);

        CRowColumn loaded(QStringLiteral("Table"), QString());
        ASSERT_EQ(LoadBytes(&loaded, damaged), 0);
        CRCGroup* read = loaded.GetGroup(0);
        ASSERT_EQ(loaded.PerformMemoryAllocations(), 0);
        ASSERT_EQ(read->GetChildCount(), 5);
        for (qint32 i = 0; i < 5; ++i)
            EXPECT_EQ(read->GetChildAt(i)->GetName(), QStringLiteral("Child %1").arg(i));
        EXPECT_EQ(read->GetChildAt(1)->GetStringProperty(CDumbObject::kDescriptionKey), description);
        QByteArray expected = bytes;
        expected.replace(fresh.EntryBytes(QStringLiteral("Child 1")), entry);
        EXPECT_EQ(SaveBytes(&loaded), expected);
    }
}

TEST(RowColumnArchive, BytesPreparedForAnotherArchiveAreNeverSaved)
{
    CRowColumn saved(QStringLiteral("Table"), QString());
    MakeTableOfEveryType(saved, 30, 30);
    QList<quint32> crcs;
    for (qint32 g = 0; g < 10; ++g)
        crcs.append(saved.GetGroup(g)->GetDataCrc());
    // Bytes left behind by a save that never wrote the groups (another archive, since gone):
    // a well-formed stream of other rows, which a later save must not take for the group's.
    const QByteArray foreign = qCompress(QByteArray(4000, char(0x5A)), 6);
    {
        QByteArray scratch;
        CArchive other(&scratch, CArchive::kStoring);
        for (qint32 g = 0; g < 10; ++g)
            saved.GetGroup(g)->SetPreparedColumnData(other, foreign);
    }
    for (const bool wholeTable : {true, false}) {
        SCOPED_TRACE(wholeTable ? "table" : "group alone");
        if (wholeTable) {
            CRowColumn loaded;
            ASSERT_EQ(LoadBytes(&loaded, SaveBytes(&saved)), 0);
            ASSERT_EQ(loaded.GetChildCount(), 10);
            for (qint32 g = 0; g < 10; ++g)
                EXPECT_EQ(loaded.GetGroup(g)->GetDataCrc(), crcs.at(g)) << g;
        } else {
            CRCGroup* group = saved.GetGroup(4);
            QByteArray scratch;
            CArchive other(&scratch, CArchive::kStoring);
            group->SetPreparedColumnData(other, foreign);
            const QByteArray bytes = SaveBytes(group);
            // The group's own rows are what the save stores.
            EXPECT_FALSE(bytes.contains(foreign));
            EXPECT_TRUE(bytes.contains(group->CompressedColumnData()));
        }
    }
}

// A table whose compression of its groups together gives no bytes for them, as when zlib fails
// for want of memory.
class CTableWhoseSharedCompressionFails : public CRowColumn
{
public:
    using CRowColumn::CRowColumn;
    void PrepareSerialize(CArchive& archive) override
    {
        CRowColumn::PrepareSerialize(archive);
        if (archive.IsStoring())
            for (qint32 g = 0; g < GetChildCount(); ++g)
                GetGroup(g)->SetPreparedColumnData(archive, QByteArray());
    }
};

TEST(RowColumnArchive, GroupsLeftWithoutCompressedRowsCompressThemThemselves)
{
    CTableWhoseSharedCompressionFails saved(QStringLiteral("Table"), QString());
    MakeTableOfEveryType(saved, 30, 30);
    CRowColumn plain(QStringLiteral("Table"), QString());
    MakeTableOfEveryType(plain, 30, 30);
    // The rows are saved, not an empty value in their place: the document is the one the table
    // gives when the compression works.
    const QByteArray bytes = SaveBytes(&saved);
    const QByteArray expected = SaveBytes(&plain);
    EXPECT_TRUE(bytes == expected) << bytes.size() << " bytes saved, " << expected.size() << " expected";
    CRowColumn loaded;
    ASSERT_EQ(LoadBytes(&loaded, bytes), 0);
    ASSERT_EQ(loaded.GetChildCount(), 10);
    EXPECT_EQ(loaded.GetUsedRows(), 30);
    for (qint32 g = 0; g < 10; ++g)
        EXPECT_EQ(loaded.GetGroup(g)->GetDataCrc(), plain.GetGroup(g)->GetDataCrc()) << g;
}

TEST(RowColumnArchive, LockDataRefusesWhileTheTableIsRead)
{
    CRowColumn saved(QStringLiteral("Table"), QString());
    MakeTableOfEveryType(saved, 5, 5);
    QByteArray bytes = SaveBytes(&saved);
    CRowColumn table(QStringLiteral("Table"), QString());
    CArchive* archive = CArchive::BeginMemoryArchive(CArchive::kLoading, &bytes);
    ASSERT_NE(archive, nullptr);
    table.PrepareSerialize(*archive);
    EXPECT_TRUE(table.IsLoading());
    qint32 code = 99;
    EXPECT_EQ(table.LockData(&code), nullptr);
    EXPECT_EQ(code, 99);
    // A read that never finished leaves the table usable once the archive has ended.
    CArchive::EndArchive();
    EXPECT_FALSE(table.IsLoading());
    EXPECT_NE(table.LockData(&code), nullptr);
    EXPECT_EQ(code, 0);
    table.UnlockData();
}

// A saved table of one float group whose stored values a test replaces: the group never had a
// block, so the save writes SerializeColumnData as the test set it.
QByteArray CraftedTable(qint32 requestedRows, qint32 highRows, qint32 usedRows, qint32 type, qint32 bits,
                        qint32 columns, const QByteArray& columnData)
{
    CRowColumn table(QStringLiteral("Crafted"), QString());
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, requestedRows, CPropertyManager::kSilent);
    table.SetIntProperty(CRowColumn::kHighRelativeNumberOfRowsKey, highRows, CPropertyManager::kSilent);
    table.SetIntProperty(CRowColumn::kUsedNumberOfRowsKey, usedRows, CPropertyManager::kSilent);
    auto* group = new CRCGroup(QStringLiteral("G"), QString());
    group->SetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey, 0, CPropertyManager::kSilent);
    table.SetGroupType(group, columns, CRCGroup::kFloat);
    group->SetIntProperty(CRCGroup::kGroupTypeKey, type, CPropertyManager::kSilent);
    group->SetIntProperty(CRCGroup::kGroupTypeSizeKey, bits, CPropertyManager::kSilent);
    group->SetByteArrayProperty(CRCGroup::kSerializeColumnDataKey, columnData, CPropertyManager::kSilent);
    return SaveBytes(&table);
}

// Big-endian floats 1, 2, 3, ... for rows x columns.
QByteArray FloatStream(qint32 rows, qint32 columns)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(8);
    for (qint32 i = 0; i < rows * columns; ++i)
        stream << float(i + 1);
    return bytes;
}

struct CraftedCase
{
    const char* name;
    qint32 requestedRows;
    qint32 highRows;
    qint32 usedRows;
    qint32 type;
    qint32 bits;
    QByteArray columnData;
    qint32 expectedUsed;
    qint32 expectedRowsWithData;
    bool refused = false;  // the read fails with the archive's bad-format error
    const char* reason = nullptr;  // in the error's message, when given
};

// Bytes of no pattern: what deflate cannot shrink.
QByteArray Noise(qsizetype size, unsigned seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    std::mt19937 random(seed);
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

TEST(RowColumnArchive, CraftedSizesLoadWithoutOverrunOrAreRefused)
{
    QByteArray hugePrefix = qCompress(FloatStream(2, 2), 6);
    qToBigEndian<quint32>(0x80000000u, hugePrefix.data());
    QByteArray damaged = qCompress(FloatStream(4, 2), 6);
    damaged.truncate(damaged.size() / 2);
    QByteArray understated = qCompress(FloatStream(8, 2), 6);
    qToBigEndian<quint32>(8u, understated.data());  // inflates to more than it declares
    // 36 KB of rows whose length field claims a thousand times as many, as deflate could make of
    // them at most: a table that asks for exactly those rows is refused once the data have
    // inflated, before its rows are allocated (then it would take over 100 MB).
    const QByteArray held = Noise(36 * 1024, 11);
    const qint32 claimedRows = held.size() * 1000 / 8;
    QByteArray claimed = qCompress(held, 6);
    qToBigEndian<quint32>(quint32(claimedRows * 8), claimed.data());
    const CraftedCase cases[] = {
        {"length field the data do not hold", claimedRows, 0, claimedRows, 6, 32, claimed, 0, 0, true,
         "holds 36864 bytes of data"},
        {"matching", 10, 0, 4, 6, 32, qCompress(FloatStream(4, 2), 6), 4, 4},
        {"length prefix of 2^31", 10, 0, 4, 6, 32, hugePrefix, 4, 0, true},
        {"fewer bytes than rows", 10, 0, 8, 6, 32, qCompress(FloatStream(3, 2), 6), 8, 3, true},
        // The stored count comes down to the rows requested (read after it), within the 12 allocated:
        // then the data hold more rows than stated.
        {"used rows above the rows allocated", 10, 2, 1000, 6, 32, qCompress(FloatStream(1000, 2), 6), 10, 0, true},
        {"used rows above allocated, data fitting", 10, 2, 1000, 6, 32, qCompress(FloatStream(10, 2), 6), 10, 10},
        {"width not of the element type", 10, 0, 4, 6, 8, qCompress(FloatStream(4, 2), 6), 0, 0, true,
         "which no group holds"},
        {"unknown element type", 10, 0, 4, 77, 32, qCompress(FloatStream(4, 2), 6), 0, 0, true, "which no group holds"},
        {"damaged compression", 10, 0, 4, 6, 32, damaged, 4, 0, true, "are damaged"},
        {"inflating beyond its length", 10, 0, 4, 6, 32, understated, 4, 0, true},
        {"no rows", 0, 0, 4, 6, 32, qCompress(FloatStream(4, 2), 6), 0, 0, true},
        {"negative used rows", 10, 0, -7, 6, 32, qCompress(FloatStream(4, 2), 6), 0, 0, true},
        {"impossible row count", 2147483000, 600, 4, 6, 32, qCompress(FloatStream(4, 2), 6), 0, 0, true},
        // Rows that no stored data back: a table of a few hundred bytes that asks for 240 MB of
        // them reads its stored rows alone (the rest waits for its first use), room to grow of
        // the usual size is allocated with the read, and rows that could never be granted are
        // refused.
        {"240 MB of rows for 4 stored", 9990000, 10000, 4, 6, 32, qCompress(FloatStream(4, 2), 6), 4, 4},
        {"spare rows beyond the allowance, none stored", 0, 1000000, 0, 6, 32, QByteArray(), 0, 0},
        {"a billion rows, none stored", 1000000000, 0, 0, 6, 32, QByteArray(), 0, 0, true,
         "more than a table read from a file may hold"},
        {"spare rows within the allowance", 50000, 10000, 4, 6, 32, qCompress(FloatStream(4, 2), 6), 4, 4},
        {"impossible element width", 10, 0, 4, 6, 1 << 30, qCompress(FloatStream(4, 2), 6), 0, 0, true},
        {"negative element width", 10, 0, 4, 6, -32, qCompress(FloatStream(4, 2), 6), 0, 0, true},
        {"three bytes of data", 10, 0, 4, 6, 32, QByteArray("abc"), 4, 0, true},
    };
    for (const CraftedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = CraftedTable(c.requestedRows, c.highRows, c.usedRows, c.type, c.bits, 2, c.columnData);
        ASSERT_FALSE(bytes.isEmpty());
        CRowColumn loaded;
        if (c.refused) {
            // Refused before a block is allocated for the stored counts.
            EXPECT_EQ(LoadBytes(&loaded, bytes), int(CSerializeError::kBadFileFormat));
            if (c.reason) {
                EXPECT_TRUE(CSerializeError::Instance()->GetMessage().contains(QLatin1String(c.reason)))
                    << CSerializeError::Instance()->GetMessage().toStdString();
            }
            EXPECT_FALSE(loaded.IsLoading());
            EXPECT_EQ(loaded.GetAllocatedRows(), 0);
            for (qint32 g = 0; g < loaded.GetChildCount(); ++g)
                EXPECT_EQ(loaded.GetGroup(g)->GetBlock(), nullptr);
            continue;
        }
        ASSERT_EQ(LoadBytes(&loaded, bytes), 0);
        EXPECT_FALSE(loaded.IsLoading());
        // The read allocates no more rows than its data back, or the usual room to grow.
        EXPECT_LE(qint64(loaded.GetAllocatedRows()), std::max<qint64>(qint64(c.usedRows), CRowColumn::kOpenSpareRows));
        ASSERT_EQ(loaded.GetChildCount(), 1);
        EXPECT_FALSE(loaded.GetGroup(0)->HasProperty(CRCGroup::kSerializeColumnDataKey));
        EXPECT_EQ(loaded.GetUsedRows(), c.expectedUsed);
        if (c.expectedRowsWithData == 0 && c.expectedUsed == 0)
            continue;
        const CRCGroup* group = loaded.GetGroup(0);
        ASSERT_NE(group->GetBlock(), nullptr);
        if (group->GetBitsPerElement() != 32)
            continue;
        for (qint32 r = 0; r < group->GetAllocatedRows(); ++r) {
            for (qint32 column = 0; column < 2; ++column) {
                float value;
                std::memcpy(&value, group->GetBlock() + r * group->GetStride() + column * 4, 4);
                const float expected = r < c.expectedRowsWithData ? float(r * 2 + column + 1) : 0.0f;
                ASSERT_EQ(value, expected) << "row " << r << " column " << column;
            }
        }
    }
}

// A table the program wrote with rows asked for beyond those it stores (a template keeps its
// packet's size and no events) reads back with the request as it was saved, allocating no more
// than its stored rows; the capacity is granted when the table is first used, with the stored
// rows kept.
TEST(RowColumnArchive, RowsAskedForBeyondTheStoredOnesAreGrantedAtFirstUse)
{
    struct Case
    {
        const char* name;
        qint32 requested;
        qint32 stored;
    } cases[] = {{"a template of a million rows", 1000000, 0}, {"ten million rows, five stored", 10000000, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRowColumn written(QStringLiteral("ListModeBuffer"), QString());
        written.SetIntProperty(CRowColumn::kHighRelativeNumberOfRowsKey, 1000, kNotify);
        written.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, c.requested, kNotify);
        AddGroup(written, QStringLiteral("Params"), CRCGroup::kFloat, 12, 2);
        AddGroup(written, QStringLiteral("States"), CRCGroup::kBit, 40, 8);
        AddGroup(written, QStringLiteral("Ids"), CRCGroup::kInt32, 2, 0);
        RowTable data = written.LockData();
        ASSERT_NE(data, nullptr);
        for (qint32 r = 0; r < c.stored; ++r)
            reinterpret_cast<float*>(data[r][0])[3] = float(r + 7);
        written.SetUsedRows(c.stored);
        written.UnlockData();
        const QByteArray bytes = SaveBytes(&written);
        ASSERT_FALSE(bytes.isEmpty());

        CRowColumn loaded;
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(LoadBytes(&loaded, bytes), 0) << CSerializeError::Instance()->GetMessage().toStdString();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_EQ(loaded.GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), c.requested);
        EXPECT_EQ(loaded.GetUsedRows(), c.stored);
        EXPECT_EQ(loaded.GetAllocatedRows(), c.stored);
        EXPECT_EQ(loaded.GetHeldRows(), c.stored);
        for (qint32 g = 0; g < loaded.GetChildCount(); ++g)
            EXPECT_LE(loaded.GetGroup(g)->GetAllocatedRows(), c.stored);

        data = loaded.LockData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(loaded.GetHeldRows(), -1);
        EXPECT_EQ(loaded.GetCurrentRows(), c.requested);
        EXPECT_GE(loaded.GetAllocatedRows(), c.requested);
        EXPECT_EQ(loaded.GetUsedRows(), c.stored);
        for (qint32 r = 0; r < c.stored; ++r)
            EXPECT_EQ(reinterpret_cast<float*>(data[r][0])[3], float(r + 7)) << "row " << r;
        // The last row asked for is there to be written.
        reinterpret_cast<float*>(data[c.requested - 1][0])[11] = 1.0f;
        loaded.UnlockData();
        // Saved again, it states what it stated before.
        CRowColumn again;
        ASSERT_EQ(LoadBytes(&again, SaveBytes(&loaded)), 0);
        EXPECT_EQ(again.GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), c.requested);
        EXPECT_EQ(again.GetUsedRows(), c.stored);
    }
}

// A group is read only in a layout the program makes, and with no more columns than a group
// holds: anything else is refused before a block or a column is made for it, however few rows
// the table stores (a group of no type with wide elements would take gigabytes once the table
// grows; every column is an object, so a million of them take seconds to make and copy).
TEST(RowColumnArchive, GroupsOfALayoutNoGroupHoldsAreRefused)
{
    const struct
    {
        const char* name;
        qint32 type;
        qint32 bits;
        qint64 columns;
        bool refused;
    } cases[] = {
        {"floats", CRCGroup::kFloat, 32, 2, false},
        {"doubles", CRCGroup::kDouble, 64, 2, false},
        {"bits", CRCGroup::kBit, 1, 2, false},
        {"a bit field of 12 bits", CRCGroup::kBitField, 12, 2, false},
        {"the widest bit field", CRCGroup::kBitField, 512, 2, false},
        {"a group never typed", -1, -1, 0, true},
        {"a bit field wider than any", CRCGroup::kBitField, 513, 2, true},
        {"no type with elements of 24832 bits", -1, 24832, 2, true},
        {"no type with elements of 8 bits", -1, 8, 2, true},
        {"an unknown type code", 10, 8, 2, true},
        {"doubles of 32 bits", CRCGroup::kDouble, 32, 2, true},
        {"the most columns a table holds", CRCGroup::kBit, 1, CRowColumn::kMaxOpenColumns, false},
        {"one column more", CRCGroup::kBit, 1, CRowColumn::kMaxOpenColumns + 1, true},
        {"a million columns", CRCGroup::kBit, 1, 1000000, true},
        {"negative columns", CRCGroup::kFloat, 32, -5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = CraftedTable(10, 0, 0, c.type, c.bits, qint32(c.columns), QByteArray());
        ASSERT_FALSE(bytes.isEmpty());
        CRowColumn loaded;
        if (c.refused) {
            EXPECT_EQ(LoadBytes(&loaded, bytes), int(CSerializeError::kBadFileFormat));
            const QString message = CSerializeError::Instance()->GetMessage();
            EXPECT_TRUE(message.contains(QLatin1String("group \"G\""))) << message.toStdString();
            EXPECT_FALSE(loaded.IsLoading());
            EXPECT_EQ(loaded.GetAllocatedRows(), 0);
            for (qint32 g = 0; g < loaded.GetChildCount(); ++g) {
                EXPECT_EQ(loaded.GetGroup(g)->GetBlock(), nullptr);
                EXPECT_EQ(loaded.GetGroup(g)->GetChildCount(), 0);
            }
            continue;
        }
        ASSERT_EQ(LoadBytes(&loaded, bytes), 0);
        ASSERT_EQ(loaded.GetChildCount(), 1);
        const CRCGroup* group = loaded.GetGroup(0);
        EXPECT_EQ(group->GetIntProperty(CRCGroup::kGroupTypeKey), c.type);
        EXPECT_EQ(group->GetIntProperty(CRCGroup::kGroupTypeSizeKey), c.bits);
        EXPECT_EQ(group->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey), c.columns);
    }

    // The limit holds for the table's groups together (every group's spare columns counted), not
    // for each alone.
    for (const qint32 spare : {0, 1}) {
        SCOPED_TRACE(spare);
        CRowColumn table(QStringLiteral("Wide"), QString());
        table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 10, CPropertyManager::kSilent);
        for (const char* name : {"A", "B"}) {
            auto* group = new CRCGroup(QString::fromLatin1(name), QString());
            group->SetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey, spare, CPropertyManager::kSilent);
            table.SetGroupType(group, qint32(CRowColumn::kMaxOpenColumns / 2), CRCGroup::kBit);
        }
        const QByteArray bytes = SaveBytes(&table);
        CRowColumn loaded;
        if (spare == 0) {
            EXPECT_EQ(LoadBytes(&loaded, bytes), 0);
            continue;
        }
        EXPECT_EQ(LoadBytes(&loaded, bytes), int(CSerializeError::kBadFileFormat));
        const QString asked = QStringLiteral("ask for %1 columns").arg(CRowColumn::kMaxOpenColumns + 2);
        EXPECT_TRUE(CSerializeError::Instance()->GetMessage().contains(asked))
            << CSerializeError::Instance()->GetMessage().toStdString();
        EXPECT_EQ(loaded.GetAllocatedRows(), 0);
    }
}

// A group's saved bytes are made block by block from its rows: they must be those of its whole
// stream form compressed, for rows of any size against the blocks' edges.
TEST(RowColumnArchive, SavedBytesAreThoseOfTheWholeStreamForm)
{
    struct Layout
    {
        const char* name;
        qint32 type;
        qint32 columns;
        qint32 bits;
    };
    const Layout layouts[] = {
        {"12 floats (48 bytes)", CRCGroup::kFloat, 12, 0},
        {"7 doubles (56 bytes)", CRCGroup::kDouble, 7, 0},
        {"11 bits (2 bytes)", CRCGroup::kBit, 11, 0},
        {"5 bytes", CRCGroup::kByte, 5, 0},
        {"7 bit fields of 13 bits (14 bytes)", CRCGroup::kBitField, 7, 13},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        CRowColumn table(QStringLiteral("Table"), QString());
        // Three blocks and a part of rows.
        const qint64 perRow = zv::rowcolumn::StreamBytesPerRow(layout.type, layout.bits ? layout.bits
                                                                         : CRCGroup::BitsOfType(layout.type, 0),
                                                               layout.columns, CRCGroup::kSavedStreamVersion);
        ASSERT_GT(perRow, 0);
        const qint32 kRows = qint32(3 * zv::rowcolumn::kBlockBytes / perRow + 1001);
        table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kRows, kNotify);
        CRCGroup* group = AddGroup(table, QStringLiteral("G"), layout.type, layout.columns, 1, layout.bits);
        RowTable data = table.LockData();
        ASSERT_NE(data, nullptr);
        std::mt19937 random(99);
        for (qint32 r = 0; r < kRows; ++r)
            for (qsizetype i = 0; i < group->GetStride(); ++i)
                data[r][0][i] = quint8(random() % 5);
        table.SetUsedRows(kRows - 3);
        table.UnlockData();
        const QByteArray stream = group->SavedColumnStream();
        ASSERT_GT(stream.size(), 2 * zv::rowcolumn::kBlockBytes);
        EXPECT_TRUE(group->CompressedColumnData()
                    == zv::rowcolumn::CompressInBlocks(stream, CRCGroup::kCompressionLevel, 1,
                                                       CRCGroup::kCompressionSearch));
    }
}

// A save writes a large group's rows to the file block by block as they are compressed: beside
// the blocks in flight it holds nothing of them, neither the compressed rows of every group nor
// those of one.  The heap, sampled all through the write of a table of six large groups of noise
// (which barely compresses), stays well below the compressed rows of one group.
TEST(RowColumnArchive, ASaveHoldsNoGroupsCompressedRowsBeyondTheBlocksInFlight)
{
    if (!zvtest::AllocatorCountsBytes())
        GTEST_SKIP() << "the allocator's books are not the program's";
    constexpr qint32 kGroups = 6;
    constexpr qint32 kColumns = 16;
    constexpr qint32 kRows = 262144;  // 16 MiB of rows a group
    CRowColumn table(QStringLiteral("Table"), QString());
    table.SetIntProperty(CRowColumn::kHighRelativeNumberOfRowsKey, 0, kNotify);
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kRows, kNotify);
    for (qint32 g = 0; g < kGroups; ++g)
        AddGroup(table, QStringLiteral("G%1").arg(g), CRCGroup::kFloat, kColumns, 0);
    {
        RowTable data = table.LockData();
        ASSERT_NE(data, nullptr);
        std::mt19937 random(67);
        for (qint32 g = 0; g < kGroups; ++g) {
            const CRowColumn::GroupSpan span = table.GetGroupSpan(g);
            for (qint64 i = 0; i < qint64(kRows) * span.stride / 4; ++i)
                reinterpret_cast<quint32*>(span.row0)[i] = quint32(random());
        }
        table.SetUsedRows(kRows);
        table.UnlockData();
    }
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.dat"));
    const std::size_t before = zvtest::BytesInUse();
    std::atomic<bool> writing{true};
    std::atomic<std::size_t> most{before};
    std::thread sampler([&] {
        while (writing.load()) {
            most.store(std::max(most.load(), zvtest::BytesInUse()));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const int saved = SaveFile(&table, path, CArchive::kBinary);
    writing.store(false);
    sampler.join();
    ASSERT_EQ(saved, 0);
    const qint64 fileBytes = QFileInfo(path).size();
    const qint64 groupBytes = qint64(kRows) * kColumns * 4;
    ASSERT_GT(fileBytes, kGroups * groupBytes * 9 / 10) << "noise barely compresses";
    // The blocks in flight (each slot of the ring a block of input and its deflated bytes), zlib's
    // state on every thread (a block's size at level 1) and a few MiB for the threads' own heaps;
    // a save that held one group's compressed rows would need those rows beyond this (and twice
    // them while they grow).
    const qint64 ring =
        qint64(zv::MachineThreads()) * (2 * zv::rowcolumn::kBlocksInFlight + 1) * zv::rowcolumn::kBlockBytes;
    const qint64 slack = qint64(4) << 20;
    ASSERT_LT(slack, fileBytes / kGroups) << "the bound tells a group's rows held from none";
    EXPECT_LT(qint64(most.load() - before), ring + slack);

    // And the rows read back as saved.
    CRowColumn loaded(QStringLiteral("Loaded"), QString());
    ASSERT_EQ(LoadFile(&loaded, path, CArchive::kBinary), 0);
    ASSERT_EQ(loaded.GetUsedRows(), kRows);
    ASSERT_NE(loaded.LockData(), nullptr);
    for (qint32 g = 0; g < kGroups; ++g) {
        const CRowColumn::GroupSpan want = table.GetGroupSpan(g);
        const CRowColumn::GroupSpan got = loaded.GetGroupSpan(g);
        ASSERT_EQ(got.stride, want.stride);
        EXPECT_EQ(std::memcmp(got.row0, want.row0, size_t(groupBytes)), 0) << "group " << g;
    }
    loaded.UnlockData();
}

// A table's groups, compressed as the file is written and their blocks put straight into it, give
// the very bytes of a save that holds each group's compressed rows whole and writes them as one
// value (as a save into a device other than a file does), and those bytes are the group's
// compressed rows.
TEST(RowColumnArchive, RowsWrittenAsTheyAreCompressedGiveTheBytesOfRowsWrittenWhole)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    constexpr qint32 kRows = 200000;
    table.SetIntProperty(CRowColumn::kHighRelativeNumberOfRowsKey, 0, kNotify);
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kRows, kNotify);
    AddGroup(table, QStringLiteral("Floats"), CRCGroup::kFloat, 12, 1);
    AddGroup(table, QStringLiteral("Bytes"), CRCGroup::kByte, 3, 0);
    AddGroup(table, QStringLiteral("Bits"), CRCGroup::kBit, 5, 0);
    {
        RowTable data = table.LockData();
        ASSERT_NE(data, nullptr);
        std::mt19937 random(98);
        for (qint32 g = 0; g < table.GetChildCount(); ++g) {
            const CRowColumn::GroupSpan span = table.GetGroupSpan(g);
            for (qint64 i = 0; i < qint64(kRows) * span.stride; ++i)
                span.row0[i] = quint8(random() % (g == 0 ? 256 : 7));
        }
        table.SetUsedRows(kRows - 11);
        table.UnlockData();
    }
    // More blocks than the threads keep in flight: the group is compressed as it is written, while
    // the two small ones are compressed together beforehand.
    ASSERT_GT(qint64(kRows - 11) * 12 * 4, 16 * zv::rowcolumn::kBlocksInFlight * zv::rowcolumn::kBlockBytes);
    const QTemporaryDir dir;
    const QString streamed = dir.filePath(QStringLiteral("streamed.dat"));
    const QString whole = dir.filePath(QStringLiteral("whole.dat"));
    ASSERT_EQ(SaveFile(&table, streamed, CArchive::kBinary), 0);
    {
        // Writes through a device that forwards to the file: the rows go as one value.
        const zvtest::CFailingWrites forwarding(0);
        ASSERT_EQ(SaveFile(&table, whole, CArchive::kBinary), 0);
    }
    const QByteArray bytes = archivetest::ReadAll(streamed);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes == archivetest::ReadAll(whole));
    for (qint32 g = 0; g < table.GetChildCount(); ++g) {
        const QByteArray compressed = table.GetGroup(g)->CompressedColumnData();
        QByteArray value(4, Qt::Uninitialized);
        qToBigEndian<quint32>(quint32(compressed.size()), value.data());
        EXPECT_TRUE(bytes.contains(value + compressed)) << "group " << g;
    }
    CRowColumn loaded(QStringLiteral("Loaded"), QString());
    ASSERT_EQ(LoadFile(&loaded, streamed, CArchive::kBinary), 0);
    ASSERT_EQ(loaded.GetUsedRows(), kRows - 11);
    for (qint32 g = 0; g < table.GetChildCount(); ++g)
        EXPECT_TRUE(loaded.GetGroup(g)->SavedColumnStream() == table.GetGroup(g)->SavedColumnStream()) << g;
}

// A saved table is the same file whatever number of threads the save had: at one thread every
// group compresses itself, at more the small ones are compressed together beforehand and the
// large ones block by block as they are written, with more or fewer blocks in flight.  Each file
// reads back as the rows saved.
TEST(RowColumnArchive, ASaveGivesTheSameBytesAtEveryNumberOfThreads)
{
    CRowColumn table(QStringLiteral("Table"), QString());
    constexpr qint32 kRows = 120000;
    table.SetIntProperty(CRowColumn::kHighRelativeNumberOfRowsKey, 0, kNotify);
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, kRows, kNotify);
    // From 22 blocks of rows (the floats) down to one or two (the bytes, the bits).
    AddGroup(table, QStringLiteral("Floats"), CRCGroup::kFloat, 12, 1);
    AddGroup(table, QStringLiteral("Doubles"), CRCGroup::kDouble, 3, 0);
    AddGroup(table, QStringLiteral("Bytes"), CRCGroup::kByte, 3, 0);
    AddGroup(table, QStringLiteral("Bits"), CRCGroup::kBit, 5, 0);
    {
        RowTable data = table.LockData();
        ASSERT_NE(data, nullptr);
        std::mt19937 random(116);
        for (qint32 g = 0; g < table.GetChildCount(); ++g) {
            const CRowColumn::GroupSpan span = table.GetGroupSpan(g);
            // Noise in the first rows, runs after them: blocks of either kind.
            for (qint64 i = 0; i < qint64(kRows) * span.stride; ++i)
                span.row0[i] = i < qint64(kRows / 2) * span.stride ? quint8(random()) : quint8(i / 997 % 3);
        }
        table.SetUsedRows(kRows - 5);
        table.UnlockData();
    }
    struct ThreadLimit
    {
        explicit ThreadLimit(qint32 threads) : previous(zv::LimitMachineThreads(threads)) {}
        ~ThreadLimit() { zv::LimitMachineThreads(previous); }
        qint32 previous;
    };
    const QTemporaryDir dir;
    QByteArray first;
    for (const qint32 threads : {1, 2, 5, 16}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const QString path = dir.filePath(QStringLiteral("table%1.dat").arg(threads));
        {
            const ThreadLimit limit(threads);
            ASSERT_EQ(zv::MachineThreads(), threads);
            ASSERT_EQ(SaveFile(&table, path, CArchive::kBinary), 0);
        }
        const QByteArray bytes = archivetest::ReadAll(path);
        ASSERT_GT(bytes.size(), qint64(kRows / 2) * 12 * 4) << "the noise is in the file";
        if (first.isEmpty())
            first = bytes;
        EXPECT_TRUE(bytes == first) << "differs from the file saved at one thread";
        CRowColumn loaded(QStringLiteral("Loaded"), QString());
        ASSERT_EQ(LoadFile(&loaded, path, CArchive::kBinary), 0);
        ASSERT_EQ(loaded.GetUsedRows(), kRows - 5);
        for (qint32 g = 0; g < table.GetChildCount(); ++g)
            EXPECT_TRUE(loaded.GetGroup(g)->SavedColumnStream() == table.GetGroup(g)->SavedColumnStream())
                << "group " << g;
    }
}

// A small table of two groups of doubles, noise in every row.
void MakeSmallTable(CRowColumn& table, qint32 rows, unsigned seed)
{
    table.SetIntProperty(CRowColumn::kHighRelativeNumberOfRowsKey, 0, kNotify);
    table.SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, rows, kNotify);
    AddGroup(table, QStringLiteral("Values"), CRCGroup::kDouble, 4, 0);
    AddGroup(table, QStringLiteral("Counts"), CRCGroup::kInt32, 2, 0);
    RowTable data = table.LockData();
    ASSERT_NE(data, nullptr);
    std::mt19937 random(seed);
    for (qint32 g = 0; g < table.GetChildCount(); ++g) {
        const CRowColumn::GroupSpan span = table.GetGroupSpan(g);
        for (qint64 i = 0; i < qint64(rows) * span.stride; ++i)
            span.row0[i] = quint8(random() % 5);
    }
    table.SetUsedRows(rows);
    table.UnlockData();
}

// The small groups of many tables of a tree compressed together before the tree is written: each
// group of a table the save stores has its bytes ready for that archive and no other (not those of
// a table whose data are not stored, nor of one that stores no children), and the file is the very
// one each table compressing its own groups gives.
TEST(RowColumnArchive, SmallTablesOfATreeCompressedTogetherGiveTheSameFile)
{
    CSmartObject root(QStringLiteral("Root"), QString());
    auto* branch = new CSmartObject(QStringLiteral("Branch"), QString());
    root.AddChild(branch);
    std::vector<CRowColumn*> stored;
    for (int t = 0; t < 3; ++t) {
        auto* table = new CRowColumn(QStringLiteral("Table %1").arg(t), QString());
        (t == 0 ? static_cast<CSmartObject&>(root) : *branch).AddChild(table);
        MakeSmallTable(*table, 6000 + 1000 * t, unsigned(t + 1));
        stored.push_back(table);
    }
    auto* unsaved = new CRowColumn(QStringLiteral("Unsaved data"), QString());
    branch->AddChild(unsaved);
    MakeSmallTable(*unsaved, 5000, 7);
    unsaved->SetBoolProperty(CRowColumn::kSerializeDataKey, false, kNotify);
    auto* childless = new CRowColumn(QStringLiteral("No children"), QString());
    branch->AddChild(childless);
    MakeSmallTable(*childless, 5000, 8);
    childless->SetBoolProperty(CSmartObject::kSerializeChildrenKey, false, kNotify);

    const QByteArray alone = SaveBytes(&root);
    ASSERT_FALSE(alone.isEmpty());
    QByteArray together;
    QByteArray other;
    ASSERT_EQ(archivetest::RunArchive([&] {
                  CArchive* archive = CArchive::BeginMemoryArchive(CArchive::kStoring, &together);
                  const CArchive foreign(&other, CArchive::kStoring);
                  CRowColumn::PrepareGroupDataOf({stored[0], unsaved, stored[1], childless, stored[2]}, *archive);
                  for (CRowColumn* table : stored)
                      for (qint32 g = 0; g < table->GetChildCount(); ++g) {
                          EXPECT_TRUE(table->GetGroup(g)->HasPreparedColumnData(*archive)) << table->GetName().toStdString();
                          EXPECT_FALSE(table->GetGroup(g)->HasPreparedColumnData(foreign));
                      }
                  for (CRowColumn* table : {unsaved, childless})
                      for (qint32 g = 0; g < table->GetChildCount(); ++g)
                          EXPECT_FALSE(table->GetGroup(g)->HasPreparedColumnData(*archive)) << table->GetName().toStdString();
                  archivetest::WriteObject(archive, &root);
              }),
              0);
    EXPECT_TRUE(together == alone);
    CSmartObject loaded(QStringLiteral("Loaded"), QString());
    ASSERT_EQ(LoadBytes(&loaded, together), 0);
    auto* table = dynamic_cast<CRowColumn*>(loaded.GetChild(QStringLiteral("Table 0")));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->GetGroup(0)->SavedColumnStream() == stored[0]->GetGroup(0)->SavedColumnStream());
}

// A tree whose root, when `ahead`, starts compressing its tables' rows beside the save as its
// save begins, the way a model document does; otherwise every table compresses its own rows.
class CRootCompressingAhead : public CSmartObject
{
public:
    using CSmartObject::CSmartObject;
    void PrepareSerialize(CArchive& archive) override
    {
        CSmartObject::PrepareSerialize(archive);
        if (ahead && archive.IsStoring())
            CRowColumn::StartGroupDataOf(tables, archive);
    }
    std::vector<CRowColumn*> tables;
    bool ahead = false;
};

// Adds a table of a large group of floats over many blocks, and smaller ones of bytes and bits.
CRowColumn* AddLargeTable(CSmartObject& parent, const QString& name, qint32 rows, unsigned seed)
{
    auto* table = new CRowColumn(name, QString());
    parent.AddChild(table);
    table->SetIntProperty(CRowColumn::kHighRelativeNumberOfRowsKey, 0, kNotify);
    table->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, rows, kNotify);
    AddGroup(*table, QStringLiteral("Floats"), CRCGroup::kFloat, 12, 1);
    AddGroup(*table, QStringLiteral("Bytes"), CRCGroup::kByte, 3, 0);
    AddGroup(*table, QStringLiteral("Bits"), CRCGroup::kBit, 5, 0);
    RowTable data = table->LockData();
    EXPECT_NE(data, nullptr);
    std::mt19937 random(seed);
    for (qint32 g = 0; data && g < table->GetChildCount(); ++g) {
        const CRowColumn::GroupSpan span = table->GetGroupSpan(g);
        for (qint64 i = 0; i < qint64(rows) * span.stride; ++i)
            span.row0[i] = i < qint64(rows / 2) * span.stride ? quint8(random()) : quint8(i / 997 % 3);
    }
    table->SetUsedRows(rows - 7);
    table->UnlockData();
    return table;
}

struct ThreadLimitForTest
{
    explicit ThreadLimitForTest(qint32 threads) : previous(zv::LimitMachineThreads(threads)) {}
    ~ThreadLimitForTest() { zv::LimitMachineThreads(previous); }
    qint32 previous;
};

// Rows compressed beside the save, small tables and large ones, give the file each table
// compressing its own rows as it is written gives, at every number of threads; every group the
// save stores that does not keep the threads busy by itself (and only those) waits for bytes of
// that archive, and nothing is left running.
TEST(RowColumnArchive, RowsCompressedBesideTheSaveGiveTheFileOfEachTableWrittenInTurn)
{
    struct Case
    {
        const char* name;
        bool large;  // a table of groups over many blocks beside the small ones
        bool smallAfter;
    };
    const Case cases[] = {{"small tables", false, true}, {"a large table first", true, true},
                          {"a large table alone", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRootCompressingAhead root(QStringLiteral("Root"), QString());
        auto* branch = new CSmartObject(QStringLiteral("Branch"), QString());
        root.AddChild(branch);
        std::vector<CRowColumn*> stored;
        if (c.large)
            stored.push_back(AddLargeTable(root, QStringLiteral("Large"), 150000, 5));
        for (int t = 0; c.smallAfter && t < 3; ++t) {
            auto* table = new CRowColumn(QStringLiteral("Table %1").arg(t), QString());
            branch->AddChild(table);
            MakeSmallTable(*table, 3000 + 1000 * t, unsigned(t + 11));
            stored.push_back(table);
        }
        auto* unsaved = new CRowColumn(QStringLiteral("Unsaved data"), QString());
        branch->AddChild(unsaved);
        MakeSmallTable(*unsaved, 2000, 7);
        unsaved->SetBoolProperty(CRowColumn::kSerializeDataKey, false, kNotify);
        root.tables = stored;
        root.tables.push_back(unsaved);
        for (const qint32 threads : {1, 2, 5, 16}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            const ThreadLimitForTest limit(threads);
            root.ahead = false;
            const QByteArray inTurn = SaveBytes(&root);
            ASSERT_FALSE(inTurn.isEmpty());
            root.ahead = true;
            QByteArray beside;
            QByteArray other;
            ASSERT_EQ(archivetest::RunArchive([&] {
                          CArchive* archive = CArchive::BeginMemoryArchive(CArchive::kStoring, &beside);
                          const CArchive foreign(&other, CArchive::kStoring);
                          CRowColumn::StartGroupDataOf(root.tables, *archive);
                          for (CRowColumn* table : stored)
                              for (qint32 g = 0; g < table->GetChildCount(); ++g) {
                                  // A group that keeps every thread busy by itself is compressed
                                  // as it is written.
                                  const CRCGroup* group = table->GetGroup(g);
                                  const bool ahead = qint64(group->GetUsedRowsInBlock()) * group->GetBytesPerRow()
                                                     <= threads * zv::rowcolumn::kBlockBytes;
                                  EXPECT_EQ(group->HasPreparedColumnData(*archive), ahead) << g;
                                  EXPECT_FALSE(group->HasPreparedColumnData(foreign));
                              }
                          for (qint32 g = 0; g < unsaved->GetChildCount(); ++g)
                              EXPECT_FALSE(unsaved->GetGroup(g)->HasPreparedColumnData(*archive));
                          archivetest::WriteObject(archive, &root);
                      }),
                      0);
            EXPECT_TRUE(beside == inTurn) << beside.size() << " bytes, " << inTurn.size() << " in turn";
            EXPECT_EQ(CRCGroupCompression::Running(), 0);
        }
    }
}

// An object whose save fails, while it is `failing`, as its entry begins: a save that stops at it.
class CFailingBeforeTables : public CSmartObject
{
public:
    using CSmartObject::CSmartObject;
    void PrepareSerialize(CArchive& archive) override
    {
        CSmartObject::PrepareSerialize(archive);
        if (failing && archive.IsStoring())
            throw CSerializeError::Set(CSerializeError::kBadFileFormat, QStringLiteral("failure made by the test"));
    }
    bool failing = false;
};

// A save that fails while its rows are compressed beside it: the rows can be written, moved into
// new blocks and freed at once after it (each waits for the compression that reads them), none of
// its bytes reach the next save, which gives the file of the rows as they are then, and once the
// groups let it go no compression is left running.
TEST(RowColumnArchive, ASaveFailingBesideItsCompressionLeavesTheRowsFreeAndTheNextSaveRight)
{
    struct Case
    {
        const char* name;
        bool objectFails;  // the save stops at an object before the tables
        int failAtWrite;
        bool failAtCommit;
    };
    const Case cases[] = {{"an object before the tables fails", true, 0, false},
                          {"first write refused", false, 1, false},
                          {"a later write refused", false, 3, false},
                          {"commit refused", false, 0, true}};
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tree.dat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ThreadLimitForTest limit(16);
        auto root = std::make_unique<CRootCompressingAhead>(QStringLiteral("Root"), QString());
        auto* failing = new CFailingBeforeTables(QStringLiteral("Failing"), QString());
        root->AddChild(failing);
        // The first tables' rows are compressed beside the save; the last one's floats keep the
        // threads busy by themselves and are compressed as they are written.
        std::vector<CRowColumn*> tables;
        for (int t = 0; t < 3; ++t)
            tables.push_back(AddLargeTable(*root, QStringLiteral("Ahead %1").arg(t), 80000, unsigned(3 + t)));
        CRowColumn* first = tables.back();
        CRowColumn* second = AddLargeTable(*root, QStringLiteral("Written"), 300000, 9);
        ASSERT_LT(qint64(80000) * 12 * 4, 16 * zv::rowcolumn::kBlockBytes);
        ASSERT_GT(qint64(300000) * 12 * 4, 16 * zv::rowcolumn::kBlockBytes);
        tables.push_back(second);
        root->tables = tables;
        const auto failSave = [&] {
            root->ahead = true;
            failing->failing = c.objectFails;
            const zvtest::CFailingWrites writes(c.failAtWrite, c.failAtCommit);
            EXPECT_NE(SaveFile(root.get(), path, CArchive::kBinary), 0);
            failing->failing = false;
        };
        const QByteArray firstRows = first->GetGroup(0)->SavedColumnStream();
        failSave();
        // Right away: a new block for the first table (the old one freed), new rows in the second.
        first->SetIntProperty(CRowColumn::kHighRelativeNumberOfRowsKey, 50000, kNotify);
        ASSERT_EQ(first->PerformMemoryAllocations(), 0);
        ASSERT_TRUE(first->GetGroup(0)->SavedColumnStream() == firstRows);
        {
            RowTable data = second->LockData();
            ASSERT_NE(data, nullptr);
            const CRowColumn::GroupSpan span = second->GetGroupSpan(1);
            for (qint64 i = 0; i < qint64(1000) * span.stride; ++i)
                span.row0[i] = quint8(i % 251);
            second->UnlockData();
        }
        ASSERT_EQ(SaveFile(root.get(), path, CArchive::kBinary), 0);
        const QByteArray next = archivetest::ReadAll(path);
        root->ahead = false;
        const QString inTurn = dir.filePath(QStringLiteral("in-turn.dat"));
        ASSERT_EQ(SaveFile(root.get(), inTurn, CArchive::kBinary), 0);
        ASSERT_FALSE(next.isEmpty());
        EXPECT_TRUE(archivetest::ReadAll(inTurn) == next) << "the next save is the tree's file as it is now";
        EXPECT_EQ(CRCGroupCompression::Running(), 0);

        // Failed again, and the tree goes at once: every block waits for the compression first.
        failSave();
        root.reset();
        EXPECT_EQ(CRCGroupCompression::Running(), 0);
    }
}

// Documents keep opening whatever form their rows were stored in: one stream at level 6 (the
// first documents), blocks at level 1 with zlib's usual search or with runs (later ones), and
// today's form; each gives the very rows saved, in a stream of several blocks.
TEST(RowColumnArchive, RowsStoredInEveryEarlierFormOpen)
{
    constexpr qint32 kRows = 150000;
    const QByteArray stream = FloatStream(kRows, 2);
    ASSERT_GT(stream.size(), 4 * zv::rowcolumn::kBlockBytes);
    using zv::rowcolumn::DeflateSearch;
    struct Form
    {
        const char* name;
        QByteArray compressed;
    };
    const Form forms[] = {
        {"one stream at level 6", qCompress(stream, 6)},
        {"blocks at level 1", zv::rowcolumn::CompressInBlocks(stream, 1, 4, DeflateSearch::Default)},
        {"blocks at level 1 with runs", zv::rowcolumn::CompressInBlocks(stream, 1, 4, DeflateSearch::Runs)},
        {"today's form", zv::rowcolumn::CompressInBlocks(stream, CRCGroup::kCompressionLevel, 4,
                                                         CRCGroup::kCompressionSearch)},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        CRowColumn loaded;
        ASSERT_EQ(LoadBytes(&loaded, CraftedTable(kRows, 0, kRows, CRCGroup::kFloat, 32, 2, form.compressed)), 0);
        ASSERT_EQ(loaded.GetUsedRows(), kRows);
        ASSERT_EQ(loaded.GetChildCount(), 1);
        EXPECT_TRUE(loaded.GetGroup(0)->SavedColumnStream() == stream);
    }
}

// The stream form made here must be byte for byte what a Qt data stream writes.
TEST(RowColumnStream, BytesAreThoseOfAQtDataStream)
{
    const quint8 rows[2][16] = {
        {0x01, 0x80, 0xFF, 0x7F, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x81, 0x92, 0xA3, 0xB4},
        {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78},
    };
    for (int version : {8, zv::rowcolumn::CurrentStreamVersion()}) {
        for (qint32 type = 0; type <= 9; ++type) {
            SCOPED_TRACE(testing::Message() << "version " << version << " type " << type);
            const qint32 bits = CRCGroup::BitsOfType(type, 0);
            const qint32 columns = type == 9 ? 11 : 16 * 8 / std::max(bits, 8) / 2;
            QByteArray expected;
            QDataStream stream(&expected, QIODevice::WriteOnly);
            stream.setVersion(version);
            for (const auto& row : rows) {
                for (qint32 c = 0; c < columns; ++c) {
                    const quint8* at = row + c * bits / 8;
                    switch (type) {
                    case 0: { qint16 v; std::memcpy(&v, at, 2); stream << v; break; }
                    case 1: { qint32 v; std::memcpy(&v, at, 4); stream << v; break; }
                    case 2: { qint64 v; std::memcpy(&v, at, 8); stream << v; break; }
                    case 3: { quint16 v; std::memcpy(&v, at, 2); stream << v; break; }
                    case 4: { quint32 v; std::memcpy(&v, at, 4); stream << v; break; }
                    case 5: { quint64 v; std::memcpy(&v, at, 8); stream << v; break; }
                    case 6: { float v; std::memcpy(&v, at, 4); stream << v; break; }
                    case 7: { double v; std::memcpy(&v, at, 8); stream << v; break; }
                    case 8: stream << quint8(*at); break;
                    default: break;
                    }
                }
                if (type == 9) {
                    stream << quint8(row[0]);
                    stream << quint8(row[1]);
                }
            }
            const QByteArray made =
                zv::rowcolumn::StreamRows(&rows[0][0], 16, 2, type, bits, columns, version);
            EXPECT_EQ(made.toHex(), expected.toHex());
            EXPECT_EQ(zv::rowcolumn::StreamCrc(&rows[0][0], 16, 2, type, bits, columns, version),
                      Crc32OfBytes(expected));

            quint8 back[2][16] = {};
            EXPECT_EQ(zv::rowcolumn::ReadStreamRows(made.constData(), made.size(), &back[0][0], 16, 2, type, bits,
                                                    columns, version),
                      2);
            const qint64 rowBytes = type == 9 ? 2 : qint64(columns) * bits / 8;
            for (int r = 0; r < 2; ++r)
                EXPECT_EQ(std::memcmp(back[r], rows[r], std::size_t(rowBytes)), 0) << r;
        }
    }
}

TEST(RowColumnStream, BitFieldsTakeWholeBytesPerColumn)
{
    // Two 12-bit fields packed into 3 bytes: 0xABC and 0x123.
    const quint8 row[3] = {0xBC, 0x3A, 0x12};
    EXPECT_EQ(zv::rowcolumn::StreamBytesPerRow(CRCGroup::kBitField, 12, 2, 8), 4);
    const QByteArray made = zv::rowcolumn::StreamRows(row, 3, 1, CRCGroup::kBitField, 12, 2, 8);
    EXPECT_EQ(made.toHex(), QByteArray("bc0a2301"));
    quint8 back[3] = {};
    EXPECT_EQ(zv::rowcolumn::ReadStreamRows(made.constData(), made.size(), back, 3, 1, CRCGroup::kBitField, 12, 2, 8), 1);
    EXPECT_EQ(std::memcmp(back, row, 3), 0);
    EXPECT_EQ(zv::rowcolumn::StreamBytesPerRow(6, 16, 2, 8), -1);
    EXPECT_EQ(zv::rowcolumn::StreamBytesPerRow(42, 16, 2, 8), -1);
    EXPECT_EQ(zv::rowcolumn::StreamBytesPerRow(6, 32, 2, 8), 8);
    EXPECT_EQ(zv::rowcolumn::StreamBytesPerRow(6, 32, 2, 18), 16);
}

}  // namespace
