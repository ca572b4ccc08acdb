// The merge run: files written for the test, collected and merged through the list-mode engine
// and the model, and the merged file read back by our reader.

#include "StateModel/Export/MergeFixture.h"

#include "SmartSystem/CAppInfo.h"
#include "Utilities/UserAbort.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using mergetest::MergeFixture;
using Export = CZV_ExportData;
using Parameter = CZV_ExportParameter;
constexpr quint32 kSilent = CPropertyManager::kSilent;

class ExportDataMerge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(f.exporter, nullptr);
        f.tree.info.SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
        f.exporter->SetStringProperty(Export::kExportDataPathKey, f.output, kSilent);
        f.exporter->SetBoolProperty(Export::kExportMakeResPowerOfTwoKey, false, kSilent);
    }
    void TearDown() override { ResetUserAbort(); }

    // A file whose first column numbers its events from base on and whose second is constant.
    QString File(const QString& name, qint64 events, float base, const zvtest::FcsKeywordPairs& extra = {})
    {
        return f.Write(name, mergetest::FloatFile(events,
                                                  {[base](qint64 e) { return base + float(e); },
                                                   [](qint64) { return 7.0f; }},
                                                  {QStringLiteral("FL1"), QStringLiteral("FL2")}, extra));
    }
    // Collects the files, has a cell type on the first measurement and runs the merge.
    void Merge(const QStringList& paths)
    {
        ASSERT_TRUE(f.Process(paths.first()));
        const QStringList live = f.tree.database->GetLiveParameterNames();
        ASSERT_FALSE(live.isEmpty());
        lookups.clear();
        for (const QString& name : live)
            lookups << f.tree.database->FindParameterObject(name)->GetStringProperty(CCommonParameter::kLookupParamNameKey);
        if (!f.tree.document->FindCellTypeByName(QStringLiteral("Cells"), false))
            f.AddCellType(QStringLiteral("Cells"), {lookups.first()});
        f.Collect(paths);
        f.exporter->RunMerge();
    }
    QStringList OutputFiles() const
    {
        return QDir(f.output).entryList({QStringLiteral("*.fcs")}, QDir::Files, QDir::Name);
    }

    MergeFixture f;
    QStringList lookups;
};

TEST_F(ExportDataMerge, EveryEventOfEveryFileThenTheFileIndex)
{
    const QString a = File(QStringLiteral("A.fcs"), 300, 0.0f);
    const QString b = File(QStringLiteral("B.fcs"), 200, 1000.0f);
    const QString c = File(QStringLiteral("C.fcs"), 100, 5000.0f);
    Merge({a, b, c});
    ASSERT_EQ(f.exporter->GetLastRunFailure(), QString());
    ASSERT_EQ(OutputFiles(), QStringList{QStringLiteral("A.fcs-C.fcs_.fcs")});

    mergetest::ReadBack back(f.exporter->GetLastMergedFile());
    ASSERT_TRUE(back.opened);
    EXPECT_EQ(back.Keyword(QStringLiteral("$TOT")), QStringLiteral("600"));
    ASSERT_EQ(back.Parameters("N").size(), 3);
    EXPECT_EQ(back.Parameters("N").last(), QStringLiteral("FileIndex"));
    EXPECT_EQ(back.Keyword(QStringLiteral("$P3R")), QStringLiteral("7"));
    const zvtest::ReadPass events = back.Events();
    ASSERT_EQ(events.rows.size(), 600u);
    // File order, every event, its file index 1, 3, 5.
    struct Expect
    {
        qint32 row;
        double fl1, fileIndex;
    };
    for (const Expect& e : {Expect{0, 0, 1}, Expect{299, 299, 1}, Expect{300, 1000, 3}, Expect{499, 1199, 3},
                            Expect{500, 5000, 5}, Expect{599, 5099, 5}}) {
        // The engine dithers each value by less than one.
        EXPECT_NEAR(events.rows[e.row][0], e.fl1 + 0.5, 0.5) << e.row;
        EXPECT_NEAR(events.rows[e.row][1], 7.5, 0.5) << e.row;
        EXPECT_EQ(events.rows[e.row][2], e.fileIndex) << e.row;
    }

    // The keywords of the merge.
    struct Keyword
    {
        const char* name;
        QString value;
    };
    const Keyword keywords[] = {
        {"ZVExportFiles", QStringList{a, b, c}.join(',')},
        {"ZVExportMode", QStringLiteral("Concatenate Files")},
        {"CREATOR", f.tree.info.GetAppShortName()},
        {"$CYT", f.tree.info.GetAppShortName()},
    };
    for (const Keyword& k : keywords)
        EXPECT_EQ(back.Keyword(QString::fromLatin1(k.name)).toStdString(), k.value.toStdString()) << k.name;
    EXPECT_TRUE(back.Has(QStringLiteral("ZVExportCommonParams")));
    EXPECT_FALSE(back.Has(QStringLiteral("ZVExportData")));

    // A second run never replaces the first file.
    f.exporter->RunMerge();
    EXPECT_EQ(OutputFiles(), (QStringList{QStringLiteral("A.fcs-C.fcs_.fcs"), QStringLiteral("A.fcs-C.fcs_1.fcs")}));
}

