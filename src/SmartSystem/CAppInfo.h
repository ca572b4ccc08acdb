#pragma once
// The application information and the program settings.
//
// One object per run.  As a named-value packet it holds the program's identity and path values
// ("AppShortName", "AppVersion", "AppSettingsPath", ...).  It also owns the INI stores of the
// program settings: the program store in the settings folder, the shared store in the shared
// settings folder (only when that folder differs from the settings folder), and the export store
// that settings export and import point at another folder.  Every store file is named after
// "AppShortName" followed by ".ini".
//
// It also composes the system report (BuildSystemInformationReport): the date and time, then
// either the units of the information object's "Application" section or the built-in lines that
// describe the program, its folders and the machine.  The information object lives in a layer
// above; it enters the reader of its section here (SetApplicationSectionReader).
//
// The program and shared stores open on the first store operation, with the folder values current
// at that moment, and stay open for the run.  Values reach the files when a store syncs, at the
// latest when this object is destroyed.
//
// GUI thread only.

#include "SmartSystem/CDataTransfer.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

class CDumbObject;
class CSmartObject;
class QSettings;

class CAppInfo : public CDataTransfer
{
    ZV_CLASS(CAppInfo)
public:
    // Key modes of the store operations: the key as given, under the major version ("5/Key"), or
    // under the whole version ("5.1/Key").
    enum KeyMode : int { kKeyAsGiven = 0, kKeyUnderMajorVersion = 1, kKeyUnderFullVersion = 2 };

    // Names of the values this object holds.
    static const QString kAppName;
    static const QString kAppShortName;
    static const QString kProgramID;
    static const QString kAppVersion;
    static const QString kAppBuildVersion;
    static const QString kAppExtraVersionInfo;
    static const QString kAppExtraInfo;
    static const QString kAppDocumentExtension;
    static const QString kAppDocumentDescription;
    static const QString kAppSettingsPath;
    static const QString kAppSettingsPathType;
    static const QString kAppSharedSettingsPath;
    static const QString kAppInstanceIndex;
    static const QString kBuildDate;
    static const QString kCrashReportPath;
    static const QString kComplianceMode;
    static const QString kUserGroup;

    CAppInfo();
    ~CAppInfo() override;

    // The application information object at the address while it exists; null for any other
    // address.  Answers that travel as addresses are resolved here, never dereferenced as they come.
    static CAppInfo* FindLive(qulonglong address);

    // --- Program and shared stores ------------------------------------------------------------

    // Opens the program store and decides on the shared store, once.
    void OpenSettingsStores();
    // Closes the shared store (writing its pending values) and opens it again on the current
    // "AppSharedSettingsPath", unless that folder is the settings folder.
    void OpenSharedSettingsStore();

    // With shared set the shared store is used when there is one, otherwise the program store.
    // Without a store: reads give the default, writes and clears give false.
    QVariant ReadAppSetting(const QString& key, const QVariant& defaultValue = QVariant(), bool log = true,
                            int keyMode = kKeyAsGiven, bool shared = false);
    // True when the value is stored: the store can be written and gives back the value's text.
    bool WriteAppSetting(const QString& key, const QVariant& value, bool log = true, int keyMode = kKeyAsGiven,
                         bool shared = false);
    // Removes the key and every key below it; true whenever a store was there.
    bool ClearAppSetting(const QString& key, bool log = true, int keyMode = kKeyAsGiven, bool shared = false);
    bool ContainsAppSetting(const QString& key, int keyMode = kKeyAsGiven, bool shared = false);
    // Writes what the open settings stores hold (the program's and the shared one) to disk.
    void SyncSettingsStores();

    // --- Export store -------------------------------------------------------------------------

    // Points the export store at the store file in folder; a store already open on that file is
    // kept.  An empty folder leaves no export store.  Does not open the program stores.
    void SetExportSettingsFolder(const QString& folder);
    // Without an export store: false and the default, and nothing is logged.
    bool ExportAppSetting(const QString& key, const QVariant& value);
    QVariant ImportAppSetting(const QString& key, const QVariant& defaultValue = QVariant());

    // --- Secrets ------------------------------------------------------------------------------

