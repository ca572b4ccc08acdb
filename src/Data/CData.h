#pragma once
// The data matrix: a one-, two- or three-dimensional block of counts or values, with the
// description of the measurement on each axis.
//
// Histograms keep one per histogram and fill it event by event (PrepareEventAccumulation, then
// AccumulateEvent per event); plots keep them as their binned data; CSmartData pairs a raw and a
// smoothed one.  The block is one contiguous array of doubles, x-major: element (i, j, k) lies at
// (i * y + j) * z + k.  Two-dimensional data have a row pointer per x index, three-dimensional
// data a row pointer per (x, y) pair and a plane pointer per x index into the row pointers.
//
// Every change of the values ends with the data-changed notification (DATA_CHANGED, to all
// partners, no packet) and a step of the change counter; code that writes straight into the block
// through the row pointers does both itself when it has finished.  A linked CData answers the
// notification of its partner by copying it, so that the two keep equal contents.
//
// The values travel through archives in the byte-array property DataBytes: big-endian doubles in
// storage order, filled just before the children are written and emptied again afterwards.

#include "SmartSystem/CSmartObject.h"
#include "mathematics/CMatrix.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>

#include <memory>

class CParamInfo;
class CSmartTransform;
class CTransformation;

class CData : public CSmartObject
{
    ZV_CLASS(CData)
    Q_DECLARE_TR_FUNCTIONS(CData)

public:
    // Registered property keys, in registration order.
    static constexpr qint32 kNumDimensionsKey = zv::KeyIdOf("NumDimensions");
    static constexpr qint32 kCompleteFCSFileNameKey = zv::KeyIdOf("CompleteFCSFileName");
    static constexpr qint32 kFCSFileNameKey = zv::KeyIdOf("FCSFileName");
    static constexpr qint32 kDataUsedKey = zv::KeyIdOf("DataUsed");
    static constexpr qint32 kXParameterKey = zv::KeyIdOf("XParameter");
    static constexpr qint32 kYParameterKey = zv::KeyIdOf("YParameter");
    static constexpr qint32 kZParameterKey = zv::KeyIdOf("ZParameter");
    static constexpr qint32 kXOverrideLinearRangeKey = zv::KeyIdOf("XOverrideLinearRange");
    static constexpr qint32 kYOverrideLinearRangeKey = zv::KeyIdOf("YOverrideLinearRange");
    static constexpr qint32 kZOverrideLinearRangeKey = zv::KeyIdOf("ZOverrideLinearRange");
    static constexpr qint32 kXDataResolutionKey = zv::KeyIdOf("XDataResolution");
    static constexpr qint32 kYDataResolutionKey = zv::KeyIdOf("YDataResolution");
    static constexpr qint32 kZDataResolutionKey = zv::KeyIdOf("ZDataResolution");
    static constexpr qint32 kUpdateFlagKey = zv::KeyIdOf("UpdateFlag");
    static constexpr qint32 kGateModeKey = zv::KeyIdOf("GateMode");
    static constexpr qint32 kRegionGateIndexKey = zv::KeyIdOf("RegionGateIndex");
    static constexpr qint32 kClusterEventOnKey = zv::KeyIdOf("ClusterEventOn");
    static constexpr qint32 kGateColorKey = zv::KeyIdOf("GateColor");
    static constexpr qint32 kAccumulateEventsKey = zv::KeyIdOf("AccumulateEvents");
    static constexpr qint32 kNumberToAccumulateKey = zv::KeyIdOf("NumberToAccumulate");
    static constexpr qint32 kDataBytesKey = zv::KeyIdOf("DataBytes");
    static constexpr qint32 kSerializeDataKey = zv::KeyIdOf("SerializeData");

    // The values changed; sent to all partners with type -1 and no packet.
    static constexpr qint64 DATA_CHANGED = s_commandBase + 0;

    // Values of GateMode.
    enum GateMode : qint32 { kAllEvents = 0, kRegionEvents = 1, kGateEvents = 2 };

    // The largest block that is allocated, in elements (1 GiB of doubles).  Larger sizes fail
    // like an allocation that the memory cannot serve, so that sizes read from a damaged file
    // never claim memory on that scale.
    static constexpr quint64 kMaxElements = quint64(1) << 27;

    // The part of an axis's display transformation that counting needs: the linear map from
    // transformed values onto bin positions, (t - transformedLow) * scaleFactor + lowScale.
    // The filling code takes it from the axis's transformation before it counts; the identity
    // (values already in bin units) until then.
    struct AxisScale
    {
        double transformedLow = 0.0;
        double scaleFactor = 1.0;
        double lowScale = 0.0;

