#include "Analysis/CHistogramAnalyses.h"
#include "support/ArchiveRoundTrip.h"

#include "Transforms/CSmartTransform.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QDataStream>
#include <QtWidgets/QDialog>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <memory>
#include <random>

namespace {

using H = CHistogramAnalyses;
constexpr quint32 kSilent = CPropertyManager::kSilent;

QList<double> Ramp(int count, double from, double step)
{
    QList<double> values;
    for (int i = 0; i < count; ++i)
        values.append(from + i * step);
    return values;
}

// An analysis in a parent, so that it has its transform child.
struct Analysis
{
    Analysis()
    {
        analysis = new H;
        parent.AddChild(analysis);
    }
    CSmartObject parent;
    H* analysis = nullptr;
};

TEST(HistogramAnalyses, NewAnalysisHasItsTransformChildAndSettings)
{
    Analysis a;
    EXPECT_EQ(a.analysis->GetName(), "HistogramAnalyses");
    EXPECT_EQ(a.analysis->GetIntProperty(H::kUserDeletableKey), 0);
    CSmartTransform* label = a.analysis->GetTransformLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_DOUBLE_EQ(label->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 10000);
    EXPECT_DOUBLE_EQ(label->GetDoubleProperty(CSmartTransform::kMaxTransformRangeKey), 100);
    EXPECT_DOUBLE_EQ(label->GetDoubleProperty(CSmartTransform::kHighScaleRangeKey), 100);
    // Creating the children again adds no second transform.
    a.analysis->CreateChildren();
    EXPECT_EQ(a.analysis->GetChildCount(), 1);

    QStringList listed;
    for (const CEditPropertyItem* item : a.analysis->GetPropertyItems())
        listed << CPropertyManager::FindPropertyDescriptor(item->propertyId)->keyName + QString::number(item->lockState);
    EXPECT_EQ(listed.join(','), "HA_NumBins1,HA_LowBnd1,HA_HighBnd1,HA_SmoothSD1,HA_SmoothNumSDs1,HA_NumEvents0,"
                                "HA_MaxNumEvents0,HA_Threshold1,HA_TrimFraction1,HA_ShowProbHistogram1");
    auto* button = dynamic_cast<CPropertyActionEditor*>(
        CPropertyManager::FindPropertyDescriptor(H::kShowProbHistogramKey)->GetEditor());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->buttonText, "Show Prob Hist...");
    EXPECT_TRUE(button->m_bCallHandlers);
}

TEST(HistogramAnalyses, AutomaticBoundariesPutTheLargestValueInTheLastBin)
{
    H h;
    h.SetDoubleProperty(H::kThresholdKey, -1e300, kSilent);
    ASSERT_TRUE(h.SetTransformedData(Ramp(1000, 10, 0.05)));  // 10 .. 59.95
    const CArray2D<double>& hist = h.GetHistogram();
    ASSERT_EQ(hist.GetRows(), 100);
    EXPECT_DOUBLE_EQ(hist.At(0, 2), 10);
    EXPECT_DOUBLE_EQ(hist.At(1, 2), 59.95 + 1e-6);
    EXPECT_NEAR(hist.At(2, 2), 0.4995, 1e-7);
    EXPECT_DOUBLE_EQ(hist.At(3, 2), 1000);
    EXPECT_NEAR(hist.At(0, 0), 10 + 0.4995 / 2, 1e-7);
    double total = 0;
    for (int i = 0; i < 100; ++i)
        total += hist.At(i, 1);
    EXPECT_EQ(total, 1000);
    EXPECT_GE(hist.At(99, 1), 1);
    EXPECT_EQ(hist.At(0, 1), 10);
}

TEST(HistogramAnalyses, FixedBoundariesDropValuesAtOrAboveTheTop)
{
    H h;
    h.SetIntProperty(H::kNumBinsKey, 10, kSilent);
    h.SetDoubleProperty(H::kLowBndKey, 0, kSilent);
    h.SetDoubleProperty(H::kHighBndKey, 100, kSilent);
    h.SetDoubleProperty(H::kThresholdKey, -50, kSilent);
    ASSERT_TRUE(h.SetTransformedData({-9.9, -10.5, 0, 55, 99.99, 100, 250}));
    const CArray2D<double>& hist = h.GetHistogram();
    // -9.9 lies less than a bin below 0 and counts in bin 0; -10.5 does not.
    EXPECT_EQ(hist.At(0, 1), 2);
    EXPECT_EQ(hist.At(5, 1), 1);
    EXPECT_EQ(hist.At(9, 1), 1);
    EXPECT_EQ(hist.At(3, 2), 7);
}

