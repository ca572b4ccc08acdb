#include "filesystem/CFCSDataSet.h"

#include "ErrorHandling/CErrorCodes.h"
#include "Platform/LogCalls.h"
#include "Information/CInfoSection.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCS1PData.h"
#include "filesystem/CFCS2PData.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSOtherSegment.h"
#include "filesystem/FCSVersion.h"
#include "filesystem/FcsHistogramCodec.h"
#include "filesystem/FcsInformationKeywords.h"
#include "filesystem/KeywordDescriptions.h"

#include <QtCore/QFileDevice>
#include <QtCore/QTime>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

ZV_REGISTER_PROPERTY_KEY(CFCSDataSet::kAbsoluteDataSetOffsetKey, "AbsoluteDataSetOffset", PropertyType::Integer64,
                         qint64(0));
ZV_REGISTER_PROPERTY_KEY(CFCSDataSet::kAnalysisKeywordsReadKey, "AnalysisKeywordsRead", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CFCSDataSet::kConfigReadKey, "ConfigRead", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CFCSDataSet::kDataCreatedKey, "DataCreated", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CFCSDataSet::kDataSetIndexKey, "DataSetIndex", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CFCSDataSet::kDataSetReadKey, "DataSetRead", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CFCSDataSet::kDataSetWrittenKey, "DataSetWritten", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CFCSDataSet::kEventsPerBufferKey, "EventsPerBuffer", PropertyType::Integer, 300000);
ZV_REGISTER_PROPERTY_KEY(CFCSDataSet::kNextDataSetOffsetKey, "NextDataSetOffset", PropertyType::Integer64,
                         qint64(0));
ZV_REGISTER_PROPERTY_KEY(CFCSDataSet::kTextKeywordsReadKey, "TextKeywordsRead", PropertyType::Switch, false);

ZV_REGISTER_CLASS(CFCSDataSet, CSmartObject);

namespace {

const QString kReadStatus = QStringLiteral("FCS_READ_STATUS");
const QString kReadWarning = QStringLiteral("FCS_READ_WARNING");

// Gaps between segments are read in pieces of this size, whatever their length.
constexpr qint64 kStrayChunk = 64 * 1024;

bool& dataSetFirstConstruction()
{
    static bool first = true;
    return first;
}

// Segment offsets beyond this are no position in any file; refusing them keeps every position
// counted from them (the data set's offset, the CRC field after the last segment) in range.
constexpr qint64 kMaxSegmentOffset = qint64(1) << 62;

// A decimal 64-bit offset keyword; nothing when it is not a number or beyond any file.
std::optional<qint64> OffsetKeyword(const CFCSKeywords* text, const QString& name)
{
    bool ok = false;
    const qint64 value = text->GetKeywordValue(name, QStringLiteral("0")).trimmed().toLongLong(&ok, 10);
    return ok && value <= kMaxSegmentOffset ? std::optional<qint64>(value) : std::nullopt;
}

// The parameter list, made through the class registry.
CAllFCSParameters* MakeParameterList()
{
    CIdentificationSystem* made = CIdentificationSystem::CreateObject(CAllFCSParameters::s_classId);
    if (auto* list = dynamic_cast<CAllFCSParameters*>(made))
        return list;
    delete made;
    return new CAllFCSParameters;
}

// Runs the read on the device, opening a closed device read-only for it and closing it again, also
// when the read throws.  A device that cannot be opened is CannotBeOpened.
template <class Read>
bool ReadWithDeviceOpen(QIODevice* device, Read read)
{
    const bool wasOpen = device->isOpen();
    if (!wasOpen && !device->open(QIODevice::ReadOnly))
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    bool result = false;
    try {
        result = read();
    } catch (...) {
        if (!wasOpen)
            device->close();
        throw;
    }
    if (!wasOpen)
        device->close();
    return result;
}

}  // namespace

CFCSDataSet::CFCSDataSet() : CSmartObject(QStringLiteral("Unknown dataset"), QString())
{
    SetUpDataSet();
}

