#include "StateModel/CellTypes/ZV_CellTypeTable.h"

#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "SmartSystem/ClassIconCache.h"
#include "StateModel/CellTypes/EventBins.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_EventRangeClassifier.h"
#include "mathematics/CNRPlus.h"
#include "Utilities/ParallelBlocks.h"
#include "mathematics/CStatistics.h"
#include "StateModel/CellTypes/ZV_ThreadData.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"

#include <QtGui/QPixmap>

#include <algorithm>
#include <limits>
#include <cmath>
#include <utility>

ZV_REGISTER_CLASS(CZV_CellTypeTable, CRowColumn);

namespace {

struct GroupLayout
{
    const char* name;
    qint32 type;
    qint32 columns;
    bool spare;  // 5 low and 5 high spare columns
};

// The eleven groups, in creation order (matches CZV_CellTypeTable::GroupPosition).
constexpr GroupLayout kLayout[CZV_CellTypeTable::kGroupCount] = {
    {"Zone Indices", CRCGroup::kInt32, 2, false},
    {"Probability Weights", CRCGroup::kDouble, 7, false},
    {"Frequency", CRCGroup::kInt32, 1, false},
    {"Parameter Means", CRCGroup::kDouble, 8, true},
    {"Parameter Observed SDs", CRCGroup::kDouble, 8, true},
    {"Parameter Sums", CRCGroup::kDouble, 8, true},
    {"Parameter Sum Squares", CRCGroup::kDouble, 8, true},
    {"Min Values", CRCGroup::kDouble, 8, true},
    {"Max Values", CRCGroup::kDouble, 8, true},
    {"Adjustment Values", CRCGroup::kDouble, 8, true},
    {"Same As Before", CRCGroup::kByte, 1, false},
};

// The locks PrepareColumns takes for its own rows and those of the reset.
constexpr qint32 kColumnLocks = 3;
constexpr qint32 kResetLocks = 8;

}  // namespace

CZV_CellTypeTable::CZV_CellTypeTable()
{
    SetUp();
}

CZV_CellTypeTable::CZV_CellTypeTable(const QString& name, const QString& description) : CRowColumn(name, description)
{
    SetUp();
}

CZV_CellTypeTable::~CZV_CellTypeTable()
{
    while (m_heldLocks > 0) {
        UnlockData();
        --m_heldLocks;
    }
}

void CZV_CellTypeTable::SetUp()
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    SetBoolProperty(kSerializeDataKey, true, kSilent);
    SetIntProperty(kRequestedNumberOfRowsKey, 100, kSilent);
    SetIntProperty(kUsedNumberOfRowsKey, 100, kSilent);
    SetIntProperty(kLowRelativeNumberOfRowsKey, -1, kSilent);
    std::fill(std::begin(m_groups), std::end(m_groups), -1);
}

const QStringList& CZV_CellTypeTable::GroupNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const GroupLayout& g : kLayout)
            list.append(QString::fromLatin1(g.name));
        return list;
    }();
    return names;
}

void CZV_CellTypeTable::CreateChildren()
{
    CRowColumn::CreateChildren();
    for (const GroupLayout& g : kLayout) {
        const QString name = QString::fromLatin1(g.name);
        if (GetChild(name))
            continue;
        auto* group = new CRCGroup(name, QString());
        group->SetStringProperty(kUserNameKey, QString(), kSilent);
        if (g.spare) {
            group->SetIntProperty(CRCGroup::kLowRelativeNumberOfColumnsKey, 5, kSilent);
            group->SetIntProperty(CRCGroup::kHighRelativeNumberOfColumnsKey, 5, kSilent);
        }
        SetGroupType(group, g.columns, g.type);
    }
}

void CZV_CellTypeTable::CreateAllCommunications()
{
    m_owner = dynamic_cast<CZV_CellType*>(GetParentObject());
    CRowColumn::CreateAllCommunications();
}

QPixmap CZV_CellTypeTable::GetClassIcon()
{
    return zv::ClassIcon<CZV_CellTypeTable>();
}

qint32 CZV_CellTypeTable::GetMeansColumn()
{
    return CRCGroup::FindChildIndex(this, GroupNames()[kParameterMeans]);
}

