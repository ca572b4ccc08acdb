#pragma once
// The packed forms of the model document's run-time tables, as they travel in the byte-array
// properties of a saved model (SerializeAssociatedFileIDs, SerializeStatFileIDs,
// CompactToFullCompIndicies, CompactCrossOverMatrix).
//
// Every form is a big-endian Qt data stream of stream version 8 (the Qt 4.2 layout): a 32-bit
// count, then the entries.  A text is a 32-bit byte length and its UTF-16 code units, the length
// 0xFFFFFFFF standing for a null text.  The file-ID table is (identifier, name) per entry, the
// tracked-statistics table (identifier, value), the index list one integer per entry.  Tables are
// written in their own order; a reader does not rely on one.
//
// The compact compensation matrix is a 16-bit marker 0, rows and columns as 32-bit integers, the
// rows x columns values as doubles row after row, and the matrix's two auxiliary integers.
//
// These are plain functions over bytes and streams.  Nothing read is trusted: counts and sizes are
// compared with the bytes the stream still holds (and a fixed limit) before anything is allocated,
// so a damaged or crafted value reads as an empty table and never as a huge allocation.

#include "mathematics/CMatrix.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

class QDataStream;

namespace zv::modeldoc {

// The stream version the tables are written with.
inline constexpr int kTableStreamVersion = 8;
// The largest compact matrix read back, in elements: a compensation matrix is one row and column
// per measurement, far below this.
inline constexpr qint64 kMaxCompactMatrixElements = qint64(1) << 20;

using FileIdTable = QMap<qint32, QString>;
using StatisticsTable = QMap<qint32, qint32>;

// The packed tables.  An empty table gives count 0.
QByteArray PackFileIdTable(const FileIdTable& table);
QByteArray PackStatisticsTable(const StatisticsTable& table);
QByteArray PackIndexList(const QList<qint32>& indices);

// Each reader empties its table first and fills it from the bytes.  False, with the table empty,
// when the bytes end early, hold a negative count or a count or text length the bytes cannot hold.
// Empty bytes read as an empty table (true).
bool UnpackFileIdTable(const QByteArray& bytes, FileIdTable& table);
bool UnpackStatisticsTable(const QByteArray& bytes, StatisticsTable& table);
bool UnpackIndexList(const QByteArray& bytes, QList<qint32>& indices);

// Writes the matrix (marker, shape, values, the two auxiliary integers) onto the stream as it is
// set up.  An empty matrix is written as 0 x 0.
void WriteCompactMatrix(QDataStream& stream, const CMatrix<double>& matrix);
// Reads a matrix written so.  The shape is checked before the matrix is sized: rows and columns
// at least 0, rows x columns within kMaxCompactMatrixElements, and rows x columns x 8 bytes of
// values plus the two auxiliary integers within bytesLeft, the bytes the stream still holds.  On
// any failure the matrix is left empty with both auxiliary integers 0 and false is returned.  A
// stored shape with no elements reads as an empty matrix that keeps its auxiliary integers.
bool ReadCompactMatrix(QDataStream& stream, qint64 bytesLeft, CMatrix<double>& matrix);
// The same over bytes packed with PackCompactMatrix (stream version 8, big-endian).  Empty bytes
// read as an empty matrix (true).
QByteArray PackCompactMatrix(const CMatrix<double>& matrix);
bool UnpackCompactMatrix(const QByteArray& bytes, CMatrix<double>& matrix);

}  // namespace zv::modeldoc
