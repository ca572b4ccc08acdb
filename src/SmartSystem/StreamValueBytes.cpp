#include "SmartSystem/StreamValueBytes.h"

#include <QtCore/QtEndian>

#include <cstring>

namespace zv::archive {

namespace {

template <typename T>
void AppendBigEndian(QByteArray& bytes, T value)
{
    char raw[sizeof(T)];
    qToBigEndian(value, raw);
    bytes.append(raw, qsizetype(sizeof(T)));
}

}  // namespace

void AppendInt8(QByteArray& bytes, qint8 value)
{
    bytes.append(char(value));
}

void AppendInt16(QByteArray& bytes, qint16 value)
{
    AppendBigEndian(bytes, value);
}

void AppendInt32(QByteArray& bytes, qint32 value)
{
    AppendBigEndian(bytes, value);
}

void AppendUInt32(QByteArray& bytes, quint32 value)
{
    AppendBigEndian(bytes, value);
}

void AppendInt64(QByteArray& bytes, qint64 value)
{
    AppendBigEndian(bytes, value);
}

void AppendDouble(QByteArray& bytes, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    AppendBigEndian(bytes, bits);
}

void AppendString(QByteArray& bytes, const QString& text)
{
    if (text.isNull()) {
        AppendUInt32(bytes, 0xFFFFFFFFu);
        return;
    }
    const qsizetype units = text.size();
    AppendUInt32(bytes, quint32(units * 2));
    const qsizetype at = bytes.size();
    bytes.resize(at + units * 2);
    qToBigEndian<char16_t>(text.utf16(), units, bytes.data() + at);
}

void AppendByteArray(QByteArray& bytes, const QByteArray& array)
{
    if (array.isNull()) {
        AppendUInt32(bytes, 0xFFFFFFFFu);
        return;
    }
    AppendUInt32(bytes, quint32(array.size()));
    bytes.append(array.constData(), array.size());
}

bool AppendVariant(QByteArray& bytes, const QVariant& value)
{
    const int type = value.typeId();
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        break;
    default:
        return false;
    }
    AppendUInt32(bytes, quint32(type));
    AppendInt8(bytes, qint8(value.data_ptr().is_null ? 1 : 0));
    const void* data = value.constData();
    switch (type) {
    case QMetaType::Bool: AppendInt8(bytes, qint8(*static_cast<const bool*>(data) ? 1 : 0)); break;
    case QMetaType::Int: AppendInt32(bytes, *static_cast<const qint32*>(data)); break;
    case QMetaType::UInt: AppendUInt32(bytes, *static_cast<const quint32*>(data)); break;
    case QMetaType::LongLong: AppendInt64(bytes, *static_cast<const qint64*>(data)); break;
    case QMetaType::ULongLong: AppendInt64(bytes, qint64(*static_cast<const quint64*>(data))); break;
    case QMetaType::Double: AppendDouble(bytes, *static_cast<const double*>(data)); break;
    case QMetaType::QString: AppendString(bytes, *static_cast<const QString*>(data)); break;
    case QMetaType::QByteArray: AppendByteArray(bytes, *static_cast<const QByteArray*>(data)); break;
    default: break;
    }
    return true;
}

}  // namespace zv::archive
