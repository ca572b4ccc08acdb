// Correlation statistics between two definition-point values over a series of files: the sums,
// the Pearson coefficient with its p-value, the paired t-test of the differences, the replacement
// of a repeated file and the names of both ends.

#include "../Profiles/ProfileTree.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ArchiveTestSupport.h"
#include "StateModel/CellTypes/ZV_AllStats.h"
#include "StateModel/CellTypes/ZV_CorStat.h"
#include "support/HeapBytes.h"

#include <QtCore/QTemporaryDir>

#include <boost/math/distributions/students_t.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using profiletest::ProfileTree;

namespace {

// X is the "Param" value of the first point of profile CD4, Y that of the second point of
// profile CD8; the statistic sits in X's "AllStats" list.
struct PairFixture
{
    ProfileTree tree;
    CZV_CellTypeParameter* xProfile = nullptr;
    CZV_CellTypeParameter* yProfile = nullptr;
    CZV_Value* x = nullptr;
    CZV_Value* y = nullptr;
    CZV_CorStat* stat = nullptr;

    PairFixture()
    {
        CZV_CellType* cellType = tree.AddCellType(QStringLiteral("CT"));
        cellType->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("T Cells"), CPropertyManager::kSilent);
        xProfile = ProfileTree::AddProfile(cellType, QStringLiteral("CD4"));
        yProfile = ProfileTree::AddProfile(cellType, QStringLiteral("CD8"));
        yProfile->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD8 PE"), CPropertyManager::kSilent);
        x = ProfileTree::AddPoint(xProfile, QStringLiteral("First"), 10, 0)->GetParam();
        ProfileTree::AddPoint(yProfile, QStringLiteral("Low"), 10, 0);
        y = ProfileTree::AddPoint(yProfile, QStringLiteral("High"), 50, 100)->GetParam();
        stat = new CZV_CorStat(QStringLiteral("CorStat1"), QString());
        x->GetStatistics()->AddChild(stat);
        stat->CreateAllCommunications();
        stat->SetLink(y);
    }

    bool Add(qint32 file, double xv, double yv)
    {
        x->SetDoubleProperty(CZV_Value::kCurrentValueKey, xv, CPropertyManager::kSilent);
        y->SetDoubleProperty(CZV_Value::kCurrentValueKey, yv, CPropertyManager::kSilent);
        return stat->AddFileSample(file);
    }
    double Real(qint32 key) const { return stat->GetDoubleProperty(key); }
};

// The same figures computed directly from the pairs, with Boost's Student t.
struct Reference
{
    int n = 0;
    double r = 0, pCorrelation = 0, meanDiff = 0, t = 0, pPaired = 0;

    explicit Reference(const std::vector<std::pair<double, double>>& pairs)
    {
        n = int(pairs.size());
        double mx = 0, my = 0;
        for (auto [a, b] : pairs) {
            mx += a / n;
            my += b / n;
        }
        double cxy = 0, cxx = 0, cyy = 0;
        for (auto [a, b] : pairs) {
            cxy += (a - mx) * (b - my);
            cxx += (a - mx) * (a - mx);
            cyy += (b - my) * (b - my);
        }
        r = cxy / std::sqrt(cxx * cyy);
        const boost::math::students_t corr(n - 2);
        const double tr = std::fabs(r) * std::sqrt((n - 2) / (1 - r * r));
        pCorrelation = 2 * boost::math::cdf(boost::math::complement(corr, tr));
        for (auto [a, b] : pairs)
            meanDiff += (a - b) / n;
        double ss = 0;
        for (auto [a, b] : pairs)
            ss += (a - b - meanDiff) * (a - b - meanDiff);
        const double sem = std::sqrt(ss / (n - 1) / n);
        t = std::fabs(meanDiff / sem);
        const boost::math::students_t paired(n - 1);
        pPaired = 2 * boost::math::cdf(boost::math::complement(paired, t));
    }
};

}  // namespace

