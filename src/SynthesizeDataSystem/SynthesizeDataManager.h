#pragma once
// The parameters for synthesising test data for the compensation system: the counts and ranges
// of the data, and the fixed lists of signals, populations, detectors and controls below it.
//
// The compensation manager makes one as its child "Synthesize Data".  Changing the signal or
// detector count rebuilds that list; a count restored from an archive leaves the archived
// members as they are.  The lists find the master signal list through the manager's request.

#include "SmartSystem/CSmartObject.h"
#include "mathematics/CArray2D.h"

class CSynthesizeDataManager : public CSmartObject
{
    ZV_CLASS(CSynthesizeDataManager)
    Q_DECLARE_TR_FUNCTIONS(CSynthesizeDataManager)

public:
    // Registered property keys, in the order of the property sheet.
    static constexpr qint32 kNumSignalsKey = zv::KeyIdOf("SD_NumSignals");
    static constexpr qint32 kNumDetectorsKey = zv::KeyIdOf("SD_NumDetectors");
    static constexpr qint32 kNumEventsKey = zv::KeyIdOf("SD_NumEvents");
    static constexpr qint32 kSignalLowRangeKey = zv::KeyIdOf("SD_SignalLowRange");
    static constexpr qint32 kSignalHighRangeKey = zv::KeyIdOf("SD_SignalHighRange");
    static constexpr qint32 kAutoFluorescencePcntKey = zv::KeyIdOf("SD_AutoFluorescencePcnt");
    static constexpr qint32 kAutoFluorescenceLowRangeKey = zv::KeyIdOf("SD_AutoFluorescenceLowRange");
    static constexpr qint32 kAutoFluorescenceHighRangeKey = zv::KeyIdOf("SD_AutoFluorescenceHighRange");
    static constexpr qint32 kDriftOnKey = zv::KeyIdOf("SD_DriftOn");
    static constexpr qint32 kOutlierPcntKey = zv::KeyIdOf("SD_OutlierPcnt");
    static constexpr qint32 kNumTestDataKey = zv::KeyIdOf("SD_NumTestData");

    // The request answered with the master signal list (SignalsEntry: its address, 0 when the
    // manager has none).
    static constexpr qint64 SIGNALS_REQUEST = s_commandBase + 0;
    static const QString& SignalsEntry();

    static constexpr int kRandomSeed = -4321;

    CSynthesizeDataManager();
    CSynthesizeDataManager(const QString& name, const QString& description);
    ~CSynthesizeDataManager() override;

    const CArray2D<double>& GetWorkArray() const { return m_work; }

    void CreateChildren() override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();

    CArray2D<double> m_work;
};
