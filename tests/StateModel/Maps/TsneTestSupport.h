#pragma once
// Shared pieces of the map engine's tests: clustered input events, a progress receiver that keeps
// every packet, and an engine set up as a map graph sets it up.

#include "SmartSystem/CDataTransfer.h"
#include "StateModel/Maps/CSmartTSNE.h"
#include "StateModel/Maps/CSmartVpTree.h"
#include "StateModel/Maps/CtSNE_BaseProgress.h"
#include "StateModel/Maps/TsneRandom.h"

#include <QtCore/QByteArray>

#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace tsnetest {

constexpr quint32 kSilent = CPropertyManager::kSilent;

// One received packet, its entries copied out.
struct Packet
{
    bool isError = false;
    qint32 errorCode = 0;
    QString errorText;
    qint32 iteration = 0;
    float percent = 0;
    float fit = 0;
    bool redraw = false;
    bool done = false;
};

class RecordingProgress : public CtSNE_BaseProgress
{
public:
    explicit RecordingProgress(std::vector<Packet>* packets, std::function<void(const Packet&)> onPacket = {})
        : m_packets(packets), m_onPacket(std::move(onPacket))
    {
    }
    void Update(CDataTransfer* packet) override
    {
        Packet p;
        if (const QVariant* code = packet->GetArg(QStringLiteral("Error Code"))) {
            p.isError = true;
            p.errorCode = code->toInt();
            p.errorText = packet->GetArg(QStringLiteral("Error String"))->toString();
        } else {
            p.iteration = packet->GetArg(QStringLiteral("Iteration"))->toInt();
            p.percent = packet->GetArg(QStringLiteral("Percent Done"))->toFloat();
            p.fit = packet->GetArg(QStringLiteral("Fit Status"))->toFloat();
            p.redraw = packet->GetArg(QStringLiteral("Update Graphics"))->toBool();
            p.done = packet->GetArg(QStringLiteral("Done"))->toBool();
        }
        m_packets->push_back(p);
        // The callback may delete the engine and with it this receiver: nothing is touched after it.
        if (m_onPacket) {
            const auto callback = m_onPacket;
            callback(p);
        }
    }

private:
    std::vector<Packet>* m_packets;
    std::function<void(const Packet&)> m_onPacket;
};

// rows events of dims measurements in `clusters` well separated Gaussian clusters, row-major.
inline std::vector<float> ClusteredEvents(int rows, int dims, int clusters, unsigned seed, float spread = 1.0f)
{
    std::mt19937 generator(seed);
    std::normal_distribution<float> normal(0.0f, spread);
    std::vector<float> values(std::size_t(rows) * dims);
    for (int r = 0; r < rows; ++r)
        for (int d = 0; d < dims; ++d)
            values[std::size_t(r) * dims + d] = normal(generator) + 10.0f * float((r % clusters) * ((d % 2) ? 1 : -1));
    return values;
}

inline void Fill(CArray2D<float>& array, const std::vector<float>& values, int rows, int cols)
{
    array.Free();
    array.SetData(rows, cols);
    std::copy(values.begin(), values.end(), array.GetData());
    array.SetValid(true);
}

// An engine with its tree child, the given events and a small fast configuration.
inline std::unique_ptr<CSmartTSNE> MakeEngine(const std::vector<float>& events, int dims, int k, int iterations)
{
    auto engine = std::make_unique<CSmartTSNE>(QStringLiteral("tSNE System"), QString());
    engine->CreateChildren();
    Fill(engine->XData, events, int(events.size()) / dims, dims);
    engine->SetIntProperty(CSmartTSNE::kNeighborhoodSizeKey, k, kSilent);
    engine->SetIntProperty(CSmartTSNE::kMaxIterKey, iterations, kSilent);
    engine->SetBoolProperty(CSmartTSNE::kRandomInitializationKey, true, kSilent);
    engine->SetIntProperty(CSmartTSNE::kMultipleProcessorsOptionKey, 0, kSilent);
    return engine;
}

inline QByteArray Bytes(const CArray2D<float>& a)
{
    return QByteArray(reinterpret_cast<const char*>(a.GetData()), qsizetype(a.GetSize()) * 4);
}
inline QByteArray Bytes(const CArray2D<qint32>& a)
{
    return QByteArray(reinterpret_cast<const char*>(a.GetData()), qsizetype(a.GetSize()) * 4);
}

}  // namespace tsnetest