CFCSDataSet::CFCSDataSet(qint32 index)
    : CSmartObject(QStringLiteral("DataSet0"), tr("Stores information for an FCS dataset."))
{
    SetIntProperty(kDataSetIndexKey, index, kSilent);
    SetStringProperty(kNameKey, QStringLiteral("Dataset %1").arg(index + 1), kSilent);
    SetUpDataSet();
    SetIntProperty(kDataSetIndexKey, index, kSilent);
}

CFCSDataSet::~CFCSDataSet()
{
    m_device = nullptr;
}

void CFCSDataSet::SetUpDataSet()
{
    if (dataSetFirstConstruction()) {
        dataSetFirstConstruction() = false;
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kEventsPerBufferKey))
            descriptor->notifyChanges = true;
        // The children's classes register their keys as they are first made.
        delete new CFCSConfig;
        delete new CFCSKeywords;
        delete new CAllFCSParameters;
        delete new CCytometerDictionary;
    }
    ClearProperties();
    for (const qint32 key : {kDataSetIndexKey, kAbsoluteDataSetOffsetKey, kNextDataSetOffsetKey, kEventsPerBufferKey,
                             kConfigReadKey, kTextKeywordsReadKey, kAnalysisKeywordsReadKey, kDataCreatedKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    m_device = nullptr;
    m_writeCrc = 0;
    m_storedCrc = 0;
    m_crcFieldPosition = 0;
    m_declaredDataEnd = -1;
}

void CFCSDataSet::CreateChildren()
{
    auto add = [this](const QString& name, auto make) {
        if (GetChild(name))
            return;
        CDumbObject* child = make();
        child->SetStringProperty(kNameKey, name, kSilent);
        child->SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
        AddChild(child);
    };
    add(QStringLiteral("FCSConfig"),
        [] { return new CFCSConfig(QString(), tr("Configuration data for the opened FCS file")); });
    add(QStringLiteral("FCSText"), [] { return new CFCSKeywords(QString(), QString()); });
    add(QStringLiteral("FCSAnalysis"), [] { return new CFCSKeywords(QString(), QString()); });
    add(QStringLiteral("FCSParameters"), [] {
        CAllFCSParameters* list = MakeParameterList();
        list->SetStringProperty(kDescriptionKey, tr("All the parameter information for the opened FCS file."),
                                kSilent);
        return list;
    });
    add(QStringLiteral("AllOtherSegments"), [] { return new CSmartObject(QString(), tr("All other segments")); });
}

CFCSConfig* CFCSDataSet::GetConfig() const
{
    return dynamic_cast<CFCSConfig*>(GetChild(QStringLiteral("FCSConfig")));
}

CFCSKeywords* CFCSDataSet::GetTextKeywords() const
{
    return dynamic_cast<CFCSKeywords*>(GetChild(QStringLiteral("FCSText")));
}

CFCSKeywords* CFCSDataSet::GetAnalysisChild() const
{
    return dynamic_cast<CFCSKeywords*>(GetChild(QStringLiteral("FCSAnalysis")));
}

CAllFCSParameters* CFCSDataSet::GetParameters() const
{
    return dynamic_cast<CAllFCSParameters*>(GetChild(QStringLiteral("FCSParameters")));
}

CSmartObject* CFCSDataSet::GetOtherSegments() const
{
    return dynamic_cast<CSmartObject*>(GetChild(QStringLiteral("AllOtherSegments")));
}

void CFCSDataSet::SetReadWarning(const QString& text)
{
    if (CFCSKeywords* keywords = GetTextKeywords()) {
        keywords->SetKeywordValue(kReadStatus, QStringLiteral("WARNING"), false, false);
        keywords->SetKeywordValue(kReadWarning, text, false, false);
    }
    CFCSFileManager::ReportReadWarningOf(this, text);
}

// --- The read road --------------------------------------------------------------------------------

bool CFCSDataSet::Read(QIODevice* device, CDictionaryKeywords* recognition, qint64 offset)
{
    if (!recognition)
        return IsRead();
    return ReadRoad(device, offset, [&] { return recognition->SelectDictionary(this); });
}

bool CFCSDataSet::Read(QIODevice* device, CCytometerDictionary* dictionary, qint64 offset)
{
    if (!dictionary)
        return IsRead();
    return ReadRoad(device, offset, [&] {
        dictionary->SetDataSet(this);
        return dictionary;
    });
}

bool CFCSDataSet::ReadRoad(QIODevice* device, qint64 offset, const std::function<CCytometerDictionary*()>& choose)
{
    if (GetBoolProperty(kDataSetReadKey))
        return true;
    if (!device || !device->isOpen() || !device->isReadable())
        return false;
    CreateChildren();
    SetLongLongProperty(kAbsoluteDataSetOffsetKey, offset, kNotifyWhenKeyNotifies);
    if (!GetBoolProperty(kConfigReadKey)) {
        const bool headerRead = GetConfig()->ReadHeader(device, offset);
        SetBoolProperty(kConfigReadKey, true, kNotifyWhenKeyNotifies);
        if (!headerRead)
            return false;
    }
    if (!ReadTextKeywords(device))
        return false;
    CCytometerDictionary* dictionary = choose();
    if (!dictionary)
        return false;
    const qint64 next = dictionary->ReadNextData();
    SetLongLongProperty(kNextDataSetOffsetKey, next, kNotifyWhenKeyNotifies);
    // A next data set beyond the end of the file is not read; the file says there is one.
    if (next > 0 && !device->isSequential() && offset + next >= device->size())
        SetReadWarning(tr("$NEXTDATA (%1) points beyond the end of the file, no further data set read").arg(next));
    ReadParameters(dictionary);
    CheckSetAsideData(device, dictionary);
    // The CRC field follows the segments as the file lays them out, also when the size check
    // below stops short of surplus DATA bytes.
    const qint64 crcFieldPosition = GetConfig()->GetEndOfSections();
    m_declaredDataEnd = GetConfig()->GetSection(CFCSConfig::DATA)->GetEnd();
    CheckDataSize(dictionary);
    AddOtherSegments(device);
    CheckStrayBytes(device, offset);
    ReadCRCField(device, offset, crcFieldPosition);
    m_device = device;
    SetBoolProperty(kDataSetReadKey, true, kNotifyWhenKeyNotifies);
    return true;
}

void CFCSDataSet::AddOtherSegments(QIODevice* device)
{
    // The bytes stay in the file the data set is read from; a device that is no file has no path.
    const auto* file = qobject_cast<const QFileDevice*>(device);
    const QString path = file ? file->fileName() : QString();
    const qint64 base = GetAbsoluteOffset();
    const QList<CFCSConfigSection*> sections = GetConfig()->GetSections();
    CSmartObject* others = GetOtherSegments();
    for (qsizetype i = 3; i < sections.size(); ++i) {
        auto* segment = new CFCSOtherSegment(QStringLiteral("OtherSegment_%1").arg(i - 3), QString());
        segment->SetSourceRange(path, base + sections.at(i)->GetStart(), base + sections.at(i)->GetEnd());
        if (!others->AddChild(segment))
            delete segment;
    }
}

bool CFCSDataSet::ReadConfig(QIODevice* file, qint64 offset)
{
    if (GetBoolProperty(kConfigReadKey))
        return true;
    if (!file)
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    CreateChildren();
    const bool result = ReadWithDeviceOpen(file, [&] { return GetConfig()->ReadHeader(file, offset); });
    SetBoolProperty(kConfigReadKey, true, kNotifyWhenKeyNotifies);
    return result;
}

bool CFCSDataSet::ReadTextKeywords(QIODevice* device)
{
    if (GetBoolProperty(kTextKeywordsReadKey))
        return true;
    CreateChildren();
    CFCSConfig* config = GetConfig();
    CFCSKeywords* text = GetTextKeywords();
    const CFCSConfigSection* section = config->GetSection(CFCSConfig::TEXT);
    const bool result = text->Read(device, GetAbsoluteOffset() + section->GetStart(), section->GetLength(), QString(),
                                   config->GetVersionIndex());
    text->SetKeywordValue(QStringLiteral("FCS_VERSION"), config->GetVersion(), false, false);
    if (!text->HasKeyword(QStringLiteral("DATA_SET_ID")))
        text->SetKeywordValue(QStringLiteral("DATA_SET_ID"), QString::number(GetDataSetIndex() + 1), false, false);
    ReadSupplementalOffsets();
    SetBoolProperty(kTextKeywordsReadKey, result, kNotifyWhenKeyNotifies);
    return result;
}

void CFCSDataSet::ReadSupplementalOffsets()
{
    CFCSConfigSection* data = GetConfig()->GetSection(CFCSConfig::DATA);
    const CFCSKeywords* text = GetTextKeywords();
    qint64 start = data->GetStart();
    qint64 end = data->GetEnd();
    // HEADER offsets that overlapped TEXT wait for the keywords; without usable keywords they
    // come back, and CheckSetAsideData decides between them.
    const CFCSSectionOffsets aside = GetConfig()->GetSetAsideDataOffsets();
    if (!aside.IsEmpty() && start <= 0 && end <= 0) {
        const std::optional<qint64> begin = OffsetKeyword(text, QStringLiteral("$BEGINDATA"));
        const std::optional<qint64> last = OffsetKeyword(text, QStringLiteral("$ENDDATA"));
        if (!begin || !last || *begin <= 0 || *last < *begin) {
            start = aside.start;
            end = aside.end;
            data->SetOffsets(start, end);
        }
    }
    if (start <= 0) {
        const std::optional<qint64> begin = OffsetKeyword(text, QStringLiteral("$BEGINDATA"));
        if (!begin || *begin <= 0)
            CErrorCodes::Throw(CErrorCodes::IllegalDataSegmentOffsets);
        start = *begin;
        data->SetOffsets(start, end);
    }
    if (end <= 0) {
        const std::optional<qint64> last = OffsetKeyword(text, QStringLiteral("$ENDDATA"));
        if (!last || *last <= start)
            CErrorCodes::Throw(CErrorCodes::IllegalDataSegmentOffsets);
        end = *last;
        data->SetOffsets(start, end);
    }
    // A DATA segment that ends before it starts holds no events to read, whichever part of the
    // data set gave the offsets.
    if (end < start - 1)
        CErrorCodes::Throw(CErrorCodes::IllegalDataSegmentOffsets);
    CFCSConfigSection* analysis = GetConfig()->GetSection(CFCSConfig::ANALYSIS);
    if (analysis->GetStart() <= 0 || analysis->GetEnd() <= 0) {
        qint64 first = analysis->GetStart();
        qint64 last = analysis->GetEnd();
        const std::optional<qint64> begin = OffsetKeyword(text, QStringLiteral("$BEGINANALYSIS"));
        const std::optional<qint64> finish = OffsetKeyword(text, QStringLiteral("$ENDANALYSIS"));
        if (begin && *begin >= 0)
            first = *begin;
        if (finish && *finish >= 0)
            last = *finish;
        analysis->SetOffsets(first, last);
    }
}

void CFCSDataSet::ReadParameters(CCytometerDictionary* dictionary)
{
    CreateChildren();
    GetParameters()->ReadParameters(GetTextKeywords(), dictionary);
}

void CFCSDataSet::CheckSetAsideData(QIODevice* device, CCytometerDictionary* dictionary)
{
    const CFCSSectionOffsets aside = GetConfig()->GetSetAsideDataOffsets();
    if (aside.IsEmpty())
        return;
    CFCSConfigSection* data = GetConfig()->GetSection(CFCSConfig::DATA);
    const CFCSSectionOffsets keywords = data->GetOffsets();
    const qint64 base = GetAbsoluteOffset();
    const qint64 size = device ? device->size() : 0;
    const qint64 total = dictionary ? dictionary->GetTotalEvents() : 0;
    const qint64 bytesPerEvent = GetParameters() ? GetParameters()->GetNumBytesForAllParameters() : 0;
    const qint64 expected = total > 0 && bytesPerEvent > 0 ? total * bytesPerEvent : 0;
    // A pair fits when it lies in the file and holds the events $TOT promises.
    const auto fits = [&](const CFCSSectionOffsets& pair) {
        return pair.start > 0 && pair.end >= pair.start && base + pair.end < size && pair.GetLength() >= expected;
    };
    const QString header = QStringLiteral("%1-%2").arg(aside.start).arg(aside.end);
    const QString fromKeywords = QStringLiteral("%1-%2").arg(keywords.start).arg(keywords.end);
    if (keywords != aside && fits(keywords)) {
        SetReadWarning(tr("HEADER DATA offsets %1 overlap TEXT; DATA read from $BEGINDATA/$ENDDATA %2")
                           .arg(header, fromKeywords));
    } else if (fits(aside)) {
        data->SetOffsets(aside.start, aside.end);
        SetReadWarning(tr("HEADER DATA offsets %1 overlap TEXT and $BEGINDATA/$ENDDATA %2 do not fit the file; "
                          "DATA read from the HEADER offsets")
                           .arg(header, fromKeywords));
    } else {
        CErrorCodes::Throw(CErrorCodes::IllegalConfiguration);
    }
}

bool CFCSDataSet::CheckDataSize(CCytometerDictionary* dictionary)
{
    if (dictionary && (dictionary->ReadMode() == CCytometerDictionary::Mode1P() ||
                       dictionary->ReadMode() == CCytometerDictionary::Mode2P())) {
        CheckHistogramSize(dictionary->ReadMode() == CCytometerDictionary::Mode2P());
        return true;
    }
    if (!dictionary || dictionary->ReadMode() != CCytometerDictionary::ModeList())
        return true;
    CFCSConfigSection* data = GetConfig()->GetSection(CFCSConfig::DATA);
    const qint64 length = data->GetLength();
    const qint64 total = dictionary->GetTotalEvents();
    // A count that is no count is not trusted: the events are those the DATA holds.
    if (GetTextKeywords()->HasKeyword(QStringLiteral("$TOT"))) {
        const QString tot = GetTextKeywords()->GetKeywordValue(QStringLiteral("$TOT"));
        // Some writers give the count as a real ("1.2E5"), which is read as its whole part.
        bool number = false;
        const double value = tot.trimmed().toDouble(&number);
        if (!number || !std::isfinite(value) || value < 0)
            SetReadWarning(tr("Illegal $TOT value (%1), the events are counted from the data segment").arg(tot));
    }
    const qint64 bytesPerEvent = GetParameters() ? GetParameters()->GetNumBytesForAllParameters() : 0;
    // Without a known event size there is nothing to compare the length with.
    if (total <= 0 || bytesPerEvent <= 0)
        return true;
    const qint64 expected = bytesPerEvent * total;
    if (expected < length) {
        const qint64 surplus = length - expected;
        data->SetOffsets(data->GetStart(), data->GetEnd() - surplus);
        SetReadWarning(tr("Data segment larger than expected, ignored %1 bytes of data").arg(surplus));
    }
    return true;
}

void CFCSDataSet::CheckHistogramSize(bool twoParameters)
{
    const CAllFCSParameters* parameters = GetParameters();
    const CFCSConfigSection* data = GetConfig()->GetSection(CFCSConfig::DATA);
    if (!parameters || parameters->GetParameterCount() == 0)
        return;
    qint64 expected = 0;
    if (twoParameters) {
        const CFCSParameter* x = parameters->GetParameterAt(0);
        const qint64 columns = zv::fcs::HistogramChannels(parameters->GetResolution(0));
        const qint64 rows = parameters->GetParameterCount() > 1 ? zv::fcs::HistogramChannels(parameters->GetResolution(1)) : 0;
        expected = x && columns > 0 && rows > 0 ? columns * rows * x->GetNumberOfBytes() : 0;
    } else {
        for (qint32 p = 0; p < parameters->GetParameterCount(); ++p) {
            const CFCSParameter* parameter = parameters->GetParameterAt(p);
            if (parameter)
                expected += zv::fcs::HistogramBytes(parameter->GetResolution(), parameter->GetNumberOfBytes());
        }
    }
    const qint64 length = data->GetLength();
    if (expected <= 0 || length == expected)
        return;
    // DATA too short for the histograms is refused when the DATA object is made (its counts must
    // fit the bytes present); here the user learns that the segment is not shaped as histograms.
    SetReadWarning(tr("Data segment of %1 bytes does not have the size of the histograms (%2 bytes)")
                       .arg(length)
                       .arg(expected));
}

void CFCSDataSet::CheckStrayBytes(QIODevice* device, qint64 offset)
{
    const CFCSConfig* config = GetConfig();
    if (!device || config->GetVersionIndex() < kFcsVersion31)
        return;
    const QList<CFCSConfigSection*> sections = config->GetSections();
    const qint64 others = std::max<qint64>(0, sections.size() - 3);
    QList<qint64> positions{offset + 57 + 16 * others};
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const CFCSConfigSection* section = sections.at(i);
        positions.append(offset + section->GetStart());
        // Surplus bytes that the size check cut off DATA are still DATA, not stray bytes.
        const qint64 end = i == CFCSConfig::DATA ? std::max(section->GetEnd(), m_declaredDataEnd) : section->GetEnd();
        positions.append(offset + end);
    }
    std::sort(positions.begin(), positions.end());
    const qint64 last = positions.last();
    positions.append(last + 1);
    positions.append(last + 8);
    positions.append(GetNextDataSetOffset() > 0 ? offset + GetNextDataSetOffset() : device->size() - 1);

    const qint64 deviceSize = device->size();
    QByteArray chunk;
    for (qsizetype k = 0; k + 1 < positions.size(); k += 2) {
        const qint64 first = positions.at(k);
        const qint64 second = positions.at(k + 1);
        if (second == 0)
            continue;
        const qint64 gap = second - first - 1;
        if (gap == 1 || gap <= 0)
            continue;
        // Only the bytes the file holds are read, in bounded pieces.
        qint64 position = first + 1;
        const qint64 stop = std::min(first + 1 + gap, deviceSize);
        if (position >= stop || !device->seek(position))
            continue;
        while (position < stop) {
            chunk = device->read(std::min(kStrayChunk, stop - position));
            if (chunk.isEmpty())
                break;
            for (qsizetype i = 0; i < chunk.size(); ++i) {
                if (chunk.at(i) != ' ') {
                    SetReadWarning(
                        tr("Non-space characters detected outside of defined sections (offset=%1).  ").arg(position + i));
                    return;
                }
            }
            position += chunk.size();
        }
    }
}

