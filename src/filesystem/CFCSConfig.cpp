#include "filesystem/CFCSConfig.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/FCSVersion.h"
#include "filesystem/FcsIcons.h"

#include <QtCore/QIODevice>

ZV_REGISTER_PROPERTY_KEY(CFCSConfigSection::kStartRelativeOffsetKey, "StartRelativeOffset", PropertyType::Integer64,
                         qint64(0));
ZV_REGISTER_PROPERTY_KEY(CFCSConfigSection::kEndRelativeOffsetKey, "EndRelativeOffset", PropertyType::Integer64,
                         qint64(0));
ZV_REGISTER_PROPERTY_KEY(CFCSConfig::kFCSVersionKey, "FCSVersion", PropertyType::Text, QStringLiteral("FCS3.0"));

ZV_REGISTER_CLASS(CFCSConfigSection, CDumbObject);
ZV_REGISTER_CLASS(CFCSConfig, CSmartObject);

namespace {

const char* const kFixedSectionNames[] = {"TEXT", "DATA", "ANALYSIS"};
const char* const kFixedSectionDescriptions[] = {
    QT_TRANSLATE_NOOP("CFCSConfig", "The text segment."),
    QT_TRANSLATE_NOOP("CFCSConfig", "The data segment."),
    QT_TRANSLATE_NOOP("CFCSConfig", "The analysis segment."),
};

bool& configFirstConstruction()
{
    static bool first = true;
    return first;
}

}  // namespace

// --- CFCSConfigSection ----------------------------------------------------------------------------

CFCSConfigSection::CFCSConfigSection() : CDumbObject(QStringLiteral("ConfigSection"), QString())
{
    SetUpSection();
}

CFCSConfigSection::CFCSConfigSection(const QString& name, const QString& description) : CDumbObject(name, description)
{
    SetUpSection();
}

CFCSConfigSection::~CFCSConfigSection() = default;

void CFCSConfigSection::SetUpSection()
{
    ClearProperties();
    AddNamedProperty(tr("Relative Offsets"), QColor(Qt::black), QColor(Qt::lightGray));
    AddProperty(kStartRelativeOffsetKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kEndRelativeOffsetKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Absolute Offsets"), QColor(Qt::black), QColor(Qt::lightGray));
}

void CFCSConfigSection::SetOffsets(qint64 start, qint64 end)
{
    SetLongLongProperty(kStartRelativeOffsetKey, start, kNotifyWhenKeyNotifies);
    SetLongLongProperty(kEndRelativeOffsetKey, end, kNotifyWhenKeyNotifies);
}

void CFCSConfigSection::ResetOffsets()
{
    RemoveProperty(kStartRelativeOffsetKey);
    RemoveProperty(kEndRelativeOffsetKey);
}

quint16 CFCSConfigSection::GetClassVersion() const
{
    return 0;
}

QPixmap CFCSConfigSection::GetClassIcon()
{
    return zv::ClassIcon<CFCSConfigSection>([] { return FcsClassIcon(FcsIcon::Section); });
}

QString CFCSConfigSection::GetSourceFileName()
{
    return QStringLiteral("FCSConfigSection");
}

// --- CFCSConfig -----------------------------------------------------------------------------------

CFCSConfig::CFCSConfig() : CSmartObject(QStringLiteral("Config"), QString())
{
    SetUpConfig();
}

CFCSConfig::CFCSConfig(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUpConfig();
}

CFCSConfig::~CFCSConfig() = default;

void CFCSConfig::SetUpConfig()
{
    if (configFirstConstruction()) {
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kFCSVersionKey)) {
            descriptor->alias = tr("FCS Version");
            descriptor->prompt = tr("Version of the FCS file.  ");
        }
        configFirstConstruction() = false;
    }
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, QString());
    AddShownProperty(CFCSConfigSection::kStartRelativeOffsetKey, 0, 1, QString());
    AddShownProperty(CFCSConfigSection::kEndRelativeOffsetKey, 0, 1, QString());
}

bool CFCSConfig::IsFixedSectionName(const QString& name)
{
    for (const char* fixed : kFixedSectionNames) {
        if (name == QLatin1String(fixed))
            return true;
    }
    return false;
}

void CFCSConfig::CreateChildren()
{
    // The fixed sections stand first, in HEADER order, whatever else the object holds.
    CDumbObject* before = GetChildAt(0);
    for (int k = TEXT; k <= ANALYSIS; ++k) {
        const QString name = QString::fromLatin1(kFixedSectionNames[k]);
        if (CDumbObject* existing = GetChild(name)) {
            before = GetNextChild(existing);
            continue;
        }
        auto* section = new CFCSConfigSection(name, tr(kFixedSectionDescriptions[k]));
        section->SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
        AddChild(section, before);
        before = GetNextChild(section);
    }
}

