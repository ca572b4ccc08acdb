// Stage results of the per-state table after classification: each active stage's event count
// and percentages, its information section (counts, bounds, label) and, for stages that collect
// intensity statistics, per-profile median, mean and spread in scaled and linear units.

#include "StateModel/CellTypes/ZV_CellTypeTable.h"

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Information/CAllInformation.h"
#include "StateModel/CellTypes/TableStatistics.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "mathematics/CRunningMedian.h"

#include <algorithm>
#include <cmath>

namespace {

using Zone = CZV_CellTypeZone;
using EP = CZV_CellTypeParameter;
constexpr quint32 kMode = CPropertyManager::kNotifyWhenKeyNotifies;
constexpr qint32 kTotalAnalyzedEventsKey = zv::KeyIdOf("TotalAnalyzedEvents");

}  // namespace

QString CZV_CellTypeTable::StageInformationName(const CZV_CellTypeZone* stage, qint32 index)
{
    if (!stage)
        return QString();
    QString label = stage->GetStringProperty(Zone::kStageInfoUnitNameKey);
    if (label.isEmpty())
        label = stage->GetStringProperty(kUserNameKey);
    const CZV_CellType* cellType = stage->GetCellType();
    const QString owner = cellType ? cellType->GetName() : QString();
    return owner + QLatin1Char('_') + QStringLiteral("Zone%1_%2").arg(index).arg(label);
}

QString CZV_CellTypeTable::StageNumberOfEventsName(const CZV_CellTypeZone* stage, qint32 index)
{
    return StageInformationName(stage, index) + QStringLiteral("_NumberOfEvents");
}

QString CZV_CellTypeTable::StagePcntOfCellTypeEventsName(const CZV_CellTypeZone* stage, qint32 index)
{
    return StageInformationName(stage, index) + QStringLiteral("_PcntOfCellTypeEvents");
}

QString CZV_CellTypeTable::StagePcntOfTotalEventsName(const CZV_CellTypeZone* stage, qint32 index)
{
    return StageInformationName(stage, index) + QStringLiteral("_PcntOfTotalEvents");
}

QString CZV_CellTypeTable::StageLabelName(const CZV_CellTypeZone* stage, qint32 index)
{
    return StageInformationName(stage, index) + QStringLiteral("_ZoneLabel");
}

QString CZV_CellTypeTable::StageLinMedianName(const CZV_CellTypeZone* stage, qint32 index,
                                              const CZV_CellTypeParameter* profile)
{
    return StageInformationName(stage, index) + QLatin1Char('_') + (profile ? profile->GetName() : QString()) +
           QStringLiteral("_LinMedian");
}

QString CZV_CellTypeTable::StageScaledMedianName(const CZV_CellTypeZone* stage, qint32 index,
                                                 const CZV_CellTypeParameter* profile)
{
    return StageInformationName(stage, index) + QLatin1Char('_') + (profile ? profile->GetName() : QString()) +
           QStringLiteral("_ScaledMedian");
}

