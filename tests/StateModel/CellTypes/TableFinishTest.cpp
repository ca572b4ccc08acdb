// Finishing a cell type's per-state table after the merge: uniformity figures, observed means and
// spreads, the smoothed per-state distributions with their state data, the pick shares, the
// averages between definition points, the fitting pass, and the reset of figures an earlier file
// left behind.  The merged data come from an accumulator filled by hand with known values.

#include "StateModel/CellTypes/ClassifyTestTree.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "StateModel/Halvex/ZV_Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using classifytest::ClassifyTree;

namespace {

constexpr qint32 kTotalAnalyzedEventsKey = zv::KeyIdOf("TotalAnalyzedEvents");

double Cell(CZV_CellTypeTable* table, qint32 position, qint32 state, qint32 column)
{
    CRowColumn::RowTable rows = table->LockData();
    const qint32 g = table->GroupIndex(position);
    const qint32 type = table->GetGroup(g)->GetIntProperty(CRCGroup::kGroupTypeKey);
    const double value = type == CRCGroup::kDouble ? reinterpret_cast<const double*>(rows[state][g])[column]
                                                   : reinterpret_cast<const qint32*>(rows[state][g])[column];
    table->UnlockData();
    return value;
}

// One state row of a profile's "Param Distributions" group.
template <typename T>
std::vector<T> StateRow(CZV_CellTypeParameter* profile, qint32 group, qint32 state, qint32 count)
{
    CRowColumn::RowTable rows = profile->LockDistributions();
    const T* values = reinterpret_cast<const T*>(rows[state][group]);
    std::vector<T> row(values, values + count);
    profile->UnlockDistributions();
    return row;
}

// The bin probabilities of N(centre, 2) within ±10 of it, normalised over the bins of the axis.
std::vector<double> Kernel(int bins, int centre)
{
    std::vector<double> k(size_t(bins), 0.0);
    double sum = 0;
    for (int j = std::max(0, centre - 10); j < std::min(bins, centre + 10); ++j) {
        k[size_t(j)] = 0.5 * (std::erf((j + 0.5 - centre) / (2 * std::sqrt(2.0))) -
                              std::erf((j - 0.5 - centre) / (2 * std::sqrt(2.0))));
        sum += k[size_t(j)];
    }
    for (double& v : k)
        v /= sum;
    return k;
}

// A cell type of N states with one classifying profile "CD4" (column 0, points at states 0, 50
// and 100) under the classification test model; states are prepared for one run.
struct FinishCase
{
    ClassifyTree t;
    CZV_CellType* cellType;
    CZV_CellTypeParameter* profile;
    CZV_CellTypeTable* table;

    explicit FinishCase(qint32 states, bool fitting = false)
        : t(8, 2), cellType(t.AddCellType(QStringLiteral("CT"), states)),
          profile(ClassifyTree::AddProfile(cellType, QStringLiteral("CD4"), 0,
                                           {{0, 20, 4}, {50, 40, 4}, {100, 60, 4}})),
          table(cellType->GetTable())
    {
        t.model->fittingPass = fitting;
        t.model->SetIntProperty(kTotalAnalyzedEventsKey, 1000, CPropertyManager::kSilent);
        t.Fill(2, [](qint32 r, qint32) { return 20.0 + r; });
        t.Prepare();
    }
    ~FinishCase() { t.Finish(); }

    qint32 Bins() const { return profile->GetTableBins(); }
};

}  // namespace

TEST(TableFinish, UniformityOfTheFrequencies)
{
    {
        // No events over 100 states.
        FinishCase f(100);
        f.cellType->SetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey, 9, CPropertyManager::kSilent);
        f.table->UpdateStatistics();
        EXPECT_DOUBLE_EQ(f.cellType->GetDoubleProperty(CZV_CellType::kStateIndexRCSKey), 0.0);
        EXPECT_DOUBLE_EQ(f.cellType->GetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey), 0.0);
        EXPECT_EQ(f.cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey), 0);
    }
    // Ten events in the first of two states: v = 10 × 1/2 × 1/2 = 2.5, deviations ±5.
    FinishCase f(2);
    CZV_ThreadData data(f.cellType);
    data.stateCounts = {10, 0};
    data.posteriorSums = {10, 0};
    data.eventCount = 10;
    f.table->MergeThreadData(data);
    f.table->UpdateStatistics();
    EXPECT_NEAR(f.cellType->GetDoubleProperty(CZV_CellType::kStateIndexRCSKey), 10.0, 1e-12);
    EXPECT_NEAR(f.cellType->GetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey),
                10 / std::sqrt(2.5) * 0.5 * 1.333, 1e-12);
    EXPECT_EQ(f.cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey), 10);
    EXPECT_EQ(f.table->ExpectedRow(), (std::vector<double>{5, 5}));
    EXPECT_EQ(f.table->WeightRow(), (std::vector<double>{10, 0}));
}

