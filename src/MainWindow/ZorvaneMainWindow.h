#pragma once
// The application's main window: the ribbon on top, below it a remembered splitter holding the
// collapsible "File Batch" panel (while the batch classes are part of the program) and the main
// tab widget with the pages "Report", "File Info", "Cell Types" and "Maps"; two tool bars at the
// bottom (the batch tool bar and a hidden progress bar) and a status bar that tells which file is
// open, how many events it has and whether compensation, normalisation and statistics tracking
// are on.
//
// Every command of the window is a QAction made from one table (MainWindowActionTable) and wired
// to one slot.  Nearly every slot only writes its caption to the log and queues one script line
// through DelayedSubmit; the window never calls the model, the batch system or the method library
// itself.  A slot whose line names a command that this build does not provide yet logs its caption,
// queues nothing and shows that command's error in the status bar and the log.
//
// The window is the object "MainWindow" of the tree and cannot be deleted.  GUI thread only.

#include "Information/CInformationUnitCache.h"
#include "SmartSystem/CCheckedChild.h"
#include "WidgetComponents/CSmartMainWindow.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>

#include <array>
#include <utility>
#include <vector>

class CAllInformation;
class CBatchToolBar;
class CCompensatedParamGroup;
class CGroupSelectedFiles;
class CZV_MethodManager;
class CFCSDataSet;
class CRibbonBar;
class CRibbonTab;
class CRibbonTabPanel;
class CSmartChildListTable;
class CSplitter;
class CTabWidget;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QProgressBar;
class QStatusBar;
class QToolBar;

class CZorvaneMainWindow : public CSmartMainWindow
{
    Q_OBJECT
    ZV_CLASS(CZorvaneMainWindow)
    Q_PROPERTY(bool reviewMode READ IsReviewMode)
    Q_PROPERTY(bool developMode READ IsDevelopMode)

public:
    // Rows of the action table that other code reaches by name.
    enum ActionRow : int {
        kNewTemplateRow = 1,
        kResetTemplateRow = 2,
        kOpenDocumentRow = 3,
        kSaveDocumentRow = 4,
        kSaveDocumentAsRow = 5,
        kOpenTemplateRow = 6,
        kSaveTemplateRow = 7,
        kSaveTemplateAsRow = 8,
        kAddFCSFilesRow = 9,
        kRemoveFilesRow = 10,
        kReadFileRow = 11,
        kChangeDatasetRow = 12,
        kSynthesizeFromModelRow = 16,
        kSynthesizeFromAnalysisRow = 17,
        kExportModelDataRow = 18,
        kManageSettingsRow = 19,
        kPrinterSetupRow = 21,
        kExitRow = 22,
        kCutRow = 23,
        kCopyRow = 24,
        kPasteRow = 25,
        kDevelopRow = 26,
        kKeywordsToExportRow = 29,
        kColorsRow = 30,
        kLoggingRow = 31,
        kSelectMeasurementsRow = 32,
        kCalculatedMeasurementsRow = 33,
        kViewApplicationInformationRow = 34,
        kUserEquationsRow = 35,
        kPropertiesRow = 36,
        kShowToolTextRow = 37,
        kPreferencesRow = 38,
        kCellTypeWizardRow = 45,
        kMeasurementWizardRow = 46,
        kStagesRow = 47,
        kNewMethodRow = 49,
        kOpenMethodRow = 50,
        kSaveMethodRow = 51,
        kSaveMethodAsRow = 52,
        kSelectMethodRow = 53,
        kCleanMethodRow = 54,
        kArchiveMethodRow = 55,
        kSearchArchiveRow = 56,
        kDeleteMethodRow = 57,
        kSaveAcquisitionTemplateRow = 58,
        kClassifyDataRow = 61,
        kCTProfilesOnRow = 62,
        kCTProfilesOffRow = 63,
        kAllProfilesOnRow = 64,
        kAllProfilesOffRow = 65,
        kOptimizeModelRow = 66,
        kAutoAnalyzeRow = 67,
        kCTAutoAnalyzeRow = 68,
        kStepReviewRow = 69,
        kEnrichDataRow = 70,
        kNormalizeDataRow = 71,
        kClassifyFileRow = 72,
        kTrackModelStatsRow = 73,
        kResetModelStatsRow = 74,
        kApplyStatsRow = 75,
        kActivateCompRefinementRow = 80,
        kOpenReportRow = 81,
        kSaveReportRow = 82,
        kPrintReportRow = 83,
        kSavePDFReportRow = 84,
        kSelectToolRow = 85,
        kFirstCanvasToolRow = 85,
        kLastCanvasToolRow = 106,
        kStartAtRow = 107,
        kRunRow = 108,
        kNextRow = 109,
        kAutoRow = 110,
        kStopRow = 111,
        kInformationRow = 112,
        kFieldsRow = 113,
        kExportDatabaseRow = 114,
        kLastMemberRow = 114,
    };

