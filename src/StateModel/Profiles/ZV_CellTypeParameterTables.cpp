// The expression profile's classification tables: preparation before an analysis, the build from
// the definition points (segments, branches, spreading and normalisation through the plain kernel
// of StateDistributions) and the release after the analysis.

#include "CompactListModeSystem/CRowColumn.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/StateDistributions.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "mathematics/CStatistics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

// Columns of the state data written and read here.
constexpr qint32 kRepeatColumn = 4;
constexpr qint32 kModelMeanColumn = 2;
constexpr qint32 kNonResponderMeanColumn = 3;
constexpr qint32 kModelSDColumn = 4;
constexpr qint32 kNonResponderSDColumn = 5;

// Value kind "State" of the fitted-value count.
constexpr qint32 kStateValueKind = 1;

// Defaults of missing shape values.
constexpr double kDefaultAsymmetry = 50;
constexpr double kDefaultFlatten = 25;
constexpr double kDefaultSplice1 = 33;
constexpr double kDefaultSplice2 = 67;

double CurrentOf(const CZV_Value* value, double missing = 0.0)
{
    return value ? value->GetCurrentValue() : missing;
}

}  // namespace

void CZV_CellTypeParameter::ReleaseDistributionLocks()
{
    CRowColumn* table = GetParamDistributions();
    for (; m_heldLocks > 0; --m_heldLocks)
        if (table)
            table->UnlockData();
    m_heldLocks = 0;
    m_integerRows = nullptr;
    m_realRows = nullptr;
    m_integerGroup = -1;
    m_realGroup = -1;
}

void CZV_CellTypeParameter::PrepareForClassification()
{
    CZV_CellType* cellType = GetCellType();
    const qint32 states = cellType ? std::max(0, cellType->GetIntProperty(CZV_CellType::kStateResolutionKey)) : 0;

    // A preparation that was not released keeps no extra locks: the table may have to take a
    // new row count, which it can only do unlocked.
    ReleaseDistributionLocks();
    CRowColumn* table = GetParamDistributions();
    // The rows follow the states before the table is locked, so that the lock's allocation check
    // adopts them; rows set under a lock would stay unallocated until the next lock.
    if (table && states > 0)
        table->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, states, kSilent);
    if (table) {
        if (quint8*** rows = table->LockData()) {
            ++m_heldLocks;
            m_integerRows = rows;
            m_integerGroup = GetIntegerStateDataColumn();
        }
        if (quint8*** rows = table->LockData()) {
            ++m_heldLocks;
            m_realRows = rows;
            m_realGroup = GetDoubleStateDataColumn();
        }
        // A new row table starts with no used rows: the count is given after the lock.
        if (states > 0)
            table->SetIntProperty(CRowColumn::kUsedNumberOfRowsKey, states, kSilent);
        // Rows the allocation could not give are not addressed.
        if (table->GetAllocatedRows() < states) {
            m_integerRows = nullptr;
            m_realRows = nullptr;
        }
    }

    m_tableOffset = std::abs(GetIntProperty(kNegativeNumberOffsetKey));
    m_tableStates = states;
    m_tableBins = std::max(0, GetIntProperty(kMaxParamResolutionKey));
    if (m_tableStates == 0 || m_tableBins == 0)
        m_tableStates = m_tableBins = 0;
    m_cachedProfileType = GetIntProperty(kProfileTypeKey);
    m_cachedClassifying = GetBoolProperty(kUseForClassifyingKey);
    m_cachedExclusion = cellType ? cellType->GetDoubleProperty(CZV_CellType::kExclusionProbabilityKey) : 0.0;

    // Every table sized and zero-filled; storage is kept when it is large enough.  The
    // probability and chi-square tables are the exception: every build (BuildStateDistributions,
    // before each run) either resets all of them first or finds them made from the same inputs,
    // so tables of an unchanged shape keep the last build until then.  New storage holds no
    // build to reuse.
    const qsizetype bins = m_tableBins;
    const qsizetype width = m_tableStates;
    m_tableStride = 2 * width;
    if (m_tables.size() != size_t(bins * m_tableStride)) {
        m_tables.assign(size_t(bins * m_tableStride), 0.0);
        m_builtFrom.clear();
    }
    m_segmentTable.assign(5 * (width + 1), 0.0);
    m_drawBuffer.assign(bins, 0.0);
    m_evaluationTable.SetSize(2, m_tableStates, true, true);
    m_binStatistics.assign(bins * 3, 0.0);

    const CZV_AllDefinitionPoints* points = GetAllDefinitionPoints();
    m_hasFittedState = points && points->CountFittedValues(kStateValueKind) > 0;
    m_cachedInverse = GetIntProperty(kInverseProfileKey);
}

