#include "ListModeEngine/CTransformedParam.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "Configuration/CConfiguration.h"
#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "ListModeEngine/CListModeEngine.h"
#include "Transforms/CTransformation.h"
#include "ListModeEngine/ListModeKernels.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/KeyDescriptorSetUp.h"

#include <algorithm>

ZV_REGISTER_CLASS(CTransformedParam, CGroupChild);
ZV_REGISTER_PROPERTY_KEY(CTransformedParam::kAutoTransformKey, "AutoTransform", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CTransformedParam::kNegativeToPositiveRatioKey, "NegativeToPositiveRatio", PropertyType::Real,
                         0.2);
ZV_REGISTER_PROPERTY_KEY(CTransformedParam::kTransformParamMeanKey, "TransformParamMean", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CTransformedParam::kLinearParamMeanKey, "LinearParamMean", PropertyType::Real, 0.0);

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {CTransformedParam::kAutoTransformKey, QT_TRANSLATE_NOOP("CTransformedParam", "Auto Transform"),
     QT_TRANSLATE_NOOP("CTransformedParam", "Check if system is to automatically determine the transform.")},
    {CTransformedParam::kNegativeToPositiveRatioKey, QT_TRANSLATE_NOOP("CTransformedParam", "Negative Axis Fraction"),
     QT_TRANSLATE_NOOP("CTransformedParam", "The fraction of the axis used for negative values when auto-adjusting.")},
    {CTransformedParam::kTransformParamMeanKey, QT_TRANSLATE_NOOP("CTransformedParam", "Transformed Param Mean"),
     QT_TRANSLATE_NOOP("CTransformedParam", "The mean of all the transformed parameter values.")},
    {CTransformedParam::kLinearParamMeanKey, QT_TRANSLATE_NOOP("CTransformedParam", "Linearized Param Mean"),
     QT_TRANSLATE_NOOP("CTransformedParam", "The mean of all the linearized parameter values.")},
};

constexpr quint32 kNotify1 = CPropertyManager::kSilent;
constexpr quint32 kNotify2 = CPropertyManager::kNotifyWhenKeyNotifies;
constexpr float kLastFraction = 0.99999988f;

}  // namespace

CTransformedParam::CTransformedParam()
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CTransformedParam", kKeyTexts); });
}

CTransformedParam::CTransformedParam(const QString& name, const QString& description)
    : CGroupChild(name, description)
{
    static CFirstConstruction first;
    first.Run([] { zv::ApplyKeyCaptions("CTransformedParam", kKeyTexts); });
}

CTransformedParam::~CTransformedParam()
{
    ReleaseTransformation();
}

bool CTransformedParam::MedianHasBins() const
{
    return m_median.GetMode() == CRunningMedian::kBinned && !m_median.GetBins().isEmpty();
}

CTransformation* CTransformedParam::AcquireTransformation()
{
    if (!m_transformation)
        m_transformation = m_transform.AcquireTransformation();
    return m_transformation;
}

void CTransformedParam::ReleaseTransformation()
{
    if (!m_transformation)
        return;
    m_transformation = nullptr;
    m_transform.ReleaseTransformation();
}

template <class Use>
double CTransformedParam::WithTransformation(Use use)
{
    if (m_transformation)
        return use(*m_transformation);
    CTransformation* t = m_transform.AcquireTransformation();
    const double result = use(*t);
    m_transform.ReleaseTransformation();
    return result;
}

double CTransformedParam::TransformValue(double x, bool quantitate)
{
    return WithTransformation([&](const CTransformation& t) {
        return t.Transform(quantitate ? t.LinearToQuantitated(x) : x);
    });
}

double CTransformedParam::TransformedToLinear(double value, bool unquantitate)
{
    return WithTransformation([&](const CTransformation& t) {
        const double q = t.InverseTransform(value);
        return unquantitate ? t.QuantitatedToLinear(q) : q;
    });
}

float CTransformedParam::NormalizedPosition(float value, float low, float high)
{
    ResolveNormalizedRange(low, high);
    return NormalizedFraction(value, low, high);
}

void CTransformedParam::ResolveNormalizedRange(float& low, float& high) const
{
    if (MedianHasBins()) {
        if (low == 0)
            low = float(m_median.GetLowTailValue());
        if (high == 0)
            high = float(m_median.GetHighTailValue());
    } else {
        low = float(GetDoubleProperty(kLMDataLowRangeKey));
        high = float(GetDoubleProperty(kLMDataHighRangeKey));
    }
}

float CTransformedParam::NormalizedFraction(float value, float low, float high)
{
    const float r = (value - low) / std::max(high - low, 1.0f);
    if (!(r > 0))
        return 0;
    return std::min(r, kLastFraction);
}

void CTransformedParam::MarkForUpdate()
{
    SetBoolProperty(kUpdateFlagKey, true, kNotify2);
}