qint32 CZV_CellTypeTable::GetObservedSDsColumn()
{
    return CRCGroup::FindChildIndex(this, GroupNames()[kParameterObservedSDs]);
}

qint32 CZV_CellTypeTable::GetProbabilityWeightsColumn()
{
    return CRCGroup::FindChildIndex(this, GroupNames()[kProbabilityWeights]);
}

qint32 CZV_CellTypeTable::EventBin(qint32 row, qint32 j) const
{
    if (row < 0 || row >= m_eventBins.GetRows() || j < 0 || j >= m_eventBins.GetCols())
        return -1;
    return m_eventBins.At(row, j);
}

qint32 CZV_CellTypeTable::SkipFlaggedRows(qint32 start, RowTable rows, qint32 group, qint32 column, qint32 end)
{
    if (start < 0 || !rows || column < 0 || end <= 0)
        return -1;
    if (start >= end)
        return start;
    for (qint32 i = start; i < end; ++i) {
        if (rows[i][group][column] == 0)
            return i;
    }
    return end;
}

// --- Preparation ------------------------------------------------------------------------------------

void CZV_CellTypeTable::PrepareAnalysis()
{
    if (!m_owner)
        m_owner = dynamic_cast<CZV_CellType*>(GetParentObject());
    if (!m_owner)
        return;

    m_states = std::max(1, m_owner->GetIntProperty(CZV_CellType::kStateResolutionKey));
    m_enabled = m_owner->GetEnabledProfiles();
    m_matched = m_owner->GetMatchedProfiles();

    m_classifying.clear();
    for (CZV_CellTypeParameter* profile : m_matched) {
        if (profile->GetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey))
            m_classifying.push_back(profile);
    }
    m_k = std::max<qint32>(1, qint32(m_classifying.size()));
    m_tailA = 1.0 - 2.0 / (9.0 * m_k);
    m_tailB = std::sqrt(2.0 / (9.0 * m_k));
    m_tailK = m_k;

    m_expected.assign(size_t(m_states), 0.0);
    m_weight.assign(size_t(m_states), 0.0);
    m_exclusionProbability = m_owner->GetDoubleProperty(CZV_CellType::kExclusionProbabilityKey);

    m_observedChi = QList<double>(101, 0.0);
    m_expectedChi = QList<double>(101, 0.0);

    if (m_exclusionProbability != m_lastProbability || m_k != m_lastK) {
        m_threshold = std::max(1.0, CStatistics::FindTailThreshold(m_exclusionProbability, m_k));
        m_owner->SetDoubleProperty(CZV_CellType::kExclusionChiSquareThresholdKey, m_threshold, kNotifyPartnersOnly);
        m_lastProbability = m_exclusionProbability;
        m_lastK = m_k;
    }
    m_chiScale = 1.0;
    m_largestRootChi = 0.0;

    // Each enabled profile's bins cover the transformed intensities from the lowest the display
    // transform can give up to 100.
    const QList<qint32>& columns = m_owner->GetTransformedColumns();
    m_enabledColumns.assign(size_t(m_enabled.size()), 0);
    m_enabledOffsets.assign(size_t(m_enabled.size()), 0);
    m_enabledBins.assign(size_t(m_enabled.size()), 1);
    m_enabledIndices.assign(size_t(m_enabled.size()), 0);
    m_enabledObservedRows.assign(size_t(m_enabled.size()), nullptr);
    for (auto it = m_observedRows.begin(); it != m_observedRows.end();)
        it = m_enabled.contains(const_cast<CZV_CellTypeParameter*>(it->first)) ? std::next(it) : m_observedRows.erase(it);
    for (qsizetype i = 0; i < m_enabled.size(); ++i) {
        CZV_CellTypeParameter* profile = m_enabled[i];
        CSmartTransform* transform = profile->GetTransform();
        const double lowest = transform ? LowestScaleOf(i, transform) : 0.0;
        const qint32 offset = std::isfinite(lowest) ? qint32(-std::floor(std::min(0.0, lowest))) : 0;
        const qint32 bins = offset + 101;
        profile->SetIntProperty(CZV_CellTypeParameter::kNegativeNumberOffsetKey, offset, kSilent);
        if (CCommonParameter* entry = profile->FindDatabaseParameter(false)) {
            entry->SetIntProperty(CCommonParameter::kNegativeNumberOffsetKey, offset, kSilent);
            entry->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, bins, kSilent);
        }
        profile->SetIntProperty(CZV_CellTypeParameter::kMaxParamResolutionKey, bins, kSilent);
        profile->IntensityHistogram() = QList<double>(bins, 0.0);
        ZeroObserved(i, bins, m_states);
        // The smoothing's work copy holds zeros outside the finishing (FinishDistributions
        // empties it): only a new shape has to be laid out.
        CMatrix<double>& normalized = profile->NormalizedBinStateMatrix();
        if (normalized.GetRows() != bins || normalized.GetCols() != m_states)
            normalized.SetSize(bins, m_states, true, true);
        if (CRCGroup* surface = profile->GetSmoothParamSurface())
            surface->SetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey, bins, kNotifyWhenKeyNotifies);

        m_enabledColumns[size_t(i)] = i < columns.size() ? columns[i] : -1;
        m_enabledOffsets[size_t(i)] = offset;
        m_enabledBins[size_t(i)] = bins;
        m_enabledIndices[size_t(i)] = profile->GetIntProperty(CZV_CellTypeParameter::kParameterIndexKey);
    }

    for (CZV_CellTypeParameter* profile : m_matched)
        profile->PrepareForClassification();
    m_released = false;
    m_observedZeroed = true;
}

