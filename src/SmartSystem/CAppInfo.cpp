#include "SmartSystem/CAppInfo.h"

#include "Platform/LogCalls.h"
#include "SmartSystem/CPropertyManager.h"
#include "Utilities/CFileUtils.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

ZV_REGISTER_CLASS(CAppInfo, CDataTransfer);

const QString CAppInfo::kAppName = QStringLiteral("AppName");
const QString CAppInfo::kAppShortName = QStringLiteral("AppShortName");
const QString CAppInfo::kProgramID = QStringLiteral("ProgramID");
const QString CAppInfo::kAppVersion = QStringLiteral("AppVersion");
const QString CAppInfo::kAppBuildVersion = QStringLiteral("AppBuildVersion");
const QString CAppInfo::kAppExtraVersionInfo = QStringLiteral("AppExtraVersionInfo");
const QString CAppInfo::kAppExtraInfo = QStringLiteral("AppExtraInfo");
const QString CAppInfo::kAppDocumentExtension = QStringLiteral("AppDocumentExtension");
const QString CAppInfo::kAppDocumentDescription = QStringLiteral("AppDocumentDescription");
const QString CAppInfo::kAppSettingsPath = QStringLiteral("AppSettingsPath");
const QString CAppInfo::kAppSettingsPathType = QStringLiteral("AppSettingsPathType");
const QString CAppInfo::kAppSharedSettingsPath = QStringLiteral("AppSharedSettingsPath");
const QString CAppInfo::kAppInstanceIndex = QStringLiteral("AppInstanceIndex");
const QString CAppInfo::kBuildDate = QStringLiteral("BuildDate");
const QString CAppInfo::kCrashReportPath = QStringLiteral("crashReportPath");
const QString CAppInfo::kComplianceMode = QStringLiteral("Compliance mode");
const QString CAppInfo::kUserGroup = QStringLiteral("User Group");

