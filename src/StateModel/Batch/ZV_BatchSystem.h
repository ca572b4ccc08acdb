#pragma once
// The batch-system document: the object that holds a whole batch and is saved as one ".zbv"
// file — the batch file list with its items, levels, statuses and results, the column template
// of the results, and the batch levels with their action sequences.
//
// It answers what the list and the levels ask up the tree (the highest level, the levels to
// create, the analysis after the current file was read), queues a save when the column template
// changes (never while an archive is being read or written), and keeps the automatic column
// "AnalysisDocument:General Analysis" out of the file.
//
// The save after every batch file is written in the background: the batch is written into
// memory here (the cheap part) and a background writer replaces the file with it, so the run does
// not wait for the disk.  Every other save, an open and clearing the batch first wait for that
// writer; a background write that failed is logged and shown in the status bar, naming the file
// and the cause, once (no box: nobody asked for the save, and a box would hold up the run).  When the
// application exits the writer is closed: the last snapshot is written, later ones are refused.
// GUI thread only.
#include "Configuration/CRemember.h"

#include <QtCore/QCoreApplication>

#include <memory>

class CBackgroundFileWriter;

class CAllDescriptiveInformation;

class CZV_BatchSystem : public CRemember
{
    ZV_CLASS(CZV_BatchSystem)
    Q_DECLARE_TR_FUNCTIONS(CZV_BatchSystem)

public:
    // Sent up the tree once the children were read from a file: the application drops a merge
    // that a run stopped before its last file left open.
    static constexpr qint64 BATCH_SYSTEM_LOADED = s_commandBase + 0;

    CZV_BatchSystem();
    CZV_BatchSystem(const QString& name, const QString& description);
    ~CZV_BatchSystem() override;

    void InitProperties();
    // The batch's file list (batchsystem/AllFileSelectedInformation.h), known here only as an
    // object that takes the file-list messages of StateModel/Batch/BatchRequests.h.
    CSmartObject* FindFileList() const;
    static CAllDescriptiveInformation* FindBatchFileColumns(const CSmartObject* object);
    // The levels child (the widget layer's level tabs, batchsystem/AllGroupLevelFunctions.h), known
    // here only as an object that answers the level messages.
    static CSmartObject* FindZorvaneFunctions(const CSmartObject* object);
    // Bases the list on the method's "FCS Files" folder, drops files missing there (relative
    // mode) and re-points the levels at the method.
    void SetFileListToMethodFolder(CSmartObject* methodManager);

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    void PrepareSerialize(CArchive& archive) override;
    void OnBeforeSave(const QString& finalPath) override;
    void OnBeforeOpen(const QString& path) override;

    // The automatic save after a batch file: the batch's own file replaced in the background.
    // False when nothing was saved: no file name (logged, nobody is asked), an archive under way,
    // the serialising failed (shown as a failed save), or the writer is closed (logged).  The
    // first save to a name not yet resolved, and the XML form, are written at once.
    bool SaveInBackground();
    // Returns when the background writer is idle; its failures have been reported by then.
    void WaitForBackgroundSave();
    // Writes what waits, then refuses every later background save.
    void CloseBackgroundSave();
    void OnChildrenSerialized(CArchive& archive) override;
    // The column template, the file list and the levels are made by the application; a batch
    // file's child the document does not hold is read past and dropped, so that no damaged or
    // crafted file leaves an object of its own in the batch for the files after it.
    bool TakesNewChildFromStream(const QString& name, qint32 classId) const override;

private:
    void RemoveAutomaticColumn();
    // Makes the folder the batch file goes into when it is missing.
    static void MakeFolderOf(const QString& path);
    void ReportSaveFailure(const QString& path, const QString& failure);

    std::unique_ptr<CBackgroundFileWriter> m_writer;
};
