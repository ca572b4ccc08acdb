#include "Information/CAllInformation.h"

#include "Configuration/CConfiguration.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CClock.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CUtils.h"

#include <QtCore/QRegularExpression>

#include <utility>

ZV_REGISTER_PROPERTY_KEY(CAllInformation::kInfoNumDecimalsKey, "InfoNumDecimals", PropertyType::Integer, 2);

ZV_REGISTER_CLASS(CAllInformation, CSmartObject);

ZV_REGISTER_ACTION(CAllInformation, "AddDateStamp", CRegisterAction::USER,
                   CAllInformation::tr("This action will add a date stamp to the information system.  "),
                   ZV_ACTION_HANDLER(CAllInformation, DoAddDateStamp));
ZV_REGISTER_ACTION(CAllInformation, "AddTimeStamp", CRegisterAction::USER,
                   CAllInformation::tr("This action will add a time stamp to the information system.  "),
                   ZV_ACTION_HANDLER(CAllInformation, DoAddTimeStamp));
ZV_REGISTER_ACTION(CAllInformation, "InterpretKeywords", CRegisterAction::USER,
                   CAllInformation::tr("Interprets information system keywords and returns the interpreted string."),
                   ZV_ACTION_HANDLER(CAllInformation, DoInterpretKeywords));

namespace {

bool IsText(const QVariant* value)
{
    return value && value->typeId() == QMetaType::QString;
}

QString TextOf(const CDataTransfer* packet, const char* name)
{
    const QVariant* value = packet ? packet->GetArg(QString::fromLatin1(name)) : nullptr;
    return value ? value->toString() : QString();
}

// The system report's lines of the "Application" section: one "name:<tab>value" line per unit.
std::optional<QString> ApplicationSectionLines(CSmartObject* object)
{
    auto* information = dynamic_cast<CAllInformation*>(object);
    CSmartObject* section =
        information ? CSmartObject::AsTree(information->FindSection(QStringLiteral("Application"))) : nullptr;
    if (!section)
        return std::nullopt;
    QString lines;
    for (CDumbObject* child : section->GetChildren()) {
        if (auto* unit = dynamic_cast<CInformationUnit*>(child)) {
            lines += unit->GetStringProperty(CDumbObject::kNameKey) + QStringLiteral(":\t")
                     + unit->GetPropertyValue(CDumbObject::kValueKey).toString() + QLatin1Char('\n');
        }
    }
    return lines;
}

const bool s_readerEntered = (CAppInfo::SetApplicationSectionReader(&ApplicationSectionLines), true);

}  // namespace

// --- Construction -------------------------------------------------------------------------------

CAllInformation::CAllInformation()
{
    SetUpCollection();
}

CAllInformation::CAllInformation(const QString& name, const QString& description) : CSmartObject(name, description)
{
    SetUpCollection();
}

CAllInformation::~CAllInformation()
{
    qDeleteAll(std::exchange(m_setAside, {}));
}

void CAllInformation::SetUpCollection()
{
    static CFirstConstruction described;
    described.Run([this] {
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kInfoNumDecimalsKey)) {
            descriptor->alias = tr("Precision");
            descriptor->prompt = tr("Choose the number of decimals to show for floating point numbers in the "
                                    "information system.");
            descriptor->SetValidator(new CIntValidator(0, 15));
        }
        const QString className = QString::fromLatin1(s_className);
        for (const char* command : {"AddDateStamp", "AddTimeStamp", "InterpretKeywords"})
            AddActionName(QString::fromLatin1(command), className);
    });
    ClearShownProperties();
    AddShownProperty(kUserNameKey, 0, 1, tr("Name"));
    AddShownProperty(kValueKey, 0, 1, QString());
    AddShownProperty(kDescriptionKey, 0, 1, QString());
    SetBoolProperty(kSearchModeKey, false, kSilent);
    SetIntProperty(kExpandTreeItemsDepthKey, 0, kSilent);
}

QString CAllInformation::SectionPath(const QString& path)
{
    QString section = path;
    section.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return section;
}

// --- Sections -------------------------------------------------------------------------------------