quint8* CZV_CellTypeParameter::StateDataCell(bool real, qint32 state, qint32 column) const
{
    quint8*** rows = real ? m_realRows : m_integerRows;
    const qint32 group = real ? m_realGroup : m_integerGroup;
    if (!rows || group < 0 || state < 0 || state >= m_tableStates)
        return nullptr;
    const qint32 columns = real ? kDoubleStateColumns : kIntegerStateColumns;
    if (column < 0 || column >= columns)
        return nullptr;
    quint8* row = rows[state][group];
    if (!row)
        return nullptr;
    return row + qsizetype(column) * (real ? qsizetype(sizeof(double)) : qsizetype(sizeof(qint32)));
}

namespace {

// A column of the state data as a kernel column: the cell of state 0 and the distance to the
// cell of state 1 (rows of one group lie at a fixed stride).
template <typename T, typename CellFn>
zv::states::StateColumn<T> ColumnOf(CellFn cell, qint32 states)
{
    zv::states::StateColumn<T> column;
    quint8* first = cell(0);
    if (!first)
        return column;
    column.base = first;
    if (states > 1) {
        quint8* second = cell(1);
        if (!second)
            return {};
        column.stride = second - first;
    }
    return column;
}

}  // namespace

double CZV_CellTypeParameter::ReadStateData(bool real, qint32 state, qint32 column) const
{
    auto read = [real](const quint8* cell) {
        return real ? *reinterpret_cast<const double*>(cell) : double(*reinterpret_cast<const qint32*>(cell));
    };
    if (m_heldLocks > 0) {
        const quint8* cell = StateDataCell(real, state, column);
        return cell ? read(cell) : 0.0;
    }
    // Outside a preparation: a lock of its own, on the GUI thread.
    CRowColumn* table = GetParamDistributions();
    const qint32 columns = real ? kDoubleStateColumns : kIntegerStateColumns;
    if (!table || state < 0 || column < 0 || column >= columns)
        return 0.0;
    const qint32 group = real ? GetDoubleStateDataColumn() : GetIntegerStateDataColumn();
    quint8*** rows = group >= 0 ? table->LockData() : nullptr;
    if (!rows)
        return 0.0;
    double value = 0.0;
    if (state < table->GetAllocatedRows() && state < table->GetCurrentRows())
        if (const quint8* row = rows[state][group])
            value = read(row + qsizetype(column) * (real ? qsizetype(sizeof(double)) : qsizetype(sizeof(qint32))));
    table->UnlockData();
    return value;
}

bool CZV_CellTypeParameter::RepeatsPreviousState(qint32 state) const
{
    return ReadStateData(false, state, kRepeatColumn) == 1.0;
}

double CZV_CellTypeParameter::GetStateModelMean(qint32 state) const
{
    return ReadStateData(true, state, kModelMeanColumn);
}

double CZV_CellTypeParameter::GetStateModelSD(qint32 state) const
{
    return ReadStateData(true, state, kModelSDColumn);
}

double CZV_CellTypeParameter::GetStateNonResponderMean(qint32 state) const
{
    return ReadStateData(true, state, kNonResponderMeanColumn);
}

double CZV_CellTypeParameter::GetStateNonResponderSD(qint32 state) const
{
    return ReadStateData(true, state, kNonResponderSDColumn);
}

namespace {

quint64 BitsOf(double value)
{
    return std::bit_cast<quint64>(value);
}

quint64 BitsOf(const void* address)
{
    return quint64(reinterpret_cast<quintptr>(address));
}

// The state-data columns of the build after the repeat flags: model mean and SD, and those of
// the non-responders.
enum BuildColumn { kMeanColumn, kSDColumn, kBranchMeanColumn, kBranchSDColumn, kBuildColumns };

}  // namespace