TEST(CorStat, ThreeFilesGiveCorrelationDifferenceAndTValue)
{
    PairFixture f;
    ASSERT_TRUE(f.Add(1, 1, 2));
    ASSERT_TRUE(f.Add(2, 2, 4));
    ASSERT_TRUE(f.Add(3, 3, 7));
    const Reference ref({{1, 2}, {2, 4}, {3, 7}});
    EXPECT_EQ(f.stat->GetIntProperty(CZV_CorStat::kStatNumberKey), 3);
    EXPECT_NEAR(f.Real(CZV_CorStat::kStatCCValueKey), 0.99339926779878, 1e-12);
    EXPECT_NEAR(f.Real(CZV_CorStat::kStatCCValueKey), ref.r, 1e-12);
    EXPECT_NEAR(f.Real(CZV_CorStat::kStatDiffKey), -7.0 / 3.0, 1e-12);
    EXPECT_NEAR(f.Real(CZV_CorStat::kStatDiffTValueKey), std::sqrt(7.0), 1e-12);
    EXPECT_NEAR(f.Real(CZV_CorStat::kStatPValueKey), ref.pCorrelation, 1e-9);
    EXPECT_NEAR(f.Real(CZV_CorStat::kStatTwoTailedPairedTTestKey), ref.pPaired, 1e-9);
    EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatXSumValueKey), 6);
    EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatYSumValueSqrKey), 4 + 16 + 49);
    EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatXYSumValueKey), 2 + 8 + 21);
    EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatDSumValueSqrKey), 1 + 4 + 16);
    EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatXLastValueKey), 3);
    EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatYLastValueKey), 7);
    EXPECT_EQ(f.stat->GetIntProperty(CZV_CorStat::kStatLastFileIDKey), 3);
}

TEST(CorStat, PValuesFollowStudentTOverLongerSeries)
{
    PairFixture f;
    std::vector<std::pair<double, double>> pairs;
    for (int i = 0; i < 12; ++i) {
        const double a = 20 + 3 * i + std::sin(1.7 * i) * 4;
        const double b = 0.6 * a + std::cos(2.3 * i) * 5 + 1;
        pairs.emplace_back(a, b);
        ASSERT_TRUE(f.Add(100 + i, a, b));
        if (i >= 2) {
            const Reference ref(pairs);
            EXPECT_NEAR(f.Real(CZV_CorStat::kStatCCValueKey), ref.r, 1e-10) << i;
            EXPECT_NEAR(f.Real(CZV_CorStat::kStatPValueKey), ref.pCorrelation, 1e-8) << i;
            EXPECT_NEAR(f.Real(CZV_CorStat::kStatDiffTValueKey), ref.t, 1e-9) << i;
            EXPECT_NEAR(f.Real(CZV_CorStat::kStatTwoTailedPairedTTestKey), ref.pPaired, 1e-8) << i;
        }
    }
}

TEST(CorStat, NoSpreadLeavesTheCoefficientAndZeroesThePValue)
{
    {
        // One file: no spread yet.
        PairFixture f;
        ASSERT_TRUE(f.Add(1, 5, 3));
        EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatPValueKey), 0.0);
        EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatCCValueKey), 0.0);
        EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatDiffTValueKey), 0.0);
        EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatTwoTailedPairedTTestKey), 0.0);
        EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatDiffKey), 2.0);
    }
    {
        // X constant over two files after a coefficient was known.
        PairFixture f;
        f.stat->SetDoubleProperty(CZV_CorStat::kStatCCValueKey, 0.25, CPropertyManager::kSilent);
        ASSERT_TRUE(f.Add(1, 5, 3));
        ASSERT_TRUE(f.Add(2, 5, 8));
        EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatPValueKey), 0.0);
        EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatCCValueKey), 0.25);
    }
    {
        // Equal differences: variance 0, so t = 0 and the two-tailed probability is 1.
        PairFixture f;
        ASSERT_TRUE(f.Add(1, 2, 1));
        ASSERT_TRUE(f.Add(2, 4, 3));
        ASSERT_TRUE(f.Add(3, 9, 8));
        EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatDiffTValueKey), 0.0);
        EXPECT_NEAR(f.Real(CZV_CorStat::kStatTwoTailedPairedTTestKey), 1.0, 1e-12);
        EXPECT_DOUBLE_EQ(f.Real(CZV_CorStat::kStatDiffKey), 1.0);
    }
}

