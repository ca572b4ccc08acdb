// The one-parameter graph's staining assessment: the first two active histograms compared, the
// result put on their records and colours, into the information system and into the title.

#include "StateModel/Graphs/ZV_Graph1PAllPlots.h"

#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Information/CAllInformation.h"
#include "StateModel/Graphs/ZV_Graph1P.h"

#include <cmath>

namespace {

// A median in bins as a measurement value through the record's X transform.
double MedianValue(CZV_HistData* record, double bins)
{
    CSmartTransform* x = record->GetAxisTransform(0);
    if (!x)
        return bins;
    const double value = x->AcquireTransformation()->ScaleToLinear(bins);
    x->ReleaseTransformation();
    return value;
}

}  // namespace

void CZV_Graph1PAllPlots::RunStainingAssessment()
{
    m_assessedFirst = m_assessedSecond = nullptr;
    if (m_graph)
        m_graph->SetStringProperty(CGraphWidget::kGraphTitleKey, QString(), kNotifyWhenKeyNotifies);
    if (!GetBoolProperty(kShowAssessmentKey) || m_active.size() < 2)
        return;
    for (qint32 i = 2; i < m_active.size(); ++i)
        m_active[i]->Assessed = false;
    CZV_HistData* a = m_assessedFirst = m_active[0];
    CZV_HistData* b = m_assessedSecond = m_active[1];
    if (!a || !b || !m_graph)
        return;

    CZV_HistData::StainingResult r;
    if (CZV_HistData::AssessStaining(a, b, r)) {
        a->Assessed = true;
        a->MedianBin = r.medianA;
        a->MedianHeight = r.heightA;
        a->RobustSD = r.sdA;
        a->SDHeight = r.sdHeightA;
        b->Assessed = true;
        b->MedianBin = r.medianB;
        b->MedianHeight = r.heightB;
        b->RobustSD = r.sdB;
        b->SDHeight = r.sdHeightB;
        // A is the negative population when its median is not above B's, for the colours as for
        // the statistics.
        const bool aNegative = r.medianA <= r.medianB;
        const quint32 negative = GetUIntProperty(kNegativeColorKey);
        const quint32 positive = GetUIntProperty(kPositiveColorKey);
        a->SetUIntProperty(kColorKey, aNegative ? negative : positive, kNotifyWhenKeyNotifies);
        b->SetUIntProperty(kColorKey, aNegative ? positive : negative, kNotifyWhenKeyNotifies);
        m_beta = r.beta;
        m_grade = r.grade;
        m_overlap = r.averageOverlap;

        if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation())) {
            const QString section = QStringLiteral("Staining Assessment");
            QString axis = m_graph->GetStringProperty(CGraphWidget::kXAxisAbbreviationKey);
            if (axis.isEmpty())
                axis = m_graph->GetStringProperty(CGraphWidget::kXAxisNameKey);
            const QString nameA = a->GetStringProperty(kUserNameKey);
            const QString nameB = b->GetStringProperty(kUserNameKey);
            const QString n = axis + QStringLiteral("_") + nameA + QStringLiteral("_vs_") + nameB;
            const QString first = aNegative ? tr("negative") : tr("positive");
            const QString second = aNegative ? tr("positive") : tr("negative");
            information->AddInformation(n + QStringLiteral("_AOF"), r.averageOverlap, section,
                                        tr("AOF (Average Overlap Frequency)"));
            information->AddInformation(n, r.beta, section, tr("SSMD (Strictly Standardized Mean Difference) Beta"));
            information->AddInformation(n + QStringLiteral("_String"), r.grade, section, tr("SSMD Beta String"));
            information->AddInformation(n + QStringLiteral("_") + nameA + QStringLiteral("_median"),
                                        MedianValue(a, r.medianA), section, tr("SSMD median of the %1").arg(first));
            information->AddInformation(n + QStringLiteral("_") + nameA + QStringLiteral("_sd"), std::fabs(r.sdA), section,
                                        tr("SSMD SD of the %1").arg(first));
            information->AddInformation(n + QStringLiteral("_") + nameB + QStringLiteral("_median"),
                                        MedianValue(b, r.medianB), section, tr("SSMD median of the %1").arg(second));
            information->AddInformation(n + QStringLiteral("_") + nameB + QStringLiteral("_sd"), std::fabs(r.sdB), section,
                                        tr("SSMD SD of the %1").arg(second));
        }
        m_graph->SetStringProperty(CGraphWidget::kGraphTitleKey,
                                   QStringLiteral("%1 (%2=%3)").arg(m_grade, QChar(0x03B2)).arg(m_beta, 0, 'f', 1),
                                   kNotifyWhenKeyNotifies);
    }
    // A failed assessment leaves the title empty rather than showing a grade it did not find.
}
