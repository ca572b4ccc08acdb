#include "StateModel/CellTypes/ZV_ZoneStat.h"

#include "Information/CAllInformation.h"
#include "ListModeEngine/CGroupChild.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CSmartObject.h"
#include "mathematics/CRunningMedian.h"

#include <QtCore/QVariant>

namespace {

const QString kRootName = QStringLiteral("Zone Root");
const QString kCatchAllName = QStringLiteral("X");

}  // namespace

CZV_ZoneStat::CZV_ZoneStat() : m_name(kRootName) {}

CZV_ZoneStat::CZV_ZoneStat(qint64 key, const QString& name) : m_fraction(0.0), m_key(key), m_name(name) {}

CZV_ZoneStat::~CZV_ZoneStat() = default;

CZV_ZoneStatContext& CZV_ZoneStat::Context()
{
    static CZV_ZoneStatContext context;
    return context;
}

void CZV_ZoneStat::Reset()
{
    m_analyzed = 0;
    m_synthesized = 0;
    m_fraction = 1.0;
    m_name = kRootName;
    m_children.clear();
    m_level = -1;
    m_accumulators.clear();
}

void CZV_ZoneStat::AddStatisticLevel(qint32 level, qint64 key, const QString& name)
{
    if (m_children.empty()) {
        m_level = level;
        m_children[-1] = std::make_unique<CZV_ZoneStat>(-1, kCatchAllName);
    }
    if (level == m_level) {
        m_children[key] = std::make_unique<CZV_ZoneStat>(key, name);
        return;
    }
    for (auto& [childKey, child] : m_children)
        child->AddStatisticLevel(level, key, name);
}

CZV_ZoneStat& CZV_ZoneStat::ChildForKey(qint64 key)
{
    std::unique_ptr<CZV_ZoneStat>& child = m_children[key];
    if (!child)
        child = std::make_unique<CZV_ZoneStat>(-1, QString());
    return *child;
}

void CZV_ZoneStat::CreateLeafAccumulators()
{
    if (!m_children.empty()) {
        for (auto& [key, child] : m_children)
            child->CreateLeafAccumulators();
        return;
    }
    const CZV_ZoneStatContext& context = Context();
    m_accumulators.clear();
    for (qint32 i = 0; i < context.measurementCount; ++i) {
        double low = 0.0;
        double high = 0.0;
        // The context outlives the build that set it: a parameter list deleted since is not read.
        const CDumbObject* parameter =
            IsLiveObject(context.transformedParams) ? context.transformedParams->GetChildAt(i) : nullptr;
        if (parameter) {
            low = parameter->GetDoubleProperty(CGroupChild::kLMDataLowRangeKey);
            high = parameter->GetDoubleProperty(CGroupChild::kLMDataHighRangeKey);
        }
        m_accumulators.push_back(std::make_unique<CRunningMedian>(low, high, kLeafBins));
    }
}

void CZV_ZoneStat::AccumulateEvent(qint32 row)
{
    const CZV_ZoneStatContext& context = Context();
    CZV_ZoneStat* node = this;
    for (;;) {
        node->m_analyzed += 1;
        if (node->m_level < 0)
            break;
        if (!context.rows || context.clusterGroup < 0)
            return;
        const qint64 value =
            reinterpret_cast<const qint64*>(context.rows[row][context.clusterGroup])[node->m_level];
        const qint64 key = node->m_children.count(value) ? value : -1;
        node = &node->ChildForKey(key);
    }
    if (node->m_accumulators.empty() || !context.rows || context.transformedGroup < 0)
        return;
    const float* values = reinterpret_cast<const float*>(context.rows[row][context.transformedGroup]);
    const qint32 count = qint32(node->m_accumulators.size());
    for (qint32 i = 0; i < count; ++i)
        node->m_accumulators[i]->AddValue(values[i]);
}

void CZV_ZoneStat::AssignStateRanges(double low, double high)
{
    m_low = low;
    m_high = high;
    if (!m_children.empty()) {
        double begin = low;
        const double width = high - low;
        for (auto& [key, child] : m_children) {
            if (m_analyzed > 0)
                child->m_fraction = double(child->m_analyzed) / m_analyzed;
            const double end = begin + child->m_fraction * width;
            child->AssignStateRanges(begin, end);
            begin = end;
        }
        return;
    }
    for (const auto& accumulator : m_accumulators)
        accumulator->ComputePercentiles(false, 0.5);
}

void CZV_ZoneStat::AddStatisticsKeywords(const QString& prefix, bool synthesized)
{
    const QString name = prefix + QLatin1Char('_') + m_name;
    // The context outlives the build that set it: an information collection deleted since (with
    // the model it belonged to) takes no keywords.
    CAllInformation* information = Context().information;
    if (IsLiveObject(information)) {
        if (synthesized)
            information->AddInformation(name + QStringLiteral("_NumSynthesized"), QString::number(m_synthesized),
                                        QStringLiteral("All Synthesized Truth Values"),
                                        QStringLiteral("Number of synthesized events"));
        else
            information->AddInformation(name + QStringLiteral("_NumAnalyzed"), QString::number(m_analyzed),
                                        QStringLiteral("All Analyzed Values"),
                                        QStringLiteral("Number of analyzed events"));
    }
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        it->second->AddStatisticsKeywords(name, synthesized);
}

void CZV_ZoneStat::SynthesizeEventValues(qint32 row, qint32 count, double stateValue, CRowColumn::RowTable rows,
                                         qint32 group)
{
    CZV_ZoneStat* node = this;
    for (;;) {
        node->m_synthesized += 1;
        if (node->m_children.empty())
            break;
        CZV_ZoneStat* next = nullptr;
        for (auto& [key, child] : node->m_children) {
            if (child->m_low <= stateValue && stateValue < child->m_high) {
                next = child.get();
                break;
            }
        }
        if (!next)
            return;
        node = next;
    }
    if (node->m_accumulators.empty() || qint32(node->m_accumulators.size()) != count || !rows || group < 0)
        return;
    float* values = reinterpret_cast<float*>(rows[row][group]);
    for (qint32 i = 0; i < count; ++i) {
        const CRunningMedian* accumulator = node->m_accumulators[i].get();
        const QList<double>* weights = accumulator->GetDensity();
        if (!weights || weights->isEmpty())
            continue;
        const int bin = node->m_random.RandomIndexFromWeights(weights->constData(), int(weights->size()), nullptr);
        const double u = CNRPlus::UniformRandom();
        values[i] = float(accumulator->GetLow() + (bin + u) / accumulator->GetBinsPerUnit());
    }
}
