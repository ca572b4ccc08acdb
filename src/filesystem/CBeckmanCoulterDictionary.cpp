#include "filesystem/CBeckmanCoulterDictionary.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSKeywordsText.h"
#include "filesystem/CFCSOtherSegment.h"

#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>

#include <functional>
#include <optional>

ZV_REGISTER_CLASS(CBeckmanCoulterDictionary, CFixupCytometer);

namespace {

const QString kProtocolOffset = QStringLiteral("@Acquisition Protocol Offset");
const QString kCopySuffix = QStringLiteral("_FCS2");

// The descriptive keywords of the first data set that the other one is given, in this order.
const char* const kDescriptiveKeywords[] = {"$PROJ", "$SRC",         "$DATE", "$FIL", "@PANEL", "$INST", "$INSTADDRESS",
                                            "$EXP",  "$CYT",         "$OP",   "$RUNNUMBER", "$SMNO", "$SYS"};

std::optional<qint64> ParseOffset(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Re-attaches the dictionary to the data set it was attached to on entry, also when a step
// between throws.
struct Reattach
{
    std::function<void()> again;
    ~Reattach() { again(); }
};

}  // namespace

CBeckmanCoulterDictionary::CBeckmanCoulterDictionary()
{
    SetUpBeckmanCoulter();
}

CBeckmanCoulterDictionary::CBeckmanCoulterDictionary(const QString& name, const QString& description)
    : CFixupCytometer(name, description)
{
    SetUpBeckmanCoulter();
}

CBeckmanCoulterDictionary::~CBeckmanCoulterDictionary() = default;

void CBeckmanCoulterDictionary::SetUpBeckmanCoulter()
{
    SetIntProperty(kCytometerTypeKey, BeckmanCoulterCytometer, kNotifyWhenKeyNotifies);
}

// --- Helpers --------------------------------------------------------------------------------------

QString CBeckmanCoulterDictionary::SourceValue(const CFCSKeywords* source, const QString& name)
{
    return source ? source->GetKeywordValue(name) : QString();
}

void CBeckmanCoulterDictionary::SetMerged(const QString& name, const QString& value)
{
    if (GetKeywords())
        GetKeywords()->SetKeyword(name, value, false, true);
}

void CBeckmanCoulterDictionary::CopyParameterSettings(const CFCSKeywords* source, int j, int t)
{
    for (const char* suffix : {"S", "V", "G"}) {
        const QString value = SourceValue(source, NumberedKeyword("$P", j, suffix));
        if (!value.isEmpty())
            SetMerged(NumberedKeyword("$P", t, suffix), value);
    }
    // The amplifier's decades and offset become the display scaling of the parameter.
    const QString amplifier = SourceValue(source, NumberedKeyword("$P", j, "E"));
    if (amplifier.isEmpty())
        return;
    const QString decades = amplifier.section(QLatin1Char(','), 0, 0);
    const QString offset = amplifier.contains(QLatin1Char(',')) ? amplifier.section(QLatin1Char(','), 1, 1) : QString();
    bool ok = false;
    const double value = decades.trimmed().toDouble(&ok);
    const QString display = NumberedKeyword("P", t, "DISPLAY");
    if (ok && value > 0) {
        const QString scaling = NumberedKeyword("$P", t, "D");
        if (!Has(scaling))
            SetMerged(scaling, QStringLiteral("Logarithmic,%1,%2").arg(decades, offset));
        SetMerged(display, QStringLiteral("LOG"));
    } else {
        SetMerged(display, QStringLiteral("LIN"));
    }
}

// --- Repairs --------------------------------------------------------------------------------------

void CBeckmanCoulterDictionary::FixupKeywords()
{
    // Attached again to a data set that was repaired when it was read.
    if (m_reattaching)
        return;
    // The widths are repaired before the fix-up repairs, which read them to count the events: a
    // declared width of 10 bits would refuse the data set there (with error 25).
    if (Has(QStringLiteral("$PAR"))) {
        bool ignored = true;
        RepairBitWidths(ignored);
    }
    CFixupCytometer::FixupKeywords();
    if (!Has(QStringLiteral("$PAR")))
        return;
    // Once more over what the fix-up repairs left (a count it made, widths it added).
    bool complete = true;
    RepairBitWidths(complete);
    if (complete)
        AddAcquisitionProtocolSection();
}

void CBeckmanCoulterDictionary::RepairBitWidths(bool& complete)
{
    // The instruments declare 10 bits for 1024 channels but store two bytes per value.
    const int count = ReadInteger(ValueOf(QStringLiteral("$PAR")));
    for (int n = 1; n <= count; ++n) {
        const QString range = NumberedKeyword("$P", n, "R");
        const QString bits = NumberedKeyword("$P", n, "B");
        if (!Has(range) || !Has(bits)) {
            complete = false;
            return;
        }
        if (ReadInteger(ValueOf(range)) == 1024 && ReadInteger(ValueOf(bits)) == 10)
            GetKeywords()->ChangeKeywordValue(bits, QStringLiteral("16"), true);
    }
}

void CBeckmanCoulterDictionary::AddAcquisitionProtocolSection()
{
    const std::optional<qint64> start = ParseOffset(ValueOf(kProtocolOffset));
    CFCSDataSet* dataSet = GetDataSet();
    // An offset before the data set's first byte names no part of it.
    if (!start || *start < 0 || !dataSet)
        return;
    CFCSConfig* config = dataSet->GetConfig();
    // TEXT, DATA and ANALYSIS come first; a fourth section is an OTHER section already there.
    if (!config || config->GetSections().size() > 3)
        return;
    const qint64 end = ProtocolEnd(config, *start);
    // A protocol offset beyond the end of the file would give a section that ends before it starts.
    if (end < *start)
        return;
    auto* section = new CFCSConfigSection(QStringLiteral("OTHER_1"), QString());
    section->SetOffsets(*start, end);
    if (!config->AddChild(section))
        delete section;
}

qint64 CBeckmanCoulterDictionary::ProtocolEnd(const CFCSConfig* config, qint64 start)
{
    // Up to the next section of the data set.
    std::optional<qint64> next;
    for (const CFCSConfigSection* section : config->GetSections()) {
        if (section->GetStart() > start && (!next || section->GetStart() < *next))
            next = section->GetStart();
    }
    if (next)
        return *next - 1;
    // Up to the next data set.
    if (const std::optional<qint64> nextData = ParseOffset(ValueOf(QStringLiteral("$NEXTDATA")));
        nextData && *nextData > start)
        return *nextData - 1;
    // Up to the end of the file the file manager holds.
    CFCSInfo info;
    if (!SendRequest(CFCSInfo::kFileInformationRequest, &info))
        return -1;
    const QIODevice* file = info.GetFile();
    if (!file)
        return -1;
    return file->size() - GetDataSet()->GetAbsoluteOffset() - 1;
}

// --- Merge ----------------------------------------------------------------------------------------

void CBeckmanCoulterDictionary::MergeKeywordsFrom(CFCSKeywords* source)
{
    if (!source || !GetKeywords())
        return;
    for (const char* name : kDescriptiveKeywords) {
        const QString keyword = QLatin1String(name);
        const QString value = SourceValue(source, keyword);
        if (!value.isEmpty() && !Has(keyword))
            SetMerged(keyword + kCopySuffix, value);
    }
    const QString protocol = SourceValue(source, kProtocolOffset);
    if (!protocol.isEmpty())
        SetMerged(kProtocolOffset + kCopySuffix, protocol);
}

// --- Writing --------------------------------------------------------------------------------------

void CBeckmanCoulterDictionary::PrepareKeywordsForWrite()
{
    CFCSDataSet* dataSet = GetDataSet();
    CFCSKeywords* keywords = GetKeywords();
    if (!dataSet || !keywords || dataSet->GetDataSetIndex() != 1 || !GetOwner())
        return;
    CDataTransfer reply;
    if (!SendRequest(CDictionaryKeywords::kFileManagerRequest, &reply))
        return;
    const QVariant* entry = reply.GetArg(CDictionaryKeywords::FileManagerEntryName());
    auto* manager = entry ? ::FindLiveObject<CSmartObject>(*entry) : nullptr;
    auto* list = manager ? dynamic_cast<CAllFCSDataSets*>(manager->GetChild(CDictionaryKeywords::DataSetListName()))
                         : nullptr;
    if (!list || list->GetDataSetCount() < 1)
        return;
    CFCSDataSet* first = list->GetDataSet(0);
    if (first == dataSet)
        return;
    // The user left the first data set out of the file: the instrument maker's software still
    // needs one in front of this one.
    const bool rebuild = !first->GetBoolProperty(CFCSDataSet::kIncludeInExportKey);

    if (rebuild) {
        first->CreateChildren();
        dataSet->CreateChildren();
        // The acquisition protocol goes with both data sets.
        const QList<CFCSConfigSection*> sections = first->GetConfig()->GetSections();
        if (sections.size() > 3) {
            if (CDumbObject* copy = sections.at(3)->Clone(kDetached); copy && !dataSet->GetConfig()->AddChild(copy))
                delete copy;
            CSmartObject* others = first->GetOtherSegments();
            if (others && others->GetChildCount() > 0) {
                if (CDumbObject* copy = others->GetChildAt(0)->Clone(kDetached);
                    copy && !dataSet->GetOtherSegments()->AddChild(copy))
                    delete copy;
            }
        }
        first->SetBoolProperty(CFCSDataSet::kIncludeInExportKey, true, kNotifyWhenKeyNotifies);

        // Only the keywords a data set needs, the detector addresses and names, and the protocol
        // offset stay.
        static const QRegularExpression address(QStringLiteral("^@P[123456789]{1}\\d*ADDRESS$"));
        static const QRegularExpression shortName(QStringLiteral("^\\$P[123456789]{1}\\d*S$"));
        const int versionIndex = dataSet->GetConfig()->GetVersionIndex();
        CFCSKeywords* firstKeywords = first->GetTextKeywords();
        const QList<CDumbObject*> firstChildren = firstKeywords->GetChildren();
        for (CDumbObject* child : firstChildren) {
            auto* keyword = dynamic_cast<CKeyword*>(child);
            if (!keyword)
                continue;
            const QString name = keyword->GetKeywordName();
            const bool keep = IsRequiredKeyword(name, versionIndex) || address.match(name).hasMatch() ||
                              shortName.match(name).hasMatch() ||
                              name.compare(kProtocolOffset, Qt::CaseInsensitive) == 0;
            if (!keep)
                keyword->SetObsolete(true);
        }
        firstKeywords->DeleteMarkedChildren();
        firstKeywords->SetKeyword(QStringLiteral("$COM"), QStringLiteral("Empty Dataset for Kaluza Compatability"), true,
                                  true);
        firstKeywords->SetKeyword(QStringLiteral("$TOT"), QStringLiteral("1"), true, true);

        // One event stays.
        CAllFCSParameters* parameters = first->GetParameters();
        parameters->SetIntProperty(CAllFCSParameters::kTotalNumberOfEventsKey, 1, kNotifyWhenKeyNotifies);
        CFCSConfigSection* data = first->GetConfig()->GetSection(CFCSConfig::DATA);
        data->SetOffsets(data->GetStart(), data->GetStart() + parameters->GetNumBytesForAllParameters() - 1);

        // The first data set is prepared with its own dictionary, which may be this very object;
        // this one then serves this data set again for the rest of the write.
        const Reattach reattach{[this, dataSet] {
            m_reattaching = true;
            SetDataSet(dataSet);
            m_reattaching = false;
        }};
        auto* recognition =
            dynamic_cast<CDictionaryKeywords*>(manager->GetChild(QStringLiteral("DictionaryKeywords")));
        CCytometerDictionary* dictionary = recognition ? recognition->SelectDictionary(first) : nullptr;
        first->WriteDataSet(false, dictionary);
    }

    // The copies of the first data set's keywords are not written again; when the first data set
    // is emptied they come back under their own names.
    QList<CKeyword*> marked;
    // The keywords as they stand now: the restored ones are appended while the list is walked.
    const QList<CDumbObject*> children = keywords->GetChildren();
    for (CDumbObject* child : children) {
        auto* keyword = dynamic_cast<CKeyword*>(child);
        if (!keyword)
            continue;
        const QString name = keyword->GetKeywordName();
        if (!keyword->IsNative() && name.endsWith(kCopySuffix, Qt::CaseSensitive)) {
            marked.append(keyword);
            if (rebuild) {
                QString original = name.chopped(kCopySuffix.size());
                if (original.startsWith(QLatin1String("$DFC")))
                    original = QLatin1String("ORIGINAL_DFC") + original.mid(4);
                keywords->SetKeyword(original, keyword->GetValue(), true, true);
            }
        } else if (rebuild && name.contains(QLatin1String("$COMP"), Qt::CaseSensitive)) {
            marked.append(keyword);
        }
    }
    for (CKeyword* keyword : marked)
        keyword->SetObsolete(true);
    keywords->DeleteMarkedChildren();
}

// --- Object overrides -----------------------------------------------------------------------------

quint16 CBeckmanCoulterDictionary::GetClassVersion() const
{
    return 0;
}

QPixmap CBeckmanCoulterDictionary::GetClassIcon()
{
    return zv::ClassIcon<CBeckmanCoulterDictionary>();
}

QString CBeckmanCoulterDictionary::GetSourceFileName()
{
    return QStringLiteral("filesystem\\BeckmanCoulterDictionary");
}
