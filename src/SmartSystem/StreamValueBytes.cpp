#include "SmartSystem/StreamValueBytes.h"

#include <QtCore/QtEndian>

#include <cstring>

namespace zv::archive {

namespace {

template <typename T>
void AppendBigEndian(std::string& bytes, T value)
{
    char raw[sizeof(T)];
    qToBigEndian(value, raw);
    bytes.append(raw, sizeof(T));
}

}  // namespace

void AppendInt8(std::string& bytes, qint8 value)
{
    bytes.push_back(char(value));
}

void AppendInt16(std::string& bytes, qint16 value)
{
    AppendBigEndian(bytes, value);
}

void AppendInt32(std::string& bytes, qint32 value)
{
    AppendBigEndian(bytes, value);
}

void AppendUInt32(std::string& bytes, quint32 value)
{
    AppendBigEndian(bytes, value);
}

void AppendInt64(std::string& bytes, qint64 value)
{
    AppendBigEndian(bytes, value);
}

void AppendDouble(std::string& bytes, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    AppendBigEndian(bytes, bits);
}

void AppendString(std::string& bytes, const QString& text)
{
    if (text.isNull()) {
        AppendUInt32(bytes, 0xFFFFFFFFu);
        return;
    }
    // The length and the units in one growth of the bytes.  The units are read where they are:
    // utf16() would copy the text of a literal first.
    const std::size_t units = std::size_t(text.size());
    const std::size_t at = bytes.size();
    bytes.resize(at + 4 + units * 2);
    char* out = bytes.data() + at;
    qToBigEndian(quint32(units * 2), out);
    qToBigEndian<char16_t>(text.constData(), qsizetype(units), out + 4);
}

void AppendByteArray(std::string& bytes, const QByteArray& array)
{
    if (array.isNull()) {
        AppendUInt32(bytes, 0xFFFFFFFFu);
        return;
    }
    AppendUInt32(bytes, quint32(array.size()));
    bytes.append(array.constData(), std::size_t(array.size()));
}

bool AppendVariant(std::string& bytes, const QVariant& value)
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
