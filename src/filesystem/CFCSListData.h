#pragma once
// The DATA of a list-mode data set.
//
// CFCSListData turns the DATA bytes, block after block, into events x parameters buffers of
// 32-bit unsigned integers and of 32-bit floats, whatever the data type of the file, and turns
// event buffers back into DATA bytes when a data set is written.
//
// Reading: ResetUIntRead or ResetFloatRead, then ReadNextUIntBuffer or ReadNextFloatBuffer until
// one answers false; after every call the buffer of that kind (EnsureUIntBuffer,
// EnsureFloatBuffer) holds the block.  A read decodes the data's own kind first (integers for
// integer data, floats for float and double data); the other buffer is converted from it when
// the read asks for it, or later, when that buffer is reached through its Ensure call, so a pass
// that only reads the data's own kind pays for no conversion.
//
// Writing new events: BeginFloatWrite, then WriteFloatBlock for each filled float buffer; the
// rows wait in the temporary event file (one 32-bit value per parameter, least significant byte
// first).  WriteData encodes the rows into DATA bytes with the write byte orders.
//
// Memory is bounded by one block: the raw block and the two buffers are made once per data set
// and reused by every later read, and never hold more events than the DATA or the temporary file
// really has; a buffer is made only when a read or an Ensure call needs its kind, and a read of
// the DATA needs the raw block for one piece of a block only (with decode workers, one piece per
// worker).  A DATA segment that
// ends early delivers its whole events and leaves the warning "Truncated data detected, missing
// %1 events" in the data set's keywords.
#include "filesystem/CFCSData.h"
#include "filesystem/FcsListCodec.h"

#include <algorithm>
#include <memory>
#include <vector>

class CFCSKeywords;
class CFloatBuffer;
class CUIntBuffer;

class CFCSListData : public CFCSData
{
    ZV_CLASS(CFCSListData)
    Q_DECLARE_TR_FUNCTIONS(CFCSListData)

public:
    // A block is read from the DATA in pieces of whole events of about this many bytes (at least
    // one event), each decoded right after it is read, while its bytes are still in the cache.
    static constexpr qint64 kReadPieceBytes = 256 * 1024;
    // Rows go from the temporary event file to the DATA in pieces of about this many bytes: small
    // enough that a piece is still in the processor's cache when the encoding, the write and the
    // CRC read it, where a whole block would be fetched from memory once for each of them.
    static constexpr qint64 kWritePieceBytes = 256 * 1024;
    // Rows written as they are taken from the file through mappings of at most this many bytes.
    static constexpr qint64 kWriteWindowBytes = 16 * 1024 * 1024;

    // The most bytes of events one block holds.  A wide event lowers the events per block below
    // the number asked for (never below one event), so a file with thousands of parameters reads
    // in more blocks instead of asking for gigabytes at once.
    static constexpr qint64 kBlockByteBudget = qint64(256) * 1024 * 1024;

    // The events a block of events of that size holds when `requested` are asked for: at most
    // kBlockByteBudget bytes, at least one event (none when none are asked for).
    static qint32 BlockEvents(qint32 requested, qint64 bytesPerEvent);

    CFCSListData();
    // Block size = bytes per event x events per block, the events per block lowered to the byte
    // budget.
    CFCSListData(QIODevice* device, quint64 dataOffset, qint64 dataLength, CAllFCSParameters* parameters,
                 qint32 eventsPerBlock);
    ~CFCSListData() override;

    // The list that receives the read warnings (the data set's TEXT keywords); not owned.
    void SetWarningKeywords(CFCSKeywords* keywords) { m_warningKeywords = keywords; }

    // --- Reading --------------------------------------------------------------------------------
    // A read pass from the DATA (kFileDevice) or the temporary event file (kTempFile).  False,
    // doing nothing, when events per block or total events is 0 or less.
    bool ResetUIntRead(qint32 source);
    bool ResetFloatRead(qint32 source);
    // The next block into the buffer of that kind; true while more events follow.  The buffer's
    // used-event count tells how many events it holds, also after the call that answers false.
    bool ReadNextUIntBuffer();
    bool ReadNextFloatBuffer();
    // The buffers, made when missing (MemoryAllocationError when they cannot be); after a read
    // of the source DATA each holds the block.
    CUIntBuffer* EnsureUIntBuffer();
    CFloatBuffer* EnsureFloatBuffer();
    // Events per block as asked for (the blocks hold BlockEvents of it); the buffers that hold
    // rows take the new size, one made without rows stays without until its kind is needed.
    void SetEventsPerBlock(qint32 events);
    // The threads that decode a block of the DATA (1, the default: the calling thread alone).
    // With more, the pieces of a block of a file are read and decoded side by side, each by one
    // worker; the rows are the same for any number.
    void SetDecodeWorkers(qint32 workers) { m_decodeWorkers = std::clamp(workers, 1, 16); }
    qint32 GetDecodeWorkers() const { return m_decodeWorkers; }
    // The bytes the two buffers hold, values and row pointers.
    qint64 GetBufferBytes() const;
    qint32 GetEventsPerBlock() const { return m_requestedEventsPerBlock; }
    // The events one block really holds.
    qint32 GetBlockEvents() const { return m_eventsPerBlock; }

