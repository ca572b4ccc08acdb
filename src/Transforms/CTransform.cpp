#include "Transforms/CTransform.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CUtils.h"

#include <QtCore/QDataStream>

ZV_REGISTER_CLASS(CTransform, CDumbObject);

ZV_REGISTER_PROPERTY_KEY(CTransform::kXSrcLowKey, "XSrcLow", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CTransform::kXSrcHighKey, "XSrcHigh", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CTransform::kYSrcLowKey, "YSrcLow", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CTransform::kYSrcHighKey, "YSrcHigh", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CTransform::kXDstLowKey, "XDstLow", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CTransform::kXDstHighKey, "XDstHigh", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CTransform::kYDstLowKey, "YDstLow", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CTransform::kYDstHighKey, "YDstHigh", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CTransform::kClipOnKey, "ClipOn", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CTransform::kXClpLowKey, "XClpLow", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CTransform::kXClpHighKey, "XClpHigh", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CTransform::kYClpLowKey, "YClpLow", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(CTransform::kYClpHighKey, "YClpHigh", PropertyType::Real, 0.0);

namespace {

constexpr quint32 kWhenFlagged = CPropertyManager::kNotifyWhenKeyNotifies;

constexpr qint32 kCoordinateKeys[] = {
    CTransform::kXSrcLowKey, CTransform::kXSrcHighKey, CTransform::kYSrcLowKey, CTransform::kYSrcHighKey,
    CTransform::kXDstLowKey, CTransform::kXDstHighKey, CTransform::kYDstLowKey, CTransform::kYDstHighKey,
    CTransform::kXClpLowKey, CTransform::kXClpHighKey, CTransform::kYClpLowKey, CTransform::kYClpHighKey,
};

bool& firstConstruction()
{
    static bool first = true;
    return first;
}

CTransform::Matrix Identity()
{
    CTransform::Matrix m{};
    for (int i = 0; i < 4; ++i)
        m[std::size_t(i)][std::size_t(i)] = 1.0;
    return m;
}

// Clamps to [low, high], the low test first.
inline double Clip(double v, double low, double high)
{
    if (v < low)
        v = low;
    if (v > high)
        v = high;
    return v;
}

}  // namespace

CTransform::CTransform()
{
    if (firstConstruction()) {
        // A coordinate written with notification type 2 must always reach its member.
        for (const qint32 key : kCoordinateKeys) {
            if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key))
                descriptor->notifyChanges = true;
        }
        firstConstruction() = false;
    }
    Reset();
}

CTransform::~CTransform() = default;

double* CTransform::MemberOf(qint32 key)
{
    switch (key) {
    case kXSrcLowKey: return &m_xSrcLow;
    case kXSrcHighKey: return &m_xSrcHigh;
    case kYSrcLowKey: return &m_ySrcLow;
    case kYSrcHighKey: return &m_ySrcHigh;
    case kXDstLowKey: return &m_xDstLow;
    case kXDstHighKey: return &m_xDstHigh;
    case kYDstLowKey: return &m_yDstLow;
    case kYDstHighKey: return &m_yDstHigh;
    case kXClpLowKey: return &m_xClpLow;
    case kXClpHighKey: return &m_xClpHigh;
    case kYClpLowKey: return &m_yClpLow;
    case kYClpHighKey: return &m_yClpHigh;
    default: return nullptr;
    }
}

void CTransform::Reset()
{
    for (const qint32 key : kCoordinateKeys) {
        *MemberOf(key) = 0;
        SetDoubleProperty(key, 0.0, kWhenFlagged);
    }
    m_clipOn = false;
    SetBoolProperty(kClipOnKey, false, kWhenFlagged);
    UpdateScales();
    m_matrices.fill(Identity());
}

void CTransform::SetSourceRect(double x1, double y1, double x2, double y2)
{
    SetDoubleProperty(kXSrcLowKey, x1, kWhenFlagged);
    SetDoubleProperty(kXSrcHighKey, x2, kWhenFlagged);
    SetDoubleProperty(kYSrcLowKey, y1, kWhenFlagged);
    SetDoubleProperty(kYSrcHighKey, y2, kWhenFlagged);
    UpdateScales();
}

void CTransform::SetDestinationRect(double x1, double y1, double x2, double y2)
{
    SetDoubleProperty(kXDstLowKey, x1, kWhenFlagged);
    SetDoubleProperty(kXDstHighKey, x2, kWhenFlagged);
    SetDoubleProperty(kYDstLowKey, y1, kWhenFlagged);
    SetDoubleProperty(kYDstHighKey, y2, kWhenFlagged);
    SetDoubleProperty(kXClpLowKey, std::min(x1, x2), kWhenFlagged);
    SetDoubleProperty(kXClpHighKey, std::max(x1, x2), kWhenFlagged);
    SetDoubleProperty(kYClpLowKey, std::min(y1, y2), kWhenFlagged);
    SetDoubleProperty(kYClpHighKey, std::max(y1, y2), kWhenFlagged);
    // The clip switch is put in force together with its ranges.
    m_clipOn = !(x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0);
    SetBoolProperty(kClipOnKey, m_clipOn, kWhenFlagged);
    UpdateScales();
}

