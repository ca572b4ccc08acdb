#pragma once
// The per-state table of a cell type ("CT_Table"): one row per state of the progression axis,
// held in the compact row/column store, with eleven groups made in this order:
//   "Zone Indices" (int32 × 2: covering stage, its colour), "Probability Weights" (real × 7:
//   column 1 posterior sums, column 2 pick-share sums), "Frequency" (int32), "Parameter Means",
//   "Parameter Observed SDs", "Parameter Sums", "Parameter Sum Squares", "Min Values",
//   "Max Values", "Adjustment Values" (real, one column per profile of the cell type at the
//   profile's ParameterIndex) and "Same As Before" (byte: every matched profile repeats the
//   previous state's distribution here).
//
// The table is also the cell type's scoring engine.  Before a run it caches everything the
// per-event code needs: the classifying profiles with their bin counts, each event's intensity
// bin per classifying profile (event-major int16, built once per packet and profile layout), the
// gate row, the exclusion threshold and tail constants, the "Same As Before" flags and the
// stages' bounds, colours and statistics modes.  During classification the workers call
// ComputeEventLikelihood and AccumulateEvent with their own CZV_ThreadData; these read only the
// cached state, the profiles' table rows and the packet row, write only the accumulator and the
// caller's outputs, allocate nothing and take no lock (they live in ZV_CellTypeTableClassify.cpp,
// the preparations and the merge in ZV_CellTypeTable.cpp).  After the run the GUI thread merges
// each accumulator into the table (MergeThreadData), chunk by chunk in a fixed order; the
// profiles' bins × states matrices are merged by the workers, bin blocks side by side and chunks
// in the same order (MergeBinStates).  The event bins are built over row blocks on several
// threads (PrepareGateStates), each block writing only its own rows.
//
// Locks: PrepareColumns takes eleven store locks (three for its own rows, eight for the reset);
// UnlockAnalysis releases exactly the locks still held.  A new PrepareColumns first releases the
// locks of a previous run that was never finished (fitting passes skip finishing), so the count
// cannot grow from run to run and the table can always be resized between runs.

#include "CompactListModeSystem/CRowColumn.h"
#include "StateModel/CellTypes/TableStatistics.h"
#include "mathematics/CArray2D.h"

#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

class CSmartListMode;
class CSmartTransform;
class CZV_CellType;
class CZV_CellTypeParameter;
class CZV_CellTypeZone;
class CZV_ThreadData;

class CZV_CellTypeTable : public CRowColumn
{
    ZV_CLASS(CZV_CellTypeTable)

public:
    CZV_CellTypeTable();
    CZV_CellTypeTable(const QString& name, const QString& description);
    ~CZV_CellTypeTable() override;

    // Group names, in creation order.
    static const QStringList& GroupNames();

    // --- Object -----------------------------------------------------------------------------------

    void CreateChildren() override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_CellTypeTable"); }

    // Index of the named group in the table; -1 with Error "Not Found" when missing.
    qint32 GetMeansColumn();
    qint32 GetObservedSDsColumn();
    qint32 GetProbabilityWeightsColumn();

    CZV_CellType* GetOwner() const { return m_owner; }

    // --- Preparation (GUI thread) -----------------------------------------------------------------

    // During the analysis initialisation, after the cell type decided its profile columns: state
    // count, profile lists, classifying count k, tail constants, threshold (recomputed only when
    // ExclusionProbability or k changed), histograms, each enabled profile's offset and bins, and
    // the matched profiles' table preparation.
    void PrepareAnalysis();
    // Before each classification run: busy, locks, the accumulators reset, the stages cached and
    // "Zone Indices" filled.
    void PrepareColumns();
    // Builds the event bins of the model's packet: the bin rows are rebuilt when the array is not
    // valid, its size, the packet's signature or the classifying profiles' layout (profile,
    // AssociatedParameter, NegativeNumberOffset, MaxParamResolution, in order) changed, or the
    // owner asks for a rebuild; the gate row every time.
    void PrepareGateStates();
    // The same for a given packet (the model's packet is the default above), the rows cut into
    // blocks over up to `workers` threads; the bins and the gate row are the same for any count.
    void PrepareGateStates(CSmartListMode* packet, qint32 workers = 1);
    void SetProjectionFit(bool on) { m_projectionFit = on; }

