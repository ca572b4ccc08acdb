#pragma once
// The batch panel and the driver of a batch run: the batch file list as a table, the outline
// controls under it and the level tabs in a lower pane.
//
// The run state keeps the current file (the list's CurrentFileIndex), carries out the tool
// bar's button codes, opens the current file through the list (the FCS file manager reads it)
// and processes it by having the file's level submit its script.  A file's status tells what
// happened: 2 when the script ran without an error code, 4 with the statement's message when it
// failed, 4 with "Could not open the data file" when the file did not open; a script that was
// not submitted keeps the status.  After a processed file the row takes the results, and the
// application saves the batch file.  The same object exports and copies the results table
// (tab-separated UTF-8 text, CR LF after every line).
//
// While a file is processed every tool-bar code but STOP, table double-clicks and the context
// menu are ignored.  A missing file is offered for browsing only when the user stepped by hand.
// Prompts and menus go through the prompt service.  GUI thread only.
#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CPointer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class CAllFileSelectedInformation;
class CAllGroupLevelFunctions;
class CFileSelectedInformation;
struct CLevelSubmission;
class COutlineFileWidget;
class CSmartChildListTable;
class QIODevice;

class CGroupSelectedFiles : public QWidget, public CDumbObject
{
    Q_OBJECT
    ZV_CLASS(CGroupSelectedFiles)

public:
    static constexpr qint32 kExportDatabasePathKey = zv::KeyIdOf("ExportDatabasePath");
    static constexpr qint32 kExportDatabaseFileNameKey = zv::KeyIdOf("ExportDatabaseFileName");

    static constexpr qint64 BATCH_READ_FILE_REQUESTED = s_commandBase + 1;

    CGroupSelectedFiles();
    CGroupSelectedFiles(QWidget* parent, const QString& name, CAllFileSelectedInformation* list,
                        CAllGroupLevelFunctions* levels);
    ~CGroupSelectedFiles() override;

    // Gives a run state made by the class registry its list and level tabs and builds its
    // layout; nothing when it already has a list.
    void Attach(CAllFileSelectedInformation* list, CAllGroupLevelFunctions* levels);

    CAllFileSelectedInformation* GetFileList() const;
    CAllGroupLevelFunctions* GetLevels() const;
    CSmartChildListTable* GetTable() const { return m_table; }
    COutlineFileWidget* GetOutline() const { return m_outline; }
    // The pane under the table that holds the level tabs; null before the layout is built.
    QWidget* GetLowerPane() const { return m_lowerPane; }
    bool IsProcessing() const { return m_processing; }
    qint32 GetNumBatchItems() const;
    void SetOutlineEnabled(bool enabled);
    void UpdateFileCountLabel();
    // "File %1 of %2" for the current state.
    QString FileCountLabel() const;
    // Removes every item without asking and the levels no item uses.
    void ClearBatch();

    // Makes index current (-1 .. count-1); false and nothing changes otherwise.
    bool SetCurrentIndex(qint32 index);
    void OnFileListChanged();
    // Carries out one tool-bar code; answers "CurrentIndex" and "NumBatchItems" in packet.
    void RunButtonCode(qint32 code, CDataTransfer* packet);
    // Opens item k and makes it current, even when the open fails (see the header).  Without
    // keepOpen the file's information is read; with it the file is opened and held for the
    // level's script that processes it next (its own open then reads nothing again).
    void OpenFileAt(qint32 index, CDataTransfer* packet, bool keepOpen = false);
    // Processes the current file: the level's script, the status, the results row, the save.  A
    // script that has to wait behind a running submission does the rest when it has run.
    void ProcessCurrentFile();
    void ChooseFileFromMenu(CDataTransfer* packet);
    // Offers to browse for item k's file when it is missing; true when it exists afterwards.
    bool LocateMissingFile(qint32 index);
    // Relocates item k to the file at path and reads its attributes.
    void RelocateItem(qint32 index, const QString& path);
    void ShowContextMenu(CDataTransfer* packet);

    // The results table.
    bool WriteDatabaseText(QIODevice* device, bool header, bool allRows);
    bool WriteDatabaseHeader(QIODevice* device);
    bool ExportDatabase(QString path, bool show, bool single, bool append);
    // The database's bytes with header and all rows; empty when there is nothing to write.
    QByteArray DatabaseBytes();
    void CopyDatabaseToClipboard();

    // Script command workers.
    void DoCreateFilePath(CDataTransfer* packet);
    void DoExportBatchDatabase(CDataTransfer* packet);
    void GetCurrentFile(CDataTransfer* packet);
    void DoGetCurrentFileIndex(CDataTransfer* packet);
    void GetCurrentFolder(CDataTransfer* packet);
    void DoSetCurrentFileIndex(CDataTransfer* packet);

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void CreateAllCommunications() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The new lines written after the rows of a file that can be written but not read.
    bool AppendDatabaseInPlace(const QString& path, bool single);
    // The status bar and the remembered folder and name after an export that landed.
    bool FinishDatabaseExport(const QString& path);

    static void RegisterFirstUse();
    void SetUp();
    void BuildLayout();
    CFileSelectedInformation* ItemAt(qint32 index) const;
    void OpenCurrentRequested();
    bool ReadItem(QString& path, qint32 mode, bool autoAdvancing);
    // After the item's script: its status by the outcome, its results row, the save.
    void FinishItem(CFileSelectedInformation* item, const CLevelSubmission& result);
    // A file that failed says so where the user looks during a run: the status bar of the main
    // window names the file and the reason its row keeps.
    void ShowFailure(const QString& path, const QString& reason);
    // The warnings the FCS file manager kept from its read of the file at the path.
    QStringList ReadWarningsOf(const QString& path);
    // Makes the item the current one when it is still in the list.
    void MakeItemCurrent(CFileSelectedInformation* item);

    CPointer m_list;    // the batch file list, not owned
    CPointer m_levels;  // the level tabs, not owned
    CSmartChildListTable* m_table = nullptr;
    COutlineFileWidget* m_outline = nullptr;
    QWidget* m_lowerPane = nullptr;
    bool m_processing = false;
    bool m_lastOpenSucceeded = false;  // the outcome of the last OpenFileAt
};
