#pragma once
// The DATA segment of a data set: the base of the list-mode and histogram DATA objects.
//
// CFCSData knows where the DATA lies (the FCS file device, the absolute offset and the length),
// moves it in pieces through one raw block of at most block-size bytes, and keeps a temporary event file
// for events that do not, or no longer, come from the file being read: events written by the
// exporters and converters, events decoded by a load, or a raw copy of the DATA bytes made just
// before the data set is written.  WriteDataSegment puts the DATA into a destination file from the
// object's own data or from the temporary event file, never from the file being read, so a data
// set can be written over the file it came from.
//
// The temporary event file is created exclusively under an unpredictable name in the per-user
// temporary folder, readable and writable by the user only, and removed with the object.
//
// Memory stays bounded by the bytes really there: the raw block grows only to the bytes a read
// can deliver (never beyond what the device holds after the DATA offset), whatever the offsets
// of the file promise.  Failures are thrown as bare error-table codes.
#include "SmartSystem/CDumbObject.h"

#include <QtCore/QCoreApplication>

#include <memory>

class CAllFCSParameters;
class CBuffer;
class QFile;
class QIODevice;

class CFCSData : public CDumbObject
{
    ZV_CLASS(CFCSData)
    Q_DECLARE_TR_FUNCTIONS(CFCSData)

public:
    // Where StartRead reads from and StartWrite writes to.
    enum Source : qint32 { kFileDevice = 0, kTempFile = 1 };

    // A block is read in one call of a signed 32-bit byte count.
    static constexpr qint64 kMaxBlockSize = 0x7FFFFFFF;

    // An empty data object (no device, no DATA).
    CFCSData();
    // dataOffset is the absolute position of the DATA in the device; the parameter list is not
    // owned.  Throws MemoryAllocationError for an impossible block size.
    CFCSData(QIODevice* device, quint64 dataOffset, qint64 dataLength, CAllFCSParameters* parameters,
             qint64 blockSize);
    ~CFCSData() override;

    // Where the DATA lies, for an object made through the class registry (which makes it empty).
    void SetDataSource(QIODevice* device, quint64 dataOffset, qint64 dataLength, CAllFCSParameters* parameters);

    // --- Operations of the DATA kinds -----------------------------------------------------------
    // Reads the whole DATA into the object's own form (nothing here).
    virtual void LoadData();
    // The object holds its data itself (false here).
    virtual bool IsDataLoaded();
    // Writes the object's own data at the write device's DATA position (nothing here).
    virtual void WriteData(quint16* crc);
    // Bytes of DATA the object writes (the DATA length here).
    virtual qint64 GetDataSize();

    // --- Fields ---------------------------------------------------------------------------------
    QIODevice* GetDevice() const { return m_device; }
    // Drops every reference to the device, which is about to be destroyed: the DATA reads as
    // having no file until it is given one again.
    void ForgetDevice(const QIODevice* device);
    CAllFCSParameters* GetParameterList() const { return m_parameters; }
    QFile* GetTempFile() const { return m_tempFile.get(); }
    QString GetTempFileName() const { return m_tempFileName; }
    quint64 GetDataOffset() const { return m_dataOffset; }
    qint64 GetDataLength() const { return m_dataLength; }
    // The data-set writer sets the DATA section's length before it writes.
    void SetDataLength(qint64 length) { m_dataLength = length; }
    qint64 GetBlockSize() const { return m_blockSize; }
    CBuffer* GetRawBlock() const { return m_rawBlock.get(); }
    qint64 GetBytesRead() const { return m_bytesRead; }
    qint64 GetBytesWritten() const { return m_bytesWritten; }

    // Bytes per read or write piece.  Throws MemoryAllocationError for a negative size or one of
    // 2^31 bytes or more; the raw block grows to the size when a read or write needs it.
    void SetBlockSize(qint64 bytes);

    // --- Temporary event file -------------------------------------------------------------------
    // A fresh, empty temporary file (closed); false when none could be made.  An existing one
    // must have been removed first.
    bool CreateTempFile();
    // Closes the temporary file and deletes it from the disk.
    void RemoveTempFile();
    // Closes the temporary file and opens it for reading and writing, unbuffered, keeping its
    // contents; false when there is none or it does not open.
    bool ReopenTempFile();

    // --- Pieces ---------------------------------------------------------------------------------
    // Positions the read pass at the DATA of the device (kFileDevice) or the start of the
    // temporary file (kTempFile).  False for a DATA length below 1 or another source; throws
    // CannotBeOpened when the source is missing or does not open for reading.
    bool StartRead(qint32 source);
    // Positions the write pass at the DATA offset of the device (kFileDevice: CannotBeWritten
    // when there is none or it cannot be written) or the start of the temporary file (kTempFile,
    // made when missing: CannotBeCreated when it cannot be).
    void StartWrite(qint32 target);
    // The next piece of the read pass into the raw block (its filled count says how many bytes);
    // true while more DATA follows.  A short read truncates the DATA (logged and shown); the read
    // device is closed after the last piece.
    bool ReadBlock();
    // Writes the raw block's filled bytes at the write position and advances the CRC, when
    // given, over them; DataWriteError on a short write.
    void WriteBlock(quint16* crc);

