#pragma once
// The multi-file export settings of the model: its child "ExportData".  During a batch run it
// gathers the files to merge and their measurements ("All_ExportParameters"), and writes one FCS
// file holding events of all of them, or a series of titrations.
//
// The batch's per-file script runs StartToMergeFiles, AddToMergedFile or FinishMergingFiles right
// after the file was processed, so the commands read the engine's state, not the file.  The last
// one shows the "Merge File Options" dialog; accepting it runs the merge (RunMerge), which reads
// every file twice through the list-mode engine (a silent pass that makes its measurements live,
// then a working pass whose notifications classify each packet and copy a sample of it into the
// export), and writes the new file through an FCS file manager of its own.  The run polls the
// user-abort flag; an input that cannot be opened stops it without writing anything.
//
// ZV_ExportData.cpp holds the identity, keys and child; ZV_ExportDataCommands.cpp the collection
// and the dialog; ZV_ExportDataMerge.cpp the run; ZV_ExportDataTitration.cpp the titration series.

#include "SmartSystem/CPointer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/Export/MergeKernels.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class CAllCommonParameters;
class CAllFCSParameters;
class CCytometerDictionary;
class CFCSDataSet;
class CFCSFileManager;
class CFCSListData;
class CFCSParameter;
class CFloatBuffer;
class CListModeEngine;
class CModelDocumentAccess;
class CSmartListMode;
class CZV_AllExportParameters;
class CZV_ExportParameter;

class CZV_ExportData : public QObject, public CSmartObject
{
    Q_OBJECT
    ZV_CLASS(CZV_ExportData)

public:
    static constexpr qint32 kExportAllParametersKey = zv::KeyIdOf("ExportAllParameters");
    static constexpr qint32 kExportAutoCalculateKey = zv::KeyIdOf("ExportAutoCalculate");
    static constexpr qint32 kExportAutoCreateSDKey = zv::KeyIdOf("ExportAutoCreateSD");
    static constexpr qint32 kExportAutoCreateStateResolutionKey = zv::KeyIdOf("ExportAutoCreateStateResolution");
    static constexpr qint32 kExportBootStrapRawDataKey = zv::KeyIdOf("ExportBootStrapRawData");
    static constexpr qint32 kExportCellTypeIndexKey = zv::KeyIdOf("ExportCellTypeIndex");
    static constexpr qint32 kExportDataPathKey = zv::KeyIdOf("ExportDataPath");
    static constexpr qint32 kExportDesiredYieldKey = zv::KeyIdOf("ExportDesiredYield");
    static constexpr qint32 kExportEndTitrationKey = zv::KeyIdOf("ExportEndTitration");
    static constexpr qint32 kExportFileIndexKey = zv::KeyIdOf("ExportFileIndex");
    static constexpr qint32 kExportFilesKey = zv::KeyIdOf("ExportFiles");
    static constexpr qint32 kExportInitModelAfterMergeKey = zv::KeyIdOf("ExportInitModelAfterMerge");
    static constexpr qint32 kExportKeywordKey = zv::KeyIdOf("ExportKeyword");
    static constexpr qint32 kExportKeywordModeKey = zv::KeyIdOf("ExportKeywordMode");
    static constexpr qint32 kExportKeywordValueContinuousKey = zv::KeyIdOf("ExportKeywordValueContinuous");
    static constexpr qint32 kExportMakeResPowerOfTwoKey = zv::KeyIdOf("ExportMakeResPowerOfTwo");
    static constexpr qint32 kExportMaximumResolutionKey = zv::KeyIdOf("ExportMaximumResolution");
    static constexpr qint32 kExportModeKey = zv::KeyIdOf("ExportMode");
    static constexpr qint32 kExportSampleSizeKey = zv::KeyIdOf("ExportSampleSize");
    static constexpr qint32 kExportStartTitrationKey = zv::KeyIdOf("ExportStartTitration");
    static constexpr qint32 kExportTitrationDistributionKey = zv::KeyIdOf("ExportTitrationDistribution");
    static constexpr qint32 kExportTitrationNumberKey = zv::KeyIdOf("ExportTitrationNumber");
    static constexpr qint32 kExportTotalEventsKey = zv::KeyIdOf("ExportTotalEvents");

    CZV_ExportData();
    CZV_ExportData(const QString& name, const QString& description);

    // ExportMode values.
    enum Mode : qint32 { kConcatenate = 0, kTitration = 1, kAutoCreateModel = 2, kUseExistingModel = 3, kUseNoModel = 4 };

    ~CZV_ExportData() override;

    CZV_AllExportParameters* GetAllExportParameters() const;
    // The files of the merge, in the order they were added.
    const QStringList& GetMergeFiles() const { return m_files; }
    bool IsMergeStarted() const { return m_mergeStarted; }
    // A merge collected and never finished (a batch stopped before its last file) is left: the
    // next AddToMergedFile or FinishMergingFiles needs a StartToMergeFiles again.
    void EndMergeInProgress();
    // The path of the last file a run wrote, empty when it wrote none.
    const QString& GetLastMergedFile() const { return m_lastWritten; }
    // Why the last run wrote nothing, empty when it wrote its file.
    const QString& GetLastRunFailure() const { return m_runFailure; }