TEST(TableFinish, ObservedMeansSpreadsPickSharesAndAverages)
{
    const qint32 n = 10;
    FinishCase f(n);
    const qint32 c = f.profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey);
    ASSERT_EQ(c, 0);
    CZV_ThreadData data(f.cellType);
    ASSERT_EQ(data.profiles.size(), 1u);
    CZV_ThreadParamData& p = *data.profiles[0];
    // State 0: ten events of intensities 30 and 40 (five each); state 3: three events (weight
    // below 5); state 9: an observed SD of 80 around 50; the other states are empty.
    data.stateCounts = {10, 0, 0, 3, 0, 0, 0, 0, 0, 10};
    data.posteriorSums = {10, 0, 0, 3, 0, 0, 0, 0, 0, 10};
    data.pickShareSums = {5, 0, 0, 2.4, 0, 0, 0, 0, 0, 1};
    data.eventCount = 23;
    p.weightedSum[0] = 5 * 30 + 5 * 40;
    p.weightedSumSq[0] = 5 * 900 + 5 * 1600;
    p.weightedSum[3] = 3 * 44;
    p.weightedSumSq[3] = 3 * 44 * 44 + 2;
    p.weightedSum[9] = 10 * 50;
    p.weightedSumSq[9] = 6400 * 9 + 2500 * 10;
    f.table->MergeThreadData(data);
    f.table->UpdateStatistics();

    EXPECT_NEAR(Cell(f.table, CZV_CellTypeTable::kParameterMeans, 0, c), 35, 1e-12);
    EXPECT_NEAR(Cell(f.table, CZV_CellTypeTable::kParameterObservedSDs, 0, c), std::sqrt(250.0 / 9), 1e-12);
    EXPECT_NEAR(Cell(f.table, CZV_CellTypeTable::kParameterMeans, 3, c), 44, 1e-12);
    EXPECT_NEAR(Cell(f.table, CZV_CellTypeTable::kParameterObservedSDs, 3, c), f.profile->GetStateModelSD(3), 1e-12);
    EXPECT_GT(f.profile->GetStateModelSD(3), 0.0);
    // An empty state reads mean 1 and the model SD.
    EXPECT_DOUBLE_EQ(Cell(f.table, CZV_CellTypeTable::kParameterMeans, 5, c), 1.0);
    EXPECT_NEAR(Cell(f.table, CZV_CellTypeTable::kParameterObservedSDs, 5, c), f.profile->GetStateModelSD(5), 1e-12);
    EXPECT_NEAR(Cell(f.table, CZV_CellTypeTable::kParameterObservedSDs, 9, c), 80, 1e-9);

    // Pick shares: the mean per classified event; P = 0.5 + 0.8 + 0.1.
    EXPECT_NEAR(Cell(f.table, CZV_CellTypeTable::kProbabilityWeights, 3, 2), 0.8, 1e-12);
    EXPECT_EQ(f.cellType->GetIntProperty(CZV_CellType::kMaxFrequencyKey), 10);
    EXPECT_NEAR(f.cellType->GetDoubleProperty(CZV_CellType::kCellTypePercentKey), 23 * 100.0 / 1000, 1e-12);
    EXPECT_NEAR(f.cellType->GetDoubleProperty(CZV_CellType::kStateIndexFidelityKey), 1.4 * 100 / n, 1e-12);

    // Averages over the states weighted by frequency; the SD of 80 counts as 50.
    CSmartTransform* transform = f.profile->GetTransform();
    const CTransformation* tr = transform->AcquireTransformation();
    auto inv = [tr](double x) { return tr->ScaleToLinear(x); };
    double sdSum = 0, cvSum = 0;
    const double means[3] = {35, 44, 50};
    const double sds[3] = {std::sqrt(250.0 / 9), f.profile->GetStateModelSD(3), 50};
    const double counts[3] = {10, 3, 10};
    for (int i = 0; i < 3; ++i) {
        sdSum += counts[i] * sds[i];
        cvSum += counts[i] * std::fabs(inv(means[i] + sds[i]) - inv(means[i] - sds[i])) / 2 / std::max(1.0, inv(means[i]));
    }
    transform->ReleaseTransformation();
    EXPECT_NEAR(f.profile->GetDoubleProperty(CZV_CellTypeParameter::kAverageObsSDKey), sdSum / 23, 1e-9);
    EXPECT_NEAR(f.profile->GetDoubleProperty(CZV_CellTypeParameter::kAverageObsCVKey), cvSum * 100 / 23, 1e-9);
    EXPECT_TRUE(f.profile->GetBoolProperty(CZV_CellTypeParameter::kHasValidStatsKey));

    // Points at states 0, 50 and 100 of 10 states pair as (0, 1) over states 0 .. 4 and (2)
    // alone over state 9.
    double sdAverage = 0, meanAverage = 0;
    for (qint32 s = 0; s < 5; ++s) {
        sdAverage += Cell(f.table, CZV_CellTypeTable::kParameterObservedSDs, s, c) / 5;
        meanAverage += Cell(f.table, CZV_CellTypeTable::kParameterMeans, s, c) / 5;
    }
    for (qint32 j : {0, 1}) {
        const CZV_ParameterDefinitionPoint* point = f.profile->GetDefinitionPointAt(j);
        EXPECT_NEAR(point->GetSD()->GetDoubleProperty(CZV_Value::kAverageValueKey), std::max(2.0, sdAverage), 1e-9);
        EXPECT_NEAR(point->GetParam()->GetDoubleProperty(CZV_Value::kAverageValueKey), std::max(1.0, meanAverage), 1e-9);
    }
    const CZV_ParameterDefinitionPoint* last = f.profile->GetDefinitionPointAt(2);
    EXPECT_NEAR(last->GetSD()->GetDoubleProperty(CZV_Value::kAverageValueKey), 80, 1e-9);
    EXPECT_NEAR(last->GetParam()->GetDoubleProperty(CZV_Value::kAverageValueKey), 50, 1e-9);
}

