// Property reads and writes, the operations on every hot path of the graphs and the model, beside
// a plain QHash<int, QVariant> as the reference.  Each read or write benchmark has a Reference_
// twin with the same table size, so the two lines can be compared side by side.
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyManager.h"

#include <benchmark/benchmark.h>

#include <QtCore/QHash>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

namespace {

constexpr int kKeys = 32;  // a graph option set holds a few dozen values

const std::vector<qint32>& benchKeys()
{
    static const std::vector<qint32> keys = [] {
        std::vector<qint32> ids;
        for (int i = 0; i < kKeys; ++i)
            ids.push_back(CPropertyManager::RegisterPropertyKey(QStringLiteral("BenchPropertyKey%1").arg(i), 1, i));
        return ids;
    }();
    return keys;
}

qint32 unstoredKey()
{
    static const qint32 key = CPropertyManager::RegisterPropertyKey(QStringLiteral("BenchPropertyUnstored"), 5, 2.5);
    return key;
}

// An object that stores every bench key and lists a few of them.
std::unique_ptr<CPropertyManager> filledObject()
{
    auto object = std::make_unique<CPropertyManager>();
    for (const qint32 key : benchKeys())
        object->SetIntProperty(key, 1, CPropertyManager::kSilent);
    for (int i = 0; i < 8; ++i)
        object->AddProperty(benchKeys()[size_t(i)], 1, 0);
    return object;
}

QHash<int, QVariant> filledHash()
{
    QHash<int, QVariant> hash;
    for (const qint32 key : benchKeys())
        hash.insert(key, 1);
    return hash;
}

void Reference_QHashRead(benchmark::State& state)
{
    const QHash<int, QVariant> hash = filledHash();
    const qint32 key = benchKeys()[kKeys / 2];
    for (auto _ : state) {
        const auto it = hash.constFind(key);
        benchmark::DoNotOptimize(&it.value());
    }
}
BENCHMARK(Reference_QHashRead);

void PropertyRead_Stored(benchmark::State& state)
{
    const auto object = filledObject();
    const qint32 key = benchKeys()[kKeys / 2];
    for (auto _ : state)
        benchmark::DoNotOptimize(&object->GetPropertyValue(key));
}
BENCHMARK(PropertyRead_Stored);

void PropertyRead_RegisteredDefault(benchmark::State& state)
{
    const auto object = filledObject();
    const qint32 key = unstoredKey();
    for (auto _ : state)
        benchmark::DoNotOptimize(&object->GetPropertyValue(key));
}
BENCHMARK(PropertyRead_RegisteredDefault);

void PropertyRead_TypedInt(benchmark::State& state)
{
    const auto object = filledObject();
    const qint32 key = benchKeys()[kKeys / 2];
    for (auto _ : state)
        benchmark::DoNotOptimize(object->GetIntProperty(key));
}
BENCHMARK(PropertyRead_TypedInt);

void Reference_QHashWrite(benchmark::State& state)
{
    QHash<int, QVariant> hash = filledHash();
    const qint32 key = benchKeys()[kKeys / 2];
    int value = 0;
    for (auto _ : state) {
        hash[key] = QVariant(++value);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Reference_QHashWrite);

void PropertyWrite_Silent(benchmark::State& state)
{
    const auto object = filledObject();
    const qint32 key = benchKeys()[kKeys / 2];
    int value = 0;
    for (auto _ : state)
        object->SetIntProperty(key, ++value, CPropertyManager::kSilent);
}
BENCHMARK(PropertyWrite_Silent);

// A changed value announced (type 0) to the given number of linked partners and to the object.
void PropertyWrite_Announced(benchmark::State& state)
{
    const auto object = filledObject();
    std::vector<std::unique_ptr<CPropertyManager>> partners;
    for (int i = 0; i < state.range(0); ++i) {
        partners.push_back(std::make_unique<CPropertyManager>());
        partners.back()->CIRegisterNotify(object.get(), CPropertyManager::PROPERTY_CHANGED);
    }
    const qint32 key = benchKeys()[kKeys / 2];
    int value = 0;
    for (auto _ : state)
        object->SetIntProperty(key, ++value, CPropertyManager::kNotifyAlways);
    state.counters["partners"] = double(state.range(0));
}
BENCHMARK(PropertyWrite_Announced)->Arg(0)->Arg(1)->Arg(5);

// What an announcement costs before any partner is called: the five-entry argument packet.
void Reference_ArgumentPacket(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("PropID"), 1);
        packet.SetArg(QStringLiteral("PropChanged"), true);
        packet.SetArg(QStringLiteral("NotifyControl"), 0);
        packet.SetArg(QStringLiteral("PropValue"), QVariant(++value));
        packet.SetArg(QStringLiteral("PropObjectName"), QStringLiteral("Unknown"));
        benchmark::DoNotOptimize(&packet);
    }
}
BENCHMARK(Reference_ArgumentPacket);

// Type 2 on a key that does not notify: the common case of code that sets options.
void PropertyWrite_NotNotifyingKey(benchmark::State& state)
{
    const auto object = filledObject();
    auto partner = std::make_unique<CPropertyManager>();
    partner->CIRegisterNotify(object.get(), CPropertyManager::PROPERTY_CHANGED);
    const qint32 key = benchKeys()[kKeys / 2];
    int value = 0;
    for (auto _ : state)
        object->SetIntProperty(key, ++value, CPropertyManager::kNotifyWhenKeyNotifies);
}
BENCHMARK(PropertyWrite_NotNotifyingKey);

}  // namespace