double CZV_CellTypeTable::LowestScaleOf(qsizetype i, CSmartTransform* transform)
{
    // A transform as it was at the last acquisition gives the last lowest value again; one made
    // where a deleted one was has another stamp.
    if (size_t(i) >= m_enabledLowest.size())
        m_enabledLowest.resize(size_t(i) + 1);
    KeptLowest& kept = m_enabledLowest[size_t(i)];
    if (kept.known && kept.source == transform && transform->AcquiresAsAt(kept.stamp))
        return kept.lowest;
    double lowest = 0.0;
    bool acquired = false;
    if (CTransformation* transformation = transform->AcquireTransformation()) {
        lowest = transformation->LinearToScale(transform->GetDoubleProperty(CSmartTransform::kMinLinearRangeKey));
        transform->ReleaseTransformation();
        acquired = true;
    }
    kept = {transform, transform->GetValueStamp(), lowest, acquired};
    return lowest;
}

void CZV_CellTypeTable::ZeroObserved(qsizetype profile, qint32 rows, qint32 cols)
{
    CZV_CellTypeParameter* owner = m_enabled[profile];
    CMatrix<double>& observed = owner->ObservedBinStateMatrix();
    ObservedRows& known = m_observedRows[owner];
    // Only merges write the matrix between zeroings: with its storage and shape as they were,
    // the rows they reached are all that is not zero.
    const bool tracked = !observed.IsEmpty() && observed.GetElements() == known.elements && observed.GetRows() == rows
                         && observed.GetCols() == cols && known.rows == rows && known.cols == cols
                         && known.written.size() == size_t(rows);
    if (tracked) {
        for (qint32 b = 0; b < rows; ++b)
            if (known.written[size_t(b)])
                std::fill_n(observed[b], cols, 0.0);
    } else {
        observed.SetSize(rows, cols, true, true);
    }
    known.elements = observed.GetElements();
    known.rows = observed.GetRows();
    known.cols = observed.GetCols();
    known.written.assign(size_t(std::max(0, known.rows)), 0);
    if (size_t(profile) >= m_enabledObservedRows.size())
        m_enabledObservedRows.resize(size_t(m_enabled.size()), nullptr);
    m_enabledObservedRows[size_t(profile)] = &known;
}

