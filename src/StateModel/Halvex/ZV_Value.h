#pragma once
// One number of a control definition point (its intensity "Param", its state "State", its spread
// "SD" or an extra shape value): the current value, the last value that satisfied every
// constraint, the value it started from, whether the fitter may move it, how its first estimate
// is taken from the found peaks, its relations to other point values (child "AllRelations") and
// its running statistics over the analysed files (keys Stat..., correlation statistics in the
// child "AllStats").
//
// Constraint resolution (ConstrainValue) pushes a proposed value through the enabled relations in
// list order, pass after pass, until no relation changes it (at most 6 passes); a value that does
// not settle is refused and LastLegalValue answered.  A relation may ask the value at its other
// end to move; the busy flag of each value stops the ripple from coming back to a value that is
// already being constrained, so circles of relations end.  A committing call is all or nothing:
// when a relation disagrees in the commit pass, every value that the pass moved (here and further
// down the chain) is put back before LastLegalValue is answered.
//
// Everything runs on the GUI thread.

#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>

#include <vector>

class CZV_AllRelations;
class CZV_AllStats;
class CZV_ParameterDefinitionPoint;
class CZV_Relation;

class CZV_Value : public CSmartObject
{
    ZV_CLASS(CZV_Value)
    Q_DECLARE_TR_FUNCTIONS(CZV_Value)

public:
    static constexpr qint32 kCurrentValueKey = zv::KeyIdOf("CurrentValue");
    static constexpr qint32 kLastLegalValueKey = zv::KeyIdOf("LastLegalValue");
    static constexpr qint32 kEstimateFromClosestPeakKey = zv::KeyIdOf("EstimateFromClosestPeak");
    static constexpr qint32 kFitStatusKey = zv::KeyIdOf("FitStatus");
    static constexpr qint32 kCanChangeKey = zv::KeyIdOf("CanChange");
    static constexpr qint32 kValueTypeKey = zv::KeyIdOf("ValueType");
    static constexpr qint32 kAverageValueKey = zv::KeyIdOf("AverageValue");
    static constexpr qint32 kInitialValueKey = zv::KeyIdOf("InitialValue");
    static constexpr qint32 kStatNumberKey = zv::KeyIdOf("StatNumber");
    static constexpr qint32 kStatSumValueKey = zv::KeyIdOf("StatSumValue");
    static constexpr qint32 kStatSumValueSqrKey = zv::KeyIdOf("StatSumValueSqr");
    static constexpr qint32 kStatLowestValueKey = zv::KeyIdOf("StatLowestValue");
    static constexpr qint32 kStatHighestValueKey = zv::KeyIdOf("StatHighestValue");
    static constexpr qint32 kStatPreviousLowestValueKey = zv::KeyIdOf("StatPreviousLowestValue");
    static constexpr qint32 kStatPreviousHighestValueKey = zv::KeyIdOf("StatPreviousHighestValue");
    static constexpr qint32 kStatMeanKey = zv::KeyIdOf("StatMean");
    static constexpr qint32 kStatSDKey = zv::KeyIdOf("StatSD");
    static constexpr qint32 kStatLastValueKey = zv::KeyIdOf("StatLastValue");
    static constexpr qint32 kStatLastFileIDKey = zv::KeyIdOf("StatLastFileID");
    static constexpr qint32 kEditAllRelationsKey = zv::KeyIdOf("EditAllRelations");
    static constexpr qint32 kEditAllCorStatsKey = zv::KeyIdOf("EditAllCorStats");

    // Kinds of value (ValueType).
    enum Kind : qint32 { kIntensity = 0, kStateIndex = 1, kStandardDeviation = 2, kOther = 3, kExtra = 9 };

    // Sent up the tree when EstimateFromClosestPeak changes (parameter -1); the expression profile
    // that owns the point answers it.
    static constexpr qint64 ESTIMATE_CHANGED = s_commandBase + 0;

    // The smallest spread a standard-deviation value takes.
    static constexpr double kMinimumSpread = 0.5;
    // Passes of the settling loop before a value that keeps changing is refused.
    static constexpr int kMaxSettlingPasses = 6;

    CZV_Value();
    // CurrentValue and LastLegalValue = value (silent), ValueType = kind and the kind's
    // Description (announcing).
    CZV_Value(const QString& name, double value, qint32 kind);
    ~CZV_Value() override;