CSmartObject* CAllInformation::FindSection(const QString& path) const
{
    const QString wanted = SectionPath(path);
    for (CDumbObject* child : GetChildren()) {
        if (child->GetName().compare(wanted, Qt::CaseInsensitive) == 0)
            return dynamic_cast<CSmartObject*>(ResolveLinkTarget(child));
    }
    return nullptr;
}

CInfoSection* CAllInformation::FindOrCreateSection(const QString& path)
{
    const QString name = SectionPath(path);
    for (CDumbObject* child : GetChildren()) {
        if (child->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return dynamic_cast<CInfoSection*>(ResolveLinkTarget(child));
    }
    for (qsizetype i = 0; i < m_setAside.size(); ++i) {
        CInfoSection* spare = m_setAside[i];
        if (spare->GetName() != name)
            continue;
        m_setAside.removeAt(i);
        if (!spare->CanStandInForNewSection() || !spare->BeginRefill()) {
            delete spare;
            break;
        }
        if (!AppendNewChild(this, spare))
            return nullptr;
        m_refilling.append(spare);
        return spare;
    }
    return AppendNewChild(this, new CInfoSection(name, tr("Information Section")));
}

void CAllInformation::DeleteSection(const QString& path)
{
    if (CDumbObject* child = GetChild(SectionPath(path)))
        DeleteChild(child, false, false);
}

void CAllInformation::SetSectionAside(const QString& path)
{
    CDumbObject* child = GetChild(SectionPath(path));
    if (!child)
        return;
    auto* section = dynamic_cast<CInfoSection*>(child);
    if (!section || section->GetIntProperty(kLinkTypeKey) == kLinkObject || !section->CanStandInForNewSection()
        || section->IsRefilling()) {
        DeleteChild(child, false, false);
        return;
    }
    // A section set aside before under this name is no longer wanted.
    for (qsizetype i = m_setAside.size() - 1; i >= 0; --i) {
        if (m_setAside[i]->GetName() == section->GetName())
            delete m_setAside.takeAt(i);
    }
    if (!DetachChild(section))
        return;
    // The collection hears of it as of a removed child: its finders forget the section.
    ForgetUnitIndexes();
    m_setAside.append(section);
}

void CAllInformation::DropSectionsSetAside()
{
    for (CInfoSection* section : std::exchange(m_refilling, {})) {
        if (IsLiveObject(section) && section->GetParent() == this)
            section->EndRefill();
    }
    qDeleteAll(std::exchange(m_setAside, {}));
}

CInfoSection* CAllInformation::AddSectionCopy(CDumbObject* object)
{
    if (!object)
        return nullptr;
    CInfoSection* section = FindOrCreateSection(object->GetName());
    if (section && section != object)
        section->CopyFrom(object);
    return section;
}

CDumbObject* CAllInformation::AddLinkedSection(CLinkageSystem* object, const QString& name)
{
    if (!object)
        return nullptr;
    const QString sectionName = SectionPath(name.isEmpty() ? object->GetName() : name);
    if (CDumbObject* existing = GetChild(sectionName))
        return existing;
    auto* link = new CDumbObject(object);
    link->SetStringProperty(kNameKey, sectionName, kRename);
    link->SetStringProperty(kUserNameKey, object->GetStringProperty(kUserNameKey), kSilent);
    link->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    return AppendNewChild(this, link);
}

void CAllInformation::ClearSectionValues()
{
    CLiveSnapshot<CDumbObject>(GetChildren())
        .ForEach([this](CDumbObject* child) { return child->GetParent() == this; },
                 [](CDumbObject* child) {
                     if (child->GetIntProperty(kLinkTypeKey) != kLinkObject) {
                         if (auto* section = dynamic_cast<CInfoSection*>(child))
                             section->ClearValues();
                     }
                     return false;
                 });
}

void CAllInformation::DeleteFileBasedSections()
{
    for (qint32 i = GetChildCount() - 1; i >= 0; --i) {
        i = qMin(i, GetChildCount() - 1);
        auto* section = dynamic_cast<CInfoSection*>(GetChildAt(i));
        if (!section || section->GetIntProperty(kLinkTypeKey) == kLinkObject)
            continue;
        if (section->GetBoolProperty(CInfoSection::kFileBasedInformationKey)
            && !section->GetBoolProperty(CInfoSection::kKeepInfoSectionKey))
            DeleteChild(section, false, false);
    }
}

void CAllInformation::NotifyInformationChanged()
{
    Notify(INFO_REFRESHED, kNotifyPlain, nullptr);
}

// --- Units ------------------------------------------------------------------------------------------


CInformationUnit* CAllInformation::FindUnitInSection(const QString& path, const QString& name) const
{
    CSmartObject* section = FindSection(path);
    return section ? CInfoSection::FindUnitIn(section, name) : nullptr;
}

CInformationUnit* CAllInformation::AddInformation(const QString& name, const QVariant& value, const QString& path,
                                                  const QString& description)
{
    CInfoSection* section = FindOrCreateSection(path);
    return section ? section->SetInformation(name, value, section->GetName(), description) : nullptr;
}

CInformationUnit* CAllInformation::AddInformationUnit(CInformationUnit* unit)
{
    if (!unit)
        return nullptr;
    CInfoSection* section = FindOrCreateSection(unit->GetStringProperty(CInformationUnit::kSectionNameKey));
    return section ? section->MergeInformationUnit(unit) : nullptr;
}

void CAllInformation::GetPropertyInformation(const CPropertyManager* object, qint32 keyId, QString& path,
                                             QString& name, QString* description)
{
    path = SectionPath(path);
    const CEditPropertyItem* item = object ? object->FindPropertyItem(keyId) : nullptr;
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(keyId);
    if (name.isEmpty()) {
        QString displayName;
        if (item && !item->name.isEmpty())
            displayName = item->name;
        else if (descriptor)
            displayName = descriptor->alias.isEmpty() ? descriptor->keyName : descriptor->alias;
        name = path + QLatin1Char('_') + displayName;
    }
    if (description) {
        if (item && !item->prompt.isEmpty())
            *description = item->prompt;
        else
            *description = descriptor ? descriptor->prompt : QString();
    }
}

CInformationUnit* CAllInformation::AddPropertyInformation(CPropertyManager* object, qint32 keyId,
                                                          const QString& path, const QString& name)
{
    // Without a section looked up before, the path is looked up.
    return AddPropertyInformationIn(nullptr, object, keyId, path, name);
}

CInformationUnit* CAllInformation::AddInformationIn(CInfoSection* section, const QString& name, const QVariant& value,
                                                    const QString& path, const QString& description)
{
    if (!section || !IsLiveObject(section) || section->GetParent() != this
        || section->GetName().compare(SectionPath(path), Qt::CaseInsensitive) != 0)
        return AddInformation(name, value, path, description);
    return section->SetInformation(name, value, section->GetName(), description);
}

CInformationUnit* CAllInformation::AddPropertyInformationIn(CInfoSection* section, CPropertyManager* object,
                                                            qint32 keyId, const QString& path, const QString& name)
{
    if (!object)
        return nullptr;
    QString sectionPath = path;
    QString unitName = name;
    QString description;
    GetPropertyInformation(object, keyId, sectionPath, unitName, &description);
    return AddInformationIn(section, unitName, object->GetPropertyValue(keyId), sectionPath, description);
}

void CAllInformation::AddInformationFromMessage(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* value = packet->GetArg(QStringLiteral("Value"));
    AddInformation(TextOf(packet, "Name"), value ? *value : QVariant(QString()), TextOf(packet, "Section"),
                   TextOf(packet, "Description"));
}

// --- Keywords ---------------------------------------------------------------------------------------

QString CAllInformation::InterpretKeywords(const QString& text, CInformationUnit** lastUnit, int decimals,
                                          UnknownKeyword unknown) const
{
    if (decimals < 0)
        decimals = GetIntProperty(kInfoNumDecimalsKey);
    if (text.isEmpty())
        return QString();
    QString result = text;
    CInformationUnit* last = nullptr;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open);
        if (close < 0)
            break;
        const QString keyword = text.mid(open + 1, close - open - 1);
        last = FindUnit(keyword);
        QString replacement;
        if (last) {
            const QVariant& value = last->GetPropertyValue(kValueKey);
            if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
                replacement = CUtils::DoubleToString(value.toDouble(), decimals);
            else
                replacement = value.toString();
        } else if (unknown == UnknownKeyword::Keep) {
            replacement = QLatin1Char('[') + keyword + QLatin1Char(']');
        }
        result.replace(text.mid(open, close - open + 1), replacement, Qt::CaseSensitive);
        pos = close + 1;
    }
    if (lastUnit && last)
        *lastUnit = last;
    return result;
}