namespace {

// Two names of one store file: letter case matters only where the file system tells it apart.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

QString normalizedFolder(QString folder)
{
    return CFileUtils::NormalizeFolderPath(folder, true);
}

std::unique_ptr<QSettings> openStore(const QString& file)
{
    if (file.isEmpty())
        return nullptr;
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

QString storeFile(const std::unique_ptr<QSettings>& store)
{
    return store ? store->fileName() : QString();
}

QSet<const CAppInfo*>& liveInstances()
{
    static QSet<const CAppInfo*> instances;
    return instances;
}

}  // namespace

CAppInfo::CAppInfo()
{
    liveInstances().insert(this);
}

// The stores write their pending values as they are destroyed.
CAppInfo::~CAppInfo()
{
    liveInstances().remove(this);
}

CAppInfo* CAppInfo::FindLive(qulonglong address)
{
    auto* candidate = reinterpret_cast<CAppInfo*>(quintptr(address));
    return address && liveInstances().contains(candidate) ? candidate : nullptr;
}

QString CAppInfo::TextValue(const QString& name) const
{
    const QVariant* value = GetArg(name);
    return value ? value->toString() : QString();
}

int CAppInfo::IntValue(const QString& name) const
{
    const QVariant* value = GetArg(name);
    return value ? value->toInt() : 0;
}

bool CAppInfo::IsComplianceMode() const
{
    const QVariant* value = GetArg(kComplianceMode);
    return value && value->toBool();
}

QString CAppInfo::SettingsFileIn(const QString& folder) const
{
    // An empty folder would put the file into whatever the working folder happens to be.
    if (folder.isEmpty())
        return {};
    return normalizedFolder(folder) + GetAppShortName() + QStringLiteral(".ini");
}

QString CAppInfo::MakeSettingsKey(const QString& key, int keyMode) const
{
    if (keyMode == kKeyUnderMajorVersion) {
        const QString version = GetAppVersion();
        const qsizetype dot = version.indexOf(QLatin1Char('.'));
        return (dot < 0 ? version : version.left(dot)) + QLatin1Char('/') + key;
    }
    if (keyMode == kKeyUnderFullVersion)
        return GetAppVersion() + QLatin1Char('/') + key;
    return key;
}

void CAppInfo::OpenSettingsStores()
{
    if (storesOpened)
        return;
    mainStore = openStore(SettingsFileIn(GetAppSettingsPath()));
    OpenSharedSettingsStore();
    storesOpened = true;
}

void CAppInfo::OpenSharedSettingsStore()
{
    if (sharedStore) {
        sharedStore->sync();
        sharedStore.reset();
    }
    // The folders are compared as stored, only with their separators and trailing '/' made
    // alike, so that one folder written two ways never gets two stores on the same file.
    const QString shared = GetAppSharedSettingsPath();
    if (!shared.isEmpty() && normalizedFolder(shared) != normalizedFolder(GetAppSettingsPath()))
        sharedStore = openStore(SettingsFileIn(shared));
}

QSettings* CAppInfo::PickStore(bool shared)
{
    OpenSettingsStores();
    if (shared && sharedStore)
        return sharedStore.get();
    return mainStore.get();
}

void CAppInfo::SyncSettingsStores()
{
    for (QSettings* store : {mainStore.get(), sharedStore.get()}) {
        if (store)
            store->sync();
    }
}

bool CAppInfo::WriteAndVerify(QSettings& store, const QString& key, const QVariant& value)
{
    store.setValue(key, value);
    // A QSettings answers from its own copy of the values, so the read-back alone would accept a
    // value that can never reach the file; the file's writability and the store's status tell.
    if (!store.isWritable() || store.status() != QSettings::NoError)
        return false;
    return store.value(key).toString() == value.toString();
}

void CAppInfo::MarkSecretSetting(const QString& key)
{
    m_secretKeys.insert(key);
}

bool CAppInfo::IsSecretSetting(const QString& key) const
{
    if (m_secretKeys.contains(key))
        return true;
    // An object's remembered property is stored under its object path, "_" and the key name; the
    // value of a password key is secret.  The path may hold '_' itself, so every tail is tried.
    for (qsizetype at = key.indexOf(QLatin1Char('_')); at >= 0; at = key.indexOf(QLatin1Char('_'), at + 1)) {
        const CPropertyRegisterItem* descriptor =
            CPropertyManager::FindPropertyDescriptor(CPropertyManager::KeyNameToId(key.mid(at + 1)));
        if (descriptor && descriptor->typeCode == PropertyType::Password)
            return true;
    }
    return false;
}

void CAppInfo::LogValue(const QString& caption, const QString& key, const QString& storedKey,
                        const QVariant& value) const
{
    if (IsSecretSetting(key))
        LogNameSecret(caption + storedKey, kLogComprehensive);
    else
        LogNameValue(caption + storedKey, value, kLogComprehensive);
}

QVariant CAppInfo::ReadAppSetting(const QString& key, const QVariant& defaultValue, bool log, int keyMode, bool shared)
{
    QSettings* store = PickStore(shared);
    if (!store)
        return defaultValue;
    const QString storedKey = MakeSettingsKey(key, keyMode);
    const QVariant value = store->value(storedKey, defaultValue);
    if (log)
        LogValue(QStringLiteral("ReadAppSetting: "), key, storedKey, value);
    return value;
}

bool CAppInfo::WriteAppSetting(const QString& key, const QVariant& value, bool log, int keyMode, bool shared)
{
    QSettings* store = PickStore(shared);
    if (!store)
        return false;
    const QString storedKey = MakeSettingsKey(key, keyMode);
    const bool written = WriteAndVerify(*store, storedKey, value);
    if (log)
        LogValue(QStringLiteral("WriteAppSetting: "), key, storedKey, value);
    return written;
}

bool CAppInfo::ClearAppSetting(const QString& key, bool log, int keyMode, bool shared)
{
    QSettings* store = PickStore(shared);
    if (!store)
        return false;
    const QString storedKey = MakeSettingsKey(key, keyMode);
    store->remove(storedKey);
    if (log)
        LogMessage(QStringLiteral("ClearAppSetting: ") + storedKey, kLogComprehensive);
    return true;
}

bool CAppInfo::ContainsAppSetting(const QString& key, int keyMode, bool shared)
{
    QSettings* store = PickStore(shared);
    return store && store->contains(MakeSettingsKey(key, keyMode));
}

void CAppInfo::SetExportSettingsFolder(const QString& folder)
{
    const QString target = SettingsFileIn(folder);
    if (exportStore && !target.isEmpty() &&
        exportStore->fileName().compare(QFileInfo(target).absoluteFilePath(), kFileNameCase) == 0)
        return;
    if (exportStore) {
        exportStore->sync();
        exportStore.reset();
    }
    exportStore = openStore(target);
}

bool CAppInfo::ExportAppSetting(const QString& key, const QVariant& value)
{
    if (!exportStore)
        return false;
    const bool written = WriteAndVerify(*exportStore, key, value);
    LogValue(QStringLiteral("ExportAppSetting: "), key, key, value);
    return written;
}

QVariant CAppInfo::ImportAppSetting(const QString& key, const QVariant& defaultValue)
{
    if (!exportStore)
        return defaultValue;
    const QVariant value = exportStore->value(key, defaultValue);
    LogValue(QStringLiteral("ImportAppSetting: "), key, key, value);
    return value;
}

QString CAppInfo::MainStoreFile() const
{
    return storeFile(mainStore);
}

QString CAppInfo::SharedStoreFile() const
{
    return storeFile(sharedStore);
}

QString CAppInfo::ExportStoreFile() const
{
    return storeFile(exportStore);
}
