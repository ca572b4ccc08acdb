// The text-file converter and the file manager's conversion of text files: channel-count files,
// delimited tables with their header lines and range questions, the data sets built from them and
// written as FCS files that open again, the choice of road and of the new file's name, and
// crafted text files that must neither crash nor write a file that does not open.
#include "ErrorHandling/CAllErrors.h"
#include "ErrorHandling/CErrorCodes.h"
#include "Utilities/CScriptedPromptService.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCS1PData.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileConverter.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/FcsDataSetAccess.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/ThrownCode.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace {

// A file manager under a root object, with its errors kept silent, and a folder for files.
struct Converting
{
    CSmartObject root{"Root", QString()};
    CFCSFileManager* manager = new CFCSFileManager("FCS_FM", "File management system");
    QTemporaryDir dir;

    Converting()
    {
        root.AddChild(manager);
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 0, CPropertyManager::kSilent);
    }
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    void Set(qint32 key, const QVariant& value) const
    {
        if (value.typeId() == QMetaType::Bool)
            manager->SetBoolProperty(key, value.toBool(), CPropertyManager::kSilent);
        else
            manager->SetIntProperty(key, value.toInt(), CPropertyManager::kSilent);
    }
};

// A written FCS file opened in a manager of its own.
struct Reopened
{
    CSmartObject root{"Root", QString()};
    CFCSFileManager* manager = new CFCSFileManager("Check", "File management system");
    bool opened = false;

    explicit Reopened(const QString& path)
    {
        root.AddChild(manager);
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 0, CPropertyManager::kSilent);
        opened = manager->OpenFile(path);
    }
    CFCSDataSet* DataSet() const { return manager->GetAllDataSets()->GetDataSet(0); }
    QString Keyword(const QString& name) const { return DataSet()->GetTextKeywords()->GetKeywordValue(name); }
    zvtest::ReadPass Events() const
    {
        auto* data = dynamic_cast<CFCSListData*>(DataSet()->GetData());
        return data ? zvtest::ReadAllEvents(data, true, false, true) : zvtest::ReadPass();
    }
};

// --- Channel counts -------------------------------------------------------------------------------

