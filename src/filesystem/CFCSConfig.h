#pragma once
// The HEADER of an FCS data set as a persisted object.
//
// CFCSConfig holds the version text and one CFCSConfigSection child per segment, always TEXT,
// DATA and ANALYSIS first, then OTHER_1, OTHER_2 ... in HEADER order; the position of a section
// among the children is its position in the HEADER.  Offsets count from the data set's first byte
// and are inclusive; a section with both offsets 0 is empty.  The bytes themselves are read and
// written by CFCSConfigHeader; this object only moves the values between it and the children.

#include "filesystem/CFCSConfigHeader.h"
#include "SmartSystem/CSmartObject.h"

class QIODevice;

class CFCSConfigSection : public CDumbObject
{
    ZV_CLASS(CFCSConfigSection)
    Q_DECLARE_TR_FUNCTIONS(CFCSConfigSection)

public:
    static constexpr qint32 kStartRelativeOffsetKey = zv::KeyIdOf("StartRelativeOffset");
    static constexpr qint32 kEndRelativeOffsetKey = zv::KeyIdOf("EndRelativeOffset");

    // "ConfigSection" with an empty description.
    CFCSConfigSection();
    CFCSConfigSection(const QString& name, const QString& description);
    ~CFCSConfigSection() override;

    qint64 GetStart() const { return GetLongLongProperty(kStartRelativeOffsetKey); }
    qint64 GetEnd() const { return GetLongLongProperty(kEndRelativeOffsetKey); }
    CFCSSectionOffsets GetOffsets() const { return {GetStart(), GetEnd()}; }
    void SetOffsets(qint64 start, qint64 end);
    // 0 when both offsets are 0, otherwise end - start + 1 (also when only one of them is 0).
    qint64 GetLength() const { return GetOffsets().GetLength(); }
    // Removes both offsets, so that both read as 0.
    void ResetOffsets();

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpSection();
};

class CFCSConfig : public CSmartObject
{
    ZV_CLASS(CFCSConfig)
    Q_DECLARE_TR_FUNCTIONS(CFCSConfig)

public:
    static constexpr qint32 kFCSVersionKey = zv::KeyIdOf("FCSVersion");

    enum Section { TEXT = 0, DATA = 1, ANALYSIS = 2 };

    // "Config".
    CFCSConfig();
    CFCSConfig(const QString& name, const QString& description);
    ~CFCSConfig() override;

    // TEXT, DATA and ANALYSIS, when they are not children yet.
    void CreateChildren() override;

    // The child "TEXT", "DATA" or "ANALYSIS" for 0, 1 or 2; null for anything else.
    CFCSConfigSection* GetSection(int which) const;
    // Every section, in HEADER order.
    QList<CFCSConfigSection*> GetSections() const;

    // Reads the HEADER at the data set's offset once; true when it was read (or had been read
    // already), false when the bytes there are no HEADER.  Throws CannotBeOpened for a missing,
    // closed or unreadable device and IllegalConfiguration for impossible or overlapping offsets;
    // after a throw the sections keep what was read before the failure.
    bool ReadHeader(QIODevice* device, qint64 offset);
    // Writes the HEADER at the offset and advances the CRC, when given, over every byte written.
    // Throws CannotBeOpened, CannotBeWritten or IllegalConfiguration (overlaps in the strict
    // reading, an offset that does not fit its field).
    void WriteHeader(QIODevice* device, qint64 offset, quint16* crc) const;
    // The fresh state: fixed sections empty, OTHER sections deleted, the HEADER not read.
    void ResetSections();

    // The first byte after the last segment (1 when all sections are empty).
    qint64 GetEndOfSections() const;
    // 64 with TEXT, DATA and ANALYSIS alone, else 16 x (sections + 1).
    int GetHeaderSize() const;
    // False when two sections overlap.
    bool CheckSectionOverlaps(bool strict) const;

    bool IsHeaderRead() const { return m_headerRead; }
    // The HEADER's DATA offsets when they overlapped TEXT and were set aside (CFCSConfigHeader);
    // empty otherwise.
    CFCSSectionOffsets GetSetAsideDataOffsets() const { return m_setAsideData; }
    QString GetVersion() const { return GetStringProperty(kFCSVersionKey); }
    // FCSVersionIndex of the version text.
    int GetVersionIndex() const;

    // The values of the object in the form the byte level reads and writes.
    CFCSConfigHeader ToHeader() const;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpConfig();
    // Takes over the version and the offsets of a HEADER; OTHER sections are added as needed.
    void ApplyHeader(const CFCSConfigHeader& header);
    static bool IsFixedSectionName(const QString& name);

    bool m_headerRead = false;
    CFCSSectionOffsets m_setAsideData;
};
