#include "ListModeEngine/CCompensatedParam.h"

ZV_REGISTER_CLASS(CCompensatedParam, CGroupChild);
ZV_REGISTER_PROPERTY_KEY(CCompensatedParam::kBackgroundAdjustValueKey, "BackgroundAdjustValue", PropertyType::Real,
                         0.0);
ZV_REGISTER_PROPERTY_KEY(CCompensatedParam::kCompParamOnKey, "CompParamOn", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CCompensatedParam::kCompactMatrixIndexKey, "CompactMatrixIndex", PropertyType::Integer, -1);

CCompensatedParam::CCompensatedParam() = default;

CCompensatedParam::CCompensatedParam(const QString& name, const QString& description)
    : CGroupChild(name, description)
{
}

CCompensatedParam::~CCompensatedParam() = default;

QString CCompensatedParam::GetSourceFileName()
{
    return QStringLiteral("CompensatedParam");
}
