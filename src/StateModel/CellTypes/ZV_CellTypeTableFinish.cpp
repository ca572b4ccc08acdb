// Finishing the per-state table after classification: the uniformity figures and event total,
// the observed means and spreads of every profile in every state, each profile's smoothed
// per-state distribution with its percentiles, median and mode, the mean pick share per state, and
// the averages of observed means and spreads between pairs of definition points.

#include "StateModel/CellTypes/ZV_CellTypeTable.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "StateModel/CellTypes/TableStatistics.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using EP = CZV_CellTypeParameter;
constexpr quint32 kMode = CPropertyManager::kNotifyWhenKeyNotifies;
constexpr qint32 kTotalAnalyzedEventsKey = zv::KeyIdOf("TotalAnalyzedEvents");

// Columns of a profile's per-state data.
enum IntegerColumn : qint32 { kFirstBin = 0, kLastBin = 1, kMedian = 2, kMode_ = 3 };
enum RealColumn : qint32 {
    kLowFraction = 0,
    kHighFraction = 1,
    kModelMean = 2,
    kModelSD = 4,
    kLowerNormal = 18,
    kUpperNormal = 19,
    kObservedMean = 20,
    kObservedSD = 21
};

// A profile's "Param Distributions" held locked for the scope, with its three groups by state.
class Distributions
{
public:
    explicit Distributions(EP* profile) : m_profile(profile)
    {
        m_rows = profile->LockDistributions();
        if (!m_rows)
            return;
        m_smooth = profile->GetSmoothSurfaceColumn();
        m_integer = profile->GetIntegerStateDataColumn();
        m_real = profile->GetDoubleStateDataColumn();
        auto columns = [](const CRCGroup* group) { return group ? group->GetAllocatedColumns() : 0; };
        m_smoothColumns = columns(profile->GetSmoothParamSurface());
        m_integerColumns = columns(profile->GetIntegerStateData());
        m_realColumns = columns(profile->GetDoubleStateData());
        if (CRowColumn* table = profile->GetParamDistributions())
            m_stateRows = table->GetAllocatedRows();
    }
    ~Distributions()
    {
        if (m_rows)
            m_profile->UnlockDistributions();
    }
    Distributions(const Distributions&) = delete;
    Distributions& operator=(const Distributions&) = delete;

    bool IsValid() const { return m_rows != nullptr; }
    bool HasState(qint32 s) const { return m_rows && s >= 0 && s < m_stateRows; }
    double* Smooth(qint32 s) const
    {
        return HasState(s) && m_smooth >= 0 ? reinterpret_cast<double*>(m_rows[s][m_smooth]) : nullptr;
    }
    qint32 SmoothColumns() const { return m_smoothColumns; }
    void SetInteger(qint32 s, qint32 column, qint32 value) const
    {
        if (HasState(s) && m_integer >= 0 && column < m_integerColumns)
            reinterpret_cast<qint32*>(m_rows[s][m_integer])[column] = value;
    }
    double Real(qint32 s, qint32 column) const
    {
        if (HasState(s) && m_real >= 0 && column < m_realColumns)
            return reinterpret_cast<const double*>(m_rows[s][m_real])[column];
        return 0.0;
    }
    void SetReal(qint32 s, qint32 column, double value) const
    {
        if (HasState(s) && m_real >= 0 && column < m_realColumns)
            reinterpret_cast<double*>(m_rows[s][m_real])[column] = value;
    }

private:
    EP* m_profile;
    CRowColumn::RowTable m_rows = nullptr;
    qint32 m_smooth = -1, m_integer = -1, m_real = -1;
    qint32 m_smoothColumns = 0, m_integerColumns = 0, m_realColumns = 0;
    qint32 m_stateRows = 0;
};

}  // namespace

void CZV_CellTypeTable::ResetPublishedFigures()
{
    if (!m_owner)
        return;
    m_owner->SetDoubleProperty(CZV_CellType::kCorrelationChiSquareKey, 0.0, kMode);
    m_owner->SetDoubleProperty(CZV_CellType::kCellTypeSelectionFidelityKey, 0.0, kMode);
}