    // --- Per event (worker threads) ---------------------------------------------------------------

    // The approximate probability that a chi-square with k degrees of freedom is at least the
    // picked state's chi-square; 0 when the event is excluded.  x in [0, 1) picks the state.
    // Leaves the posterior weights, the picked state, its chi-square and its share in data.
    double ComputeEventLikelihood(double x, qint32 row, CZV_ThreadData& data) const;
    // Caches, for every bin of every classifying profile, the smallest chi-square its row gives a
    // computed state: an event whose smallest chi-squares add up to the exclusion threshold is
    // excluded without reading its rows.  The floors hold only while the profiles' tables stay
    // as they are, so a run caches them before its workers start and drops them once they have
    // finished (DropChiFloors); without them the likelihood scores every event in full, with the
    // same outcome.  GUI thread.
    void CacheChiFloors();
    void DropChiFloors();
    // Adds the event that this cell type took, with the state its likelihood call picked, into
    // data.  values = the event's row of "Transformed"; offset in [0, 1).  stateValue =
    // state + offset; stageIndex and stageColor are written only when an active stage covers the
    // state value (the last covering stage wins); rootChiSquare = sqrt(picked chi-square) with
    // chi mode 1 (and sums kept), else 0.
    void AccumulateEvent(CZV_ThreadData& data, const float* values, qint32 state, double offset, double& stateValue,
                         qint32& stageIndex, quint32& stageColor, double& rootChiSquare) const;
    // Whether the event passes the cell type's gate (always true without gate).
    bool EventPassesGate(qint32 row) const
    {
        return row >= 0 && size_t(row) < m_gatePass.size() && m_gatePass[size_t(row)] != 0;
    }

    // --- After the run (GUI thread) ---------------------------------------------------------------

    // Adds one accumulator into the table (chunks in order, cell types in analysis order).
    // Without binStates the profiles' bins × states matrices are left to MergeBinStates.
    void MergeThreadData(const CZV_ThreadData& data, bool binStates = true);
    // Adds the bins [firstBin, endBin) of enabled profile `profile`'s bins × states matrix of the
    // accumulators, one after the other in the order given, into the profile's observed matrix:
    // every element receives the same additions in the same order as from MergeThreadData, so
    // disjoint bin ranges can be merged on different threads.  Nothing in a fitting pass (which
    // keeps no matrices) or for a profile outside the enabled list.
    void MergeBinStates(const CZV_ThreadData* const* accumulators, qint32 count, qint32 profile, qint32 firstBin,
                        qint32 endBin);
    // The bins of enabled profile `profile` that MergeBinStates adds into (0 when none).
    qint32 MergedBinRows(qint32 profile) const;
    // Frees the per-analysis arrays and lets every matched profile leave its classification state
    // (once; a second call does nothing).
    void ReleaseAnalysis();
    // After a release, before another run without a new initialisation (a fitting pass): the
    // arrays and the matched profiles' preparation come back.  Nothing unless released.
    void RestoreAfterRelease();
    bool IsReleased() const { return m_released; }
    // Clears the busy flag and releases the store locks still held.
    void UnlockAnalysis();
    // The first row index i >= start whose byte in column `column` of group `group` of the locked
    // rows is 0, end
    // when none; -1 when start < 0, rows is null, column < 0 or end <= 0; start when start >= end.
    static qint32 SkipFlaggedRows(qint32 start, RowTable rows, qint32 group, qint32 column, qint32 end);

    // --- Cached analysis state ----------------------------------------------------------------------

