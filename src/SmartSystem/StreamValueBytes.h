#pragma once
// The bytes a data stream writes for the values an archive stores most (numbers, flags, texts,
// byte arrays and the variants that hold them), made in memory without the stream: the archive
// gathers the pieces of one object's class definition or properties block (in a string, which keeps
// its storage when cleared) and hands them to its stream in one write instead of one device call
// per number.
//
// The forms are those of a big-endian QDataStream of version Qt_4_2 or later (a variant: its type
// number, its null flag and the value), for the variant types that need no mapping of their type
// number between stream versions.  A variant of any other type is left to the stream.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <string>

namespace zv::archive {

void AppendInt8(std::string& bytes, qint8 value);
void AppendInt16(std::string& bytes, qint16 value);
void AppendInt32(std::string& bytes, qint32 value);
void AppendUInt32(std::string& bytes, quint32 value);
void AppendInt64(std::string& bytes, qint64 value);
void AppendDouble(std::string& bytes, double value);
// A null text is the length 0xFFFFFFFF alone; any other the byte length and UTF-16, high byte first.
void AppendString(std::string& bytes, const QString& text);
// A null array is the length 0xFFFFFFFF alone; any other its length and its bytes.
void AppendByteArray(std::string& bytes, const QByteArray& array);
// The variant's form when its type is one of those above (bool, int, unsigned int, long long,
// unsigned long long, double, text, byte array); false, and nothing appended, for any other.
bool AppendVariant(std::string& bytes, const QVariant& value);

}  // namespace zv::archive