    // --- Writing a data set ---------------------------------------------------------------------
    // Before a data set is laid out: an object that holds no data of its own and has no
    // temporary file copies its DATA bytes, unchanged, into a new temporary file.
    //
    // With sourceKept the data set is written into a new file that replaces its source only once
    // it is whole (a staged save), so the source stays readable until then: the DATA bytes are
    // not copied aside but straight from the source while the data set is written.  The DATA
    // length becomes the bytes the source really holds, as a copy aside would make it.
    void PrepareForWrite(bool sourceKept = false);
    // Writes the DATA into the destination device at the offset (which become the object's
    // device and DATA offset) from the object's data, its temporary file or, after
    // PrepareForWrite(true), its source, advancing the CRC.
    void WriteDataSegment(QIODevice* device, quint64 offset, quint16* crc);
    // Ends a staged save prepared with PrepareForWrite(true): when the new file did not replace
    // the source, the object reads its DATA from the source again, where it was before.
    void EndStagedWrite(bool committed);

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    // DATA bytes the device really holds after the DATA offset, at most the DATA length (the
    // DATA length itself for a device whose size is not known).
    qint64 DataBytesPresent() const;
    // Makes the raw block hold at least that many bytes (it only grows).
    void EnsureRawBlock(qint64 bytes);
    // As ReadBlock, but at most that many bytes (a piece of a block; a block size of its own).
    bool ReadPiece(qint64 bytes);
    // ReadPiece in its steps, for a piece read in parts on several threads.  BeginPieceRead
    // positions the device for the next piece of at most `bytes`: it answers the bytes to ask the
    // device for (0 when it can deliver none) and sets *want to the DATA bytes the piece should
    // have.  ReadPieceInto reads them from the device's position and answers the bytes it got.
    // Where CanReadPiecesAt, ReadPieceAt reads `count` of them from `offset` bytes after that
    // position instead (of the piece BeginPieceRead began), without moving the device: any number
    // of threads at once, each its own part, as long as the caller waits for them before the
    // device is used again.  EndPieceRead
    // counts the bytes got, truncates the DATA after a short read (logged and shown) and, after
    // the last piece, closes the read device; true while more DATA follows.
    qint64 BeginPieceRead(qint64 bytes, qint64* want);
    qint64 ReadPieceInto(quint8* bytes, qint64 room) const;
    bool CanReadPiecesAt() const;
    qint64 ReadPieceAt(quint8* bytes, qint64 count, qint64 offset) const;
    bool EndPieceRead(qint64 want, qint64 got);
    // The DATA bytes of the source, unchanged, to the start of the target, block by block.
    void CopyBlocks(qint32 source, qint32 target, quint16* crc);
    // Writes bytes to the write device at the write position; DataWriteError when short.
    void WriteBytes(const quint8* bytes, qint64 count, quint16* crc);
    // Logs and shows that the DATA of the device ends early.
    void NoteTruncation(const QIODevice* device);
    // The DATA bytes of a staged save's source, from the offset on, to the DATA position of the
    // object's device.
    void CopyFromStagedSource(QIODevice* source, quint64 sourceOffset, quint16* crc);

    QIODevice* m_device = nullptr;  // not owned
    quint64 m_dataOffset = 0;
    qint64 m_dataLength = 0;
    qint64 m_blockSize = 0;
    std::unique_ptr<CBuffer> m_rawBlock;
    CAllFCSParameters* m_parameters = nullptr;  // not owned

    QIODevice* m_readDevice = nullptr;
    qint64 m_readPosition = 0;
    // The read device's file handle for ReadPieceAt, taken by BeginPieceRead; -1 without.
    int m_pieceHandle = -1;
    qint64 m_bytesRead = 0;
    QIODevice* m_writeDevice = nullptr;
    qint64 m_writePosition = 0;
    qint64 m_bytesWritten = 0;

    std::unique_ptr<QFile> m_tempFile;
    QString m_tempFileName;

    // A staged save: the source the DATA is copied from while it is written (cleared once it
    // is), and where the DATA was before the write, for a save that is given up.
    QIODevice* m_stagedSource = nullptr;  // not owned
    QIODevice* m_deviceBeforeWrite = nullptr;  // not owned
    quint64 m_offsetBeforeWrite = 0;
    bool m_staged = false;
};