    // --- Collection (ZV_ExportDataCommands.cpp) --------------------------------------------------

    void DoStartToMergeFiles(CDataTransfer* packet);
    void DoAddToMergedFile(CDataTransfer* packet);
    void DoFinishMergingFiles(CDataTransfer* packet);
    // Appends the file and counts its live measurements into "All_ExportParameters".
    void AddMergeFile(const QString& path);
    // The measurements of the file just processed: one export parameter each, with its count of
    // files, its transformed range and its largest linear range.
    void UpdateExportParameters();

    // --- The run (ZV_ExportDataMerge.cpp, ZV_ExportDataTitration.cpp) ----------------------------

    void RunMerge();
    bool PrepareMergedFile();
    void MergeFiles();
    void TitrateFiles();
    void WritePacketEvents();
    void OptimizeResolution();
    // Writes the source's rows first .. last (row k being source row rows[k] when rows is given)
    // into the merged file, a buffer's worth at a time.
    void AppendEventRows(CSmartListMode* source, qint32 first, qint32 last, const qint32* rows = nullptr);
    // The source's selected measurement columns as runs of the buffer's columns, worked out once
    // for a source and its file's live measurements; false when no column is to be written.
    bool PrepareColumns(CSmartListMode* source);
    // Rows first .. last (as AppendEventRows) into the buffer's first rows; the rows written.
    qint32 WriteMeasurementColumns(CSmartListMode* source, qint32 first, qint32 last, const qint32* rows);
    void WriteFileIndexColumn(qint32 count);
    void WriteKeywordColumn(qint32 count);
    void WriteExportKeywords();
    QString MakeMergedFileName(const QString& folder) const;

    // --- Overrides ----------------------------------------------------------------------------

    void CreateAllCommunications() override;
    void OnActionProperty(qint32 key) override;
    void PrepareEditProperties(CEditProperties* dialog) override;
    void OnEditFinished() override;
    void OnEditCancelled(CEditProperties* dialog) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateChildren() override;
    // The export settings are the program's, and a merge's file managers live only for its run:
    // a document's child the object does not hold is read past and dropped, so that no damaged
    // or crafted document leaves a second set of settings for the documents after it.
    bool TakesNewChildFromStream(const QString& name, qint32 classId) const override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override { return QStringLiteral("ZV_ExportData"); }

public slots:
    void OnAbortMerge();

private:
    void SetUp();
    std::unique_ptr<CModelDocumentAccess> Model() const;
    CListModeEngine* Engine() const;
    CAllCommonParameters* Database() const;
    // The file's events of one pass: opened, made live, processed twice; false when the run must
    // stop (the file could not be opened, or the user aborted).
    bool ReadFile(qint32 index, bool keywordColumn, qint32 pass);
    // Steps 2 to 6 of finishing a file: keywords, offsets, the new file written; the doping count
    // is written for a titration file (>= 0).
    bool FinishFile(qint32 dopingEvents);
    void SetKeywordResolution();
    void ReleaseRun();
    void Status(const QString& text);
    void SetProgress(qint32 value);
    CSmartObject* BatchFiles();

    QStringList m_files;
    bool m_mergeStarted = false;

    // The running merge.
    CFCSFileManager* m_import = nullptr;
    CFCSFileManager* m_export = nullptr;
    CFCSDataSet* m_dataSet = nullptr;
    CAllFCSParameters* m_parameters = nullptr;
    CCytometerDictionary* m_dictionary = nullptr;
    CFCSListData* m_data = nullptr;
    std::unique_ptr<CFloatBuffer> m_buffer;
    bool m_linkedToEngine = false;
    qint32 m_fileCount = 0;
    qint64 m_eventsWritten = 0;
    qint64 m_fileEventsWritten = 0;
    qint64 m_fileTotal = 0;
    qint32 m_fileIndex = 0;
    qint32 m_fileIndexValue = 0;
    qint32 m_pass = 0;
    qint32 m_passesInRun = 0;
    bool m_prePass = false;
    bool m_analysisPrepared = false;
    double m_samplingStep = 1.0;
    double m_samplingCarry = 0.0;
    std::vector<qint32> m_sampledRows;
    CSmartListMode* m_columnsSource = nullptr;
    qint32 m_columnsGroup = -1;
    std::vector<zv::merge::ColumnRun> m_columnRuns;
    bool m_rowsCovered = false;
    qint32 m_fileIndexColumn = -1;
    qint32 m_keywordColumn = -1;
    CFCSParameter* m_keywordParameter = nullptr;
    float m_keywordValue = 0.0f;
    float m_keywordMaximum = 0.0f;
    float m_keywordStep = 0.0f;
    std::vector<float> m_keywordValues;
    QPointer<QObject> m_progress;
    QPointer<QObject> m_abortBox;
    CPointer m_batchFiles;
    QString m_lastWritten;
    QString m_runFailure;
};
