// The write road of a data set and where every byte of it lies in the file.
//
// A file is written in two passes.  WriteDataSet prepares one data set: the parameter list and the
// dictionary write their keywords, DATA that still lives in the source file is copied aside (or,
// in a staged save, left to be copied straight from the source), and LayOutSegments fixes every
// offset.  WriteToDevice then writes the data set front to back at its
// place in the file and reads it back to check the CRC.  The data sets of a file follow one
// another: each next one starts at the previous one's offset plus its $NEXTDATA.
//
// Layout (offsets relative to the data set's first byte, last bytes inclusive):
//   HEADER    0 .. H-1               H = GetHeaderSize (64, or 16 x (sections + 1) with OTHER)
//   TEXT      H .. H+T-1             T = the TEXT's written size with the final offset keywords
//   reserve   H+T .. H+T0+199        blanks; T0 = the TEXT's size before the offsets were set,
//                                    so the offset keywords may grow by up to 200 bytes
//   OTHER k   one after another      each OTHER section with bytes, in HEADER order
//   DATA      next byte, D bytes
//   ANALYSIS  right after DATA       only when there are ANALYSIS keywords
//   CRC       8 decimal digits       FCS 3.0 and later
//   $NEXTDATA                        the byte after the CRC field (after DATA/ANALYSIS for FCS
//                                    1.0 and 2.0); 0 for the last data set of the file
// DATA and ANALYSIS offsets beyond 8 digits are written as 0 in the HEADER and stand only in
// their keywords, where the read road finds them.
#include "filesystem/CFCSDataSet.h"

#include "ErrorHandling/CErrorCodes.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSData.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSOtherSegment.h"
#include "filesystem/CFCSSaveFile.h"
#include "filesystem/FCSVersion.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QFileDevice>
#include <QtCore/QIODevice>

#include <algorithm>
#include <memory>

namespace {

// The blanks after TEXT that absorb the growth of the offset keywords.
constexpr qint64 kTextReserve = 200;
// The CRC field: eight decimal digits.
constexpr qint64 kCrcFieldSize = 8;

const QString kAcquisitionProtocolOffset = QStringLiteral("@Acquisition Protocol Offset");

// The bytes of DATA the written data set holds.  Data the object holds itself is written in its
// own size; DATA copied unchanged from its source is written in the length that was copied, which
// need not be a whole number of events.
qint64 WrittenDataSize(CFCSData* data)
{
    return std::max<qint64>(0, data->IsDataLoaded() ? data->GetDataSize() : data->GetDataLength());
}

// A HEADER field of DATA or ANALYSIS holds the offsets only while both fit in 8 digits.
bool FitsHeaderFields(const CFCSSectionOffsets& section)
{
    return section.start <= CFCSConfigHeader::kMaxFieldOffset && section.end <= CFCSConfigHeader::kMaxFieldOffset;
}

// Writes count blanks at the device's position and advances the CRC over them; false on a short
// write.
bool WriteBlanks(QIODevice* device, qint64 count, quint16* crc)
{
    const QByteArray blanks(std::min<qint64>(count, 64 * 1024), ' ');
    while (count > 0) {
        const qint64 piece = std::min<qint64>(count, blanks.size());
        if (device->write(blanks.constData(), piece) != piece)
            return false;
        *crc = CNRPlus::Crc16Update(*crc, blanks.constData(), piece, -1, -1);
        count -= piece;
    }
    return true;
}

// Closes the device, when there is one, as it goes out of scope.
struct ClosedAgain
{
    QIODevice* device = nullptr;
    ~ClosedAgain()
    {
        if (device)
            device->close();
    }
};

}  // namespace

void CFCSDataSet::WriteDataSet(bool isLast, CCytometerDictionary* dictionary, bool sourceKept)
{
    CreateChildren();
    // Without a dictionary the standard keywords are written as the standard has them.
    std::unique_ptr<CCytometerDictionary> standard;
    if (!dictionary) {
        standard = std::make_unique<CCytometerDictionary>();
        dictionary = standard.get();
    }
    // The dictionary writes into the keywords of the data set it is attached to.
    if (dictionary->GetDataSet() != this)
        dictionary->SetDataSet(this);

    CFCSData* data = GetData();
    if (data->IsDataLoaded())
        GetParameters()->WriteKeywords(dictionary);
    // DATA copied from its source takes the length of the DATA section.  Data the object holds
    // itself is as long as the object says, whether or not its creator set the section to match.
    data->SetDataLength(data->IsDataLoaded() ? data->GetDataSize()
                                             : GetConfig()->GetSection(CFCSConfig::DATA)->GetLength());
    data->PrepareForWrite(sourceKept);
    // The ANALYSIS keywords are written again, so those still in the source file are read now,
    // from the device the data set was read from when nothing up the tree offers its file.  An
    // ANALYSIS that cannot be read fails the save rather than being left out of it.
    if (!GetBoolProperty(kAnalysisKeywordsReadKey)) {
        {
            const ClosedAgain closedAgain{m_device && !m_device->isOpen() && m_device->open(QIODevice::ReadOnly)
                                              ? m_device
                                              : nullptr};
            GetAnalysisKeywords();
        }
        if (!GetBoolProperty(kAnalysisKeywordsReadKey) &&
            GetConfig()->GetSection(CFCSConfig::ANALYSIS)->GetLength() > 1)
            CErrorCodes::Throw(CErrorCodes::KeywordReadError);
    }
    dictionary->PrepareKeywordsForWrite();
    dictionary->WriteKeywords();
    LayOutSegments(isLast);
}

