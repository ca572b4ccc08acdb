#pragma once
// Blocks that a binary archive written into memory takes by reference instead of copying them in.
//
// The batch saved after every file writes each unchanged item as the bytes it kept from an earlier
// write.  Copied into the snapshot, those bytes are nearly the whole file, and the run's thread
// would carry the whole batch through its caches at every step for one changed item.  While a
// recording lives for the snapshot's array, a writer that finds it (For) adds a kept block as a
// splice instead: the block, shared and unchanged, and the position in the array where its bytes
// go.  The array holds everything else.  The file is the array with every splice put in at its
// position, in order (CBackgroundFileWriter writes it so), byte for byte what the copies would
// have made: a position counts the array's own bytes only, so a write that goes back to patch a
// length in the array (a streamed value) patches the same bytes.
//
// A recording is for one array on one thread and ends with its guard; splices come in the order
// of their positions.  GUI thread only (the batch's own).

#include <QtCore/QByteArray>

#include <functional>
#include <vector>

class QBuffer;

class CArchiveSplices
{
public:
    struct Splice
    {
        qint64 at = 0;     // the position in the array, of its own bytes, where the block goes
        QByteArray bytes;  // the block, shared
    };

    explicit CArchiveSplices(const QByteArray* target) : m_target(target) {}
    CArchiveSplices(const CArchiveSplices&) = delete;
    CArchiveSplices& operator=(const CArchiveSplices&) = delete;

    // The recording of the thread while it lives; the one before it again afterwards.
    class Recording
    {
    public:
        explicit Recording(CArchiveSplices& splices);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

    private:
        CArchiveSplices* m_previous;
    };

    // The recording of this thread when it is for the array the buffer writes; null otherwise.
    static CArchiveSplices* For(const QBuffer* buffer);

    // The block goes at the array's position at (the buffer's position when it was asked).
    void Add(qint64 at, QByteArray bytes);
    const std::vector<Splice>& Splices() const { return m_splices; }
    std::vector<Splice> Take() { return std::move(m_splices); }

    // Hands the pieces of what the file holds to write in order: the array's bytes up to each
    // splice, the splice's block, and the rest of the array.  False at the first write that
    // fails, or for a splice out of order or beyond the array (nothing is written then).
    static bool WritePieces(const QByteArray& own, const std::vector<Splice>& splices,
                            const std::function<bool(const char* data, qint64 size)>& write);

private:
    const QByteArray* m_target;
    std::vector<Splice> m_splices;
};
