#pragma once
// The t-SNE embedding engine: the child "tSNE System" of a map graph.  It turns N events of D
// measurements (XData) into a map of S = 2 dimensions (YData) in which events alike in their
// measurements lie close together, or places new events on a map built earlier (template mapping).
//
// A build: Prepare reads the settings, normalises XData robustly (median and interquartile spread)
// and makes the arrays; ComputeSimilarities finds every event's K nearest neighbours with the
// vantage-point tree, turns their distances into similarities (normal kernel with an entropy search,
// or a Cauchy kernel) and symmetrises them into a table of at most K partners per event; Iterate runs
// the gradient descent with early exaggeration, gains and momentum, the repulsion estimated through
// a space-partitioning tree rebuilt at every step.  The source files split the engine by phase:
// CSmartTSNE.cpp (object, keys, page, saving), CSmartTSNERun.cpp (run, preparation, threads),
// CSmartTSNESimilarities.cpp, CSmartTSNEDescent.cpp and CSmartTSNEMapping.cpp.
//
// Threads.  Each parallel phase splits its rows into contiguous ranges (SplitRows), one worker per
// range, and waits for all of them; a worker writes only its own rows.  Every sum over rows (the
// normaliser Z, the loss sums, the total similarity) is formed on the calling thread in row order,
// a row's forces are summed by one worker in a fixed order, the pairs of the symmetrisation are
// taken in one total order, and every random draw is made on the calling thread: the map and all
// results are bit-identical for any number of threads.  The space-partitioning tree of a descent
// step is grown by the same workers, subtree by subtree, into the tree one thread would grow.
//
// Run executes on the calling (GUI) thread and gives the event loop one turn after every descent
// step; a second Run in that time is refused (code 8).  An engine deleted during such a turn ends
// the run at once: Run returns 4 without touching the deleted object.
//
// Errors reach the progress receiver as error packets and are returned by Run.

#include "SmartSystem/CSmartObject.h"
#include "StateModel/Maps/CSymmetricPair.h"
#include "mathematics/CArray2D.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QList>

#include <atomic>

#include <memory>
#include <vector>

class CGradientThread;
class CSPTreeCell;
class CSearchNNThread;
class CSimilarityThread;
class CSmartVpTree;
class CSymmetrizeThread;
class CtSNE_BaseProgress;
class CVpTreePoint;

