#include "SynthesizeDataSystem/SD_Population.h"

#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "SynthesizeDataSystem/SD_AllSignals.h"
#include "SynthesizeDataSystem/SD_KeySetUp.h"

ZV_REGISTER_PROPERTY_KEY(CSD_Population::kPopProbabilityKey, "SD_PopProbability", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CSD_Population::kPopNumEventsKey, "SD_PopNumEvents", PropertyType::Integer, 0);

ZV_REGISTER_CLASS(CSD_Population, CSmartObject);

namespace {

constexpr zv::KeyCaption kKeyTexts[] = {
    {CSD_Population::kPopProbabilityKey, QT_TRANSLATE_NOOP("CSD_Population", "Population Probability"),
     QT_TRANSLATE_NOOP("CSD_Population", "The probability of a population.")},
    {CSD_Population::kPopNumEventsKey, QT_TRANSLATE_NOOP("CSD_Population", "Population Number of Events"),
     QT_TRANSLATE_NOOP("CSD_Population", "The number of events in the population."), true},
};

void DescribeKeys()
{
    using namespace zv::synthesis;
    zv::ApplyKeyCaptions("CSD_Population", kKeyTexts);
    SetRealLimits(CSD_Population::kPopProbabilityKey, 0, 1000000, true);
    SetIntLimits(CSD_Population::kPopNumEventsKey, 0, 1000000);
}

}  // namespace

CSD_Population::CSD_Population()
{
    SetUp();
}

CSD_Population::CSD_Population(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CSD_Population::~CSD_Population() = default;

void CSD_Population::SetUp()
{
    static CFirstConstruction first;
    first.Run(DescribeKeys);
    zv::synthesis::SetEditableRows(this, {kPopProbabilityKey, kPopNumEventsKey});
}

void CSD_Population::CreateChildren()
{
    CSmartObject::CreateChildren();
    zv::synthesis::AddFixedChild(this, new CSD_AllSignals(QStringLiteral("All Signals"), QString()));
}

QPixmap CSD_Population::GetClassIcon()
{
    return zv::ClassIcon<CSD_Population>();
}

QString CSD_Population::GetSourceFileName()
{
    return QStringLiteral("SynthesizeDataSystem/SD_Population");
}
