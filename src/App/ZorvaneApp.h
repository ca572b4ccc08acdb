#pragma once
// The state-model application: the one application object of the program.
//
// CZorvaneApp is the QApplication and the root of the object tree ("AppRoot") on the application
// base, which runs the start-up sequence and the exit road.  It adds:
// - the managers as named children (list-mode engine, the global and the model's local parameter
//   database, the two FCS file managers, the method library, the model document "CT_Map", the
//   batch system with its column information and file list, the main window), found by name
//   each time through the finders below, and the notification links between them;
// - the answers of the start-up sequence: identity ("Zorvane", version 2.1), the work space (the
//   folder holding "Project Library": beside the program, else chosen by the user, else the
//   program ends with a non-zero code), settings in <work space>Settings/, logs in
//   <work space>Logs, the "Parallel Processing" preference, and the command line (only the first
//   argument, opened as a model document through a queued script line);
// - nine script commands (GetCellTypeMap, ZVTimer, GetListModeEngine, GetFCSFileManager,
//   OpenBatchSystem, ClearBatchSystem, SaveBatchSystem, LockSystem, GetAllCommonParameters);
// - the requests for the managers and the messages of the file manager, the engine and the batch.
//
// Children of classes that other parts of the program build are made through the class registry
// (MakeChildOfClass): a class missing from the build is logged and left out, and every road that
// needs such a child takes its "missing" branch.  The stopwatch of ZVTimer reads the injectable
// clock.  GUI thread only; the thread count of the parallel-processing choice is read by the
// model document before it starts its workers (ParallelProcessing.h).

#include "App/CSmartApplication.h"

#include <QtCore/QCoreApplication>

class CAllCommonParameters;
class CAllInformation;
class CFCSDataSet;
class CFCSFileManager;
class CListModeEngine;
class CZorvaneMainWindow;

class CZorvaneApp : public CSmartApplication
{
    Q_OBJECT

public:
    // Identity of a registered class, written out (the registry entry has no creator: a process
    // holds one QApplication).
    static constexpr const char* s_className = "CZorvaneApp";
    static constexpr qint32 s_classId = zv::ClassIdOf("CZorvaneApp");
    static constexpr qint64 s_commandBase = zv::CommandBaseOf(s_classId);
    static const bool s_registered;
    qint32 GetClassID() const override { return s_classId; }
    QString GetClassName() const override { return QString::fromLatin1(s_className); }
    CZorvaneApp* CreateNew() const override { return nullptr; }

    static constexpr qint32 kMultipleProcessorsOptionKey = zv::KeyIdOf("MultipleProcessorsOption");

    // The values of the application information this application adds.
    static const QString kWorkspaceLabel;  // "ZVWorkSpaceLabel"

    // Identifiers of other classes that the application answers or handles.
    static constexpr qint64 kLocalDatabaseRequest = zv::CommandBaseOf(zv::ClassIdOf("CAllCommonParameters")) + 0;
    static constexpr qint64 kGlobalDatabaseRequest = zv::CommandBaseOf(zv::ClassIdOf("CAllCommonParameters")) + 1;
    static constexpr qint64 kDatabaseChanged = zv::CommandBaseOf(zv::ClassIdOf("CAllCommonParameters")) + 2;
    static constexpr qint64 kEngineRequest = zv::CommandBaseOf(zv::ClassIdOf("CListModeEngine")) + 1;
    static constexpr qint64 kEngineMessage = zv::CommandBaseOf(zv::ClassIdOf("CListModeEngine")) + 0;
    static constexpr qint64 kBatchFilesRequest = zv::CommandBaseOf(zv::ClassIdOf("CAllFileSelectedInformation")) + 3;
    static constexpr qint64 kProxyManagerRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_ProxyModelManager")) + 0;
    static constexpr qint64 kFileManagerRequest = zv::CommandBaseOf(zv::ClassIdOf("CFCSFileManager")) + 4;
    static constexpr qint64 kCellTypeMapRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_CellTypeMap")) + 0;
    static constexpr qint64 kMapTabRequest = zv::CommandBaseOf(zv::ClassIdOf("CZV_TreeManager")) + 2;
    static constexpr qint64 kFileOpenedMessage = zv::CommandBaseOf(zv::ClassIdOf("CFCSFileManager")) + 0;
    static constexpr qint64 kFileClosedMessage = zv::CommandBaseOf(zv::ClassIdOf("CFCSFileManager")) + 2;
    static constexpr qint64 kCanvasModeMessage = zv::CommandBaseOf(zv::ClassIdOf("CCanvasWidget")) + 11;
    static constexpr qint64 kSaveBatchMessage = zv::CommandBaseOf(zv::ClassIdOf("CAllFileSelectedInformation")) + 6;
    static constexpr qint64 kEditSmartTreeMessage = zv::CommandBaseOf(zv::ClassIdOf("CEditSmart")) + 2;
    static constexpr qint64 kOutlineFileMessage = zv::CommandBaseOf(zv::ClassIdOf("COutlineFileWidget")) + 3;
    static constexpr qint64 kReadNextFileNotification = zv::CommandBaseOf(zv::ClassIdOf("CGroupSelectedFiles")) + 1;

    // The entry function's construction: the base with no translation catalogues, then the
    // class's first-use block.
    CZorvaneApp(int& argc, char** argv, const QStringList& catalogueNames = {});
    ~CZorvaneApp() override;

    // The class's first-use block: Qt application name and the parallel-processing descriptor
    // (once per process), then the property on this object.
    void RegisterFirstUse();

    // --- Finders (null when missing; nothing is created) ---------------------------------------

