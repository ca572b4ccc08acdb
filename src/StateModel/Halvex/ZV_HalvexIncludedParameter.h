#pragma once
// One measurement included in a Halvex analysis, a child of the graph's "Halvex All Included
// Parameters" and named like the measurement's expression profile.  It carries what the event
// pass and the combination list need of the measurement: the linked profile, its column in the
// packet's "Transformed" group, the filter and the mode chosen for it, and the chances that a
// normal event falls outside its normal range on one side (false positive) or inside the range
// that the mode tests.  The two properties only mirror the cached chances, which Configure works
// out again at every prepare pass.  GUI thread only.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>

class CZV_CellTypeParameter;

class CZV_HalvexIncludedParameter : public CSmartObject
{
    ZV_CLASS(CZV_HalvexIncludedParameter)
    Q_DECLARE_TR_FUNCTIONS(CZV_HalvexIncludedParameter)

public:
    static constexpr qint32 kIncludeEnabledKey = zv::KeyIdOf("IncludeEnabled");
    static constexpr qint32 kFalsePositiveProbabilityKey = zv::KeyIdOf("FalsePositiveProbability");
    static constexpr qint32 kNormalRangeProbabilityKey = zv::KeyIdOf("NormalRangeProbability");

    // Modes: which side of the normal range is tested.
    enum Mode : qint32 { kHighAndLow = 0, kHighOnly = 1, kLowOnly = 2 };
    // Filters: which events of the measurement pass.
    enum Filter : qint32 { kNoFilter = 0, kNormalOnly = 1, kLowOnlyFilter = 2, kHighOnlyFilter = 3, kLowAndHighOnly = 4 };

    CZV_HalvexIncludedParameter();
    CZV_HalvexIncludedParameter(const QString& name, const QString& userName);
    ~CZV_HalvexIncludedParameter() override;

    // Links the profile and takes its column, the filter and the mode; then the false-positive
    // chance b = the standard normal tail beyond the profile's ParameterNormalRange, less the
    // tail a of the cell type's exclusion threshold when its ExclusionProbability is above 0 and
    // a < b; the normal-range chance 1 - 2b in mode 0, else 1 - b.  Without a cell type or
    // per-state table the chances keep their values.
    void Configure(CZV_CellTypeParameter* profile, qint32 filter, qint32 mode);

    CZV_CellTypeParameter* GetProfile() const;
    bool IsIncludeEnabled() const { return GetBoolProperty(kIncludeEnabledKey); }
    qint32 GetColumn() const { return m_column; }
    qint32 GetFilter() const { return m_filter; }
    qint32 GetMode() const { return m_mode; }
    double GetFalsePositiveProbability() const { return m_falsePositive; }
    double GetNormalRangeProbability() const { return m_normalRange; }
    // Whether the mode lets a digit be low (1) or high (2).
    static bool AllowsLow(qint32 mode) { return mode == kHighAndLow || mode == kLowOnly; }
    static bool AllowsHigh(qint32 mode) { return mode == kHighAndLow || mode == kHighOnly; }

    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_HalvexIncludedParameter"); }

private:
    void SetUpIncludedParameter();

    CPointer m_profile;
    qint32 m_column = 0;
    qint32 m_filter = -1;
    qint32 m_mode = 0;
    double m_falsePositive = 0.0;
    double m_normalRange = 0.0;
};