    // Values of a secret key are written to the log as a mask, never in clear.  Secret are the
    // keys marked here and the keys of remembered password properties ("<object path>_<key>" with
    // a key of type code 15).  The key is the one given to the store operations, without the
    // version prefix of a key mode.
    void MarkSecretSetting(const QString& key);
    bool IsSecretSetting(const QString& key) const;

    // --- Application information and system report -------------------------------------------

    // One line per item ("label:\tvalue\n"): "Date:" (dd/MMM/yyyy) and "Time:" (hh:mm:ss), then the
    // units of the information object's "Application" section when it has one, else the 22
    // built-in lines.  The information object is asked for through the asker (a tree object); once
    // found it is kept for the process while it lives, so later reports without asker find it too.
    QString BuildSystemInformationReport(CDumbObject* asker = nullptr);
    // The application's build date, asked for once (the build-date source) and kept as "BuildDate";
    // later calls answer the kept value, also when the source would answer otherwise.
    QString GetBuildDate();
    // Always "64 bit".
    QString GetBuildArchitecture() const;
    // Where GetBuildDate asks: the application installs its own at start-up; until then the
    // compiler's date of this program ("Dec 19 2022").  Null restores that default.
    using BuildDateSource = std::function<QString()>;
    static void SetBuildDateSource(BuildDateSource source);
    // How the report reads the information object: the lines of its "Application" section
    // ("name:\tvalue\n" per unit), or nothing when it has no such section.  The information
    // object's own source enters it from a static initialiser; until then (and in a program
    // without the information layer) every report has the built-in lines.  Answers the reader it
    // replaces.
    using ApplicationSectionReader = std::optional<QString> (*)(CSmartObject* information);
    static ApplicationSectionReader SetApplicationSectionReader(ApplicationSectionReader reader);

    // --- Values -------------------------------------------------------------------------------

    QString GetAppName() const { return TextValue(kAppName); }
    QString GetAppShortName() const { return TextValue(kAppShortName); }
    QString GetProgramID() const { return TextValue(kProgramID); }
    QString GetAppVersion() const { return TextValue(kAppVersion); }
    QString GetAppBuildVersion() const { return TextValue(kAppBuildVersion); }
    QString GetAppExtraVersionInfo() const { return TextValue(kAppExtraVersionInfo); }
    QString GetAppExtraInfo() const { return TextValue(kAppExtraInfo); }
    QString GetAppDocumentExtension() const { return TextValue(kAppDocumentExtension); }
    QString GetAppDocumentDescription() const { return TextValue(kAppDocumentDescription); }
    QString GetAppSettingsPath() const { return TextValue(kAppSettingsPath); }
    QString GetAppSharedSettingsPath() const { return TextValue(kAppSharedSettingsPath); }
    QString GetCrashReportPath() const { return TextValue(kCrashReportPath); }
    int GetAppSettingsPathType() const { return IntValue(kAppSettingsPathType); }
    int GetAppInstanceIndex() const { return IntValue(kAppInstanceIndex); }
    int GetUserGroup() const { return IntValue(kUserGroup); }
    bool IsComplianceMode() const;

    // The key as stored under a key mode, with the current "AppVersion".
    QString MakeSettingsKey(const QString& key, int keyMode) const;
    // The store file of a folder: the folder with '/' separators and a trailing '/', then
    // "AppShortName" and ".ini"; empty for an empty folder.
    QString SettingsFileIn(const QString& folder) const;

    // The files the stores are open on; empty for a store that is not open.
    QString MainStoreFile() const;
    QString SharedStoreFile() const;
    QString ExportStoreFile() const;

private:
    QString TextValue(const QString& name) const;
    int IntValue(const QString& name) const;
    QSettings* PickStore(bool shared);
    // Writes under key and tells whether the store took it (writable, no error, same text back).
    static bool WriteAndVerify(QSettings& store, const QString& key, const QVariant& value);
    void LogValue(const QString& caption, const QString& key, const QString& storedKey, const QVariant& value) const;

    std::unique_ptr<QSettings> mainStore;
    std::unique_ptr<QSettings> sharedStore;
    std::unique_ptr<QSettings> exportStore;
    bool storesOpened = false;
    bool buildDateAsked = false;
    QSet<QString> m_secretKeys;
};