    qint32 GetStateCount() const { return m_states; }
    // k: the classifying profiles, at least 1.
    qint32 GetClassifyingCount() const { return m_k; }
    const std::vector<CZV_CellTypeParameter*>& GetClassifyingProfiles() const { return m_classifying; }
    const QList<CZV_CellTypeParameter*>& GetEnabledProfiles() const { return m_enabled; }
    const QList<CZV_CellTypeParameter*>& GetMatchedProfiles() const { return m_matched; }
    double GetExclusionThreshold() const { return m_threshold; }
    // 1 - 2/(9k), sqrt(2/(9k)), k; all 0 before the first preparation and after the release.
    double GetTailA() const { return m_tailA; }
    double GetTailB() const { return m_tailB; }
    double GetTailK() const { return m_tailK; }
    qint32 GetTotalEvents() const { return m_totalEvents; }
    bool IsFittingPass() const { return m_fittingPass; }
    bool HasProjectionFit() const { return m_projectionFit; }
    bool KeepsSums() const { return m_keepSums; }
    qint32 GetChiMode() const { return m_chiMode; }
    bool IsBusy() const { return m_busy; }
    qint32 GetHeldLocks() const { return m_heldLocks; }
    bool EventBinsValid() const { return m_eventBins.IsValid(); }
    // Bin of classifying profile j for the event; -1 outside the array.
    qint32 EventBin(qint32 row, qint32 j) const;
    // Index of a named group, cached at PrepareColumns.
    qint32 GroupIndex(qint32 position) const { return m_groups[position]; }
    // The stages of the last PrepareColumns, in order.
    qint32 GetStageCount() const { return qint32(m_stages.size()); }
    CZV_CellTypeZone* GetStage(qint32 i) const { return m_stages[size_t(i)].stage; }

    // Filled by the finishing (two arrays of N doubles) and the chi-square display.
    std::vector<double>& ExpectedRow() { return m_expected; }
    std::vector<double>& WeightRow() { return m_weight; }
    QList<double>& ObservedChiHistogram() { return m_observedChi; }
    QList<double>& ExpectedChiHistogram() { return m_expectedChi; }
    qint32& ChiHistogramBins() { return m_chiBins; }
    double& ChiObservedTotal() { return m_chiObservedTotal; }
    double& ChiHistogramScale() { return m_chiScale; }
    double& LargestRootChiSquare() { return m_largestRootChi; }
    // The model graphs showing the cell type: while there are any, a run whose chi values come
    // from the classification also finds the largest of them, so that the chi multiplier puts it
    // at the top of the graphs' chi axis.
    qint32 GetModelGraphCount() const { return m_modelGraphs; }
    void AddModelGraph() { ++m_modelGraphs; }
    void RemoveModelGraph() { m_modelGraphs = std::max(0, m_modelGraphs - 1); }

    // Positions of the groups in GroupNames().
    enum GroupPosition : qint32 {
        kZoneIndices = 0,
        kProbabilityWeights,
        kFrequency,
        kParameterMeans,
        kParameterObservedSDs,
        kParameterSums,
        kParameterSumSquares,
        kMinValues,
        kMaxValues,
        kAdjustmentValues,
        kSameAsBefore,
        kGroupCount
    };