TEST(TableFinish, SmoothedDistributionsAndStateData)
{
    const qint32 n = 3;
    FinishCase f(n);
    const qint32 bins = f.Bins();
    ASSERT_GT(bins, 30);
    const qint32 offset = f.profile->GetIntProperty(CZV_CellTypeParameter::kNegativeNumberOffsetKey);
    CZV_ThreadData data(f.cellType);
    CZV_ThreadParamData& p = *data.profiles[0];
    data.stateCounts = {6, 4, 0};
    data.posteriorSums = {6, 4, 0};
    data.eventCount = 10;
    // State 0: weights at bins 20 and 24; state 1: a single bin at the low edge; state 2: none.
    p.binState[20][0] = 4;
    p.binState[24][0] = 2;
    p.binState[1][1] = 4;
    f.table->MergeThreadData(data);
    f.table->UpdateStatistics();

    // The plain computation: work = observed / (weight × N), spread with the kernels, divided by
    // the grand sum over N.
    std::vector<std::vector<double>> smooth(size_t(n), std::vector<double>(size_t(bins), 0.0));
    const double weights[3] = {6, 4, 1};
    double grand = 0;
    std::vector<double> mass(size_t(n), 0.0);
    for (qint32 s = 0; s < n; ++s) {
        for (qint32 b = 0; b < bins; ++b) {
            const double h = p.binState[b][s] / weights[s] / n;
            if (!(h > 0))
                continue;
            mass[size_t(s)] += h;
            const std::vector<double> k = Kernel(bins, b);
            for (qint32 j = 0; j < bins; ++j) {
                smooth[size_t(s)][size_t(j)] += k[size_t(j)] * h;
                grand += k[size_t(j)] * h;
            }
        }
    }
    const qint32 surface = f.profile->GetSmoothSurfaceColumn();
    const qint32 integers = f.profile->GetIntegerStateDataColumn();
    const qint32 reals = f.profile->GetDoubleStateDataColumn();
    for (qint32 s = 0; s < n; ++s) {
        const std::vector<double> row = StateRow<double>(f.profile, surface, s, bins);
        double sum = 0;
        for (qint32 b = 0; b < bins; ++b) {
            EXPECT_NEAR(row[size_t(b)], smooth[size_t(s)][size_t(b)] / (grand / n), 4e-3) << s << " " << b;
            sum += row[size_t(b)];
        }
        // The grand sum spreads over all N states: with one state empty the others hold 3/2.
        EXPECT_NEAR(sum, mass[size_t(s)] / (grand / n), 1e-9) << s;
        EXPECT_NEAR(sum, s < 2 ? 1.5 : 0.0, 1e-9) << s;
    }

    // State 0: two thirds of the mass at bin 20, a third at 24: the median and mode are at 20,
    // the running sum passes 0.5 there.
    const std::vector<qint32> state0 = StateRow<qint32>(f.profile, integers, 0, 4);
    EXPECT_EQ(state0[0], 10);  // the kernel of bin 20 starts at bin 10
    EXPECT_EQ(state0[1], 33);  // the kernel of bin 24 ends at bin 33
    EXPECT_EQ(state0[2], 20 - offset);
    EXPECT_EQ(state0[3], 20 - offset);
    // State 1 at the low edge; state 2 has no mass: first 0, last B - 1, median 0.
    const std::vector<qint32> state2 = StateRow<qint32>(f.profile, integers, 2, 4);
    EXPECT_EQ(state2[0], 0);
    EXPECT_EQ(state2[1], bins - 1);
    EXPECT_EQ(state2[2], 0);
    const std::vector<double> real0 = StateRow<double>(f.profile, reals, 0, 22);
    // Normal limits of a typed profile come from the model mean and SD.
    const double range = f.profile->GetDoubleProperty(CZV_CellTypeParameter::kParameterNormalRangeKey);
    EXPECT_NEAR(real0[18], real0[2] - range * real0[4], 1e-12);
    EXPECT_NEAR(real0[19], real0[2] + range * real0[4], 1e-12);
    EXPECT_NEAR(real0[20], Cell(f.table, CZV_CellTypeTable::kParameterMeans, 0, 0), 1e-12);
    EXPECT_NEAR(real0[21], Cell(f.table, CZV_CellTypeTable::kParameterObservedSDs, 0, 0), 1e-12);
    // The fraction intensities: the last bins whose running sum stays below the fractions.
    const double low = f.profile->GetDoubleProperty(CZV_CellTypeParameter::kParameterLowFractionKey);
    const double high = f.profile->GetDoubleProperty(CZV_CellTypeParameter::kParameterHighFractionKey);
    const std::vector<double> row0 = StateRow<double>(f.profile, surface, 0, bins);
    double running = 0;
    double lowAt = -offset, highAt = -offset;
    for (qint32 b = 0; b < bins; ++b) {
        if (!(row0[size_t(b)] > 0))
            continue;
        running += row0[size_t(b)];
        if (running < low)
            lowAt = b - offset;
        if (running < high)
            highAt = b - offset;
    }
    EXPECT_DOUBLE_EQ(real0[0], lowAt);
    EXPECT_DOUBLE_EQ(real0[1], highAt);
    // Recomputing the fractions from the surface after a change of the fractions.
    f.profile->SetDoubleProperty(CZV_CellTypeParameter::kParameterLowFractionKey, 0.5, CPropertyManager::kSilent);
    f.table->ComputeFractionIntensities(f.profile);
    EXPECT_LT(StateRow<double>(f.profile, reals, 0, 1)[0], 20 - offset);
    EXPECT_GT(StateRow<double>(f.profile, reals, 0, 1)[0], 10 - offset);
}