void CFCSDataSet::LayOutSegments(bool isLast)
{
    CreateChildren();
    CFCSConfig* config = GetConfig();
    CFCSKeywords* text = GetTextKeywords();
    if (config->GetVersionIndex() == kFcsVersionUnknown)
        config->SetStringProperty(CFCSConfig::kFCSVersionKey, QStringLiteral("FCS3.0"), kNotifyWhenKeyNotifies);

    // The ANALYSIS segment is read back with the TEXT's delimiter, so it is written with it (an
    // ANALYSIS made in memory starts with the list's default delimiter).
    CFCSKeywords* analysisKeywords = GetAnalysisChild();
    const QString delimiter = text->GetStringProperty(CFCSKeywords::kKeywordSeparatorKey);
    if (analysisKeywords && analysisKeywords->GetStringProperty(CFCSKeywords::kKeywordSeparatorKey) != delimiter)
        analysisKeywords->SetStringProperty(CFCSKeywords::kKeywordSeparatorKey, delimiter, kNotifyAlways);

    const qint64 headerSize = config->GetHeaderSize();
    const qint64 textSize = text->GetWriteSize();
    const qint64 dataSize = WrittenDataSize(GetData());
    const qint64 analysisSize = GetAnalysisKeywords()->GetWriteSize();

    qint64 last = headerSize + textSize + kTextReserve - 1;
    const QList<CFCSConfigSection*> sections = config->GetSections();
    for (qsizetype i = CFCSConfigHeader::FirstOther; i < sections.size(); ++i) {
        CFCSConfigSection* other = sections.at(i);
        const qint64 length = other->GetLength();
        if (length <= 0)
            continue;
        other->SetOffsets(last + 1, last + length);
        if (i == CFCSConfigHeader::FirstOther && text->HasKeyword(kAcquisitionProtocolOffset))
            text->SetKeyword(kAcquisitionProtocolOffset, QString::number(last + 1), true, true);
        last += length;
    }

    const CFCSSectionOffsets data{last + 1, last + dataSize};
    // An empty DATA section (start one past its end) would share its start with an ANALYSIS right
    // behind it, which every overlap check refuses: one blank keeps them apart.
    const qint64 analysisStart = data.end + 1 + (dataSize == 0 ? 1 : 0);
    const CFCSSectionOffsets analysis = analysisSize > 0
                                            ? CFCSSectionOffsets{analysisStart, analysisStart + analysisSize - 1}
                                            : CFCSSectionOffsets{};
    qint64 next = 0;
    if (!isLast)
        next = std::max(data.end, analysis.end) + 1 + (config->GetVersionIndex() >= kFcsVersion30 ? kCrcFieldSize : 0);

    const auto setOffset = [text](const QString& name, qint64 value) {
        text->SetKeyword(name, QString::number(value), true, true);
    };
    setOffset(QStringLiteral("$NEXTDATA"), next);
    setOffset(QStringLiteral("$BEGINDATA"), data.start);
    setOffset(QStringLiteral("$ENDDATA"), data.end);
    setOffset(QStringLiteral("$BEGINANALYSIS"), analysis.start);
    setOffset(QStringLiteral("$ENDANALYSIS"), analysis.end);

    config->GetSection(CFCSConfig::TEXT)->SetOffsets(headerSize, headerSize + text->GetWriteSize() - 1);
    config->GetSection(CFCSConfig::DATA)->SetOffsets(data.start, data.end);
    config->GetSection(CFCSConfig::ANALYSIS)->SetOffsets(analysis.start, analysis.end);
}

