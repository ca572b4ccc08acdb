#pragma once
// One column of the transformed group: the display transform of one compensated column (or the
// mirror of one calculated parameter), its running median over 0 .. 100 in 100 bins, and the
// acquired computed transformation while a pass runs.
//
// A compensated-derived column is born with autoAdjustPending: the first packet after that
// chooses its transform (Log, HyperLog with B searched for the negative axis fraction, or
// Linear) from its data and its range.

#include "Transforms/CSmartTransform.h"
#include "ListModeEngine/CGroupChild.h"
#include "mathematics/CRunningMedian.h"

class CListModeEngine;
class CTransformation;

class CTransformedParam : public CGroupChild
{
    ZV_CLASS(CTransformedParam)
    Q_DECLARE_TR_FUNCTIONS(CTransformedParam)

public:
    static constexpr qint32 kAutoTransformKey = zv::KeyIdOf("AutoTransform");
    static constexpr qint32 kNegativeToPositiveRatioKey = zv::KeyIdOf("NegativeToPositiveRatio");
    static constexpr qint32 kTransformParamMeanKey = zv::KeyIdOf("TransformParamMean");
    static constexpr qint32 kLinearParamMeanKey = zv::KeyIdOf("LinearParamMean");

    CTransformedParam();
    CTransformedParam(const QString& name, const QString& description);
    ~CTransformedParam() override;

    CSmartTransform& GetTransform() { return m_transform; }
    CRunningMedian& GetMedian() { return m_median; }
    bool MedianHasBins() const;
    // The acquired transformation, acquiring it when there is none.
    CTransformation* AcquireTransformation();
    void ReleaseTransformation();
    CTransformation* GetTransformation() const { return m_transformation; }
    bool IsAutoAdjustPending() const { return m_autoAdjustPending; }
    void SetAutoAdjustPending(bool pending) { m_autoAdjustPending = pending; }

    double TransformValue(double x, bool quantitate);
    double TransformedToLinear(double t, bool unquantitate);
    virtual float NormalizedPosition(float value, float low, float high);
    // The ends NormalizedPosition scales between for the low and high given, resolved once for a
    // pass over many events; NormalizedFraction then scales each value between them.
    void ResolveNormalizedRange(float& low, float& high) const;
    static float NormalizedFraction(float value, float low, float high);
    virtual void MarkForUpdate();
    // HyperLog with B 100 for a source range of 10000 or more, else Linear.
    void SetDefaultTransformFromRange(const CDumbObject* source);
    // Chooses the column's transform from the rows now in the store (the first packet).  For a
    // transform other than Log with MinLinearOption "Percent of Area" the axis minimum comes from
    // the data (SetMinimumFromArea) before the B coefficient is searched.
    void AutoAdjustTransform(CListModeEngine* engine, qint32 columnIndex);
    // MinLinearRange from the 200-bin histogram of the store's "Transformed" column on an axis
    // from -MaxLinearRange to MaxLinearRange: the linear value below which 100 - AutoMinVisibleArea
    // percent of the events lie, at -1 or below and not below -10 % of MaxLinearRange.  Nothing
    // without the engine's store.
    void SetMinimumFromArea(CListModeEngine* engine, qint32 columnIndex);

    // MinLinearOption choosing the minimum from the distribution of the data, and its histogram.
    static constexpr qint32 kPercentOfArea = 1;
    static constexpr qint32 kAreaBins = 200;

    void CreateAllCommunications() override;
    QString GetSourceFileName() override;

private:
    // Acquired for one call when no pass holds it.
    template <class Use>
    double WithTransformation(Use use);

    // Made again for every file: its editor rows wait until someone shows them.
    CSmartTransform m_transform{CSmartTransform::EditRows::OnDemand};
    CRunningMedian m_median;
    CTransformation* m_transformation = nullptr;
    bool m_autoAdjustPending = true;
};
