#include "ErrorHandling/CSmartLog.h"

#include "SmartSystem/CAppInfo.h"
#include "ErrorHandling/CSmartLogEntry.h"
#include "ErrorHandling/LogLineFormat.h"
#include "Platform/CCrossPlatform.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/CClock.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CPromptService.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

ZV_REGISTER_PROPERTY_KEY(CSmartLog::kLogActiveKey, "LogActive", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartLog::kLogFileFolderKey, "LogFileFolder", PropertyType::FilePath, QString());
ZV_REGISTER_PROPERTY_KEY(CSmartLog::kLogFileLocationKey, "LogFileLocation", PropertyType::FilePath, QString());
ZV_REGISTER_PROPERTY_KEY(CSmartLog::kLogFullCrashDumpKey, "LogFullCrashDump", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartLog::kLogSizeLimitKey, "LogSizeLimit", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(CSmartLog::kLoggingLevelKey, "LoggingLevel", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartLog::kNewLogKey, "NewLog", PropertyType::Text, QStringLiteral("NewLog();"));

ZV_REGISTER_CLASS(CSmartLog, CRemember);

ZV_REGISTER_ACTION(CSmartLog, "NewLog", CRegisterAction::USER,
                   CSmartLog::tr("Renames the current log file and start a new one. (e.g. t1 = NewLog(); )"),
                   ZV_ACTION_HANDLER(CSmartLog, DoNewLog));

const QString CSmartLog::kDefaultName = QStringLiteral("Logging System");

namespace {

constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr quint32 kAlways = CPropertyManager::kNotifyAlways;
constexpr qint64 kMiB = 1048576;
// Pieces in which an existing log is read for verification.
constexpr qint64 kVerifyChunk = 1 << 20;

const QString kStartLine = QStringLiteral("************ START LOGGING **************************************");
const QString kEndLine = QStringLiteral("************ END LOGGING %1 ***********************");
const QString kCrcErrorLine =
    QStringLiteral(">>>>>>>>>> CRC ERROR DETECTED LINE %1 - LOG FILE TERMINATED <<<<<<<<<<<<");
const QString kTruncatedLine = QStringLiteral("************ Possible truncated log detected! ********************");
const QString kEntryBase = QStringLiteral("LogEntry");

const zv::KeyCaption kKeyTexts[] = {
    {CSmartLog::kLogActiveKey, QT_TRANSLATE_NOOP("CSmartLog", "Active"),
     QT_TRANSLATE_NOOP("CSmartLog", "Log activation status"), true},
    {CSmartLog::kLogFileFolderKey, QT_TRANSLATE_NOOP("CSmartLog", "Log Folder"),
     QT_TRANSLATE_NOOP("CSmartLog", "Directory containing the log file.  "), true},
    {CSmartLog::kLogFileLocationKey, QT_TRANSLATE_NOOP("CSmartLog", "Log File"),
     QT_TRANSLATE_NOOP("CSmartLog", "Location of the log file.  "), true},
    {CSmartLog::kLogFullCrashDumpKey, QT_TRANSLATE_NOOP("CSmartLog", "Full Error Report"),
     QT_TRANSLATE_NOOP("CSmartLog", "Generate a full error report on a program crash.  ")},
    {CSmartLog::kLogSizeLimitKey, QT_TRANSLATE_NOOP("CSmartLog", "Maximum Log Size"),
     QT_TRANSLATE_NOOP("CSmartLog", "When the log reaches this size limit a new log will be started.  ")},
    {CSmartLog::kLoggingLevelKey, QT_TRANSLATE_NOOP("CSmartLog", "Logging level"),
     QT_TRANSLATE_NOOP("CSmartLog", "Level of detail to include in the log.  "), true},
    {CSmartLog::kNewLogKey, QT_TRANSLATE_NOOP("CSmartLog", "New"),
     QT_TRANSLATE_NOOP("CSmartLog", "Creates a new log file, archives the current log.")},
};

CFirstConstruction& firstConstruction()
{
    static CFirstConstruction first;
    return first;
}

void SetUpDescriptors()
{
    zv::ApplyKeyCaptions("CSmartLog", kKeyTexts);
    // The folder and the file come from the application, never from the settings file.
    for (const qint32 key : {CSmartLog::kLogFileFolderKey, CSmartLog::kLogFileLocationKey}) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(key))
            descriptor->systemMark = true;
    }
    if (CPropertyRegisterItem* level = CPropertyManager::FindPropertyDescriptor(CSmartLog::kLoggingLevelKey))
        level->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(
            {CSmartLog::tr("Basic"), CSmartLog::tr("Comprehensive")}, false, true));
    if (CPropertyRegisterItem* limit = CPropertyManager::FindPropertyDescriptor(CSmartLog::kLogSizeLimitKey))
        limit->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(
            {CSmartLog::tr("Largest"), CSmartLog::tr("1 MB"), CSmartLog::tr("10 MB"), CSmartLog::tr("100 MB")}, false,
            true));
}

}  // namespace