TEST(HistogramAnalyses, ThresholdAndEventLimitChooseTheValues)
{
    struct Case
    {
        const char* name;
        int maxEvents;
        double threshold;
        QList<double> values;
        int kept;
        double lowest;
    };
    const Case cases[] = {
        {"threshold 20", 50000, 20, {5, 19.99, 20, 30, 80, 10}, 3, 20},
        {"all events", -1, 0, Ramp(60000, 1, 0.001), 60000, 1},
        {"first events in list order", 3, 0, {90, 80, 70, 5, 1}, 3, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        H h;
        h.SetIntProperty(H::kMaxNumEventsKey, c.maxEvents, kSilent);
        h.SetDoubleProperty(H::kThresholdKey, c.threshold, kSilent);
        ASSERT_TRUE(h.SetTransformedData(c.values));
        EXPECT_EQ(h.GetIntProperty(H::kNumEventsKey), c.kept);
        EXPECT_DOUBLE_EQ(h.GetHistogram().At(0, 2), c.lowest);
    }
}

TEST(HistogramAnalyses, DataInLinearUnitsPassThroughTheTransform)
{
    CSmartTransform linear(QStringLiteral("L"), 0, 1000, 100, 0, 100);
    linear.SetIntProperty(CSmartTransform::kTransformTypeKey, 0, kSilent);
    linear.SetDoubleProperty(CSmartTransform::kQuantSlopeKey, 2, kSilent);
    H h;
    EXPECT_FALSE(h.SetData({1, 2}, nullptr));
    EXPECT_FALSE(h.SetData({}, &linear));
    // Quantitated 2x, then x * 100 / 2000: 100 -> 10 (dropped below 20), 500 -> 50, NaN dropped.
    EXPECT_TRUE(h.SetData({100, 500, 600, std::nan(""), 1000}, &linear));
    EXPECT_EQ(h.GetIntProperty(H::kNumEventsKey), 3);
    EXPECT_DOUBLE_EQ(h.GetHistogram().At(0, 2), 50);
    EXPECT_EQ(linear.GetTransformation(), nullptr);  // released again
    // Nothing passes: the analysis fails and keeps its tables, SetData still answers true.
    EXPECT_TRUE(h.SetData({1, 2, 3}, &linear));
    EXPECT_EQ(h.GetIntProperty(H::kNumEventsKey), 3);
    EXPECT_DOUBLE_EQ(h.GetHistogram().At(0, 2), 50);
}

TEST(HistogramAnalyses, OneRepeatedValueSmoothsToAUnitDensity)
{
    H h;
    ASSERT_TRUE(h.SetTransformedData(QList<double>(500, 42.0)));
    const CArray2D<double>& hist = h.GetHistogram();
    int occupied = 0;
    for (int i = 0; i < 100; ++i)
        occupied += hist.At(i, 1) > 0;
    EXPECT_EQ(occupied, 1);
    const CArray2D<double>& density = h.GetDensity();
    double area = 0;
    int spread = 0;
    for (int i = 0; i < 100; ++i) {
        area += density.At(i, 1) * density.At(2, 2);
        spread += density.At(i, 1) > 0;
    }
    EXPECT_NEAR(area, 1, 1e-12);
    EXPECT_GT(spread, 1);
}

TEST(HistogramAnalyses, QuantilesOfAnEvenSpread)
{
    H h;
    h.SetDoubleProperty(H::kThresholdKey, 0, kSilent);
    // 1010 values 0 .. 1009: quantile i is the value at position (i + 1) * 10.
    ASSERT_TRUE(h.SetTransformedData(Ramp(1010, 0, 1)));
    const CArray2D<double>& q = h.GetQuantiles();
    ASSERT_EQ(q.GetRows(), 100);
    for (const int i : {0, 49, 99}) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(q.At(i, 0), (i + 1) / 101.0);
        EXPECT_NEAR(q.At(i, 1), (i + 1) * 10.0, 1e-9);
        // Variance f (1 - f) / (m d^2) with the flat density 1 / 1009 in the middle.
        if (i == 49) {
            const double f = q.At(i, 0);
            const double expected = f * (1 - f) / (1010 * std::pow(1 / 1009.0, 2));
            EXPECT_NEAR(q.At(i, 2), expected, 0.1 * expected);
        }
        EXPECT_GT(q.At(i, 2), 0);
    }
}

