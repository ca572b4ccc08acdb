// Compliance mode, user group, settings folders and the import of earlier settings of the
// application base.
//
// The file that names the shared folder of compliance mode redirects the settings and the log of
// every user of the machine, so it is read only from the program's configuration folder, which only
// administrators can write, and only when neither the file nor that folder can be written by
// anyone but its owner (the administrator, or the user running the program).  Its one line must
// name an absolute folder without control characters.
#include "App/CSmartApplication.h"

#include "App/CrashReportingSetup.h"
#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "Platform/CCrossPlatform.h"
#include "Platform/CrashReporting.h"
#include "SmartSystem/CDataTransfer.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QSplashScreen>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint32 kLogFileFolderKey = zv::KeyIdOf("LogFileFolder");
constexpr qint64 kCompliancePathFileLimit = 4096;

QString WithSlash(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

// Only the owner may write it, and the owner is the administrator or the user running us.
bool IsProtected(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return false;
    return status.st_uid == 0 || status.st_uid == ::geteuid();
}

// The folder the path file names, or empty when the file is missing, unprotected or malformed.
// found tells whether a file was there and could be opened.
QString ReadCompliancePathFile(const QString& file, bool& found)
{
    found = false;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    found = true;
    if (!IsProtected(file) || !IsProtected(QFileInfo(file).absolutePath())) {
        LogNameValue(QStringLiteral("Compliance path file ignored, writable by others"), file, kLogBasic);
        return {};
    }
    QString text = QString::fromUtf8(input.read(kCompliancePathFileLimit));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    for (const QChar c : std::as_const(text)) {
        if (c.category() == QChar::Other_Control)
            return {};
    }
    if (text.isEmpty() || !QDir::isAbsolutePath(text))
        return {};
    return WithSlash(QDir::cleanPath(text));
}

}  // namespace

// --- Small accessors of the application information -------------------------------------------------

QString CSmartApplication::GetInstanceName() const
{
    return QStringLiteral("qlx") + m_appInfo->GetAppShortName() + m_appInfo->GetProgramID();
}

QString CSmartApplication::CompliancePathFolder() const
{
    const QString chosen = qEnvironmentVariable("ZORVANE_SYSTEM_CONFIG_DIR");
    if (!chosen.isEmpty())
        return WithSlash(chosen);
    return QStringLiteral("/etc/") + m_appInfo->GetAppShortName() + QLatin1Char('/');
}

QString CSmartApplication::GetCompliancePathFile() const
{
    return CompliancePathFolder() + m_appInfo->GetAppShortName() + QStringLiteral("_IVDPath.txt");
}

QString CSmartApplication::GetMajorVersion() const
{
    return m_appInfo->GetAppVersion().section(QLatin1Char('.'), 0, 0);
}

bool CSmartApplication::IsComplianceMode() const { return m_appInfo && m_appInfo->IsComplianceMode(); }

int CSmartApplication::GetUserGroup() const { return m_appInfo ? m_appInfo->GetUserGroup() : 0; }

QString CSmartApplication::GetUserGroupName() const
{
    const QVariant* value = m_appInfo ? m_appInfo->GetArg(QStringLiteral("User Group Name")) : nullptr;
    return value ? value->toString() : QStringLiteral("Undefined");
}

void CSmartApplication::SetAppExtraInfo(const QString& text) { m_appInfo->SetArg(CAppInfo::kAppExtraInfo, text); }

void CSmartApplication::SetSharedSettingsPath(const QString& path)
{
    m_appInfo->SetArg(CAppInfo::kAppSharedSettingsPath, WithSlash(path));
}

void CSmartApplication::SetAppSettingsPath(const QString& path, int type)
{
    m_appInfo->SetArg(CAppInfo::kAppSettingsPath, WithSlash(path));
    m_appInfo->SetArg(CAppInfo::kAppSettingsPathType, type);
}

void CSmartApplication::SetComplianceConfigPath(const QString& path)
{
    SetStringProperty(kComplianceConfigPathKey, path, kNotifyAlways);
}

QString CSmartApplication::GetCrashReportPath() const
{
    return zv::CrashReportFolder(m_appInfo.get());
}

// --- Settings folder ----------------------------------------------------------------------------------

