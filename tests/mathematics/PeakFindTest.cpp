// Gaussian peak detection of CSplinesAndPolys on synthetic histograms: what is found, the tests
// that reject candidates and the order of their reasons, the rankings, degenerate histograms and
// the "Show All Peaks" listing.
#include "mathematics/CSplinesAndPolys.h"

#include "Utilities/CScriptedPromptService.h"
#include "Utilities/TextDialog.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLayout>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <vector>

namespace {

struct Gaussian
{
    double mean;
    double sd;
    double events;
};

double ExpectedCount(const std::vector<Gaussian>& mixture, int channel)
{
    double m = 0;
    for (const Gaussian& g : mixture) {
        const double u = (channel - g.mean) / g.sd;
        m += g.events * 0.3989422804014327 / g.sd * std::exp(-0.5 * u * u);
    }
    return m;
}

// Counts of a Gaussian mixture with Poisson noise from a fixed seed.
std::vector<double> NoisyHistogram(int n, const std::vector<Gaussian>& mixture, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<double> y(n);
    for (int i = 0; i < n; ++i) {
        const double m = ExpectedCount(mixture, i);
        y[i] = m > 0 ? std::poisson_distribution<int>(m)(rng) : 0;
    }
    return y;
}

// The expected counts, rounded: no noise.
std::vector<double> ExactHistogram(int n, const std::vector<Gaussian>& mixture)
{
    std::vector<double> y(n);
    for (int i = 0; i < n; ++i)
        y[i] = std::round(ExpectedCount(mixture, i));
    return y;
}

// G0/G1 at a quarter of the range with a CV of 4 %, G2/M at twice its position with 15 % of its
// events.
std::vector<Gaussian> DnaMixture(int n)
{
    const double f = n / 256.0;
    return {{64 * f, 2.56 * f, 10000 * f}, {128 * f, 5.12 * f, 1500 * f}};
}

// A marker with a negative and a positive population.
std::vector<Gaussian> MarkerMixture(int n)
{
    const double f = n / 256.0;
    return {{0.3 * n, 0.035 * n, 12000 * f}, {0.65 * n, 0.04 * n, 8000 * f}};
}

QString Number(double value)
{
    return QString::number(value, 'g', 6);
}

struct Scenario
{
    const char* name;
    int channels;
    std::vector<Gaussian> mixture;
    int spacing;
    bool automaticSpacing;
};

struct FitChoice
{
    const char* name;
    int sdMethod;
    bool gaussian3;
};

// Cases print by name, so a failing case and the test list say which histogram and fit it was.
void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

void PrintTo(const FitChoice& fit, std::ostream* out)
{
    *out << fit.name;
}

std::string ParamName(const testing::TestParamInfo<std::tuple<Scenario, FitChoice>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

class PeakFindSyntheticTest : public testing::TestWithParam<std::tuple<Scenario, FitChoice>>
{
};

}  // namespace

TEST_P(PeakFindSyntheticTest, FindsEveryPopulation)
{
    const auto& [scenario, fit] = GetParam();
    const std::vector<double> y = NoisyHistogram(scenario.channels, scenario.mixture, 5);
    CSplinesAndPolys s;
    s.m_nSDMethod = fit.sdMethod;
    s.m_bUseGaussian3Fit = fit.gaussian3;
    s.m_bAutomaticSpacing = scenario.automaticSpacing;
    s.m_bRecordFilterInfo = true;
    // The deflection is a percentage per channel: peaks four times as wide on four times as many
    // channels need a quarter of it.
    s.m_dMinDeflection = 5.0 * 256 / scenario.channels;
    s.SetY(y.data(), scenario.channels);
    ASSERT_TRUE(s.FindPeaks(scenario.spacing));

    ASSERT_EQ(s.Peaks().size(), scenario.mixture.size()) << s.AllPeaksText().toStdString();
    for (std::size_t k = 0; k < scenario.mixture.size(); ++k) {
        SCOPED_TRACE(k);
        const CSplinePeak& peak = *s.Peaks()[k];
        const Gaussian& truth = scenario.mixture[k];
        EXPECT_NEAR(peak.m_dLocation, truth.mean, 0.4 * truth.sd);
        EXPECT_NEAR(peak.m_dSD, truth.sd, 0.3 * truth.sd);
        EXPECT_NEAR(peak.m_dHeight, ExpectedCount(scenario.mixture, static_cast<int>(std::lround(truth.mean))),
                    0.25 * peak.m_dHeight);
        EXPECT_EQ(peak.m_nIndex, static_cast<int>(k));
        EXPECT_NEAR(peak.m_dArea, peak.m_dHeight * 2.506628275 * peak.m_dSD, 1e-9 * peak.m_dArea);
        EXPECT_FALSE(peak.m_bFiltered);
    }
    // Every candidate carries its verdict; the rejected ones say why.
    std::size_t accepted = 0;
    for (const auto& candidate : s.FilteredPeaks()) {
        if (candidate->m_bFiltered)
            EXPECT_TRUE(candidate->m_strFilterInfo.startsWith("Failed: ")) << candidate->m_strFilterInfo.toStdString();
        else
            ++accepted;
    }
    EXPECT_EQ(accepted, s.Peaks().size());
    EXPECT_FALSE(s.m_bBusy);
    EXPECT_TRUE(s.IsSplineValid());
}

INSTANTIATE_TEST_SUITE_P(
    Histograms, PeakFindSyntheticTest,
    testing::Combine(testing::Values(Scenario{"Dna256", 256, DnaMixture(256), 5, false},
                                     Scenario{"Dna256AutoSpacing", 256, DnaMixture(256), 5, true},
                                     Scenario{"Dna1024", 1024, DnaMixture(1024), 10, false},
                                     Scenario{"Dna1024AutoSpacing", 1024, DnaMixture(1024), 10, true},
                                     Scenario{"Marker256", 256, MarkerMixture(256), 5, false},
                                     Scenario{"Marker1024", 1024, MarkerMixture(1024), 20, false}),
                     testing::Values(FitChoice{"BothSides", 0, false}, FitChoice{"SteeperSide", 1, false},
                                     FitChoice{"DimmerSide", 2, false}, FitChoice{"BrighterSide", 3, false},
                                     FitChoice{"Gaussian3", 1, true}, FitChoice{"Gaussian3BothSides", 0, true},
                                     FitChoice{"Gaussian3DimmerSide", 2, true})),
    ParamName);

TEST(PeakFindTest, ReasonsComeInTheOrderOfTheTests)
{
    const std::vector<double> y = NoisyHistogram(256, DnaMixture(256), 5);
    CSplinesAndPolys s;
    s.m_bRecordFilterInfo = true;
    s.SetY(y.data(), 256);
    ASSERT_TRUE(s.FindPeaks(5));
    ASSERT_EQ(s.Peaks().size(), 2u);
    const CSplinePeak g1(*s.Peaks()[0]);
    const CSplinePeak g2(*s.Peaks()[1]);
    const double robustMax = s.RobustMaximum(true);
    ASSERT_GT(g1.m_dHeight, g2.m_dHeight);
    ASSERT_LT(g1.m_dSD, g2.m_dSD);
    ASSERT_GT(g1.m_dDeflection, g2.m_dDeflection);

    // Thresholds between the two peaks: G0/G1 passes every test, G2/M fails four of them.
    s.m_dMinSeparationRatio = 100;
    s.m_dMinHeightFraction = 0.5 * (g1.m_dHeight + g2.m_dHeight) / robustMax;
    s.m_dMaxSDFraction = 0.5 * (g1.m_dSD + g2.m_dSD) / 256;
    s.m_dMinDeflection = 0.5 * (g1.m_dDeflection + g2.m_dDeflection);
    ASSERT_TRUE(s.FindPeaks(5));
    ASSERT_EQ(s.Peaks().size(), 1u);
    EXPECT_DOUBLE_EQ(s.Peaks()[0]->m_dLocation, g1.m_dLocation);

    const CSplinePeak* rejected = nullptr;
    for (const auto& candidate : s.FilteredPeaks()) {
        if (candidate->m_dLocation == g2.m_dLocation)
            rejected = candidate.get();
    }
    ASSERT_NE(rejected, nullptr);
    EXPECT_TRUE(rejected->m_bFiltered);
    const double ratio = std::fabs((g1.m_dLocation - g2.m_dLocation) / (g1.m_dSD + g2.m_dSD));
    const QString expected =
        QStringLiteral("Failed: MinMeanDiffRatio: %1 < 100; ").arg(Number(ratio))
        + QStringLiteral("Failed: Peak height fraction: %1 < %2; ").arg(Number(g2.m_dHeight / robustMax), Number(s.m_dMinHeightFraction))
        + QStringLiteral("Failed: SD fraction: %1 > %2; ").arg(Number(g2.m_dSD / 256), Number(s.m_dMaxSDFraction))
        + QStringLiteral("Failed: MaxDeflection: %1 < %2; ").arg(Number(g2.m_dDeflection), Number(s.m_dMinDeflection));
    EXPECT_EQ(rejected->m_strFilterInfo, expected);

    // Without recording, the verdicts stay and the reasons are not written.
    s.m_bRecordFilterInfo = false;
    ASSERT_TRUE(s.FindPeaks(5));
    bool sawRejected = false;
    for (const auto& candidate : s.FilteredPeaks()) {
        EXPECT_TRUE(candidate->m_strFilterInfo.isEmpty());
        sawRejected = sawRejected || candidate->m_bFiltered;
    }
    EXPECT_TRUE(sawRejected);
    EXPECT_EQ(s.Peaks().size(), 1u);
}

TEST(PeakFindTest, UnfittedAndFitDistanceRejections)
{
    const std::vector<double> y = ExactHistogram(128, {{60, 4, 8000}});
    CSplinesAndPolys s;
    s.m_bRecordFilterInfo = true;
    // Candidates below the least height are neither fitted nor tested: they keep their spline
    // top and interval and no width.
    s.m_dMinPeakHeight = 1e6;
    s.SetY(y.data(), 128);
    ASSERT_TRUE(s.FindPeaks(4));
    ASSERT_FALSE(s.FilteredPeaks().empty());
    EXPECT_TRUE(s.Peaks().empty());
    const CSplinePeak* top = nullptr;
    for (const auto& candidate : s.FilteredPeaks()) {
        EXPECT_TRUE(candidate->m_bFiltered);
        EXPECT_EQ(candidate->m_dSD, 0);
        EXPECT_EQ(candidate->m_dArea, 0);
        EXPECT_EQ(candidate->m_dDeflection, 0);
        EXPECT_LE(candidate->m_nFirst, candidate->m_dLocation);
        EXPECT_GT(candidate->m_nLast, candidate->m_dLocation);
        EXPECT_EQ(candidate->m_strFilterInfo, QStringLiteral("Failed: Height too small: %1 < 1e+06; ").arg(Number(candidate->m_dHeight)));
        if (top == nullptr || candidate->m_dHeight > top->m_dHeight)
            top = candidate.get();
    }
    ASSERT_NE(top, nullptr);
    const double candidateLocation = top->m_dLocation;
    EXPECT_NEAR(std::exp(top->m_dLogHeight), top->m_dHeight, 1e-9 * top->m_dHeight);

    // The parabola fit moves the location a little; with no distance allowed that fails.
    s.m_dMinPeakHeight = 2;
    s.m_nSDMethod = 0;
    s.m_dFitDistance = 0;
    s.SetY(y.data(), 128);
    ASSERT_TRUE(s.FindPeaks(4));
    const CSplinePeak* fitted = nullptr;
    for (const auto& candidate : s.FilteredPeaks()) {
        if (candidate->m_strFilterInfo.contains("Abs(Fitted Mean"))
            fitted = candidate.get();
    }
    ASSERT_NE(fitted, nullptr);
    EXPECT_NE(fitted->m_dLocation, candidateLocation);
    EXPECT_NEAR(fitted->m_dLocation, 60, 0.5);
    EXPECT_EQ(fitted->m_strFilterInfo,
              QStringLiteral("Failed: Abs(Fitted Mean: %1 - Location: %2) <= (4* 0); ")
                  .arg(Number(fitted->m_dLocation), Number(candidateLocation)));
}

TEST(PeakFindTest, SeparationIsTestedAgainstTheLastAcceptedPeak)
{
    // Three peaks 12 and 14 channels apart with SDs near 2.6: the middle one is too close to the
    // first; the third is far enough from the first, though not from the rejected middle one.
    const std::vector<double> y = ExactHistogram(128, {{40, 3, 3000}, {52, 3, 3000}, {66, 3, 3000}});
    CSplinesAndPolys s;
    s.m_bRecordFilterInfo = true;
    s.m_dMinSeparationRatio = 2.8;
    s.SetY(y.data(), 128);
    ASSERT_TRUE(s.FindPeaks(4));
    ASSERT_EQ(s.FilteredPeaks().size(), 3u);
    const CSplinePeak& a = *s.FilteredPeaks()[0];
    const CSplinePeak& b = *s.FilteredPeaks()[1];
    const CSplinePeak& c = *s.FilteredPeaks()[2];
    EXPECT_FALSE(a.m_bFiltered);
    EXPECT_TRUE(a.m_strFilterInfo.isEmpty());
    EXPECT_TRUE(b.m_bFiltered);
    EXPECT_EQ(b.m_strFilterInfo, QStringLiteral("Failed: MinMeanDiffRatio: %1 < 2.8; ")
                                     .arg(Number(std::fabs((a.m_dLocation - b.m_dLocation) / (a.m_dSD + b.m_dSD)))));
    EXPECT_FALSE(c.m_bFiltered);
    EXPECT_LT(std::fabs(b.m_dLocation - c.m_dLocation) / (b.m_dSD + c.m_dSD), 2.8);
    ASSERT_EQ(s.Peaks().size(), 2u);
    EXPECT_EQ(s.Peaks()[1]->m_nIndex, 1);
    EXPECT_DOUBLE_EQ(s.Peaks()[1]->m_dLocation, c.m_dLocation);
}

TEST(PeakFindTest, RankingsByHeightAndByLocation)
{
    // The taller peak lies to the right.
    const std::vector<double> y = ExactHistogram(128, {{35, 3, 2000}, {80, 3, 6000}});
    CSplinesAndPolys s;
    s.SetY(y.data(), 128);
    ASSERT_TRUE(s.FindPeaks(4));
    ASSERT_EQ(s.Peaks().size(), 2u);
    ASSERT_EQ(s.HeightRanking().size(), 2u);
    EXPECT_EQ(s.HeightRanking()[0].position, 1);
    EXPECT_EQ(s.HeightRanking()[1].position, 0);
    EXPECT_DOUBLE_EQ(s.HeightRanking()[0].value, s.Peaks()[1]->m_dHeight);
    ASSERT_EQ(s.LocationList().size(), 2u);
    EXPECT_EQ(s.LocationList()[0].position, 0);
    EXPECT_EQ(s.LocationList()[1].position, 1);
    EXPECT_DOUBLE_EQ(s.LocationList()[0].value, s.Peaks()[0]->m_dLocation);

    // Only the highest peaks up to the limit are listed by location.
    s.m_nMaxRankedPeaks = 1;
    ASSERT_TRUE(s.FindPeaks(4));
    EXPECT_EQ(s.HeightRanking().size(), 2u);
    ASSERT_EQ(s.LocationList().size(), 1u);
    EXPECT_EQ(s.LocationList()[0].position, 1);
}

TEST(PeakFindTest, DegenerateHistogramsEndCleanly)
{
    struct Case
    {
        const char* name;
        std::vector<double> y;
        bool fits;
        std::size_t maxPeaks;
        bool noCandidates;
    };
    std::vector<double> rising(100);
    for (int i = 0; i < 100; ++i)
        rising[i] = std::round(10 * std::pow(1.05, i));
    std::vector<double> single(100, 0.0);
    single[40] = 500;
    const std::vector<Case> cases = {
        {"no channels", {}, false, 0, true},
        {"all zero", std::vector<double>(100, 0.0), false, 0, true},
        // Rounding leaves a flat spline with curvatures of either sign near 0: candidates may
        // appear, but none is a peak.
        {"all equal", std::vector<double>(100, 50.0), true, 0, false},
        {"rising: no concave interval with an inner top", rising, true, 0, true},
        {"single non-zero channel", single, true, 1, false},
        {"one channel", {30}, false, 0, true},
        {"two channels", {30, 40}, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSplinesAndPolys s;
        s.SetY(c.y.data(), static_cast<int>(c.y.size()));
        for (bool gaussian3 : {false, true}) {
            s.m_bUseGaussian3Fit = gaussian3;
            EXPECT_EQ(s.FindPeaks(5), c.fits);
            EXPECT_LE(s.Peaks().size(), c.maxPeaks);
            EXPECT_FALSE(s.m_bBusy);
        }
        if (c.noCandidates) {
            EXPECT_TRUE(s.FilteredPeaks().empty());
        }
    }
}

TEST(PeakFindTest, ADetectionDoesNotStartWhileOneRuns)
{
    const std::vector<double> y = ExactHistogram(128, {{60, 4, 8000}});
    CSplinesAndPolys s;
    s.SetY(y.data(), 128);
    s.m_bBusy = true;
    EXPECT_FALSE(s.FindPeaks(4));
    EXPECT_TRUE(s.FilteredPeaks().empty());
    EXPECT_FALSE(s.IsSplineValid());
    s.m_bBusy = false;
    EXPECT_TRUE(s.FindPeaks(4));
    EXPECT_EQ(s.Peaks().size(), 1u);
}

TEST(PeakFindTest, ShiftAndCopyPeaks)
{
    const std::vector<double> y = ExactHistogram(128, {{35, 3, 2000}, {80, 3, 6000}});
    CSplinesAndPolys s;
    s.SetY(y.data(), 128);
    ASSERT_TRUE(s.FindPeaks(4));
    ASSERT_EQ(s.Peaks().size(), 2u);
    const double location = s.Peaks()[0]->m_dLocation;
    const int minLocation = s.Peaks()[0]->m_nMinLocation;
    const std::size_t candidates = s.FilteredPeaks().size();
    std::vector<double> candidateLocations;
    for (const auto& candidate : s.FilteredPeaks())
        candidateLocations.push_back(candidate->m_dLocation);

    s.ShiftPeakLocations(10.5);
    EXPECT_DOUBLE_EQ(s.Peaks()[0]->m_dLocation, location + 10.5);
    EXPECT_EQ(s.Peaks()[0]->m_nMinLocation, minLocation);
    for (std::size_t i = 0; i < candidates; ++i)
        EXPECT_DOUBLE_EQ(s.FilteredPeaks()[i]->m_dLocation, candidateLocations[i] + 10.5);

    // Copies append the other object's candidates, without the owner's marks.
    s.FilteredPeaks()[0]->m_bSDUsed = true;
    s.FilteredPeaks()[0]->m_nParamStatus = 7;
    CSplinesAndPolys other;
    other.CopyPeaksFrom(s);
    other.CopyPeaksFrom(s);
    ASSERT_EQ(other.FilteredPeaks().size(), 2 * candidates);
    EXPECT_DOUBLE_EQ(other.FilteredPeaks()[candidates]->m_dLocation, s.FilteredPeaks()[0]->m_dLocation);
    EXPECT_FALSE(other.FilteredPeaks()[0]->m_bSDUsed);
    EXPECT_EQ(other.FilteredPeaks()[0]->m_nParamStatus, 0u);
    EXPECT_TRUE(other.Peaks().empty());

    s.ClearPeaks();
    EXPECT_TRUE(s.Peaks().empty());
    EXPECT_TRUE(s.HeightRanking().empty());
    EXPECT_TRUE(s.LocationList().empty());
    EXPECT_EQ(s.FilteredPeaks().size(), candidates);
    s.ClearFilteredPeaks();
    EXPECT_TRUE(s.FilteredPeaks().empty());
}

TEST(PeakFindTest, ShowAllPeaksListsEveryCandidate)
{
    const std::vector<double> y = ExactHistogram(128, {{35, 3, 2000}, {80, 3, 6000}});
    CSplinesAndPolys s;
    s.m_bRecordFilterInfo = true;
    s.m_dMinHeightFraction = 0.5;  // the smaller peak is rejected
    s.m_nLocationOffset = 5;
    s.SetY(y.data(), 128);
    ASSERT_TRUE(s.FindPeaks(4));
    ASSERT_GE(s.FilteredPeaks().size(), 2u);
    s.FilteredPeaks()[0]->m_nParamStatus = 3;
    s.FilteredPeaks()[0]->m_bSDUsed = true;

    QString expected = "Pk\tFiltered\tMean\tParam Status\tSD\tSD Used\tArea\tFilter Info\r\n";
    for (std::size_t i = 0; i < s.FilteredPeaks().size(); ++i) {
        const CSplinePeak& p = *s.FilteredPeaks()[i];
        expected += QString::number(i) + "\t" + (p.m_bFiltered ? "1" : "0") + "\t" + QString::number(p.m_dLocation - 5)
                    + "\t" + QString::number(p.m_nParamStatus) + "\t" + QString::number(p.m_dSD) + "\t"
                    + (p.m_bSDUsed ? "1" : "0") + "\t" + QString::number(p.m_dArea) + "\t" + p.m_strFilterInfo + "\r\n";
    }
    expected += "\r\n\r\n";
    EXPECT_EQ(s.AllPeaksText(), expected);
    EXPECT_TRUE(s.AllPeaksText().contains("Failed: Peak height fraction: "));

    // The profile shows the table in the text dialog, through the prompt service.
    CScriptedPromptGuard prompts;
    QString shown;
    int margins[4] = {-1, -1, -1, -1};
    int spacing = -1;
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        const auto* edit = dialog->findChild<QTextEdit*>();
        if (edit != nullptr)
            shown = edit->toPlainText();
        if (QLayout* layout = dialog->layout()) {
            layout->getContentsMargins(&margins[0], &margins[1], &margins[2], &margins[3]);
            spacing = layout->spacing();
            EXPECT_TRUE(layout->inherits("QHBoxLayout"));
        }
        return int(QDialog::Accepted);
    }));
    zv::ShowTextDialog(QStringLiteral("Show All Peaks"), s.AllPeaksText());
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts()[0].kind, CScriptedPromptService::Kind::Dialog);
    EXPECT_EQ(prompts->Prompts()[0].title, "Show All Peaks");
    EXPECT_TRUE(prompts->Prompts()[0].answered) << prompts->UnansweredReport().toStdString();
    QString plain = expected;
    plain.replace("\r\n", "\n");
    EXPECT_EQ(shown.trimmed(), plain.trimmed());
    for (int m : margins)
        EXPECT_EQ(m, 8);
    EXPECT_EQ(spacing, 5);
}