// --- Lazy parts -----------------------------------------------------------------------------------

CFCSKeywords* CFCSDataSet::GetAnalysisKeywords()
{
    CreateChildren();
    CFCSKeywords* analysis = GetAnalysisChild();
    if (GetBoolProperty(kAnalysisKeywordsReadKey))
        return analysis;
    const CFCSConfigSection* section = GetConfig()->GetSection(CFCSConfig::ANALYSIS);
    // The file manager up the tree answers with its file; without an answer the device the road
    // kept serves, while it is still open.
    CFCSInfo info;
    QIODevice* device = nullptr;
    if (SendRequest(CFCSInfo::kFileInformationRequest, &info)) {
        device = info.GetFile();
    } else if (m_device && m_device->isOpen() && m_device->isReadable()) {
        device = m_device;
    } else {
        SetBoolProperty(kAnalysisKeywordsReadKey, false, kNotifyWhenKeyNotifies);
        return analysis;
    }
    bool result = true;
    if (device && section->GetLength() > 1) {
        // The manager keeps its file closed between reads.
        const QString delimiter = GetTextKeywords()->GetStringProperty(CFCSKeywords::kKeywordSeparatorKey);
        result = ReadWithDeviceOpen(device, [&] {
            return analysis->Read(device, GetAbsoluteOffset() + section->GetStart(), section->GetLength(), delimiter,
                                  GetConfig()->GetVersionIndex());
        });
    }
    SetBoolProperty(kAnalysisKeywordsReadKey, result, kNotifyWhenKeyNotifies);
    return analysis;
}