void CZV_CellTypeTable::PrepareColumns()
{
    // The workers' tail probability reads the error-function table: it is made here, on the GUI
    // thread, so that no worker allocates it or waits for its lock.
    CStatistics::PrepareErfTable();
    // A run that was never finished (fitting passes skip finishing) still holds its locks.
    UnlockAnalysis();
    // Only the first run after PrepareAnalysis finds the observed matrices zeroed.
    const bool observedZeroed = std::exchange(m_observedZeroed, false);
    if (!m_owner)
        m_owner = dynamic_cast<CZV_CellType*>(GetParentObject());
    if (m_states < 1 && m_owner)
        m_states = std::max(1, m_owner->GetIntProperty(CZV_CellType::kStateResolutionKey));

    m_rows = LockData();
    if (!m_rows)
        return;
    ++m_heldLocks;
    for (qint32 i = 1; i < kColumnLocks; ++i) {
        LockData();
        ++m_heldLocks;
    }
    m_busy = true;
    // A file never inherits the figures the previous file's finishing published.
    if (m_owner) {
        m_owner->SetDoubleProperty(CZV_CellType::kCorrelationChiSquareKey, 0.0, kNotifyWhenKeyNotifies);
        m_owner->SetDoubleProperty(CZV_CellType::kCellTypeSelectionFidelityKey, 0.0, kNotifyWhenKeyNotifies);
    }
    if (!CacheGroupIndices() || GetAllocatedRows() < m_states) {
        // Without its groups or rows the table takes nothing; the likelihood still works.
        m_rows = nullptr;
        return;
    }
    SetUsedRows(m_states);

    // The per-state flags and the classifying profiles' current table shapes.
    m_sameAsBefore.assign(size_t(m_states), 0);
    for (qint32 s = 1; s < m_states; ++s)
        m_sameAsBefore[size_t(s)] = m_rows[s][m_groups[kSameAsBefore]][0];
    m_computedRuns.clear();
    m_repeatedStates.clear();
    m_sourceStates.assign(size_t(m_states), 0);
    DropChiFloors();
    for (qint32 s = 0; s < m_states; ++s) {
        m_sourceStates[size_t(s)] = m_sameAsBefore[size_t(s)] ? m_sourceStates[size_t(s - 1)] : s;
        if (m_sameAsBefore[size_t(s)]) {
            m_repeatedStates.push_back(s);
        } else if (!m_computedRuns.empty() && m_computedRuns.back().second == s) {
            ++m_computedRuns.back().second;
        } else {
            m_computedRuns.emplace_back(s, s + 1);
        }
    }
    m_classifyingConstant.assign(m_classifying.size(), 0);
    m_classifyingBins.assign(m_classifying.size(), 1);
    for (size_t j = 0; j < m_classifying.size(); ++j) {
        m_classifyingConstant[j] = m_classifying[j]->IsConstantProfile() ? 1 : 0;
        m_classifyingBins[j] = std::max(1, m_classifying[j]->GetTableBins());
    }

    for (qint32 s = 0; s < m_states; ++s) {
        *RealCell(kProbabilityWeights, s, 1) = 0.0;
        *RealCell(kProbabilityWeights, s, 2) = 0.0;
    }
    ResetAccumulators(observedZeroed);
    FillZoneIndices();
}

bool CZV_CellTypeTable::CacheGroupIndices()
{
    const QStringList& names = GroupNames();
    for (qint32 g = 0; g < kGroupCount; ++g) {
        m_groups[g] = CRCGroup::FindChildIndex(this, names[g]);
        if (m_groups[g] < 0)
            return false;
        // The cells are written as the layout's element type at fixed columns: a group read from
        // a damaged document with another element type or fewer of those columns is no table.
        const GroupLayout& layout = kLayout[g];
        const CRCGroup* group = GetGroup(m_groups[g]);
        if (!group || group->GetIntProperty(CRCGroup::kGroupTypeKey) != layout.type
            || group->GetIntProperty(CRCGroup::kGroupTypeSizeKey) != CRCGroup::BitsOfType(layout.type, 0)
            || (!layout.spare && group->GetAllocatedColumns() < layout.columns))
            return false;
    }
    return true;
}

