#include "filesystem/CFCSParameter.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/FcsIcons.h"

ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kShortNameKey, "ShortName", PropertyType::Text, QStringLiteral("Param"));
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kLongNameKey, "LongName", PropertyType::Text, QStringLiteral("Param"));
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kResolutionKey, "Resolution", PropertyType::Real, 64.0);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kNumberOfBytesKey, "NumberOfBytes", PropertyType::Integer, 2);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kLogDecadesKey, "LogDecades", PropertyType::Real, 4.0);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kAmpGainKey, "AmpGain", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kPMTVoltageKey, "PMTVoltage", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kQuantSlopeKey, "QuantSlope", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kQuantInterceptKey, "QuantIntercept", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kQuantUnitKey, "QuantUnit", PropertyType::Text, QStringLiteral("Channels"));
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kQuantOnKey, "QuantOn", PropertyType::Switch, false);
// The display transform registers the same key with the same type and default, and gives it its
// caption and pick list; whichever registration runs first stands.
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kPreferredTransformKey, "PreferredTransform", PropertyType::Choice, 4);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kPreferredMinimumKey, "PreferredMinimum", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kPreferredRangeKey, "PreferredRange", PropertyType::Real, 64.0);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kContainsClusterIDsKey, "ContainsClusterIDs", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kClusterResolutionKey, "ClusterResolution", PropertyType::Integer, 64);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kFCSParamSelectedKey, "FCSParamSelected", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CFCSParameter::kMaxNegativeValueKey, "MaxNegativeValue", PropertyType::Real, 0.0);

ZV_REGISTER_CLASS(CFCSParameter, CDumbObject);

CFCSParameter::CFCSParameter() : CDumbObject(QStringLiteral("Parameter"), QString())
{
    SetUpParameter();
}

CFCSParameter::CFCSParameter(const QString& name, const QString& description) : CDumbObject(name, description)
{
    SetUpParameter();
}

CFCSParameter::~CFCSParameter() = default;

void CFCSParameter::SetUpParameter()
{
    // No rows until the parameter is shown (EnsureEditRows).
    ClearProperties();
}

void CFCSParameter::EnsureEditRows()
{
    if (!GetPropertyItems().isEmpty())
        return;
    for (const qint32 key : {kShortNameKey, kLongNameKey, kResolutionKey, kPMTVoltageKey, kAmpGainKey, kLogDecadesKey,
                             kNumberOfBytesKey, kQuantOnKey, kQuantSlopeKey, kQuantInterceptKey, kQuantUnitKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

quint16 CFCSParameter::GetClassVersion() const
{
    return 0;
}

QPixmap CFCSParameter::GetClassIcon()
{
    return zv::ClassIcon<CFCSParameter>([] { return FcsClassIcon(FcsIcon::Parameter); });
}

QString CFCSParameter::GetSourceFileName()
{
    return QStringLiteral("filesystem\\FCSParameter");
}
