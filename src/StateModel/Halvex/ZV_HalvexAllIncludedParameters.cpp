#include "StateModel/Halvex/ZV_HalvexAllIncludedParameters.h"

#include "SmartSystem/ClassIconCache.h"
#include "StateModel/Halvex/ZV_HalvexIncludedParameter.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"

#include <QtGui/QPixmap>

ZV_REGISTER_CLASS(CZV_HalvexAllIncludedParameters, CSmartObject);

CZV_HalvexAllIncludedParameters::CZV_HalvexAllIncludedParameters()
{
    SetupProperties();
}

CZV_HalvexAllIncludedParameters::CZV_HalvexAllIncludedParameters(const QString& name, const QString& userName)
    : CSmartObject(name, QString())
{
    SetupProperties();
    if (!userName.isEmpty())
        SetUserName(userName, kNotifyWhenKeyNotifies);
}

CZV_HalvexAllIncludedParameters::~CZV_HalvexAllIncludedParameters() = default;

void CZV_HalvexAllIncludedParameters::SetupProperties()
{
    ClearProperties();
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 0, 1, QString());
    AddShownProperty(CZV_HalvexIncludedParameter::kFalsePositiveProbabilityKey, 0, 1, QString());
    AddShownProperty(CZV_HalvexIncludedParameter::kNormalRangeProbabilityKey, 0, 1, QString());
    SetIntProperty(kUserDeletableKey, 0, kNotifyWhenKeyNotifies);
    m_walkCount = 0;
    m_entered = 0;
    m_phenotype = false;
}

QPixmap CZV_HalvexAllIncludedParameters::GetClassIcon()
{
    return zv::ClassIcon<CZV_HalvexAllIncludedParameters>();
}

CZV_HalvexIncludedParameter* CZV_HalvexAllIncludedParameters::GetIncludedParameterAt(qint32 index) const
{
    return dynamic_cast<CZV_HalvexIncludedParameter*>(GetChildAt(index));
}

qint32 CZV_HalvexAllIncludedParameters::CountEnabled() const
{
    qint32 n = 0;
    for (const CDumbObject* child : GetChildren()) {
        if (child->GetBoolProperty(CZV_HalvexIncludedParameter::kIncludeEnabledKey))
            ++n;
    }
    return n;
}

const CZV_HalvexCombination* CZV_HalvexAllIncludedParameters::FindCombination(qint32 degree, quint64 key) const
{
    if (degree < 0 || size_t(degree) >= m_combinations.size())
        return nullptr;
    const CZV_HalvexCombinationMap& map = m_combinations[size_t(degree)];
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

void CZV_HalvexAllIncludedParameters::BuildCombinations()
{
    // What the walk needs of each child that takes part, read once.
    struct Part
    {
        qint32 mode;
        double falsePositive;
        double normalRange;
        quint32 colour;
        bool profileEnabled;
        bool first;  // the container's first child
    };
    std::vector<Part> parts;
    const qint32 n = CountEnabled();
    for (qint32 i = 0; i < GetChildCount(); ++i) {
        const CZV_HalvexIncludedParameter* child = GetIncludedParameterAt(i);
        CZV_CellTypeParameter* profile = child ? child->GetProfile() : nullptr;
        if (!child || !child->IsIncludeEnabled() || !profile)
            continue;
        parts.push_back({child->GetMode(), child->GetFalsePositiveProbability(), child->GetNormalRangeProbability(),
                         profile->GetUIntProperty(CZV_CellTypeParameter::kParameterColorKey),
                         profile->GetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey), i == 0});
    }

    qint64 walk = 1;
    for (qint32 i = 0; i < n; ++i)
        walk *= 3;
    m_walkCount = walk;
    m_combinations.clear();
    m_combinations.resize(size_t(n) + 1);
    m_entered = 0;

    for (qint64 j = 0; j < walk; ++j) {
        CZV_HalvexCombination record;
        qint32 degree = 0;
        quint64 key = 0;
        quint64 place = 1;
        for (size_t k = 0; k < parts.size(); ++k) {
            const Part& part = parts[k];
            const qint64 digit = (j / qint64(place)) % 3;
            const auto abnormal = [&](bool high) {
                const QChar letter = QChar(char16_t((high ? u'A' : u'a') + k));
                record.letters += letter;
                record.label += letter;
                record.label += high ? QLatin1Char('+') : QLatin1Char('-');
                record.probability *= part.falsePositive;
                record.markers.push_back({part.colour, high});
                if (!part.profileEnabled)
                    record.active = false;
                key += high ? 2 * place : place;
                ++degree;
            };
            if (digit == 1 && CZV_HalvexIncludedParameter::AllowsLow(part.mode)) {
                abnormal(false);
            } else if (digit == 2 && CZV_HalvexIncludedParameter::AllowsHigh(part.mode)) {
                abnormal(true);
            } else {
                record.probability *= part.normalRange;
                if (j == 0 && part.first)
                    record.markers.push_back({kNormalMarkerColour, true});
            }
            place *= 3;
        }
        CZV_HalvexCombinationMap& map = m_combinations[size_t(degree)];
        if (map.count(key))
            continue;
        record.key = key;
        record.name = QString::number(key);
        map.emplace(key, std::move(record));
        ++m_entered;
    }
}
