#include "Data/CParamInfo.h"

ZV_REGISTER_CLASS(CParamInfo, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CParamInfo::kParamName, "ParamName", PropertyType::Text, QStringLiteral("Name"));
ZV_REGISTER_PROPERTY_KEY(CParamInfo::kTransformType, "TransformType", PropertyType::Choice, 4);
ZV_REGISTER_PROPERTY_KEY(CParamInfo::kLogDecades, "LogDecades", PropertyType::Real, 4.0);
ZV_REGISTER_PROPERTY_KEY(CParamInfo::kLowLinearBoundary, "LowLinearBoundary", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CParamInfo::kHighLinearBoundary, "HighLinearBoundary", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CParamInfo::kDynamicRange, "DynamicRange", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CParamInfo::kIntercept, "Intercept", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CParamInfo::kQuantitationOn, "QuantitationOn", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CParamInfo::kQuantitationUnit, "QuantitationUnit", PropertyType::Text,
                         QStringLiteral("Molecules Per Cell"));

CParamInfo::CParamInfo(const QString& name, const QString& description) : CDumbObject(name, description)
{
}

quint16 CParamInfo::GetClassVersion() const
{
    return 0;
}