QString CAllInformation::InterpretKeywordsForScript(const QString& text) const
{
    if (text.isEmpty())
        return QString();
    static const QRegularExpression keyword(QStringLiteral("(\\[[^\\[\\]]*\\])"));
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = keyword.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += text.mid(copied, match.capturedStart() - copied);
        const QString name = match.captured(1).mid(1).chopped(1);
        if (const CInformationUnit* unit = FindUnit(name))
            result += unit->GetPropertyValue(kValueKey).toString();
        copied = match.capturedEnd();
    }
    result += text.mid(copied);
    return result;
}

// --- Script commands --------------------------------------------------------------------------------

void CAllInformation::AddStamp(CDataTransfer* packet, const QString& command, const QString& value)
{
    const auto fail = [packet](const QString& message) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = message;
    };
    const QVariant* name = packet->GetArg(CDataTransfer::ArgName(1));
    if (!name) {
        // The date command's message has always read "AddDataStamp".
        const QString shown = command == QLatin1String("AddDateStamp") ? QStringLiteral("AddDataStamp") : command;
        return fail(tr("%1 must have two string arguments, the info unit name and section.").arg(shown));
    }
    if (!IsText(name))
        return fail(tr("%1 takes a string for the info unit name.").arg(command));
    const QVariant* section = packet->GetArg(CDataTransfer::ArgName(2));
    if (!IsText(section))
        return fail(tr("%1 takes a string for the info unit section.").arg(command));
    const QVariant* description = packet->GetArg(CDataTransfer::ArgName(3));
    AddInformation(name->toString(), value, section->toString(), IsText(description) ? description->toString() : QString());
}

