#pragma once
// The normalisation settings of the model: its child "NormalizeData".  For chosen measurements
// on the VLog scale it keeps target histograms of a reference cell type and rescales exported
// intensities so that the reference population lines up between files.
//
// The candidates are the engine's linear parameters, sorted by display name; the choice dialog
// "Choose Normalization Measurements" holds one option per display name, named by the lookup
// name, and "All Hist Analyses" one histogram analysis per chosen measurement, named by its lookup
// name too: options, candidates and analyses are paired by that name.  "Set Target Values" takes
// the reference population's histogram of the current file as target; NormalizeData searches, for
// every later file, the VLog beta under which the file's reference population matches it best.
// The model's FCS export then maps each value of a normalised column from its display position
// under the best beta back to linear values under the target's beta.
//
// ZV_NormalizeData.cpp holds the identity, keys and sheet; ZV_NormalizeDataSteps.cpp the steps.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <memory>
#include <utility>
#include <vector>

class CHistogramAnalyses;
class CModelDocumentAccess;
class CQlxCBChoiceDlg;
class CSmartTransform;
class CTransformation;

// The two computed transformations of one export column: from the display scale under the best
// beta, back to linear values under the target's beta.
using NormalizationTransforms = std::pair<const CTransformation*, const CTransformation*>;

// The value mapped through the pair; unchanged when either part is missing.
double ApplyNormalizationTransforms(const NormalizationTransforms* transforms, double value);

class CZV_NormalizeData : public CSmartObject
{
    ZV_CLASS(CZV_NormalizeData)
    Q_DECLARE_TR_FUNCTIONS(CZV_NormalizeData)

public:
    static constexpr qint32 kOnKey = zv::KeyIdOf("ND_On");
    static constexpr qint32 kReferenceCellTypeKey = zv::KeyIdOf("ND_ReferenceCellType");
    static constexpr qint32 kReferenceCellTypeNameKey = zv::KeyIdOf("ND_ReferenceCellTypeName");
    static constexpr qint32 kReferenceModesKey = zv::KeyIdOf("ND_ReferenceModes");
    static constexpr qint32 kMonitorCellTypeKey = zv::KeyIdOf("ND_MonitorCellType");
    static constexpr qint32 kMonitorCellTypeNameKey = zv::KeyIdOf("ND_MonitorCellTypeName");
    static constexpr qint32 kInitializeMeasurementsKey = zv::KeyIdOf("ND_InitializeMeasurements");
    static constexpr qint32 kSelectMeasurementsKey = zv::KeyIdOf("ND_SelectMeasurements");
    static constexpr qint32 kUpdateTargetsKey = zv::KeyIdOf("ND_UpdateTargets");
    static constexpr qint32 kTargetFileKey = zv::KeyIdOf("ND_TargetFile");
    static constexpr qint32 kInitializeDataKey = zv::KeyIdOf("ND_InitializeData");
    static constexpr qint32 kNormalizeDataKey = zv::KeyIdOf("ND_NormalizeData");
    static constexpr qint32 kInspectDataKey = zv::KeyIdOf("ND_InspectData");

    CZV_NormalizeData();
    CZV_NormalizeData(const QString& name, const QString& description);

    ~CZV_NormalizeData() override;

    // Status codes of the steps.
    enum Status : qint32 { kDone = 0, kMissing = 1, kNoCandidates = 2, kTooFewColumns = 4, kNoEvents = 5 };

    CQlxCBChoiceDlg* GetChoiceDialog() const;
    CSmartObject* GetAnalyses() const;
    CHistogramAnalyses* FindAnalysis(const QString& lookupName) const;
    const QStringList& GetLookupNames() const { return m_lookupNames; }
    const QStringList& GetDisplayNames() const { return m_displayNames; }
    bool IsChanged() const { return m_changed; }

    qint32 BuildMeasurementLists();
    qint32 UpdateMeasurementOptions(bool add);
    qint32 SetTargetValues();
    // mode 1: the targets; 0: the current file's best betas.
    qint32 UpdateHistogramAnalyses(qint32 mode);
    qint32 NormalizeData();
    qint32 UpdateReferenceCellTypeName();
    qint32 UpdateMonitorCellTypeName();
    virtual void ReportToInformation();

    // The export's interface: the pair of column index's measurement (null when it is not
    // normalised), and its release after the column.
    const NormalizationTransforms* CreateTransforms(qint32 index);
    void ClearTransforms();

    void DoNormalizeData(CDataTransfer* packet);

    void CreateChildren() override;
    void CreateAllCommunications() override;
    void OnActionProperty(qint32 key) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void PrepareForEdit() override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    void OnEditFinished() override;
    void ConvertFromVersion(quint16 storedVersion) override;
    quint16 GetClassVersion() const override { return 2; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_NormalizeData"); }

private:
    void SetUp();
    std::unique_ptr<CModelDocumentAccess> Model() const;
    qint32 UpdateCellTypeName(qint32 indexKey, qint32 nameKey);
    void RebuildCellTypeChoices();

    QStringList m_displayNames;  // of the candidates, sorted
    QStringList m_lookupNames;   // of the engine's linear parameters, in engine order
    std::vector<int> m_candidates;
    bool m_changed = false;
    // The transforms of the export column being written.
    CSmartTransform* m_target = nullptr;
    std::unique_ptr<CSmartTransform> m_best;
    std::unique_ptr<NormalizationTransforms> m_pair;
};
