// An expression profile's automatic profile-type choice: the peaks of its measurement (from the
// unclassified events, its own histogram or its histograms per group of states), what the choice
// offers and suggests, the phenotype text, the linked Constant profiles of other cell types, the
// value statistics over files and the adoption of a display transform.  The peak arithmetic is
// PeakLogic's; this file feeds it from the tree and writes back what it found.

#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include "CompactListModeSystem/CRowColumn.h"
#include "Transforms/CSmartTransform.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ProfileFitState.h"
#include "StateModel/Profiles/ProfileLayouts.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"

#include <algorithm>
#include <vector>

namespace P = zv::peaks;

namespace {

// Where the two peak slots of a state lie in "Param Distributions": means, SDs, area shares and
// height shares in the real record, the number of filled slots in a free column of the integer
// record.
constexpr qint32 kSlotMean = 8;
constexpr qint32 kSlotSD = 10;
constexpr qint32 kSlotArea = 12;
constexpr qint32 kSlotHeight = 22;
constexpr qint32 kSlotCount = 5;

// The state records of "Param Distributions" under two locks (its integer and its real data) for
// the lifetime of the object.  The rows follow the states when the table is not in use.
class StateRecords
{
public:
    StateRecords(CZV_CellTypeParameter* profile, qint32 states) : m_profile(profile)
    {
        m_table = profile->GetParamDistributions();
        if (!m_table)
            return;
        if (m_table->GetLockCount() == 0 && states > 0 && m_table->GetCurrentRows() < states)
            m_table->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, states, CPropertyManager::kSilent);
        for (int i = 0; i < 2; ++i) {
            if (quint8*** rows = m_table->LockData()) {
                m_rows = rows;
                ++m_locks;
            }
        }
        if (m_rows && states > 0 && m_table->GetCurrentRows() < states && m_table->GetAllocatedRows() >= states)
            m_table->SetIntProperty(CRowColumn::kUsedNumberOfRowsKey, states, CPropertyManager::kSilent);
        m_integerGroup = profile->GetIntegerStateDataColumn();
        m_realGroup = profile->GetDoubleStateDataColumn();
        m_states = m_rows ? std::min({states, m_table->GetAllocatedRows(), m_table->GetCurrentRows()}) : 0;
    }
    ~StateRecords()
    {
        for (; m_locks > 0; --m_locks)
            m_table->UnlockData();
    }
    StateRecords(const StateRecords&) = delete;
    StateRecords& operator=(const StateRecords&) = delete;

    qint32 States() const { return m_states; }
    double* Real(qint32 state, qint32 column) const
    {
        return reinterpret_cast<double*>(Cell(m_realGroup, state, column, sizeof(double)));
    }
    qint32* Integer(qint32 state, qint32 column) const
    {
        return reinterpret_cast<qint32*>(Cell(m_integerGroup, state, column, sizeof(qint32)));
    }

    void WriteSlot(qint32 state, qint32 slot, const P::StateSlots::Slot& value) const
    {
        if (double* mean = Real(state, kSlotMean + slot))
            *mean = value.mean;
        if (double* sd = Real(state, kSlotSD + slot))
            *sd = value.sd;
        if (double* area = Real(state, kSlotArea + slot))
            *area = value.area;
        if (double* height = Real(state, kSlotHeight + slot))
            *height = value.height;
    }
    void WriteCount(qint32 state, qint32 count) const
    {
        if (qint32* cell = Integer(state, kSlotCount))
            *cell = count;
    }
    P::StateSlots ReadSlots(qint32 states) const
    {
        P::StateSlots perState;
        perState.states.resize(size_t(std::max(0, states)));
        for (qint32 s = 0; s < std::min(states, m_states); ++s) {
            P::StateSlots::State& state = perState.states[size_t(s)];
            const qint32* count = Integer(s, kSlotCount);
            state.count = count ? std::clamp(*count, 0, 2) : 0;
            for (qint32 n = 0; n < 2; ++n) {
                const auto read = [&](qint32 column) {
                    const double* cell = Real(s, column + n);
                    return cell ? *cell : 0.0;
                };
                state.slot[n] = {read(kSlotMean), read(kSlotSD), read(kSlotArea), read(kSlotHeight)};
            }
        }
        return perState;
    }

private:
    quint8* Cell(qint32 group, qint32 state, qint32 column, size_t width) const
    {
        if (!m_rows || group < 0 || state < 0 || state >= m_states || column < 0)
            return nullptr;
        const qint32 columns = width == sizeof(double) ? CZV_CellTypeParameter::kDoubleStateColumns
                                                       : CZV_CellTypeParameter::kIntegerStateColumns;
        if (column >= columns)
            return nullptr;
        quint8* row = m_rows[state][group];
        return row ? row + qsizetype(column) * qsizetype(width) : nullptr;
    }

