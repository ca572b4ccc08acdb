#include "Configuration/CRemember.h"

#include "SmartSystem/BuiltInIcons.h"
#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

ZV_REGISTER_CLASS(CRemember, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(CRemember::kRememberPromptUserKey, "RememberPromptUser", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CRemember::kPromptOnLoadOnlyKey, "PromptOnLoadOnly", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CRemember::kPromptOnSaveOnlyKey, "PromptOnSaveOnly", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CRemember::kSharedSettingsKey, "SharedSettings", PropertyType::Switch, false);

namespace {

bool& notificationsEnabled()
{
    static bool enabled = true;
    return enabled;
}

}  // namespace

CRemember::CRemember() : CSmartObject()
{
    SetUpRemember();
}

CRemember::CRemember(const QString& name, const QString& description, bool searchable)
    : CSmartObject(name, description, searchable)
{
    SetUpRemember();
}

void CRemember::SetUpRemember()
{
    // The choice of folder never comes from a settings file.
    static const bool marked = [] {
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kSharedSettingsKey))
            descriptor->systemMark = true;
        return true;
    }();
    Q_UNUSED(marked);

    ClearProperties();
    AddProperty(kRememberPromptUserKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetStringProperty(kBinaryExtensionKey, QStringLiteral("rem"), kSilent);
    SetStringProperty(kFileDescriptionKey, tr("Remember"), kSilent);
    SetIntProperty(kFileFormatKey, CArchive::kXml, kSilent);
    m_rememberActive = true;
}

bool CRemember::AreSettingsNotificationsEnabled() { return notificationsEnabled(); }

void CRemember::SetSettingsNotificationsEnabled(bool enabled) { notificationsEnabled() = enabled; }

void CRemember::OnBeforeLoadSettings() {}
void CRemember::OnSettingsLoaded() {}
void CRemember::OnBeforeSaveSettings() {}
void CRemember::OnSettingsSaved() {}

QString CRemember::GetSettingsFolder()
{
    QString folder;
    if (CAppInfo* info = GetAppInfo()) {
        const QString key = GetBoolProperty(kSharedSettingsKey) ? CAppInfo::kAppSharedSettingsPath
                                                                : CAppInfo::kAppSettingsPath;
        if (const QVariant* value = info->GetArg(key))
            folder = value->toString();
    }
    if (folder.isEmpty())
        return folder;
    return CFileUtils::NormalizeFolderPath(folder, true);
}

QString CRemember::GetSettingsFilePath() { return GetSettingsFolder() + GetSettingsFileName(); }

QString CRemember::SettingsPathFor(const QString& folder)
{
    QString path = GetSettingsFilePath();
    if (!folder.isEmpty()) {
        QString other = folder;
        path = CFileUtils::NormalizeFolderPath(other, true) + GetSettingsFileName();
    }
    // Without a settings folder the bare name would be read, written or deleted in whatever the
    // current folder happens to be (or wherever a relative path is resolved): nothing is done.
    return QFileInfo(path).isAbsolute() ? path : QString();
}

QString CRemember::GetSettingsFileName()
{
    return GetStringProperty(kNameKey) + QLatin1Char('_') + GetClassName();
}

QString CRemember::GetSettingsExtension() const
{
    const bool xml = GetIntProperty(kFileFormatKey) != CArchive::kBinary;
    return QLatin1Char('.') + GetStringProperty(xml ? kXMLExtensionKey : kBinaryExtensionKey);
}

bool CRemember::LoadSettings(const QString& folder)
{
    const QString name = GetStringProperty(kNameKey);
    LogNameValue(QStringLiteral("LoadSettings for"), name, kLogComprehensive);
    OnBeforeLoadSettings();

    const QString path = SettingsPathFor(folder);

    bool result = false;
    bool asked = false;
    if (path.isEmpty()) {
        // No settings folder: there is no file to read, as when it does not exist.
        ResetPropertiesToDefaults();
        asked = true;
    } else if (GetBoolProperty(kRememberPromptUserKey) || GetBoolProperty(kPromptOnLoadOnlyKey)) {
        const auto answer = CPromptService::Information(
            GetMainWindow(), tr("Reading Configuration"),
            tr("File Name: ") + path + tr("\nDo you want to read this configuration file?"),
            CPromptService::Yes | CPromptService::No);
        if (answer != CPromptService::Yes) {
            ResetPropertiesToDefaults();
            asked = true;
        }
    }
    if (!asked) {
        // Open adds the extension of the format unless the path ends in it, and reads nothing
        // when there is no such file.
        result = Open(path, false, false);
        if (!result)
            ResetPropertiesToDefaults();
    }
    if (!folder.isEmpty())
        SaveSettings(QString());
    if (result)
        OnSettingsLoaded();
    LogNameValue(QStringLiteral("End LoadSettings for") + name + QStringLiteral(" result="), result, kLogComprehensive);
    return result;
}

