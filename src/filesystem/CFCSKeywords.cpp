#include "filesystem/CFCSKeywords.h"

#include "ErrorHandling/CErrorCodes.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CShowPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "filesystem/FcsIcons.h"
#include "filesystem/KeywordDescriptions.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QIODevice>

#include <new>
#include <utility>

ZV_REGISTER_PROPERTY_KEY(CKeyword::kKWValueKey, "KWValue", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CKeyword::kIsNativeKey, "IsNative", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CKeyword::kIncludeInExportKey, "IncludeInExport", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CFCSKeywords::kKeywordSeparatorKey, "KeywordSeparator", PropertyType::Text,
                         QString(QChar(u'\n')));

ZV_REGISTER_CLASS(CKeyword, CDumbObject);
ZV_REGISTER_CLASS(CFCSKeywords, CSmartObject);

namespace {

bool& keywordsFirstConstruction()
{
    static bool first = true;
    return first;
}

QString OneBlankIfEmpty(const QString& value)
{
    return value.isEmpty() ? QStringLiteral(" ") : value;
}

CKeyword* AsKeyword(CDumbObject* object)
{
    return dynamic_cast<CKeyword*>(object);
}

const QString& ReadStatusName()
{
    static const QString name = QStringLiteral("FCS_READ_STATUS");
    return name;
}

const QString& ReadWarningName()
{
    static const QString name = QStringLiteral("FCS_READ_WARNING");
    return name;
}

// Blanks that carry a write to an offset beyond the end of the device, in pieces of bounded size.
bool WriteBlanks(QIODevice* device, qint64 count)
{
    const QByteArray blanks(qMin<qint64>(count, 65536), ' ');
    while (count > 0) {
        const qint64 piece = qMin<qint64>(count, blanks.size());
        if (device->write(blanks.constData(), piece) != piece)
            return false;
        count -= piece;
    }
    return true;
}

}  // namespace

// --- CKeyword -------------------------------------------------------------------------------------

CKeyword::CKeyword()
{
    SetUpKeyword();
}

CKeyword::CKeyword(const QString& name, const QString& value, const QString& description, char delimiter)
    : CDumbObject(CFCSKeywordsText::UpperName(name, delimiter), description)
{
    SetUpKeyword();
    SetStringProperty(kKWValueKey, OneBlankIfEmpty(value), kNotifyWhenKeyNotifies);
}

CKeyword::~CKeyword() = default;

void CKeyword::SetUpKeyword()
{
    // No rows until the keyword is shown (EnsureEditRows).
    ClearProperties();
    // Thousands of keywords per data set stay out of the tree's fast-find register.
    SetBoolProperty(kRegisterForFastFindKey, false, kNotifyWhenKeyNotifies);
}

void CKeyword::EnsureEditRows()
{
    if (!GetPropertyItems().isEmpty())
        return;
    for (const qint32 key : {kNameKey, kKWValueKey, kIsNativeKey, kDescriptionKey})
        AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

QString CKeyword::GetKeywordName() const
{
    const QString name = GetStringProperty(kUserNameKey);
    return name.isEmpty() ? GetName() : name;
}

void CKeyword::SetValue(const QString& value)
{
    SetStringProperty(kKWValueKey, OneBlankIfEmpty(value), kNotifyWhenKeyNotifies);
}

void CKeyword::SetFlags(bool isNative, bool includeInExport)
{
    SetBoolProperty(kIsNativeKey, isNative, kNotifyWhenKeyNotifies);
    SetBoolProperty(kIncludeInExportKey, includeInExport, kNotifyWhenKeyNotifies);
}

void CKeyword::OnCopied(CDumbObject* source)
{
    if (const auto* keyword = dynamic_cast<const CKeyword*>(source))
        m_latin1Value = keyword->m_latin1Value;
    CDumbObject::OnCopied(source);
}

quint16 CKeyword::GetClassVersion() const
{
    return 0;
}

QPixmap CKeyword::GetClassIcon()
{
    return zv::ClassIcon<CKeyword>([] { return FcsClassIcon(FcsIcon::Keyword); });
}

QString CKeyword::GetSourceFileName()
{
    return QStringLiteral("Keyword");
}

// --- CFCSKeywords ---------------------------------------------------------------------------------

CFCSKeywords::CFCSKeywords() : CSmartObject(QStringLiteral("Keywords"), QString())
{
    SetUpList();
}

CFCSKeywords::CFCSKeywords(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUpList();
}

CFCSKeywords::~CFCSKeywords()
{
    // Values that nobody asked for go with the list, never made.
    SetChildrenPending(false);
}

void CFCSKeywords::SetUpList()
{
    if (keywordsFirstConstruction()) {
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kKeywordSeparatorKey)) {
            descriptor->alias = tr("Keyword Separator");
            descriptor->prompt = tr("Separator used to delimit FCS keywords and values.  ");
            // Every change, also one read from an archive, keeps the delimiter in step.
            descriptor->notifyChanges = true;
        }
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(CKeyword::kIsNativeKey))
            descriptor->SetTextConversion(new CPropertyTextConversion(CKeyword::kIsNativeKey, tr("Non-native"), tr("Native")));
        keywordsFirstConstruction() = false;
    }
    SetIntProperty(kUserDeletableKey, kNotDeletable, kNotifyWhenKeyNotifies);
    SetBoolProperty(kAllowTableSortKey, true, kNotifyWhenKeyNotifies);
    if (GetStringProperty(kDescriptionKey).isEmpty())
        SetStringProperty(kDescriptionKey, tr("Contains keywords and their values"), kNotifyWhenKeyNotifies);
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, tr("Keyword Name"));
    AddShownProperty(CKeyword::kKWValueKey, 0, 1, tr("Value"));
    AddShownProperty(CKeyword::kIsNativeKey, 0, 1, tr("Native"));
    AddShownProperty(kDescriptionKey, 0, 1, QString());
}