void CFCSDataSet::WriteToDevice(QIODevice* device, qint64 offset)
{
    CreateChildren();
    const CFCSConfig* config = GetConfig();
    const int versionIndex = config->GetVersionIndex();
    // From FCS 3.0 on every data set is read back for its CRC: a device that cannot be read would
    // be written whole and then fail the check, so it is refused before any byte.
    if (!device || !device->isOpen() || !device->isWritable() || offset < 0 ||
        (versionIndex >= kFcsVersion30 && !device->isReadable()))
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    SetBoolProperty(kDataSetWrittenKey, false, kNotifyWhenKeyNotifies);
    SetLongLongProperty(kAbsoluteDataSetOffsetKey, offset, kNotifyWhenKeyNotifies);

    const CFCSConfigHeader layout = config->ToHeader();
    const CFCSSectionOffsets text = layout.sections.at(CFCSConfigHeader::Text);
    const CFCSSectionOffsets data = layout.sections.at(CFCSConfigHeader::Data);
    if (!layout.CheckSectionOverlaps(true))
        CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
    // DATA and ANALYSIS too far into the file for the HEADER's fields are found through their
    // keywords.  Only the written HEADER shows 0: the data set keeps its real offsets, which the
    // next save takes its DATA length from.
    CFCSConfigHeader header = layout;
    for (const int k : {int(CFCSConfigHeader::Data), int(CFCSConfigHeader::Analysis)}) {
        if (!FitsHeaderFields(header.sections.at(k)))
            header.sections[k] = {};
    }

    m_writeCrc = 0;
    header.Write(device, offset, &m_writeCrc);
    GetTextKeywords()->Write(device, offset + text.start, &m_writeCrc);

    // The reserve: blanks from the end of TEXT up to the first segment after it.
    qint64 first = offset + data.start;
    for (qsizetype i = CFCSConfigHeader::FirstOther; i < layout.sections.size(); ++i) {
        if (layout.sections.at(i).GetLength() > 0)
            first = std::min(first, offset + layout.sections.at(i).start);
    }
    const qint64 blanks = first - (offset + text.end) - 1;
    if (blanks > 0 && !WriteBlanks(device, blanks, &m_writeCrc))
        CErrorCodes::Throw(CErrorCodes::KeywordWriteError);

    // OTHER segment k fills the (k + 1)-th OTHER section.
    const QList<CDumbObject*> others = GetOtherSegments()->GetChildren();
    for (qsizetype k = 0; k < others.size(); ++k) {
        const qsizetype section = CFCSConfigHeader::FirstOther + k;
        const auto* segment = dynamic_cast<const CFCSOtherSegment*>(others.at(k));
        if (segment && section < layout.sections.size() && layout.sections.at(section).GetLength() > 0)
            segment->Write(device, offset + layout.sections.at(section).start, &m_writeCrc);
    }

    // DATA must fill exactly the room laid out for it: anything else would shift ANALYSIS and the
    // CRC field away from where the HEADER and the keywords put them.
    // A staged file has the blocks of DATA set aside in one go before they are written.
    if (auto* staged = dynamic_cast<CFCSSaveFile*>(device))
        staged->Reserve(offset + data.start, data.GetLength());
    GetData()->WriteDataSegment(device, quint64(offset + data.start), &m_writeCrc);
    if (device->pos() != offset + data.start + data.GetLength())
        CErrorCodes::Throw(CErrorCodes::DataWriteError);

    const CFCSSectionOffsets analysis = layout.sections.at(CFCSConfigHeader::Analysis);
    CFCSKeywords* analysisKeywords = GetAnalysisChild();
    if (analysisKeywords->GetKeywordCount() > 0 && analysis.GetLength() > 0) {
        const qint64 gap = offset + analysis.start - device->pos();
        if (gap > 0 && !WriteBlanks(device, gap, &m_writeCrc))
            CErrorCodes::Throw(CErrorCodes::KeywordWriteError);
        analysisKeywords->Write(device, offset + analysis.start, &m_writeCrc);
    }

    if (versionIndex < kFcsVersion30) {
        SetBoolProperty(kDataSetWrittenKey, true, kNotifyWhenKeyNotifies);
        return;
    }

    // The CRC field right after the last segment, then the data set read back from the device.
    const QByteArray field = QByteArray::number(m_writeCrc).rightJustified(kCrcFieldSize, '0');
    if (device->write(field) != field.size())
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    if (auto* file = qobject_cast<QFileDevice*>(device); file && !file->flush())
        CErrorCodes::Throw(CErrorCodes::CannotBeWritten);
    const qint64 end = device->pos();
    const quint16 readBack = ComputeCRC(device, offset, end - kCrcFieldSize - 1, 0);
    device->seek(end);
    if (readBack != m_writeCrc)
        CErrorCodes::Throw(CErrorCodes::DatasetWriteCRCError);
    SetBoolProperty(kDataSetWrittenKey, true, kNotifyWhenKeyNotifies);
}

qint64 CFCSDataSet::GetNextDataOffset() const
{
    const CFCSKeywords* text = GetTextKeywords();
    if (!text)
        return 0;
    bool ok = false;
    const qint64 next =
        text->GetKeywordValue(QStringLiteral("$NEXTDATA"), QStringLiteral("0")).trimmed().toLongLong(&ok, 10);
    return ok ? next : 0;
}