void CAllInformation::DoAddDateStamp(CDataTransfer* packet)
{
    AddStamp(packet, QStringLiteral("AddDateStamp"), CClock::Instance().Now().date().toString(Qt::TextDate));
}

void CAllInformation::DoAddTimeStamp(CDataTransfer* packet)
{
    AddStamp(packet, QStringLiteral("AddTimeStamp"), CClock::Instance().Now().time().toString(Qt::TextDate));
}

void CAllInformation::DoInterpretKeywords(CDataTransfer* packet)
{
    const QVariant* text = packet->GetArg(CDataTransfer::ArgName(1));
    packet->SetArg(CDataTransfer::ReturnName(), InterpretKeywordsForScript(text ? text->toString() : QString()));
}

// --- Overrides ----------------------------------------------------------------------------------------

void CAllInformation::CreateAllCommunications()
{
    if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration()))
        configuration->AddPreference(kInfoNumDecimalsKey, this, QStringLiteral("General"), 1, QString(), QString(), false,
                                     QString());
    CSmartObject::CreateAllCommunications();
}

bool CAllInformation::CanAddChild(CDumbObject* candidate)
{
    // A link is judged by the object it stands for.
    CLinkageSystem* target = candidate ? ResolveLinkTarget(candidate) : nullptr;
    return target && IsKindOf(target, CInfoSection::s_classId);
}

bool CAllInformation::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == ADD_INFORMATION_MESSAGE) {
        AddInformationFromMessage(packet);
        return true;
    }
    return CSmartObject::ProcessMessage(sender, id, parameter, packet);
}

QString CAllInformation::GetDescription()
{
    return tr("This dialog displays information about an FCS file.  ");
}

quint16 CAllInformation::GetClassVersion() const
{
    return 1;
}

QPixmap CAllInformation::GetClassIcon()
{
    return zv::ClassIcon<CAllInformation>([] { return DrawInformationIcon(QColor(30, 90, 160)); });
}

QString CAllInformation::GetSourceFileName()
{
    return QStringLiteral("Information/");
}