TEST(HistogramAnalyses, ComparingQuantiles)
{
    H a;
    H b;
    H other;
    for (H* h : {&a, &b, &other})
        h->SetDoubleProperty(H::kThresholdKey, 0, kSilent);
    ASSERT_TRUE(a.SetTransformedData(Ramp(1010, 0, 1)));
    ASSERT_TRUE(b.SetTransformedData(Ramp(1010, 3, 1)));  // shifted by 3
    EXPECT_EQ(a.CompareQuantiles(&a, false), 0);
    EXPECT_EQ(a.CompareQuantiles(&a, true), 0);
    EXPECT_NEAR(a.CompareQuantiles(&b, false), 9, 1e-9);
    // Weighted by this object's variances, which are far above 1 here.
    const double weighted = a.CompareQuantiles(&b, true);
    EXPECT_GT(weighted, 0);
    EXPECT_LT(weighted, 9);
    EXPECT_EQ(a.CompareQuantiles(nullptr, false), 0);
    other.SetIntProperty(H::kNumBinsKey, 50, kSilent);
    ASSERT_TRUE(other.SetTransformedData(Ramp(1010, 3, 1)));
    EXPECT_EQ(a.CompareQuantiles(&other, false), 0);
}

// Linear values of a mixture of three populations, drawn with a fixed seed.
QList<double> Mixture(unsigned seed, int count)
{
    std::mt19937_64 engine(seed);
    std::normal_distribution<double> dim(30, 15);
    std::normal_distribution<double> mid(400, 80);
    std::normal_distribution<double> bright(3000, 500);
    std::uniform_real_distribution<double> pick(0, 1);
    QList<double> values;
    for (int i = 0; i < count; ++i) {
        const double p = pick(engine);
        values.append(p < 0.4 ? dim(engine) : p < 0.75 ? mid(engine) : bright(engine));
    }
    return values;
}

struct BetaSearch
{
    explicit BetaSearch(double referenceBeta)
    {
        reference = new H(QStringLiteral("Reference"));
        sample = new H(QStringLiteral("Sample"));
        parent.AddChild(reference);
        parent.AddChild(sample);
        for (H* h : {reference, sample}) {
            h->SetDoubleProperty(H::kThresholdKey, 0, kSilent);
            h->SetIntProperty(H::kMaxNumEventsKey, -1, kSilent);
        }
        CSmartTransform* t = reference->GetTransformLabel();
        t->SetDoubleProperty(CSmartTransform::kVLogAlphaKey, 1, kSilent);
        t->ValidateSettings();
        t->SetDoubleProperty(CSmartTransform::kVLogBetaKey, referenceBeta, kSilent);
    }
    CSmartObject parent;
    H* reference = nullptr;
    H* sample = nullptr;
};

TEST(HistogramAnalyses, BestBetaRecoversTheBetaOfTheReference)
{
    const double grid = 19.0 / 49;
    for (const int step : {7, 15, 30}) {
        const double beta = 1 + grid * step;
        SCOPED_TRACE(beta);
        BetaSearch s(beta);
        ASSERT_TRUE(s.reference->SetData(Mixture(11, 40000), s.reference->GetTransformLabel()));
        const double best = s.reference->FindBestBeta(Mixture(12345, 40000), s.sample, false);
        EXPECT_GT(best, 0);
        EXPECT_NEAR(s.reference->GetDoubleProperty(H::kBestBetaKey), beta, 1.01 * grid);
        EXPECT_DOUBLE_EQ(s.sample->GetTransformLabel()->GetDoubleProperty(CSmartTransform::kVLogBetaKey),
                         s.reference->GetDoubleProperty(H::kBestBetaKey));
    }
}