void CZV_CellTypeTable::ResetAccumulators(bool observedZeroed)
{
    if (CZV_EventRangeClassifier* classifier = CZV_EventRangeClassifier::Find(m_owner)) {
        m_fittingPass = classifier->ClassificationFittingPass();
        m_keepSums = classifier->ClassificationKeepSums();
        m_chiMode = classifier->ClassificationChiMode();
    } else {
        m_fittingPass = false;
        m_keepSums = false;
        m_chiMode = 0;
    }
    for (qint32 i = 0; i < kResetLocks; ++i) {
        LockData();
        ++m_heldLocks;
    }
    m_totalEvents = 0;
    std::fill(m_observedChi.begin(), m_observedChi.end(), 0.0);

    const qint32 columns = GetGroup(m_groups[kParameterSums])->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey);
    const bool clearSums = !(m_fittingPass && !m_keepSums);
    for (qsizetype i = 0; i < m_enabled.size(); ++i) {
        QList<double>& histogram = m_enabled[i]->IntensityHistogram();
        std::fill(histogram.begin(), histogram.end(), 0.0);
        const qint32 p = m_enabledIndices[size_t(i)];
        if (!clearSums || p < 0 || p >= columns)
            continue;
        for (qint32 s = 0; s < m_states; ++s) {
            *RealCell(kParameterSums, s, p) = 0.0;
            *RealCell(kParameterSumSquares, s, p) = 0.0;
        }
    }
    for (qint32 s = 0; s < m_states; ++s)
        *IntCell(kFrequency, s, 0) = 0;
    if (m_fittingPass)
        return;

    // The observed matrices take the run's merge: the first run after PrepareAnalysis finds them
    // as it zeroed them (only a run's merge adds into them), later runs clear them.  The work
    // copies hold zeros outside the finishing.
    const bool clearObserved = !observedZeroed;
    for (qsizetype i = 0; i < m_enabled.size(); ++i) {
        CZV_CellTypeParameter* profile = m_enabled[i];
        CMatrix<double>& observed = profile->ObservedBinStateMatrix();
        if (clearObserved || observed.IsEmpty())
            ZeroObserved(i, std::max(1, observed.GetRows()), std::max(1, observed.GetCols()));
        CMatrix<double>& normalized = profile->NormalizedBinStateMatrix();
        if (normalized.IsEmpty())
            normalized.SetSize(1, 1, true, true);
        const qint32 p = m_enabledIndices[size_t(i)];
        if (p < 0 || p >= columns)
            continue;
        for (qint32 s = 0; s < m_states; ++s) {
            *RealCell(kMinValues, s, p) = 100.0;
            *RealCell(kMaxValues, s, p) = -100.0;
            *RealCell(kAdjustmentValues, s, p) = 0.0;
        }
    }
    PrepareStages();
}

void CZV_CellTypeTable::PrepareStages()
{
    m_stages.clear();
    CZV_AllCellTypeZones* zones = m_owner ? m_owner->GetAllCellTypeZones() : nullptr;
    if (!zones)
        return;
    for (qint32 i = 0; CZV_CellTypeZone* stage = zones->GetZoneAt(i); ++i) {
        stage->SetIntProperty(CZV_CellTypeZone::kZoneNumberOfEventsKey, 0, kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kZonePcntOfCellTypeEventsKey, 0.0, kSilent);
        stage->SetDoubleProperty(CZV_CellTypeZone::kZonePcntOfTotalEventsKey, 0.0, kSilent);
        stage->SetEventCounter(0);
        stage->UpdateStateValues();
        StageCache cache;
        cache.stage = stage;
        cache.active = stage->IsCachedActive();
        cache.start = stage->CachedStart();
        cache.end = stage->CachedEnd();
        cache.color = stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey);
        cache.intensityStats = stage->GetIntProperty(CZV_CellTypeZone::kZoneParamIntensityStatsKey);
        if (stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey) && cache.intensityStats != 0) {
            stage->ClearIntensityStats();
            for (qsizetype e = 0; e < m_enabled.size(); ++e)
                stage->IntensityStats().append(new CRunningMedian(200));
        }
        m_stages.push_back(cache);
    }
}

void CZV_CellTypeTable::FillZoneIndices()
{
    if (!m_rows || !m_owner)
        return;
    const double range = m_owner->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    if (!(range > 0.0))
        return;
    const double n = m_states;
    for (size_t i = 0; i < m_stages.size(); ++i) {
        CZV_CellTypeZone* stage = m_stages[i].stage;
        if (!stage->GetBoolProperty(CZV_CellTypeZone::kZoneActiveKey))
            continue;
        const auto toState = [&](double value) {
            return qint32(std::round(std::clamp(n * value / range, 0.0, n)));
        };
        const qint32 s0 = toState(stage->GetDoubleProperty(CZV_CellTypeZone::kStartStateValueKey));
        const qint32 s1 = toState(stage->GetDoubleProperty(CZV_CellTypeZone::kEndStateValueKey));
        const quint32 color = stage->GetUIntProperty(CZV_CellTypeZone::kZoneColorKey);
        for (qint32 s = s0; s < s1 && s < m_states; ++s) {
            *IntCell(kZoneIndices, s, 0) = qint32(i);
            *reinterpret_cast<quint32*>(IntCell(kZoneIndices, s, 1)) = color;
        }
    }
}