CFCSData* CFCSDataSet::GetData()
{
    if (auto* data = dynamic_cast<CFCSData*>(GetChild(QStringLiteral("FCSData"))))
        return data;
    return CreateData(GetBoolProperty(kDataSetReadKey) ? m_device : nullptr);
}

CFCSData* CFCSDataSet::CreateData(QIODevice* device)
{
    CreateChildren();
    CAllFCSParameters* parameters = GetParameters();
    const CFCSConfigSection* section = GetConfig()->GetSection(CFCSConfig::DATA);
    const quint64 start = quint64(GetAbsoluteOffset() + section->GetStart());
    const qint64 length = section->GetLength();
    qint32 bytesPerEvent = 0;
    for (CFCSParameter* p = parameters->GetFirstParameter(); p; p = parameters->GetNextParameter())
        bytesPerEvent += p->GetNumberOfBytes();
    parameters->SetIntProperty(CAllFCSParameters::kNumBytesForAllParametersKey, bytesPerEvent, kSilent);

    const qint32 mode = parameters->GetDataMode();
    CFCSData* data = nullptr;
    try {
        if (mode == CAllFCSParameters::kModeList) {
            auto* list = new CFCSListData(device, start, length, parameters, GetIntProperty(kEventsPerBufferKey));
            list->SetStringProperty(kDescriptionKey, tr("Listmode data"), kSilent);
            list->SetWarningKeywords(GetTextKeywords());
            data = list;
        } else if (mode == CAllFCSParameters::kMode1P) {
            // Made with the file's device the histogram is loaded at once; its count array must
            // exist whatever happened to the load.
            auto histogram = std::make_unique<CFCS1PData>(device, start, length, parameters, 0);
            histogram->SetStringProperty(kDescriptionKey, tr("1P data"), kSilent);
            if (!histogram->GetCounts())
                CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
            data = histogram.release();
        } else if (mode == CAllFCSParameters::kMode2P) {
            auto histogram = std::make_unique<CFCS2PData>(device, start, length, parameters);
            histogram->SetStringProperty(kDescriptionKey, tr("2P data"), kSilent);
            if (!histogram->GetMatrix())
                CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
            data = histogram.release();
        } else {
            CErrorCodes::Throw(CErrorCodes::IllegalModeValue);
        }
    } catch (const std::bad_alloc&) {
        CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
    }
    data->SetStringProperty(kNameKey, QStringLiteral("FCSData"), kSilent);
    AddChild(data);
    SetBoolProperty(kDataCreatedKey, true, kNotifyWhenKeyNotifies);
    if (device && GetBoolProperty(kDataSetReadKey)) {
        // Histograms are read whole at once; list-mode events stay in the file and are read in
        // blocks, so the first look at them is the moment to check the stored CRC.
        if (mode != CAllFCSParameters::kModeList)
            data->LoadData();
        else
            VerifyCRC(device);
    }
    return data;
}