    CZV_CellTypeParameter* m_profile;
    CRowColumn* m_table = nullptr;
    quint8*** m_rows = nullptr;
    qint32 m_locks = 0;
    qint32 m_integerGroup = -1;
    qint32 m_realGroup = -1;
    qint32 m_states = 0;
};

// The "Same As Before" flags of the cell type's per-state table (all clear when it has none).
std::vector<bool> SameAsBeforeFlags(CZV_CellTypeTable* table, qint32 states)
{
    std::vector<bool> flags(size_t(std::max(0, states)), false);
    const qint32 group =
        CRCGroup::FindChildIndex(table, CZV_CellTypeTable::GroupNames()[CZV_CellTypeTable::kSameAsBefore]);
    if (group < 0)
        return flags;
    CRowColumn::RowTable rows = table->LockData();
    if (!rows)
        return flags;
    const qint32 n = std::min({states, table->GetAllocatedRows(), table->GetCurrentRows()});
    for (qint32 s = 0; s < n; ++s)
        flags[size_t(s)] = rows[s][group] && rows[s][group][0] != 0;
    table->UnlockData();
    return flags;
}

}  // namespace

// --- Access -------------------------------------------------------------------------------------

zv::ProfilePeakList& CZV_CellTypeParameter::GetPeaks()
{
    return FitState().peaks;
}

const QString& CZV_CellTypeParameter::GetProfileSuggestion()
{
    return FitState().suggestion;
}

const QStringList& CZV_CellTypeParameter::GetProfileChoices()
{
    return FitState().choices;
}

double CZV_CellTypeParameter::GetTotalSeparationScore()
{
    return FitState().separationScore;
}

double CZV_CellTypeParameter::GetTotalMeanTravel()
{
    return FitState().meanTravel;
}

CSplinesAndPolys& CZV_CellTypeParameter::GetWholeHistogramFinder()
{
    return FitState().wholeFinder;
}

CSplinesAndPolys& CZV_CellTypeParameter::GetStateFinder()
{
    return FitState().stateFinder;
}

// --- Peak list ----------------------------------------------------------------------------------

namespace {

P::PeakSettings PeakSettingsOf(const CZV_CellTypeParameter* profile)
{
    P::PeakSettings settings;
    settings.negativeThreshold = profile->GetIntProperty(CZV_CellTypeParameter::kPercentNegativeThresholdKey);
    settings.meanDifferenceRatio = profile->GetDoubleProperty(CZV_CellTypeParameter::kMeanDifferenceRatioKey);
    return settings;
}

}  // namespace

CSplinePeak* CZV_CellTypeParameter::AddOrMergePeak(qint32 firstState, qint32 lastState, const CSplinePeak& candidate,
                                                   CSplinePeak* previous)
{
    return P::AddOrMergePeak(FitState().peaks, PeakSettingsOf(this), firstState, lastState, candidate, previous);
}

bool CZV_CellTypeParameter::AcceptSecondaryPeak(qint32 firstState, qint32 lastState, const CSplinePeak& secondary,
                                                QString& note)
{
    return P::AcceptSecondaryPeak(FitState().peaks, PeakSettingsOf(this), firstState, lastState, secondary, note);
}

double CZV_CellTypeParameter::PeakSeparation(const CSplinePeak& peak)
{
    return P::PeakSeparation(FitState().peaks, peak);
}