void CZV_CellTypeTable::PrepareGateStates()
{
    CZV_EventRangeClassifier* classifier = CZV_EventRangeClassifier::Find(m_owner ? m_owner : GetParentObject());
    PrepareGateStates(classifier ? classifier->ClassificationPacket() : nullptr);
}

void CZV_CellTypeTable::PrepareGateStates(CSmartListMode* packet, qint32 workers)
{
    if (!packet || !m_owner)
        return;
    const qint32 events = packet->GetUsedRows();
    if (events <= 0)
        return;
    const qint32 columns = std::max<qint32>(1, qint32(m_classifying.size()));
    const bool sizeChanged = m_eventBins.GetRows() != events || m_eventBins.GetCols() != columns;
    if (!m_eventBins.SetData(events, columns))
        return;

    RowTable data = packet->LockData();
    if (!data)
        return;
    packet->LockData();
    const qint32 transformed = packet->GetTransformedIndex();
    const qint32 gates = packet->GetGateStatesIndex();
    const qint32 transformedColumns =
        transformed >= 0 ? packet->GetGroup(transformed)->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey) : 0;
    const CRowColumn::GroupSpan values = transformed >= 0 ? packet->GetGroupSpan(transformed) : CRowColumn::GroupSpan();
    const CRowColumn::GroupSpan gateBits = gates >= 0 ? packet->GetGroupSpan(gates) : CRowColumn::GroupSpan();

    // What the bins depend on: which profile reads which column with which offset and width.
    std::vector<BinKey> key;
    key.reserve(m_classifying.size());
    for (CZV_CellTypeParameter* profile : m_classifying) {
        key.push_back({profile, profile->GetIntProperty(CZV_CellTypeParameter::kAssociatedParameterKey),
                       std::abs(profile->GetIntProperty(CZV_CellTypeParameter::kNegativeNumberOffsetKey)),
                       std::max(1, profile->GetIntProperty(CZV_CellTypeParameter::kMaxParamResolutionKey))});
    }
    const bool rebuild = !m_eventBins.IsValid() || sizeChanged || packet->GetSignature() != m_binSignature
                         || m_owner->IsRebuildRequested() || key != m_binKey;
    // A column the packet does not have leaves its bins at 0; so does a packet without rows.
    std::vector<zv::EventBinColumn> binColumns(static_cast<size_t>(columns));
    for (size_t j = 0; j < key.size(); ++j) {
        const BinKey& k = key[j];
        if (values.row0 && k.column >= 0 && k.column < transformedColumns)
            binColumns[j] = {k.column, k.offset, k.bins};
    }
    const qint32 gate = m_owner->GetGateIndex();
    const bool gated = m_owner->GetBoolProperty(CZV_CellType::kCellTypeGateOnKey) && gateBits.row0 && gate >= 0;
    m_gatePass.assign(size_t(events), 1);

    // Rows in blocks over the workers; every block writes only its own rows.
    const qint32 usable = std::min(events, std::max(values.rows, gateBits.rows));
    qint16* bins = m_eventBins.GetData();
    const auto build = [&](qint32, qint32 first, qint32 end) {
        if (rebuild)
            zv::FillEventBins(values.row0, values.stride, binColumns.data(), columns, first, std::min(end, values.rows),
                              bins);
        if (gated)
            zv::FillGatePasses(gateBits.row0, gateBits.stride, gate, first, std::min(end, gateBits.rows),
                               m_gatePass.data());
    };
    if (rebuild && values.rows < events)
        std::fill(bins + size_t(std::max(0, values.rows)) * size_t(columns), bins + m_eventBins.GetSize(), qint16(0));
    if (rebuild || gated) {
        constexpr qint32 kRowsPerBlock = 16384;
        zv::RunBlocks(usable, zv::BlocksFor(usable, workers, kRowsPerBlock), workers, build);
    }
    if (rebuild) {
        m_eventBins.SetValid(true);
        if (!m_matched.isEmpty()) {
            m_owner->SetRebuildRequest(false);
            m_binSignature = packet->GetSignature();
            m_binKey = key;
        }
    }
    packet->UnlockData();
    packet->UnlockData();
}