TEST(CorStat, RepeatedFileReplacesItsPairAndFileZeroAddsToANewStatistic)
{
    PairFixture f;
    // The initial last file id is 0; with nothing added yet it must not take anything back.
    ASSERT_TRUE(f.Add(0, 1, 2));
    EXPECT_EQ(f.stat->GetIntProperty(CZV_CorStat::kStatNumberKey), 1);
    ASSERT_TRUE(f.Add(7, 2, 4));
    ASSERT_TRUE(f.Add(8, 30, -5));
    ASSERT_TRUE(f.Add(8, 3, 7));

    PairFixture g;
    ASSERT_TRUE(g.Add(0, 1, 2));
    ASSERT_TRUE(g.Add(7, 2, 4));
    ASSERT_TRUE(g.Add(8, 3, 7));
    EXPECT_EQ(f.stat->GetIntProperty(CZV_CorStat::kStatNumberKey), 3);
    for (qint32 key : {CZV_CorStat::kStatXSumValueKey, CZV_CorStat::kStatXSumValueSqrKey,
                       CZV_CorStat::kStatYSumValueKey, CZV_CorStat::kStatYSumValueSqrKey,
                       CZV_CorStat::kStatXYSumValueKey, CZV_CorStat::kStatDSumValueKey,
                       CZV_CorStat::kStatDSumValueSqrKey, CZV_CorStat::kStatCCValueKey,
                       CZV_CorStat::kStatDiffTValueKey})
        EXPECT_NEAR(f.Real(key), g.Real(key), 1e-9) << key;
}

TEST(CorStat, MissingOrUnusableLinkAddsNothing)
{
    PairFixture f;
    f.yProfile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, false, CPropertyManager::kSilent);
    EXPECT_FALSE(f.Add(1, 1, 2));
    f.yProfile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
    f.yProfile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, false, CPropertyManager::kSilent);
    EXPECT_FALSE(f.Add(1, 1, 2));
    EXPECT_EQ(f.stat->GetIntProperty(CZV_CorStat::kStatNumberKey), 0);
    f.yProfile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
    ASSERT_TRUE(f.Add(1, 1, 2));

    // The linked point dies: the guarded link clears and nothing more is added.
    CZV_ParameterDefinitionPoint* high = f.y->GetPoint();
    f.y = nullptr;
    high->GetParentObject()->DeleteChild(high, false, false);
    EXPECT_EQ(f.stat->GetLinkedValue(), nullptr);
    EXPECT_FALSE(f.stat->AddFileSample(2));
    EXPECT_EQ(f.stat->GetIntProperty(CZV_CorStat::kStatNumberKey), 1);
}

// The parent value is the owner of the list the statistic stands in, wherever it is moved: out of
// every list it has none and adds nothing, in another value's list it pairs that value.
TEST(CorStat, TheParentValueIsTheOwnerOfItsList)
{
    PairFixture f;
    EXPECT_EQ(f.stat->GetParentValue(), f.x);
    ASSERT_TRUE(f.x->GetStatistics()->DetachChild(f.stat));
    EXPECT_EQ(f.stat->GetParentValue(), nullptr);
    EXPECT_FALSE(f.Add(1, 1, 2));
    EXPECT_EQ(f.stat->GetIntProperty(CZV_CorStat::kStatNumberKey), 0);

    CZV_Value* other = ProfileTree::AddPoint(f.xProfile, QStringLiteral("Second"), 20, 0)->GetParam();
    ASSERT_NE(other->GetStatistics()->AddChild(f.stat), nullptr);
    EXPECT_EQ(f.stat->GetParentValue(), other);
    other->SetDoubleProperty(CZV_Value::kCurrentValueKey, 7.0, CPropertyManager::kSilent);
    f.y->SetDoubleProperty(CZV_Value::kCurrentValueKey, 3.0, CPropertyManager::kSilent);
    ASSERT_TRUE(f.stat->AddFileSample(1));
    EXPECT_EQ(f.Real(CZV_CorStat::kStatXLastValueKey), 7.0);
    EXPECT_EQ(f.Real(CZV_CorStat::kStatYLastValueKey), 3.0);
}

TEST(CorStat, LinkFillsBothNameChainsAndThePath)
{
    PairFixture f;
    EXPECT_EQ(f.stat->GetStringProperty(CZV_CorStat::kLinkPathKey), f.y->GetObjectPath());
    EXPECT_EQ(f.stat->GetStringProperty(CZV_CorStat::kParentValueNameKey), QStringLiteral("Param"));
    EXPECT_EQ(f.stat->GetStringProperty(CZV_CorStat::kParentCDPNameKey), QStringLiteral("First"));
    EXPECT_EQ(f.stat->GetStringProperty(CZV_CorStat::kParentExpressionProfileNameKey),
              f.xProfile->GetStringProperty(CDumbObject::kUserNameKey));
    EXPECT_EQ(f.stat->GetStringProperty(CZV_CorStat::kParentCellTypeNameKey), QStringLiteral("T Cells"));
    EXPECT_EQ(f.stat->GetStringProperty(CZV_CorStat::kLinkValueNameKey), QStringLiteral("Param"));
    EXPECT_EQ(f.stat->GetStringProperty(CZV_CorStat::kLinkCDPNameKey), QStringLiteral("High"));
    EXPECT_EQ(f.stat->GetStringProperty(CZV_CorStat::kLinkExpressionProfileNameKey), QStringLiteral("CD8 PE"));
    EXPECT_EQ(f.stat->GetStringProperty(CZV_CorStat::kLinkCellTypeNameKey), QStringLiteral("T Cells"));
}