TEST(FcsFileConverter, ReadsChannelCounts)
{
    struct Case
    {
        const char* what;
        QByteArray text;
        int skipLines;
        bool skipFirst;
        std::optional<std::vector<quint32>> counts;  // nothing: the read fails
    };
    const Case cases[] = {
        {"one line", "12 0 7\n", 0, false, std::vector<quint32>{12, 0, 7}},
        {"without the last line end", "12 0 7", 0, false, std::vector<quint32>{12, 0, 7}},
        {"above 16 bits kept whole", "70000\n40000\n", 0, false, std::vector<quint32>{70000, 40000}},
        {"beyond 32 bits", "99999999999 5", 0, false, std::vector<quint32>{0, 5}},
        {"channel indexes dropped", "1 10\n2 20\n", 0, true, std::vector<quint32>{10, 20}},
        {"channel indexes with CR LF", "1 10\r\n2 20\r\n", 0, true, std::vector<quint32>{10, 20}},
        {"lines skipped", "Counts\nof a run\n3,4;5", 2, false, std::vector<quint32>{3, 4, 5}},
        {"every other byte separates", "1.5 -3", 0, false, std::vector<quint32>{1, 5, 3}},
        {"byte 21 separates", QByteArray("4\x15" "5"), 0, false, std::vector<quint32>{4, 5}},
        {"byte 1 fails", QByteArray("4\x01" "5"), 0, false, std::nullopt},
        {"byte 127 fails", QByteArray("4\x7f" "5"), 0, false, std::nullopt},
        {"a byte above 127 fails", QByteArray("4\xe9" "5"), 0, false, std::nullopt},
        {"more lines to skip than the file has", "1\n2\n", 3, false, std::nullopt},
        {"no number at all", "counts\n", 0, false, std::nullopt},
        {"only channel indexes", "1\n2\n", 0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Converting conv;
        CFCSFileConverter converter(conv.manager);
        const bool read = converter.ReadHistogram(conv.Write("counts.txt", c.text), c.skipLines, c.skipFirst);
        EXPECT_EQ(read, c.counts.has_value());
        EXPECT_EQ(converter.GetMode(), read ? CFCSFileConverter::ChannelCounts : CFCSFileConverter::NothingRead);
        if (c.counts && read) {
            EXPECT_EQ(converter.GetChannelCounts(), *c.counts);
        }
    }
    Converting conv;
    CFCSFileConverter converter(conv.manager);
    EXPECT_FALSE(converter.ReadHistogram(conv.dir.filePath("missing.txt"), 0, false));
}

TEST(FcsFileConverter, BuildsAndWritesAHistogram)
{
    struct Case
    {
        const char* what;
        QByteArray text;
        QString version;  // of data set 0 before the build; empty: as made
        QString bits;
        QString total;
        std::vector<quint32> counts;
        QString writtenVersion;
    };
    const Case cases[] = {
        {"16-bit counts", "12 0 7\n", QString(), "16", "19", {12, 0, 7}, "FCS3.0"},
        {"a count above 16 bits", "70000 40000", QString(), "32", "110000", {70000, 40000}, "FCS3.0"},
        {"40000 stays in 16 bits", "40000 1", QString(), "16", "40001", {40000, 1}, "FCS3.0"},
        {"a 4.0 data set", "1 2", "FCS4.0", "16", "3", {1, 2}, "FCS3.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Converting conv;
        CFCSFileConverter converter(conv.manager);
        ASSERT_TRUE(converter.ReadHistogram(conv.Write("counts.txt", c.text), 0, false));
        if (!c.version.isEmpty())
            GetFCSDataSetByIndex(conv.manager, 0)
                ->GetConfig()
                ->SetStringProperty(CFCSConfig::kFCSVersionKey, c.version, CPropertyManager::kSilent);
        const QString target = conv.dir.filePath("counts.fcs");
        ASSERT_TRUE(converter.BuildDataSet(target));
        EXPECT_FALSE(conv.manager->IsOpen());

        Reopened back(target);
        ASSERT_TRUE(back.opened);
        EXPECT_EQ(back.DataSet()->GetConfig()->GetVersion(), c.writtenVersion);
        for (const auto& [name, value] : QList<QPair<QString, QString>>{
                 {"$MODE", "U"}, {"$DATATYPE", "I"}, {"$CYT", "BranvikASCIIToFCS"}, {"$PAR", "1"},
                 {"$P1B", c.bits}, {"$P1R", QString::number(c.counts.size())}, {"$P1N", "Param1"},
                 {"$P1S", "Param1"}, {"$TOT", c.total}, {"$FIL", "counts.fcs"}}) {
            EXPECT_EQ(back.Keyword(name), value) << name.toStdString();
        }
        auto* histogram = dynamic_cast<CFCS1PData*>(back.DataSet()->GetData());
        ASSERT_NE(histogram, nullptr);
        const quint32* counts = histogram->GetCounts();
        ASSERT_NE(counts, nullptr);
        EXPECT_EQ(std::vector<quint32>(counts, counts + c.counts.size()), c.counts);
    }
}

// --- Delimited tables -----------------------------------------------------------------------------

TEST(FcsFileConverter, ReadsDelimitedTables)
{
    struct Case
    {
        const char* what;
        QByteArray text;
        qint32 defaultRange;
        bool read;
        qint32 parameters;
        QList<QList<float>> events;
        QStringList columns;
        QList<qint32> ranges;
        QMap<QString, QString> pairs;
    };
    const Case cases[] = {
        {"names and two events", "a,b,c\n1,2,3\n4,5,6\n", 1024, true, 3, {{1, 2, 3}, {4, 5, 6}}, {"a", "b", "c"},
         {1024, 1024, 1024}, {}},
        {"a title line before the table", "Run 12\na,b,c\n1,2,3\n", 1024, true, 3, {{1, 2, 3}}, {"a", "b", "c"}, {1024, 1024, 1024}, {}},
        {"tab wins over commas", "A,B\tC\tD\n1\t2\t3\n", 1024, true, 3, {{1, 2, 3}}, {"A,B", "C", "D"}, {1024, 1024, 1024}, {}},
        {"blank lines among the header lines", "$P1R,1024\n\n\"x\",y,z\n\n1,2,3\n", 1024, true, 3, {{1, 2, 3}},
         {"x", "y", "z"}, {1024, 1024, 1024}, {{"$P1R", "1024"}}},
        {"a pair with an empty side is ignored", ",value\nname,\n/,v\nkey,val\n1,2\n", 1024, true, 2, {{1, 2}}, {}, {1024, 1024},
         {{"key", "val"}}},
        {"ranges follow the values", "1,5\n1,700\n1,1500\n", 0, true, 2, {{1, 5}, {1, 700}, {1, 1500}}, {}, {1, 2048}, {}},
        {"a blank line ends the data", "1,2\n3,4\n\n5,6\n", 1024, true, 2, {{1, 2}, {3, 4}}, {}, {1024, 1024}, {}},
        {"a line of blanks ends the data of two columns", "1,2\n   \n5,6\n", 1024, true, 2, {{1, 2}}, {}, {1024, 1024}, {}},
        {"a line of blanks is an event of one column", "one,column\n1\n   \n5\n", 1024, true, 1, {{1}, {0}, {5}}, {},
         {1024}, {{"one", "column"}}},
        {"a trailing delimiter", "1,2,3,\n4,5,6,\n", 1024, true, 3, {{1, 2, 3}, {4, 5, 6}}, {}, {1024, 1024, 1024}, {}},
        {"a trailer line ends the data", "1,2\n3,4\nend of data\n", 1024, true, 2, {{1, 2}, {3, 4}}, {}, {1024, 1024}, {}},
        {"a value written with an exponent", "1,2\n1e3,-2.5\n", 1024, true, 2, {{1, 2}, {1000, -2.5f}}, {}, {1024, 1024}, {}},
        {"a shorter data line ends the data", "1,2,3\n4,5\n7,8,9\n", 1024, true, 3, {{1, 2, 3}}, {}, {1024, 1024, 1024}, {}},
        {"fields that are no numbers", "1,2\n-,|\n", 1024, true, 2, {{1, 2}, {0, 0}}, {}, {1024, 1024}, {}},
        {"only header lines", "a,b,c\nd,e,f\n", 1024, true, 1, {}, {"d", "e", "f"}, {1024}, {}},
        {"a forbidden byte", QByteArray("a,b\n1,2\n3\x01,4\n"), 1024, false, 0, {}, {}, {}, {}},
        {"a byte above 126 in the header", QByteArray("caf\xe9,b,c\n1,2,3\n"), 1024, false, 0, {}, {}, {}, {}},
        {"no tab or comma", "1\n2\n", 1024, false, 0, {}, {}, {}, {}},
        {"an empty file", "", 1024, false, 0, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Converting conv;
        CFCSFileConverter converter(conv.manager);
        const bool read = converter.Convert(conv.Write("table.csv", c.text), c.defaultRange);
        ASSERT_EQ(read, c.read);
        if (!read) {
            EXPECT_EQ(converter.GetMode(), CFCSFileConverter::NothingRead);
            continue;
        }
        EXPECT_EQ(converter.GetMode(), CFCSFileConverter::ListMode);
        EXPECT_EQ(converter.GetParameterCount(), c.parameters);
        EXPECT_EQ(converter.GetEventCount(), c.events.size());
        EXPECT_EQ(converter.GetColumnNames(), c.columns);
        EXPECT_EQ(converter.GetRanges(), c.ranges);
        EXPECT_EQ(converter.GetKeywordPairs(), c.pairs);
        if (c.events.isEmpty()) {
            // Nothing to build: no file is written.
            const QString target = conv.dir.filePath("table.fcs");
            EXPECT_FALSE(converter.BuildDataSet(target));
            EXPECT_FALSE(QFileInfo::exists(target));
            continue;
        }
        const QString target = conv.dir.filePath("table.fcs");
        ASSERT_TRUE(converter.BuildDataSet(target));
        Reopened back(target);
        ASSERT_TRUE(back.opened);
        const zvtest::ReadPass pass = back.Events();
        ASSERT_EQ(pass.events, c.events.size());
        for (qsizetype e = 0; e < c.events.size(); ++e) {
            for (qsizetype p = 0; p < c.events[e].size(); ++p) {
                EXPECT_EQ(float(pass.rows[size_t(e)][size_t(p)]), c.events[e][p]) << "event " << e << " parameter " << p;
            }
        }
    }
}

TEST(FcsFileConverter, ListModeKeywordsOfTheBuiltDataSet)
{
    Converting conv;
    CFCSFileConverter converter(conv.manager);
    const QString path = conv.Write("table.csv", "$P1R,1024\n$CYT,Other cytometer\nOperator,Lab 3\n"
                                                 "$P2N,Width\nFSC,SSC,FL1\n0.1,2,3000\n4,5,6\n");
    ASSERT_TRUE(converter.Convert(path, 0));
    const QString target = conv.dir.filePath("table.fcs");
    ASSERT_TRUE(converter.BuildDataSet(target));
    EXPECT_FALSE(conv.manager->IsOpen());

    Reopened back(target);
    ASSERT_TRUE(back.opened);
    for (const auto& [name, value] : QList<QPair<QString, QString>>{
             {"$MODE", "L"}, {"$DATATYPE", "F"}, {"$CYT", "BranvikTextToFCS"}, {"$TOT", "2"}, {"$PAR", "3"},
             {"$P1B", "32"}, {"$P3B", "32"}, {"$P1E", "0,0.0"},
             // A header pair supplies $P1R whatever the values gave; the others follow the values.
             {"$P1R", "1024"}, {"$P2R", "8"}, {"$P3R", "4096"},
             // Column names become $PnS, the short names are Param n unless a pair gives one.
             {"$P1S", "FSC"}, {"$P3S", "FL1"}, {"$P1N", "Param1"}, {"$P2N", "Width"}, {"$P3N", "Param3"},
             {"OPERATOR", "Lab 3"}, {"$FIL", "table.fcs"}}) {
        EXPECT_EQ(back.Keyword(name), value) << name.toStdString();
    }
    const zvtest::ReadPass pass = back.Events();
    ASSERT_EQ(pass.events, 2);
    EXPECT_EQ(float(pass.rows[0][0]), 0.1f);
    EXPECT_EQ(float(pass.rows[0][2]), 3000.0f);
    EXPECT_EQ(float(pass.rows[1][1]), 5.0f);
}

TEST(FcsFileConverter, AsksForAGreaterRangeOncePerColumnAfterCancel)
{
    struct Case
    {
        const char* what;
        QList<CScriptedPromptService::Answer> answers;
        int prompts;
        qint32 range;
    };
    const Case cases[] = {
        {"cancelled", {CScriptedPromptService::Answer::Cancel()}, 1, 1024},
        {"a greater range", {CScriptedPromptService::Answer::Number(2500), CScriptedPromptService::Answer::Cancel()}, 2,
         2500},
        {"a smaller range changes nothing",
         {CScriptedPromptService::Answer::Number(100), CScriptedPromptService::Answer::Cancel()}, 2, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Converting conv;
        CScriptedPromptGuard prompts;
        for (const auto& answer : c.answers)
            prompts->Expect(answer);
        CFCSFileConverter converter(conv.manager);
        ASSERT_TRUE(converter.Convert(conv.Write("table.csv", "1,2000\n1,3000\n1,9000\n"), 1024));
        ASSERT_EQ(prompts->Prompts().size(), c.prompts);
        const CScriptedPromptService::Prompt& first = prompts->Prompts().first();
        EXPECT_EQ(first.kind, CScriptedPromptService::Kind::Number);
        EXPECT_EQ(first.title, "Parameter Range");
        EXPECT_EQ(first.label, "Parameter 2 has a value of 2000 which is greater than the current range of 1024.  "
                               "Would you like to specify a greater range?  ");
        EXPECT_EQ(first.value, 1024);
        EXPECT_EQ(first.minimum, 0);
        EXPECT_EQ(first.maximum, 2147483647);
        EXPECT_EQ(converter.GetRanges(), (QList<qint32>{1024, c.range}));
    }
}

// --- The file manager's conversion ----------------------------------------------------------------

TEST(FcsFileConverter, FileManagerConvertsByItsSettingOrTheUsersAnswer)
{
    struct Case
    {
        const char* what;
        qint32 type;
        std::optional<QString> button;  // the answer to the question; nothing: closed without one
        std::optional<QString> mode;    // $MODE of the new file; nothing: no conversion
    };
    const Case cases[] = {
        {"never", 0, std::nullopt, std::nullopt},
        {"histogram", 2, std::nullopt, "U"},
        {"list mode", 3, std::nullopt, "L"},
        {"another value", 7, std::nullopt, std::nullopt},
        {"asked: histogram", 1, "Histogram", "U"},
        {"asked: list mode", 1, "List Mode", "L"},
        {"asked: don't convert", 1, "Don't Convert", std::nullopt},
        {"asked: closed", 1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Converting conv;
        conv.Set(CFCSFileManager::kTextConversionTypeKey, c.type);
        CScriptedPromptGuard prompts;
        if (c.button)
            prompts->Expect(CScriptedPromptService::Answer::Choice(*c.button));
        const QString path = conv.Write("data.txt", "10,20\n30,40\n");
        QString converted = "stale";
        const bool done = conv.manager->ConvertTextFile(path, &converted);
        EXPECT_EQ(done, c.mode.has_value());
        if (c.type == 1) {
            ASSERT_EQ(prompts->Prompts().size(), 1);
            const CScriptedPromptService::Prompt& question = prompts->Prompts().first();
            EXPECT_EQ(question.title, "Convert to FCS");
            EXPECT_EQ(question.text, "The file " + path + " is not a valid FCS file.  Should the file be converted to an "
                                     "FCS histogram, list mode file or not converted?");
            EXPECT_EQ(question.icon, CPromptService::Icon::Question);
            EXPECT_EQ(question.items, (QStringList{"Histogram", "List Mode", "Don't Convert"}));
        } else {
            EXPECT_TRUE(prompts->Prompts().isEmpty());
        }
        if (!c.mode) {
            EXPECT_TRUE(converted.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(path + ".fcs"));
            continue;
        }
        EXPECT_EQ(converted, path + ".fcs");
        // Checked by a read of its HEADER: the manager holds no file afterwards.
        EXPECT_FALSE(conv.manager->IsOpen());
        EXPECT_EQ(conv.manager->GetStringProperty(CSmartObject::kFileNameKey), converted);
        Reopened back(converted);
        ASSERT_TRUE(back.opened);
        EXPECT_EQ(back.Keyword("$MODE"), *c.mode);
        if (*c.mode == "L") {
            const zvtest::ReadPass pass = back.Events();
            ASSERT_EQ(pass.events, 2);
            EXPECT_EQ(pass.rows[1], (std::vector<double>{30, 40}));
        } else {
            // Every number is a count: 10, 20, 30 and 40.
            EXPECT_EQ(back.Keyword("$TOT"), "100");
        }
    }
}

TEST(FcsFileConverter, NewFileTakesTheFirstFreeName)
{
    Converting conv;
    conv.Set(CFCSFileManager::kTextConversionTypeKey, 3);
    const QString path = conv.Write("data.txt", "1,2\n");
    conv.Write("data.txt.fcs", "taken");
    conv.Write("data.txt1.fcs", "taken");
    QString converted;
    ASSERT_TRUE(conv.manager->ConvertTextFile(path, &converted));
    EXPECT_EQ(converted, conv.dir.filePath("data.txt2.fcs"));
    QFile taken(conv.dir.filePath("data.txt.fcs"));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "taken");

    // A text file that reads as nothing writes nothing.
    const QString empty = conv.Write("empty.txt", "a,b,c\n");
    EXPECT_FALSE(conv.manager->ConvertTextFile(empty, &converted));
    EXPECT_TRUE(converted.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(empty + ".fcs"));
}

TEST(FcsFileConverter, DataSetByIndex)
{
    Converting conv;
    CAllFCSDataSets* list = conv.manager->GetAllDataSets();
    ASSERT_EQ(list->GetDataSetCount(), 1);
    EXPECT_EQ(GetFCSDataSetByIndex(conv.manager, 0), list->GetDataSet(0));
    for (const auto& [what, manager, index] : {std::tuple<const char*, CFCSFileManager*, qint32>{"-1", conv.manager, -1},
                                               {"the count", conv.manager, 1},
                                               {"no manager", nullptr, 0}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(zvtest::ThrownCode([&] { GetFCSDataSetByIndex(manager, index); }), CErrorCodes::IllegalConfiguration);
    }
}

// --- Crafted files --------------------------------------------------------------------------------

TEST(FcsFileConverter, CraftedTextFilesNeitherCrashNorWriteBrokenFiles)
{
    // Pieces that steer the readers into their corners, joined at random.
    const QList<QByteArray> pieces = {
        "1", "23", "-", ".", "|", ",", "\t", "\n", "\r\n", " ", "1e5", "nan", "inf", "$P1R", "$PAR", ",,",
        "\"", "/", "a", "name,value\n", "x,y,z\n", "99999999999999999999", "4294967296", "\x15", "\x01",
        QByteArray(1, '\0'), "\xff", QByteArray(300, '7'), QByteArray(200, ','), "\n\n", "-1", "3.4e38", "1e39",
    };
    // Range questions are cancelled.
    CScriptedPromptGuard prompts;
    std::mt19937 random(20261217);
    for (int round = 0; round < 300; ++round) {
        QByteArray text;
        const int count = int(random() % 60);
        for (int i = 0; i < count; ++i)
            text += pieces.at(int(random() % pieces.size()));
        SCOPED_TRACE("round " + std::to_string(round) + ": " + text.left(200).toStdString());
        Converting conv;
        const QString path = conv.Write("crafted.txt", text);
        {
            CFCSFileConverter converter(conv.manager);
            bool read = false;
            const std::optional<int> code = zvtest::ThrownCode(
                [&] { read = converter.ReadHistogram(path, int(random() % 3), random() % 2 == 0); });
            ASSERT_EQ(code, std::nullopt);
            if (read) {
                const QString target = conv.dir.filePath("histogram.fcs");
                bool built = false;
                const std::optional<int> buildCode = zvtest::ThrownCode([&] { built = converter.BuildDataSet(target); });
                if (!buildCode && built) {
                    Reopened back(target);
                    EXPECT_TRUE(back.opened);
                }
            }
        }
        {
            CFCSFileConverter converter(conv.manager);
            bool read = false;
            const std::optional<int> code =
                zvtest::ThrownCode([&] { read = converter.Convert(path, int(random() % 3) * 512); });
            ASSERT_EQ(code, std::nullopt);
            if (!read)
                continue;
            const QString target = conv.dir.filePath("table.fcs");
            bool built = false;
            const std::optional<int> buildCode = zvtest::ThrownCode([&] { built = converter.BuildDataSet(target); });
            EXPECT_EQ(buildCode, std::nullopt);
            EXPECT_EQ(built, converter.GetEventCount() > 0);
            if (!built)
                continue;
            Reopened back(target);
            ASSERT_TRUE(back.opened);
            EXPECT_EQ(back.Keyword("$TOT"), QString::number(converter.GetEventCount()));
            EXPECT_EQ(back.Events().events, converter.GetEventCount());
        }
    }
}

}  // namespace
