#pragma once
// The root of the compensation system's persisted settings: the settings of a compensation
// analysis (outlier trimming, stability and drift analysis, limits, mode and method), a fixed
// array of random numbers that it hands to the objects below it, and six script commands.
//
// The list-mode engine makes one manager as its child "BCompManager".  The lists of signals,
// detectors and controls and the data-synthesis parameters are fixed children made through the
// class registry; a class that is not registered in this build is left out with a log line.  The
// control sets follow the signals: one set per signal, named after it.  No
// part of the system computes a compensation from these settings: the commands check for their
// argument and only ClearBComp does work, emptying the signal and detector lists.

#include "SmartSystem/CSmartObject.h"
#include "mathematics/CArray2D.h"

#include <array>

class CBCompManager : public CSmartObject
{
    ZV_CLASS(CBCompManager)
    Q_DECLARE_TR_FUNCTIONS(CBCompManager)

public:
    // Registered property keys, in the order of the property sheet.
    static constexpr qint32 kBCompModeKey = zv::KeyIdOf("BCompMode");
    static constexpr qint32 kBCompMethodKey = zv::KeyIdOf("BCompMethod");
    static constexpr qint32 kBCompManagerVersionKey = zv::KeyIdOf("BCompManagerVersion");
    static constexpr qint32 kBCompLowTrimKey = zv::KeyIdOf("BCompLowTrim");
    static constexpr qint32 kBCompHighTrimKey = zv::KeyIdOf("BCompHighTrim");
    static constexpr qint32 kBCompAggregateFilterKey = zv::KeyIdOf("BCompAggregateFilter");
    static constexpr qint32 kBCompStabilityGateKey = zv::KeyIdOf("BCompStabilityGate");
    static constexpr qint32 kBCompProbBinSizeKey = zv::KeyIdOf("BCompProbBinSize");
    static constexpr qint32 kBCompNumProbHistBinsKey = zv::KeyIdOf("BCompNumProbHistBins");
    static constexpr qint32 kBCompQuantileSmoothingWidthKey = zv::KeyIdOf("BCompQuantileSmoothingWidth");
    static constexpr qint32 kBCompQuantileSmoothingOrderKey = zv::KeyIdOf("BCompQuantileSmoothingOrder");
    static constexpr qint32 kBCompSmoothingSDKey = zv::KeyIdOf("BCompSmoothingSD");
    static constexpr qint32 kBCompConfidenceLimitKey = zv::KeyIdOf("BCompConfidenceLimit");
    static constexpr qint32 kBCompMaxEventsKey = zv::KeyIdOf("BCompMaxEvents");
    static constexpr qint32 kBCompStandardErrorThresholdKey = zv::KeyIdOf("BCompStandardErrorThreshold");
    static constexpr qint32 kBCompMinEventsForDriftAnalysisKey = zv::KeyIdOf("BCompMinEventsForDriftAnalysis");

    // Requests answered: the manager itself ("B-Comp Manager"), and the random numbers of the
    // objects below it ("Return": the child "Random Array").
    static constexpr qint64 MANAGER_REQUEST = s_commandBase + 0;
    static constexpr qint64 RANDOM_ARRAY_REQUEST = zv::CommandBaseOf(zv::ClassIdOf("CRandomArray")) + 0;

    static constexpr int kRandomCount = 200000;
    static constexpr int kRandomSeed = -4321;

    CBCompManager();
    CBCompManager(const QString& name, const QString& description);
    ~CBCompManager() override;

    // Empties the signal and detector lists and the working storage; 1 when a list is missing
    // (the lists reached before it are emptied, the storage is left), else 0.
    int Clear();

    quint16 GetState() const { return m_state; }
    const CArray2D<double>& GetWorkArray(int index) const { return m_work.at(std::size_t(index)); }

    void CreateChildren() override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // --- Script commands ------------------------------------------------------------------------

    void DoInitBComp(CDataTransfer* packet);
    void DoClearBComp(CDataTransfer* packet);
    void DoSetBCompUnstainedControl(CDataTransfer* packet);
    void DoSetBCompSingleColorControl(CDataTransfer* packet);
    void DoBCompCommand(CDataTransfer* packet);
    void DoActivateBComp(CDataTransfer* packet);

private:
    void SetUp();

    std::array<CArray2D<double>, 10> m_work;
    quint16 m_state = 0;
};
