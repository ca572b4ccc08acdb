#pragma once
// The application log: one text file to which every subsystem appends lines through the global
// log calls, each line carrying a check value chained from the line before.
//
// The first log object constructed in the process installs itself as the sink of the global log
// calls (the current log) and stays so until it is destroyed; only the current log reacts to
// changes of its keys.  The log is a remembered object: its settings (whether it is active, the
// level, the folder, the size limit) live in a settings file in the shared settings folder.
//
// A logging run starts when LogActive becomes true: an existing file is verified line by line
// (LogLineFormat.h); a file whose chain is broken, whose last run has no end line, or that reached
// the size limit is renamed to an archive name with a time stamp and a new file is begun.  Each
// run opens with the START line, the logging level and the system report, and ends with an END
// line naming the reason.  Every line is flushed at once.  A write, flush or rename that fails
// switches logging off and says so; an existing log is never emptied.  The check value guards
// against accidental damage, not against a deliberate edit.
//
// The log's children editor is its viewer: it loads the file's lines as CSmartLogEntry children,
// keeps every new line while it is open and refreshes on the background tick.  The editor dialog
// comes from the editor factory, so the log opens no window of its own.
//
// GUI thread only; the log takes no lock.

#include "Configuration/CRemember.h"
#include "Platform/LogCalls.h"
#include "ErrorHandling/LogLineFormat.h"

#include <QtCore/QFile>
#include <QtGui/QPixmap>

class CEditProperties;
class CEditSmart;

class CSmartLog : public CRemember, public CLogSink
{
    ZV_CLASS(CSmartLog)
    Q_DECLARE_TR_FUNCTIONS(CSmartLog)

public:
    static constexpr qint32 kLogActiveKey = zv::KeyIdOf("LogActive");
    static constexpr qint32 kLogFileFolderKey = zv::KeyIdOf("LogFileFolder");
    static constexpr qint32 kLogFileLocationKey = zv::KeyIdOf("LogFileLocation");
    static constexpr qint32 kLogFullCrashDumpKey = zv::KeyIdOf("LogFullCrashDump");
    static constexpr qint32 kLogSizeLimitKey = zv::KeyIdOf("LogSizeLimit");
    static constexpr qint32 kLoggingLevelKey = zv::KeyIdOf("LoggingLevel");
    static constexpr qint32 kNewLogKey = zv::KeyIdOf("NewLog");

    // Choices of LogSizeLimit.
    enum SizeLimit : qint32 { kLargest = 0, kLimit1MB = 1, kLimit10MB = 2, kLimit100MB = 3 };
    // The button set of the viewer: the list object's properties and Help.
    static constexpr quint32 kViewerButtons = 640;
    // The period with which the log registers for background steps.
    static constexpr quint32 kBackgroundPeriod = 100;

    // The name under which the application keeps its log.
    static const QString kDefaultName;

    CSmartLog();
    CSmartLog(const QString& name, const QString& description);
    ~CSmartLog() override;

    // The log that the global log calls reach; null before the first log or after it is gone.
    static CSmartLog* CurrentLog();
    bool IsCurrentLog() const;

    // --- Writing ----------------------------------------------------------------------------------

    // Writes the line while active and level <= the current level, flushed at once; while the
    // viewer is open the line is also kept as an entry.  Anything else is dropped.
    void WriteLine(const QString& text, int level) override;
    // One line of the file (CR LF included) for the text at the clock's current time; advances the
    // chain.
    QByteArray FormatLine(const QString& text);

    // Opens the file, verifies an existing log and archives it when needed, and begins a logging
    // run.  Shows "Log File I/O Error" and turns logging off when the file cannot be opened.
    void OpenLog();
    // Ends the logging run with the END line naming the reason and closes the file; nothing while
    // inactive.
    void WriteEndMarker(const QString& reason);
    // Renames the file at LogFileLocation to its archive name ("<base>_yyyy-MM-dd-hh-mm-ss.<suffix>",
    // the next free second when the name is taken); false when there is no file or the rename
    // failed.
    bool ArchiveLog();
    // The archive name the file would get now.
    QString ArchiveName() const;
    // The folder (LogFileFolder, created) followed by
    // "<Short>-v<major>_<user>_<host>[_<instance>].log".
    QString BuildLogFilePath();
    // The size in bytes at or above which a log is archived when logging starts; -1: no limit.
    static qint64 SizeLimitBytes(qint32 choice);

    bool IsActive() const { return m_active; }
    qint32 GetLevel() const { return m_level; }
    quint16 GetChain() const { return m_chain; }
    bool IsKeepingEntries() const { return m_keepEntries; }
    QString GetFileName() const { return m_file.fileName(); }

    // --- The viewer ---------------------------------------------------------------------------------

    // Replaces the children by the lines of the file; false when there is no file.
    bool LoadEntries();

    // --- Script commands ----------------------------------------------------------------------------

    // Archives the current log and starts a new one when logging was on; "Return" true.
    void DoNewLog(CDataTransfer* packet);

    // --- Overrides ----------------------------------------------------------------------------------

    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    void ConvertPropertiesFromVersion(quint16 storedVersion) override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    QString GetDescription() override;
    void SetupEditor(CEditSmart* editor) override;
    void OnEditSmartAccepted(CEditSmart* editor) override;
    bool RunBackgroundStep() override;
    void OnSettingsLoaded() override;

private:
    void SetUpLog();
    // Writes the bytes at the end of the file and flushes; on failure logging goes off and the
    // user is told.
    bool WriteBytes(const QByteArray& line);
    // Formats and writes a line without the level test (the log's own lines).
    bool WriteOwnLine(const QString& text);
    void KeepEntry(const QByteArray& line);
    // Opens the file for reading and writing at its end, creating it when missing.
    bool OpenFileHandle();
    // Verifies the open file; false when it had to be archived and could not be.
    enum class Verdict { Continue, Restart, Failed };
    Verdict VerifyOpenFile();
    void WriteHeader();
    void StartLogging();
    void ShowWarning(const QString& title, const QString& text);
    void TurnOffAfterFailure(const QString& text);

    bool m_active = false;
    qint32 m_level = 0;
    bool m_keepEntries = false;
    QFile m_file;
    bool m_entriesAdded = false;
    quint16 m_chain = 0;
    zv::logfile::CLineStamp m_stamp;
    bool m_writing = false;  // a line is being written; lines logged meanwhile are not kept
};