    // --- Writing --------------------------------------------------------------------------------
    // Starts a write of new events into a fresh temporary event file; false when none could be
    // made.  The rows have one column per parameter of the list.
    bool BeginFloatWrite(CFloatBuffer* buffer);
    // Appends the buffer's used events as float rows and advances the CRC, when given, over the
    // bytes written.  CannotBeOpened without temporary file, DataWriteError on a short write or a
    // buffer whose columns are not the parameters.
    void WriteFloatBlock(CFloatBuffer* buffer, quint16* crc);

    // --- The DATA kinds -------------------------------------------------------------------------
    // Decodes the whole DATA into the temporary event file (integer rows for integer data, float
    // rows otherwise); the object is then complete.
    void LoadData() override;
    // All events are in the temporary event file.
    bool IsDataLoaded() override { return m_complete; }
    // Encodes the rows of the temporary event file into DATA bytes at the write device.
    void WriteData(quint16* crc) override;
    // Total events x bytes per event (the rows of the temporary file when there are no events).
    qint64 GetDataSize() override;

    qint64 GetTotalEvents() const { return m_totalEvents; }
    qint64 GetEventsRead() const { return m_eventsRead; }
    qint64 GetEventsWritten() const { return m_eventsWritten; }
    qint64 GetTempRowsRead() const { return m_tempRowsRead; }
    qint64 GetTempRowsWritten() const { return m_tempRowsWritten; }
    bool AreTempRowsIntegers() const { return m_tempRowsAreIntegers; }
    qint32 GetReadSource() const { return m_readSource; }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    enum class Kind { UInt, Float };
    // Which buffer still waits for the conversion of the other's block.
    enum class Pending { None, UInts, Floats };

    qint32 ParameterCount() const;
    qint32 BytesPerEvent() const;
    // The most rows a buffer can be asked to hold: events per block, but no more than the DATA
    // or the temporary file really has.
    qint32 BufferRows() const;
    // The buffer of the kind holds rows x parameters (grown when needed; it only grows).
    template <class Buffer>
    Buffer* FitBuffer(std::unique_ptr<Buffer>& buffer, qint64 rows);
    void CompletePending(Pending which);

    bool ResetRead(qint32 source, Kind first);
    bool ReadNext(Kind kind);
    // The DATA part of a block of ReadNext on the decode workers: the block (`left` bytes) in
    // pieces of pieceBytes, the rows decoded counted into rows; true while more DATA follows.
    bool ReadDecodedStages(qint64 pieceBytes, qint64 left, bool both, qint32& rows);
    // The next rows of the temporary event file, at most `most` and no more than a block.
    bool ReadTempRows(Kind kind, qint64 most);
    // The layouts of the parameter list for reading and for writing.
    zv::fcs::ListLayout MakeLayout(bool forWriting) const;

    // Rows of a buffer of the kind to the temporary file or, encoded, to the destination.
    void WriteBuffer(Kind kind, quint16* crc);
    void WriteRows(const void* values, qint32 rows, qint32 columns, quint16* crc);
    // The rows of the temporary event file, whose bytes are the DATA, written as they are.
    void CopyTempRows(quint16* crc);

    qint32 m_requestedEventsPerBlock = 0;
    qint32 m_eventsPerBlock = 0;  // BlockEvents of the number asked for
    qint64 m_totalEvents = 0;
    qint64 m_eventsRead = 0;
    qint64 m_eventsWritten = 0;
    qint64 m_tempRowsRead = 0;
    qint64 m_tempRowsWritten = 0;
    std::unique_ptr<CUIntBuffer> m_uintBuffer;
    std::unique_ptr<CFloatBuffer> m_floatBuffer;
    Pending m_pending = Pending::None;
    bool m_complete = false;
    qint32 m_readSource = kFileDevice;
    qint32 m_writeTarget = kTempFile;
    bool m_tempRowsAreIntegers = true;
    CFCSKeywords* m_warningKeywords = nullptr;  // not owned
    qint32 m_decodeWorkers = 1;
    // The bytes every piece of a stage got and the events it decoded.
    std::vector<qint64> m_pieceBytes;
    std::vector<qint64> m_pieceEvents;
    zv::fcs::ListLayout m_readLayout;
    zv::fcs::ListLayout m_writeLayout;
};
