#pragma once
// The DATA of a one-parameter histogram data set ($MODE U).
//
// The DATA holds one histogram per parameter, one after another in parameter order; the
// histogram of a parameter has Resolution channels (truncated) of NumberOfBytes bytes each, and
// takes Resolution x NumberOfBytes bytes raised to the next integer.  CFCS1PData holds the counts
// of one of them (the data set always asks for parameter 0) as 32-bit unsigned integers.
//
// The whole DATA is read in one block.  Writing puts back the DATA that was read with this
// histogram re-encoded in its place, or just this histogram for an object that read nothing.
//
// Memory stays bounded by the bytes really there: for an object that reads a device, a count
// array whose histogram lies beyond the DATA the device holds is refused with
// MemoryAllocationError unless it is small (a short segment then loads with zero counts where
// the bytes are missing).  Shapes that cannot be one block of 2^31 bytes are refused as well.
#include "filesystem/CFCSData.h"

#include <memory>

class CFCS1PData : public CFCSData
{
    ZV_CLASS(CFCS1PData)
    Q_DECLARE_TR_FUNCTIONS(CFCS1PData)

public:
    CFCS1PData();
    // The histogram of the parameter at the index; loaded at once when a device is given.
    // Throws MemoryAllocationError for a shape that cannot be held.
    CFCS1PData(QIODevice* device, quint64 dataOffset, qint64 dataLength, CAllFCSParameters* parameters,
               qint32 parameterIndex = 0);
    ~CFCS1PData() override;

    // The count array of Resolution channels of the parameter (zeros when new; an existing array
    // large enough is kept with its counts).  MemoryAllocationError when it cannot be had.
    quint32* GetCounts();

    // --- The DATA kinds -------------------------------------------------------------------------
    // Reads the whole DATA in one block and decodes this parameter's counts; nothing once loaded.
    void LoadData() override;
    // The count array exists.
    bool IsDataLoaded() override { return m_counts != nullptr; }
    // Encodes the counts into the raw block and writes it at the write device's DATA position.
    void WriteData(quint16* crc) override;
    // The sum of all histograms after a load; before, the DATA length given at construction.
    qint64 GetDataSize() override { return m_dataSize; }

    qint32 GetParameterIndex() const { return m_parameterIndex; }
    qint32 GetChannels() const { return m_channels; }
    qint64 GetHistogramOffset() const { return m_histogramOffset; }
    qint64 GetCountCapacity() const { return m_capacity; }
    bool IsLoaded() const { return m_loaded; }

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    // Channels, width and histogram offset from the parameter list; MemoryAllocationError for a
    // shape that cannot be held.
    void UpdateShape();
    qint32 Width() const;
    // GetCounts; an array for reading a device must have its histogram in the DATA there.
    quint32* PrepareCounts(bool forReading);
    // The sum of the histograms of all parameters (kHistogramTooLarge and above: impossible).
    qint64 AllHistogramsBytes() const;

    qint32 m_parameterIndex = 0;
    qint32 m_channels = 0;
    qint64 m_histogramOffset = 0;
    qint64 m_dataSize = 0;
    bool m_loaded = false;
    std::unique_ptr<quint32[]> m_counts;
    qint64 m_capacity = 0;
};
