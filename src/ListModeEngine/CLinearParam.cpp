#include "ListModeEngine/CLinearParam.h"

ZV_REGISTER_CLASS(CLinearParam, CGroupChild);
ZV_REGISTER_PROPERTY_KEY(CLinearParam::kContainsClusterIDsKey, "ContainsClusterIDs", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CLinearParam::kLinearMeanKey, "LinearMean", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CLinearParam::kLinearMedianKey, "LinearMedian", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CLinearParam::kLogParameterKey, "LogParameter", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CLinearParam::kOriginalLogDecadesKey, "OriginalLogDecades", PropertyType::Real, 4.0);
ZV_REGISTER_PROPERTY_KEY(CLinearParam::kOriginalResolutionKey, "OriginalResolution", PropertyType::Real, 1024.0);
ZV_REGISTER_PROPERTY_KEY(CLinearParam::kParamLongNameKey, "ParamLongName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CLinearParam::kParamShortNameKey, "ParamShortName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CLinearParam::kQuantInterceptKey, "QuantIntercept", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CLinearParam::kQuantOnKey, "QuantOn", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CLinearParam::kQuantSlopeKey, "QuantSlope", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CLinearParam::kQuantUnitKey, "QuantUnit", PropertyType::Text, QStringLiteral("Channels"));

CLinearParam::CLinearParam() = default;

CLinearParam::CLinearParam(const QString& name, const QString& description)
    : CGroupChild(name, description)
{
}

CLinearParam::~CLinearParam() = default;

QString CLinearParam::GetSourceFileName()
{
    return QStringLiteral("LinearParam");
}
