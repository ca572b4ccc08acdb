#pragma once
// The display transform of one measurement: the persisted, editable settings of the scale on which
// the measurement's values are shown (Linear, Log, HyperLog, Hyperbolic Sine or VLog, the linear
// range, decades, quantitation, B, the VLog coefficients, three output scale ranges and the data
// zoom), and the shared computed transformation that maps values with them.
//
// Before a loop over many values, a caller acquires the CTransformation (which recomputes it from
// the settings) and releases it afterwards; all users of one transform share one transformation
// through a use count.  Settings written directly are repaired by ValidateSettings.
//
// A transform made with EditRows::OnDemand (one per column of the engine, made again for every
// file) lists only the rows whose edits derive other settings until something needs them all
// (EnsureEditRows: shown, described, reset, copied to, or the system locked); the full rows then
// carry every state the rows would have had from the start.

#include "Transforms/CTransformation.h"
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CEditPropertyItem.h"

#include <QtCore/QStringList>

#include <vector>

class CSmartTransform : public CDumbObject
{
    ZV_CLASS(CSmartTransform)
    Q_DECLARE_TR_FUNCTIONS(CSmartTransform)

public:
    // Registered property keys.
    static constexpr qint32 kTransformTypeKey = zv::KeyIdOf("TransformType");
    static constexpr qint32 kMaxLinearRangeKey = zv::KeyIdOf("MaxLinearRange");
    static constexpr qint32 kLockMaxLinearRangeKey = zv::KeyIdOf("LockMaxLinearRange");
    static constexpr qint32 kMinLinearRangeKey = zv::KeyIdOf("MinLinearRange");
    static constexpr qint32 kDataZoomModeKey = zv::KeyIdOf("DataZoomMode");
    static constexpr qint32 kLowLinearRangeKey = zv::KeyIdOf("LowLinearRange");
    static constexpr qint32 kHighLinearRangeKey = zv::KeyIdOf("HighLinearRange");
    static constexpr qint32 kMaxTransformRangeKey = zv::KeyIdOf("MaxTransformRange");
    static constexpr qint32 kTransformDecadesKey = zv::KeyIdOf("TransformDecades");
    static constexpr qint32 kCalculateNumDecadesKey = zv::KeyIdOf("CalculateNumDecades");
    static constexpr qint32 kTransformBCoefKey = zv::KeyIdOf("TransformBCoef");
    static constexpr qint32 kLowScaleRangeKey = zv::KeyIdOf("LowScaleRange");
    static constexpr qint32 kHighScaleRangeKey = zv::KeyIdOf("HighScaleRange");
    static constexpr qint32 kLowScaleRange2Key = zv::KeyIdOf("LowScaleRange2");
    static constexpr qint32 kHighScaleRange2Key = zv::KeyIdOf("HighScaleRange2");
    static constexpr qint32 kLowScaleRange3Key = zv::KeyIdOf("LowScaleRange3");
    static constexpr qint32 kHighScaleRange3Key = zv::KeyIdOf("HighScaleRange3");
    static constexpr qint32 kQuantSlopeKey = zv::KeyIdOf("QuantSlope");
    static constexpr qint32 kQuantIntKey = zv::KeyIdOf("QuantInt");
    static constexpr qint32 kAutoMinVisibleAreaKey = zv::KeyIdOf("AutoMinVisibleArea");
    static constexpr qint32 kNegativePercentKey = zv::KeyIdOf("NegativePercent");
    static constexpr qint32 kVLogAlphaKey = zv::KeyIdOf("VLogAlpha");
    static constexpr qint32 kVLogBetaKey = zv::KeyIdOf("VLogBeta");
    static constexpr qint32 kVLogPCVKey = zv::KeyIdOf("VLogPCV");
    static constexpr qint32 kVLogQKey = zv::KeyIdOf("VLogQ");
    static constexpr qint32 kVLogBKey = zv::KeyIdOf("VLogB");
    static constexpr qint32 kVLogOFKey = zv::KeyIdOf("VLogOF");
    static constexpr qint32 kLogPlusBetaKey = zv::KeyIdOf("LogPlusBeta");
    static constexpr qint32 kAutoBKey = zv::KeyIdOf("AutoB");
    static constexpr qint32 kMinLinearOptionKey = zv::KeyIdOf("MinLinearOption");
    static constexpr qint32 kPreferredTransformKey = zv::KeyIdOf("PreferredTransform");
    // Read from objects of older versions only.
    static constexpr qint32 kAutoMinKey = zv::KeyIdOf("AutoMin");
    static constexpr qint32 kCalcMinLinearRangeKey = zv::KeyIdOf("CalcMinLinearRange");