TEST(TableFinish, ASecondRunSmoothsOnlyItsOwnEvents)
{
    // The first run reaches bins the second does not, and the second reaches bins whose smoothed
    // rows the first left untouched: the second run's figures are those of a table that only
    // ever saw it, bit for bit.
    const qint32 n = 3;
    struct Bin
    {
        qint32 bin, state;
        double weight;
    };
    const auto run = [](FinishCase& f, const std::vector<Bin>& bins) {
        CZV_ThreadData data(f.cellType);
        CZV_ThreadParamData& p = *data.profiles[0];
        qint32 counts[3] = {};
        for (const Bin& b : bins) {
            p.binState[b.bin][b.state] += b.weight;
            counts[b.state] += qint32(b.weight);
            data.eventCount += qint32(b.weight);
        }
        data.stateCounts = {counts[0], counts[1], counts[2]};
        data.posteriorSums = {double(counts[0]), double(counts[1]), double(counts[2])};
        f.table->MergeThreadData(data);
        f.table->UpdateStatistics();
    };
    const std::vector<Bin> first = {{20, 0, 4}, {24, 0, 2}, {1, 1, 4}, {70, 2, 3}};
    const std::vector<Bin> second = {{45, 0, 5}, {46, 1, 1}, {90, 1, 2}};

    FinishCase reused(n);
    run(reused, first);
    reused.t.Finish();
    reused.t.PrepareRun();
    run(reused, second);
    FinishCase fresh(n);
    run(fresh, second);

    const qint32 bins = reused.Bins();
    ASSERT_EQ(fresh.Bins(), bins);
    const qint32 surface = reused.profile->GetSmoothSurfaceColumn();
    const qint32 integers = reused.profile->GetIntegerStateDataColumn();
    const qint32 reals = reused.profile->GetDoubleStateDataColumn();
    for (qint32 s = 0; s < n; ++s) {
        EXPECT_EQ(StateRow<double>(reused.profile, surface, s, bins), StateRow<double>(fresh.profile, surface, s, bins))
            << s;
        EXPECT_EQ(StateRow<qint32>(reused.profile, integers, s, 4), StateRow<qint32>(fresh.profile, integers, s, 4))
            << s;
        EXPECT_EQ(StateRow<double>(reused.profile, reals, s, 2), StateRow<double>(fresh.profile, reals, s, 2)) << s;
    }
    // State 0 moved from bins 20-24 to bin 45.
    EXPECT_EQ(StateRow<qint32>(reused.profile, integers, 0, 4)[3],
              45 - reused.profile->GetIntProperty(CZV_CellTypeParameter::kNegativeNumberOffsetKey));
}