void CFCSDataSet::Reset()
{
    CreateChildren();
    GetConfig()->ResetSections();
    GetTextKeywords()->Clear();
    // Whether or not their read finished: a read that failed keeps the keywords it began with,
    // which the next file without an ANALYSIS segment would show as its own.
    GetAnalysisChild()->Clear();
    GetParameters()->RemoveAllParameters();
    if (CDumbObject* data = GetChild(QStringLiteral("FCSData"))) {
        data->SetObsolete(true);
        DeleteMarkedChildren();
    }
    CSmartObject* others = GetOtherSegments();
    others->MarkAllChildren(true);
    others->DeleteMarkedChildren();
    for (const qint32 key : {kDataSetReadKey, kDataCreatedKey, kAnalysisKeywordsReadKey, kTextKeywordsReadKey,
                             kConfigReadKey, kDataSetWrittenKey})
        SetBoolProperty(key, false, kNotifyWhenKeyNotifies);
    m_device = nullptr;
    m_storedCrc = 0;
    m_crcFieldPosition = 0;
    m_declaredDataEnd = -1;
}

// --- Information ----------------------------------------------------------------------------------

bool CFCSDataSet::GetAcquisitionRate(double& rate)
{
    rate = 0;
    const CFCSKeywords* text = GetTextKeywords();
    if (!text)
        return false;
    const QString begin = text->GetKeywordValue(QStringLiteral("$BTIM"));
    const QString end = text->GetKeywordValue(QStringLiteral("$ETIM"));
    const QString total = text->GetKeywordValue(QStringLiteral("$TOT"));
    if (begin.isEmpty() || end.isEmpty() || total.isEmpty())
        return false;
    const QTime from = QTime::fromString(begin, QStringLiteral("hh:mm:ss"));
    const QTime to = QTime::fromString(end, QStringLiteral("hh:mm:ss"));
    const qint64 seconds = from.isValid() && to.isValid() ? from.secsTo(to) : 0;
    if (seconds > 0)
        rate = total.trimmed().toDouble() / double(seconds);
    return true;
}