bool CZV_CellTypeTable::HasFinishingRows() const
{
    return m_rows && m_states > 0 && m_groups[kFrequency] >= 0 && m_groups[kProbabilityWeights] >= 0;
}

qint32 CZV_CellTypeTable::ProfileColumn(qint32 enabledPosition, qint32 group)
{
    const qint32 c = enabledPosition >= 0 && size_t(enabledPosition) < m_enabledIndices.size()
                         ? m_enabledIndices[size_t(enabledPosition)]
                         : -1;
    if (c < 0 || c >= AllocatedColumns(group))
        return -1;
    return c;
}

void CZV_CellTypeTable::UpdateStatistics()
{
    if (!m_owner || !HasFinishingRows())
        return;
    // The figures of the previous file must not stand for this one where this run computes none.
    ResetPublishedFigures();
    ComputeUniformity();
    if (m_fittingPass)
        return;
    FinishDistributions();
    ComputePickShares();
    ComputeStageStatistics();
    UpdateProfileAverages();
}

void CZV_CellTypeTable::ComputeUniformity()
{
    const qint32 n = m_states;
    const double total = m_totalEvents;
    std::vector<double> frequency(static_cast<size_t>(n));
    m_expected.assign(size_t(n), total / n);
    m_weight.assign(size_t(n), 0.0);
    for (qint32 s = 0; s < n; ++s) {
        frequency[size_t(s)] = *IntCell(kFrequency, s, 0);
        m_weight[size_t(s)] = *RealCell(kProbabilityWeights, s, 1);
    }
    const zv::UniformityFigures figures = zv::ComputeUniformityFigures(frequency.data(), n, total);
    double uniformity = figures.uniformity;
    m_owner->SetIntProperty(CZV_CellType::kCellTypeTotalEventsKey, m_totalEvents, kMode);
    m_owner->SetDoubleProperty(CZV_CellType::kStateIndexRCSKey, figures.rcs, kMode);

    if (!(m_fittingPass && !m_keepSums)) {
        for (qint32 i = 0; i < m_enabled.size(); ++i) {
            const qint32 c = ProfileColumn(i, kParameterMeans);
            if (c < 0 || ProfileColumn(i, kParameterObservedSDs) < 0 || ProfileColumn(i, kParameterSums) < 0 ||
                ProfileColumn(i, kParameterSumSquares) < 0)
                continue;
            const Distributions data(m_enabled[i]);
            for (qint32 s = 0; s < n; ++s) {
                double mean = 0.0;
                double sd = 0.0;
                zv::ObservedMeanAndSD(*RealCell(kParameterSums, s, c), *RealCell(kParameterSumSquares, s, c),
                                      *RealCell(kProbabilityWeights, s, 1), data.Real(s, kModelSD), mean, sd);
                *RealCell(kParameterMeans, s, c) = mean;
                *RealCell(kParameterObservedSDs, s, c) = sd;
            }
        }
    }

    if (m_projectionFit) {
        double q = 0.0;
        qint32 m = 0;
        for (CZV_CellTypeParameter* profile : m_matched) {
            if (!profile->GetBoolProperty(EP::kUseForClassifyingKey) || !profile->GetBoolProperty(EP::kFitProjectionKey))
                continue;
            ++m;
            const QList<double>& observed = profile->IntensityHistogram();
            const qint32 bins = std::min<qint32>(profile->GetTableBins(), qint32(observed.size()));
            std::vector<double> expected(size_t(std::max(bins, 0)));
            for (qint32 b = 0; b < bins; ++b)
                expected[size_t(b)] = profile->GetBinMean(b);
            double deviation = 0.0;
            if (bins > 0 && zv::ProjectionDeviation(expected.data(), observed.constData(), bins, total, deviation))
                q += deviation;
        }
        if (m > 0)
            uniformity = (uniformity + q / m) * 0.5;
    }
    m_owner->SetDoubleProperty(CZV_CellType::kDegreeOfUniformityKey, uniformity, kMode);
}