    CZorvaneMainWindow();
    ~CZorvaneMainWindow() override;

    // The action of a row of the action table (1 .. 114); null outside or when it was destroyed.
    QAction* GetAction(int row) const;
    // The canvas-tool actions by the kind of object the canvas creates ("Selector", "Text", ...).
    const QMap<QString, QPointer<QAction>>& GetCanvasToolActions() const { return m_CanvasToolActions; }
    // The "Track Model Stats" action, or null when it was destroyed.
    QAction* GetStatisticsAction() const;

    // The window's child "Batch Files" (the batch run state); null before CreateChildren or while
    // its class is not part of the program.
    CDumbObject* FindBatchFiles() const;

    // Replaces the keyword and measurement pages with those of the data set (none: "No File Has
    // Been Read"); nothing while the file-information tab widget does not exist.
    void ShowFileInfo(CFCSDataSet* dataSet);
    // The information units read at every tick.
    enum class TickUnit
    {
        OpenedFileName,
        TotalEvents,
        TotalPacketEvents,
        AutoComp,
        Normalize,
        TrackStatistics,
        NumberOfStats,
        NumberOfDatasets,
    };
    // Refreshes the status-bar labels from the information units.
    void UpdateStatusBar();
    // Refreshes the method list, the method selection and the title.
    void UpdateWindowTitle();
    // Makes the method selector show the name, with the folder as its tool tip.
    void ShowCurrentProject(const QString& name, const QString& folder);

    // Checks the ribbon's action of the canvas tool a canvas switched to, after the other canvases
    // took the same tool; nothing when the window has no action of that name.
    void SelectCanvasTool(const QString& name, CSmartObject* canvas);
    // Puts the report canvas and every cell type's canvas, except the caller, into the mode of
    // that name (a canvas without it returns to its default mode).  False for a nested call.
    bool SetCanvasToolMode(const QString& name, CSmartObject* callingCanvas);
    // Shows the restricted or the develop view, as develop mode and the user group allow.
    void ApplyUserGroupRights();
    // Set between the system's lock and unlock notifications.
    bool IsSystemLocked() const { return m_bSystemLocked; }
    // Step review: the automatic analysis pauses before and after every expression profile.
    bool IsReviewMode() const { return m_bReviewMode; }
    bool IsDevelopMode() const { return m_bDevelopMode; }

    // Pages and widgets that other subsystems fill or read; null before the layout.
    CTabWidget* GetMainTabWidget() const;
    QWidget* GetReportPage() const;
    CTabWidget* GetFileInfoTabWidget() const;
    QWidget* GetCellTypesPage() const;
    QLabel* GetStartPage() const;
    CTabWidget* GetCellTypeTabWidget() const;
    QWidget* GetMapsPage() const;
    QToolBar* GetProgressToolBar() const;
    QLabel* GetProgressLabel() const;
    QProgressBar* GetProgressBar() const;
    QToolBar* GetBatchToolBar() const;
    CSplitter* GetMainSplitter() const;
    QFileSystemWatcher* GetMethodLibraryWatcher() const { return m_pMethodLibraryWatcher; }

