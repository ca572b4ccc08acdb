#include "Data/CData.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Data/CParamInfo.h"

#include <QtCore/QBuffer>

#include <algorithm>
#include <limits>
#include <new>

ZV_REGISTER_CLASS(CData, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CData::kNumDimensionsKey, "NumDimensions", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(CData::kCompleteFCSFileNameKey, "CompleteFCSFileName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CData::kFCSFileNameKey, "FCSFileName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CData::kDataUsedKey, "DataUsed", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CData::kXParameterKey, "XParameter", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CData::kYParameterKey, "YParameter", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CData::kZParameterKey, "ZParameter", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CData::kXOverrideLinearRangeKey, "XOverrideLinearRange", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CData::kYOverrideLinearRangeKey, "YOverrideLinearRange", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CData::kZOverrideLinearRangeKey, "ZOverrideLinearRange", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CData::kXDataResolutionKey, "XDataResolution", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(CData::kYDataResolutionKey, "YDataResolution", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(CData::kZDataResolutionKey, "ZDataResolution", PropertyType::Integer, 1);
ZV_REGISTER_PROPERTY_KEY(CData::kUpdateFlagKey, "UpdateFlag", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CData::kGateModeKey, "GateMode", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CData::kRegionGateIndexKey, "RegionGateIndex", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CData::kClusterEventOnKey, "ClusterEventOn", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CData::kGateColorKey, "GateColor", PropertyType::Colour, 0xFF000000u);
ZV_REGISTER_PROPERTY_KEY(CData::kAccumulateEventsKey, "AccumulateEvents", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CData::kNumberToAccumulateKey, "NumberToAccumulate", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CData::kDataBytesKey, "DataBytes", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(CData::kSerializeDataKey, "SerializeData", PropertyType::Switch, true);

namespace {

// Values in DataBytes are written with this data stream version whatever the archive uses.
constexpr int kValuesStreamVersion = 8;

}  // namespace

CData::CData() : CSmartObject(QStringLiteral("Data"), QString())
{
    SetUp();
}

CData::CData(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUp();
}

CData::CData(int x, int y, int z) : CSmartObject(QStringLiteral("Data"), QString())
{
    SetUp();
    SetDimensions(x, y, z);
}

CData::~CData() = default;

void CData::SetUp()
{
    // Changes of these keys refresh the mirrors, whether set here, loaded or copied.
    static CFirstConstruction described;
    described.Run([] {
        zv::MarkKeysNotifying({kNumDimensionsKey, kXParameterKey, kYParameterKey, kZParameterKey, kXDataResolutionKey,
                               kYDataResolutionKey, kZDataResolutionKey, kAccumulateEventsKey});
    });
    CreateChildren();
    SetStringProperty(kFileDescriptionKey, QStringLiteral("Binary Histogram Data"), kSilent);
    SetBoolProperty(kUpdateFlagKey, true, kSilent);
    ReadMirrors();
}

void CData::ReadMirrors()
{
    m_dimensions = GetIntProperty(kNumDimensionsKey);
    m_xParameter = GetIntProperty(kXParameterKey);
    m_yParameter = GetIntProperty(kYParameterKey);
    m_zParameter = GetIntProperty(kZParameterKey);
    m_xSize = GetIntProperty(kXDataResolutionKey);
    m_ySize = GetIntProperty(kYDataResolutionKey);
    m_zSize = GetIntProperty(kZDataResolutionKey);
    m_accumulateEvents = GetBoolProperty(kAccumulateEventsKey);
}

void CData::CreateChildren()
{
    CSmartObject::CreateChildren();
    auto ensure = [this](const QString& name) {
        if (auto* existing = dynamic_cast<CParamInfo*>(GetChild(name)))
            return existing;
        auto* info = new CParamInfo(name, QString());
        // Fixed children: a document read without them keeps them.
        info->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        AddChild(info);
        return info;
    };
    m_xInfo = ensure(QStringLiteral("X"));
    m_yInfo = ensure(QStringLiteral("Y"));
    m_zInfo = ensure(QStringLiteral("Z"));

    // One display transform per axis; it maps a value onto 0 .. size, the bin positions.
    const QString transformNames[3] = {QStringLiteral("X Transform"), QStringLiteral("Y Transform"),
                                       QStringLiteral("Z Transform")};
    for (int axis = 0; axis < 3; ++axis) {
        auto* transform = dynamic_cast<CSmartTransform*>(GetChild(transformNames[axis]));
        if (!transform) {
            transform = new CSmartTransform(transformNames[axis], 0.0, 10000.0, 100.0, 0.0, 100.0);
            transform->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
            AddChild(transform);
        }
        m_transforms[axis] = transform;
    }
}

CSmartTransform* CData::GetAxisTransform(int axis) const
{
    return axis >= 0 && axis < 3 ? m_transforms[axis] : nullptr;
}

// --- The block --------------------------------------------------------------------------------

void CData::SetDimensions(int x, int y, int z)
{
    // The allocated shape decides, not the mirrors: copying or loading properties updates the
    // mirrors before the block is resized.
    if (m_values && m_allocatedDimensions == GetIntProperty(kNumDimensionsKey) && m_allocatedX == x
        && m_allocatedY == y && m_allocatedZ == z && m_elementCount == quint64(x) * quint64(y) * quint64(z))
        return;

    FreeData();
    SetIntProperty(kXDataResolutionKey, x, kNotifyWhenKeyNotifies);
    SetIntProperty(kYDataResolutionKey, y, kNotifyWhenKeyNotifies);
    SetIntProperty(kZDataResolutionKey, z, kNotifyWhenKeyNotifies);

    // A shape that cannot be held leaves the object as FreeData left it.
    auto refuse = [this] {
        SetIntProperty(kXDataResolutionKey, 1, kNotifyWhenKeyNotifies);
        SetIntProperty(kYDataResolutionKey, 1, kNotifyWhenKeyNotifies);
        SetIntProperty(kZDataResolutionKey, 1, kNotifyWhenKeyNotifies);
    };
    if (x < 1 || y < 1 || z < 1) {
        refuse();
        return;
    }
    const quint64 count = quint64(x) * quint64(y) * quint64(z);
    if (count > kMaxElements) {
        refuse();
        return;
    }
    std::unique_ptr<double[]> values(new (std::nothrow) double[count]());
    std::unique_ptr<double*[]> rows;
    std::unique_ptr<double**[]> planes;
    int dimensions = 1;
    if (values && y > 1 && z == 1) {
        dimensions = 2;
        rows.reset(new (std::nothrow) double*[std::size_t(x)]);
        if (rows) {
            for (int i = 0; i < x; ++i)
                rows[i] = values.get() + qint64(i) * y;
        }
    } else if (values && z > 1) {
        dimensions = 3;
        const qint64 rowCount = qint64(x) * y;
        rows.reset(new (std::nothrow) double*[std::size_t(rowCount)]);
        planes.reset(new (std::nothrow) double**[std::size_t(x)]);
        if (rows && planes) {
            for (qint64 r = 0; r < rowCount; ++r)
                rows[r] = values.get() + r * z;
            for (int i = 0; i < x; ++i)
                planes[i] = rows.get() + qint64(i) * y;
        }
    }
    if (!values || (dimensions >= 2 && !rows) || (dimensions == 3 && !planes)) {
        refuse();
        return;
    }

    m_values = std::move(values);
    m_rows = std::move(rows);
    m_planes = std::move(planes);
    m_elementCount = count;
    m_allocatedX = x;
    m_allocatedY = y;
    m_allocatedZ = z;
    m_allocatedDimensions = dimensions;
    m_rowCount = dimensions == 2 ? x : (dimensions == 3 ? x * y : 0);
    m_planeCount = dimensions == 3 ? x : 0;
    SetIntProperty(kNumDimensionsKey, dimensions, kNotifyWhenKeyNotifies);
    NotifyDataChanged();
}

void CData::FreeData()
{
    m_values.reset();
    m_rows.reset();
    m_planes.reset();
    m_elementCount = 0;
    m_allocatedDimensions = 0;
    m_allocatedX = m_allocatedY = m_allocatedZ = 0;
    m_rowCount = m_planeCount = 0;
    SetIntProperty(kXDataResolutionKey, 1, kNotifyWhenKeyNotifies);
    SetIntProperty(kYDataResolutionKey, 1, kNotifyWhenKeyNotifies);
    SetIntProperty(kZDataResolutionKey, 1, kNotifyWhenKeyNotifies);
    NotifyDataChanged();
}

void CData::ClearData()
{
    if (m_values)
        std::fill(m_values.get(), m_values.get() + m_elementCount, 0.0);
    NotifyDataChanged();
}

void CData::CopyData(CData* source)
{
    if (source && source != this && m_values && source->m_values) {
        const quint64 count = std::min(source->m_elementCount, m_elementCount);
        std::copy(source->m_values.get(), source->m_values.get() + count, m_values.get());
    }
    NotifyDataChanged();
}

void CData::NotifyDataChanged()
{
    const bool wasSending = m_sendingDataChanged;
    m_sendingDataChanged = true;
    Notify(DATA_CHANGED, kNotifyPlain, nullptr);
    m_sendingDataChanged = wasSending;
    ++m_changeCounter;
}

// --- Counting events --------------------------------------------------------------------------

bool CData::CheckParameters(int parameterCount)
{
    auto valid = [parameterCount](int parameter) { return parameter >= 0 && parameter < parameterCount; };
    bool ok = valid(m_xParameter);
    if (m_dimensions >= 2)
        ok = ok && valid(m_yParameter);
    if (m_dimensions >= 3)
        ok = ok && valid(m_zParameter);
    m_parametersValid = ok;
    return ok;
}

void CData::SetAxisScale(int axis, const AxisScale& scale)
{
    if (axis >= 0 && axis < 3)
        m_scales[axis] = scale;
}

void CData::SetAxisScale(int axis, const CTransformation& transformation)
{
    SetAxisScale(axis, AxisScale{transformation.transformedLow, transformation.scaleFactor, transformation.lowScale});
}

void CData::FitTransformToSize(int axis, int size)
{
    if (CSmartTransform* transform = GetAxisTransform(axis))
        transform->SetDoubleProperty(CSmartTransform::kHighScaleRangeKey, double(size), kNotifyWhenKeyNotifies);
}

const CData::AxisScale& CData::GetAxisScale(int axis) const
{
    return m_scales[std::clamp(axis, 0, 2)];
}

void CData::PrepareEventAccumulation(int firstRows, int fallbackRows)
{
    if (!m_accumulateEvents)
        return;
    m_eventMatrix.Free();
    m_eventIndex = 0;
    const int proposed = GetIntProperty(kNumberToAccumulateKey);
    const int columns = std::max(m_dimensions, 1) + 3;
    auto size = [this, columns](int rows) {
        try {
            return m_eventMatrix.SetSize(rows, columns, true, true);
        } catch (const std::bad_alloc&) {
            m_eventMatrix.Free();
            return false;
        }
    };
    if (size(proposed >= 0 ? proposed : firstRows))
        return;
    if (size(proposed >= 0 ? proposed : fallbackRows))
        return;
    SetBoolProperty(kAccumulateEventsKey, false, kNotifyWhenKeyNotifies);
}

// The event loops read the allocated shape, which the block always has, rather than the
// resolution mirrors, which a property edit can move away from the block.
void CData::AccumulateEvent1(const float* values, const ClusterRecord* cluster)
{
    if (m_allocatedDimensions != 1)
        return;
    const float x = values[m_xParameter];
    const int i = BinOf(m_scales[0], x, m_allocatedX);
    if (i < 0)
        return;
    m_values[i] += 1.0;
    if (double* row = KeptEventRow()) {
        row[0] = x;
        KeepCluster(row, 1, cluster);
    }
}

void CData::AccumulateEvent2(const float* values, const ClusterRecord* cluster)
{
    if (m_allocatedDimensions != 2)
        return;
    const float x = values[m_xParameter];
    const float y = values[m_yParameter];
    const int i = BinOf(m_scales[0], x, m_allocatedX);
    const int j = BinOf(m_scales[1], y, m_allocatedY);
    if (i < 0 || j < 0)
        return;
    m_rows[i][j] += 1.0;
    if (double* row = KeptEventRow()) {
        row[0] = x;
        row[1] = y;
        KeepCluster(row, 2, cluster);
    }
}

void CData::AccumulateEvent3(const float* values, const ClusterRecord* cluster)
{
    if (m_allocatedDimensions != 3)
        return;
    const float x = values[m_xParameter];
    const float y = values[m_yParameter];
    const float z = values[m_zParameter];
    const int i = BinOf(m_scales[0], x, m_allocatedX);
    const int j = BinOf(m_scales[1], y, m_allocatedY);
    const int k = BinOf(m_scales[2], z, m_allocatedZ);
    if (i < 0 || j < 0 || k < 0)
        return;
    m_planes[i][j][k] += 1.0;
    if (double* row = KeptEventRow()) {
        row[0] = x;
        row[1] = y;
        row[2] = z;
        KeepCluster(row, 3, cluster);
    }
}

// --- Reading ----------------------------------------------------------------------------------

CData::RangeStatistics CData::GetRangeStatistics(bool skipEdges, int x0, int x1, int y0, int y1, int z0, int z1)
{
    RangeStatistics result;
    if (!m_values) {
        m_lastStatistics = result;
        return result;
    }
    const int s = skipEdges ? 1 : 0;
    // Axes the block does not use have the single index 0.
    auto range = [s](int a0, int a1, int size, bool used, int& first, int& last) {
        if (!used) {
            first = last = 0;
            return;
        }
        first = std::max(a0, s);
        last = a1 == 0 ? size - 1 - s : std::min(a1, size - 1 - s);
    };
    int xFirst, xLast, yFirst, yLast, zFirst, zLast;
    range(x0, x1, m_allocatedX, true, xFirst, xLast);
    range(y0, y1, m_allocatedY, m_allocatedDimensions >= 2, yFirst, yLast);
    range(z0, z1, m_allocatedZ, m_allocatedDimensions >= 3, zFirst, zLast);
    if (xFirst > xLast || yFirst > yLast || zFirst > zLast) {
        // A box without elements.
        m_lastStatistics = result;
        return result;
    }
    const double start = m_values[IndexOf(xFirst, yFirst, zFirst)];
    result.maximum = start;
    result.minimum = start;
    for (int i = xFirst; i <= xLast; ++i) {
        for (int j = yFirst; j <= yLast; ++j) {
            const double* line = m_values.get() + IndexOf(i, j, 0);
            for (int k = zFirst; k <= zLast; ++k) {
                const double v = line[k];
                result.sum += v;
                result.maximum = std::max(result.maximum, v);
                result.minimum = std::min(result.minimum, v);
            }
        }
    }
    m_lastStatistics = result;
    return result;
}

double CData::GetPercentilePosition(double percent) const
{
    if (!m_values || m_allocatedDimensions != 1)
        return 0.0;
    const int n = m_allocatedX;
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += m_values[i];
    if (!(total > 0.0))
        return 0.0;
    if (percent <= 0.0) {
        for (int i = 0; i < n; ++i) {
            if (m_values[i] > 0.0)
                return i;
        }
        return 0.0;
    }
    const double target = percent * total / 100.0;
    double running = 0.0;
    for (int i = 0; i < n; ++i) {
        running += m_values[i];
        if (target <= running) {
            if (m_values[i] == 0.0)
                return i + 1;
            return i + 1 - (running - target) / m_values[i];
        }
    }
    return n - 1;
}

// --- Moving the values through archives -------------------------------------------------------

QByteArray CData::ValuesToBytes() const
{
    QByteArray bytes;
    if (!m_values)
        return bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(kValuesStreamVersion);
    for (quint64 n = 0; n < m_elementCount; ++n)
        stream << m_values[n];
    return bytes;
}

quint64 CData::ValuesFromBytes(const QByteArray& bytes, int streamVersion)
{
    if (!m_values)
        return 0;
    const quint64 count = std::min(quint64(bytes.size()) / sizeof(double), m_elementCount);
    QDataStream stream(bytes);
    stream.setVersion(streamVersion);
    quint64 read = 0;
    for (; read < count; ++read) {
        double v = 0.0;
        stream >> v;
        if (stream.status() != QDataStream::Ok)
            break;
        m_values[read] = v;
    }
    return read;
}

bool CData::ReadCountedValues(QDataStream& stream)
{
    quint64 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return false;
    // A count that claims more values than the stream holds marks a damaged record: nothing of
    // it is taken.
    if (QIODevice* device = stream.device(); device && !device->isSequential()) {
        const quint64 left = quint64(std::max<qint64>(device->bytesAvailable(), 0));
        if (count > left / sizeof(double)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
    }
    const quint64 taken = m_values ? std::min(count, m_elementCount) : 0;
    for (quint64 n = 0; n < taken; ++n) {
        double v = 0.0;
        stream >> v;
        if (stream.status() != QDataStream::Ok)
            return false;
        m_values[n] = v;
    }
    // The stored values beyond the block are passed over.
    quint64 surplus = (count - taken) * sizeof(double);
    constexpr quint64 kChunk = quint64(std::numeric_limits<int>::max() / 2);
    while (surplus > 0) {
        const int step = int(std::min(surplus, kChunk));
        if (stream.skipRawData(step) != step) {
            stream.setStatus(QDataStream::ReadPastEnd);
            return false;
        }
        surplus -= quint64(step);
    }
    return true;
}

void CData::PrepareValuesForSaving()
{
    if (m_values && GetBoolProperty(kSerializeDataKey))
        SetByteArrayProperty(kDataBytesKey, ValuesToBytes(), kSilent);
}

void CData::FinishValuesSaved()
{
    SetByteArrayProperty(kDataBytesKey, QByteArray(), kSilent);
}

void CData::RestoreValuesAfterLoading(quint16 storedVersion, int streamVersion)
{
    if (storedVersion == 0)
        return;
    SetDimensions(GetIntProperty(kXDataResolutionKey), GetIntProperty(kYDataResolutionKey),
                  GetIntProperty(kZDataResolutionKey));
    if (GetBoolProperty(kSerializeDataKey))
        ValuesFromBytes(GetByteArrayProperty(kDataBytesKey), streamVersion);
    NotifyDataChanged();
    SetByteArrayProperty(kDataBytesKey, QByteArray(), kSilent);
}

// --- Overrides --------------------------------------------------------------------------------

bool CData::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == DATA_CHANGED) {
        if (auto* partner = dynamic_cast<CData*>(sender); partner && partner != this) {
            // The copy announces itself in turn; the object whose change started it is still
            // sending and does not copy back.
            if (!m_sendingDataChanged)
                CopyFrom(partner);
            return true;
        }
    }
    return CSmartObject::OnNotify(sender, id, code, packet);
}

void CData::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* idValue = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (idValue) {
        const qint32 id = idValue->toInt();
        switch (id) {
        case kNumDimensionsKey: m_dimensions = GetIntProperty(id); break;
        case kXParameterKey: m_xParameter = GetIntProperty(id); break;
        case kYParameterKey: m_yParameter = GetIntProperty(id); break;
        case kZParameterKey: m_zParameter = GetIntProperty(id); break;
        case kXDataResolutionKey: m_xSize = GetIntProperty(id); FitTransformToSize(0, m_xSize); break;
        case kYDataResolutionKey: m_ySize = GetIntProperty(id); FitTransformToSize(1, m_ySize); break;
        case kZDataResolutionKey: m_zSize = GetIntProperty(id); FitTransformToSize(2, m_zSize); break;
        case kAccumulateEventsKey: m_accumulateEvents = GetBoolProperty(id); break;
        default: break;
        }
    }
    CSmartObject::OnPropertyChanged(packet);
}

void CData::CopyFrom(CDumbObject* source)
{
    if (!source || source == this)
        return;
    CSmartObject::CopyFrom(source);
    if (auto* data = dynamic_cast<CData*>(source)) {
        SetDimensions(data->GetIntProperty(kXDataResolutionKey), data->GetIntProperty(kYDataResolutionKey),
                      data->GetIntProperty(kZDataResolutionKey));
        CopyData(data);
    }
}

void CData::SerializeExtraData(CArchive& archive)
{
    CSmartObject::SerializeExtraData(archive);
    if (archive.IsLoading() && archive.GetObjectVersion() == 0)
        ReadVersion0Record(archive);
}

void CData::ReadVersion0Record(CArchive& archive)
{
    // Documents of class version 0 carry the values as a counted record right after the
    // properties, followed by the records of the X, Y and Z transforms.
    SetDimensions(GetIntProperty(kXDataResolutionKey), GetIntProperty(kYDataResolutionKey),
                  GetIntProperty(kZDataResolutionKey));
    if (!archive.IsXml() && archive.GetDataStream()) {
        if (!ReadCountedValues(*archive.GetDataStream()))
            throw CSerializeError::Set(CSerializeError::kBadFileFormat,
                                       tr("The values of %1 are damaged.").arg(GetName()));
        // The transforms read their records as objects of the same stored version, so that
        // they convert their older settings.
        for (CSmartTransform* transform : m_transforms) {
            if (transform)
                transform->Serialize(archive);
        }
    }
    NotifyDataChanged();
}

void CData::PrepareSerialize(CArchive& archive)
{
    CSmartObject::PrepareSerialize(archive);
    if (archive.IsStoring())
        PrepareValuesForSaving();
}

void CData::OnChildrenSerialized(CArchive& archive)
{
    CSmartObject::OnChildrenSerialized(archive);
    if (archive.IsStoring()) {
        FinishValuesSaved();
        return;
    }
    const int streamVersion = archive.GetStreamVersion() > 0 ? archive.GetStreamVersion() : kValuesStreamVersion;
    RestoreValuesAfterLoading(quint16(archive.GetObjectVersion()), streamVersion);
}

quint16 CData::GetClassVersion() const
{
    return 1;
}

QPixmap CData::GetClassIcon()
{
    return zv::ClassIcon<CData>();
}

QString CData::GetSourceFileName()
{
    return QStringLiteral("Data");
}