// The very values of the reference match exactly at its own beta; that comparison gives 0, which
// counts as failed, and the search must keep the best neighbour instead of falling back to 1.  The
// reference beta is the last one tried, so no later beta can hide a reset.
TEST(HistogramAnalyses, AFailedComparisonDoesNotResetTheBestBeta)
{
    const double beta = 20;
    BetaSearch s(beta);
    const QList<double> values = Mixture(3, 20000);
    ASSERT_TRUE(s.reference->SetData(values, s.reference->GetTransformLabel()));
    EXPECT_GT(s.reference->FindBestBeta(values, s.sample, false), 0);
    EXPECT_NEAR(s.reference->GetDoubleProperty(H::kBestBetaKey), beta, 0.4);
    EXPECT_NE(s.reference->GetDoubleProperty(H::kBestBetaKey), 1);
}

// The search analyses the values sorted once; every beta's comparison is the one the sample
// gives when it analyses the values itself, with a threshold and an event limit in play.
TEST(HistogramAnalyses, BestBetaComparesAsTheSamplesOwnAnalysis)
{
    const double grid = 19.0 / 49;
    BetaSearch s(1 + grid * 20);
    for (H* h : {s.reference, s.sample}) {
        h->SetDoubleProperty(H::kThresholdKey, 15, kSilent);
        h->SetIntProperty(H::kMaxNumEventsKey, 15000, kSilent);
    }
    ASSERT_TRUE(s.reference->SetData(Mixture(21, 30000), s.reference->GetTransformLabel()));
    const QList<double> values = Mixture(22, 30000);
    const double best = s.reference->FindBestBeta(values, s.sample, false);

    // The same grid by the sample's own analysis.
    H own(QStringLiteral("Own"));
    own.CreateChildren();
    own.SetDoubleProperty(H::kThresholdKey, 15, kSilent);
    own.SetIntProperty(H::kMaxNumEventsKey, 15000, kSilent);
    CSmartTransform* t = own.GetTransformLabel();
    t->CopyTransform(s.reference->GetTransformLabel());
    double chosen = 1;
    double least = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 50; ++i) {
        const double beta = 1 + 19.0 * i / 49;
        t->SetDoubleProperty(CSmartTransform::kVLogBetaKey, beta, CPropertyManager::kNotifyWhenKeyNotifies);
        own.SetData(values, t);
        const double d = s.reference->CompareQuantiles(&own, false);
        if (d > 0 && d < least) {
            least = d;
            chosen = beta;
        }
    }
    EXPECT_EQ(best, least);
    EXPECT_EQ(s.reference->GetDoubleProperty(H::kBestBetaKey), chosen);
    EXPECT_EQ(s.sample->GetIntProperty(H::kNumEventsKey), own.GetIntProperty(H::kNumEventsKey));
}

TEST(HistogramAnalyses, BestBetaNeedsAVLogReferenceAndASample)
{
    BetaSearch s(5);
    ASSERT_TRUE(s.reference->SetData(Mixture(1, 2000), s.reference->GetTransformLabel()));
    EXPECT_EQ(s.reference->FindBestBeta({}, s.sample, false), 0);
    EXPECT_EQ(s.reference->FindBestBeta(Mixture(2, 100), nullptr, false), 0);
    s.reference->GetTransformLabel()->SetIntProperty(CSmartTransform::kTransformTypeKey, 2, kSilent);
    EXPECT_EQ(s.reference->FindBestBeta(Mixture(2, 100), s.sample, false), 0);
    EXPECT_EQ(s.reference->GetDoubleProperty(H::kBestBetaKey), 0);
}

TEST(HistogramAnalyses, TablesTravelInByteArraysAndLeaveNoneBehind)
{
    H original;
    ASSERT_TRUE(original.SetTransformedData(Ramp(800, 25, 0.1)));
    original.PackTables();
    for (const qint32 key : {H::kHistogramDataKey, H::kProbHistDataKey, H::kProbBinsDataKey}) {
        // A count and 300 big-endian doubles, as a data stream of Qt 4.2 writes a list of doubles.
        const QByteArray bytes = original.GetByteArrayProperty(key);
        ASSERT_EQ(bytes.size(), 4 + 300 * 8);
        EXPECT_EQ(bytes.left(4), QByteArray::fromHex("0000012c"));
    }
    for (const int format : archivetest::kBothFormats) {
        SCOPED_TRACE(archivetest::FormatName(format));
        H read;
        ASSERT_EQ(archivetest::RoundTrip(&original, &read, format), 0);
        for (const auto& [mine, theirs] : {std::pair{&read.GetHistogram(), &original.GetHistogram()},
                                           std::pair{&read.GetDensity(), &original.GetDensity()},
                                           std::pair{&read.GetQuantiles(), &original.GetQuantiles()}}) {
            ASSERT_EQ(mine->GetRows(), 100);
            ASSERT_EQ(mine->GetCols(), 3);
            EXPECT_EQ(mine->ToList(), theirs->ToList());
        }
        for (const qint32 key : {H::kHistogramDataKey, H::kProbHistDataKey, H::kProbBinsDataKey})
            EXPECT_FALSE(read.HasProperty(key));
    }
}