const zv::CBinKernelSet& CZV_CellTypeTable::KernelsFor(qint32 bins)
{
    for (const zv::CBinKernelSet& set : m_kernelSets) {
        if (set.Matches(bins))
            return set;
    }
    m_kernelSets.emplace_back();
    m_kernelSets.back().Build(bins);
    return m_kernelSets.back();
}

void CZV_CellTypeTable::FinishDistributions()
{
    const qint32 n = m_states;
    const double total = m_totalEvents;
    for (qint32 i = 0; i < m_enabled.size(); ++i) {
        CZV_CellTypeParameter* profile = m_enabled[i];
        CMatrix<double>& observed = profile->ObservedBinStateMatrix();
        if (observed.IsEmpty())
            continue;
        const qint32 c = ProfileColumn(i, kParameterMeans);
        if (c < 0 || ProfileColumn(i, kParameterObservedSDs) < 0)
            continue;
        const qint32 bins = std::min(observed.GetRows(), m_enabledBins[size_t(i)]);
        const qint32 offset = m_enabledOffsets[size_t(i)];
        const qint32 states = std::min(observed.GetCols(), n);
        if (bins <= 0 || states <= 0)
            continue;
        const Distributions data(profile);

        double smallestSpread = std::numeric_limits<double>::max();
        m_stateFactors.resize(size_t(states));
        for (qint32 s = 0; s < states; ++s) {
            const double w = std::max(1.0, *RealCell(kProbabilityWeights, s, 1));
            m_stateFactors[size_t(s)] = (total / n) / w / total;
            smallestSpread = std::min(smallestSpread, profile->SpreadValue(*RealCell(kParameterMeans, s, c),
                                                                           *RealCell(kParameterObservedSDs, s, c)));
        }
        profile->SetDoubleProperty(EP::kMinimumObsLineSpreadKey, smallestSpread > 2.0 ? smallestSpread : 2.0, kMode);
        if (!(total > 0.0) || !data.IsValid())
            continue;

        // Each bin row of the observed counts, normalised by its state's weight, spreads over
        // the bins its kernel reaches.  Rows no merge wrote since the matrix was zeroed hold
        // only zeros and spread nothing; the smoothed rows nothing reached stay 0.
        const ObservedRows* known = size_t(i) < m_enabledObservedRows.size() ? m_enabledObservedRows[size_t(i)] : nullptr;
        const bool tracked = known && known->elements == observed.GetElements() && known->rows == observed.GetRows()
                             && known->cols == observed.GetCols() && known->written.size() == size_t(known->rows);
        if (m_scratch.GetRows() != bins || m_scratch.GetCols() != states)
            m_scratch.SetSize(bins, states, true);
        m_scratchRows.assign(size_t(bins), 0);
        m_sourceRow.resize(size_t(states));
        const zv::CBinKernelSet& kernels = KernelsFor(bins);
        const qint32 usable = std::min(bins, kernels.Bins());
        double grand = 0.0;
        for (qint32 b = 0; b < usable; ++b) {
            if (tracked && !known->written[size_t(b)])
                continue;
            const double* counts = observed[b];
            for (qint32 s = 0; s < states; ++s)
                m_sourceRow[size_t(s)] = m_stateFactors[size_t(s)] * counts[s];
            grand += zv::SpreadBinRow(kernels, b, m_sourceRow.data(), states, m_scratch, m_scratchRows);
        }
        const double divisor = grand > 0.0 ? grand / n : 1.0;
        const double nothing = 0.0 / divisor;
        for (qint32 b = 0; b < bins; ++b) {
            double* row = m_scratch[b];
            if (!m_scratchRows[size_t(b)]) {
                std::fill_n(row, states, nothing);
                continue;
            }
            for (qint32 s = 0; s < states; ++s)
                row[s] = row[s] / divisor;
        }
        const CMatrix<double>& smoothed = m_scratch;
        const qint32 surfaceColumns = std::min(bins, data.SmoothColumns());
        for (qint32 s = 0; s < states; ++s) {
            if (double* row = data.Smooth(s)) {
                for (qint32 b = 0; b < surfaceColumns; ++b)
                    row[b] = smoothed[b][s];
            }
        }
        const double lowFraction = profile->GetDoubleProperty(EP::kParameterLowFractionKey);
        const double highFraction = profile->GetDoubleProperty(EP::kParameterHighFractionKey);
        const double normalRange = profile->GetDoubleProperty(EP::kParameterNormalRangeKey);
        const bool modelLimits = profile->GetIntProperty(EP::kProfileTypeKey) != 0;
        for (qint32 s = 0; s < states; ++s) {
            const zv::StateColumnFigures f = zv::WalkStateColumn(smoothed, s, bins, offset, lowFraction, highFraction);
            data.SetInteger(s, kFirstBin, f.firstBin);
            data.SetInteger(s, kLastBin, f.lastBin);
            data.SetInteger(s, kMedian, f.median);
            data.SetInteger(s, kMode_, f.mode);
            data.SetReal(s, kLowFraction, f.lowFraction);
            data.SetReal(s, kHighFraction, f.highFraction);
            const double mean = *RealCell(kParameterMeans, s, c);
            const double sd = *RealCell(kParameterObservedSDs, s, c);
            const double centre = modelLimits ? data.Real(s, kModelMean) : mean;
            const double spread = modelLimits ? data.Real(s, kModelSD) : sd;
            data.SetReal(s, kLowerNormal, centre - normalRange * spread);
            data.SetReal(s, kUpperNormal, centre + normalRange * spread);
            data.SetReal(s, kObservedMean, mean);
            data.SetReal(s, kObservedSD, sd);
        }
    }
}

