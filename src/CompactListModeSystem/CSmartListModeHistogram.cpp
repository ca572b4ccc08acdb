// CSmartListMode: the one-parameter histogram of a packet column.

#include "CompactListModeSystem/CSmartListMode.h"

#include "Data/CData.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Utilities/CUtils.h"

#include <algorithm>
#include <vector>

void CSmartListMode::FillHistogramColumns(zv::listmode::HistogramColumns& columns, bool withClusters)
{
    const auto take = [this](CRCGroup* group, const quint8*& row0, qsizetype& stride, qint32& count) {
        const qint32 index = group ? IndexOfChild(group) : -1;
        const GroupSpan span = GetGroupSpan(index);
        row0 = span.row0;
        stride = span.stride;
        count = span.row0 ? group->GetRequestedColumns() : 0;
    };
    take(GetTransformed(), columns.transformed, columns.transformedStride, columns.transformedColumns);
    take(GetCompensated(), columns.compensated, columns.compensatedStride, columns.compensatedColumns);
    if (withClusters)
        take(GetClusterIDs(), columns.clusterIds, columns.clusterStride, columns.clusterColumns);
    columns.rows = std::min(GetUsedRows(), GetAllocatedRows());
}

void CSmartListMode::Compute1PHistogram(CData* data, qint32 conditionColumn1, quint64 conditionValue1,
                                        qint32 conditionColumn2, quint64 conditionValue2, bool clearFirst, bool clamp,
                                        bool useTransformed, qint32 clusterColumn, quint64 clusterId)
{
    if (!data)
        return;
    if (clearFirst)
        data->ClearData();
    if (GetUsedRows() <= 0)
        return;
    CRCGroup* transformed = GetTransformed();
    if (!transformed || !data->CheckParameters(transformed->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey)))
        return;
    const qint32 x = data->GetIntProperty(CData::kXParameterKey);
    const qint32 bins = data->GetIntProperty(CData::kXDataResolutionKey);
    if (x < 0 || bins < 1)
        return;
    CSmartTransform* transform = data->GetAxisTransform(0);
    if (!transform)
        return;

    // Without a lock (loading, or a pending rebuild while locked) no row is read.
    RowTable rows = LockData();
    if (!rows)
        return;
    transform->SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0.0, kNotifyWhenKeyNotifies);
    transform->SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, double(bins), kNotifyWhenKeyNotifies);
    CTransformation* transformation = transform->AcquireTransformation();
    if (m_histogramTrace)
        CUtils::DebugPrintf("\nname: %s xParam: %d", qPrintable(data->GetStringProperty(kUserNameKey)), x);

    zv::listmode::HistogramColumns columns;
    FillHistogramColumns(columns, clusterColumn >= 0);

    zv::listmode::HistogramTests tests;
    tests.conditionColumn1 = conditionColumn1;
    tests.conditionValue1 = conditionValue1;
    tests.conditionColumn2 = conditionColumn2;
    tests.conditionValue2 = conditionValue2;
    tests.clusterColumn = clusterColumn;
    tests.clusterId = clusterId;

    zv::listmode::HistogramBins binning;
    binning.column = x;
    binning.bins = bins;
    binning.countSize = data->GetValues() ? std::min(data->GetXSize(), data->GetAllocatedX()) : 0;
    binning.clamp = clamp;
    binning.useTransformed = useTransformed;

    zv::listmode::CountColumnHistogram(columns, tests, binning, *transformation, data->GetValues(), m_histogramTrace);

    if (m_histogramTrace)
        CUtils::DebugPrintf("\nFinished");
    transform->ReleaseTransformation();
    UnlockData();
}

void CSmartListMode::Compute1PHistograms(const Histogram1PRequest* requests, qsizetype count, bool clamp,
                                         bool useTransformed)
{
    const auto alone = [&](const Histogram1PRequest& r) {
        const zv::listmode::HistogramTests& t = r.tests;
        Compute1PHistogram(r.data, t.conditionColumn1, t.conditionValue1, t.conditionColumn2, t.conditionValue2, false,
                           clamp, useTransformed, t.clusterColumn, t.clusterId);
    };
    CRCGroup* transformed = GetTransformed();
    CData* first = count > 0 ? requests[0].data : nullptr;
    CSmartTransform* firstX = first ? first->GetAxisTransform(0) : nullptr;
    const bool shareable = count > 1 && GetUsedRows() > 0 && transformed && firstX
                           && first->CheckParameters(transformed->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey))
                           && first->GetIntProperty(CData::kXParameterKey) >= 0
                           && first->GetIntProperty(CData::kXDataResolutionKey) >= 1;
    // (A first histogram that cannot be counted leaves every one to be counted alone.)
    if (!shareable) {
        for (qsizetype k = 0; k < count; ++k)
            alone(requests[k]);
        return;
    }
    const qint32 columnCount = transformed->GetIntProperty(CRCGroup::kRequestedNumberOfColumnsKey);
    const qint32 x = first->GetIntProperty(CData::kXParameterKey);
    const qint32 bins = first->GetIntProperty(CData::kXDataResolutionKey);
    // The histograms that share the first's column, bins and mapping; the rest alone.  Each
    // mapping spans the bins, as the count of one histogram sets it.
    std::vector<const Histogram1PRequest*> shared;
    shared.reserve(std::size_t(count));
    bool withClusters = false;
    for (qsizetype k = 0; k < count; ++k) {
        CData* data = requests[k].data;
        CSmartTransform* dataX = data ? data->GetAxisTransform(0) : nullptr;
        const bool sameBins = dataX && data->CheckParameters(columnCount) && data->GetIntProperty(CData::kXParameterKey) == x
                              && data->GetIntProperty(CData::kXDataResolutionKey) == bins;
        if (sameBins) {
            dataX->SetDoubleProperty(CSmartTransform::kLowScaleRangeKey, 0.0, kNotifyWhenKeyNotifies);
            dataX->SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, double(bins), kNotifyWhenKeyNotifies);
        }
        if (!sameBins || (k > 0 && !dataX->SameSettingsAs(firstX, true))) {
            alone(requests[k]);
            continue;
        }
        shared.push_back(&requests[k]);
        withClusters = withClusters || requests[k].tests.clusterColumn >= 0;
    }
    RowTable rows = LockData();
    if (!rows)
        return;
    CTransformation* transformation = firstX->AcquireTransformation();
    zv::listmode::HistogramColumns columns;
    FillHistogramColumns(columns, withClusters);
    std::vector<zv::listmode::HistogramTarget> targets(shared.size());
    for (std::size_t k = 0; k < shared.size(); ++k) {
        const Histogram1PRequest& r = *shared[k];
        zv::listmode::HistogramTarget& target = targets[k];
        target.tests = r.tests;
        target.counts = r.data->GetValues();
        target.countSize = target.counts ? std::min(r.data->GetXSize(), r.data->GetAllocatedX()) : 0;
    }
    zv::listmode::HistogramBins binning;
    binning.column = x;
    binning.bins = bins;
    binning.clamp = clamp;
    binning.useTransformed = useTransformed;
    zv::listmode::CountColumnHistograms(columns, binning, *transformation, targets.data(), qsizetype(targets.size()));
    firstX->ReleaseTransformation();
    UnlockData();
}