CSplinePeak* CZV_CellTypeParameter::FindNearestPeak(const CSplinePeak* excluded, double mean, double state,
                                                    bool skipMarked)
{
    return P::FindNearestPeak(FitState().peaks, excluded, mean, state, skipMarked);
}

double CZV_CellTypeParameter::TotalPeakArea()
{
    return P::TotalPeakArea(FitState().peaks);
}

double CZV_CellTypeParameter::MeanTravel()
{
    return P::MeanTravel(FitState().peaks);
}

double CZV_CellTypeParameter::UpdateSeparationScores()
{
    return P::UpdateSeparationScores(FitState().peaks);
}

void CZV_CellTypeParameter::SwapPeaks(qint32 i, qint32 j)
{
    P::SwapPeaks(FitState().peaks, i, j);
}

bool CZV_CellTypeParameter::ArrangeStatePeaks()
{
    CZV_ProfileFitState& fit = FitState();
    const bool result = P::ArrangeStatePeaks(fit.peaks, PeakSettingsOf(this));
    fit.separationScore = P::UpdateSeparationScores(fit.peaks);
    fit.meanTravel = P::MeanTravel(fit.peaks);
    return result;
}

bool CZV_CellTypeParameter::FindStatePeakRuns(qint32 states)
{
    P::StateSlots perState;
    {
        const StateRecords records(this, states);
        perState = records.ReadSlots(states);
    }
    CZV_ProfileFitState& fit = FitState();
    const bool result = P::FindStatePeakRuns(fit.peaks, PeakSettingsOf(this), perState);
    fit.separationScore = P::UpdateSeparationScores(fit.peaks);
    fit.meanTravel = P::MeanTravel(fit.peaks);
    return result;
}

// --- The choice ---------------------------------------------------------------------------------