void CZV_CellTypeTable::ComputePickShares()
{
    qint32 largest = 0;
    double shares = 0.0;
    for (qint32 s = 0; s < m_states; ++s) {
        const qint32 f = *IntCell(kFrequency, s, 0);
        double* share = RealCell(kProbabilityWeights, s, 2);
        if (f > 0)
            *share /= f;
        largest = std::max(largest, f);
        shares += *share;
    }
    m_owner->SetIntProperty(CZV_CellType::kMaxFrequencyKey, largest, kMode);
    double analysed = 0.0;
    if (const CSmartObject* list = m_owner->GetParentObject()) {
        if (const CSmartObject* model = list->GetParentObject())
            analysed = model->GetIntProperty(kTotalAnalyzedEventsKey);
    }
    m_owner->SetDoubleProperty(CZV_CellType::kCellTypePercentKey,
                               analysed > 0.0 ? m_totalEvents * 100.0 / analysed : 0.0, kMode);
    m_owner->SetDoubleProperty(CZV_CellType::kStateIndexFidelityKey, shares * 100.0 / m_states, kMode);
}

void CZV_CellTypeTable::UpdateProfileAverages()
{
    const qint32 n = m_states;
    const double events = m_owner->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
    for (qint32 i = 0; i < m_enabled.size(); ++i) {
        CZV_CellTypeParameter* profile = m_enabled[i];
        profile->AutoChooseProfileType();
        const bool enabled = profile->GetBoolProperty(EP::kEnableParameterKey);
        if (enabled)
            profile->SetBoolProperty(EP::kHasValidStatsKey, true, kMode);
        const qint32 c = ProfileColumn(i, kParameterMeans);
        if (c < 0 || ProfileColumn(i, kParameterObservedSDs) < 0)
            continue;

        if (CSmartTransform* transform = profile->GetTransform()) {
            const CTransformation* t = transform->AcquireTransformation();
            // The three intensities of every state go through the transformation as one column
            // (the same values as one by one), then add up in state order.
            const size_t states = size_t(std::max(n, 0));
            m_averageScale.resize(3 * states);
            m_averageLinear.resize(3 * states);
            double* upper = m_averageScale.data();
            double* lower = upper + states;
            double* middle = lower + states;
            for (qint32 s = 0; s < n; ++s) {
                double f = *RealCell(kParameterObservedSDs, s, c);
                if (std::fabs(f) > 50.0)
                    f = 50.0;
                const double g = *RealCell(kParameterMeans, s, c);
                upper[s] = g + f;
                lower[s] = g - f;
                middle[s] = g;
            }
            t->ScaleToLinearColumn(m_averageScale.data(), m_averageLinear.data(), 3 * states);
            const double* upperLinear = m_averageLinear.data();
            const double* lowerLinear = upperLinear + states;
            const double* middleLinear = lowerLinear + states;
            double sdSum = 0.0;
            double cvSum = 0.0;
            for (qint32 s = 0; s < n; ++s) {
                double f = *RealCell(kParameterObservedSDs, s, c);
                if (std::fabs(f) > 50.0)
                    f = 50.0;
                const double half = std::fabs(upperLinear[s] - lowerLinear[s]) / 2.0;
                const double count = *IntCell(kFrequency, s, 0);
                sdSum += count * f;
                cvSum += count * half / std::max(1.0, middleLinear[s]);
            }
            transform->ReleaseTransformation();
            profile->SetDoubleProperty(EP::kAverageObsCVKey, events > 0.0 ? cvSum * 100.0 / events : cvSum, kMode);
            profile->SetDoubleProperty(EP::kAverageObsSDKey, events > 0.0 ? sdSum / events : sdSum, kMode);
        }

        const qint32 points = profile->GetPointCount();
        if (!enabled || points <= 0)
            continue;
        const double range = m_owner->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
        const double toIndex = range > 0.0 ? n / range : 0.0;
        auto stateIndexOf = [toIndex](const CZV_ParameterDefinitionPoint* point) {
            const CZV_Value* state = point ? point->GetState() : nullptr;
            return state ? state->GetCurrentValue() * toIndex : 0.0;
        };
        for (qint32 j = 0; j < points; j += 2) {
            CZV_ParameterDefinitionPoint* first = profile->GetDefinitionPointAt(j);
            CZV_ParameterDefinitionPoint* second = j + 1 < points ? profile->GetDefinitionPointAt(j + 1) : nullptr;
            const zv::StateSpan span = zv::PointPairSpan(stateIndexOf(first), second != nullptr, stateIndexOf(second), n);
            double sdSum = 0.0;
            double meanSum = 0.0;
            qint32 count = 0;
            for (qint32 s = span.first; s < span.end && s < n; ++s) {
                sdSum += *RealCell(kParameterObservedSDs, s, c);
                meanSum += *RealCell(kParameterMeans, s, c);
                ++count;
            }
            const double sdAverage = count > 0 ? sdSum / count : 0.0;
            const double meanAverage = count > 0 ? meanSum / count : 0.0;
            for (CZV_ParameterDefinitionPoint* point : {first, second}) {
                if (!point)
                    continue;
                if (CZV_Value* sd = point->GetSD())
                    sd->SetDoubleProperty(CZV_Value::kAverageValueKey, std::max(2.0, sdAverage), kMode);
                if (CZV_Value* param = point->GetParam())
                    param->SetDoubleProperty(CZV_Value::kAverageValueKey, std::max(1.0, meanAverage), kMode);
            }
        }
    }
}

void CZV_CellTypeTable::ComputeFractionIntensities(CZV_CellTypeParameter* profile)
{
    if (!profile)
        return;
    const Distributions data(profile);
    if (!data.IsValid() || !data.Smooth(0))
        return;
    const qint32 offset = std::abs(profile->GetIntProperty(EP::kNegativeNumberOffsetKey));
    const double lowFraction = profile->GetDoubleProperty(EP::kParameterLowFractionKey);
    const double highFraction = profile->GetDoubleProperty(EP::kParameterHighFractionKey);
    const qint32 states = GetIntProperty(kUsedNumberOfRowsKey);
    for (qint32 s = 0; s < states && data.HasState(s); ++s) {
        const double* row = data.Smooth(s);
        double running = 0.0;
        qint32 low = -offset;
        qint32 high = -offset;
        for (qint32 b = 0; b < data.SmoothColumns(); ++b) {
            const double x = row[b];
            if (!(x > 0.0))
                continue;
            running += x;
            if (running < lowFraction)
                low = b - offset;
            if (running < highFraction)
                high = b - offset;
        }
        data.SetReal(s, kLowFraction, low);
        data.SetReal(s, kHighFraction, high);
    }
}