void CFCSDataSet::AddDescriptiveInformation(CInfoSection* section, qsizetype most)
{
    if (!section)
        return;
    CreateChildren();
    const QString prefix = GetDataSetIndex() > 0 ? QStringLiteral("DS%1_").arg(GetDataSetIndex() + 1) : QString();
    const QString sectionName = section->GetName();
    qsizetype leftOut = 0;
    for (CFCSKeywords* list : {GetTextKeywords(), GetAnalysisKeywords()}) {
        const QStringList names = list->GetKeywordNames();
        const QStringList shown = zv::fcs::InformationKeywordNames(names, most);
        leftOut += names.size() - shown.size();
        for (const QString& name : shown)
            section->SetInformation(prefix + name, list->GetKeywordValue(name), sectionName, GetKeywordDescription(name));
    }
    if (leftOut > 0) {
        section->SetInformation(prefix + QLatin1String(zv::fcs::kKeywordsLeftOutUnit), qlonglong(leftOut), sectionName,
                                tr("Keywords of the data set that are not information units: a list gives at most "
                                   "%1 of them, the standard ($) keywords first.  ")
                                    .arg(most));
        LogNameValue(QStringLiteral("Keywords left out of the information"), qlonglong(leftOut), kLogBasic);
    }
    double rate = 0;
    if (GetAcquisitionRate(rate))
        section->SetInformation(QStringLiteral("AcqEventRate"), rate, sectionName, tr("Acquisition events per second"));
}