void CZV_CellTypeParameter::AutoChooseProfileType()
{
    CZV_CellType* cellType = GetCellType();
    CZV_CellTypeTable* table = cellType ? cellType->GetTable() : nullptr;
    CZV_CellTypeMap* model = zv::profilefit::ModelOf(this);
    CZV_OtherCellType* waste = model ? model->GetWaste() : nullptr;
    if (!table || !waste || !GetBoolProperty(kEnableParameterKey))
        return;
    const qint32 bins = GetIntProperty(kMaxParamResolutionKey);
    // Tables prepared for another resolution would put peaks in the wrong bins.
    if (bins <= 0 || (m_tableBins > 0 && bins != m_tableBins))
        return;

    CZV_ProfileFitState& fit = FitState();
    const qint32 offset = GetIntProperty(kNegativeNumberOffsetKey);
    const auto configure = [&](CSplinesAndPolys& finder, bool whole, double floor) {
        finder.m_bUniformFitWeights = !GetBoolProperty(kWeightSmoothingKey);
        if (whole)
            finder.m_bUseGaussian3Fit = GetBoolProperty(kTryNewPeakCodeKey);
        finder.m_dLowEndKernelSD = 8.0;
        finder.m_nLocationOffset = offset;
        finder.m_nSDMethod = GetIntProperty(kSteeperSideFitKey);
        finder.m_dMinDeflection = GetDoubleProperty(kMinPeakDeflectionThresholdKey);
        finder.m_dMinPeakHeight =
            GetDoubleProperty(whole ? kMinPeakHeightThresholdKey : kMinStatePeakHeightThresholdKey);
        finder.m_dMinSeparationRatio = GetDoubleProperty(kMeanDifferenceRatioKey);
        finder.m_dFitDistance = GetDoubleProperty(kFitDifferenceDistanceKey);
        finder.m_bAutomaticSpacing = whole && GetBoolProperty(kAutoSmoothingKey);
        finder.m_dMinHeightFraction = floor;
        if (!whole)
            finder.m_nMaxRankedPeaks = 2;
    };
    configure(fit.stateFinder, false, 0.01);

    const qint32 states = std::max(0, cellType->GetIntProperty(CZV_CellType::kStateResolutionKey));
    const qint32 bandwidth = GetIntProperty(kSmoothingBandWidthKey);
    const StateRecords records(this, states);
    const std::vector<bool> sameAsBefore = SameAsBeforeFlags(table, states);

    // The whole-histogram path over one histogram.
    const auto wholeHistogram = [&](const QList<double>* histogram, double floor) {
        configure(fit.wholeFinder, true, floor);
        const qint32 n = histogram ? qint32(std::min<qsizetype>(bins, histogram->size())) : 0;
        if (n <= 0)
            return;
        CSplinesAndPolys& finder = fit.wholeFinder;
        finder.SetY(histogram->constData(), n);
        if (!finder.FindPeaks(bandwidth) || finder.Peaks().empty())
            return;
        finder.ShiftPeakLocations(-offset);
        if (GetBoolProperty(kAutoSmoothingKey))
            SetIntProperty(kSmoothingBandWidthKey, finder.SpacingUsed(), kNotifyPartnersOnly);

        ClearPeaks();
        CSplinePeak* previous = nullptr;
        for (const std::unique_ptr<CSplinePeak>& found : finder.Peaks()) {
            CSplinePeak candidate(*found);
            P::SetKind(candidate, P::kPrimary);
            previous = AddOrMergePeak(0, states - 1, candidate, previous);
        }
        fit.separationScore = UpdateSeparationScores();
        fit.meanTravel = MeanTravel();
        const qint32 k = qint32(fit.peaks.size());
        const P::ProfileChoice choice =
            P::WholeHistogramChoice(k, GetBoolProperty(kMatchStatusKey), GetIntProperty(kProfileTypeKey));
        fit.choices = choice.choices;
        fit.suggestion = choice.suggestion;
        // Every state holds the (at most two) dimmest peaks.
        const qint32 stored = std::min(k, 2);
        for (qint32 s = 0; s < records.States(); ++s) {
            records.WriteCount(s, stored);
            for (qint32 slot = 0; slot < stored; ++slot) {
                const CSplinePeak& peak = *fit.peaks[size_t(slot)];
                records.WriteSlot(s, slot, {P::Mean(peak), P::SD(peak), 0.0, 0.0});
            }
        }
    };

    // The state path: peaks per group of states that repeat one another, joined into runs.
    const auto statePath = [&]() {
        const CMatrix<double>& observed = ObservedBinStateMatrix();
        fit.wholeFinder.ClearPeaks();
        fit.wholeFinder.ClearFilteredPeaks();
        const qint32 rows = std::min(observed.GetRows(), bins);
        const qint32 columns = std::min(observed.GetCols(), states);
        std::vector<double> sum(size_t(std::max(0, rows)), 0.0);
        for (qint32 k = 0; k < states;) {
            qint32 end = k + 1;
            while (end < states && sameAsBefore[size_t(end)])
                ++end;
            const qint32 c = end - k;
            std::fill(sum.begin(), sum.end(), 0.0);
            for (qint32 s = k; s < std::min(end, columns); ++s)
                for (qint32 b = 0; b < rows; ++b)
                    sum[size_t(b)] += observed[b][s];
            CSplinesAndPolys& finder = fit.stateFinder;
            qint32 ranked = 0;
            if (rows > 0) {
                finder.SetY(sum.data(), rows);
                if (finder.FindPeaks(bandwidth + 1)) {
                    finder.ShiftPeakLocations(-offset);
                    fit.wholeFinder.CopyPeaksFrom(finder);
                    ranked = std::min<qint32>(qint32(finder.LocationList().size()), 2);
                } else {
                    finder.ClearPeaks();
                }
            }
            // The kept peaks of the group by location: slot 0 the dimmer of the two tallest.
            for (qint32 s = k; s < end; ++s) {
                records.WriteCount(s, ranked);
                for (qint32 slot = 0; slot < 2; ++slot) {
                    P::StateSlots::Slot value;
                    if (slot < ranked) {
                        const CSplinePeak& peak =
                            *finder.Peaks()[size_t(finder.LocationList()[size_t(slot)].position)];
                        value = {peak.m_dLocation, peak.m_dSD, peak.m_dArea / c, peak.m_dHeight / c};
                    }
                    records.WriteSlot(s, slot, value);
                }
            }
            k = end;
        }
        FindStatePeakRuns(states);
        const qint32 m = qint32(fit.peaks.size());
        const bool rising = m < 2 || P::Mean(*fit.peaks[1]) >= P::Mean(*fit.peaks[0]);
        const P::ProfileChoice choice = P::StatePeakChoice(m, GetIntProperty(kMaxProfileTypeKey), rising,
                                                           GetBoolProperty(kMatchStatusKey), GetIntProperty(kProfileTypeKey));
        fit.choices = choice.choices;
        fit.suggestion = choice.suggestion;
    };

    if (!cellType->HasMatchedProfile()) {
        CCommonParameter* entry = FindDatabaseParameter(false);
        wholeHistogram(entry ? waste->FindHistogram(entry->GetName()) : nullptr, 0.001);
    } else if (!cellType->HasMatchedProgression()) {
        wholeHistogram(&IntensityHistogram(), 0.01);
    } else {
        const CMatrix<double>& observed = ObservedBinStateMatrix();
        bool empty = observed.IsEmpty();
        if (!empty) {
            empty = true;
            for (qint32 b = 0; b < observed.GetRows() && empty; ++b)
                for (qint32 s = 0; s < observed.GetCols() && empty; ++s)
                    empty = observed[b][s] == 0.0;
        }
        if (empty)
            return;
        statePath();
    }

    // Each peak's share of the cell type's events.
    double total = std::max(TotalPeakArea(), double(cellType->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey)));
    if (total == 0.0)
        total = waste->GetDoubleProperty(CZV_OtherCellType::kUnclassifiedNumEventsKey);
    for (const std::unique_ptr<CSplinePeak>& peak : fit.peaks)
        peak->m_dPercent = total > 0.0 ? peak->m_dArea * 100.0 / total : 0.0;
}

