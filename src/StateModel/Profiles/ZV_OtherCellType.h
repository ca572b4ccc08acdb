#pragma once
// The unclassified events of the model: its child "Waste", a small pseudo cell type.
//
// Events that no cell type takes are drawn in WasteColor and marked by a cluster state of the
// list-mode engine named after this object, so that they can be selected like a cell type's.
// The object counts them (raised by the classification workers' merge, published as
// UnclassifiedNumEvents after the run) and keeps, for every measurement the parameter database
// marks Used, a histogram of their transformed intensities over the measurement's intensity bins
// (read by the automatic choice of profile types).
//
// The model is the parent; its list-mode engine is the application's child "ListModeEngine" (the
// parent's sibling), and the parameter database the one that engine is linked to.  The
// histogram pass is the plain kernel AccumulateUnclassified below: one walk over the packet's
// rows for all measurements, no allocation, no look-up per event, on the classification's worker
// threads when there are several.  GUI thread only.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstddef>

class CAllCommonParameters;
class CClusterStateGroup;
class CListModeEngine;
class CSmartListMode;

namespace zv {

// One row-strided float column of a locked store: row r's value is at
// row0 + r * stride + column * sizeof(float).
struct FloatColumn
{
    const unsigned char* row0 = nullptr;
    std::ptrdiff_t stride = 0;
    int column = -1;

    float At(int row) const
    {
        return reinterpret_cast<const float*>(row0 + row * stride)[column];
    }
};

// The intensity bin of a transformed value: offset + trunc(value), clamped to 0 .. bins - 1.  A
// value that is not a number counts in bin 0.  bins must be at least 1.
// Inline: the event-bin builds and the accumulation call it for every value.
inline int IntensityBin(float value, int offset, int bins)
{
    // Computed in double so that neither a huge value nor a large offset overflows the int.  The
    // clamps are a maximum and a minimum rather than branches: a measurement's values fall below
    // and above the low end unpredictably, and a mispredicted branch costs more than the rest.
    const double bin = double(offset) + std::trunc(double(value));
    const double top = double(bins - 1);
#if defined(__SSE2__)
    // The maximum's second operand is what a NaN gives: bin 0.
    const __m128d low = _mm_max_sd(_mm_set_sd(bin), _mm_setzero_pd());
    return _mm_cvttsd_si32(_mm_min_sd(low, _mm_set_sd(top)));
#else
    const double low = bin > 0.0 ? bin : 0.0;  // also NaN
    return int(low < top ? low : top);
#endif
}

// The histogram of one measurement's intensities over the unclassified events: the measurement's
// column in the rows, its offset and its bins entries of counts.
struct UnclassifiedHistogram
{
    int column = -1;
    int offset = 0;
    int bins = 0;
    double* counts = nullptr;
};

// For every row r < rows whose class value is 0 (unclassified), adds 1 to each histogram's
// counts[IntensityBin(value of its column in row r, offset, bins)].  The rows are walked once for
// all histograms (a walk per measurement would read every row once per measurement), and each
// histogram is added to in row order.  Histograms without a column, counts or at least one bin
// are left alone.
void AccumulateUnclassified(const FloatColumn& classes, const UnclassifiedHistogram* histograms, int count,
                            int rows);
// The same counts on `workers` threads (ParallelBlocks.h): each part of the rows counts into bins
// of its own, added to the histograms part by part afterwards.  Counts are whole numbers, which a
// double holds exactly, so the histograms come out the same for any number of workers.
void AccumulateUnclassified(const FloatColumn& classes, const UnclassifiedHistogram* histograms, int count,
                            int rows, qint32 workers);

}  // namespace zv

class CZV_OtherCellType : public CSmartObject
{
    ZV_CLASS(CZV_OtherCellType)
    Q_DECLARE_TR_FUNCTIONS(CZV_OtherCellType)

public:
    static constexpr qint32 kUnclassifiedNumEventsKey = zv::KeyIdOf("UnclassifiedNumEvents");
    static constexpr qint32 kWasteColorKey = zv::KeyIdOf("WasteColor");

    CZV_OtherCellType();
    CZV_OtherCellType(const QString& name, const QString& description);
    ~CZV_OtherCellType() override;

    // With a parent: the model is the parent, the engine's cluster state of this object's Name is
    // made (or found), and WasteColor joins the preference section "Graphics" unless an archive
    // is being read.  Then the base behaviour.
    void CreateAllCommunications() override;
    // The cluster-state step of CreateAllCommunications alone.
    void RegisterClusterState();

    // Before the workers start: count 0; the cluster state enabled and not updated by the
    // engine, its column kept; the used measurements taken from the parameter database and
    // their histograms sized to MaxParamResolution and zeroed.  A missing engine, group or state
    // leaves the column and the histograms as they were.
    void PrepareForClassification(CSmartListMode* packet);
    // After the merge of a run (outside fitting passes) and of each additional packet: the
    // unclassified rows of the packet ("CellType IDs" 0 in "Transformed") are added to the
    // histograms.  Nothing without that column.
    // The rows are walked on `workers` threads.
    void UpdateAfterClassification(CSmartListMode* packet, qint32 workers = 1);
    // After a run: UnclassifiedNumEvents = the count, published in "All Information" under the
    // object's Name.
    void StoreEventCount();

    // The running count of unclassified events, raised by the thread controller's merge.
    quint32 GetUnclassifiedCount() const { return m_unclassifiedCount; }
    void AddUnclassified(quint32 count) { m_unclassifiedCount += count; }
    // The column of the cluster state in "ClusterStateGroup"; -1 until prepared.
    qint32 GetClusterStateColumn() const { return m_clusterStateColumn; }
    quint32 GetWasteColor() const;
    CSmartObject* GetModel() const;
    // The histogram of a measurement's Name; null when there is none.
    const QList<double>* FindHistogram(const QString& parameterName) const;
    const QMap<QString, QList<double>>& GetHistograms() const { return m_histograms; }
    qint32 GetUsedParameterCount() const { return qint32(m_usedParameters.size()); }

    // The waste holds no object: a stream's objects where its children are read are dropped.
    bool TakesNewChildFromStream(const QString& /*name*/, qint32 /*classId*/) const override { return false; }
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_OtherCellType"); }

private:
    void SetUp();
    CListModeEngine* FindEngine() const;
    CClusterStateGroup* FindClusterStateGroup() const;

    quint32 m_unclassifiedCount = 0;
    CPointer m_model;
    qint32 m_clusterStateColumn = -1;
    // Addresses of the used measurements, resolved through the live-object registry when read.
    QList<qulonglong> m_usedParameters;
    QMap<QString, QList<double>> m_histograms;
};
