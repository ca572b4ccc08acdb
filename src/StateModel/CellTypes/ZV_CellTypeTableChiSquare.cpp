// The correlation chi-square of a cell type after classification, and the table's text display.
//
// If the profiles describe the events a cell type took, the square roots of the events' chi-square
// distances follow the distribution of the root of a chi-square variable.  The events' root
// chi-squares are histogrammed against that distribution, the packet's "ChiSquare" column is
// rescaled into histogram bins for the graphs, and CorrelationChiSquare sums the comparison up in
// percent.

#include "StateModel/CellTypes/ZV_CellTypeTable.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/CellTypes/TableStatistics.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_EventRangeClassifier.h"


#include <algorithm>
#include <cmath>

namespace {

using EP = CZV_CellTypeParameter;

}  // namespace

void CZV_CellTypeTable::ComputeCorrelationChiSquare()
{
    if (!m_owner || m_chiMode == 0 || (m_fittingPass && !m_keepSums))
        return;
    CZV_EventRangeClassifier* classifier = CZV_EventRangeClassifier::Find(m_owner);
    CSmartListMode* packet = classifier ? classifier->ClassificationPacket() : nullptr;
    CRCGroup* transformed = packet ? packet->GetTransformed() : nullptr;
    if (!transformed)
        return;
    const qint32 chiColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("ChiSquare"));
    const qint32 typeColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("CellType IDs"));
    const qint32 stateColumn = CRCGroup::FindChildIndex(transformed, QStringLiteral("StateIndex"));
    const qint32 events = packet->GetIntProperty(kUsedNumberOfRowsKey);
    if (chiColumn < 0 || typeColumn < 0 || stateColumn < 0 || events < 1)
        return;
    CRowColumn::RowTable rows = packet->LockData();
    if (!rows)
        return;
    const qint32 group = packet->GetTransformedIndex();
    const qint32 columns = transformed->GetAllocatedColumns();
    const float id = float(m_owner->GetID());
    auto rowValues = [rows, group](qint32 r) { return reinterpret_cast<float*>(rows[r][group]); };

    const QList<CZV_CellTypeParameter*>& list = m_chiMode == 3 ? m_enabled : m_matched;
    const qint32 d = qint32(list.size());

    if ((m_chiMode == 2 || m_chiMode == 3) && m_rows && m_groups[kParameterMeans] >= 0 &&
        m_groups[kParameterObservedSDs] >= 0) {
        const qint32 n = m_states;
        const double range = m_owner->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
        const double toIndex = range > 0.0 ? n / range : 0.0;
        const qint32 meansColumns = std::min(AllocatedColumns(kParameterMeans), AllocatedColumns(kParameterObservedSDs));
        for (qint32 i = 0; i < d; ++i) {
            const CZV_CellTypeParameter* profile = list[i];
            const qint32 p = profile->GetIntProperty(EP::kParameterIndexKey);
            const qint32 a = profile->GetIntProperty(EP::kAssociatedParameterKey);
            if (p < 0 || a < 0 || p >= meansColumns || a >= columns)
                continue;
            for (qint32 r = 0; r < events; ++r) {
                float* values = rowValues(r);
                if (values[typeColumn] != id)
                    continue;
                const qint32 s = std::clamp(qint32(std::trunc(values[stateColumn] * toIndex)), 0, n - 1);
                double sd = *RealCell(kParameterObservedSDs, s, p);
                if (!(sd > 0.0))
                    sd = 1.0;
                const double z = (values[a] - *RealCell(kParameterMeans, s, p)) / sd;
                double chi = i == 0 ? z * z : values[chiColumn] + z * z;
                if (i == d - 1) {
                    chi = std::sqrt(chi);
                    m_largestRootChi = std::max(m_largestRootChi, chi);
                }
                values[chiColumn] = float(chi);
            }
        }
    }

    // Chi values from the classification: the model graphs put the largest at the top of their
    // chi axis, so it is found while any are attached.
    if (m_chiMode == 1 && m_modelGraphs > 0) {
        for (qint32 r = 0; r < events; ++r) {
            const float* values = rowValues(r);
            if (values[typeColumn] == id && values[chiColumn] > m_largestRootChi)
                m_largestRootChi = values[chiColumn];
        }
    }

    const double scale = zv::RootChiSquareScale(m_largestRootChi, m_exclusionProbability);
    m_chiScale = scale;
    m_chiBins = zv::RootChiSquareBinsInUse(m_threshold, d, scale);
    if (m_expectedChi.size() != zv::kChiHistogramBins)
        m_expectedChi = QList<double>(zv::kChiHistogramBins, 0.0);
    if (m_observedChi.size() != zv::kChiHistogramBins)
        m_observedChi = QList<double>(zv::kChiHistogramBins, 0.0);
    zv::ExpectedRootChiSquareHistogram(d, scale, m_chiBins, m_expectedChi.data());

    const float factor = float(scale);
    for (qint32 r = 0; r < events; ++r) {
        float* values = rowValues(r);
        if (values[typeColumn] != id)
            continue;
        values[chiColumn] *= factor;
        const double scaled = values[chiColumn];
        qint32 bin = 0;
        if (scaled >= zv::kChiHistogramBins - 1)
            bin = zv::kChiHistogramBins - 1;
        else if (scaled > 0.0)
            bin = qint32(scaled);
        m_observedChi[bin] += 1.0;
    }

    double figure = 0.0;
    if (zv::CorrelationChiSquareFigure(m_observedChi.constData(), m_chiBins, d, scale, figure, m_chiObservedTotal))
        m_owner->SetDoubleProperty(CZV_CellType::kCorrelationChiSquareKey, figure, kNotifyPartnersOnly);
    packet->UnlockData();
}