TEST_F(ExportDataMerge, ModeNamesAndTheAutoCreateSettingsAreWritten)
{
    struct Case
    {
        qint32 mode;
        const char* name;
        bool exportData;
    };
    const Case cases[] = {{2, "Auto Create Model", true}, {3, "Use Existing Model", false}, {4, "Use No Model", false}};
    qint32 round = 0;
    for (const Case& c : cases) {
        f.exporter->SetIntProperty(Export::kExportModeKey, c.mode, kSilent);
        const QString a = File(QStringLiteral("M%1.fcs").arg(round++), 40, 0.0f);
        Merge({a});
        mergetest::ReadBack back(f.exporter->GetLastMergedFile());
        ASSERT_TRUE(back.opened) << c.mode;
        EXPECT_EQ(back.Keyword(QStringLiteral("ZVExportMode")), QString::fromLatin1(c.name));
        EXPECT_EQ(back.Has(QStringLiteral("ZVExportData")), c.exportData) << c.mode;
        if (c.exportData) {
            EXPECT_EQ(back.Keyword(QStringLiteral("ZVExportData")), QStringLiteral("500,4"));
        }
        // Measured values are written in every mode.
        EXPECT_EQ(back.Events().rows.size(), 40u) << c.mode;
    }
}

TEST_F(ExportDataMerge, SampleSizeSpacesTheEventsOverEachFile)
{
    f.exporter->SetIntProperty(Export::kExportSampleSizeKey, 500, kSilent);
    f.exporter->SetBoolProperty(Export::kExportFileIndexKey, false, kSilent);
    const QString a = File(QStringLiteral("A.fcs"), 1000, 0.0f);
    const QString b = File(QStringLiteral("B.fcs"), 2000, 10000.0f);
    Merge({a, b});
    ASSERT_EQ(f.exporter->GetLastRunFailure(), QString());
    mergetest::ReadBack back(f.exporter->GetLastMergedFile());
    ASSERT_TRUE(back.opened);
    const zvtest::ReadPass events = back.Events();
    std::vector<double> first, second;
    for (const auto& row : events.rows)
        (row[0] < 10000.0 ? first : second).push_back(row[0]);
    ASSERT_GT(first.size(), 400u);
    ASSERT_GT(second.size(), 400u);
    EXPECT_LE(first.size(), 500u);
    EXPECT_LE(second.size(), 500u);
    // Spread over the whole file, not cut at its tail.
    EXPECT_GT(first.back(), 900.0);
    EXPECT_GT(second.back(), 11800.0);
    EXPECT_NEAR(first[1] - first[0], 2.0, 0.5);
    EXPECT_NEAR(second[1] - second[0], 4.0, 0.5);
    EXPECT_EQ(back.Keyword(QStringLiteral("$TOT")).toLongLong(), qint64(events.rows.size()));
}