    // The message sent up the tree after a change (parameter: the key that changed).
    static constexpr qint64 TRANSFORM_CHANGED = s_commandBase + 0;
    // The refresh notification sent to the partners after a change.
    static constexpr qint64 kRefreshNotification = 99;

    // Values of MinLinearOption.
    enum MinLinearOption : qint32 { kPercentOfMaxLinear = 0, kPercentOfArea = 1, kUserDefinedMin = 2 };

    enum class EditRows { FromTheStart, OnDemand };

    CSmartTransform();
    explicit CSmartTransform(EditRows rows);
    CSmartTransform(const QString& name, double minLinear, double maxLinear, double maxTransformRange,
                    double lowScale, double highScale);
    ~CSmartTransform() override;

    // The texts of the transform types 0 to 4.
    static QStringList TransformTypeNames();

    // --- The shared computed transformation ------------------------------------------------------

    // Creates the transformation when there is none, recomputes it from the settings, counts one
    // more user and answers it.
    CTransformation* AcquireTransformation();
    // Counts one user less and deletes the transformation at 0; nothing when there is none.
    void ReleaseTransformation();
    // Recomputes an existing transformation from the settings (nothing without one).
    void UpdateTransformation();
    CTransformation* GetTransformation() const { return m_transformation; }
    qint32 GetUseCount() const { return m_useCount; }

    // --- Settings --------------------------------------------------------------------------------

    // Repairs and derives the settings (limits, decades or quantitation, minimum and zoom range)
    // and, on the first call of a fresh transform, chooses B.
    void ValidateSettings();
    // B from the linear range, one significant digit, at least 10; for HyperLog, Hyperbolic Sine
    // and VLog only.
    void CalculateAutoB();
    // Shows, hides, enables and disables the editor rows that the type and options call for.
    void UpdateEditorStates();
    void CopySettingsFrom(CSmartTransform* other);
    virtual void CopyTransform(CDumbObject* source);
    // The settings agree (doubles at 6 decimals), the scale ranges too when asked for.
    virtual bool SameSettingsAs(CSmartTransform* other, bool withScales);
    void ResetToLogDefaults();
    double LinearToQuantitated(double x) const;
    double QuantitatedToLinear(double q) const;
    // Tells the owner (a message up the tree) and the partners (refresh) about a change.
    void NotifyChanged(qint32 code);
    void AddEditors();
    // The repairs of a transform read from an archive, once its properties are in: older
    // quantitation, percent and type values, the minimum option of older objects, then
    // ValidateSettings and UpdateEditorStates.
    void RepairSettingsAfterRead();
    bool IsAutoBPending() const { return m_autoBPending; }
    // Whether an acquisition now would give what one gave when the transform showed the value
    // stamp given: it validates the settings (telling partners) and recomputes every constant from
    // the stored values alone, so with no stored value changed since, no B still to choose and no
    // partner or link to tell, it gives the same transformation again.
    bool AcquiresAsAt(quint64 stamp) const
    {
        return GetValueStamp() == stamp && !m_autoBPending && GetNotifyItems().isEmpty() && !GetLinkTarget();
    }

    // --- Overrides -------------------------------------------------------------------------------

    void OnPropertyChanged(CDataTransfer* packet) override;
    void EnsureEditRows() override;
    // The system lock reaches every row: a transform still without its full rows makes them first.
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    // In the application's tree: the transform's defaults become preferences of the section
    // "Transformations".
    void CreateAllCommunications() override;
    void OnCopied(CDumbObject* source) override;
    void ConvertPropertiesFromVersion(quint16 storedVersion) override;
    // After reading: RepairSettingsAfterRead.
    void SerializeExtraData(CArchive& archive) override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    void OnEditCancelled(CEditProperties* dialog) override;
    QString GetDescription() override;
    quint16 GetClassVersion() const override { return 1; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpTransform();
    // The rows of the keys whose edits derive other settings, alone.
    void AddNotifyingEditors();
    // Sets the shown or enabled state of the key's row and tells the partners; a row not made yet
    // takes the state when it is made.
    void SetRowFlag(qint32 key, bool CEditPropertyItem::*flag, bool value);
    // MinLinearRange from NegativePercent, and LowLinearRange with it.
    void ApplyPercentOfMaxLinear();
    // QuantSlope maps MaxLinearRange onto 10^decades, QuantInt 0.
    void QuantitateToDecades();

    CTransformation* m_transformation = nullptr;
    qint32 m_useCount = 0;
    bool m_autoBPending = true;
    // Only the notifying rows are made so far.
    bool m_rowsOnDemand = false;
    // The states given to rows not made yet, in the order they were given.
    struct PendingRowFlag
    {
        qint32 key;
        bool CEditPropertyItem::*flag;
        bool value;
    };
    std::vector<PendingRowFlag> m_pendingRowFlags;
};