    // --- Finishing and statistics -------------------------------------------------------------------
    // After the merge, on the GUI thread.  UpdateStatistics finishes the table: in a fitting pass
    // only the uniformity figures (and, with sums kept, the observed means and SDs); otherwise
    // also the profiles' smoothed distributions and state data, the mean pick shares with
    // MaxFrequency, CellTypePercent and StateIndexFidelity, the stage statistics and the averages
    // between definition points.
    void UpdateStatistics();
    // Sets the owner's CorrelationChiSquare and CellTypeSelectionFidelity to 0, so that a run
    // that computes neither publishes no figure of an earlier file.
    void ResetPublishedFigures();
    // The cell type's CorrelationChiSquare from the root chi-squares of its events in the model's
    // packet (recomputed from the observed means and SDs in chi modes 2 and 3); rescales the
    // packet's "ChiSquare" values of those events into histogram bins and fills both histograms.
    void ComputeCorrelationChiSquare();
    // Low- and high-fraction intensities of every state of the profile from its smoothed surface.
    void ComputeFractionIntensities(CZV_CellTypeParameter* profile);
    // Stage results: event counts and percentages, and with the information object a section
    // per active stage; empties the stage list of the run.
    void ComputeStageStatistics();
    // The table as tab-separated text in a modal dialog through the prompt service; nothing
    // without an owner or when the mean and SD groups do not have one column per profile.
    void ShowTable(const QString& title);
    // The dialog's title and text; false when there is nothing to show.
    QString TableTitle(const QString& title) const;
    bool TableText(QString& text);
    // Names of a stage's information section (owner Name + "_Zone<index>_<label>") and values.
    static QString StageInformationName(const CZV_CellTypeZone* stage, qint32 index);
    static QString StageNumberOfEventsName(const CZV_CellTypeZone* stage, qint32 index);
    static QString StagePcntOfCellTypeEventsName(const CZV_CellTypeZone* stage, qint32 index);
    static QString StagePcntOfTotalEventsName(const CZV_CellTypeZone* stage, qint32 index);
    static QString StageLabelName(const CZV_CellTypeZone* stage, qint32 index);
    static QString StageLinMedianName(const CZV_CellTypeZone* stage, qint32 index, const CZV_CellTypeParameter* profile);
    static QString StageScaledMedianName(const CZV_CellTypeZone* stage, qint32 index,
                                         const CZV_CellTypeParameter* profile);
    // --- End of finishing and statistics -------------------------------------------------------------

private:
    struct StageCache
    {
        CZV_CellTypeZone* stage = nullptr;
        bool active = false;
        double start = 0.0;
        double end = 0.0;
        quint32 color = 0;
        qint32 intensityStats = 0;
    };
    // The layout the event bins were built for.
    struct BinKey
    {
        const CZV_CellTypeParameter* profile;
        qint32 column;
        qint32 offset;
        qint32 bins;
        bool operator==(const BinKey&) const = default;
    };

    void SetUp();
    // observedZeroed: the observed matrices are still as PrepareAnalysis zeroed them.
    void ResetAccumulators(bool observedZeroed);
    void PrepareStages();
    void FillZoneIndices();
    bool CacheGroupIndices();
    double* RealCell(qint32 group, qint32 row, qint32 column) const
    {
        return reinterpret_cast<double*>(m_rows[row][m_groups[group]]) + column;
    }
    qint32* IntCell(qint32 group, qint32 row, qint32 column) const
    {
        return reinterpret_cast<qint32*>(m_rows[row][m_groups[group]]) + column;
    }