    CSmartObject* FindCellTypeMap() const;
    CAllCommonParameters* FindLocalParameterDatabase() const;
    CAllCommonParameters* FindGlobalParameterDatabase() const;
    CFCSFileManager* FindFCSFileManager() const;
    CFCSFileManager* FindSelectionFCSFileManager() const;
    CSmartObject* FindMethodManager() const;
    CAllInformation* FindAllInformation() const;
    CListModeEngine* GetListModeEngine() const;
    CSmartObject* GetBatchSystem() const;
    // The batch system's "Batch Files" list.
    CSmartObject* GetBatchFiles() const;
    // The batch system's "Batch File Columns".
    CSmartObject* GetBatchFileColumns() const;
    CZorvaneMainWindow* GetZorvaneMainWindow() const;
    // "Project Manager".
    static QString GetMethodManagerName();

    // The work space's folder, ending with "/"; empty before the identity step.
    QString GetWorkspaceFolder() const;

    // --- Commands and their operations ---------------------------------------------------------

    void DoGetCellTypeMap(CDataTransfer* packet);
    void RunAnalysisTimer(CDataTransfer* packet);
    void DoGetListModeEngine(CDataTransfer* packet);
    void DoGetFCSFileManager(CDataTransfer* packet);
    void OpenBatchSystemFile(CDataTransfer* packet);
    void ClearBatchSystem(CDataTransfer* packet);
    void SaveBatchSystemFile(CDataTransfer* packet);
    void DoLockSystem(CDataTransfer* packet);
    void DoGetAllCommonParameters(CDataTransfer* packet);
    // Clears the batch's run state and the batch columns; also used by the method library.
    void DoClearBatchSystem();
    // The batch-system commands without a batch system: error code 2 and a message that says the
    // batch system is not part of this build; Return false.
    static void RefuseWithoutBatchSystem(CDataTransfer* packet, const QString& command);

    // The script line that opens a model document named on the command line.
    static QString BuildOpenDocumentLine(const QString& path);
    // Stores AppSettingsPath (normalised to end with "/") and AppSettingsPathType.
    void AppSettingsPathPacket(const QString& path, int type);

    // --- Application operations ----------------------------------------------------------------

    void SetApplicationIdentity(CAppInfo* info) override;
    bool SupportsComplianceMode() override;
    QString GetUsersGroupName() override;
    QString GetEditorsGroupName() override;
    QString GetAdminsGroupName() override;
    QString GetResearchersGroupName() override;
    bool IsBatchToolbarClear() override;
    QString GetBuildDate() override;
    CSmartObject* GetManageSettingsObject() override;
    void CreateManageSettingsObject() override;
    QPixmap GetSplashPixmap() override;
    void LoadApplicationSettings() override;
    void OnStartApplication() override;
    void ProcessCommandLineArgs(const QStringList& arguments) override;

    // --- Crash report, batch-file recovery and relocation (ZorvaneAppRecovery.cpp) --------------

    // The named paths a crash report carries; empty without "All Information".
    QMap<QString, QString> GetCrashReportProperties() override;
    // Queues the save of the batch system into the auto-recovery folder under the current
    // method's name and the run's stamp; false without a method manager.
    bool SaveRecoveryFiles() override;
    // Puts auto-saved batch files back into their methods' "Batch System" folders and loads the
    // method of the first one restored.
    void RecoverDocuments(const QStringList& paths) override;
    // The auto-saved batch file's name for a method.
    QString RecoveryBatchFileName(const QString& methodName) const;
    // The batch of the last run back at the start while the library holds no method (a method
    // loaded at start-up reads its own batch): the batch system's remembered file, or, for a
    // batch that has none yet, the default method's batch file, made ready for the first save
    // (which makes its folder, so the next start loads the default method with the batch).  So the files of a batch and its levels' settings are kept from
    // one run to the next.
    void RestoreBatchSystem();
    // Points the batch objects, the file lists and the palette at a new method folder.
    void RelocateBatchFiles(const QString& methodFolder);
    // --- The method library (ZorvaneAppMethods.cpp) ------------------------------------------

    // Fills the method library's registry: its dialog, menu, template writer and develop mode.
    static void RegisterMethodLibraryServices();
    // The batch operations the method manager asks for; false for any other request, and when
    // there is no batch system.
    bool AnswerMethodRequest(qint64 id, CDataTransfer* packet);

    // Empties a registered text property in every object of the tree that holds it.
    void ClearPropertyInTree(const QString& propertyName);

    // --- Object side ---------------------------------------------------------------------------

    void CreateChildren() override;
    void CreateAllCommunications() override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    // The whole object tree in the tree properties editor: Delete offered, neither Reset nor
    // Cancel.  Answers the editor's result; 0 when no editor can be made.
    int Edit(bool modal, QWidget* parent) override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    // A new child of the registered class, named, described and not deletable; null (logged)
    // when the build holds no such class.  Every manager of a class that is not the
    // application's own is made here.
    virtual CSmartObject* MakeChildOfClass(const char* className, const QString& name, const QString& description);

private:
    // The file-read update after the engine's message 4100; false passes it on.
    bool OnEngineFinished(CDataTransfer* packet);
    void OnFileClosed();
    // The file the data set was read from while its file manager holds the file; empty otherwise.
    static QString HeldFileOf(CFCSDataSet* dataSet);
    // The workspace search of the identity step; empty when none was found or made.
    QString LocateWorkspace(const QString& shortName);
    // Ends the start-up for good: no work space.
    void EndWithoutWorkspace(const QString& shortName);

    qint64 m_timerStartMs = 0;
};
