// CSmartListMode: the one-parameter histogram of a packet column.

#include "CompactListModeSystem/CSmartListMode.h"

#include "CompactListModeSystem/PacketHistogram.h"
#include "Data/CData.h"
#include "Graphics/CSmartTransform.h"
#include "Graphics/CTransformation.h"
#include "Utilities/CUtils.h"

#include <algorithm>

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
    const auto take = [this](CRCGroup* group, const quint8*& row0, qsizetype& stride, qint32& count) {
        const qint32 index = group ? IndexOfChild(group) : -1;
        const GroupSpan span = GetGroupSpan(index);
        row0 = span.row0;
        stride = span.stride;
        count = span.row0 ? group->GetRequestedColumns() : 0;
    };
    take(transformed, columns.transformed, columns.transformedStride, columns.transformedColumns);
    take(GetCompensated(), columns.compensated, columns.compensatedStride, columns.compensatedColumns);
    if (clusterColumn >= 0)
        take(GetClusterIDs(), columns.clusterIds, columns.clusterStride, columns.clusterColumns);
    columns.rows = std::min(GetUsedRows(), GetAllocatedRows());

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
