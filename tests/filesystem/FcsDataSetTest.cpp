// The read road of a data set over files built in memory: TEXT keywords of the road, offsets the
// TEXT supplies, the DATA size check, stray bytes between segments and the acquisition rate.
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

namespace {

using zvtest::FcsDataSetLayout;
using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

FcsDataSetPlan ListPlan(qint64 events, qint64 dataBytes, const QByteArray& version = "FCS3.0")
{
    FcsDataSetPlan plan;
    plan.version = version;
    plan.keywords = FcsFixture::ListModeKeywords(2, events, "I", {32, 32});
    plan.data = QByteArray(dataBytes, '\x01');
    return plan;
}

struct ReadResult
{
    std::optional<int> code;
    bool read = false;
};

// Reads the data set at the offset of the bytes; bytesPerEvent stands in for the parameter list's
// event size.
ReadResult ReadBytes(CFCSDataSet& dataSet, const QByteArray& bytes, qint64 offset = 0, qint64 bytesPerEvent = 0)
{
    static CCytometerDictionary dictionary;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    dataSet.CreateChildren();
    if (bytesPerEvent > 0)
        dataSet.GetParameters()->SetLongLongProperty(CFCSDataSet::kNumBytesForAllParametersKey, bytesPerEvent,
                                                     CPropertyManager::kSilent);
    ReadResult result;
    result.code = zvtest::ThrownCode([&] { result.read = dataSet.Read(&buffer, &dictionary, offset); });
    return result;
}

QString Warning(CFCSDataSet& dataSet)
{
    return dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_WARNING");
}

TEST(FcsDataSet, RoadSetsVersionAndIdentifierOnce)
{
    FcsDataSetPlan first = ListPlan(10, 80);
    first.keywords.append(qMakePair(QByteArray("FCS_VERSION"), QByteArray("FCS9.9")));
    FcsDataSetPlan second = ListPlan(10, 80, "FCS3.1");
    QList<FcsDataSetLayout> layout;
    const QByteArray bytes = FcsFixture::Build({first, second}, &layout);
    ASSERT_EQ(layout.size(), 2);

    CFCSDataSet one(0);
    ASSERT_TRUE(ReadBytes(one, bytes).read);
    EXPECT_EQ(one.GetTextKeywords()->GetKeywordValue("FCS_VERSION"), "FCS3.0");
    EXPECT_EQ(one.GetTextKeywords()->GetKeywordValue("DATA_SET_ID"), "1");
    EXPECT_EQ(one.GetTextKeywords()->GetKeywordValue("FCS_READ_STATUS"), "OK");
    EXPECT_EQ(one.GetNextDataSetOffset(), layout[1].offset);
    EXPECT_FALSE(one.GetTextKeywords()->FindKeyword("FCS_VERSION")->IsIncludedInExport());
    EXPECT_EQ(one.GetName(), "Dataset 1");

    CFCSDataSet two(1);
    ASSERT_TRUE(ReadBytes(two, bytes, layout[1].offset).read);
    EXPECT_EQ(two.GetTextKeywords()->GetKeywordValue("DATA_SET_ID"), "2");
    EXPECT_EQ(two.GetTextKeywords()->GetKeywordValue("FCS_VERSION"), "FCS3.1");
    EXPECT_EQ(two.GetAbsoluteOffset(), layout[1].offset);

    // A read data set reads nothing more, even from bytes that are no FCS file.
    EXPECT_TRUE(ReadBytes(two, QByteArray(200, 'x')).read);

    CFCSDataSet junk(0);
    const ReadResult notFcs = ReadBytes(junk, QByteArray(200, 'x'));
    EXPECT_FALSE(notFcs.code.has_value());
    EXPECT_FALSE(notFcs.read);
    EXPECT_FALSE(junk.Read(nullptr, static_cast<CCytometerDictionary*>(nullptr), 0));
}

TEST(FcsDataSet, SupplementalOffsetsFillWhatTheHeaderLeavesEmpty)
{
    struct Case
    {
        const char* what;
        bool headerZero;
        QByteArray begin, end;  // $BEGINDATA, $ENDDATA; empty: left out
        qint64 start, stop;     // DATA section expected
        int code;
    };
    const std::vector<Case> cases = {
        {"keywords fill zero fields", true, "1200", "5199", 1200, 5199, 0},
        {"begin of 0", true, "0", "5199", 0, 0, 28},
        {"begin of letters", true, "abc", "5199", 0, 0, 28},
        {"begin missing", true, "", "5199", 0, 0, 28},
        {"end equal to the start", true, "1200", "1200", 0, 0, 28},
        {"end of letters", true, "1200", "end", 0, 0, 28},
        {"header fields win", false, "1300", "9999", -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FcsDataSetPlan plan = ListPlan(500, 4000);
        plan.dataStart = 1200;
        plan.headerDataZero = c.headerZero;
        plan.offsetKeywords = false;
        if (!c.begin.isEmpty())
            plan.keywords.append(qMakePair(QByteArray("$BEGINDATA"), QByteArray(c.begin)));
        if (!c.end.isEmpty())
            plan.keywords.append(qMakePair(QByteArray("$ENDDATA"), QByteArray(c.end)));
        FcsDataSetLayout layout;
        const QByteArray bytes = FcsFixture::Build(plan, &layout);
        CFCSDataSet dataSet(0);
        const ReadResult result = ReadBytes(dataSet, bytes);
        if (c.code) {
            EXPECT_EQ(result.code, c.code);
            continue;
        }
        ASSERT_FALSE(result.code.has_value()) << *result.code;
        const CFCSConfigSection* data = dataSet.GetConfig()->GetSection(CFCSConfig::DATA);
        EXPECT_EQ(data->GetStart(), c.start < 0 ? layout.data.start : c.start);
        EXPECT_EQ(data->GetEnd(), c.stop < 0 ? layout.data.end : c.stop);
    }
}

TEST(FcsDataSet, AnalysisOffsetsTakeEachNumberOnItsOwn)
{
    FcsDataSetPlan plan = ListPlan(10, 80);
    plan.offsetKeywords = false;
    plan.keywords.append(qMakePair(QByteArray("$BEGINANALYSIS"), QByteArray("7000")));
    plan.keywords.append(qMakePair(QByteArray("$ENDANALYSIS"), QByteArray("later")));
    CFCSDataSet dataSet(0);
    ASSERT_TRUE(ReadBytes(dataSet, FcsFixture::Build(plan)).read);
    const CFCSConfigSection* analysis = dataSet.GetConfig()->GetSection(CFCSConfig::ANALYSIS);
    EXPECT_EQ(analysis->GetStart(), 7000);
    EXPECT_EQ(analysis->GetEnd(), 0);
}

TEST(FcsDataSet, SurplusDataIsCutOffWithAWarning)
{
    struct Case
    {
        const char* what;
        QByteArray mode, tot;
        qint64 dataBytes;
        qint64 cut;  // bytes taken off the end of DATA
        QByteArray version = "FCS3.0";
    };
    const std::vector<Case> cases = {
        {"surplus", "L", "1000", 8100, 100},
        // From 3.1 on the bytes around the segments are searched: the surplus is DATA, not stray.
        {"surplus in 3.1", "L", "1000", 8100, 100, "FCS3.1"},
        {"exact", "L", "1000", 8000, 0},
        {"short data", "L", "1000", 7992, 0},
        {"no events", "L", "0", 8100, 0},
        {"histogram", "U", "1000", 8100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FcsDataSetPlan plan = ListPlan(1000, c.dataBytes, c.version);
        for (auto& [name, value] : plan.keywords) {
            if (name == "$MODE")
                value = c.mode;
            if (name == "$TOT")
                value = c.tot;
        }
        FcsDataSetLayout layout;
        const QByteArray bytes = FcsFixture::Build(plan, &layout);
        CFCSDataSet dataSet(0);
        ASSERT_TRUE(ReadBytes(dataSet, bytes, 0, 8).read);
        EXPECT_EQ(dataSet.GetConfig()->GetSection(CFCSConfig::DATA)->GetEnd(), layout.data.end - c.cut);
        if (c.cut) {
            EXPECT_EQ(dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_STATUS"), "WARNING");
            EXPECT_EQ(Warning(dataSet), QStringLiteral("Data segment larger than expected, ignored %1 bytes of data")
                                            .arg(c.cut));
        } else if (c.mode == "U") {
            // List-shaped DATA under $MODE U is not the histograms' size: read, with a warning.
            EXPECT_TRUE(Warning(dataSet).contains("does not have the size of the histograms"))
                << Warning(dataSet).toStdString();
        } else {
            EXPECT_EQ(Warning(dataSet), "None");
        }
    }
}

TEST(FcsDataSet, StrayBytesBetweenSegmentsFrom31On)
{
    struct Case
    {
        const char* what;
        QByteArray version;
        QByteArray gap;  // the bytes between TEXT and DATA
        qint64 strayAt;  // index in the gap of the reported byte; -1 none
    };
    const std::vector<Case> cases = {
        {"one letter", "FCS3.1", "x", -1},
        {"two letters", "FCS3.1", "xy", 0},
        {"letter after blanks", "FCS3.1", "   z  ", 3},
        {"blanks", "FCS3.1", "      ", -1},
        {"3.0 is not searched", "FCS3.0", "xy", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FcsDataSetPlan plan = ListPlan(10, 80, c.version);
        plan.gapAfterText = c.gap.size();
        FcsDataSetLayout layout;
        QByteArray bytes = FcsFixture::Build(plan, &layout);
        bytes.replace(layout.text.end + 1, c.gap.size(), c.gap);
        CFCSDataSet dataSet(0);
        ASSERT_TRUE(ReadBytes(dataSet, bytes).read);
        if (c.strayAt < 0) {
            EXPECT_EQ(Warning(dataSet), "None");
        } else {
            EXPECT_EQ(Warning(dataSet),
                      QStringLiteral("Non-space characters detected outside of defined sections (offset=%1).  ")
                          .arg(layout.text.end + 1 + c.strayAt));
        }
    }
}

TEST(FcsDataSet, LatestWarningWins)
{
    FcsDataSetPlan plan = ListPlan(10, 88, "FCS3.1");
    plan.gapAfterText = 4;
    FcsDataSetLayout layout;
    QByteArray bytes = FcsFixture::Build(plan, &layout);
    bytes.replace(layout.text.end + 1, 4, "abcd");
    CFCSDataSet dataSet(0);
    ASSERT_TRUE(ReadBytes(dataSet, bytes, 0, 8).read);
    EXPECT_TRUE(Warning(dataSet).startsWith("Non-space characters"));
    EXPECT_EQ(dataSet.GetTextKeywords()->GetKeywordValue("FCS_READ_STATUS"), "WARNING");
}

TEST(FcsDataSet, AcquisitionRate)
{
    struct Case
    {
        const char* what;
        QString begin, end, tot;
        bool known;
        double rate;
    };
    const std::vector<Case> cases = {
        {"100 seconds", "10:00:00", "10:01:40", "5000", true, 50},
        {"end before start", "10:01:40", "10:00:00", "5000", true, 0},
        {"hundredths", "10:00:00.50", "10:01:40", "5000", true, 0},
        {"no end", "10:00:00", "", "5000", false, 0},
        {"no total", "10:00:00", "10:01:40", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFCSDataSet dataSet(0);
        dataSet.CreateChildren();
        CFCSKeywords* text = dataSet.GetTextKeywords();
        for (const auto& [name, value] : {std::pair{"$BTIM", c.begin}, {"$ETIM", c.end}, {"$TOT", c.tot}}) {
            if (!value.isEmpty())
                text->SetKeyword(name, value, true, true);
        }
        double rate = -1;
        EXPECT_EQ(dataSet.GetAcquisitionRate(rate), c.known);
        EXPECT_DOUBLE_EQ(rate, c.rate);
    }
}

TEST(FcsDataSet, ResetReturnsToTheUnreadState)
{
    CFCSDataSet dataSet(0);
    const QByteArray bytes = FcsFixture::Build(ListPlan(10, 80));
    ASSERT_TRUE(ReadBytes(dataSet, bytes).read);
    dataSet.Reset();
    EXPECT_FALSE(dataSet.IsRead());
    EXPECT_EQ(dataSet.GetTextKeywords()->GetKeywordCount(), 0);
    EXPECT_EQ(dataSet.GetOpenDevice(), nullptr);
    ASSERT_TRUE(ReadBytes(dataSet, bytes).read);
    EXPECT_EQ(dataSet.GetTextKeywords()->GetKeywordValue("$TOT"), "10");
}

}  // namespace