TEST_F(ExportDataMerge, SampledRowsRunOnAcrossPacketsAndKeepTheirSelectedColumns)
{
    // Files of ten packets, sampled to 300 events each: the positions carry over from packet to
    // packet.  The middle measurement is left out, so the file's first and third columns go to
    // the first two of the merged file.
    f.tree.engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, 100, kSilent);
    f.exporter->SetIntProperty(Export::kExportSampleSizeKey, 300, kSilent);
    const QStringList names = {QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")};
    QStringList paths;
    for (qint32 i = 0; i < 2; ++i) {
        const float base = 10000.0f * float(i);
        paths << f.Write(QStringLiteral("P%1.fcs").arg(i),
                         mergetest::FloatFile(1000,
                                              {[base](qint64 e) { return base + float(e); }, [](qint64) { return 7.0f; },
                                               [base](qint64 e) { return base + 5000.0f + float(e); }},
                                              names));
    }
    ASSERT_TRUE(f.Process(paths.first()));
    const QStringList live = f.tree.database->GetLiveParameterNames();
    ASSERT_EQ(live.size(), 3);
    QStringList lookups;
    for (const QString& name : live)
        lookups << f.tree.database->FindParameterObject(name)->GetStringProperty(CCommonParameter::kLookupParamNameKey);
    f.AddCellType(QStringLiteral("Cells"), {lookups.first()});
    f.Collect(paths);
    CZV_ExportParameter* middle = f.ExportParameter(lookups[1]);
    ASSERT_NE(middle, nullptr);
    middle->SetBoolProperty(Parameter::kExportParamSelectionOnKey, false, kSilent);
    f.exporter->RunMerge();
    ASSERT_EQ(f.exporter->GetLastRunFailure(), QString());

    mergetest::ReadBack back(f.exporter->GetLastMergedFile());
    ASSERT_TRUE(back.opened);
    ASSERT_EQ(back.Parameters("N").size(), 3);
    EXPECT_EQ(back.Parameters("N").last(), QStringLiteral("FileIndex"));
    const zvtest::ReadPass events = back.Events();
    ASSERT_EQ(events.rows.size(), 600u);
    for (qint32 file = 0; file < 2; ++file) {
        qint64 previous = -1;
        for (qint32 k = 0; k < 300; ++k) {
            const auto& row = events.rows[std::size_t(file * 300 + k)];
            // The engine dithers each value by less than one.
            const qint64 event = qint64(std::floor(row[0])) - 10000 * file;
            ASSERT_EQ(qint64(std::floor(row[1])) - 10000 * file - 5000, event) << file << " row " << k;
            EXPECT_EQ(row[2], 2 * file + 1);
            // 1000 / 300 apart throughout, at the packets' borders too.
            if (previous < 0)
                EXPECT_EQ(event, 0);
            else
                EXPECT_TRUE(event - previous == 3 || event - previous == 4) << file << ": " << previous << " -> " << event;
            previous = event;
        }
        EXPECT_GE(previous, 996);
    }
}

TEST_F(ExportDataMerge, KeywordColumnRisesFromFileToFile)
{
    f.exporter->SetBoolProperty(Export::kExportKeywordModeKey, true, kSilent);
    f.exporter->SetStringProperty(Export::kExportKeywordKey, QStringLiteral("Dose"), kSilent);
    f.exporter->SetBoolProperty(Export::kExportMakeResPowerOfTwoKey, true, kSilent);
    const QString a = File(QStringLiteral("A.fcs"), 100, 0.0f, {{"Dose", "Dose 2"}});
    const QString b = File(QStringLiteral("B.fcs"), 100, 1000.0f, {{"Dose", "Dose 4"}});
    const QString c = File(QStringLiteral("C.fcs"), 100, 2000.0f, {{"Dose", "Dose 8"}});
    const QString none = File(QStringLiteral("D.fcs"), 100, 3000.0f);
    Merge({a, b, c, none});
    ASSERT_EQ(f.exporter->GetLastRunFailure(), QString());
    mergetest::ReadBack back(f.exporter->GetLastMergedFile());
    ASSERT_TRUE(back.opened);
    EXPECT_EQ(back.Keyword(QStringLiteral("ZVExportKeyword")), QStringLiteral("Dose"));
    const QStringList names = back.Parameters("N");
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names[3], QStringLiteral("Dose"));
    // 8 and the last step, which the file without the keyword (value 0) made -8: 8 - 8 = 0 -> 1.
    const zvtest::ReadPass events = back.Events();
    ASSERT_EQ(events.rows.size(), 400u);
    for (const auto& row : events.rows) {
        const double fl1 = row[0];
        const double dose = row[3];
        if (fl1 < 1000.0) {
            EXPECT_GT(dose, 2.0);
            EXPECT_LT(dose, 4.0);
        } else if (fl1 < 2000.0) {
            EXPECT_GT(dose, 4.0);
            EXPECT_LT(dose, 8.0);
        } else if (fl1 < 3000.0) {
            EXPECT_LT(dose, 8.0);
            EXPECT_GT(dose, 0.0);
        } else {
            EXPECT_LE(dose, 0.0);
        }
    }
}