void CZV_CellTypeParameter::CollectBuildInputs(std::vector<quint64>& inputs,
                                               const zv::states::StateColumn<qint32>& repeat,
                                               const zv::states::StateColumn<double>* columns,
                                               qint32 columnCount) const
{
    inputs.clear();
    const CZV_CellType* cellType = GetCellType();
    const CZV_AllDefinitionPoints* list = GetAllDefinitionPoints();
    const qint32 n = GetPointCount();
    inputs.insert(inputs.end(),
                  {BitsOf(m_tables.data()), quint64(m_tables.size()), quint64(m_tableStates), quint64(m_tableBins),
                   quint64(qint64(m_tableOffset)), BitsOf(GetDoubleProperty(kParameterNormalRangeKey)),
                   quint64(qint64(m_cachedInverse)), BitsOf(m_cachedExclusion),
                   BitsOf(cellType ? cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey) : 0.0),
                   BitsOf(list), quint64(qint64(n)), BitsOf(repeat.base), quint64(repeat.stride)});
    for (qint32 c = 0; c < columnCount; ++c)
        inputs.insert(inputs.end(), {BitsOf(columns[c].base), quint64(columns[c].stride)});
    for (qint32 k = 0; k < n; ++k) {
        const CZV_ParameterDefinitionPoint* point = list->GetPointAt(k);
        inputs.push_back(BitsOf(point));
        if (!point)
            continue;
        const CZV_Value* fraction = point->GetResponderFraction();
        const qint32 type = point->GetIntProperty(CZV_ParameterDefinitionPoint::kInterpolationTypeKey);
        inputs.insert(inputs.end(),
                      {BitsOf(CurrentOf(point->GetState())), BitsOf(CurrentOf(point->GetParam())),
                       BitsOf(CurrentOf(point->GetSD())), quint64(qint64(type)),
                       quint64(point->GetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey)),
                       BitsOf(fraction), BitsOf(CurrentOf(fraction))});
        // The shape values the point's curve reads (the type above tells which follow).
        if (type == CZV_ParameterDefinitionPoint::kParabolic || type == CZV_ParameterDefinitionPoint::kCubic)
            inputs.push_back(BitsOf(CurrentOf(point->GetAsymmetry(), kDefaultAsymmetry)));
        if (type == CZV_ParameterDefinitionPoint::kCubic)
            inputs.push_back(BitsOf(CurrentOf(point->GetFlatten(), kDefaultFlatten)));
        if (type == CZV_ParameterDefinitionPoint::kParabolicLinear)
            inputs.insert(inputs.end(), {BitsOf(CurrentOf(point->GetSplice1(), kDefaultSplice1)),
                                         BitsOf(CurrentOf(point->GetSplice2(), kDefaultSplice2))});
    }
}

void CZV_CellTypeParameter::CollectBuiltStateData(std::vector<quint64>& data,
                                                  const zv::states::StateColumn<qint32>& repeat,
                                                  const zv::states::StateColumn<double>* columns,
                                                  qint32 columnCount) const
{
    data.assign(size_t(StateDataCount(repeat, columns, columnCount)), 0);
    quint64* out = data.data();
    const qint32 states = m_tableStates;
    if (repeat.IsPresent())
        for (qint32 i = 0; i < states; ++i)
            *out++ = quint64(quint32(repeat[i]));
    for (qint32 c = 0; c < columnCount; ++c)
        if (columns[c].IsPresent())
            for (qint32 i = 0; i < states; ++i)
                *out++ = BitsOf(columns[c][i]);
}

bool CZV_CellTypeParameter::StateDataAsBuilt(const zv::states::StateColumn<qint32>& repeat,
                                             const zv::states::StateColumn<double>* columns,
                                             qint32 columnCount) const
{
    if (m_builtStateData.size() != size_t(StateDataCount(repeat, columns, columnCount)))
        return false;
    const quint64* built = m_builtStateData.data();
    const qint32 states = m_tableStates;
    if (repeat.IsPresent())
        for (qint32 i = 0; i < states; ++i)
            if (*built++ != quint64(quint32(repeat[i])))
                return false;
    for (qint32 c = 0; c < columnCount; ++c)
        if (columns[c].IsPresent())
            for (qint32 i = 0; i < states; ++i)
                if (*built++ != BitsOf(columns[c][i]))
                    return false;
    return true;
}

qsizetype CZV_CellTypeParameter::StateDataCount(const zv::states::StateColumn<qint32>& repeat,
                                                const zv::states::StateColumn<double>* columns,
                                                qint32 columnCount) const
{
    qsizetype present = repeat.IsPresent() ? 1 : 0;
    for (qint32 c = 0; c < columnCount; ++c)
        present += columns[c].IsPresent() ? 1 : 0;
    return present * m_tableStates;
}

