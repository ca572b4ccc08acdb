#include "ListModeEngine/CGroupChild.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CDoubleValidator.h"

#include <algorithm>
#include <limits>

ZV_REGISTER_CLASS(CGroupChild, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CGroupChild::kEnableKey, "Enable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CGroupChild::kLMDataLowRangeKey, "LMDataLowRange", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CGroupChild::kLMDataHighRangeKey, "LMDataHighRange", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CGroupChild::kLMDataMinLowRangeKey, "LMDataMinLowRange", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CGroupChild::kLMDataMaxHighRangeKey, "LMDataMaxHighRange", PropertyType::Real, 1.0);
ZV_REGISTER_PROPERTY_KEY(CGroupChild::kLookupNameKey, "LookupName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CGroupChild::kUpdateFlagKey, "UpdateFlag", PropertyType::Switch, false);

CGroupChild::CGroupChild()
{
    SetUp();
}

CGroupChild::CGroupChild(const QString& name, const QString& description)
    : CDumbObject(name, description)
{
    SetUp();
}

CGroupChild::~CGroupChild() = default;

void CGroupChild::SetUp()
{
    static bool firstConstruction = true;
    if (firstConstruction) {
        firstConstruction = false;
        constexpr double kMax = std::numeric_limits<double>::max();
        struct Caption
        {
            qint32 key;
            const char* alias;
            const char* prompt;
            bool notifies;
        };
        const Caption captions[] = {
            {kLMDataLowRangeKey, QT_TR_NOOP("Low Data Range"), QT_TR_NOOP("Observed low range for this group."), false},
            {kLMDataHighRangeKey, QT_TR_NOOP("High Data Range"), QT_TR_NOOP("Observed high range for this group."), false},
            {kLMDataMinLowRangeKey, QT_TR_NOOP("Min Data Low Range"),
             QT_TR_NOOP("Minimum allowable low range for this group."), true},
            {kLMDataMaxHighRangeKey, QT_TR_NOOP("Max Data High Range"),
             QT_TR_NOOP("Maximum allowable high range for this group."), true},
        };
        for (const Caption& caption : captions) {
            CPropertyRegisterItem* descriptor = FindPropertyDescriptor(caption.key);
            if (!descriptor)
                continue;
            descriptor->alias = tr(caption.alias);
            descriptor->prompt = tr(caption.prompt);
            descriptor->SetValidator(new CDoubleValidator(-kMax, kMax, 2));
            if (caption.notifies)
                descriptor->notifyChanges = true;
        }
    }
    // The editor offers the four ranges only.
    ClearProperties();
    for (const qint32 key : {kLMDataMinLowRangeKey, kLMDataLowRangeKey, kLMDataMaxHighRangeKey, kLMDataHighRangeKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

float CGroupChild::GetRelativePosition(float value)
{
    const float low = float(GetDoubleProperty(kLMDataLowRangeKey));
    const float high = float(GetDoubleProperty(kLMDataHighRangeKey));
    const float relative = (value - low) / std::max(high - low, 1.0f);
    return relative > 0.0f ? std::min(relative, kBelowOne) : 0.0f;
}

quint16 CGroupChild::GetClassVersion() const
{
    return 63550;
}

QPixmap CGroupChild::GetClassIcon()
{
    return zv::ClassIcon<CGroupChild>();
}

QString CGroupChild::GetSourceFileName()
{
    return QStringLiteral("GroupChild");
}
