// The library of stored Ostrel' maps and its manager: the array encoding and its damaged forms,
// saving and reading, the stored file's defaults, page and library columns, the count and merge
// of a build with its distribution back, the shape checks, the naming of the current file, the
// fixed children and the sheet without a main window.

#include "StateModel/ModelTestTree.h"
#include "StateModel/Maps/CAllSmartOstrelFiles.h"
#include "StateModel/Maps/CSmartOstrelFile.h"
#include "StateModel/Maps/CSmartOstrelManager.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/CSmartVpTree.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "support/ArchiveRoundTrip.h"
#include "support/CTestLogSink.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using F = CSmartOstrelFile;
using M = CSmartOstrelManager;
constexpr quint32 kSilent = CPropertyManager::kSilent;

// rows x cols with element (r, c) = base + r * cols + c.
CArray2D<float> Counting(int rows, int cols, float base)
{
    CArray2D<float> a;
    if (rows > 0 && cols > 0) {
        a.SetData(rows, cols);
        for (int i = 0; i < rows * cols; ++i)
            a.GetData()[i] = base + float(i);
        a.SetValid(true);
    }
    return a;
}

std::vector<float> Values(const CArray2D<float>& a)
{
    return a.GetData() ? std::vector<float>(a.GetData(), a.GetData() + a.GetSize()) : std::vector<float>();
}

std::vector<float> Rows(const CArray2D<float>& a, int first, int count)
{
    const float* at = a.GetData() + qint64(first) * a.GetCols();
    return std::vector<float>(at, at + qint64(count) * a.GetCols());
}

QStringList Names(int count, const char* stem = "CD")
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(i + 1);
    return names;
}

// A map graph's part of the tree: it answers the engine request with its engine, and holds the
// engine "tSNE System" and the manager "Ostrel' Manager".
class CMapHost : public CSmartObject
{
public:
    CMapHost() : CSmartObject(QStringLiteral("Map"), QString()) {}
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == CSmartTSNE::s_commandBase && engine) {
            packet->SetArg(QStringLiteral("SmartTSNE Address"), ObjectAddress(engine));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }
    CSmartTSNE* engine = nullptr;
};

struct LibraryFixture
{
    modeltest::ModelTestTree tree;
    CMapHost* host = new CMapHost;
    CSmartTSNE* engine = new CSmartTSNE(QStringLiteral("tSNE System"), QString());
    M* manager = new M(QStringLiteral("Ostrel' Manager"), QString());

    explicit LibraryFixture(bool withEngine = true)
    {
        tree.root->AddChild(host);
        if (withEngine) {
            host->engine = engine;
            engine->CurrentFileID = 4711;
            host->AddChild(engine);
        } else {
            delete engine;
            engine = nullptr;
        }
        host->AddChild(manager);
    }
    CAllSmartOstrelFiles* Files() const { return manager->GetAllFiles(); }

    // A stored file of events x names.size() measurements, added to the library; its input
    // values start at base, its info at base + 0.5, its map at -base.
    F* Store(int events, const QStringList& names, float base, bool active = true)
    {
        auto* file = dynamic_cast<F*>(Files()->CreateChild());
        const int columns = int(names.size());
        file->InputData = Counting(events, columns, base);
        file->EventInfo = Counting(events, 2, base + 0.5f);
        file->MappedData = Counting(events, 2, -base);
        file->SetIntProperty(F::kNumEventsKey, events, kSilent);
        file->SetIntProperty(F::kNumMeasurementsKey, columns, kSilent);
        file->SetIntProperty(F::kNumInfoKey, 2, kSilent);
        file->SetStringProperty(F::kMeasurementNamesKey, F::JoinNames(names), kSilent);
        file->SetBoolProperty(F::kActivateKey, active, kSilent);
        Files()->AddChild(file);
        return file;
    }
};

// --- Encoding --------------------------------------------------------------------------------------