bool CRemember::SaveSettings(const QString& folder)
{
    if (!m_rememberActive || m_readOnlySettings)
        return true;
    const bool shared = GetBoolProperty(kSharedSettingsKey);
    CAppInfo* info = GetAppInfo();
    if (shared && info) {
        const QVariant* compliance = info->GetArg(CAppInfo::kComplianceMode);
        const QVariant* group = info->GetArg(CAppInfo::kUserGroup);
        if (compliance && compliance->toBool() && (!group || group->toInt() < 3))
            return true;
    }

    const QString name = GetStringProperty(kNameKey);
    LogNameValue(QStringLiteral("SaveSettings for"), name, kLogComprehensive);
    OnBeforeSaveSettings();

    const QString settingsFolder = GetSettingsFolder();
    if (!settingsFolder.isEmpty())
        CFileUtils::CreateFolder(settingsFolder);

    QString path = SettingsPathFor(folder);
    if (path.isEmpty()) {
        LogNameValue(QStringLiteral("End SaveSettings for") + name + QStringLiteral(" (no settings folder) result="),
                     false, kLogComprehensive);
        return false;
    }
    const QString ext = GetSettingsExtension();
    if (!path.endsWith(ext, Qt::CaseSensitive))
        path += ext;

    bool result = false;
    if (!CFileUtils::IsFileWritable(path)) {
        ShowStatusText(tr("Settings file: %1 is read only.  ").arg(QFileInfo(path).fileName()), 1000);
    } else if ((GetBoolProperty(kRememberPromptUserKey) || GetBoolProperty(kPromptOnSaveOnlyKey))
               && CPromptService::Information(GetMainWindow(), tr("Writing Configuration ") + path,
                                              tr("File Name: ") + path + tr("\nDo you want to write this configuration file?"),
                                              CPromptService::Yes | CPromptService::No)
                      != CPromptService::Yes) {
        result = false;
    } else {
        result = Save(path, false, true, false);
        if (result)
            OnSettingsSaved();
    }
    LogNameValue(QStringLiteral("End SaveSettings for") + name + QStringLiteral(" result="), result, kLogComprehensive);
    return result;
}

void CRemember::DeleteSettingsFile()
{
    const QString path = SettingsPathFor(QString());
    if (m_readOnlySettings || path.isEmpty())
        return;
    QFile::remove(path + GetSettingsExtension());
}

bool CRemember::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (!notificationsEnabled() || (id != SAVE_SETTINGS && id != LOAD_SETTINGS && id != RESET_SETTINGS))
        return CSmartObject::OnNotify(sender, id, code, packet);
    if (id == RESET_SETTINGS) {
        ResetPropertiesToDefaults();
    } else if (m_rememberActive) {
        const QVariant* other = packet ? packet->GetArg(QStringLiteral("OtherSettingsPath")) : nullptr;
        const QString folder = other ? other->toString() : QString();
        if (id == SAVE_SETTINGS)
            SaveSettings(folder);
        else
            LoadSettings(folder);
    }
    if (code != kTreeBroadcast)
        return true;
    return CSmartObject::OnNotify(sender, id, code, packet);
}

void CRemember::CreateAllCommunications()
{
    // The settings manager, which would link itself here for the save and load notifications,
    // reaches remembered objects through the tree-wide broadcasts as well.
    CSmartObject::CreateAllCommunications();
}

quint16 CRemember::GetClassVersion() const { return CSmartObject::GetClassVersion(); }

QPixmap CRemember::GetClassIcon()
{
    return zv::ClassIcon<CRemember>([] { return BuiltInIcon(BuiltInIconKind::Remember); });
}

QString CRemember::GetSourceFileName() { return QStringLiteral("Configuration/"); }