        double ToScale(double transformed) const { return (transformed - transformedLow) * scaleFactor + lowScale; }
    };

    // What a kept event records of the cluster the event belongs to: its identifier, its colour
    // word and its percent, each kept as a double.
    struct ClusterRecord
    {
        quint64 identifier = 0;
        quint32 colour = 0;
        double percent = 0.0;
    };

    // Maximum, minimum and sum of a box of elements.
    struct RangeStatistics
    {
        double maximum = 0.0;
        double minimum = 0.0;
        double sum = 0.0;
    };

    CData();
    CData(const QString& name, const QString& description);
    CData(int x, int y, int z);
    ~CData() override;

    // --- The block ----------------------------------------------------------------------------

    // Sizes the block to x * y * z zeros (see the source file); nothing happens when the block in
    // place already has this shape.
    void SetDimensions(int x, int y, int z);
    // Deletes the block; the three resolutions become 1.
    void FreeData();
    // Every value 0.
    void ClearData();
    // Copies the source's values into this block, as many as both hold.
    virtual void CopyData(CData* source);
    bool HasData() const { return m_values != nullptr; }

    int GetXSize() const { return m_xSize; }
    int GetYSize() const { return m_ySize; }
    int GetZSize() const { return m_zSize; }
    int GetDimensions() const { return m_dimensions; }
    int GetAllocatedDimensions() const { return m_allocatedDimensions; }
    // The shape of the block in place (0 without block).
    int GetAllocatedX() const { return m_allocatedX; }
    int GetAllocatedY() const { return m_allocatedY; }
    int GetAllocatedZ() const { return m_allocatedZ; }
    quint64 GetElementCount() const { return m_elementCount; }
    int GetChangeCounter() const { return m_changeCounter; }
    // Sends the data-changed notification and steps the change counter.
    void NotifyDataChanged();

    double* GetValues() { return m_values.get(); }
    const double* GetValues() const { return m_values.get(); }
    // Two dimensions: one per x index; three dimensions: one per (x, y) pair.  Null for one
    // dimension and without block.
    double** GetRows() { return m_rows.get(); }
    // Three dimensions only: one per x index, pointing into the row pointers.
    double*** GetPlanes() { return m_planes.get(); }
    int GetRowCount() const { return m_rowCount; }
    int GetPlaneCount() const { return m_planeCount; }
    // The position of element (i, j, k) in the block.
    qint64 IndexOf(int i, int j, int k) const
    {
        return (qint64(i) * m_allocatedY + j) * m_allocatedZ + k;
    }

    // --- Counting events ----------------------------------------------------------------------

    // Parameters valid: every used axis reads a column below parameterCount.
    bool CheckParameters(int parameterCount);
    bool AreParametersValid() const { return m_parametersValid; }
    // The bin mapping of axis 0 (x), 1 (y) or 2 (z).
    void SetAxisScale(int axis, const AxisScale& scale);
    // Takes the bin mapping of the axis from a computed transformation, which the filling code
    // acquires from the axis's transform before it counts.
    void SetAxisScale(int axis, const CTransformation& transformation);
    const AxisScale& GetAxisScale(int axis) const;
    // Sizes the event matrix when events are kept (see the source file).
    void PrepareEventAccumulation(int firstRows, int fallbackRows);
    // Counts one event: eventValues is its row of transformed values, indexed by the parameter
    // keys; cluster may be null.  No allocation and no lookup happen here.
    void AccumulateEvent(const float* eventValues, const ClusterRecord* cluster)
    {
        switch (m_dimensions) {
        case 1: AccumulateEvent1(eventValues, cluster); break;
        case 2: AccumulateEvent2(eventValues, cluster); break;
        case 3: AccumulateEvent3(eventValues, cluster); break;
        default: break;
        }
        if (m_accumulateEvents)
            ++m_eventIndex;
    }
    int GetEventIndex() const { return m_eventIndex; }
    const CMatrix<double>& GetEventMatrix() const { return m_eventMatrix; }

    // --- Reading ------------------------------------------------------------------------------

    // Maximum, minimum and sum over the box [x0, x1] x [y0, y1] x [z0, z1]; a last index of 0
    // means the last index of the axis; skipEdges leaves out the first and the last bin of each
    // axis.  An empty box gives zeros.
    RangeStatistics GetRangeStatistics(bool skipEdges, int x0, int x1, int y0 = 0, int y1 = 0, int z0 = 0, int z1 = 0);
    const RangeStatistics& GetLastRangeStatistics() const { return m_lastStatistics; }
    // One dimension: the fractional bin position below which percent % of the total lies.
    double GetPercentilePosition(double percent) const;

