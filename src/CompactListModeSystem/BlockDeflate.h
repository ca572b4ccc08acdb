#pragma once
// Compression of a group's stored rows in blocks on several threads, into the very form a single
// qCompress gives: a 4-byte big-endian length of the uncompressed bytes, then one zlib stream
// (header, deflate data, Adler-32 of all bytes).  Any reader of that form (qUncompress, zlib's
// uncompress) reads it unchanged.
//
// The input is cut into blocks of kBlockBytes (256 KiB: enough blocks for the threads even in a group of a few MB).  Each block is deflated on its own with the given
// level, primed with the 32 KiB that precede it (so that matches may reach back into the previous
// block as in one long stream), and ends on a byte boundary with an empty stored block (a sync
// flush), the last one with the final block.  The blocks' raw deflate data are joined in order
// behind the zlib header, and the Adler-32 values of the blocks are combined into the stream's.
// The result depends on the bytes and the level only, never on the number of threads.  An input
// of at most one block is compressed by qCompress itself.

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

namespace zv::rowcolumn {

inline constexpr qint64 kBlockBytes = qint64(1) << 18;

// The compressed form of `raw` at `level` (0 .. 9; -1 is zlib's default) on up to `workers`
// threads; empty when zlib fails (no memory) or raw is larger than 4 GiB - 1.
QByteArray CompressInBlocks(const QByteArray& raw, int level, qint32 workers);

}  // namespace zv::rowcolumn