void CSmartApplication::LoadApplicationSettings()
{
    if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kComplianceConfigPathKey))
        descriptor->defaultValue = CFileUtils::GetAllUsersDocumentsPath(true);
    QDir::setCurrent(CFileUtils::GetUserDocumentsFolder(true));

    const QString programFolder = CFileUtils::GetApplicationFolder();
    QString folder = programFolder + QStringLiteral("Settings/");
    int type = 2;
    if (!QFileInfo(folder).isDir()) {
        QString parent = QFileInfo(QDir::cleanPath(programFolder)).absolutePath();
        folder = WithSlash(parent) + QStringLiteral("Settings/");
        type = 3;
        if (!QFileInfo(folder).isDir()) {
            folder = CFileUtils::GetUserDataPath(true) + QStringLiteral("Settings_v") + GetMajorVersion();
            type = 1;
        }
    }
    folder = WithSlash(folder);
    SetAppSettingsPath(folder, type);
    SetSharedSettingsPath(folder);
    SetSplitterFolder(folder + QStringLiteral("SplitterPartitions/"));
    CFileUtils::GetUserDataPath(true);
    CFileUtils::GetAllUsersDocumentsPath(true);
}

// --- Compliance mode and user group ---------------------------------------------------------------------

bool CSmartApplication::InitializeUserGroupAndSettingsPaths()
{
    QString modeText = QStringLiteral("Research-use-only mode");
    const QString shortName = m_appInfo->GetAppShortName();

    if (SupportsComplianceMode()) {
        const bool compliance = CCrossPlatform::AccountExists(GetAdminsGroupName())
                                || CCrossPlatform::AccountExists(GetEditorsGroupName())
                                || CCrossPlatform::AccountExists(GetUsersGroupName());
        m_appInfo->SetArg(CAppInfo::kComplianceMode, compliance);
    }

    const bool compliance = IsComplianceMode();
    int level = 0;
    if (compliance) {
        QStringList groups;
        CCrossPlatform::GetUserGroups(groups, CCrossPlatform::kAllGroups);
        QString groupName;
        const auto matches = [](const QString& group, const QString& name) {
            return !name.isEmpty() && group.compare(name, Qt::CaseInsensitive) == 0;
        };
        for (const QString& group : std::as_const(groups)) {
            if (matches(group, GetResearchersGroupName())) {
                level = 4;
                groupName = group;
            } else if (matches(group, GetAdminsGroupName()) && level < 3) {
                level = 3;
                groupName = group;
            } else if (matches(group, GetEditorsGroupName()) && level < 2) {
                level = 2;
                groupName = group;
            } else if (matches(group, GetUsersGroupName()) && level < 1) {
                level = 1;
                groupName = group;
            }
        }
        m_appInfo->SetArg(CAppInfo::kUserGroup, level);
        m_appInfo->SetArg(QStringLiteral("User Group Name"), groupName.isEmpty() ? QStringLiteral("Undefined") : groupName);
        modeText = QStringLiteral("%1<br>Current User Group: %2").arg(QStringLiteral("Compliance mode"), GetUserGroupName());
        CloseSplash();
        if (level == 0) {
            CPromptService::Information(
                CUtils::GetMainWindow(), tr("Compliance Mode"),
                tr("Your user account does not belong to any %1 user group.  \nPlease contact your %1 administrator to "
                   "add you to a group.  \n%1 will now close.  ")
                    .arg(shortName));
            return false;
        }
        if (level != 4 && !CCrossPlatform::ValidateCredentials(shortName))
            return false;
    }

    const QString previousExtra = m_appInfo->GetAppExtraInfo();
    SetAppExtraInfo(previousExtra.isEmpty() ? modeText : modeText + QStringLiteral("<br>") + previousExtra);

    const QVariant* shared = m_appInfo->GetArg(QStringLiteral("EnableSharedSettings"));
    const bool sharedEnabled = !shared || shared->toBool();
    CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kComplianceConfigPathKey);
    const auto useUserDocuments = [this, descriptor] {
        const QString documents = CFileUtils::GetUserDocumentsFolder(true);
        if (descriptor)
            descriptor->defaultValue = documents;
        SetComplianceConfigPath(documents);
    };
    if (!compliance || !sharedEnabled || level == 4) {
        useUserDocuments();
        return true;
    }

    const QString allUsers = CFileUtils::GetAllUsersDocumentsPath(true);
    if (descriptor)
        descriptor->defaultValue = allUsers;
    SetAppSettingsPath(CFileUtils::GetUserDataPath(true) + QStringLiteral("Settings_v") + GetMajorVersion(), 1);

    bool found = false;
    const QString chosen = ReadCompliancePathFile(GetCompliancePathFile(), found);
    if (found) {
        if (!chosen.isEmpty() && (QFileInfo(chosen).isDir() || CFileUtils::CreateFolder(chosen))) {
            SetComplianceConfigPath(chosen);
            QString sharedFolder = WithSlash(chosen + QStringLiteral("Settings_v") + GetMajorVersion());
            CFileUtils::CreateFolder(sharedFolder);
            SetSharedSettingsPath(sharedFolder);
            return true;
        }
        if (level == 3) {
            OnComplianceConfiguration(tr("%1 cannot access the specified compliance mode shared directory.  \nPlease "
                                         "ensure that the correct directory is selected and available.  ")
                                          .arg(shortName));
            return true;
        }
        CPromptService::Warning(CUtils::GetMainWindow(), tr("Configuration Path"),
                                tr("%1 cannot access the specified compliance mode shared directory.  \nPlease see your "
                                   "%1 administrator to ensure that it is available.  \n%1 will now close.  ")
                                    .arg(shortName));
        return false;
    }

    SetComplianceConfigPath(allUsers);
    if (level == 3)
        OnComplianceConfiguration(QString());
    else
        SetSharedSettingsPath(GetStringProperty(kComplianceConfigPathKey) + QStringLiteral("Settings_v") + GetMajorVersion());
    return true;
}

