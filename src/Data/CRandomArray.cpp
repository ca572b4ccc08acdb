#include "Data/CRandomArray.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "mathematics/CNRPlus.h"

ZV_REGISTER_CLASS(CRandomArray, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CRandomArray::kDistributionTypeKey, "DistributionType", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CRandomArray::kSeedKey, "Seed", PropertyType::Integer, -4321);
ZV_REGISTER_PROPERTY_KEY(CRandomArray::kNumElementsKey, "NumElements", PropertyType::Integer, 0);

void CRandomArray::MarkReportedKeys()
{
    static bool firstConstruction = true;
    if (firstConstruction) {
        firstConstruction = false;
        // A changed count, set with notification, loaded or copied, regenerates the values.
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kNumElementsKey))
            descriptor->notifyChanges = true;
    }
}

CRandomArray::CRandomArray()
{
    MarkReportedKeys();
}

CRandomArray::CRandomArray(const QString& name, qint32 distributionType, int count, int seed)
    : CDumbObject(name, QString())
{
    MarkReportedKeys();
    SetIntProperty(kDistributionTypeKey, distributionType, kSilent);
    Generate(count, seed);
}

void CRandomArray::Generate(int count, int seed)
{
    if (count < 0 || count > kMaxElements)
        count = 0;
    m_values.resize(count);
    CNRPlus::SetRandomSeed(seed);
    switch (GetIntProperty(kDistributionTypeKey)) {
    case kUniform:
        for (double& v : m_values)
            v = CNRPlus::UniformRandom();
        break;
    case kNormal: {
        // The first CNRPlus of the process seeds the shared state from the clock; the seed is
        // set again after it.
        CNRPlus generator;
        CNRPlus::SetRandomSeed(seed);
        for (double& v : m_values)
            v = CNRPlus::GaussianDeviate();
        break;
    }
    default:
        m_values.fill(0.0);
        break;
    }
    m_generatedType = GetIntProperty(kDistributionTypeKey);
    m_generatedSeed = seed;
    SetIntProperty(kNumElementsKey, count, kSilent);
    SetIntProperty(kSeedKey, seed, kNotifyWhenKeyNotifies);
}

void CRandomArray::RegenerateIfStale()
{
    const int count = GetIntProperty(kNumElementsKey);
    if (count != m_values.size() || GetIntProperty(kDistributionTypeKey) != m_generatedType
        || GetIntProperty(kSeedKey) != m_generatedSeed)
        Generate(count, GetIntProperty(kSeedKey));
}

void CRandomArray::Serialize(CArchive& archive)
{
    CDumbObject::Serialize(archive);
    // The values are never stored; the keys read back rebuild them, whatever their order.
    if (archive.IsLoading())
        RegenerateIfStale();
}

void CRandomArray::OnCopied(CDumbObject* source)
{
    CDumbObject::OnCopied(source);
    RegenerateIfStale();
}

void CRandomArray::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* id = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    const QVariant* changed = packet ? packet->GetArg(QStringLiteral("PropChanged")) : nullptr;
    if (id && id->toInt() == kNumElementsKey && changed && changed->toBool())
        Generate(GetIntProperty(kNumElementsKey), GetIntProperty(kSeedKey));
    CDumbObject::OnPropertyChanged(packet);
}

QString CRandomArray::GetSourceFileName()
{
    return QStringLiteral("Data");
}