class CSmartTSNE : public CSmartObject
{
    ZV_CLASS(CSmartTSNE)
    Q_DECLARE_TR_FUNCTIONS(CSmartTSNE)

public:
    // --- Keys: "Ostrel' Algorithm" ---
    static constexpr qint32 kMaxEventsKey = zv::KeyIdOf("tSNE_MaxEvents");
    static constexpr qint32 kMultidimensionalCauchyKey = zv::KeyIdOf("tSNE_MultidimensionalCauchy");
    static constexpr qint32 kEntropyKey = zv::KeyIdOf("tSNE_Entropy");
    static constexpr qint32 kPercentNeighborhoodKey = zv::KeyIdOf("tSNE_PercentNeighborhood");
    static constexpr qint32 kNeighborhoodSizeKey = zv::KeyIdOf("tSNE_NeighborhoodSize");
    static constexpr qint32 kPerplexityKey = zv::KeyIdOf("tSNE_Perplexity");
    static constexpr qint32 kThetaKey = zv::KeyIdOf("tSNE_Theta");
    static constexpr qint32 kOutputNumParamsKey = zv::KeyIdOf("tSNE_OutputNumParams");
    static constexpr qint32 kRandSeedKey = zv::KeyIdOf("tSNE_RandSeed");
    // --- "Outlier Calculations" ---
    static constexpr qint32 kOutlierProbKey = zv::KeyIdOf("tSNE_OutlierProb");
    static constexpr qint32 kOutlierThresholdKey = zv::KeyIdOf("tSNE_OutlierThreshold");
    static constexpr qint32 kOutlierNumNNKey = zv::KeyIdOf("tSNE_OutlierNumNN");
    // --- "Low-Level Ostrel' Setup" ---
    static constexpr qint32 kMultipleProcessorsOptionKey = zv::KeyIdOf("tSNE_MultipleProcessorsOption");
    static constexpr qint32 kThreadPriorityKey = zv::KeyIdOf("tSNE_ThreadPriority");
    static constexpr qint32 kNumberOfProcessorsKey = zv::KeyIdOf("tSNE_NumberOfProcessors");
    static constexpr qint32 kMaxIterKey = zv::KeyIdOf("tSNE_MaxIter");
    static constexpr qint32 kNotificationUpdateIntervalKey = zv::KeyIdOf("tSNE_NotificationUpdateInterval");
    static constexpr qint32 kGraphUpdateIntervalKey = zv::KeyIdOf("tSNE_GraphUpdateInterval");
    static constexpr qint32 kInitialProbMultiplierKey = zv::KeyIdOf("tSNE_InitialProbMultiplier");
    static constexpr qint32 kUseRealProbIterKey = zv::KeyIdOf("tSNE_UseRealProbIter");
    static constexpr qint32 kRandomInitializationKey = zv::KeyIdOf("tSNE_RandomInitialization");
    static constexpr qint32 kNormalDistributionKey = zv::KeyIdOf("tSNE_NormalDistribution");
    static constexpr qint32 kStandardizedNormalizationKey = zv::KeyIdOf("tSNE_StandardizedNormalization");
    static constexpr qint32 kScaleDownKey = zv::KeyIdOf("tSNE_ScaleDown");
    static constexpr qint32 kCauchyXScaleKey = zv::KeyIdOf("tSNE_CauchyXScale");
    static constexpr qint32 kCauchyYScaleKey = zv::KeyIdOf("tSNE_CauchyYScale");
    static constexpr qint32 kLogCauchyKey = zv::KeyIdOf("tSNE_LogCauchy");
    static constexpr qint32 kMomentumKey = zv::KeyIdOf("tSNE_Momentum");
    static constexpr qint32 kFinalMomentumKey = zv::KeyIdOf("tSNE_FinalMomentum");
    static constexpr qint32 kEtaFactorKey = zv::KeyIdOf("tSNE_etaFactor");
    // --- "Ostrel Results" ---
    static constexpr qint32 kFinalErrorKey = zv::KeyIdOf("tSNE_FinalError");
    static constexpr qint32 kInfoLostKey = zv::KeyIdOf("tSNE_InfoLost");
    static constexpr qint32 kQtoPRatioKey = zv::KeyIdOf("tSNE_QtoPRatio");
    static constexpr qint32 kR2Key = zv::KeyIdOf("tSNE_R2");
    static constexpr qint32 kSimilarityTimeKey = zv::KeyIdOf("tSNE_SimilarityTime");
    static constexpr qint32 kSymmetryTimeKey = zv::KeyIdOf("tSNE_SymmetryTime");
    static constexpr qint32 kAverageIterationTimeKey = zv::KeyIdOf("tSNE_AverageIterationTime");
    static constexpr qint32 kTotalTimeKey = zv::KeyIdOf("tSNE_TotalTime");
    static constexpr qint32 kInterpolationTimeKey = zv::KeyIdOf("tSNE_InterpolationTime");
    static constexpr qint32 kTemplateSpotSizeKey = zv::KeyIdOf("tSNE_TemplateSpotSize");
    // --- Not on the page ---
    static constexpr qint32 kGainAmplifierKey = zv::KeyIdOf("tSNE_GainAmplifier");
    static constexpr qint32 kEventProbNormalizationKey = zv::KeyIdOf("tSNE_EventProbNormalization");
    static constexpr qint32 kTemplateModeKey = zv::KeyIdOf("tSNE_TemplateMode");
    static constexpr qint32 kSelectedParamsKey = zv::KeyIdOf("tSNE_SelectedParams");
    static constexpr qint32 kDataKey = zv::KeyIdOf("tSNE_Data");
    static constexpr qint32 kInputDataKey = zv::KeyIdOf("tSNE_InputData");
    static constexpr qint32 kPercentileKey = zv::KeyIdOf("tSNE_Percentile");
    static constexpr qint32 kNormFactorsKey = zv::KeyIdOf("tSNE_NormFactors");

    // The page's groups, in page order, each with its keys in row order.
    struct PageGroup
    {
        const char* heading;
        std::vector<qint32> keys;
    };
    static const std::vector<PageGroup>& PageGroups();
    // Keys shown on the page but not editable there.
    static bool IsReadOnlyKey(qint32 key);

    enum ErrorCode : qint32 {
        kNoError = 0,
        kNoMemory = 1,
        kPerplexityTooLarge = 2,
        kSimilarityFailed = 3,
        kUserInterrupted = 4,
        kNoData = 6,
        kUnknownError = 7,
        kAlreadyRunning = 8,
        kNoAuxiliaryData = 10,
        kNotNormalized = 11,
        kMeasurementsDiffer = 12,
        kNoMapForPrimary = 13,
        kNoNormalization = 14,
        kNoMapForDistances = 15,
        kNoTree = 16,
    };
    // Returned inside the engine when the engine was deleted during an event-loop turn.
    static constexpr qint32 kEngineDeleted = -1;