// --- Phenotype text -----------------------------------------------------------------------------

QString CZV_CellTypeParameter::PhenotypeSuffix(qint32 profileType, qint32 peakFinder, qint32 inverseMode)
{
    return zv::layouts::PhenotypeSuffix(profileType, peakFinder, inverseMode);
}

namespace {

// The peak finder of the first point's Param value; 0 without points.
qint32 FirstFinderOf(const CZV_CellTypeParameter* profile)
{
    const CZV_ParameterDefinitionPoint* first = profile->GetDefinitionPointAt(0);
    const CZV_Value* param = first ? first->GetParam() : nullptr;
    return param ? param->GetIntProperty(CZV_Value::kEstimateFromClosestPeakKey) : 0;
}

}  // namespace

void CZV_CellTypeParameter::UpdatePhenotype()
{
    const qint32 type = GetIntProperty(kProfileTypeKey);
    bool signed_ = true;
    if (type == zv::layouts::kNone || type == -1 || type == zv::layouts::kRandomProfile ||
        type == zv::layouts::kRandomCellTypeProfile)
        signed_ = false;
    else if (type == zv::layouts::kConstant)
        signed_ = GetBoolProperty(kUseForClassifyingKey);

    QString text = GetStringProperty(kParameterAbbreviationKey);
    if (signed_) {
        const qint32 finder = FirstFinderOf(this);
        const qint32 inverse = GetIntProperty(kInverseProfileKey);
        CZV_CellTypeParameter* linked = finder == 0 ? FindLinkedConstantProfile(0) : nullptr;
        if (!linked) {
            text += PhenotypeSuffix(type, finder, inverse);
        } else {
            const qint32 g = FirstFinderOf(linked);
            const QString linkedText = linked->GetStringProperty(kParameterPhenotypeKey);
            if (g != 2 && g != 3 && linked->GetIntProperty(kInverseProfileKey) == inverse && !linkedText.isEmpty())
                text = linkedText;
            else
                text += PhenotypeSuffix(linked->GetIntProperty(kProfileTypeKey), g, inverse);
        }
    }
    SetStringProperty(kParameterPhenotypeKey, text, kNotifyAlways);
}

// --- Linked Constant profiles of other cell types -----------------------------------------------