TEST_F(ExportDataMerge, KeywordResolutionOfThreeDoses)
{
    f.exporter->SetBoolProperty(Export::kExportKeywordModeKey, true, kSilent);
    f.exporter->SetStringProperty(Export::kExportKeywordKey, QStringLiteral("Dose"), kSilent);
    struct Case
    {
        bool powerOfTwo;
        const char* resolution;
    };
    for (const Case c : {Case{false, "12"}, Case{true, "16"}}) {
        f.exporter->SetBoolProperty(Export::kExportMakeResPowerOfTwoKey, c.powerOfTwo, kSilent);
        f.exporter->SetBoolProperty(Export::kExportFileIndexKey, false, kSilent);
        const QString tag = c.powerOfTwo ? QStringLiteral("p") : QStringLiteral("n");
        const QString a = File(tag + QStringLiteral("A.fcs"), 50, 0.0f, {{"Dose", "2"}});
        const QString b = File(tag + QStringLiteral("B.fcs"), 50, 1000.0f, {{"Dose", "4"}});
        const QString d = File(tag + QStringLiteral("C.fcs"), 50, 2000.0f, {{"Dose", "8"}});
        Merge({a, b, d});
        mergetest::ReadBack back(f.exporter->GetLastMergedFile());
        ASSERT_TRUE(back.opened);
        EXPECT_EQ(back.Keyword(QStringLiteral("$P3R")), QString::fromLatin1(c.resolution));
    }
}

TEST_F(ExportDataMerge, AnInputThatCannotBeOpenedWritesNothing)
{
    const QString a = File(QStringLiteral("A.fcs"), 100, 0.0f);
    const QString b = File(QStringLiteral("B.fcs"), 100, 1000.0f);
    ASSERT_TRUE(f.Process(a));
    f.AddCellType(QStringLiteral("Cells"),
                  {f.tree.database->FindParameterObject(f.tree.database->GetLiveParameterNames().first())
                       ->GetStringProperty(CCommonParameter::kLookupParamNameKey)});
    f.Collect({a, b});
    ASSERT_TRUE(QFile::remove(b));
    f.exporter->RunMerge();
    EXPECT_TRUE(OutputFiles().isEmpty());
    EXPECT_TRUE(f.exporter->GetLastRunFailure().contains(b)) << f.exporter->GetLastRunFailure().toStdString();
    EXPECT_TRUE(f.exporter->GetLastMergedFile().isEmpty());
    // The status bar ends with why, not with the end of the processing.
    EXPECT_EQ(f.tree.statusBar.currentMessage(), f.exporter->GetLastRunFailure());
}

TEST_F(ExportDataMerge, AbortLeavesNoFile)
{
    const QString a = File(QStringLiteral("A.fcs"), 100, 0.0f);
    const QString b = File(QStringLiteral("B.fcs"), 100, 1000.0f);
    ASSERT_TRUE(f.Process(a));
    f.AddCellType(QStringLiteral("Cells"),
                  {f.tree.database->FindParameterObject(f.tree.database->GetLiveParameterNames().first())
                       ->GetStringProperty(CCommonParameter::kLookupParamNameKey)});
    f.Collect({a, b});
    // The box's slot is what the user's tick calls, here during the first packet of the run.
    struct CAborter : CCommonInterface
    {
        CZV_ExportData* exporter = nullptr;
        bool OnNotify(CCommonInterface*, qint64 id, qint32 code, CDataTransfer*) override
        {
            if (id == CListModeEngine::s_commandBase && code == CListModeEngine::kPacketDone)
                exporter->OnAbortMerge();
            return false;
        }
    } aborter;
    aborter.exporter = f.exporter;
    aborter.CIRegisterNotify(f.tree.engine, CListModeEngine::s_commandBase);
    f.exporter->RunMerge();
    aborter.RemoveNotify(f.tree.engine, CListModeEngine::s_commandBase);
    EXPECT_TRUE(OutputFiles().isEmpty());
}