    // While set, CommitValue and loading also copy CurrentValue into InitialValue.
    static bool UpdateInitialValues();
    static void SetUpdateInitialValues(bool on);

    // The legal value nearest to the proposal in the sense of the relations; with commit it is
    // also stored (and linked values move as their relations ask).  LastLegalValue when the value
    // may not change, when the relations do not settle within 6 passes or when one disagrees in
    // the commit pass; a nested call for a value already being constrained answers the proposal.
    double ConstrainValue(double proposed, bool commit);
    bool IsConstraining() const { return m_busy; }

    // Creates or updates this value's relation of the kind to the linked value and, with
    // withInverse, the inverse relation on the linked value.  Nothing for a null link; a value
    // that may not change gets no relation of its own.  With withInverse a multiplier of 0 is
    // refused (the inverse would divide by it): nothing changes and the refusal is logged.
    void SetRelation(CZV_Value* linked, qint32 kind, double multiplier, double offset, bool withInverse,
                     CZV_Relation** outRelation = nullptr, CZV_Relation** outInverse = nullptr);
    // Creates or updates the constant (unlinked) relation of the kind; nothing when the value may
    // not change.
    void SetRelationValue(double linkValue, qint32 kind, double multiplier, double offset);
    CZV_Relation* FindRelation(const CZV_Value* linked, qint32 kind) const;
    void RemoveRelation(CZV_Value* linked, qint32 kind, bool withInverse);
    // Every relation whose RelationLinkPath is exactly stalePath is linked to the object at
    // currentPath; nothing when that path resolves to nothing.
    void ResolveRelationLinks(const QString& stalePath, const QString& currentPath);

    // LastLegalValue = CurrentValue, and InitialValue too while UpdateInitialValues is set.
    void CommitValue();
    // Adds CurrentValue to the running statistics; a repeat for the last file replaces its
    // contribution.  Always true.
    bool AddToStatistics(qint32 fileId);
    void ResetStatistics();

    virtual QString GetEstimateText();
    virtual QString GetFitStatusText();

    CZV_AllRelations* GetRelations() const;
    CZV_AllStats* GetStatistics() const;
    // The owning point (the parent), or null.
    CZV_ParameterDefinitionPoint* GetPoint() const;

    // --- Restoring initial values ---
    // The value put aside by the last restore of the initial values (see
    // CZV_CellTypeParameter::RestorePointValues); not saved.
    double GetPutAsideValue() const { return m_putAside; }
    void SetPutAsideValue(double value) { m_putAside = value; }

    // --- Changed mark ---
    // Set when the value is marked for refitting (CZV_CellTypeParameter::MarkFittablePoints): the
    // tables built from it are out of date.  Not saved.
    bool HasChangedMark() const { return m_changedMark; }
    void SetChangedMark(bool marked) { m_changedMark = marked; }

    double GetCurrentValue() const { return GetDoubleProperty(kCurrentValueKey); }
    qint32 GetValueType() const { return GetIntProperty(kValueTypeKey); }
    bool CanChange() const { return GetBoolProperty(kCanChangeKey); }

    // Texts of the kinds' Description ("" for kinds without one) and of the page's choice list.
    static QString KindDescription(qint32 kind);
    static QStringList EstimateChoiceTexts();

    void OnPropertyChanged(CDataTransfer* packet) override;
    void OnRemoveFromParent() override;
    void CreateAllCommunications() override;
    void OnActionProperty(qint32 propertyId) override;
    void ConvertPropertiesFromVersion(quint16 storedVersion) override;
    int Edit(bool modal, QWidget* parent) override;
    quint16 GetClassVersion() const override { return 2; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_Value"); }
    QString GetDescription() override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;

private:
    // One property value as it was before a commit pass changed it.
    struct JournalEntry
    {
        CDumbObject* object;
        qint32 key;
        bool had;
        QVariant value;
    };
    // Stores the key and, while a commit pass runs, keeps what it replaced.
    void StoreJournaled(CDumbObject* object, qint32 key, const QVariant& value, quint32 mode);
    // Puts back every change kept since the mark, newest first.
    void RollBackTo(std::size_t mark);

    void SetUpValue();
    void StoreCommitted(double x);
    void DeleteMarkedRelations();

    bool m_busy = false;
    double m_putAside = 0.0;
    bool m_propagatingFit = false;
    bool m_changedMark = false;

    static std::vector<JournalEntry> s_journal;
    static int s_commitDepth;
};