namespace {

// Calls visit for every Constant, not overridden profile of another cell type of the model that
// measures what the profile measures and is tied to it point by point, until visit says stop.
template <typename Visit>
void ForEachLinkedConstant(CZV_CellTypeParameter* profile, Visit visit)
{
    CZV_CellTypeMap* model = zv::profilefit::ModelOf(profile);
    CZV_AllCellTypes* cellTypes = model ? model->GetAllCellTypes() : nullptr;
    if (!cellTypes)
        return;
    const CZV_CellType* own = profile->GetCellType();
    const QString name = profile->GetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey);
    for (qint32 i = 0; i < cellTypes->GetChildCount(); ++i) {
        CZV_CellType* cellType = cellTypes->GetCellTypeAt(i);
        if (!cellType || cellType == own)
            continue;
        CZV_AllCellTypeParameters* list = cellType->GetAllCellTypeParameters();
        if (!list)
            continue;
        qint32 start = 0;
        while (CZV_CellTypeParameter* other = list->FindParameterByLookupName(name, &start)) {
            if (other->GetIntProperty(CZV_CellTypeParameter::kProfileTypeKey) == zv::layouts::kConstant &&
                !other->GetBoolProperty(CZV_CellTypeParameter::kDisableParameterOverrideKey) &&
                other->HasLinkedConstantPoints(profile) && !visit(other))
                return;
        }
    }
}

}  // namespace

CZV_CellTypeParameter* CZV_CellTypeParameter::FindLinkedConstantProfile(qint32 index)
{
    CZV_CellTypeParameter* found = nullptr;
    qint32 position = 0;
    ForEachLinkedConstant(this, [&](CZV_CellTypeParameter* other) {
        if (position++ == index) {
            found = other;
            return false;
        }
        return true;
    });
    return found;
}

qint32 CZV_CellTypeParameter::CountLinkedConstantProfiles()
{
    qint32 count = 0;
    ForEachLinkedConstant(this, [&count](CZV_CellTypeParameter*) {
        ++count;
        return true;
    });
    return count;
}

// --- Statistics over files and the display transform --------------------------------------------

bool CZV_CellTypeParameter::AddValuesToStatistics(qint32 fileId)
{
    if (GetPointCount() == 0 || !GetBoolProperty(kEnableParameterKey) || GetBoolProperty(kDisableParameterOverrideKey))
        return false;
    bool added = false;
    QList<CZV_Value*> values;
    CollectAllValues(values);
    for (CZV_Value* value : values)
        added = value->AddToStatistics(fileId) || added;
    return added;
}

namespace {

bool SameTransform(CSmartTransform* a, CSmartTransform* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    QList<qint32> keys = a->GetStoredKeys();
    for (qint32 key : b->GetStoredKeys())
        if (!keys.contains(key))
            keys.append(key);
    for (qint32 key : keys) {
        if (key == CLinkageSystem::kNameKey)
            continue;
        if (a->GetVariantProperty(key) != b->GetVariantProperty(key))
            return false;
    }
    return true;
}

}  // namespace

bool CZV_CellTypeParameter::AdoptTransform(CSmartTransform* transform)
{
    CSmartTransform* own = GetTransform();
    if (!transform || !own || GetBoolProperty(kParameterLockTransformKey) || SameTransform(own, transform))
        return false;
    own->CopyFrom(transform);
    AutoChooseProfileType();
    return true;
}

// --- State records ------------------------------------------------------------------------------

void CZV_CellTypeParameter::ClearStateData()
{
    const CZV_CellType* cellType = GetCellType();
    const qint32 states = cellType ? cellType->GetIntProperty(CZV_CellType::kStateResolutionKey) : 0;
    const StateRecords records(this, states);
    for (qint32 s = 0; s < records.States(); ++s) {
        for (qint32 c = 0; c < kIntegerStateColumns; ++c)
            if (qint32* cell = records.Integer(s, c))
                *cell = 0;
        for (qint32 c = 0; c < kDoubleStateColumns; ++c)
            if (double* cell = records.Real(s, c))
                *cell = 0.0;
    }
}

void CZV_CellTypeParameter::ResetStateData()
{
    PrepareForClassification();
    ClearStateData();
    ResetFittingState();
    ClearStateData();
    DelayedSubmit(QStringLiteral("AnalyzeData(); "));
}