namespace {

// Both statistics store the same keys with the same values.
void ExpectSameStoredValues(const CZV_CorStat& read, const CZV_CorStat& expected, const char* road)
{
    ASSERT_EQ(read.GetStoredKeys(), expected.GetStoredKeys()) << road;
    for (const qint32 key : expected.GetStoredKeys())
        EXPECT_EQ(*read.FindStoredValue(key), *expected.FindStoredValue(key)) << road << " key " << key;
}

}  // namespace

// A statistic with samples is stored as it always was: read back in either format it holds the
// same values (its link found again later by path) and writes the same bytes; the XML of a
// statistic written with three files (tests/data/archive/corstat_three_files.xml) reads into
// those values and is written again byte for byte.
TEST(CorStat, AStatisticWithSamplesReadsBackAndWritesTheSameBytes)
{
    PairFixture f;
    ASSERT_TRUE(f.Add(1, 1.0, 2.0));
    ASSERT_TRUE(f.Add(2, 2.0, 3.5));
    ASSERT_TRUE(f.Add(3, 4.0, 4.0));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int format : {int(CArchive::kXml), int(CArchive::kBinary)}) {
        const char* road = format == CArchive::kXml ? "XML" : "binary";
        const QString path = dir.filePath(QStringLiteral("stat%1").arg(format));
        ASSERT_EQ(archivetest::SaveFile(f.stat, path, format), 0) << road;
        CZV_CorStat read;
        ASSERT_EQ(archivetest::LoadFile(&read, path, format), 0) << road;
        ExpectSameStoredValues(read, *f.stat, road);
        EXPECT_EQ(read.GetLinkedValue(), nullptr) << road;
        const QString again = path + QStringLiteral(".again");
        ASSERT_EQ(archivetest::SaveFile(&read, again, format), 0) << road;
        EXPECT_EQ(archivetest::ReadAll(again), archivetest::ReadAll(path)) << road;
    }

    const QString fixture = archivetest::FixturePath(QStringLiteral("corstat_three_files.xml"));
    CZV_CorStat old;
    ASSERT_EQ(archivetest::LoadFile(&old, fixture, CArchive::kXml), 0);
    ExpectSameStoredValues(old, *f.stat, "fixture");
    EXPECT_EQ(old.GetIntProperty(CZV_CorStat::kStatNumberKey), 3);
    EXPECT_EQ(old.GetStringProperty(CZV_CorStat::kLinkCDPNameKey), QStringLiteral("High"));
    const QString rewritten = dir.filePath(QStringLiteral("fixture.xml"));
    ASSERT_EQ(archivetest::SaveFile(&old, rewritten, CArchive::kXml), 0);
    EXPECT_EQ(archivetest::ReadAll(rewritten), archivetest::ReadAll(fixture));
    EXPECT_EQ(archivetest::ReadAll(dir.filePath(QStringLiteral("stat%1").arg(int(CArchive::kXml)))),
              archivetest::ReadAll(fixture));
}

TEST(CorStat, ValueRunningStatisticsFeedItsCorrelationStatistics)
{
    PairFixture f;
    const double xs[] = {1, 2, 3};
    const double ys[] = {2, 4, 7};
    for (int i = 0; i < 3; ++i) {
        f.x->SetDoubleProperty(CZV_Value::kCurrentValueKey, xs[i], CPropertyManager::kSilent);
        f.y->SetDoubleProperty(CZV_Value::kCurrentValueKey, ys[i], CPropertyManager::kSilent);
        ASSERT_TRUE(f.x->AddToStatistics(i + 1));
    }
    EXPECT_EQ(f.stat->GetIntProperty(CZV_CorStat::kStatNumberKey), 3);
    EXPECT_NEAR(f.Real(CZV_CorStat::kStatDiffTValueKey), std::sqrt(7.0), 1e-12);
}

namespace {

using zvtest::AllocatorCountsBytes;
using zvtest::BytesInUse;

}  // namespace