    static QString TreeChildName() { return QStringLiteral("Smart VP Tree"); }

    CSmartTSNE();
    CSmartTSNE(const QString& name, const QString& description);
    ~CSmartTSNE() override;

    // --- Running ----------------------------------------------------------------------------------

    // Builds a map from XData or, with TemplateMapping set, places NewEvents on the map.  The code of
    // the run: 0 when it completed; otherwise the code reported (4 for an interrupted descent, 3
    // after an interrupted or failed similarity phase, the preparation's code, 7 after an exception).
    qint32 Run(bool forceRandomStart);
    // Percentiles with 3 rows, XData with as many columns, XData and YData with the same rows (> 0).
    bool HasTemplateData() const;
    // Takes ownership; null is ignored, a different receiver replaces (and deletes) the current one.
    void SetProgress(CtSNE_BaseProgress* receiver);
    CtSNE_BaseProgress* GetProgress() const { return m_progress; }

    // A normal deviate from the calling thread's generator (polar method).
    static float GaussianRandom();
    // Splits rows into T = min(rows, thread count) contiguous ranges (T x 2: first, last row); T.
    qint32 SplitRows(qint32 rows, CArray2D<qint32>& ranges) const;
    static QString GetErrorText(qint32 code);
    void ReportError(qint32 code);
    void ReportProgress(qint32 iteration, float percentDone, float fitStatus, bool updateGraphics, bool done);
    void ReleaseWorkMemory(bool keepResults);

    qint32 Prepare(bool forceRandomStart);
    // Robust centring and scaling of the matrix's columns in place; 6 for an empty matrix or, when
    // the percentiles are not computed, stored percentiles that do not fit.
    qint32 NormalizeData(CArray2D<float>& matrix, bool computePercentiles);

    // --- Similarities ---
    qint32 ComputeSimilarities();
    void ComputeSimilaritiesThreaded(CSmartVpTree* tree, const std::vector<CVpTreePoint>& points);
    void GaussianRows(qint32 firstRow, qint32 lastRow, bool normalise);
    void CauchyRows(qint32 firstRow, qint32 lastRow, bool normalise);
    // The neighbour searches and the kernel of a row range (the body of a similarity worker).
    void SimilarityRows(const CSmartVpTree& tree, const std::vector<CVpTreePoint>& points, qint32 firstRow,
                        qint32 lastRow, bool normalKernel, bool normalise);
    // 0, or 3 when every similarity underflowed (no total similarity to normalise by).
    qint32 Symmetrize();
    void CollectPairs(qint32 firstRow, qint32 lastRow, std::vector<CSymmetricPair>& pairs) const;
    void CollectPairsThreaded(std::vector<CSymmetricPair>& pairs);

    // --- Descent ---
    qint32 Iterate();
    void GradientStep();
    void ComputeForces(double& z);
    void AttractiveForces(qint32 firstRow, qint32 lastRow, double* out) const;
    // Repulsion, attraction and normaliser shares of the rows at positions first ... last of the
    // tree's order (the body of a gradient worker).
    void ForceRows(const CSPTreeCell& tree, qint32 firstRow, qint32 lastRow);
    // The body of a gradient worker: takes chunks of kForceChunk positions from the step's shared
    // counter until none is left, so that a worker the machine holds back leaves its share to the
    // others.  Which worker computes a row changes nothing in the results.
    void ForceChunks(const CSPTreeCell& tree);
    static constexpr qint32 kForceChunk = 256;
    // The body of a tree worker: grows the step tree's subtrees, taken from a shared counter.
    void TreeTasks();
    double EvaluateError();

    // --- Template mapping ---
    qint32 MapNewEvents(CArray2D<float>& newEvents, CArray2D<float>& mappedEvents, QList<float>& outlierScores,
                        bool normalise);
    void SearchNewEvents(const std::vector<CVpTreePoint>& points, qint32 firstRow, qint32 lastRow,
                         CArray2D<float>& distances, CArray2D<qint32>& indices) const;

