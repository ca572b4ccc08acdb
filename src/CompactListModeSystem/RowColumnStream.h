#pragma once
// The stream form of a store group's rows: what is compressed into a document, read back from
// it, and what the group's CRC is taken over.
//
// The form is that of a big-endian Qt data stream holding, for every row, the first n elements
// of the row (n = the group's requested columns), with no header and no counts:
//   codes 0 and 3: 16-bit integers; 1 and 4: 32-bit; 2 and 5: 64-bit;
//   code 6: 32-bit IEEE floats up to data-stream version 11, 64-bit doubles from version 12 on
//   (the precision Qt's streams use by default from then on); code 7: 64-bit doubles;
//   code 8: one byte per column; code 9: ceil(n / 8) bytes per row, the row's bytes as they are;
//   code 1024: ceil(bits / 8) bytes per column, the column's bit field lowest byte first.
// The bytes are made and read here directly, element by element with a byte swap, instead of
// through a QDataStream on a device: the same bytes, without a call per element.
//
// These are plain functions over a block of rows (row r at row0 + r * stride); they never
// allocate per row and never read or write outside the rows they are given.  A group whose bit
// width does not match its element type has no stream form: its size is -1 and nothing is
// written or read.

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

namespace zv::rowcolumn {

// The data-stream version of the Qt library in use (what GetDataCrc writes with).
int CurrentStreamVersion();

// Bytes of one row in the stream form; -1 when the element type has none or the bit width does
// not belong to it; 0 for no columns.
qint64 StreamBytesPerRow(qint32 type, qint32 bits, qint32 columns, int streamVersion);

// Writes rows 0 .. rows - 1 in the stream form into out, which holds rows * StreamBytesPerRow
// bytes.  Nothing for a type without stream form.
void WriteStreamRows(char* out, const quint8* row0, qsizetype stride, qint32 rows, qint32 type, qint32 bits,
                     qint32 columns, int streamVersion);
// The stream form of the rows as a byte array (empty for none or no stream form).
QByteArray StreamRows(const quint8* row0, qsizetype stride, qint32 rows, qint32 type, qint32 bits, qint32 columns,
                      int streamVersion);
// Reads whole rows of the stream form from size bytes into rows 0 .. at most maxRows - 1 and
// answers the number read; the rest of the bytes and the rows they do not reach stay as they are.
qint32 ReadStreamRows(const char* in, qint64 size, quint8* row0, qsizetype stride, qint32 maxRows, qint32 type,
                      qint32 bits, qint32 columns, int streamVersion);
// CRC-32 of the stream form of the rows, made in pieces without holding it whole; 0 when it is
// empty.
quint32 StreamCrc(const quint8* row0, qsizetype stride, qint32 rows, qint32 type, qint32 bits, qint32 columns,
                  int streamVersion);

// A compressed block in the form of qCompress (4-byte big-endian length, then a zlib stream),
// uncompressed only when its declared length is at most maxBytes and into no more than that.
// The declared length is not trusted for the allocation either: the output grows in steps with
// the bytes the stream really gives (at most twice them, or 256 KiB), so a crafted length costs
// nothing until the data back it.  Empty, with ok false, when the block is damaged, cut short,
// declares more than maxBytes or inflates to more than it declares; a stream that ends early
// gives the bytes it holds.  *reserved (when given) receives the largest output buffer held.
QByteArray UncompressBounded(const QByteArray& compressed, qint64 maxBytes, bool* ok, qint64* reserved = nullptr);

}  // namespace zv::rowcolumn