    // Ribbon parts (null before CreateRibbon).
    CRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }
    CRibbonTab* GetFileTab() const { return m_pFileTab; }
    CRibbonTab* GetHomeTab() const { return m_pHomeTab; }
    CRibbonTab* GetInsertTab() const { return m_pInsertTab; }
    CRibbonTab* GetOptionsTab() const { return m_pOptionsTab; }
    CRibbonTab* GetDevelopTab() const { return m_pDevelopTab; }
    CRibbonTabPanel* GetStatisticsPanel() const { return m_pStatisticsPanel; }
    CRibbonTabPanel* GetDevelopModelPanel() const { return m_pDevelopModelPanel; }
    QComboBox* GetMethodSelector() const { return m_pMethodSelector; }
    QCheckBox* GetDevelopCheckBox() const { return m_pDevelopCheckBox; }
    QAction* GetFileMenuSeparator() const;

    // A tenth for the batch panel, eight tenths for the pages and a tenth after them, unless the
    // splitter read stored partitions.
    static void SetDefaultPartitions(CSplitter* splitter);
    // The first command named in the script text whose handler says it is not available in this
    // build, as its error message; empty when every named command is available.
    static QString PendingCommandError(const QString& script);
    // The start-page text with its five image links.
    static QString StartPageText();
    // Shows the report's hint while the model has no cell type and the Maps page's note while no
    // map has joined the page.
    void UpdateEmptyPageHints();

    // The script command ActivateTab: Arg1 "CellTypes" or "Report" (any case) shows that page.
    void DoActivateTab(CDataTransfer* packet);

    // The background tick: refreshes the status bar and which commands are available.
    void UpdateActions() override;
    // Asks "Do you want to exit the program?"; true for Yes.
    bool CanClose() override;

    // Start-up steps.
    void CreateActionsMenusAndTools() override;
    void DoApplicationLayout() override;

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    // The model's automatic-analysis panel steps (StateModel/Document/AnalysisPanel.h) drive the
    // progress tool bar: its label and its bar.
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override { return 0; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

public slots:
    void NewCellTypeMap();
    void ResetDocument();
    void OpenDocument();
    void SaveDocument();
    void SaveDocumentAs();
    void OpenTemplate();
    void SaveTemplate();
    void SaveTemplateAs();
    void ClearBatchSystem();
    void OpenBatchSystem();
    void SaveBatchSystem();
    void SelectFCSFiles();
    void RemoveFCSFiles();
    void ReadFCSFile();
    void IndentSelectedFiles();
    void OutdentSelectedFiles();
    void CloseFCSFile();
    void OnChangeDataset();
    void AddFileIDToModel();
    void ExitProgram();
    void ExportModelData();
    void ImportExportSettings();
    void ManageProxyModels();
    void CreateRandomModelData();
    void SynthesizeData();
    void SynthesizeDataFromAnalysis();
    void PrintAllCellTypes();
    void SetupPrinter();
    void LockSystem();
    void UnlockSystem();
    void EditPreferences();
    void EditMinimizer();
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnDevelopMode();
    void EditAllCellTypes();
    void EditLocalAllCommonParameters();
    void EditExportKeywords();
    void EditGlobalAllCommonParameters();
    void EditCommandProcessor();
    void EditColorPalette();
    void EditLoggingSystem();
    void SelectMeasurements();
    void EditCalculatedParameters();
    void ViewAllInformation();
    void EditInformationEquations();
    void EditMapProperties();
    void EditListMode();
    void OpenCellType();
    void SaveCellType();
    void AddCellType();
    void DuplicateCellType();
    void DeleteCellType();
    void CellTypeWizard();
    void MeasurementWizard();
    void AddMeasurements();
    void EditZones();
    void MethodManager();
    void NewMethod();
    void OpenMethod();
    void SaveMethod();
    void SaveMethodAs();
    void SelectMethod(int index);
    void CleanMethod();
    void DeleteMethod();
    void ArchiveMethod();
    void SearchArchives();
    void SaveAcquisitionTemplate();
    void CreateZorvaneMap();
    void DeleteZorvaneMap();
    void RandomizeData();
    void EnableCTEPs();
    void DisableCTEPs();
    void EnableAllEPs();
    void DisableAllEPs();
    void AnalyzeData();
    void BestFitData();
    void AutoAnalyzeData();
    void CTAutoAnalyzeData();
    void ReviewMode(bool bReview);
    void InitializeStats();
    void UpdateStats();
    void UpdateModelFromStats();
    void CreateRandomModelFromStats();
    void TrackStatistics(bool bCheck);
    void FirstTube();
    void SubsequentTube();
    void CompensationRefinement();
    void ClearCompensationRefinement();
    void ActivateCompensationRefinement(bool bOn);
    void EnrichData();
    void NormalizeData();
    void ReplayAllData();
    void ClusterAnalysis();
    void AccuracyTests();
    void ListFunctions();
    void ClearFileNameAndPath();
    void GeneralActionTest();
    void BenchmarkTests();
    void ShowHierarchy();
    void StressTest();
    void ShowPackets();
    void ShowListModeEngine();
    void ShowCellTypeTable();
    void ShowToolText(bool bShow);
    void OpenReport();
    void SaveReport();
    void PrintReport();
    void SavePDFReport();
    void ChooseBatchItem();
    void RedoBatchItem();
    void NextBatchItem();
    void AutoAdvance();
    void StopAutoAdvance();
    void PickFittedModel();
    void OpenLastFittedModel();
    void SelectionTool();
    void AddText();
    void AddKeywords();
    void AddLine();
    void AddArrow();
    void AddRectangle();
    void AddEllipse();
    void Add1PPlot();
    void Add2PPlot();
    void AddEPPlot();
    void AddOverlayPlot();
    void AddHalvex();
    void AddHeatmap();
    void AddTable();
    void AddZoneTable();
    void AddIntensityTable();
    void AddEPLegend();
    void AddCTLegend();
    void AddSummaryPlot();
    void AddRadialPlot();
    void AddOstrelPlot();
    void AddModelDesignPlot();
    void EditDatabase();
    void ExportDatabase();
    void OnStartPageLink(const QString& linkText);
    void OnMethodLibraryChange();

private:
    // "Activate Comp Refinement" from the list-mode engine's compensated parameter group.
    void UpdateCompensationRefinementAction();
    // Construction and layout.
    void CreateRibbonActions();
    void CreateRibbon();
    void CreateStatusBar();
    void CreateFileInfoPanel(CTabWidget* mainTabWidget);
    // The page a file-information slot shows for the subject (null: no file read), refilled.
    QWidget* FileInfoPage(int slot, CDumbObject* subject);
    // The unit's Value in the collection now; null without collection or unit.
    const QVariant* TickUnitValue(CAllInformation* information, TickUnit unit);
    // holdWidths: the labels only widen (see CSteadyLabel); without it they fit their texts.
    void UpdateStatusBar(CAllInformation* information, bool holdWidths = false);
    // A child of the registered class, added to the parent; null (logged) when missing.
    CDumbObject* AddRegistryChild(CSmartObject* parent, const char* className, const QString& name,
                                   const QString& description);

    // The common rule of the command slots: log the caption, queue the script text.  A text that
    // names a command this build does not provide queues nothing and shows that command's error.
    void RunCommandSlot(const char* slot);
    void RunCommand(const QString& caption, const QString& script);
    // The canvas-tool slots: the mode name of the sender's ribbon action, then every canvas.
    void RunCanvasTool(int row);
    // The batch tool-bar slots: press the tool bar's own button of that step.
    void PressBatchButton(const char* slot);
    // The tool bar's own button of a window slot of the batch; null without one.
    QAction* BatchButtonOf(const char* slot) const;
    // The place of that button among the tool bar's button actions; -1 for any other slot.
    static int BatchButtonIndex(const char* slot);
    void ShowStatusError(const QString& message);

    std::array<QPointer<QAction>, kLastMemberRow + 1> m_actions;
    QMap<QString, QPointer<QAction>> m_CanvasToolActions;
    QPointer<QActionGroup> m_canvasToolGroup;

    CRibbonBar* m_pRibbonBar = nullptr;
    CRibbonTab* m_pFileTab = nullptr;
    CRibbonTab* m_pHomeTab = nullptr;
    CRibbonTab* m_pInsertTab = nullptr;
    CRibbonTab* m_pOptionsTab = nullptr;
    CRibbonTab* m_pDevelopTab = nullptr;
    CRibbonTabPanel* m_pStatisticsPanel = nullptr;
    CRibbonTabPanel* m_pDevelopModelPanel = nullptr;
    QComboBox* m_pMethodSelector = nullptr;
    QCheckBox* m_pDevelopCheckBox = nullptr;
    QPointer<QAction> m_pFileMenuSeparator;

    QPointer<CTabWidget> m_pMainTabWidget;
    QPointer<QWidget> m_pReportPage;
    QPointer<CTabWidget> m_pFileInfoTabWidget;
    int m_nFileInfoIndex = 0;
    // The file-information pages, made once and refilled for every file: per page its table of
    // the file's objects and its label for no file read.
    std::array<QPointer<CSmartChildListTable>, 2> m_fileInfoTables;
    std::array<QPointer<QLabel>, 2> m_fileInfoNoFileLabels;
    QPointer<QWidget> m_pCellTypesPage;
    QPointer<QLabel> m_pStartPage;
    QPointer<CTabWidget> m_pCellTypeTabWidget;
    QPointer<QWidget> m_pMapsPage;
    // One line on the empty report that says how to begin, and the Maps page's note that it holds
    // no map yet; each hides once its page has content.
    QPointer<QLabel> m_pReportHint;
    QPointer<QLabel> m_pMapsHint;
    QPointer<QToolBar> m_pBatchToolBar;
    QPointer<QToolBar> m_pProgressToolBar;
    QPointer<QLabel> m_pProgressLabel;
    QPointer<QProgressBar> m_pProgressBar;
    QPointer<CSplitter> m_pMainSplitter;
    QFileSystemWatcher* m_pMethodLibraryWatcher = nullptr;

    bool m_bDevelopMode = false;
    bool m_bSystemLocked = false;
    bool m_bReviewMode = false;
    bool m_bUpdatingTitle = false;
    bool m_bShowingProject = false;
    bool m_bUpdatingActions = false;
    // The busy state the commands last showed, and whether the refresh that ends a busy spell
    // waits for the event loop (see UpdateActions).
    bool m_shownBusy = false;
    bool m_freeRefreshPending = false;
    // The actions of the availability rules, gathered at the first tick: each with its rule and,
    // for the batch steps, the place of the tool-bar button that decides it (-1 for the others).
    struct RuleAction
    {
        QPointer<QAction> action;
        int rule = 0;
        int batchButton = -1;
    };
    std::vector<RuleAction> m_ruleActions;
    // The tick's units, found once and checked at every read.
    CInformationUnitCache m_tickUnits;
    bool m_tickUnitsAdded = false;
    // The status bar's file labels (in the order of their units) and the statistics label, with
    // the values they were last given and the texts made of them.
    struct StatusLabelState
    {
        QPointer<QLabel> label;
        QVariant value;
        QVariant second;
        QString text;
        bool hasValue = false;
        bool hasSecond = false;
        bool shown = false;
    };
    std::array<StatusLabelState, 6> m_statusLabelStates;
    // The objects the tick reads, as it last found them.
    CCheckedChild<CSmartObject> m_tickEngine;
    CCheckedChild<CCompensatedParamGroup> m_tickCompensation;
    CCheckedChild<CBatchToolBar> m_tickBatchToolBar;
    CCheckedChild<CGroupSelectedFiles> m_tickBatchFiles;
    CCheckedChild<CZV_MethodManager> m_tickMethodManager;

protected:
    // Model documents and reports open, anything else goes to the batch.
    void dropEvent(QDropEvent* event) override;
};
