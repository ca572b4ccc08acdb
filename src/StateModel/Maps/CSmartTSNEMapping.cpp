// Template mapping: new events placed on an existing map through their nearest input events, with
// an outlier score each and a threshold from the input events' own neighbour distances.

#include "StateModel/Maps/CSmartTSNE.h"

#include "StateModel/Maps/CSearchNNThread.h"
#include "StateModel/Maps/CSmartVpTree.h"
#include "mathematics/CRunningMedian.h"

#include <algorithm>

qint32 CSmartTSNE::MapNewEvents(CArray2D<float>& newEvents, CArray2D<float>& mappedEvents,
                                QList<float>& outlierScores, bool normalise)
{
    const qint32 m = newEvents.GetRows();
    if (m <= 0 || !newEvents.GetData())
        return kNoAuxiliaryData;
    ShowStatus(tr("Interpolating %1 events...").arg(m));
    const qint32 n = XData.GetRows();
    const qint32 d = XData.GetCols();
    if (n <= 2)
        return kNoData;
    if (d != newEvents.GetCols())
        return kMeasurementsDiffer;
    if (YData.GetCols() > 0 && YData.GetRows() != n)
        return kNoMapForPrimary;
    const qint32 s = YData.GetCols();
    if (s <= 0 || !YData.GetData())
        return kNoMapForPrimary;
    if (normalise) {
        const qint32 code = NormalizeData(newEvents, false);
        if (code != 0)
            return code;
    }
    CSmartVpTree* tree = GetTree();
    if (!tree)
        return kNoTree;
    if (tree->GetPointCount() == 0 || tree->GetPointCount() != qint32(tree->GetNodes().size())) {
        std::vector<CVpTreePoint> inputs;
        inputs.reserve(std::size_t(n));
        for (qint32 r = 0; r < n; ++r)
            inputs.emplace_back(d, r, XData.GetData() + std::size_t(r) * d);
        tree->Clear();
        tree->Create(inputs);
    }
    // At most one neighbour per measurement, and never more than there are input events.
    const qint32 k = std::min({GetIntProperty(kOutlierNumNNKey), d, n});
    if (k <= 0)
        return kNoAuxiliaryData;

    CArray2D<float> distances;
    CArray2D<qint32> indices;
    if (!distances.SetData(m, k) || !indices.SetData(m, k) || !mappedEvents.SetData(m, s))
        return kNoMemory;
    std::fill(distances.GetData(), distances.GetData() + distances.GetSize(), 0.0f);
    std::fill(indices.GetData(), indices.GetData() + indices.GetSize(), qint32(-1));

    std::vector<CVpTreePoint> points;
    points.reserve(std::size_t(m));
    for (qint32 r = 0; r < m; ++r)
        points.emplace_back(d, r, newEvents.GetData() + std::size_t(r) * d);
    CArray2D<qint32> ranges;
    if (GetIntProperty(kNumberOfProcessorsKey) < 1)
        SetIntProperty(kNumberOfProcessorsKey, 1, kSilent);
    const qint32 t = SplitRows(m, ranges);
    if (t <= 1) {
        SearchNewEvents(points, 0, m - 1, distances, indices);
    } else {
        for (qint32 i = 0; i < t; ++i)
            m_searchThreads.push_back(std::make_unique<CSearchNNThread>(this, &points, &distances, &indices,
                                                                        ranges.At(i, 0), ranges.At(i, 1)));
        RunTsneWorkers(m_searchThreads, GetIntProperty(kThreadPriorityKey));
    }

    // Placement, on the calling thread: the draws come in row and dimension order.
    const float spot = float(GetDoubleProperty(kTemplateSpotSizeKey));
    for (qint32 j = 0; j < m; ++j) {
        const qint32 h = std::max(0, indices.At(j, 0));
        for (qint32 dim = 0; dim < s; ++dim)
            mappedEvents.At(j, dim) = GaussianRandom() * spot + YData.At(h, dim);
    }
    mappedEvents.SetValid(true);
    outlierScores = QList<float>(m, 0.0f);

    if (Distances.GetRows() > 0 && Distances.GetData()) {
        const qint32 columns = std::min(k, Distances.GetCols());
        std::vector<double> sums(std::size_t(Distances.GetRows()));
        for (qint32 r = 0; r < Distances.GetRows(); ++r) {
            double sum = 0.0;
            for (qint32 c = 0; c < columns; ++c)
                sum += Distances.At(r, c);
            sums[std::size_t(r)] = sum;
        }
        const double low = std::min(0.0, *std::min_element(sums.begin(), sums.end()));
        const double high = std::max(0.0, *std::max_element(sums.begin(), sums.end()));
        CRunningMedian accumulator(low, high, 100);
        for (const double sum : sums)
            accumulator.AddValue(sum);
        accumulator.ComputePercentiles(false, 1.0 - GetDoubleProperty(kOutlierProbKey));
        SetDoubleProperty(kOutlierThresholdKey, accumulator.GetPercentileValue(), kNotifyWhenKeyNotifies);
    }
    for (qint32 j = 0; j < m; ++j) {
        float score = 0.0f;
        for (qint32 c = 0; c < k; ++c)
            score += distances.At(j, c);
        outlierScores[j] = score;
    }
    return kNoError;
}

void CSmartTSNE::SearchNewEvents(const std::vector<CVpTreePoint>& points, qint32 firstRow, qint32 lastRow,
                                 CArray2D<float>& distances, CArray2D<qint32>& indices) const
{
    const CSmartVpTree* tree = GetTree();
    if (!tree)
        return;
    for (qint32 r = firstRow; r <= lastRow; ++r)
        tree->Search(points[std::size_t(r)], r, distances, indices, false);
}