// --- After the run -----------------------------------------------------------------------------------

void CZV_CellTypeTable::MergeThreadData(const CZV_ThreadData& data, bool binStates)
{
    const qint32 n = std::min(m_states, data.States());
    m_totalEvents += data.eventCount;
    if (!m_rows)
        return;
    for (qint32 s = 0; s < n; ++s) {
        *IntCell(kFrequency, s, 0) += data.stateCounts[size_t(s)];
        *RealCell(kProbabilityWeights, s, 1) += data.posteriorSums[size_t(s)];
    }
    if (m_fittingPass && !m_projectionFit && !m_keepSums)
        return;

    const qint32 columns = GetGroup(m_groups[kParameterSums])->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey);
    const size_t profiles = std::min(size_t(m_enabled.size()), data.profiles.size());
    for (size_t i = 0; i < profiles; ++i) {
        const CZV_ThreadParamData& p = *data.profiles[i];
        CZV_CellTypeParameter* profile = m_enabled[qsizetype(i)];
        if (!(m_fittingPass && !m_projectionFit)) {
            QList<double>& histogram = profile->IntensityHistogram();
            const qsizetype bins = std::min<qsizetype>(histogram.size(), qsizetype(p.binHistogram.size()));
            for (qsizetype b = 0; b < bins; ++b)
                histogram[b] += p.binHistogram[size_t(b)];
        }
        const qint32 column = m_enabledIndices[i];
        if (!(m_fittingPass && !m_keepSums) && column >= 0 && column < columns) {
            for (qint32 s = 0; s < n; ++s) {
                *RealCell(kParameterSums, s, column) += p.weightedSum[size_t(s)];
                *RealCell(kParameterSumSquares, s, column) += p.weightedSumSq[size_t(s)];
            }
        }
    }
    if (m_fittingPass)
        return;

    for (qint32 s = 0; s < n; ++s)
        *RealCell(kProbabilityWeights, s, 2) += data.pickShareSums[size_t(s)];
    if (m_owner)
        m_owner->AddCellTypeShare(data.cellTypeShareTotal);

    for (size_t i = 0; i < profiles; ++i) {
        const CZV_ThreadParamData& p = *data.profiles[i];
        if (binStates) {
            CMatrix<double>& observed = m_enabled[qsizetype(i)]->ObservedBinStateMatrix();
            const qint32 rows = std::min(observed.GetRows(), p.binState.GetRows());
            const qint32 cols = std::min(observed.GetCols(), p.binState.GetCols());
            for (qint32 b = 0; b < rows; ++b) {
                // A bin no event of the chunk fell into holds only zeros: adding +0 changes no
                // sum, so the merge of a small chunk reads only the rows its events reached.
                if (!p.BinRowWritten(b))
                    continue;
                MarkObservedRow(qsizetype(i), b);
                double* target = observed[b];
                const double* source = p.binState[b];
                for (qint32 s = 0; s < cols; ++s)
                    target[s] += source[s];
            }
        }
        const qint32 column = m_enabledIndices[i];
        if (column < 0 || column >= columns)
            continue;
        for (qint32 s = 0; s < n; ++s) {
            double* low = RealCell(kMinValues, s, column);
            double* high = RealCell(kMaxValues, s, column);
            *low = std::min(*low, p.minimum[size_t(s)]);
            *high = std::max(*high, p.maximum[size_t(s)]);
        }
    }

    const size_t stages = std::min(m_stages.size(), data.stages.size());
    for (size_t i = 0; i < stages; ++i) {
        const StageCache& cache = m_stages[i];
        if (!cache.active)
            continue;
        const CZV_ThreadZoneData& zone = *data.stages[i];
        cache.stage->SetEventCounter(cache.stage->GetEventCounter() + zone.eventCount);
        QList<CRunningMedian*>& medians = cache.stage->IntensityStats();
        if (cache.intensityStats == 0 || size_t(medians.size()) != zone.entries.size())
            continue;
        for (size_t j = 0; j < zone.entries.size(); ++j)
            medians[qsizetype(j)]->Merge(zone.entries[j].median.get());
    }
}