CFCSConfigSection* CFCSConfig::GetSection(int which) const
{
    if (which < TEXT || which > ANALYSIS)
        return nullptr;
    return dynamic_cast<CFCSConfigSection*>(GetChild(QString::fromLatin1(kFixedSectionNames[which])));
}

QList<CFCSConfigSection*> CFCSConfig::GetSections() const
{
    QList<CFCSConfigSection*> sections;
    for (CDumbObject* child : GetChildren()) {
        if (auto* section = dynamic_cast<CFCSConfigSection*>(child))
            sections.append(section);
    }
    return sections;
}

CFCSConfigHeader CFCSConfig::ToHeader() const
{
    CFCSConfigHeader header;
    header.version = GetVersion();
    for (int k = TEXT; k <= ANALYSIS; ++k) {
        if (const CFCSConfigSection* section = GetSection(k))
            header.sections[k] = section->GetOffsets();
    }
    for (const CFCSConfigSection* section : GetSections()) {
        if (!IsFixedSectionName(section->GetName()))
            header.sections.append(section->GetOffsets());
    }
    return header;
}

void CFCSConfig::ApplyHeader(const CFCSConfigHeader& header)
{
    CreateChildren();
    SetStringProperty(kFCSVersionKey, header.version, kNotifyWhenKeyNotifies);
    m_setAsideData = header.setAsideData;
    for (int k = TEXT; k <= ANALYSIS; ++k)
        GetSection(k)->SetOffsets(header.sections.at(k).start, header.sections.at(k).end);
    for (qsizetype i = CFCSConfigHeader::FirstOther; i < header.sections.size(); ++i) {
        const QString name = QStringLiteral("OTHER_%1").arg(i - CFCSConfigHeader::FirstOther + 1);
        auto* section = dynamic_cast<CFCSConfigSection*>(GetChild(name));
        if (!section) {
            section = new CFCSConfigSection(name, tr("An \"other\" FCS segment."));
            if (!AddChild(section))
                continue;
        }
        section->SetOffsets(header.sections.at(i).start, header.sections.at(i).end);
    }
}

bool CFCSConfig::ReadHeader(QIODevice* device, qint64 offset)
{
    if (!device || !device->isOpen() || !device->isReadable())
        CErrorCodes::Throw(CErrorCodes::CannotBeOpened);
    if (m_headerRead)
        return true;
    // The byte level starts from the present values, so that a failure leaves in place what it
    // had not reached yet.
    CFCSConfigHeader header;
    header.version = GetVersion();
    for (int k = TEXT; k <= ANALYSIS; ++k) {
        if (const CFCSConfigSection* section = GetSection(k))
            header.sections[k] = section->GetOffsets();
    }
    bool isHeader = false;
    try {
        isHeader = header.Read(device, offset);
    } catch (int) {
        ApplyHeader(header);
        throw;
    }
    if (!isHeader)
        return false;
    ApplyHeader(header);
    m_headerRead = true;
    return true;
}

void CFCSConfig::WriteHeader(QIODevice* device, qint64 offset, quint16* crc) const
{
    ToHeader().Write(device, offset, crc);
}

void CFCSConfig::ResetSections()
{
    for (int k = TEXT; k <= ANALYSIS; ++k) {
        if (CFCSConfigSection* section = GetSection(k))
            section->ResetOffsets();
    }
    bool marked = false;
    for (CDumbObject* child : GetChildren()) {
        if (dynamic_cast<CFCSConfigSection*>(child) && !IsFixedSectionName(child->GetName())) {
            child->SetObsolete(true);
            marked = true;
        }
    }
    if (marked)
        DeleteMarkedChildren();
    m_headerRead = false;
    m_setAsideData = {};
}

qint64 CFCSConfig::GetEndOfSections() const
{
    return ToHeader().GetEndOfSections();
}

int CFCSConfig::GetHeaderSize() const
{
    return ToHeader().GetHeaderSize();
}

bool CFCSConfig::CheckSectionOverlaps(bool strict) const
{
    return ToHeader().CheckSectionOverlaps(strict);
}

int CFCSConfig::GetVersionIndex() const
{
    return FCSVersionIndex(GetVersion());
}

quint16 CFCSConfig::GetClassVersion() const
{
    return 0;
}

QPixmap CFCSConfig::GetClassIcon()
{
    return zv::ClassIcon<CFCSConfig>([] { return FcsClassIcon(FcsIcon::Header); });
}

QString CFCSConfig::GetSourceFileName()
{
    return QStringLiteral("FCSConfig");
}