TEST(OstrelArrays, EncodedAsACountAndBigEndianSingles)
{
    struct Case
    {
        const char* what;
        CArray2D<float> array;
        qsizetype size;
        QByteArray begins;
    };
    CArray2D<float> one = Counting(1, 1, 1.0f);
    CArray2D<float> negative = Counting(1, 1, -2.5f);
    const Case cases[] = {
        {"1000 x 12", Counting(1000, 12, 0.0f), 48004, QByteArray::fromHex("00002EE0")},
        {"the value 1.0", one, 8, QByteArray::fromHex("000000013F800000")},
        {"the value -2.5", negative, 8, QByteArray::fromHex("00000001C0200000")},
        {"empty mapped data", CArray2D<float>(), 4, QByteArray::fromHex("00000000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        F file;
        F::EncodeArray(file, F::kMappedDataKey, c.array);
        const QByteArray bytes = file.GetByteArrayProperty(F::kMappedDataKey);
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_TRUE(bytes.startsWith(c.begins));
        // Decoded over the same rows, the values come back; an empty key gives an empty array.
        CArray2D<float> back = Counting(3, 2, 7.0f);
        F::DecodeArray(file, F::kMappedDataKey, c.array.GetRows(), c.array.GetCols(), back, QStringLiteral("Test"));
        EXPECT_EQ(Values(back), Values(c.array));
        EXPECT_EQ(back.GetRows(), c.array.GetRows());
    }
}

TEST(OstrelArrays, DamagedKeysGiveAnEmptyArrayAndALogLine)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        qint64 rows;
        qint32 cols;
    };
    const Case cases[] = {
        {"a count of 0xFFFFFFFF over 8 bytes", QByteArray::fromHex("FFFFFFFF3F800000"), 1, 1},
        {"a length that is not 4 + 4N", QByteArray::fromHex("000000023F800000"), 2, 1},
        {"10 values for 3 measurements", CSmartTSNE::EncodeFloats(Counting(1, 10, 1.0f)), 3, 3},
        {"a whole count that is not the stored events", CSmartTSNE::EncodeFloats(Counting(4, 3, 1.0f)), 3, 3},
        {"no columns", CSmartTSNE::EncodeFloats(Counting(4, 3, 1.0f)), 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLogSink log;
        F file;
        file.SetByteArrayProperty(F::kInputDataKey, c.bytes, kSilent);
        CArray2D<float> array = Counting(2, 2, 1.0f);
        F::DecodeArray(file, F::kInputDataKey, c.rows, c.cols, array, QStringLiteral("CSmartOstrelFile"));
        EXPECT_EQ(array.GetData(), nullptr);
        EXPECT_EQ(array.GetRows(), 0);
        ASSERT_EQ(log.Texts().size(), 1);
        EXPECT_TRUE(log.Texts().first().contains(QStringLiteral("SOF_InputData"))) << log.Texts().first().toStdString();
    }
}

TEST(OstrelArrays, AStoredFileReadWithADamagedCountKeepsItsOtherArrays)
{
    F saved(QStringLiteral("File"), QString());
    saved.InputData = Counting(10, 3, 1.0f);
    saved.EventInfo = Counting(10, 2, 0.5f);
    saved.SetIntProperty(F::kNumEventsKey, 10, kSilent);
    saved.SetIntProperty(F::kNumMeasurementsKey, 3, kSilent);
    saved.SetIntProperty(F::kNumInfoKey, 2, kSilent);
    const QByteArray encoded = CSmartTSNE::EncodeFloats(saved.InputData);
    CTestLogSink log;
    F loaded;
    const int code = archivetest::RoundTrip(&saved, &loaded, CArchive::kBinary, [&](QByteArray& bytes) {
        const qsizetype at = bytes.indexOf(encoded);
        ASSERT_GE(at, 0);
        bytes[at] = char(0x40);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(loaded.InputData.GetData(), nullptr);
    EXPECT_EQ(Values(loaded.EventInfo), Values(saved.EventInfo));
    EXPECT_EQ(loaded.MappedData.GetData(), nullptr);
    EXPECT_TRUE(log.Texts().join(QLatin1Char('\n')).contains(QStringLiteral("SOF_InputData")));
    EXPECT_FALSE(loaded.HasProperty(F::kInputDataKey));
}

// --- Saving and reading -------------------------------------------------------------------------------

void ExpectNoArrayKeys(const CPropertyManager& object)
{
    for (const qint32 key : {F::kInputDataKey, F::kEventInfoKey, F::kMappedDataKey, M::kInputDataKey,
                             M::kEventInfoKey, M::kMappedDataKey})
        EXPECT_FALSE(object.HasProperty(key));
}

TEST(OstrelArchive, ALibraryOfTwoStoredFilesComesBackEqualWithNoArrayKeysLeft)
{
    for (const int format : archivetest::kBothFormats) {
        SCOPED_TRACE(archivetest::FormatName(format));
        LibraryFixture saved;
        saved.manager->SetBoolProperty(M::kActivateKey, true, kSilent);
        ASSERT_TRUE(saved.manager->SetCurrentData(Counting(6, 3, 100.0f), Counting(6, 2, 200.0f), Names(3)));
        saved.manager->MappedData = Counting(6, 2, 300.0f);
        saved.manager->SetStringProperty(M::kGroupNameKey, QStringLiteral("Tumor"), kSilent);
        F* first = saved.Store(5, Names(3), 1.0f);
        first->SetStringProperty(F::kFileNameKey, QStringLiteral("Day 1"), kSilent);
        first->SetUIntProperty(F::kGroupColorKey, 0xFF00FF00u, kSilent);
        F* second = saved.Store(4, Names(3), 50.0f, false);
        second->MappedData.Free();  // stored before its map was built
        second->SetIntProperty(F::kFileIDKey, 17, kSilent);
        const std::vector<float> before = Values(first->InputData);

        LibraryFixture loaded;
        ASSERT_EQ(archivetest::RoundTrip(saved.manager, loaded.manager, format), 0);
        EXPECT_EQ(Values(first->InputData), before) << "the save leaves the arrays as they were";
        ExpectNoArrayKeys(*saved.manager);
        ExpectNoArrayKeys(*loaded.manager);
        EXPECT_EQ(Values(loaded.manager->InputData), Values(saved.manager->InputData));
        EXPECT_EQ(loaded.manager->InputData.GetCols(), 3);
        EXPECT_EQ(Values(loaded.manager->EventInfo), Values(saved.manager->EventInfo));
        EXPECT_EQ(Values(loaded.manager->MappedData), Values(saved.manager->MappedData));
        EXPECT_EQ(loaded.manager->GetStringProperty(M::kGroupNameKey), QStringLiteral("Tumor"));
        EXPECT_EQ(loaded.manager->GetStringProperty(M::kMeasurementNamesKey), F::JoinNames(Names(3)));
        const QList<F*> files = loaded.Files()->GetFiles();
        const QList<F*> originals = saved.Files()->GetFiles();
        ASSERT_EQ(files.size(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            ExpectNoArrayKeys(*originals[i]);
            ExpectNoArrayKeys(*files[i]);
            EXPECT_EQ(Values(files[i]->InputData), Values(originals[i]->InputData));
            EXPECT_EQ(files[i]->InputData.GetRows(), originals[i]->InputData.GetRows());
            EXPECT_EQ(Values(files[i]->EventInfo), Values(originals[i]->EventInfo));
            EXPECT_EQ(Values(files[i]->MappedData), Values(originals[i]->MappedData));
            for (const qint32 key : {F::kActivateKey, F::kFileNameKey, F::kGroupNameKey, F::kFileColorKey,
                                     F::kGroupColorKey, F::kFileIDKey, F::kNumEventsKey, F::kNumMeasurementsKey,
                                     F::kNumInfoKey, F::kMeasurementNamesKey})
                EXPECT_EQ(files[i]->GetPropertyValue(key), originals[i]->GetPropertyValue(key)) << key;
        }
        EXPECT_EQ(files[1]->MappedData.GetData(), nullptr);
        // The read library still joins a build as the saved one did.
        EXPECT_EQ(loaded.Files()->CountEvents(6, 3, F::JoinNames(Names(3))), 11);
    }
}

TEST(OstrelArchive, TheFixedChildrenExistOnceAndStayUndeletableAfterARead)
{
    LibraryFixture saved;
    LibraryFixture loaded;
    ASSERT_EQ(archivetest::RoundTrip(saved.manager, loaded.manager, CArchive::kBinary), 0);
    for (M* manager : {saved.manager, loaded.manager}) {
        ASSERT_EQ(manager->GetChildCount(), 2);
        CDumbObject* files = manager->GetChild(QStringLiteral("All Ostrel Files"));
        CDumbObject* tree = manager->GetChild(QStringLiteral("VP Tree"));
        ASSERT_NE(dynamic_cast<CAllSmartOstrelFiles*>(files), nullptr);
        ASSERT_NE(dynamic_cast<CSmartVpTree*>(tree), nullptr);
        EXPECT_EQ(files->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
        EXPECT_EQ(tree->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
        manager->CreateChildren();
        EXPECT_EQ(manager->GetChildCount(), 2);
    }
}

// --- The stored file and the library ---------------------------------------------------------------------

// The rows of a property list: a heading's text (trimmed) or the key's caption, with whether the
// row is editable.
std::vector<std::pair<QString, bool>> SheetRows(CPropertyManager& object)
{
    std::vector<std::pair<QString, bool>> rows;
    for (CEditPropertyItem* item : object.GetPropertyItems()) {
        if (item->propertyId == 0)
            rows.emplace_back(item->headerText.trimmed(), false);
        else
            rows.emplace_back(CPropertyManager::FindPropertyDescriptor(item->propertyId)->alias,
                              item->lockState == CEditPropertyItem::Unlocked);
    }
    return rows;
}

TEST(OstrelStoredFile, ANewFileIsNamedFileActiveRedAndBlueWithNoEvents)
{
    CAllSmartOstrelFiles files(QStringLiteral("All Ostrel Files"), QString());
    std::unique_ptr<CDumbObject> made(files.CreateChild());
    auto* file = dynamic_cast<F*>(made.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetName(), QStringLiteral("File"));
    EXPECT_TRUE(file->GetStringProperty(CDumbObject::kDescriptionKey).isEmpty());
    EXPECT_TRUE(file->GetBoolProperty(F::kActivateKey));
    EXPECT_EQ(file->GetUIntProperty(F::kFileColorKey), 0xFFFF0000u);
    EXPECT_EQ(file->GetUIntProperty(F::kGroupColorKey), 0xFF0000FFu);
    EXPECT_EQ(file->GetIntProperty(F::kFileIDKey), 0);
    EXPECT_EQ(file->GetNumEvents(), 0);
    EXPECT_EQ(file->InputData.GetData(), nullptr);
    EXPECT_EQ(file->GetClassName(), QStringLiteral("CSmartOstrelFile"));
    EXPECT_EQ(file->GetClassVersion(), 0);

    const std::vector<std::pair<QString, bool>> expected = {
        {"Activate", true},          {"File Name", true},        {"Group Name", true},
        {"File Color", true},        {"Group Color", true},      {"ReadOnly Properties", false},
        {"Number of Events", false}, {"Number of Measurements", false}, {"Number of Info Units", false},
        {"Unique File ID", false}};
    EXPECT_EQ(SheetRows(*file), expected);
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(F::kFileColorKey)->prompt,
              QStringLiteral("Color associated with a file."));
}

TEST(OstrelStoredFile, TheLibraryEditorShowsNineColumnsTheLastFourLocked)
{
    CAllSmartOstrelFiles files(QStringLiteral("All Ostrel Files"), QString());
    QStringList titles;
    QList<qint32> modes;
    for (const CShowPropertyItem* column : files.GetShownProperties()) {
        titles << CPropertyManager::FindPropertyDescriptor(column->propertyId)->alias;
        modes << column->editMode;
    }
    EXPECT_EQ(titles, (QStringList{"Activate", "File Name", "Group Name", "File Color", "Group Color", "Unique File ID",
                                   "Number of Events", "Number of Measurements", "Number of Info Units"}));
    EXPECT_EQ(modes, (QList<qint32>{1, 1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST(OstrelStoredFile, CountEventsTakesActiveFilesOfTheSameMeasurementsInTheSameOrder)
{
    struct Case
    {
        const char* what;
        std::function<void(LibraryFixture&)> extra;
        qint32 expected;
    };
    const Case cases[] = {
        {"500 and 300 on the same names, one inactive, one on 11", [](LibraryFixture&) {}, 1800},
        {"the same 12 names in another order",
         [](LibraryFixture& f) {
             QStringList shuffled = Names(12);
             shuffled.swapItemsAt(0, 5);
             f.Store(250, shuffled, 9.0f);
         },
         1800},
        {"12 other names", [](LibraryFixture& f) { f.Store(250, Names(12, "FL"), 9.0f); }, 1800},
        {"a file whose input holds fewer rows than its events",
         [](LibraryFixture& f) {
             F* file = f.Store(250, Names(12), 9.0f);
             file->SetIntProperty(F::kNumEventsKey, 400, kSilent);
         },
         1800},
        {"a file whose info has three columns",
         [](LibraryFixture& f) {
             F* file = f.Store(250, Names(12), 9.0f);
             file->EventInfo = Counting(250, 3, 0.0f);
         },
         1800},
        {"a fourth fitting file", [](LibraryFixture& f) { f.Store(250, Names(12), 9.0f); }, 2050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryFixture f;
        f.Store(500, Names(12), 1.0f);
        f.Store(300, Names(12), 2.0f);
        f.Store(200, Names(12), 3.0f, false);
        f.Store(400, Names(11), 4.0f);
        c.extra(f);
        EXPECT_EQ(f.Files()->CountEvents(1000, 12, F::JoinNames(Names(12))), c.expected);
    }
}

// --- The manager's merge ---------------------------------------------------------------------------------

struct MergeFixture : LibraryFixture
{
    F* first = nullptr;
    F* second = nullptr;
    F* inactive = nullptr;
    F* other = nullptr;
    F* shortFile = nullptr;
    CArray2D<float> input = Counting(1000, 12, 0.0f);
    CArray2D<float> info = Counting(1000, 2, 0.25f);

    MergeFixture()
    {
        first = Store(500, Names(12), 100000.0f);
        inactive = Store(200, Names(12), 300000.0f, false);
        other = Store(400, Names(11), 400000.0f);
        shortFile = Store(100, Names(12), 500000.0f);
        shortFile->SetIntProperty(F::kNumEventsKey, 150, kSilent);  // its arrays hold 100 rows
        second = Store(300, Names(12), 200000.0f);
    }
};

TEST(OstrelMerge, WithoutActivateNothingIsAppendedAndTheWholeResultIsTheCurrentFiles)
{
    MergeFixture f;
    ASSERT_TRUE(f.manager->SetCurrentData(f.input, f.info, Names(12)));
    const std::vector<float> input = Values(f.input);
    ASSERT_TRUE(f.manager->AppendStoredEvents(f.input, f.info));
    EXPECT_EQ(Values(f.input), input);
    EXPECT_EQ(f.info.GetRows(), 1000);
    const CArray2D<float> info = Counting(1000, 2, 7.0f);
    const CArray2D<float> map = Counting(1000, 2, -7.0f);
    const std::vector<float> firstMap = Values(f.first->MappedData);
    ASSERT_TRUE(f.manager->StoreMapResults(info, map));
    EXPECT_EQ(Values(f.manager->EventInfo), Values(info));
    EXPECT_EQ(Values(f.manager->MappedData), Values(map));
    EXPECT_EQ(Values(f.first->MappedData), firstMap);
}

TEST(OstrelMerge, StoredEventsAreAppendedOnceAndGetTheirOwnRowsBack)
{
    MergeFixture f;
    f.manager->SetBoolProperty(M::kActivateKey, true, kSilent);
    ASSERT_TRUE(f.manager->SetCurrentData(f.input, f.info, Names(12)));
    const float* before = f.input.GetData();
    const std::vector<float> current = Values(f.input);
    ASSERT_TRUE(f.manager->AppendStoredEvents(f.input, f.info));
    ASSERT_EQ(f.input.GetRows(), 1800);
    ASSERT_EQ(f.info.GetRows(), 1800);
    EXPECT_NE(f.input.GetData(), before);
    EXPECT_EQ(Rows(f.input, 0, 1000), current);
    EXPECT_EQ(Rows(f.input, 1000, 500), Values(f.first->InputData));
    EXPECT_EQ(Rows(f.input, 1500, 300), Values(f.second->InputData));
    EXPECT_EQ(Rows(f.info, 1000, 500), Values(f.first->EventInfo));
    EXPECT_EQ(Rows(f.info, 1500, 300), Values(f.second->EventInfo));

    // The engine's result over all 1800 rows.
    const CArray2D<float> info = Counting(1800, 2, 0.75f);
    const CArray2D<float> map = Counting(1800, 2, -1.0f);
    const std::vector<float> kept[] = {Values(f.inactive->MappedData), Values(f.other->MappedData),
                                       Values(f.shortFile->MappedData)};
    ASSERT_TRUE(f.manager->StoreMapResults(info, map));
    EXPECT_EQ(f.manager->EventInfo.GetRows(), 1000);
    EXPECT_EQ(Values(f.manager->EventInfo), Rows(info, 0, 1000));
    EXPECT_EQ(Values(f.manager->MappedData), Rows(map, 0, 1000));
    EXPECT_EQ(Values(f.first->EventInfo), Rows(info, 1000, 500));
    EXPECT_EQ(Values(f.first->MappedData), Rows(map, 1000, 500));
    EXPECT_EQ(Values(f.second->EventInfo), Rows(info, 1500, 300));
    EXPECT_EQ(Values(f.second->MappedData), Rows(map, 1500, 300));
    EXPECT_EQ(Values(f.inactive->MappedData), kept[0]);
    EXPECT_EQ(Values(f.other->MappedData), kept[1]);
    EXPECT_EQ(Values(f.shortFile->MappedData), kept[2]);
    EXPECT_EQ(f.shortFile->InputData.GetRows(), 100) << "the file left out keeps its arrays";
}

TEST(OstrelMerge, ShapeChecksRefuseAndChangeNothing)
{
    struct Case
    {
        const char* what;
        CArray2D<float> input;
        CArray2D<float> info;
    };
    const Case cases[] = {
        {"no rows", CArray2D<float>(), CArray2D<float>()},
        {"an info of another row count", Counting(10, 3, 0.0f), Counting(9, 2, 0.0f)},
        {"an info of 3 columns", Counting(10, 3, 0.0f), Counting(10, 3, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryFixture f;
        f.manager->SetBoolProperty(M::kActivateKey, true, kSilent);
        f.Store(5, Names(3), 1.0f);
        ASSERT_TRUE(f.manager->SetCurrentData(Counting(4, 3, 50.0f), Counting(4, 2, 60.0f), Names(3)));
        f.manager->SetStringProperty(M::kGroupNameKey, QStringLiteral("Control"), kSilent);
        CArray2D<float> input = c.input;
        CArray2D<float> info = c.info;
        EXPECT_FALSE(f.manager->SetCurrentData(input, info, Names(3)));
        EXPECT_FALSE(f.manager->AppendStoredEvents(input, info));
        EXPECT_EQ(Values(input), Values(c.input));
        EXPECT_EQ(Values(f.manager->InputData), Values(Counting(4, 3, 50.0f)));
        EXPECT_EQ(f.manager->GetIntProperty(M::kOriginalInputSizeKey), 4);
        EXPECT_EQ(f.manager->GetStringProperty(M::kGroupNameKey), QStringLiteral("Control"));
    }
    // A result with fewer rows than the current file, or a map of other rows, is refused too.
    LibraryFixture f;
    ASSERT_TRUE(f.manager->SetCurrentData(Counting(4, 3, 50.0f), Counting(4, 2, 60.0f), Names(3)));
    EXPECT_FALSE(f.manager->StoreMapResults(Counting(3, 2, 0.0f), Counting(3, 2, 0.0f)));
    EXPECT_FALSE(f.manager->StoreMapResults(Counting(4, 2, 0.0f), Counting(3, 2, 0.0f)));
    EXPECT_FALSE(f.manager->StoreMapResults(Counting(4, 3, 0.0f), Counting(4, 2, 0.0f)));
    EXPECT_EQ(f.manager->MappedData.GetData(), nullptr);
}

TEST(OstrelMerge, AfterAResetTheLibraryIsEmptyAndResultsAreRefusedUntilTheNextFile)
{
    LibraryFixture f;
    f.manager->SetBoolProperty(M::kActivateKey, true, kSilent);
    f.Store(5, Names(3), 1.0f);
    f.Store(6, Names(3), 2.0f);
    ASSERT_TRUE(f.manager->SetCurrentData(Counting(4, 3, 50.0f), Counting(4, 2, 60.0f), Names(3)));
    f.manager->SetStringProperty(M::kFileNameKey, QStringLiteral("Day 2"), kSilent);
    f.manager->SetUIntProperty(M::kGroupColorKey, 0xFF123456u, kSilent);
    const qint32 id = f.manager->GetIntProperty(M::kFileIDKey);
    f.manager->ResetLibrary();
    EXPECT_EQ(f.Files()->GetChildCount(), 0);
    EXPECT_EQ(f.manager->GetIntProperty(M::kOriginalInputSizeKey), 0);
    EXPECT_EQ(f.manager->InputData.GetData(), nullptr);
    EXPECT_EQ(f.manager->EventInfo.GetCols(), 0);
    EXPECT_TRUE(f.manager->IsSaveHintSet());
    EXPECT_EQ(f.manager->GetStringProperty(M::kFileNameKey), QStringLiteral("Day 2"));
    EXPECT_EQ(f.manager->GetUIntProperty(M::kGroupColorKey), 0xFF123456u);
    EXPECT_TRUE(f.manager->GetBoolProperty(M::kActivateKey));
    EXPECT_EQ(f.manager->GetIntProperty(M::kFileIDKey), id);
    EXPECT_FALSE(f.manager->StoreMapResults(Counting(4, 2, 0.0f), Counting(4, 2, 0.0f)));
    ASSERT_TRUE(f.manager->SetCurrentData(Counting(4, 3, 50.0f), Counting(4, 2, 60.0f), Names(3)));
    EXPECT_TRUE(f.manager->StoreMapResults(Counting(4, 2, 0.0f), Counting(4, 2, 0.0f)));
}

// --- The current file ----------------------------------------------------------------------------------

TEST(OstrelCurrentFile, NamedAfterTheLibrarySizeWithThePalettesColourAndTheEnginesFile)
{
    struct Case
    {
        int stored;
        bool engine;
    };
    for (const Case c : {Case{0, true}, Case{3, true}, Case{3, false}}) {
        SCOPED_TRACE(testing::Message() << c.stored << " stored, engine " << c.engine);
        LibraryFixture f(c.engine);
        f.tree.palette->GeneratePalette(2, CColorPalette::kHighContrast);
        ASSERT_EQ(f.tree.palette->GetChildCount(), 2);
        for (int i = 0; i < c.stored; ++i)
            f.Store(2, Names(3), float(i));
        f.manager->SetIntProperty(M::kFileIDKey, 12, kSilent);
        ASSERT_TRUE(f.manager->SetCurrentData(Counting(4, 3, 0.0f), Counting(4, 2, 0.0f), Names(3)));
        EXPECT_EQ(f.manager->GetStringProperty(M::kFileNameKey), QStringLiteral("File%1").arg(c.stored));
        // Two colours in the palette: colour 3 is colour 1.
        EXPECT_EQ(f.manager->GetUIntProperty(M::kFileColorKey) & 0xFFFFFFu,
                  f.tree.palette->GetColor(c.stored % 2) & 0xFFFFFFu);
        EXPECT_EQ(f.manager->GetStringProperty(M::kGroupNameKey), QStringLiteral("<Enter Group Name>"));
        EXPECT_EQ(f.manager->GetIntProperty(M::kFileIDKey), c.engine ? 4711 : 12);
        EXPECT_EQ(f.manager->GetIntProperty(M::kOriginalInputSizeKey), 4);
        EXPECT_EQ(f.manager->GetIntProperty(M::kNumMeasurementsKey), 3);
        EXPECT_EQ(f.manager->GetIntProperty(M::kNumInfoKey), 2);
        EXPECT_EQ(f.manager->MappedData.GetData(), nullptr) << "the map waits for the build";
    }
}

TEST(OstrelCurrentFile, AddingStoresACopyWithTheCountsAndNamesAndNeverReplaces)
{
    LibraryFixture f;
    EXPECT_FALSE(f.manager->AddCurrentFile()) << "no current rows";
    EXPECT_EQ(f.Files()->GetChildCount(), 0);
    ASSERT_TRUE(f.manager->SetCurrentData(Counting(4, 3, 50.0f), Counting(4, 2, 60.0f), Names(3)));
    f.manager->SetStringProperty(M::kGroupNameKey, QStringLiteral("Tumor"), kSilent);
    ASSERT_TRUE(f.manager->AddCurrentFile());
    ASSERT_TRUE(f.manager->AddCurrentFile());
    const QList<F*> files = f.Files()->GetFiles();
    ASSERT_EQ(files.size(), 2);
    for (const F* file : files) {
        EXPECT_EQ(file->GetNumEvents(), 4);
        EXPECT_EQ(file->GetIntProperty(F::kNumMeasurementsKey), 3);
        EXPECT_EQ(file->GetIntProperty(F::kNumInfoKey), 2);
        EXPECT_EQ(file->GetStringProperty(F::kFileNameKey), QStringLiteral("File0"));
        EXPECT_EQ(file->GetStringProperty(F::kGroupNameKey), QStringLiteral("Tumor"));
        EXPECT_EQ(file->GetIntProperty(F::kFileIDKey), 4711);
        EXPECT_EQ(file->GetStringProperty(F::kMeasurementNamesKey), F::JoinNames(Names(3)));
        EXPECT_EQ(Values(file->InputData), Values(f.manager->InputData));
        EXPECT_TRUE(file->GetBoolProperty(F::kActivateKey));
        EXPECT_TRUE(file->JoinsBuild(3, F::JoinNames(Names(3))));
    }
    EXPECT_NE(files[0]->InputData.GetData(), f.manager->InputData.GetData());
}

// --- The sheet without a main window -----------------------------------------------------------------

TEST(OstrelSheet, RowsInOrderAndTheActionsAddSilentlyWithoutAMainWindow)
{
    zvtest::ScriptedPrompts prompts;
    LibraryFixture f;
    const std::vector<std::pair<QString, bool>> expected = {
        {"Activate", true},         {"File Name", true},  {"Group Name", true},
        {"File Color", true},       {"Group Color", true}, {"Action Buttons", false},
        {"Add or Replace File", true}, {"Edit Library", true}, {"Other", false},
        {"Original Input Size", false}, {"File ID", false}};
    EXPECT_EQ(SheetRows(*f.manager), expected);
    EXPECT_EQ(f.manager->FindPropertyItem(M::kAddFileKey)->kind, CEditPropertyItem::ActionRow);
    EXPECT_NE(CPropertyManager::FindPropertyDescriptor(M::kWhatIsDifferentKey)->prompt, QString());
    EXPECT_EQ(f.manager->FindPropertyItem(M::kWhatIsDifferentKey), nullptr);

    f.manager->PrepareEditProperties(nullptr);
    EXPECT_EQ(f.manager->GetStringProperty(M::kFileNameKey), QStringLiteral("File"));
    EXPECT_EQ(f.manager->GetStringProperty(M::kGroupNameKey), QStringLiteral("Control"));
    f.manager->OnActionProperty(M::kAddFileKey);
    EXPECT_EQ(f.Files()->GetChildCount(), 0);
    ASSERT_TRUE(f.manager->SetCurrentData(Counting(4, 3, 50.0f), Counting(4, 2, 60.0f), Names(3)));
    f.manager->OnActionProperty(M::kAddFileKey);
    f.manager->OnActionProperty(M::kWhatIsDifferentKey);
    f.manager->OnActionProperty(M::kEditFilesKey);
    EXPECT_EQ(f.Files()->GetChildCount(), 1);
    EXPECT_TRUE(f.manager->IsSaveHintSet());
    f.manager->OnEditFinished();
    EXPECT_TRUE(prompts.service->Prompts().isEmpty()) << prompts.service->UnansweredReport().toStdString();
    f.manager->PrepareEditProperties(nullptr);
    EXPECT_FALSE(f.manager->IsSaveHintSet());
}

}  // namespace