// --- Access by name -------------------------------------------------------------------------------

void CFCSKeywords::MakeKeywordObjects() const
{
    if (m_objects)
        return;
    // The objects are the keywords from here on; the children this adds are taken as such.
    auto* self = const_cast<CFCSKeywords*>(this);
    self->m_objects = true;
    self->SetChildrenPending(false);
    const CFCSKeywordTable values = std::exchange(self->m_values, {});
    for (qsizetype i = 0; i < values.Size(); ++i) {
        auto* keyword = new CKeyword(values.Name(i), values.Value(i), QString(), m_delimiter);
        keyword->SetLatin1Value(values.IsLatin1Value(i));
        const quint8 flags = values.Flags(i);
        if (flags & CFCSKeywordTable::kFlagsSet)
            keyword->SetFlags(flags & CFCSKeywordTable::kNative, flags & CFCSKeywordTable::kExport);
        self->AddKeyword(keyword);
    }
}

void CFCSKeywords::MakePendingChildren()
{
    MakeKeywordObjects();
}

bool CFCSKeywords::PendingChildrenMayBe(const QString& className) const
{
    return IsDerivedFrom(CKeyword::s_classId, NameToId(className));
}

bool CFCSKeywords::PendingChildMayBeNamed(const QString& name) const
{
    // A stored child name may carry "\\" for "/", which the keyword table does not: such a
    // name is looked up among the objects.
    if (name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')))
        return true;
    return m_values.Find(CFCSKeywordsText::UpperName(name, m_delimiter)) >= 0;
}

qint32 CFCSKeywords::GetKeywordCount() const
{
    return m_objects ? GetChildCount() : qint32(m_values.Size());
}

CKeyword* CFCSKeywords::FindKeyword(const QString& name) const
{
    MakeKeywordObjects();
    return m_index.value(CFCSKeywordsText::UpperName(name, m_delimiter), nullptr);
}

bool CFCSKeywords::HasKeyword(const QString& name) const
{
    const QString upper = CFCSKeywordsText::UpperName(name, m_delimiter);
    return m_objects ? m_index.contains(upper) : m_values.Find(upper) >= 0;
}

QString CFCSKeywords::GetKeywordValue(const QString& name, const QString& defaultValue) const
{
    const QString upper = CFCSKeywordsText::UpperName(name, m_delimiter);
    if (m_objects) {
        const CKeyword* keyword = m_index.value(upper, nullptr);
        return keyword ? keyword->GetValue() : defaultValue;
    }
    const qsizetype position = m_values.Find(upper);
    return position >= 0 ? m_values.Value(position) : defaultValue;
}

CKeyword* CFCSKeywords::AddKeyword(CKeyword* keyword)
{
    if (!AddChild(keyword)) {
        // Only a hook that took the keyword elsewhere can refuse it; a keyword left without
        // parent is ours to delete.
        if (IsLiveObject(keyword) && !keyword->GetParent())
            delete keyword;
        return nullptr;
    }
    return keyword;
}

void CFCSKeywords::SetKeywordValue(const QString& name, const QString& value, bool isNative, bool includeInExport)
{
    if (m_objects) {
        SetKeyword(name, value, isNative, includeInExport);
        return;
    }
    const QString upper = CFCSKeywordsText::UpperName(name, m_delimiter);
    qsizetype position = m_values.Find(upper);
    if (position >= 0)
        m_values.SetValue(position, OneBlankIfEmpty(value), m_values.IsLatin1Value(position));
    else
        // Keywords made by the system are written in UTF-8.
        position = m_values.Put(upper, OneBlankIfEmpty(value), false, 0);
    m_values.SetFlags(position, quint8(CFCSKeywordTable::kFlagsSet | (isNative ? CFCSKeywordTable::kNative : 0)
                                       | (includeInExport ? CFCSKeywordTable::kExport : 0)
                                       | (m_values.IsLatin1Value(position) ? CFCSKeywordTable::kLatin1Value : 0)));
    UpdateChildrenPending();
}

CKeyword* CFCSKeywords::SetKeyword(const QString& name, const QString& value, bool isNative, bool includeInExport)
{
    MakeKeywordObjects();
    const QString upper = CFCSKeywordsText::UpperName(name, m_delimiter);
    CKeyword* keyword = m_index.value(upper, nullptr);
    if (keyword)
        keyword->SetValue(value);
    else
        keyword = AddKeyword(new CKeyword(upper, value, QString(), m_delimiter));
    if (keyword)
        keyword->SetFlags(isNative, includeInExport);
    return keyword;
}

bool CFCSKeywords::ChangeKeywordValue(const QString& name, const QString& value, bool notNative)
{
    const QString upper = CFCSKeywordsText::UpperName(name, m_delimiter);
    if (m_objects) {
        CKeyword* keyword = m_index.value(upper, nullptr);
        if (!keyword)
            return false;
        keyword->SetValue(value);
        if (notNative)
            keyword->SetFlags(false, keyword->IsIncludedInExport());
        return true;
    }
    const qsizetype position = m_values.Find(upper);
    if (position < 0)
        return false;
    const bool latin1 = m_values.IsLatin1Value(position);
    m_values.SetValue(position, OneBlankIfEmpty(value), latin1);
    if (notNative) {
        // A keyword read from a segment is the file's own and exported, without the flags set.
        const quint8 flags = m_values.Flags(position);
        const bool exported = !(flags & CFCSKeywordTable::kFlagsSet) || (flags & CFCSKeywordTable::kExport);
        m_values.SetFlags(position, quint8(CFCSKeywordTable::kFlagsSet | (exported ? CFCSKeywordTable::kExport : 0)
                                           | (latin1 ? CFCSKeywordTable::kLatin1Value : 0)));
    }
    return true;
}

void CFCSKeywords::RemoveKeyword(const QString& name)
{
    if (!m_objects) {
        m_values.RemoveAt(m_values.Find(CFCSKeywordsText::UpperName(name, m_delimiter)));
        UpdateChildrenPending();
        return;
    }
    if (CKeyword* keyword = FindKeyword(name))
        RemoveChild(keyword);
}

CKeyword* CFCSKeywords::FirstKeyword()
{
    MakeKeywordObjects();
    m_position = 0;
    return AsKeyword(GetChildAt(0));
}

CKeyword* CFCSKeywords::NextKeyword()
{
    MakeKeywordObjects();
    if (m_position < GetChildCount())
        ++m_position;
    return AsKeyword(GetChildAt(m_position));
}

QStringList CFCSKeywords::GetKeywordNames() const
{
    QStringList names;
    if (!m_objects) {
        names.reserve(m_values.Size());
        for (qsizetype i = 0; i < m_values.Size(); ++i)
            names.append(m_values.Name(i));
        return names;
    }
    names.reserve(GetChildCount());
    for (CDumbObject* child : GetChildren()) {
        if (const CKeyword* keyword = AsKeyword(child))
            names.append(keyword->GetKeywordName());
    }
    return names;
}

void CFCSKeywords::OnChildAdded(CDumbObject* child)
{
    // A child from elsewhere (an archive, a copy, a script) makes the list one of keyword objects;
    // the values it held were made objects before the child joined them.
    MakeKeywordObjects();
    if (CKeyword* keyword = AsKeyword(child)) {
        // Names are unique within a list; the first keyword of a name keeps it.
        const QString name = keyword->GetKeywordName();
        if (!m_index.contains(name))
            m_index.insert(name, keyword);
    }
    CSmartObject::OnChildAdded(child);
}

void CFCSKeywords::OnChildRemoved(CDumbObject* child)
{
    if (const CKeyword* keyword = AsKeyword(child)) {
        const auto it = m_index.constFind(keyword->GetKeywordName());
        if (it != m_index.constEnd() && it.value() == keyword)
            m_index.erase(it);
    } else if (child) {
        // A keyword deleted directly reports its removal from its base destructor, when it is no
        // keyword any more: its entry is found by address, so that none outlives it.
        m_index.removeIf([child](const QHash<QString, CKeyword*>::iterator& it) {
            return static_cast<CDumbObject*>(it.value()) == child;
        });
    }
    CSmartObject::OnChildRemoved(child);
}

void CFCSKeywords::CopyChildrenFrom(CDumbObject* source)
{
    auto* other = dynamic_cast<CFCSKeywords*>(source);
    if (other && other != this && !other->m_objects && !m_objects) {
        // Values to values; a list without keywords leaves this one as it is, as for objects.
        if (!other->m_values.IsEmpty())
            m_values = other->m_values;
        UpdateChildrenPending();
        return;
    }
    if (other)
        other->MakeKeywordObjects();
    MakeKeywordObjects();
    CSmartObject::CopyChildrenFrom(source);
}

// --- The segment ----------------------------------------------------------------------------------

void CFCSKeywords::Clear()
{
    // Front first: the first child is found at once and leaves the list without the others
    // moving, so a list of n keywords goes in time linear in n.
    m_index.clear();
    m_values.Clear();
    SetChildrenPending(false);
    if (m_objects) {
        MarkAllChildren(true);
        qint32 at = 0;
        while (at < GetChildCount()) {
            CDumbObject* child = GetChildAt(at);
            if (child->IsObsolete())
                RemoveChild(child);
            // A child that stays (not marked, or kept by a hook of its removal) is passed over.
            if (at < GetChildCount() && GetChildAt(at) == child)
                ++at;
        }
        m_index.clear();
        // A child that a hook kept keeps the list in object form.
        m_objects = GetChildCount() > 0;
    }
    m_readFlag = false;
    m_position = -1;
}

bool CFCSKeywords::Read(QIODevice* device, qint64 offset, qint64 length, const QString& delimiter, int versionIndex)
{
    if (m_readFlag)
        return true;
    Clear();
    SetKeywordValue(ReadStatusName(), QStringLiteral("OK"), false, false);
    SetKeywordValue(ReadWarningName(), QStringLiteral("None"), false, false);

    if (!device || !device->isOpen() || !device->isReadable() || offset < 0 || length < 0 || !device->seek(offset))
        CErrorCodes::Throw(CErrorCodes::KeywordReadError);
    // A length beyond the end of the file cannot be read whole; refused before room is made for
    // it, so that a damaged offset does not ask for gigabytes.
    if (!device->isSequential() && length > device->size() - offset)
        CErrorCodes::Throw(CErrorCodes::KeywordReadError);
    QByteArray block;
    try {
        block.resize(length);
    } catch (const std::bad_alloc&) {
        LogNameValue(QStringLiteral("CFCSKeywords::Read() memory allocation failure (bytes)"), length,
                     kLogComprehensive);
        CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
    }
    if (device->read(block.data(), length) != length)
        CErrorCodes::Throw(CErrorCodes::KeywordReadError);

    const QString separator =
        delimiter.isEmpty() ? (block.isEmpty() ? QString() : QString(QChar(uchar(block.at(0))))) : delimiter;
    SetStringProperty(kKeywordSeparatorKey, separator, kNotifyAlways);

    const bool decodeUtf8 = versionIndex >= kFcsVersion31;
    if (!m_objects) {
        // The later value of a name wins; the keyword keeps its place.
        try {
            CFCSKeywordsText::ParseInto(std::move(block), m_delimiter, decodeUtf8, m_values,
                                        CFCSKeywordTable::kNative | CFCSKeywordTable::kExport);
            UpdateChildrenPending();
        } catch (const std::bad_alloc&) {
            // No room for the keywords (or a segment beyond what the table can place).
            LogNameValue(QStringLiteral("CFCSKeywords::Read() memory allocation failure (bytes)"), length,
                         kLogComprehensive);
            m_values.Clear();
            SetKeywordValue(ReadStatusName(), QStringLiteral("OK"), false, false);
            SetKeywordValue(ReadWarningName(), QStringLiteral("None"), false, false);
            CErrorCodes::Throw(CErrorCodes::MemoryAllocationError);
        }
        m_readFlag = true;
        return true;
    }
    for (const CFCSKeywordText& text : CFCSKeywordsText::Parse(block, m_delimiter, decodeUtf8)) {
        if (CKeyword* existing = m_index.value(text.name, nullptr)) {
            existing->SetValue(text.value);
            existing->SetLatin1Value(text.latin1Value);
            continue;
        }
        auto* keyword = new CKeyword(text.name, text.value, QString(), m_delimiter);
        keyword->SetLatin1Value(text.latin1Value);
        AddKeyword(keyword);
    }
    m_readFlag = true;
    return true;
}

QByteArray CFCSKeywords::GetSegmentBytes() const
{
    QByteArray bytes;
    if (GetKeywordCount() == 0)
        return bytes;
    bytes.reserve(qsizetype(GetKeywordCount()) * 24 + 1);
    bytes.append(m_delimiter);
    if (!m_objects) {
        for (qsizetype i = 0; i < m_values.Size(); ++i) {
            if (m_values.Flags(i) & CFCSKeywordTable::kExport)
                CFCSKeywordsText::AppendPair(bytes, m_values.Name(i), m_values.Value(i), m_delimiter,
                                             m_values.IsLatin1Value(i));
        }
        return bytes;
    }
    for (CDumbObject* child : GetChildren()) {
        const CKeyword* keyword = AsKeyword(child);
        if (keyword && keyword->IsIncludedInExport())
            CFCSKeywordsText::AppendPair(bytes, keyword->GetKeywordName(), keyword->GetValue(), m_delimiter,
                                         keyword->IsLatin1Value());
    }
    return bytes;
}

bool CFCSKeywords::Write(QIODevice* device, qint64 offset, quint16* crc) const
{
    if (!device || !device->isOpen() || !device->isWritable() || offset < 0)
        CErrorCodes::Throw(CErrorCodes::KeywordWriteError);
    const QByteArray bytes = GetSegmentBytes();
    if (!device->seek(offset)) {
        // The device ends before the offset: blanks carry the segment there.
        if (!device->seek(device->size()) || !WriteBlanks(device, offset - device->pos()) || !device->seek(offset))
            CErrorCodes::Throw(CErrorCodes::KeywordWriteError);
    }
    if (device->write(bytes) != bytes.size())
        CErrorCodes::Throw(CErrorCodes::KeywordWriteError);
    if (crc)
        *crc = CNRPlus::Crc16Update(*crc, bytes.constData(), bytes.size(), -1, -1);
    return true;
}

// --- Object overrides -----------------------------------------------------------------------------

void CFCSKeywords::OnPropertyChanged(CDataTransfer* packet)
{
    const QVariant* key = packet ? packet->GetArg(QStringLiteral("PropID")) : nullptr;
    if (!key || key->toInt() != kKeywordSeparatorKey) {
        CSmartObject::OnPropertyChanged(packet);
        return;
    }
    const char delimiter = CFCSKeywordsText::DelimiterByte(GetStringProperty(kKeywordSeparatorKey));
    if (delimiter != 0) {
        m_delimiter = delimiter;
        m_doubledDelimiter = QString(2, QLatin1Char(delimiter));
    } else {
        // No usable delimiter (code 0, or 127 and above): the one in use stays.
        SetStringProperty(kKeywordSeparatorKey, QString(QLatin1Char(m_delimiter)), kSilent);
    }
}

int CFCSKeywords::Edit(bool modal, QWidget* parent)
{
    MakeKeywordObjects();
    SetIntProperty(kEditButtonStatesKey, 0, kNotifyWhenKeyNotifies);
    SetStringProperty(kTreeFolderKey, QString(), kNotifyWhenKeyNotifies);
    SetStringProperty(kPickFolderKey, QString(), kNotifyWhenKeyNotifies);
    return CSmartObject::Edit(modal, parent);
}

void CFCSKeywords::PrepareForEdit()
{
    MakeKeywordObjects();
    for (CDumbObject* child : GetChildren()) {
        if (CKeyword* keyword = AsKeyword(child)) {
            keyword->EnsureEditRows();
            keyword->SetStringProperty(kDescriptionKey, GetKeywordDescription(keyword->GetKeywordName()),
                                       kNotifyWhenKeyNotifies);
        }
    }
    CSmartObject::PrepareForEdit();
}

QFont CFCSKeywords::GetListFont(const QFont& font)
{
    MakeKeywordObjects();
    return CSmartObject::GetListFont(font);
}

quint16 CFCSKeywords::GetClassVersion() const
{
    return 0;
}

QPixmap CFCSKeywords::GetClassIcon()
{
    return zv::ClassIcon<CFCSKeywords>([] { return FcsClassIcon(FcsIcon::KeywordList); });
}

QString CFCSKeywords::GetSourceFileName()
{
    return QStringLiteral("FCSKeywords");
}
