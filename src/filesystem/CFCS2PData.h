#pragma once
// The DATA of a two-parameter histogram data set ($MODE C).
//
// The DATA holds x channels x y channels counts, each NumberOfBytes of the first parameter wide
// (the second parameter's width is not used), with the x channel varying fastest: the count of
// x channel i and y channel j lies at byte (j x x channels + i) x width.  The channel counts are
// the Resolution of the two parameters, truncated.  CFCS2PData holds them as a matrix of x
// channels rows of y channels 32-bit unsigned integers: one block with one row pointer per row.
//
// The whole DATA is read in one block.  Memory stays bounded by the bytes really there: for an
// object that reads a device, a matrix that lies beyond the DATA the device holds is refused with
// MemoryAllocationError unless it is small; shapes that cannot be one block of 2^31 bytes are
// refused as well.
#include "filesystem/CFCSData.h"

#include <memory>

class CFCS2PData : public CFCSData
{
    ZV_CLASS(CFCS2PData)
    Q_DECLARE_TR_FUNCTIONS(CFCS2PData)

public:
    CFCS2PData();
    // Loaded at once when a device is given.  Throws MemoryAllocationError for a shape that cannot
    // be held.
    CFCS2PData(QIODevice* device, quint64 dataOffset, qint64 dataLength, CAllFCSParameters* parameters);
    ~CFCS2PData() override;

    // The row pointers of the count matrix: row i (x channel i) holds y channels counts.  Clears
    // the loaded mark, so the next LoadData reads the DATA again; the rows and the block are made
    // anew (zeros) only when they are too small.  MemoryAllocationError when they cannot be had.
    quint32** GetMatrix();

    // --- The DATA kinds -------------------------------------------------------------------------
    // Reads the whole DATA in one block and decodes the matrix; nothing once loaded.
    void LoadData() override;
    // The matrix exists.
    bool IsDataLoaded() override { return m_block != nullptr; }
    // Encodes the matrix into the raw block and writes it at the write device's DATA position.
    void WriteData(quint16* crc) override;
    // x channels x y channels x width.
    qint64 GetDataSize() override { return m_dataSize; }

    qint32 GetXChannels() const { return m_xChannels; }
    qint32 GetYChannels() const { return m_yChannels; }
    qint64 GetBlockCapacity() const { return m_blockCapacity; }
    bool IsLoaded() const { return m_loaded; }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    // Channels, width and DATA size from the parameter list; MemoryAllocationError for a shape
    // that cannot be held.
    void UpdateShape();
    qint32 Width() const;
    // GetMatrix without touching the loaded mark; a matrix for reading a device must have its bytes in the DATA there.
    quint32** PrepareMatrix(bool forReading);

    qint32 m_xChannels = 0;
    qint32 m_yChannels = 0;
    qint64 m_dataSize = 0;
    bool m_loaded = false;
    std::unique_ptr<quint32*[]> m_rows;
    qint64 m_rowCapacity = 0;
    std::unique_ptr<quint32[]> m_block;
    qint64 m_blockCapacity = 0;
};
