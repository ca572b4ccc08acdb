#include "StateModel/Document/ModelDocumentTables.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QtEndian>

namespace zv::modeldoc {

namespace {

constexpr quint32 kNullTextLength = 0xFFFFFFFFu;

// A writing stream in the tables' form over the bytes.
template <class Write>
QByteArray Pack(Write write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(kTableStreamVersion);
    stream.setByteOrder(QDataStream::BigEndian);
    write(stream);
    return bytes;
}

// Reads the bytes with read(stream, bytes left); false when read fails or the stream reports an
// error.
template <class Read>
bool Unpack(const QByteArray& bytes, Read read)
{
    if (bytes.isEmpty())
        return true;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    stream.setVersion(kTableStreamVersion);
    stream.setByteOrder(QDataStream::BigEndian);
    const auto left = [&buffer] { return buffer.size() - buffer.pos(); };
    return read(stream, left) && stream.status() == QDataStream::Ok;
}

// A count that entries of at least minimumEntryBytes each must fit in the bytes left.
template <class Left>
bool ReadCount(QDataStream& stream, Left left, qint64 minimumEntryBytes, qint32& count)
{
    stream >> count;
    return stream.status() == QDataStream::Ok && count >= 0 && qint64(count) * minimumEntryBytes <= left();
}

// A text of the stream form whose length is checked against the bytes left before it is read.
template <class Left>
bool ReadText(QDataStream& stream, Left left, QString& text)
{
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (length == kNullTextLength) {
        text = QString();
        return true;
    }
    if (length % 2 != 0 || qint64(length) > left())
        return false;
    QByteArray raw(qsizetype(length), Qt::Uninitialized);
    if (stream.readRawData(raw.data(), int(length)) != int(length))
        return false;
    text.resize(qsizetype(length / 2));
    const auto* in = reinterpret_cast<const uchar*>(raw.constData());
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromBigEndian<quint16>(in + 2 * i));
    return true;
}

}  // namespace

QByteArray PackFileIdTable(const FileIdTable& table)
{
    return Pack([&table](QDataStream& stream) {
        stream << qint32(table.size());
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            stream << qint32(it.key()) << it.value();
    });
}

QByteArray PackStatisticsTable(const StatisticsTable& table)
{
    return Pack([&table](QDataStream& stream) {
        stream << qint32(table.size());
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            stream << qint32(it.key()) << qint32(it.value());
    });
}

QByteArray PackIndexList(const QList<qint32>& indices)
{
    return Pack([&indices](QDataStream& stream) {
        stream << qint32(indices.size());
        for (const qint32 index : indices)
            stream << index;
    });
}

bool UnpackFileIdTable(const QByteArray& bytes, FileIdTable& table)
{
    table.clear();
    const bool ok = Unpack(bytes, [&table](QDataStream& stream, auto left) {
        qint32 count = 0;
        if (!ReadCount(stream, left, 8, count))
            return false;
        for (qint32 i = 0; i < count; ++i) {
            qint32 id = 0;
            QString name;
            stream >> id;
            if (stream.status() != QDataStream::Ok || !ReadText(stream, left, name))
                return false;
            table.insert(id, name);
        }
        return true;
    });
    if (!ok)
        table.clear();
    return ok;
}

bool UnpackStatisticsTable(const QByteArray& bytes, StatisticsTable& table)
{
    table.clear();
    const bool ok = Unpack(bytes, [&table](QDataStream& stream, auto left) {
        qint32 count = 0;
        if (!ReadCount(stream, left, 8, count))
            return false;
        for (qint32 i = 0; i < count; ++i) {
            qint32 id = 0;
            qint32 value = 0;
            stream >> id >> value;
            if (stream.status() != QDataStream::Ok)
                return false;
            table.insert(id, value);
        }
        return true;
    });
    if (!ok)
        table.clear();
    return ok;
}

bool UnpackIndexList(const QByteArray& bytes, QList<qint32>& indices)
{
    indices.clear();
    const bool ok = Unpack(bytes, [&indices](QDataStream& stream, auto left) {
        qint32 count = 0;
        if (!ReadCount(stream, left, 4, count))
            return false;
        indices.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            qint32 index = 0;
            stream >> index;
            indices.append(index);
        }
        return stream.status() == QDataStream::Ok;
    });
    if (!ok)
        indices.clear();
    return ok;
}

void WriteCompactMatrix(QDataStream& stream, const CMatrix<double>& matrix)
{
    const qint32 rows = matrix.IsEmpty() ? 0 : matrix.GetRows();
    const qint32 columns = matrix.IsEmpty() ? 0 : matrix.GetCols();
    stream << qint16(0) << rows << columns;
    for (qint32 r = 0; r < rows; ++r)
        for (qint32 c = 0; c < columns; ++c)
            stream << matrix[r][c];
    stream << qint32(matrix.GetFirstTag()) << qint32(matrix.GetSecondTag());
}

bool ReadCompactMatrix(QDataStream& stream, qint64 bytesLeft, CMatrix<double>& matrix)
{
    const auto fail = [&matrix] {
        matrix.Free();
        matrix.SetFirstTag(0);
        matrix.SetSecondTag(0);
        return false;
    };
    constexpr qint64 kHeaderBytes = 2 + 4 + 4;
    constexpr qint64 kTagBytes = 4 + 4;
    qint16 marker = 0;
    qint32 rows = 0;
    qint32 columns = 0;
    if (bytesLeft < kHeaderBytes)
        return fail();
    stream >> marker >> rows >> columns;
    if (stream.status() != QDataStream::Ok || rows < 0 || columns < 0)
        return fail();
    const qint64 elements = qint64(rows) * qint64(columns);
    if (elements > kMaxCompactMatrixElements || elements * 8 + kTagBytes > bytesLeft - kHeaderBytes)
        return fail();
    // The values are read before the matrix is sized: a stream that ends early changes nothing.
    std::vector<double> values(static_cast<std::size_t>(elements));
    for (double& value : values)
        stream >> value;
    qint32 first = 0;
    qint32 second = 0;
    stream >> first >> second;
    if (stream.status() != QDataStream::Ok)
        return fail();
    if (elements == 0) {
        matrix.Free();
    } else {
        if (!matrix.SetSize(rows, columns, true, true))
            return fail();
        std::copy(values.cbegin(), values.cend(), matrix.GetElements());
    }
    matrix.SetFirstTag(first);
    matrix.SetSecondTag(second);
    return true;
}

QByteArray PackCompactMatrix(const CMatrix<double>& matrix)
{
    return Pack([&matrix](QDataStream& stream) { WriteCompactMatrix(stream, matrix); });
}

bool UnpackCompactMatrix(const QByteArray& bytes, CMatrix<double>& matrix)
{
    if (bytes.isEmpty()) {
        matrix.Free();
        matrix.SetFirstTag(0);
        matrix.SetSecondTag(0);
        return true;
    }
    const bool ok = Unpack(bytes, [&matrix](QDataStream& stream, auto left) {
        return ReadCompactMatrix(stream, left(), matrix);
    });
    if (!ok) {
        matrix.Free();
        matrix.SetFirstTag(0);
        matrix.SetSecondTag(0);
    }
    return ok;
}

}  // namespace zv::modeldoc
