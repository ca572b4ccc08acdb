#pragma once
// The base of the columns of the list-mode groups: one column per parameter or state, a child
// of its group, written into one column of the group's packet group.
//
// Every column carries two ranges: the allowed range (LMDataMinLowRange .. LMDataMaxHighRange),
// to which the groups that clamp clamp the values they write, and the observed range
// (LMDataLowRange .. LMDataHighRange), which they widen as values arrive.  LookupName is the
// name under which the column is found in the common-parameter database; UpdateFlag marks the
// column as changed, so that its group asks the engine for another pass.  The column's editor
// offers the four range properties only.

#include "SmartSystem/CDumbObject.h"

class CGroupChild : public CDumbObject
{
    ZV_CLASS(CGroupChild)
    Q_DECLARE_TR_FUNCTIONS(CGroupChild)

public:
    // Registered property keys, in registration order.
    static constexpr qint32 kEnableKey = zv::KeyIdOf("Enable");
    static constexpr qint32 kLMDataLowRangeKey = zv::KeyIdOf("LMDataLowRange");
    static constexpr qint32 kLMDataHighRangeKey = zv::KeyIdOf("LMDataHighRange");
    static constexpr qint32 kLMDataMinLowRangeKey = zv::KeyIdOf("LMDataMinLowRange");
    static constexpr qint32 kLMDataMaxHighRangeKey = zv::KeyIdOf("LMDataMaxHighRange");
    static constexpr qint32 kLookupNameKey = zv::KeyIdOf("LookupName");
    static constexpr qint32 kUpdateFlagKey = zv::KeyIdOf("UpdateFlag");

    // The largest single-precision number below 1 (1 - 2^-23 rounded to float: 0.99999988).
    static constexpr float kBelowOne = 0.99999988f;

    CGroupChild();
    CGroupChild(const QString& name, const QString& description);
    ~CGroupChild() override;

    // The value's place in the observed range as a fraction in [0, 1): (value - low) divided by
    // max(high - low, 1), at most kBelowOne, and 0 for anything not above 0 (NaN included), so
    // that a value at the high end still falls into the last of any number of equal bins.
    virtual float GetRelativePosition(float value);

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
};