// A model tracks thousands of statistics: each holds its sums, figures and names, and makes the
// rows of its property list only when it is shown.  The rows alone would cost twelve kilobytes
// more; what is left is the object, the guarded link to its linked value and its stored values,
// about three kilobytes (the parent value is the tree's, not a second guarded link).
TEST(CorStat, ATrackedStatisticWithItsSamplesCostsAFewKilobytes)
{
    if (!AllocatorCountsBytes())
        GTEST_SKIP() << "the allocator does not report its bytes in use";
    PairFixture f;
    constexpr int kStatistics = 2000;
    std::vector<CZV_CorStat*> stats;
    stats.reserve(kStatistics);
    const size_t before = BytesInUse();
    for (int i = 0; i < kStatistics; ++i) {
        auto* stat = new CZV_CorStat(QStringLiteral("CorStat%1").arg(i + 2), QString());
        f.x->GetStatistics()->AddChild(stat);
        stat->CreateAllCommunications();
        stat->SetLink(f.y);
        stats.push_back(stat);
    }
    for (int file = 1; file <= 3; ++file) {
        f.x->SetDoubleProperty(CZV_Value::kCurrentValueKey, file, CPropertyManager::kSilent);
        f.y->SetDoubleProperty(CZV_Value::kCurrentValueKey, file * file, CPropertyManager::kSilent);
        for (CZV_CorStat* stat : stats)
            ASSERT_TRUE(stat->AddFileSample(file));
    }
    const size_t after = BytesInUse();
    EXPECT_EQ(stats.back()->GetIntProperty(CZV_CorStat::kStatNumberKey), 3);
    EXPECT_DOUBLE_EQ(stats.back()->GetDoubleProperty(CZV_CorStat::kStatYSumValueSqrKey), 1 + 16 + 81);
    EXPECT_LT(double(after - before) / kStatistics, 4096.0) << "bytes per statistic";
}

// The rows a shown statistic lists: six headed groups of locked rows, the same whichever road
// asks for them first.
TEST(CorStat, EveryRoadThatNeedsThePropertyRowsMakesThem)
{
    const QList<qint32> expected = {
        0, CZV_CorStat::kParentCellTypeNameKey, CZV_CorStat::kParentExpressionProfileNameKey,
        CZV_CorStat::kParentCDPNameKey, CZV_CorStat::kParentValueNameKey,
        0, CZV_CorStat::kLinkCellTypeNameKey, CZV_CorStat::kLinkExpressionProfileNameKey, CZV_CorStat::kLinkCDPNameKey,
        CZV_CorStat::kLinkValueNameKey, CZV_CorStat::kLinkPathKey,
        0, CZV_CorStat::kStatXSumValueKey, CZV_CorStat::kStatXSumValueSqrKey, CZV_CorStat::kStatXLastValueKey,
        0, CZV_CorStat::kStatYSumValueKey, CZV_CorStat::kStatYSumValueSqrKey, CZV_CorStat::kStatYLastValueKey,
        CZV_CorStat::kStatLastFileIDKey,
        0, CZV_CorStat::kStatNumberKey, CZV_CorStat::kStatXYSumValueKey, CZV_CorStat::kStatCCValueKey,
        CZV_CorStat::kStatPValueKey,
        0, CZV_CorStat::kStatDSumValueKey, CZV_CorStat::kStatDSumValueSqrKey, CZV_CorStat::kStatDiffKey,
        CZV_CorStat::kStatDiffTValueKey, CZV_CorStat::kStatTwoTailedPairedTTestKey};
    const struct
    {
        const char* name;
        void (*run)(CZV_CorStat* stat);
    } roads[] = {
        {"asked for", [](CZV_CorStat* stat) { stat->EnsureEditRows(); }},
        {"reset to defaults", [](CZV_CorStat* stat) { stat->ResetPropertiesToDefaults(); }},
        {"asked whether it can be exercised", [](CZV_CorStat* stat) { stat->CanRandomize(); }},
    };
    for (const auto& road : roads) {
        CZV_CorStat stat(QStringLiteral("CorStat1"), QString());
        EXPECT_TRUE(stat.GetPropertyItems().isEmpty()) << road.name;
        road.run(&stat);
        QList<qint32> keys;
        for (const CEditPropertyItem* item : stat.GetPropertyItems()) {
            keys.append(item->kind == CEditPropertyItem::HeadingRow ? 0 : item->propertyId);
            EXPECT_EQ(item->lockState, CEditPropertyItem::Locked) << road.name;
        }
        EXPECT_EQ(keys, expected) << road.name;
        // Asking again adds nothing.
        stat.EnsureEditRows();
        EXPECT_EQ(stat.GetPropertyItems().size(), expected.size()) << road.name;
    }
}