    CZV_CellType* m_owner = nullptr;
    qint32 m_states = 0;
    QList<CZV_CellTypeParameter*> m_enabled;
    QList<CZV_CellTypeParameter*> m_matched;
    // Per enabled profile, in order.
    std::vector<qint32> m_enabledColumns;     // Transformed column
    std::vector<qint32> m_enabledOffsets;     // NegativeNumberOffset
    std::vector<qint32> m_enabledBins;        // MaxParamResolution
    std::vector<qint32> m_enabledIndices;     // ParameterIndex
    // Per classifying profile, in order.
    std::vector<CZV_CellTypeParameter*> m_classifying;
    std::vector<quint8> m_classifyingConstant;
    std::vector<qint32> m_classifyingBins;
    std::vector<BinKey> m_classifyingKey;
    qint32 m_k = 1;
    double m_tailA = 0.0;
    double m_tailB = 0.0;
    double m_tailK = 0.0;
    double m_threshold = 0.0;
    double m_exclusionProbability = 0.0;
    double m_lastProbability = -1.0;
    qint32 m_lastK = -1;
    qint32 m_totalEvents = 0;
    bool m_fittingPass = false;
    bool m_projectionFit = false;
    bool m_keepSums = false;
    qint32 m_chiMode = 0;
    bool m_busy = false;
    bool m_released = false;
    // Set by PrepareAnalysis, which zeroes the enabled profiles' observed matrices; the next
    // PrepareColumns takes it, and its reset does not zero them again.
    bool m_observedZeroed = false;
    // The bin rows of a profile's observed matrix that merges wrote since the table last zeroed
    // it, with the storage and shape they refer to: zeroing it again clears only those rows.
    struct ObservedRows
    {
        const double* elements = nullptr;
        qint32 rows = 0;
        qint32 cols = 0;
        std::vector<quint8> written;
    };
    std::unordered_map<const CZV_CellTypeParameter*, ObservedRows> m_observedRows;
    std::vector<ObservedRows*> m_enabledObservedRows;  // beside m_enabled
    void ZeroObserved(qsizetype profile, qint32 rows, qint32 cols);
    // The lowest scale value of the transform of enabled profile i (its transformation of
    // MinLinearRange), kept from the last preparation while nothing the transformation is made
    // from changed.
    double LowestScaleOf(qsizetype i, CSmartTransform* transform);
    struct KeptLowest
    {
        const CSmartTransform* source = nullptr;
        quint64 stamp = 0;
        double lowest = 0.0;
        bool known = false;
    };
    std::vector<KeptLowest> m_enabledLowest;
    void MarkObservedRow(qsizetype profile, qint32 bin)
    {
        if (size_t(profile) < m_enabledObservedRows.size())
            if (ObservedRows* known = m_enabledObservedRows[size_t(profile)]; known && size_t(bin) < known->written.size())
                known->written[size_t(bin)] = 1;
    }
    qint32 m_heldLocks = 0;
    RowTable m_rows = nullptr;
    qint32 m_groups[kGroupCount] = {};
    std::vector<quint8> m_sameAsBefore;       // per state; state 0 always 0
    // The states computed from the tables as runs [first, end); the others repeat their previous
    // state and are copied once all profiles are in.
    std::vector<std::pair<qint32, qint32>> m_computedRuns;
    std::vector<qint32> m_repeatedStates;
    // Per state, the computed state whose values it repeats (itself when computed).
    std::vector<qint32> m_sourceStates;
    // CacheChiFloors: per classifying profile a row of m_chiFloorStride floors by bin; a stride
    // of 0 when none are cached.
    std::vector<double> m_chiFloors;
    qint32 m_chiFloorStride = 0;
    std::vector<StageCache> m_stages;
    std::vector<double> m_expected;
    std::vector<double> m_weight;
    QList<double> m_observedChi;
    QList<double> m_expectedChi;
    qint32 m_chiBins = 0;
    double m_chiObservedTotal = 0.0;
    double m_chiScale = 1.0;
    double m_largestRootChi = 0.0;
    qint32 m_modelGraphs = 0;
    // Event bins: events × (classifying profiles, at least 1), event-major; the gate row apart.
    CArray2D<qint16> m_eventBins;
    std::vector<quint8> m_gatePass;
    quint32 m_binSignature = 0;
    std::vector<BinKey> m_binKey;

    // --- Finishing and statistics (private) ---
    void ComputeUniformity();
    void FinishDistributions();
    void ComputePickShares();
    void UpdateProfileAverages();
    bool HasFinishingRows() const;
    // The profile's column (ParameterIndex) in a group, -1 when the group lacks it.
    qint32 ProfileColumn(qint32 enabledPosition, qint32 group);
    qint32 AllocatedColumns(qint32 position);
    // Normal kernels of one bin axis, kept while the bin count stays.
    const zv::CBinKernelSet& KernelsFor(qint32 bins);
    std::vector<zv::CBinKernelSet> m_kernelSets;
    CMatrix<double> m_scratch;             // a profile's smoothed bins x states
    std::vector<unsigned char> m_scratchRows;  // per bin: the smoothing reached the row
    std::vector<double> m_stateFactors;        // per state: the weight normalising its counts
    std::vector<double> m_sourceRow;           // one bin row of normalised counts
    // The profile averages' intensities (mean + SD, mean - SD, mean per state) and their linear
    // values, mapped as one column.
    std::vector<double> m_averageScale;
    std::vector<double> m_averageLinear;
};
