#include "Analysis/CRegionDefinition.h"

#include "SmartSystem/CArchive.h"

#include <algorithm>

ZV_REGISTER_CLASS(CRegionDefinition, CDumbObject);
ZV_REGISTER_PROPERTY_KEY(CRegionDefinition::kParameterDynamicRangeKey, "ParameterDynamicRange", PropertyType::Real,
                         0.0);

CRegionDefinition::CRegionDefinition() = default;

void CRegionDefinition::SetParameters(const QList<int>& parameters)
{
    const qsizetype before = m_parameters.size();
    const qsizetype after = parameters.size();
    m_parameters = parameters;
    const double range = GetDoubleProperty(kParameterDynamicRangeKey);
    const int rows = m_vertices.IsEmpty() ? 0 : m_vertices.GetRows();
    const int cols = m_vertices.IsEmpty() ? 0 : m_vertices.GetCols();
    auto x = [&](int row) { return row < rows && cols > 0 ? m_vertices[row][0] : 0.0; };

    if (before == 1 && after == 2) {
        // The interval becomes the rectangle over it from 0 to the top of the range.
        const double x0 = x(0);
        const double x1 = x(1);
        m_vertices.SetSize(4, 2, true, true);
        const double corners[4][2] = {{x0, 0.0}, {x1, 0.0}, {x1, range}, {x0, range}};
        for (int r = 0; r < 4; ++r) {
            m_vertices[r][0] = corners[r][0];
            m_vertices[r][1] = corners[r][1];
        }
    } else if (before == 2 && after == 1) {
        // The x extent, clipped to 0 .. range: the smallest x starts at the range and the largest
        // at 0.
        double low = range;
        double high = 0.0;
        for (int r = 0; r < rows; ++r) {
            low = std::min(low, x(r));
            high = std::max(high, x(r));
        }
        m_vertices.SetSize(2, 2, true, true);
        m_vertices[0][0] = low;
        m_vertices[1][0] = high;
    }
}

void CRegionDefinition::WriteExtraRecord(QDataStream& stream) const
{
    CMatrix<double> copy = m_vertices;
    copy.SetFirstTag(m_firstInteger);
    copy.SetSecondTag(m_secondInteger);
    copy.Serialize(stream, true);
    stream << qint32(m_parameters.size());
    for (int p : m_parameters)
        stream << qint32(p);
}

bool CRegionDefinition::ReadExtraRecord(QDataStream& stream)
{
    // The matrix part checks its own shape against the bytes left.
    CMatrix<double> vertices;
    if (!vertices.Serialize(stream, false))
        return false;
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return false;
    QIODevice* device = stream.device();
    const bool tooLong = device && !device->isSequential() && qint64(count) * 4 > device->bytesAvailable();
    if (count < 0 || tooLong) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    QList<int> parameters;
    for (qint32 n = 0; n < count; ++n) {
        qint32 p = 0;
        stream >> p;
        if (stream.status() != QDataStream::Ok)
            return false;
        parameters.append(p);
    }
    m_vertices = vertices;
    m_firstInteger = vertices.GetFirstTag();
    m_secondInteger = vertices.GetSecondTag();
    m_parameters = parameters;
    return true;
}

void CRegionDefinition::SerializeExtraData(CArchive& archive)
{
    CDumbObject::SerializeExtraData(archive);
    // The record travels in the binary data stream only; an XML archive carries none.
    QDataStream* stream = archive.GetDataStream();
    if (archive.IsXml() || !stream)
        return;
    if (archive.IsStoring())
        WriteExtraRecord(*stream);
    else if (!ReadExtraRecord(*stream))
        throw CSerializeError::Set(CSerializeError::kBadFileFormat, tr("The region geometry is damaged."));
}

QString CRegionDefinition::GetSourceFileName()
{
    return QStringLiteral("mathematics");
}
