// A list-mode engine holding the events of a file written for a benchmark.

#include "BenchEngineEvents.h"

#include "BenchFcsFile.h"

#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CLinearParamGroup.h"
#include "ListModeEngine/CListModeEngine.h"

#include <QtCore/QFileInfo>

#include <random>
#include <vector>

namespace zvbench {

namespace {

constexpr int kBlockEvents = 65536;

}  // namespace

CBenchEngineEvents::CBenchEngineEvents(const QString& fileName, const QStringList& names, qint64 events, double range)
    : m_names(names), m_events(events), m_range(range)
{
    FcsListFile layout;
    layout.events = events;
    layout.shortNames = names;
    layout.range = range;
    const QString path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/") + fileName;
    // A file of the right size from an earlier run is kept.
    if (QFileInfo(path).size() > FcsDataBytes(layout)) {
        m_path = path;
        return;
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0f, float(range));
    std::vector<float> values(std::size_t(kBlockEvents) * std::size_t(names.size()));
    for (float& v : values)
        v = value(random);
    if (WriteFcsListFile(path, layout, BigEndianFloats(values.data(), qsizetype(values.size()))))
        m_path = path;
}

bool CBenchEngineEvents::Feed(CListModeEngine* engine)
{
    if (m_path.isEmpty() || !engine)
        return false;
    engine->GetLinearParamGroup()->SetBoolProperty(CLinearParamGroup::kDitherDataKey, false, CPropertyManager::kSilent);
    engine->SetIntProperty(CListModeEngine::kNumPacketEventsKey, qint32(m_events), CPropertyManager::kSilent);
    engine->SetIntProperty(CListModeEngine::kMaxProcessIterationsKey, 1, CPropertyManager::kSilent);
    m_file.setFileName(m_path);
    bool read = false;
    try {
        read = m_file.open(QIODevice::ReadOnly) && m_dataSet.Read(&m_file, &m_dictionary, 0);
    } catch (int) {
    }
    if (!read)
        return false;
    engine->SetDataSetObject(&m_dataSet);
    engine->ProcessAllPackets();
    CSmartListMode* store = engine->GetStore();
    return store && store->GetUsedRows() == m_events;
}

}  // namespace zvbench
