#pragma once
// A list of detectors with the statistics of an event-exclusion analysis.  The manager's "All
// Detectors" is the master list; every control has a list of its own that mirrors the master
// (one detector per master detector, named after it, not deletable by the user).  Attached to
// the tree, a list says which of the two it is (BC_MasterAllDetectors), keeps a guarded pointer
// to its manager and, as a mirror, to its master.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

class CBCompManager;

class CBCompAllDetectors : public CSmartObject
{
    ZV_CLASS(CBCompAllDetectors)
    Q_DECLARE_TR_FUNCTIONS(CBCompAllDetectors)

public:
    static constexpr qint32 kOrigNumEventsKey = zv::KeyIdOf("BC_OrigNumEvents");
    static constexpr qint32 kStoredNumEventsKey = zv::KeyIdOf("BC_StoredNumEvents");
    static constexpr qint32 kNumAggregateEventsKey = zv::KeyIdOf("BC_NumAggregateEvents");
    static constexpr qint32 kNumPeggedEventsKey = zv::KeyIdOf("BC_NumPeggedEvents");
    static constexpr qint32 kNumOutlierEventsKey = zv::KeyIdOf("BC_NumOutlierEvents");
    static constexpr qint32 kNumUnstableEventsKey = zv::KeyIdOf("BC_NumUnstableEvents");
    static constexpr qint32 kNumGoodEventsKey = zv::KeyIdOf("BC_NumGoodEvents");
    static constexpr qint32 kPcntPeggedEventsKey = zv::KeyIdOf("BC_PcntPeggedEvents");
    static constexpr qint32 kPcntOutlierEventsKey = zv::KeyIdOf("BC_PcntOutlierEvents");
    static constexpr qint32 kPcntDriftingEventsKey = zv::KeyIdOf("BC_PcntDriftingEvents");
    static constexpr qint32 kBestDKey = zv::KeyIdOf("BC_BestD");
    static constexpr qint32 kBestQKey = zv::KeyIdOf("BC_BestQ");
    static constexpr qint32 kBestSDKey = zv::KeyIdOf("BC_BestSD");
    static constexpr qint32 kInterpretEventEliminationsKey = zv::KeyIdOf("BC_InterpretEventEliminations");
    static constexpr qint32 kShowDriftingBinEliminationsKey = zv::KeyIdOf("BC_ShowDriftingBinEliminations");
    static constexpr qint32 kInterpretStandardErrorsKey = zv::KeyIdOf("BC_InterpretStandardErrors");
    static constexpr qint32 kAnalysisCommentsKey = zv::KeyIdOf("BC_AnalysisComments");
    static constexpr qint32 kMaxTLMKKey = zv::KeyIdOf("BC_MaxTLMK");
    static constexpr qint32 kPrimaryDetectorKey = zv::KeyIdOf("BC_PrimaryDetector");
    static constexpr qint32 kMasterAllDetectorsKey = zv::KeyIdOf("BC_MasterAllDetectors");

    // The children editor's buttons: Help..., Cancel and the list's own properties.
    static constexpr quint32 kEditorButtons = 896;

    CBCompAllDetectors();
    CBCompAllDetectors(const QString& name, const QString& description);
    ~CBCompAllDetectors() override;

    static void DescribeKeys();

    CBCompManager* GetManager() const;
    // The master list a control's list mirrors; null for the master itself and before attaching.
    CBCompAllDetectors* GetMasterList() const;

    CDumbObject* CreateChild() override;
    void CreateAllCommunications() override;
    void SetupEditor(CEditSmart* editor) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();

    CPointer m_manager;
    CPointer m_master;
};