void CSmartApplication::OnComplianceConfiguration() { OnComplianceConfiguration(QString()); }

void CSmartApplication::OnComplianceConfiguration(const QString& prompt)
{
    if (!IsComplianceMode() || GetUserGroup() != 3)
        return;
    LogNameValue(QStringLiteral("Command"), QStringLiteral("OnComplianConfiguration"), kLogBasic);
    const QString text = prompt.isEmpty()
                             ? tr("Please select the location %1 will use to store settings, logs, and other shared "
                                  "files.  ")
                                   .arg(m_appInfo->GetAppShortName())
                             : prompt;
    CPromptService::Information(CUtils::GetMainWindow(), tr("Configuration Path"), text);
    QString folder = CPromptService::FolderName(CUtils::GetMainWindow(), tr("Configuration Path"),
                                                GetStringProperty(kComplianceConfigPathKey));
    if (folder.isEmpty())
        return;
    folder = WithSlash(folder);
    SetComplianceConfigPath(folder);
    QString sharedFolder = WithSlash(GetStringProperty(kComplianceConfigPathKey) + QStringLiteral("Settings_v")
                                     + GetMajorVersion());
    CFileUtils::CreateFolder(sharedFolder);
    SetSharedSettingsPath(sharedFolder);

    QString failure;
    if (!CReplacingFile::WriteWhole(GetCompliancePathFile(), folder.toUtf8() + '\n', &failure))
        LogNameValue(QStringLiteral("Compliance path file not written"), failure, kLogBasic);
}

void CSmartApplication::OnPropertyChanged(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* id = packet->GetArg(QStringLiteral("PropID"));
    if (!id || id->toInt() != kComplianceConfigPathKey)
        return;  // EditButtonStates and everything else need nothing here
    const QVariant* control = packet->GetArg(QStringLiteral("NotifyControl"));
    if (control && control->toInt() == kNotifyLoaded)
        return;
    const QString logFolder = WithSlash(GetStringProperty(kComplianceConfigPathKey)) + QStringLiteral("Logs/");
    if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kLogFileFolderKey))
        descriptor->defaultValue = logFolder;
    if (CDumbObject* log = GetLoggingSystem())
        log->SetStringProperty(kLogFileFolderKey, logFolder, kNotifyAlways);
}

// --- Earlier settings ----------------------------------------------------------------------------------

void CSmartApplication::ImportPreviousSettings()
{
    const QString settings = m_appInfo->GetAppSettingsPath();
    if (QFileInfo(settings).isDir()) {
        Notify(LOAD_SETTINGS, -2, nullptr);
        return;
    }
    const qsizetype cut = settings.indexOf(QStringLiteral("_v"));
    const QString stem = cut < 0 ? settings : settings.left(cut);
    QString candidate;
    if (cut >= 0) {
        bool numeric = false;
        const int version = settings.mid(cut + 2).section(QLatin1Char('/'), 0, 0).toInt(&numeric);
        for (int n = numeric ? version - 1 : 0; n >= 1 && candidate.isEmpty(); --n) {
            const QString folder = stem + QStringLiteral("_v") + QString::number(n);
            if (QFileInfo(folder).isDir())
                candidate = folder;
        }
    }
    if (candidate.isEmpty() && QFileInfo(stem).isDir())
        candidate = stem;
    if (candidate.isEmpty())
        return;

    if (m_splash && m_splash->isVisible())
        m_splash->hide();
    const auto answer = CPromptService::Question(
        CUtils::GetMainWindow(), tr("Import Settings"),
        tr("Would you like to import your settings from the previous version of %1 automatically?  ")
            .arg(m_appInfo->GetAppShortName()));
    if (answer == CPromptService::Yes) {
        CDataTransfer packet;
        packet.SetArg(QStringLiteral("OtherSettingsPath"), WithSlash(candidate));
        Notify(LOAD_SETTINGS, -2, &packet);
    } else {
        CFileUtils::CreateFolder(settings);
    }
}