    CParamInfo* GetXInfo() const { return m_xInfo; }
    CParamInfo* GetYInfo() const { return m_yInfo; }
    CParamInfo* GetZInfo() const { return m_zInfo; }
    // The display transform of axis 0 (x), 1 (y) or 2 (z): the children "X Transform", ...
    CSmartTransform* GetAxisTransform(int axis) const;

    // --- Moving the values through archives ---------------------------------------------------

    // The values in storage order as big-endian doubles (data stream version 8); empty without
    // block.
    QByteArray ValuesToBytes() const;
    // Reads min(bytes / 8, element count) doubles into the block with the stream version given;
    // values the bytes do not reach stay as they are.  The number read.
    quint64 ValuesFromBytes(const QByteArray& bytes, int streamVersion);
    // The record of old documents: an unsigned 64-bit count and that many doubles.  Reads no more
    // values than the block holds and than the bytes left in the stream can carry, and skips the
    // stored values beyond the block.  False, with the stream's status set, when the count
    // claims more bytes than are left.
    bool ReadCountedValues(QDataStream& stream);

    // --- Overrides ----------------------------------------------------------------------------

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CopyFrom(CDumbObject* source) override;
    // After the properties of an object of class version 0: its values and transform records.
    void SerializeExtraData(CArchive& archive) override;
    void PrepareSerialize(CArchive& archive) override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

    // The steps of moving the values through an archive: DataBytes filled before the properties
    // are written and emptied after the children; after reading an object of a class version
    // above 0, the block sized from the read resolutions and filled from DataBytes.
    void PrepareValuesForSaving();
    void FinishValuesSaved();
    void RestoreValuesAfterLoading(quint16 storedVersion, int streamVersion);
    // The record that follows the properties of an object of class version 0: the block sized
    // from the read resolutions, then in a binary archive the counted values and the records of
    // the X, Y and Z transforms.  Raises 9 for a count beyond the bytes left.
    void ReadVersion0Record(CArchive& archive);

private:
    // Makes the axis transform map onto 0 .. size.
    void FitTransformToSize(int axis, int size);
    void SetUp();
    void ReadMirrors();
    // The row of the event being counted in the event matrix, or null when it is not kept.
    double* KeptEventRow()
    {
        if (!m_accumulateEvents || m_eventIndex >= m_eventMatrix.GetRows() || m_eventMatrix.IsEmpty())
            return nullptr;
        return m_eventMatrix[m_eventIndex];
    }
    static void KeepCluster(double* row, int first, const ClusterRecord* cluster)
    {
        if (!cluster)
            return;
        row[first] = double(cluster->identifier);
        row[first + 1] = double(cluster->colour);
        row[first + 2] = cluster->percent;
    }
    // Bin of an axis for one event, or -1 outside the axis.
    static int BinOf(const AxisScale& scale, float value, int size)
    {
        const double position = scale.ToScale(value);
        // The comparison also refuses NaN.
        if (!(position >= 0.0) || !(position < double(size)))
            return -1;
        return int(position);
    }
    void AccumulateEvent1(const float* values, const ClusterRecord* cluster);
    void AccumulateEvent2(const float* values, const ClusterRecord* cluster);
    void AccumulateEvent3(const float* values, const ClusterRecord* cluster);

    int m_xSize = 0;
    int m_ySize = 0;
    int m_zSize = 0;
    int m_changeCounter = 0;
    int m_dimensions = 1;
    int m_xParameter = 0;
    int m_yParameter = -1;
    int m_zParameter = -1;
    quint64 m_elementCount = 0;
    int m_allocatedDimensions = 0;
    int m_allocatedX = 0;
    int m_allocatedY = 0;
    int m_allocatedZ = 0;
    int m_rowCount = 0;
    int m_planeCount = 0;
    std::unique_ptr<double[]> m_values;
    std::unique_ptr<double*[]> m_rows;
    std::unique_ptr<double**[]> m_planes;
    bool m_accumulateEvents = false;
    int m_eventIndex = 0;
    CMatrix<double> m_eventMatrix;
    RangeStatistics m_lastStatistics;
    CParamInfo* m_xInfo = nullptr;
    CParamInfo* m_yInfo = nullptr;
    CParamInfo* m_zInfo = nullptr;
    CSmartTransform* m_transforms[3] = {nullptr, nullptr, nullptr};
    AxisScale m_scales[3];
    bool m_parametersValid = false;
    bool m_sendingDataChanged = false;
};