void CZV_CellTypeTable::ComputeStageStatistics()
{
    if (!m_owner) {
        m_stages.clear();
        return;
    }
    const double cellTypeEvents = m_owner->GetIntProperty(CZV_CellType::kCellTypeTotalEventsKey);
    double analysed = 0.0;
    if (const CSmartObject* list = m_owner->GetParentObject()) {
        if (const CSmartObject* model = list->GetParentObject())
            analysed = model->GetIntProperty(kTotalAnalyzedEventsKey);
    }
    if (m_stages.empty() || !(cellTypeEvents > 0.0) || !(analysed > 0.0)) {
        m_stages.clear();
        return;
    }
    auto* information = dynamic_cast<CAllInformation*>(GetAllInformation());
    const double states = m_owner->GetIntProperty(CZV_CellType::kStateResolutionKey);
    const double range = m_owner->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    auto toIndex = [states, range](double value) {
        return range != 0.0 ? std::min(std::max(states * value / range, 0.0), states) : 0.0;
    };

    for (qint32 i = 0; i < qint32(m_stages.size()); ++i) {
        CZV_CellTypeZone* stage = m_stages[size_t(i)].stage;
        if (!stage || !stage->GetBoolProperty(Zone::kZoneActiveKey))
            continue;
        const qint32 n = stage->GetEventCounter();
        stage->SetIntProperty(Zone::kZoneNumberOfEventsKey, n, kMode);
        stage->SetDoubleProperty(Zone::kZonePcntOfCellTypeEventsKey, 100.0 * n / cellTypeEvents, kMode);
        stage->SetDoubleProperty(Zone::kZonePcntOfTotalEventsKey, 100.0 * n / analysed, kMode);
        if (!information)
            continue;

        const QString section = StageInformationName(stage, i);
        m_owner->AddInformationSection(section);
        const QString under = section + QLatin1Char('_');
        information->AddPropertyInformation(stage, Zone::kZoneNumberOfEventsKey, section,
                                            StageNumberOfEventsName(stage, i));
        information->AddPropertyInformation(stage, Zone::kZonePcntOfCellTypeEventsKey, section,
                                            StagePcntOfCellTypeEventsName(stage, i));
        information->AddPropertyInformation(stage, Zone::kZonePcntOfTotalEventsKey, section,
                                            StagePcntOfTotalEventsName(stage, i));
        information->AddPropertyInformation(stage, Zone::kStartStateValueKey, section,
                                            under + QStringLiteral("StartStateValue"));
        information->AddPropertyInformation(stage, Zone::kEndStateValueKey, section,
                                            under + QStringLiteral("EndStateValue"));
        information->AddPropertyInformation(stage, Zone::kZoneSynthesizedEventsKey, section,
                                            under + QStringLiteral("ZoneSynthesizedEvents"));
        information->AddInformation(under + QStringLiteral("StartStateIndex"),
                                    toIndex(stage->GetDoubleProperty(Zone::kStartStateValueKey)), section,
                                    QStringLiteral("Starting index value."));
        information->AddInformation(under + QStringLiteral("EndStateIndex"),
                                    toIndex(stage->GetDoubleProperty(Zone::kEndStateValueKey)), section,
                                    QStringLiteral("Ending index value."));
        information->AddInformation(StageLabelName(stage, i), stage->GetStringProperty(kUserNameKey), section,
                                    QStringLiteral("Label for the stage."));

        if (stage->GetIntProperty(Zone::kZoneParamIntensityStatsKey) == 0)
            continue;
        const QList<CRunningMedian*>& accumulators = stage->IntensityStats();
        const bool total = stage->GetName() == QStringLiteral("Total");
        const qint32 profiles = std::min<qint32>(qint32(m_enabled.size()), qint32(accumulators.size()));
        for (qint32 k = 0; k < profiles; ++k) {
            CZV_CellTypeParameter* profile = m_enabled[k];
            const CRunningMedian* accumulator = accumulators[k];
            CSmartTransform* transform = profile->GetTransform();
            if (!accumulator || !transform)
                continue;
            const CTransformation* t = transform->AcquireTransformation();
            auto inv = [t](double scaled) { return t->ScaleToLinear(scaled); };
            const qint32 count = accumulator->GetCount();
            const double m = accumulator->GetMedian();
            const double a = accumulator->GetMean();
            const double s = accumulator->GetStdDev();
            const QString base = under + profile->GetName();
            information->AddInformation(base + QStringLiteral("_Number"), count, section,
                                        QStringLiteral("Number of events"));
            information->AddInformation(base + QStringLiteral("_LinMedian"), inv(m), section,
                                        QStringLiteral("Linear median"));
            information->AddInformation(base + QStringLiteral("_LinMean"), inv(a), section,
                                        QStringLiteral("Linear mean"));
            // The half-widths are taken one scaled unit inside m ± s.
            const double linearSD = (std::fabs(inv(m + s - 1.0) - inv(m)) + std::fabs(inv(m) - inv(m - s + 1.0))) / 2.0;
            information->AddInformation(base + QStringLiteral("_LinSD"), linearSD, section,
                                        QStringLiteral("Linear standard deviation"));
            if (total) {
                const QList<double>& histogram = profile->IntensityHistogram();
                const qint32 last = qint32(histogram.size()) - 1;
                const double q25 = zv::QuantilePositionInHistogram(histogram, 0, last, 0.25);
                const double q75 = zv::QuantilePositionInHistogram(histogram, 0, last, 0.75);
                const double z = std::abs(profile->GetIntProperty(EP::kNegativeNumberOffsetKey));
                information->AddInformation(base + QStringLiteral("_rSD"), (inv(q75 - z) - inv(q25 - z)) / 1.34898,
                                            section, QStringLiteral("Robust standard deviation"));
            }
            information->AddInformation(base + QStringLiteral("_ScaledMedian"), m, section,
                                        QStringLiteral("Median in scaled units"));
            information->AddInformation(base + QStringLiteral("_ScaledMean"), a, section,
                                        QStringLiteral("Mean in scaled units"));
            information->AddInformation(base + QStringLiteral("_ScaledSD"), s, section,
                                        QStringLiteral("Standard deviation in scaled units"));
            transform->ReleaseTransformation();
        }
    }
    m_stages.clear();
}
