#pragma once
// Deflate data of one block of a stream compressed in blocks (BlockDeflate.h) with the runs
// search: every byte that repeats the one before it at least three times over is a repeat of
// distance 1, every other byte a literal, all in one block of dynamic Huffman codes made for the
// block.  This is the search of zlib's Z_RLE, written for stored rows: zlib spends most of its
// time there putting out literals one bit field at a time, which a row of noisy floats is almost
// all made of; here the symbols are gathered first and written through a 64-bit bit buffer, for a
// fraction of the processor time and about the same bytes.
//
// A block starts from an empty history and ends on a byte boundary: with an empty stored block
// (00 00 FF FF, as zlib's sync flush ends one) unless it is the last, which is the final block
// of the stream.  The bytes depend on the input alone.  Plain deflate data: any inflate reads it.

#include <QtCore/QByteArray>

namespace zv::rowcolumn {

// Deflates size bytes (1 .. 1 GiB) of data as said above into out, which takes exactly the bytes
// made; false (out of no use) when they did not come out at the size counted beforehand.
bool RunsDeflateBlock(const char* data, qint64 size, bool last, QByteArray& out);

}  // namespace zv::rowcolumn