TEST_F(ExportDataMerge, ModelWithoutAnalysisWritesNoEvents)
{
    const QString a = File(QStringLiteral("A.fcs"), 100, 0.0f);
    f.Collect({a});
    f.exporter->RunMerge();
    // No cell type: the file is written without events.
    ASSERT_FALSE(f.exporter->GetLastMergedFile().isEmpty()) << f.exporter->GetLastRunFailure().toStdString();
    mergetest::ReadBack back(f.exporter->GetLastMergedFile());
    ASSERT_TRUE(back.opened);
    EXPECT_EQ(back.Keyword(QStringLiteral("$TOT")), QStringLiteral("0"));
    EXPECT_TRUE(back.Events().rows.empty());
}

TEST_F(ExportDataMerge, TitrationDopesTheSecondFileIntoTheFirst)
{
    struct Case
    {
        qint32 start, end;
        std::vector<qint32> doping;
    };
    const Case cases[] = {{0, 400, {0, 100, 200, 300, 300}}, {400, 0, {300, 300, 200, 100, 0}}};
    qint32 round = 0;
    for (const Case& c : cases) {
        const QString folder = f.output + QStringLiteral("t%1/").arg(round);
        QDir().mkpath(folder);
        f.exporter->SetStringProperty(Export::kExportDataPathKey, folder, kSilent);
        f.exporter->SetIntProperty(Export::kExportModeKey, 1, kSilent);
        f.exporter->SetIntProperty(Export::kExportStartTitrationKey, c.start, kSilent);
        f.exporter->SetIntProperty(Export::kExportEndTitrationKey, c.end, kSilent);
        f.exporter->SetIntProperty(Export::kExportTitrationNumberKey, 5, kSilent);
        f.exporter->SetBoolProperty(Export::kExportTitrationDistributionKey, false, kSilent);
        const QString a = File(QStringLiteral("TA%1.fcs").arg(round), 50, 0.0f);
        const QString b = File(QStringLiteral("TB%1.fcs").arg(round), 300, 1000.0f);
        ++round;
        ASSERT_TRUE(f.Process(a));
        if (!f.tree.document->FindCellTypeByName(QStringLiteral("Cells"), false))
            f.AddCellType(QStringLiteral("Cells"),
                          {f.tree.database->FindParameterObject(f.tree.database->GetLiveParameterNames().first())
                               ->GetStringProperty(CCommonParameter::kLookupParamNameKey)});
        f.Collect({a, b});
        f.exporter->RunMerge();
        const QStringList written = QDir(folder).entryList({QStringLiteral("*.fcs")}, QDir::Files, QDir::Time | QDir::Reversed);
        ASSERT_EQ(written.size(), 5) << f.exporter->GetLastRunFailure().toStdString();
        std::vector<qint32> doping;
        std::vector<qint64> totals;
        for (qint32 i = 0; i < 5; ++i) {
            const QString name = QFileInfo(a).fileName() + QLatin1Char('-') + QFileInfo(b).fileName() + QLatin1Char('_') +
                                 (i == 0 ? QString() : QString::number(i)) + QStringLiteral(".fcs");
            mergetest::ReadBack back(folder + name);
            ASSERT_TRUE(back.opened) << name.toStdString();
            doping.push_back(back.Keyword(QStringLiteral("ZVNumDopingEvents")).toInt());
            totals.push_back(back.Keyword(QStringLiteral("$TOT")).toLongLong());
        }
        EXPECT_EQ(doping, c.doping);
        // A's 50 events, then the largest count so far.
        qint32 most = 0;
        for (qint32 i = 0; i < 5; ++i) {
            most = std::max(most, c.doping[std::size_t(i)]);
            EXPECT_EQ(totals[std::size_t(i)], 50 + most) << i;
        }
    }
}

}  // namespace
