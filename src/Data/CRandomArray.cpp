#include "Data/CRandomArray.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "mathematics/CNRPlus.h"
#include "mathematics/SharedRandomSnapshot.h"

#include <array>
#include <cstddef>
#include <utility>

ZV_REGISTER_CLASS(CRandomArray, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CRandomArray::kDistributionTypeKey, "DistributionType", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CRandomArray::kSeedKey, "Seed", PropertyType::Integer, -4321);
ZV_REGISTER_PROPERTY_KEY(CRandomArray::kNumElementsKey, "NumElements", PropertyType::Integer, 0);

namespace {

// Every tree of the program holds arrays of the default seed (the application's table, the
// compensation system's), and each new document or tree would draw them again.  The values of the
// last few repeatable sequences drawn stay with the process, with the generator state that
// drawing them left behind, and an array of the same keys shares them: the list is shared until
// written, and no array writes its values after making them.
struct KeptSequence
{
    qint32 type = -1;
    int count = 0;
    int seed = 0;
    QList<double> values;
    zv::SharedRandomSnapshot after;
};

// Longer sequences are rare (a damaged document, a mistyped count) and drawn each time.
constexpr int kLargestKept = 1 << 20;
constexpr std::size_t kKeptCount = 4;

struct KeptSequences
{
    std::array<KeptSequence, kKeptCount> entries;
    std::size_t next = 0;
};

KeptSequences& Kept()
{
    static KeptSequences kept;
    return kept;
}

const KeptSequence* FindKept(qint32 type, int count, int seed)
{
    for (const KeptSequence& kept : Kept().entries) {
        if (kept.type == type && kept.count == count && kept.seed == seed)
            return &kept;
    }
    return nullptr;
}

// Keeps the values just drawn, in the place of the oldest kept sequence.
void Keep(qint32 type, int count, int seed, const QList<double>& values)
{
    KeptSequences& kept = Kept();
    KeptSequence& slot = kept.entries[kept.next];
    kept.next = (kept.next + 1) % kKeptCount;
    slot.type = type;
    slot.count = count;
    slot.seed = seed;
    slot.values = values;
    slot.after = zv::SaveSharedRandom();
}

}  // namespace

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
    const qint32 type = GetIntProperty(kDistributionTypeKey);
    CNRPlus::SetRandomSeed(seed);
    if (type == kNormal) {
        // The first CNRPlus of the process seeds the shared state from the clock; the seed is
        // set again after it.
        CNRPlus generator;
        CNRPlus::SetRandomSeed(seed);
    }
    // A negative seed other than the clock's restarts the same sequence every time.
    const bool repeatable = seed < -1 && count > 0 && count <= kLargestKept && (type == kUniform || type == kNormal);
    if (const KeptSequence* kept = repeatable ? FindKept(type, count, seed) : nullptr) {
        m_values = kept->values;
        zv::RestoreSharedRandom(kept->after, type == kNormal);
    } else {
        QList<double> values(count, 0.0);
        switch (type) {
        case kUniform:
            for (double& v : values)
                v = CNRPlus::UniformRandom();
            break;
        case kNormal:
            for (double& v : values)
                v = CNRPlus::GaussianDeviate();
            break;
        default:
            break;
        }
        m_values = std::move(values);
        if (repeatable)
            Keep(type, count, seed, m_values);
    }
    m_generatedType = type;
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