qint32 CZV_CellTypeTable::AllocatedColumns(qint32 position)
{
    const CRCGroup* g = m_groups[position] >= 0 ? GetGroup(m_groups[position]) : nullptr;
    return g ? g->GetAllocatedColumns() : 0;
}

QString CZV_CellTypeTable::TableTitle(const QString& title) const
{
    return title + QStringLiteral(" Used Rows: %1 Current Rows: %2 Total Bytes: %3")
                       .arg(GetIntProperty(kUsedNumberOfRowsKey))
                       .arg(GetCurrentRows())
                       .arg(GetTotalBytes());
}

bool CZV_CellTypeTable::TableText(QString& text)
{
    CZV_CellType* owner = m_owner ? m_owner : dynamic_cast<CZV_CellType*>(GetParentObject());
    CZV_AllCellTypeParameters* list = owner ? owner->GetAllCellTypeParameters() : nullptr;
    if (!list)
        return false;
    QList<CZV_CellTypeParameter*> profiles;
    for (qint32 i = 0; i < list->GetChildCount(); ++i) {
        if (auto* profile = dynamic_cast<CZV_CellTypeParameter*>(list->GetChildAt(i)))
            profiles.append(profile);
    }
    const qint32 n = qint32(profiles.size());
    const qint32 means = CRCGroup::FindChildIndex(this, QStringLiteral("Parameter Means"));
    const qint32 sds = CRCGroup::FindChildIndex(this, QStringLiteral("Parameter Observed SDs"));
    const CRCGroup* meansGroup = means >= 0 ? GetGroup(means) : nullptr;
    const CRCGroup* sdsGroup = sds >= 0 ? GetGroup(sds) : nullptr;
    if (!meansGroup || !sdsGroup || meansGroup->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey) != n ||
        sdsGroup->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey) != n)
        return false;
    RowTable rows = LockData();
    if (!rows)
        return false;
    const qint32 used = GetIntProperty(kUsedNumberOfRowsKey);
    const qint32 last = std::min(owner->GetIntProperty(CZV_CellType::kStateResolutionKey), used - 1);
    const qint32 readable = std::min({meansGroup->GetAllocatedColumns(), sdsGroup->GetAllocatedColumns(), n});
    const QString lineEnd = QStringLiteral("\r\n");
    const QChar tab = QLatin1Char('\t');
    auto header = [&](const char* pattern, const CZV_CellTypeParameter* p) {
        QString h = QString::fromLatin1(pattern)
                        .arg(p->GetName())
                        .arg(p->GetBoolProperty(EP::kEnableParameterKey) ? 1 : 0)
                        .arg(p->GetBoolProperty(EP::kUseForClassifyingKey) ? 1 : 0);
        return h.replace(QLatin1Char(' '), QLatin1Char('_'));
    };
    text = lineEnd + QStringLiteral("Event") + tab;
    for (const CZV_CellTypeParameter* p : profiles)
        text += header("Mean:_%1_Enable:_%2_Classify:_%3", p) + tab;
    for (const CZV_CellTypeParameter* p : profiles)
        text += header("SD:_%1_Enable:_%2_Classify:_%3", p) + tab;
    text += lineEnd;
    const qint32 rowsHeld = GetAllocatedRows();
    for (qint32 s = 0; s <= last && s < rowsHeld; ++s) {
        text += QString::number(s) + tab;
        for (qint32 group : {means, sds}) {
            const double* values = reinterpret_cast<const double*>(rows[s][group]);
            for (qint32 j = 0; j < n; ++j)
                text += QString::number(j < readable ? values[j] : 0.0, 'g', 6) + tab;
        }
        text += lineEnd;
    }
    UnlockData();
    return true;
}

void CZV_CellTypeTable::ShowTable(const QString& title)
{
    QString text;
    if (!TableText(text))
        return;
    // The table stays locked while it is shown.
    if (!LockData())
        return;
    CWidgetServices::ShowText({.objectName = QStringLiteral("CellTypeTable"),
                               .textName = QStringLiteral("TableText"),
                               .title = TableTitle(title),
                               .text = text,
                               .size = QSize(800, 500),
                               .editable = true});
    UnlockData();
}