void CTransform::UpdateScales()
{
    m_xScale = m_xSrcHigh == m_xSrcLow ? 0.0 : (m_xDstHigh - m_xDstLow) / (m_xSrcHigh - m_xSrcLow);
    m_yScale = m_ySrcHigh == m_ySrcLow ? 0.0 : (m_yDstHigh - m_yDstLow) / (m_ySrcHigh - m_ySrcLow);
}

double CTransform::MapX(double x) const
{
    const double v = (x - m_xSrcLow) * m_xScale + m_xDstLow;
    return m_clipOn ? Clip(v, m_xClpLow, m_xClpHigh) : v;
}

double CTransform::MapY(double y) const
{
    const double v = (y - m_ySrcLow) * m_yScale + m_yDstLow;
    return m_clipOn ? Clip(v, m_yClpLow, m_yClpHigh) : v;
}

QRectF CTransform::MapRect(const QRectF& rectangle) const
{
    const double x1 = MapX(rectangle.x());
    const double y1 = MapY(rectangle.y());
    const double x2 = MapX(rectangle.x() + rectangle.width());
    const double y2 = MapY(rectangle.y() + rectangle.height());
    return {x1, y1, x2 - x1, y2 - y1};
}

void CTransform::MapIntRect(QRect& rectangle) const
{
    const int left = CUtils::RoundToInt(MapX(rectangle.left()));
    const int right = CUtils::RoundToInt(MapX(rectangle.right()));
    const int top = CUtils::RoundToInt(MapY(rectangle.top()));
    const int bottom = CUtils::RoundToInt(MapY(rectangle.bottom()));
    rectangle.setCoords(left, top, right, bottom);
}

void CTransform::CopyTransform(CDumbObject* source)
{
    CopyFrom(source);
    if (auto* other = dynamic_cast<CTransform*>(source); other && other != this) {
        for (const qint32 key : kCoordinateKeys)
            *MemberOf(key) = *other->MemberOf(key);
        m_clipOn = other->m_clipOn;
        m_matrices = other->m_matrices;
    }
    UpdateScales();
}

void CTransform::WriteMatrices(QDataStream& stream) const
{
    for (const Matrix& m : m_matrices)
        for (const auto& row : m)
            for (const double v : row)
                stream << v;
}

void CTransform::ReadMatrices(QDataStream& stream)
{
    std::array<Matrix, kMatrixCount> read{};
    for (Matrix& m : read)
        for (auto& row : m)
            for (double& v : row)
                stream >> v;
    // A short or damaged stream leaves the matrices as they were.
    if (stream.status() == QDataStream::Ok)
        m_matrices = read;
    UpdateScales();
}

namespace {

constexpr qint64 kMatrixValueCount = qint64(CTransform::kMatrixCount) * 16;
const QString kMatricesItem = QStringLiteral("Matrices");

}  // namespace

void CTransform::Serialize(CArchive& archive)
{
    CDumbObject::Serialize(archive);
    if (archive.IsLoading()) {
        // Read values reach the mirrors only for keys that announce changes; all of them follow.
        for (const qint32 key : kCoordinateKeys)
            *MemberOf(key) = GetDoubleProperty(key);
        m_clipOn = GetBoolProperty(kClipOnKey);
    }
    if (archive.IsXml()) {
        // The text form has no data stream: the 80 values go on one line, in the same order.
        if (archive.IsStoring()) {
            QStringList values;
            values.reserve(kMatrixValueCount);
            for (const Matrix& m : m_matrices)
                for (const auto& row : m)
                    for (const double v : row)
                        values.append(QString::number(v, 'g', 17));
            archive.WriteRawLine(CArchive::WriteStringItem(kMatricesItem, values.join(QLatin1Char(' '))));
            return;
        }
        const QString line = archive.ReadLine();
        const QStringList values = CArchive::ReadStringItem(kMatricesItem, line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::array<Matrix, kMatrixCount> read{};
        bool ok = values.size() == kMatrixValueCount;
        qsizetype i = 0;
        for (Matrix& m : read)
            for (auto& row : m)
                for (double& v : row)
                    if (ok)
                        v = values.at(i++).toDouble(&ok);
        if (!ok)
            throw CSerializeError::Set(CSerializeError::kBadXmlFormat,
                                       QStringLiteral("Object: ") + BuildObjectPath(this) + QLatin1Char(' ') + line.trimmed());
        m_matrices = read;
        UpdateScales();
        return;
    }
    QDataStream& stream = *archive.GetDataStream();
    if (archive.IsStoring()) {
        WriteMatrices(stream);
        return;
    }
    // Checked ahead, so that a short stream leaves the matrices as they were.
    archive.RequireBytes(kMatrixValueCount * qint64(sizeof(double)));
    ReadMatrices(stream);
    archive.CheckStream();
}

void CTransform::OnPropertyChanged(CDataTransfer* packet)
{
    CDumbObject::OnPropertyChanged(packet);
    const QVariant* idArg = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!idArg)
        return;
    const qint32 id = idArg->toInt();
    if (id == kClipOnKey)
        m_clipOn = GetBoolProperty(kClipOnKey);
    else if (double* member = MemberOf(id))
        *member = GetDoubleProperty(id);
}

QPixmap CTransform::GetClassIcon()
{
    return zv::ClassIcon<CTransform>();
}

QString CTransform::GetSourceFileName()
{
    return QStringLiteral("Transform");
}