TEST(TableFinish, FittingPassComputesOnlyTheUniformity)
{
    FinishCase f(4, true);
    f.cellType->SetIntProperty(CZV_CellType::kMaxFrequencyKey, -3, CPropertyManager::kSilent);
    CZV_ThreadData data(f.cellType);
    data.stateCounts = {4, 0, 0, 0};
    data.posteriorSums = {4, 0, 0, 0};
    data.eventCount = 4;
    f.table->MergeThreadData(data);
    f.table->UpdateStatistics();
    // v = 4 × 3/4 × 1/4 = 0.75; deviations 3, -1, -1, -1.
    EXPECT_NEAR(f.cellType->GetDoubleProperty(CZV_CellType::kStateIndexRCSKey), 12 / 0.75 / 4, 1e-12);
    EXPECT_EQ(f.cellType->GetIntProperty(CZV_CellType::kMaxFrequencyKey), -3);
    // No means were computed either (the sums are not kept in a fitting pass).
    EXPECT_EQ(Cell(f.table, CZV_CellTypeTable::kParameterMeans, 0, 0), 0.0);
}

TEST(TableFinish, FiguresOfAnEarlierFileAreNotKept)
{
    FinishCase f(4);
    f.cellType->SetDoubleProperty(CZV_CellType::kCorrelationChiSquareKey, 33, CPropertyManager::kSilent);
    f.cellType->SetDoubleProperty(CZV_CellType::kCellTypeSelectionFidelityKey, 44, CPropertyManager::kSilent);
    f.table->UpdateStatistics();
    EXPECT_DOUBLE_EQ(f.cellType->GetDoubleProperty(CZV_CellType::kCorrelationChiSquareKey), 0.0);
    EXPECT_DOUBLE_EQ(f.cellType->GetDoubleProperty(CZV_CellType::kCellTypeSelectionFidelityKey), 0.0);
}

TEST(TableFinish, ProjectionFitAveragesTheBinDeviationIntoTheUniformity)
{
    FinishCase f(2);
    f.profile->SetBoolProperty(CZV_CellTypeParameter::kFitProjectionKey, true, CPropertyManager::kSilent);
    f.table->SetProjectionFit(true);
    CZV_ThreadData data(f.cellType);
    data.stateCounts = {6, 4};
    data.posteriorSums = {6, 4};
    data.eventCount = 10;
    CZV_ThreadParamData& p = *data.profiles[0];
    p.binHistogram[25] = 6;
    p.binHistogram[40] = 4;
    f.table->MergeThreadData(data);
    f.table->UpdateStatistics();

    // The frequencies' own figure: v = 10 × 1/4 = 2.5, deviations ±1.
    const double u0 = 2 / std::sqrt(2.5) * 0.5 * 1.333;
    // The bins where the expected or the observed count is positive, each |e - o| / sqrt(e)
    // rounded to 14 digits (an empty expectation counts 0).
    double sum = 0;
    int counted = 0;
    const QList<double>& observed = f.profile->IntensityHistogram();
    for (qint32 b = 0; b < f.Bins(); ++b) {
        const double e = 10 * f.profile->GetBinMean(b);
        const double o = observed[b];
        if (!(e > 0 || o > 0))
            continue;
        ++counted;
        const double term = std::fabs((e - o) / std::sqrt(e));
        if (std::isfinite(term) && term != 0)
            sum += std::round(term * 1e12) / 1e12;
    }
    ASSERT_GT(counted, 2);
    EXPECT_NEAR(f.cellType->GetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey), (u0 + sum / counted) * 0.5, 1e-9);
}