// --- Object overrides -----------------------------------------------------------------------------

void CFCSDataSet::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    // The list-mode DATA object takes a new buffer size when it exists; until then the value
    // waits in the property for the object's construction.
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!key || key->toInt() != kEventsPerBufferKey)
        return;
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (control && control->toInt() == kNotifyLoaded)
        return;
    auto* list = dynamic_cast<CFCSListData*>(GetChild(QStringLiteral("FCSData")));
    const CAllFCSParameters* parameters = GetParameters();
    if (!list || !parameters || parameters->GetDataMode() != CAllFCSParameters::kModeList)
        return;
    try {
        list->SetEventsPerBlock(GetIntProperty(kEventsPerBufferKey));
    } catch (int code) {
        // A size whose blocks cannot be had leaves the blocks as they were; the change arrives
        // from editors and scripts, which no error may escape.
        LogNameValue(QStringLiteral("EventsPerBuffer not applied, error"), code, kLogBasic);
    }
}

quint16 CFCSDataSet::GetClassVersion() const
{
    return 0;
}

QPixmap CFCSDataSet::GetClassIcon()
{
    // A stack of pages.
    return zv::ClassIcon<CFCSDataSet>([] {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QColor(64, 64, 64));
        painter.setBrush(Qt::white);
        painter.drawRect(4, 1, 10, 11);
        painter.drawRect(1, 4, 10, 11);
        painter.fillRect(2, 5, 9, 3, QColor(120, 40, 160));
        painter.end();
        return QPixmap::fromImage(image);
    });
}

QString CFCSDataSet::GetSourceFileName()
{
    return QStringLiteral("filesystem\\FCSDataSet");
}