    CSmartVpTree* GetTree() const;
    double GetTotalSimilarity() const { return m_totalSimilarity; }
    double GetSimilarityEntropy() const { return m_similarityEntropy; }
    double GetMapNormalizer() const { return m_z; }
    const CArray2D<double>& GetRepulsiveForces() const { return m_repulsive; }
    const CArray2D<double>& GetAttractiveForces() const { return m_attractive; }
    const CArray2D<float>& GetGains() const { return m_gains; }
    const CArray2D<float>& GetGradient() const { return m_gradient; }
    float GetLearningRate() const { return m_learningRate; }
    // The exaggeration each descent iteration used so far (kept for checks of the schedule).
    const std::vector<float>& GetExaggerationLog() const { return m_exaggerationLog; }

    // --- Data ---
    CArray2D<float> XData;
    CArray2D<float> YData;
    CArray2D<float> NewEvents;
    CArray2D<float> MappedEvents;
    QList<float> OutlierScores;
    CArray2D<float> Percentiles;
    CArray2D<qint32> Indices;
    CArray2D<float> Distances;
    CArray2D<float> Similarity;
    CArray2D<float> QValues;
    CArray2D<float> DimensionEntropy;
    CArray2D<float> EventInfo;
    bool Running = false;
    bool Interrupted = false;
    bool TemplateMapping = false;
    qint32 CurrentFileID = -1;

    // --- Object --------------------------------------------------------------------------------------
    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 1; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("CSmartTSNE"); }
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;

    // The bytes of a float array in a byte-array key: a big-endian 32-bit count, then the elements
    // as big-endian IEEE singles.  Decoding refuses (empty list) any length other than 4 + 4 count.
    static QByteArray EncodeFloats(const CArray2D<float>& array);
    static bool DecodeFloats(const QByteArray& bytes, std::vector<float>& values);

private:
    void SetUpEngine();
    void ShowStatus(const QString& text);
    void SetResult(qint32 key, double value);
    // The calling thread's turn of the event loop; false when the engine was deleted during it.
    bool GiveEventLoopTurn();
    qint32 RunPhases(bool forceRandomStart);
    void DumpDiagnostics(const char* label, const float* data, qint32 rows, qint32 cols) const;
    void DumpDiagnostics(const char* label, const qint32* data, qint32 rows, qint32 cols) const;
    bool EnoughMemoryFor(qint64 bytes) const;

    CtSNE_BaseProgress* m_progress = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QElapsedTimer m_runClock;

    // Working values copied by Prepare.
    qint32 m_n = 0;
    qint32 m_d = 0;
    qint32 m_s = 2;
    qint32 m_k = 0;
    qint32 m_threads = 1;
    qint32 m_priority = 3;
    float m_theta = 0.5f;
    float m_entropyTarget = 5.0f;
    quint32 m_seed = 1709;
    qint32 m_maxIter = 0;
    qint32 m_realProbIter = 0;
    qint32 m_notificationInterval = 50;
    qint32 m_graphInterval = 50;
    float m_momentum = 0.0f;
    float m_finalMomentum = 0.0f;
    float m_learningRate = 200.0f;
    float m_etaFactor = 0.001f;
    float m_exaggeration = 12.0f;
    float m_gammaX = 1.0f;
    float m_gammaX2 = 1.0f;
    float m_gammaY = 1.0f;
    float m_dReal = 0.0f;
    bool m_logCauchy = false;
    bool m_multivariate = false;
    qint32 m_iteration = 0;

    double m_totalSimilarity = 0.0;
    double m_similarityEntropy = 0.0;
    double m_z = 0.0;

    // Work arrays of a build.
    CArray2D<double> m_attractive;
    CArray2D<double> m_repulsive;
    CArray2D<float> m_gradient;
    CArray2D<float> m_velocity;
    CArray2D<float> m_gains;
    std::vector<float> m_mean;
    std::vector<qint32> m_counter;
    std::vector<double> m_rowZ;
    std::atomic<qint32> m_nextForceChunk{0};
    std::atomic<qint32> m_nextTreeTask{0};
    qint32 m_treeTasks = 0;
    std::unique_ptr<CSPTreeCell> m_spTree;
    std::vector<float> m_exaggerationLog;

    // The workers of each phase while they exist.
    std::vector<std::unique_ptr<CSimilarityThread>> m_similarityThreads;
    std::vector<std::unique_ptr<CSymmetrizeThread>> m_symmetrizeThreads;
    std::vector<std::unique_ptr<CGradientThread>> m_gradientThreads;
    std::vector<std::unique_ptr<CSearchNNThread>> m_searchThreads;
};
