#include "Transforms/CLinearTransformParam.h"

#include "SmartSystem/ClassIconCache.h"

ZV_REGISTER_CLASS(CLinearTransformParam, CDumbObject);

ZV_REGISTER_PROPERTY_KEY(CLinearTransformParam::kNormalizationFactorKey, "NormalizationFactor", PropertyType::Real, 1.0);

CLinearTransformParam::CLinearTransformParam() : CDumbObject()
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

CLinearTransformParam::CLinearTransformParam(const QString& name) : CDumbObject(name, QString())
{
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
}

QPixmap CLinearTransformParam::GetClassIcon()
{
    return zv::ClassIcon<CLinearTransformParam>();
}

QString CLinearTransformParam::GetSourceFileName() { return QStringLiteral("LinearTransformParam"); }