void CZV_CellTypeParameter::BuildStateDistributions()
{
    using namespace zv::states;
    const qint32 states = m_tableStates;
    const qint32 bins = m_tableBins;
    if (states <= 0 || bins <= 0)
        return;
    const Tables tables{m_tables.data(), bins, states};

    auto column = [this](bool real, qint32 c) {
        return [this, real, c](qint32 state) { return StateDataCell(real, state, c); };
    };
    const StateColumn<qint32> repeat = ColumnOf<qint32>(column(false, kRepeatColumn), states);
    const StateColumn<double> columns[kBuildColumns] = {
        ColumnOf<double>(column(true, kModelMeanColumn), states),
        ColumnOf<double>(column(true, kModelSDColumn), states),
        ColumnOf<double>(column(true, kNonResponderMeanColumn), states),
        ColumnOf<double>(column(true, kNonResponderSDColumn), states)};
    const StateColumn<double>& meanColumn = columns[kMeanColumn];
    const StateColumn<double>& sdColumn = columns[kSDColumn];
    const StateColumn<double>& branchMeanColumn = columns[kBranchMeanColumn];
    const StateColumn<double>& branchSDColumn = columns[kBranchSDColumn];

    // The tables of the last build stand when it was made from the same inputs and the state
    // data still hold what it wrote (a rebuild would write the same cells with the same values).
    CollectBuildInputs(m_buildInputs, repeat, columns, kBuildColumns);
    bool reuse = !m_builtFrom.empty() && m_buildInputs == m_builtFrom
                 && m_builtBinStatistics.size() == m_binStatistics.size();
    if (reuse)
        reuse = StateDataAsBuilt(repeat, columns, kBuildColumns);
    if (reuse) {
        std::copy(m_builtBinStatistics.begin(), m_builtBinStatistics.end(), m_binStatistics.begin());
    } else {
        m_builtFrom.clear();
        ResetTables(tables);
        if (repeat.IsPresent())
            for (qint32 i = 0; i < states; ++i)
                repeat[i] = i > 0 ? 1 : 0;
    }

    Segment segment;
    const qsizetype capacity = qsizetype(states) + 1;
    segment.mean = m_segmentTable.data();
    segment.position = segment.mean + capacity;
    segment.sd = segment.position + capacity;
    segment.weight = segment.sd + capacity;
    segment.flag = segment.weight + capacity;
    segment.capacity = qint32(capacity);

    SpreadShape shape;
    shape.offset = m_tableOffset;
    shape.normalRange = GetDoubleProperty(kParameterNormalRangeKey);
    shape.inverse = m_cachedInverse;
    shape.windowed = m_cachedExclusion > 0 && m_cachedInverse == 0;

    const CZV_AllDefinitionPoints* list = GetAllDefinitionPoints();
    const qint32 n = GetPointCount();
    CZV_CellType* cellType = GetCellType();
    const double dynamicRange = cellType ? cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey) : 0.0;
    // A point's position on the state axis, clamped to 0 .. S.
    auto positionOf = [&](const CZV_ParameterDefinitionPoint* point) {
        if (!(dynamicRange > 0))
            return 0.0;
        const double x = states * CurrentOf(point->GetState()) / dynamicRange;
        return std::min(double(states), std::max(0.0, x));
    };

    // Branch data are recomputed by every build, also by one that keeps the tables.
    for (qint32 k = 0; k < n; ++k)
        if (CZV_ParameterDefinitionPoint* point = list->GetPointAt(k)) {
            point->BranchList().clear();
            point->SetResponderShare(1.0);
            point->SetNonResponderShare(0.0);
        }

    double share = 1.0;
    double previousSlope = 0.0;
    QList<CZV_ParameterDefinitionPoint*> branches;
    for (qint32 k = 0; k + 1 < n; ++k) {
        CZV_ParameterDefinitionPoint* left = list->GetPointAt(k);
        CZV_ParameterDefinitionPoint* right = list->GetPointAt(k + 1);
        if (!left || !right)
            continue;

        // A branch: the non-responders stay at the branch point's level up to the last state.
        const CZV_Value* fraction = left->GetResponderFraction();
        if (left->GetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey) && fraction) {
            const double f = std::min(1.0, std::max(0.0, fraction->GetCurrentValue() / 100.0));
            left->SetResponderShare(f * share);
            left->SetNonResponderShare((1 - f) * share);
            if (!reuse) {
                CurveSetup level;
                level.curve = Curve::Linear;
                level.x0 = positionOf(left);
                level.x1 = states;
                level.mean0 = level.mean1 = CurrentOf(left->GetParam());
                level.sd0 = level.sd1 = CurrentOf(left->GetSD());
                if (MakeEntries(segment, *m_statistics, level) > 0)
                    SpreadEntries(tables, segment, (1 - f) * share, shape, branchMeanColumn, branchSDColumn);
            }
            share *= f;
            branches.append(left);
        }
        left->BranchList() = branches;
        if (reuse)
            continue;

        const double xL = positionOf(left);
        const double meanL = CurrentOf(left->GetParam());
        const double sdL = CurrentOf(left->GetSD());
        const double xR = positionOf(right);
        const double meanR = CurrentOf(right->GetParam());
        const double sdR = CurrentOf(right->GetSD());
        const qint32 type = left->GetIntProperty(CZV_ParameterDefinitionPoint::kInterpolationTypeKey);
        if (xR <= xL) {
            previousSlope = 0.0;
            continue;
        }

        CurveSetup setup;
        setup.x0 = xL;
        setup.x1 = xR;
        setup.mean0 = meanL;
        setup.mean1 = meanR;
        setup.sd0 = sdL;
        setup.sd1 = sdR;
        bool curved = true;
        if (type == CZV_ParameterDefinitionPoint::kLinear || (type >= 0 && type <= 3 && meanL == meanR)) {
            setup.curve = Curve::Linear;
        } else if (type == CZV_ParameterDefinitionPoint::kParabolic) {
            setup.curve = Curve::Parabolic;
            setup.asymmetry = CurrentOf(left->GetAsymmetry(), kDefaultAsymmetry);
            setup.startSlope = previousSlope;
            setup.endSlope = 0.0;
            if (k + 2 < n)
                if (const CZV_ParameterDefinitionPoint* next = list->GetPointAt(k + 2)) {
                    const double xN = positionOf(next);
                    if (xN > xR)
                        setup.endSlope = (CurrentOf(next->GetParam()) - meanR) / (xN - xR);
                }
        } else if (type == CZV_ParameterDefinitionPoint::kCubic) {
            setup.curve = Curve::Cubic;
            setup.asymmetry = CurrentOf(left->GetAsymmetry(), kDefaultAsymmetry);
            setup.flatten = CurrentOf(left->GetFlatten(), kDefaultFlatten);
        } else if (type == CZV_ParameterDefinitionPoint::kParabolicLinear) {
            setup.curve = Curve::ParabolicLinear;
            setup.splice1 = CurrentOf(left->GetSplice1(), kDefaultSplice1);
            setup.splice2 = CurrentOf(left->GetSplice2(), kDefaultSplice2);
        } else {
            curved = false;
        }
        // A curve that cannot be laid through the two ends contributes nothing.
        segment.count = 0;
        if (curved && SetUpCurve(*m_statistics, setup))
            MakeEntries(segment, *m_statistics, setup);
        previousSlope = (meanR - meanL) / (xR - xL);

        const qint32 firstState = qint32(std::floor(xL));
        if (repeat.IsPresent())
            for (qint32 e = 0; e < segment.count; ++e)
                if (segment.flag[e] != 0.0 && firstState + e < states)
                    repeat[firstState + e] = 0;
        SpreadEntries(tables, segment, share, shape, meanColumn, sdColumn);
    }
    if (!reuse) {
        NormalizeStateDistributions();
        m_builtFrom.swap(m_buildInputs);
        CollectBuiltStateData(m_builtStateData, repeat, columns, kBuildColumns);
        m_builtBinStatistics.assign(m_binStatistics.begin(), m_binStatistics.end());
    }
    SetBoolProperty(kBranchedKey, !branches.isEmpty(), kSilent);
}

void CZV_CellTypeParameter::NormalizeStateDistributions()
{
    using namespace zv::states;
    if (m_tableStates <= 0 || m_tableBins <= 0)
        return;
    const Tables tables{m_tables.data(), m_tableBins, m_tableStates};
    auto repeatCell = [this](qint32 state) { return StateDataCell(false, state, kRepeatColumn); };
    const StateColumn<qint32> repeat = ColumnOf<qint32>(repeatCell, m_tableStates);
    NormalizeTables(tables, repeat, m_cachedInverse != 0, m_binStatistics.data(), &m_normalizeScratch);
}

void CZV_CellTypeParameter::ResetFittingState()
{
    SetIntProperty(kNumberOfRespondersKey, m_responderCount, kSilent);
    ReleaseDistributionLocks();
}