TEST(HistogramAnalyses, DamagedTableBytesLeaveTheTablesAlone)
{
    H h;
    ASSERT_TRUE(h.SetTransformedData(Ramp(800, 25, 0.1)));
    const QList<double> before = h.GetHistogram().ToList();
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"count far beyond the bytes", QByteArray::fromHex("7fffffff0000000000000000")},
        {"truncated", QByteArray::fromHex("00000003000000000000")},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.SetByteArrayProperty(H::kHistogramDataKey, c.bytes, kSilent);
        h.UnpackTables(QDataStream::Qt_6_4);
        EXPECT_EQ(h.GetHistogram().ToList(), before);
        EXPECT_FALSE(h.HasProperty(H::kHistogramDataKey));
    }
}

TEST(HistogramAnalyses, CopyTakesTheTables)
{
    H source;
    ASSERT_TRUE(source.SetTransformedData(Ramp(800, 25, 0.1)));
    H copy;
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.GetQuantiles().ToList(), source.GetQuantiles().ToList());
    EXPECT_EQ(copy.GetDensity().ToList(), source.GetDensity().ToList());
}

TEST(HistogramAnalyses, SetTransformCopiesIntoTheTransformChild)
{
    CSmartTransform source(QStringLiteral("S"), 0, 262144, 4096, 0, 1);
    source.SetIntProperty(CSmartTransform::kTransformTypeKey, 2, kSilent);
    Analysis a;
    a.analysis->SetTransform(&source);
    EXPECT_EQ(a.analysis->GetTransformLabel()->GetIntProperty(CSmartTransform::kTransformTypeKey), 2);
    EXPECT_EQ(a.analysis->GetTransformLabel()->GetName(), "TransformLabel");
    H alone;
    alone.SetTransform(&source);
    ASSERT_NE(alone.GetTransformLabel(), nullptr);
    EXPECT_DOUBLE_EQ(alone.GetTransformLabel()->GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey), 262144);
}

TEST(HistogramAnalyses, TheActionShowsTheDensityTableInADialog)
{
    H h;
    h.SetIntProperty(H::kNumBinsKey, 4, kSilent);
    h.SetDoubleProperty(H::kThresholdKey, 0, kSilent);
    h.SetDoubleProperty(H::kSmoothSDKey, 0, kSilent);
    ASSERT_TRUE(h.SetTransformedData({0, 1, 2, 3, 3.5}));
    CScriptedPromptGuard prompts;
    QString shown;
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        if (const auto* edit = dialog->findChild<QTextEdit*>())
            shown = edit->toPlainText();
        return int(QDialog::Accepted);
    }));
    h.OnActionProperty(H::kShowProbHistogramKey);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].title, "Probability Histogram");
    QString expected = h.ProbHistogramText();
    EXPECT_TRUE(expected.startsWith("Bin \t Prob\r\n"));
    EXPECT_EQ(expected.count("\r\n"), 6);
    EXPECT_TRUE(expected.contains(QStringLiteral("%1\t%2\t\r\n")
                                      .arg(h.GetDensity().At(0, 0), 0, 'f', 6)
                                      .arg(h.GetDensity().At(0, 1), 0, 'f', 6)));
    expected.replace("\r\n", "\n");
    EXPECT_EQ(shown.trimmed(), expected.trimmed());
    // Without the table of the current bin count there is nothing to show.
    h.SetIntProperty(H::kNumBinsKey, 5, kSilent);
    h.ShowProbHistogram("Nothing", true);
    EXPECT_EQ(prompts->Prompts().size(), 1);
}

}  // namespace