CSmartLog::CSmartLog() : CRemember(kDefaultName, QString())
{
    SetUpLog();
}

CSmartLog::CSmartLog(const QString& name, const QString& description) : CRemember(name, description)
{
    SetUpLog();
}

CSmartLog::~CSmartLog()
{
    m_keepEntries = false;
    if (IsCurrentLog()) {
        WriteEndMarker(QStringLiteral("DESTRUCTOR"));
        RemoveLogSink(this);
    }
    m_file.close();
}

void CSmartLog::SetUpLog()
{
    firstConstruction().Run(&SetUpDescriptors);
    // The first log of the process is the one the global log calls reach.
    InstallLogSink(this);

    ClearProperties();
    AddProperty(kLogActiveKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kLogFileLocationKey, CEditPropertyItem::Locked, CEditPropertyItem::PropertyRow);
    AddProperty(kLoggingLevelKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kLogSizeLimitKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kLogFullCrashDumpKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    // Kept lines are never saved with the log; its settings file lies in the shared folder.
    SetBoolProperty(kSerializeChildrenKey, false, kSilent);
    SetBoolProperty(kSharedSettingsKey, true, kSilent);

    ClearShownProperties();
    AddShownProperty(CSmartLogEntry::kLogTimeKey, 0, 1, tr("Time"));
    AddShownProperty(CSmartLogEntry::kLogDateKey, 0, 1, tr("Date"));
    AddShownProperty(CSmartLogEntry::kLogDescriptionKey, 0, 1, tr("Description"));
    AddShownProperty(CSmartLogEntry::kLogMatchingCRCKey, 0, 1, QString());
}

CSmartLog* CSmartLog::CurrentLog() { return dynamic_cast<CSmartLog*>(CurrentLogSink()); }

bool CSmartLog::IsCurrentLog() const { return CurrentLogSink() == static_cast<const CLogSink*>(this); }

// --- Writing ---------------------------------------------------------------------------------------

QByteArray CSmartLog::FormatLine(const QString& text)
{
    return zv::logfile::FormatLine(m_stamp.For(CClock::Instance().Now()), text, m_chain);
}

void CSmartLog::WriteLine(const QString& text, int level)
{
    if (!m_active || level > m_level)
        return;
    const QByteArray line = FormatLine(text);
    const bool nested = m_writing;
    m_writing = true;
    // A line logged while a kept entry is being added is written but not kept, so that adding an
    // entry can never add entries without end.
    if (WriteBytes(line) && m_keepEntries && !nested)
        KeepEntry(line);
    m_writing = nested;
}

bool CSmartLog::WriteBytes(const QByteArray& line)
{
    if (!m_file.isOpen())
        return false;
    if (m_file.write(line) != line.size() || !m_file.flush()) {
        TurnOffAfterFailure(tr("The log file could not be written: %1").arg(m_file.errorString()));
        return false;
    }
    return true;
}

void CSmartLog::KeepEntry(const QByteArray& line)
{
    const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
    qint32 number = GetChildCount() + 1;
    while (!IsChildNameFree(kEntryBase + QString::number(number)))
        ++number;
    auto* entry = new CSmartLogEntry(kEntryBase + QString::number(number), QString());
    entry->SetStringProperty(CSmartLogEntry::kLogTimeKey, fields.value(0), kSilent);
    entry->SetStringProperty(CSmartLogEntry::kLogDateKey, fields.value(1), kSilent);
    entry->SetStringProperty(CSmartLogEntry::kLogDescriptionKey, fields.value(2), kSilent);
    entry->SetBoolProperty(CSmartLogEntry::kLogMatchingCRCKey, true, kSilent);
    if (!AddChild(entry)) {
        delete entry;
        return;
    }
    m_entriesAdded = true;
}

void CSmartLog::ShowWarning(const QString& title, const QString& text)
{
    CPromptService::Warning(GetMainWindow(), title, text);
}

void CSmartLog::TurnOffAfterFailure(const QString& text)
{
    m_active = false;
    m_file.close();
    SetBoolProperty(kLogActiveKey, false, kAlways);
    ShowWarning(tr("Log File I/O Error"), text);
}

// --- Logging runs ----------------------------------------------------------------------------------

bool CSmartLog::OpenFileHandle()
{
    if (m_file.isOpen())
        m_file.close();
    if (m_file.fileName().isEmpty())
        return false;
    return m_file.open(QIODevice::ReadWrite | QIODevice::Append);
}

void CSmartLog::OpenLog()
{
    if (!OpenFileHandle()) {
        m_active = false;
        SetBoolProperty(kLogActiveKey, false, kAlways);
        ShowWarning(tr("Log File I/O Error"), tr("Log file could not be opened for writting.  "));
        return;
    }
    m_chain = 0;
    m_active = true;
    if (m_file.size() > 0) {
        switch (VerifyOpenFile()) {
        case Verdict::Failed:
            return;
        case Verdict::Restart:
            if (!OpenFileHandle()) {
                m_active = false;
                SetBoolProperty(kLogActiveKey, false, kAlways);
                ShowWarning(tr("Log File I/O Error"), tr("Log file could not be opened for writting.  "));
                return;
            }
            m_chain = 0;
            m_active = true;
            SetBoolProperty(kLogActiveKey, true, kAlways);
            break;
        case Verdict::Continue:
            break;
        }
    }
    WriteHeader();
}

CSmartLog::Verdict CSmartLog::VerifyOpenFile()
{
    zv::logfile::CChainVerifier verifier;
    if (!m_file.seek(0)) {
        TurnOffAfterFailure(tr("The log file could not be read: %1").arg(m_file.errorString()));
        return Verdict::Failed;
    }
    QByteArray chunk;
    chunk.resize(kVerifyChunk);
    for (;;) {
        const qint64 got = m_file.read(chunk.data(), kVerifyChunk);
        if (got < 0) {
            TurnOffAfterFailure(tr("The log file could not be read: %1").arg(m_file.errorString()));
            return Verdict::Failed;
        }
        if (got == 0)
            break;
        verifier.Add(QByteArrayView(chunk.constData(), got));
        if (verifier.IsBroken())
            break;
    }
    verifier.Finish();

    QString reason;
    if (verifier.IsBroken()) {
        // The line continues the chain of the last line that agreed.
        m_chain = verifier.Chain();
        WriteLine(kCrcErrorLine.arg(verifier.BrokenLine()), kLogBasic);
        reason = QStringLiteral("CRC ERROR");
    } else {
        m_chain = verifier.Chain();
        if (verifier.LastLine().contains("END LOGGING"))
            return Verdict::Continue;
        WriteLine(kTruncatedLine, kLogBasic);
        reason = QStringLiteral("Truncation ERROR");
    }
    if (!m_active)
        return Verdict::Failed;  // writing failed and switched logging off
    WriteEndMarker(reason);
    if (!ArchiveLog()) {
        // Going on in the same file would meet the same fault at every start.
        TurnOffAfterFailure(tr("The damaged log file could not be archived; logging is off."));
        return Verdict::Failed;
    }
    return Verdict::Restart;
}

void CSmartLog::WriteHeader()
{
    WriteLine(kStartLine, kLogBasic);
    // The text of LogNameValue, written here so that it goes to this log whichever is current.
    WriteLine(QStringLiteral("Logging Level: ") + QString::number(GetIntProperty(kLoggingLevelKey)), kLogBasic);
    if (CAppInfo* info = GetAppInfo()) {
        const QStringList lines = info->BuildSystemInformationReport(this).split(QLatin1Char('\n'));
        for (QString line : lines)
            WriteLine(line.replace(QLatin1Char('\t'), QLatin1String("  ")), kLogBasic);
    }
}

void CSmartLog::WriteEndMarker(const QString& reason)
{
    if (!m_active)
        return;
    WriteLine(kEndLine.arg(reason), kLogBasic);
    m_active = false;
    m_file.close();
    SetBoolProperty(kLogActiveKey, false, kAlways);
}

qint64 CSmartLog::SizeLimitBytes(qint32 choice)
{
    switch (choice) {
    case kLimit1MB:
        return kMiB;
    case kLimit10MB:
        return 10 * kMiB;
    case kLimit100MB:
        return 100 * kMiB;
    default:
        return -1;  // "Largest"
    }
}

void CSmartLog::StartLogging()
{
    const QString name = m_file.fileName();
    if (!name.isEmpty() && QFileInfo::exists(name)) {
        const qint64 limit = SizeLimitBytes(GetIntProperty(kLogSizeLimitKey));
        // A log that cannot be archived is continued: the user was told, and nothing is lost.
        if (limit < 0 || QFileInfo(name).size() < limit || !ArchiveLog()) {
            OpenLog();
            return;
        }
    }
    // Never empties a file: a file that appeared meanwhile is continued.
    QFile created(name);
    if (name.isEmpty() || (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo::exists(name))) {
        ShowWarning(tr("File I/O Error"), tr("Unable to create log file"));
        ShowWarning(tr("Log File I/O Error"), tr("Log file could not be created.  "));
        return;
    }
    created.close();
    OpenLog();
}

QString CSmartLog::ArchiveName() const
{
    const QFileInfo source(GetStringProperty(kLogFileLocationKey));
    QString folder = source.absolutePath();
    CFileUtils::NormalizeFolderPath(folder, true);
    const QString base = source.completeBaseName();
    const QString suffix = source.suffix();
    QDateTime stamp = CClock::Instance().Now();
    for (;;) {
        QString name = folder + base + QLatin1Char('_')
                       + QLocale::c().toString(stamp, QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
        if (!suffix.isEmpty())
            name += QLatin1Char('.') + suffix;
        if (!QFileInfo::exists(name))
            return name;
        stamp = stamp.addSecs(1);
    }
}

bool CSmartLog::ArchiveLog()
{
    const QString source = GetStringProperty(kLogFileLocationKey);
    if (source.isEmpty() || !QFileInfo::exists(source))
        return false;
    if (m_file.isOpen() && QFileInfo(m_file.fileName()) == QFileInfo(source)) {
        // Lines written after the rename would land in the archive.
        m_active = false;
        m_file.close();
    }
    const QString target = ArchiveName();
    if (QFile::rename(source, target))
        return true;
    ShowWarning(tr("Log File I/O Error"), tr("The log file could not be archived as %1.  ").arg(target));
    return false;
}

QString CSmartLog::BuildLogFilePath()
{
    QString folder = GetStringProperty(kLogFileFolderKey);
    if (!folder.isEmpty()) {
        CFileUtils::NormalizeFolderPath(folder, true);
        CFileUtils::CreateFolder(folder);
    }
    QString shortName;
    QString version;
    qint32 instance = -1;
    if (CAppInfo* info = GetAppInfo()) {
        shortName = info->GetAppShortName();
        version = info->GetAppVersion();
        if (const QVariant* index = info->GetArg(CAppInfo::kAppInstanceIndex))
            instance = index->toInt();
    }
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    const QString major = dot < 0 ? version : version.left(dot);
    QString name = shortName + QStringLiteral("-v") + major + QLatin1Char('_') + CCrossPlatform::GetUserName()
                   + QLatin1Char('_') + CCrossPlatform::GetHostName();
    if (instance > 0)
        name += QLatin1Char('_') + QString::number(instance);
    name += QStringLiteral(".log");
    CFileUtils::ReplaceInvalidFileNameChars(name, true, QLatin1Char('_'));
    return folder + name;
}

// --- Keys ------------------------------------------------------------------------------------------

void CSmartLog::OnPropertyChanged(CDataTransfer* packet)
{
    CRemember::OnPropertyChanged(packet);
    if (!packet || !IsCurrentLog())
        return;
    const QVariant* idArg = packet->GetArg(QStringLiteral("PropID"));
    const QVariant* controlArg = packet->GetArg(QStringLiteral("NotifyControl"));
    if (!idArg || (controlArg && controlArg->toInt() == kNotifyLoaded))
        return;
    const qint32 id = idArg->toInt();

    if (id == kLogActiveKey) {
        const bool on = GetBoolProperty(kLogActiveKey);
        if (on && !m_active)
            StartLogging();
        else if (!on && m_active)
            WriteEndMarker(QStringLiteral("PROPERTY_CHANGE"));
    } else if (id == kLoggingLevelKey) {
        m_level = GetIntProperty(kLoggingLevelKey);
    } else if (id == kLogFileFolderKey) {
        const QString folder = GetStringProperty(kLogFileFolderKey);
        if (!folder.isEmpty() && (QDir(folder).exists() || CFileUtils::CreateFolder(folder))) {
            SetStringProperty(kLogFileLocationKey, BuildLogFilePath(), kAlways);
        } else {
            const QString location = GetStringProperty(kLogFileLocationKey);
            if (!location.isEmpty()) {
                QString back = QFileInfo(location).absolutePath();
                SetStringProperty(kLogFileFolderKey, CFileUtils::NormalizeFolderPath(back, true), kNotifyPartnersOnly);
            }
        }
    } else if (id == kLogFileLocationKey) {
        const QString location = GetStringProperty(kLogFileLocationKey);
        if (location == m_file.fileName())
            return;
        if (m_active) {
            WriteEndMarker(QStringLiteral("LOG_LOCATION_CHANGED"));
            m_file.setFileName(location);
            SetBoolProperty(kLogActiveKey, true, kAlways);
        } else {
            m_file.setFileName(location);
        }
    }
}

void CSmartLog::CreateAllCommunications()
{
    // Resetting the key gives the path built for the application.
    if (CPropertyRegisterItem* location = FindPropertyDescriptor(kLogFileLocationKey))
        location->defaultValue = BuildLogFilePath();
    m_file.setFileName(GetStringProperty(kLogFileLocationKey));
    SetBoolProperty(kLogActiveKey, GetBoolProperty(kLogActiveKey), kAlways);
    if (auto* root = dynamic_cast<CBrilliantObject*>(GetRoot()))
        root->RegisterBackgroundProcess(this, kBackgroundPeriod);
    CRemember::CreateAllCommunications();
}

void CSmartLog::OnSettingsLoaded()
{
    CRemember::OnSettingsLoaded();
    SetIntProperty(kLoggingLevelKey, GetIntProperty(kLoggingLevelKey), kAlways);
    SetStringProperty(kLogFileFolderKey, GetStringProperty(kLogFileFolderKey), kAlways);
    SetBoolProperty(kLogActiveKey, GetBoolProperty(kLogActiveKey), kAlways);
}

void CSmartLog::ConvertPropertiesFromVersion(quint16 storedVersion)
{
    CRemember::ConvertPropertiesFromVersion(storedVersion);
    if (storedVersion == 0 && GetIntProperty(kLoggingLevelKey) > 1)
        SetIntProperty(kLoggingLevelKey, 1, kAlways);
}

// --- Script commands -------------------------------------------------------------------------------

void CSmartLog::DoNewLog(CDataTransfer* packet)
{
    const bool wasActive = GetBoolProperty(kLogActiveKey);
    WriteEndMarker(QStringLiteral("NEW_LOG"));
    RemoveChildren(false);
    ArchiveLog();
    if (m_keepEntries)
        NotifyChildrenChanged();
    SetBoolProperty(kLogActiveKey, wasActive, kAlways);
    if (packet)
        packet->SetArg(CDataTransfer::ReturnName(), true);
}

// --- The viewer ------------------------------------------------------------------------------------

bool CSmartLog::LoadEntries()
{
    RemoveChildren(false);
    const QString path = GetStringProperty(kLogFileLocationKey);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    QFile reader(path);
    if (!reader.open(QIODevice::ReadOnly))
        return true;
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);

    quint16 chain = 0;
    qint32 number = 0;
    while (!reader.atEnd()) {
        const QByteArray line = reader.readLine();
        if (line.isEmpty())
            break;
        ++number;
        auto* entry = new CSmartLogEntry(kEntryBase + QString::number(number), QString());
        const QStringList parts = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (parts.size() > 2) {
            entry->SetStringProperty(CSmartLogEntry::kLogTimeKey, parts.at(0), kSilent);
            entry->SetStringProperty(CSmartLogEntry::kLogDateKey, parts.at(1), kSilent);
            entry->SetStringProperty(CSmartLogEntry::kLogDescriptionKey, parts.at(2), kSilent);
        }
        if (parts.size() > 3) {
            const quint16 stored = zv::logfile::ParseCheckValue(parts.last().toUtf8());
            const qsizetype tab = line.lastIndexOf('\t');
            // The chain follows the computed values, so a changed text marks every later line too.
            chain = zv::logfile::CheckValue(chain, QByteArrayView(line).first(tab + 1));
            entry->SetBoolProperty(CSmartLogEntry::kLogMatchingCRCKey, chain == stored, kSilent);
        }
        if (!AddChild(entry))
            delete entry;
    }
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
    return true;
}

void CSmartLog::SetupEditor(CEditSmart* editor)
{
    CRemember::SetupEditor(editor);
    SetIntProperty(kEditButtonStatesKey, qint32(kViewerButtons), kSilent);
    if (editor)
        editor->SetButtonStates(kViewerButtons);
    SetBoolProperty(kAcceptsDropAndPasteKey, false, kNotifyWhenKeyNotifies);

    CAppInfo* info = GetAppInfo();
    const bool restricted = info && info->IsComplianceMode() && info->GetUserGroup() != 4;
    if (restricted) {
        RemoveEditPropertyItem(kNewLogKey);
    } else if (!FindPropertyItem(kNewLogKey)) {
        CEditPropertyItem* item = AddProperty(kNewLogKey, CEditPropertyItem::Unlocked, CEditPropertyItem::ActionRow);
        item->name = tr("New");
        item->prompt = tr("Creates a new log file, archives the current log.");
        item->value = QStringLiteral("NewLog();");
    }
    LoadEntries();
    m_keepEntries = true;
}

void CSmartLog::PrepareEditProperties(CEditProperties* dialog)
{
    CRemember::PrepareEditProperties(dialog);
    // "New" belongs to the viewer, never to the properties dialog.
    RemoveEditPropertyItem(kNewLogKey);
}

bool CSmartLog::RunBackgroundStep()
{
    if (m_active && m_entriesAdded) {
        m_entriesAdded = false;
        if (m_keepEntries) {
            // Lines logged while the viewer refreshes are neither written nor kept.
            m_active = false;
            NotifyChildrenChanged();
            m_active = GetBoolProperty(kLogActiveKey) && m_file.isOpen();
        }
    }
    return false;
}

void CSmartLog::OnEditSmartAccepted(CEditSmart* editor)
{
    CRemember::OnEditSmartAccepted(editor);
    m_keepEntries = false;
    // Closing the viewer only drops the kept lines; the file is never deleted here.
    RemoveChildren(false);
}

// --- Class -----------------------------------------------------------------------------------------

quint16 CSmartLog::GetClassVersion() const { return 1; }

QPixmap CSmartLog::GetClassIcon()
{
    return zv::ClassIcon<CSmartLog>();
}

QString CSmartLog::GetSourceFileName() { return QStringLiteral("ErrorHandling/"); }

QString CSmartLog::GetDescription() { return tr("This dialog is used to edit properties of the logging system.  "); }
