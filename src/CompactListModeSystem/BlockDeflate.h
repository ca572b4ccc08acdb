#pragma once
// Compression of a group's stored rows in blocks on several threads, into the very form a single
// qCompress gives: a 4-byte big-endian length of the uncompressed bytes, then one zlib stream
// (header, deflate data, Adler-32 of all bytes).  Any reader of that form (qUncompress, zlib's
// uncompress) reads it unchanged.
//
// Writing: the input is cut into blocks of kBlockBytes (256 KiB: enough blocks for the threads
// even in a group of a few MB).  Each block is deflated on its own with the given level, from an
// empty history, and ends on a byte boundary with an empty stored block (a sync flush: the bytes
// 00 00 FF FF), the last one with the final block.  The blocks' deflate data are joined in order
// behind the zlib header, and their Adler-32 values are combined into the stream's.  The result
// depends on the bytes, the level and the search only, never on the number of threads.  An input
// of at most one block is one stream of its own (with the default search qCompress's very bytes).
//
// The search is zlib's strategy: its default search for repeats at the level, repeats of the
// byte just before only (runs, zlib's Z_RLE), or none at all (literals, zlib's Z_HUFFMAN_ONLY:
// every byte a Huffman code of its own).  Runs compress stored rows of noisy floats about 2.5
// times faster than level 6 for 6 % more bytes (what compresses there is the exponent bytes, which
// the Huffman codes take without any search), and rows of a real file three times faster for a
// quarter more bytes.  All are plain deflate data, read by the same inflate.
//
// Reading: a stream of that shape can be inflated block by block on several threads.  The block
// starts are found as the places after 00 00 FF FF; the attempt is taken only when there are as
// many as the declared length needs blocks, when every block inflates to exactly its share of the
// bytes and ends where the next begins, and when the Adler-32 of all the bytes matches the
// stream's.  Anything else (a stream of another writer, a damaged one) is read by one thread as
// before, which also judges the damage.

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <functional>
#include <vector>

namespace zv::rowcolumn {

inline constexpr qint64 kBlockBytes = qint64(1) << 18;

enum class DeflateSearch { Default, Runs, Literals };

// The compressed form of `raw` at `level` (0 .. 9; -1 is zlib's default) with `search` on up to
// `workers` threads; empty when zlib fails (no memory) or raw is larger than 4 GiB - 1.
QByteArray CompressInBlocks(const QByteArray& raw, int level, qint32 workers,
                            DeflateSearch search = DeflateSearch::Default);

// CompressInBlocks of every input, element by element the same bytes, with the blocks of all
// inputs shared out over the threads together: inputs of one or a few blocks keep every thread
// busy only this way.
std::vector<QByteArray> CompressAllInBlocks(const std::vector<QByteArray>& raws, int level, qint32 workers,
                                            DeflateSearch search = DeflateSearch::Default);

// Bytes to compress that need not be held whole: `size` bytes, of which fill(first, end, out)
// writes bytes [first, end) to out (from any thread, for any block, never two calls for the same
// bytes at once).  The compressed form is the one CompressInBlocks gives of the same bytes.
struct BlockSource
{
    qint64 size = 0;
    std::function<void(qint64 first, qint64 end, char* out)> fill;
};

// CompressAllInBlocks of the sources' bytes.  Every thread takes the next block as soon as it is
// done with one, as long as no more than kBlocksInFlight blocks a thread are under way from the
// first one not yet joined on, and the blocks are joined in order as they are done: beside the
// compressed forms, the call holds no more than the deflated bytes of those blocks and a block of
// input a thread.
inline constexpr qint32 kBlocksInFlight = 2;
std::vector<QByteArray> CompressSourcesInBlocks(const std::vector<BlockSource>& sources, int level, qint32 workers,
                                            DeflateSearch search = DeflateSearch::Default);

// CompressSourcesInBlocks of the sources, each form handed to finished(index, form) as soon as it
// is complete instead of returned: in the sources' order, by one thread at a time (any of the
// threads), an empty form for a source that zlib failed on.  Every source is finished once,
// before the call returns.
using CompressedForm = std::function<void(size_t index, QByteArray form)>;
void CompressSourcesEach(const std::vector<BlockSource>& sources, int level, qint32 workers, DeflateSearch search,
                         const CompressedForm& finished);

// Where a compressed form goes piece by piece, in order; false refuses the piece (and the rest).
using CompressedSink = std::function<bool(const char* data, qint64 size)>;

// The compressed form CompressSourcesInBlocks gives of the source's bytes, handed to the sink in
// pieces in order (the length and the zlib header, every block's deflate data as it is joined,
// the Adler-32 last) instead of held whole: beside the blocks in flight the call holds nothing of
// it.  The sink is called by one thread at a time, any of the threads.  False when zlib fails or
// the sink refuses a piece; the pieces given until then stand and nothing more is compressed.
bool CompressSourceInto(const BlockSource& source, int level, qint32 workers, DeflateSearch search,
                        const CompressedSink& sink);

// The bytes of a compressed form, as UncompressBounded gives them (nothing, ok false, when the
// declared length exceeds maxBytes or the data are damaged), on up to `workers` threads when the
// stream is one of blocks.  *blocks (when given) receives the number of blocks read side by
// side, 0 when the stream was read as one.  Like UncompressBounded, the output grows only with
// blocks that inflated; *reserved (when given) receives the largest output buffer held.
QByteArray UncompressInBlocks(const QByteArray& compressed, qint64 maxBytes, qint32 workers, bool* ok,
                              qint32* blocks = nullptr, qint64* reserved = nullptr);

}  // namespace zv::rowcolumn