void CTransformedParam::SetDefaultTransformFromRange(const CDumbObject* source)
{
    if (!source)
        return;
    if (source->GetDoubleProperty(kLMDataMaxHighRangeKey) >= 10000) {
        m_transform.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::HyperLog, kNotify1);
        m_transform.SetDoubleProperty(CSmartTransform::kTransformBCoefKey, 100, kNotify1);
    } else {
        m_transform.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::Linear, kNotify1);
    }
}

void CTransformedParam::SetMinimumFromArea(CListModeEngine* engine, qint32 columnIndex)
{
    CSmartListMode* store = engine ? engine->GetStore() : nullptr;
    if (!store || columnIndex < 0)
        return;
    CSmartTransform& t = m_transform;
    const double maximum = t.GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey);
    // The histogram's axis runs from -M to M in the column's transform.
    t.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, -maximum, kNotify2);
    CData histogram(QStringLiteral("Percent of Area"), QString());
    histogram.SetIntProperty(CData::kNumDimensionsKey, 1, kNotify2);
    histogram.SetIntProperty(CData::kXDataResolutionKey, kAreaBins, kNotify2);
    histogram.SetIntProperty(CData::kXParameterKey, columnIndex, kNotify2);
    histogram.SetDimensions(kAreaBins, 1, 1);
    CSmartTransform* axis = histogram.GetAxisTransform(0);
    if (!axis)
        return;
    axis->CopyTransform(&t);
    axis->SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0.0, kNotify2);
    axis->SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, double(kAreaBins), kNotify2);
    // Events beyond the axis count at its ends: the lowest share still counts the most negative.
    store->Compute1PHistogram(&histogram, -1, 0, -1, 0, true, true, true, -1, 0);
    const double position =
        histogram.GetPercentilePosition(100.0 - t.GetDoubleProperty(CSmartTransform::kAutoMinVisibleAreaKey));
    const CTransformation* tf = axis->AcquireTransformation();
    if (!tf)
        return;
    const double x = tf->QuantitatedToLinear(tf->ScaleToLinear(position));
    axis->ReleaseTransformation();
    t.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, zv::lm::PercentOfAreaMinimum(x, maximum), kNotify1);
}

void CTransformedParam::AutoAdjustTransform(CListModeEngine* engine, qint32 columnIndex)
{
    AcquireTransformation();
    CSmartTransform& t = m_transform;
    const qint32 type = t.GetIntProperty(CSmartTransform::kTransformTypeKey);
    const double maximum = t.GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey);
    const double decades = t.GetDoubleProperty(CSmartTransform::kTransformDecadesKey);
    double m = 0;
    if (type == CTransformation::Log) {
        t.SetDoubleProperty(CSmartTransform::kMinLinearRangeKey, 0.9, kNotify1);
        t.SetDoubleProperty(CSmartTransform::kLowLinearRangeKey, 0.9, kNotify1);
        m = 1;
    } else {
        if (t.GetIntProperty(CSmartTransform::kMinLinearOptionKey) == kPercentOfArea)
            SetMinimumFromArea(engine, columnIndex);
        m = t.GetDoubleProperty(CSmartTransform::kMinLinearRangeKey);
        if (type == CTransformation::HyperLog || type == CTransformation::HyperbolicSine) {
            const bool autoB = t.GetBoolProperty(CSmartTransform::kAutoBKey);
            if (m < -1 && autoB) {
                const double target = GetDoubleProperty(kNegativeToPositiveRatioKey);
                const double b = zv::lm::SearchBCoefficient(target, decades, [&](double coefficient, double& neg, double& pos) {
                    ReleaseTransformation();
                    t.SetDoubleProperty(CSmartTransform::kTransformBCoefKey, coefficient, kNotify1);
                    const CTransformation* tf = AcquireTransformation();
                    neg = -tf->Transform(tf->LinearToQuantitated(m));
                    pos = tf->Transform(tf->LinearToQuantitated(maximum));
                });
                t.SetDoubleProperty(CSmartTransform::kTransformBCoefKey, b, kNotify2);
            } else if (autoB) {
                t.SetDoubleProperty(CSmartTransform::kTransformBCoefKey, 10, kNotify1);
            }
        }
    }
    m_autoAdjustPending = false;
    t.ValidateSettings();
    ReleaseTransformation();
    const CTransformation* tf = AcquireTransformation();
    const double validatedMaximum = t.GetDoubleProperty(CSmartTransform::kMaxLinearRangeKey);
    SetDoubleProperty(kLMDataMinLowRangeKey, tf->Transform(tf->LinearToQuantitated(m)), kNotify2);
    SetDoubleProperty(kLMDataMaxHighRangeKey, tf->Transform(tf->LinearToQuantitated(validatedMaximum)), kNotify2);
}

void CTransformedParam::CreateAllCommunications()
{
    if (GetTopOwner() && !CArchive::IsArchiveActive()) {
        if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration()))
            configuration->AddPreference(kNegativeToPositiveRatioKey, this, QStringLiteral("Transformations"), 1,
                                         QString(), QString(), false, QString());
    }
    CGroupChild::CreateAllCommunications();
}

QString CTransformedParam::GetSourceFileName()
{
    return QStringLiteral("TransformedParam");
}