void CZV_CellTypeTable::MergeBinStates(const CZV_ThreadData* const* accumulators, qint32 count, qint32 profile,
                                       qint32 firstBin, qint32 endBin)
{
    if (m_fittingPass || profile < 0 || profile >= m_enabled.size() || !accumulators)
        return;
    CMatrix<double>& observed = m_enabled[profile]->ObservedBinStateMatrix();
    for (qint32 a = 0; a < count; ++a) {
        const CZV_ThreadData* data = accumulators[a];
        if (!data || size_t(profile) >= data->profiles.size())
            continue;
        const CZV_ThreadParamData& p = *data->profiles[size_t(profile)];
        const qint32 rows = std::min({observed.GetRows(), p.binState.GetRows(), endBin});
        const qint32 cols = std::min(observed.GetCols(), p.binState.GetCols());
        for (qint32 b = std::max(0, firstBin); b < rows; ++b) {
            if (!p.BinRowWritten(b))
                continue;
            MarkObservedRow(profile, b);
            double* target = observed[b];
            const double* source = p.binState[b];
            for (qint32 s = 0; s < cols; ++s)
                target[s] += source[s];
        }
    }
}

qint32 CZV_CellTypeTable::MergedBinRows(qint32 profile) const
{
    if (m_fittingPass || profile < 0 || profile >= m_enabled.size())
        return 0;
    return m_enabled[profile]->ObservedBinStateMatrix().GetRows();
}

void CZV_CellTypeTable::CacheChiFloors()
{
    DropChiFloors();
    const size_t classifying = std::min(m_classifying.size(), m_classifyingBins.size());
    if (classifying == 0 || m_computedRuns.empty() || m_classifyingConstant.size() < classifying)
        return;
    qint32 stride = 1;
    for (size_t j = 0; j < classifying; ++j)
        stride = std::max(stride, m_classifyingBins[j]);
    m_chiFloors.assign(classifying * size_t(stride), 0.0);
    for (size_t j = 0; j < classifying; ++j) {
        const CZV_CellTypeParameter* profile = m_classifying[j];
        double* floors = m_chiFloors.data() + j * size_t(stride);
        for (qint32 b = 0; b < m_classifyingBins[j]; ++b) {
            const double* cb = profile->ChiSquareRow(b);
            if (m_classifyingConstant[j]) {
                floors[b] = cb[0];
                continue;
            }
            // A row with a value that is no number has no floor: such a state's chi-square
            // never excludes its event.
            double least = std::numeric_limits<double>::infinity();
            for (const auto& [first, end] : m_computedRuns)
                for (qint32 s = first; s < end; ++s)
                    least = std::isnan(cb[s]) ? -std::numeric_limits<double>::infinity() : std::min(least, cb[s]);
            floors[b] = least;
        }
    }
    m_chiFloorStride = stride;
}

void CZV_CellTypeTable::DropChiFloors()
{
    m_chiFloors.clear();
    m_chiFloorStride = 0;
}

void CZV_CellTypeTable::ReleaseAnalysis()
{
    // The tail constants are plain numbers and stay: a fitting pass may classify again without a
    // new initialisation (the profiles are then prepared again, see RestoreAfterRelease).
    if (m_released)
        return;
    m_released = true;
    m_expected.clear();
    m_expected.shrink_to_fit();
    m_weight.clear();
    m_weight.shrink_to_fit();
    for (CZV_CellTypeParameter* profile : m_matched)
        profile->ResetFittingState();
}

void CZV_CellTypeTable::RestoreAfterRelease()
{
    if (!m_released)
        return;
    m_released = false;
    m_expected.assign(size_t(std::max(1, m_states)), 0.0);
    m_weight.assign(size_t(std::max(1, m_states)), 0.0);
    for (CZV_CellTypeParameter* profile : m_matched)
        profile->PrepareForClassification();
}

void CZV_CellTypeTable::UnlockAnalysis()
{
    m_busy = false;
    while (m_heldLocks > 0) {
        UnlockData();
        --m_heldLocks;
    }
    m_rows = nullptr;
}
