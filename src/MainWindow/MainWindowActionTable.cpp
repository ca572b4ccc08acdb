#include "MainWindow/MainWindowActionTable.h"

#include <QtCore/QCoreApplication>

#include <cstring>
#include <iterator>

namespace {

// clang-format off
const MainWindowActionRow kActionRows[] = {
    {1, "&New Template", ":/Ribbon/New.png", "New", "Ctrl+N", "New Template", "Create a new template", "NewCellTypeMap"},
    {2, "&Reset Template", ":/Ribbon/Repeat.png", "Reset", "Ctrl+R", "Reset the current template document", "Reset the current template document.", "ResetDocument"},
    {3, "&Open Document", ":/Ribbon/OpenFile.png", "Open", "Ctrl+O", "Open a document", "Open a document.", "OpenDocument"},
    {4, "&Save Document", ":/Ribbon/Save.png", "Save", "Ctrl+S", "Save document", "Save a document.", "SaveDocument"},
    {5, "Save Document &As", ":/Ribbon/SaveAs.png", "Save As", nullptr, "Save document as", "Save a document.", "SaveDocumentAs"},
    {6, "&Open Template", ":/Ribbon/OpenFile.png", "Open", nullptr, "Open template document", "Open a template document", "OpenTemplate"},
    {7, "&Save Template", ":/Ribbon/Save.png", "Save", nullptr, "Save template document", "Save a template document.", "SaveTemplate"},
    {8, "Save Template &As", ":/Ribbon/Save.png", "Save As", nullptr, "Save Template As", "Save Template As", "SaveTemplateAs"},
    {9, "Add FCS Files", ":/Ribbon/Plus.png", "Add", "Ctrl+F", "Add FCS files to the file batch", "Add FCS files to the file batch", "SelectFCSFiles"},
    {10, "Remove", ":/Ribbon/Delete.png", nullptr, nullptr, "Remove FCS files from the batch", "Remove selected FCS files from the batch", "RemoveFCSFiles"},
    {11, "Read File", ":/Ribbon/Update.png", "Read\nFile", nullptr, "Select and read an FCS file", "Select and read an FCS file without performing batch actions", "ReadFCSFile"},
    {12, "Change Dataset", ":/Ribbon/ChooseDataset.png", "Dataset", nullptr, "Change FCS dataset", "Change the current FCS dataset", "OnChangeDataset"},
    {13, "&Clear Batch", ":/Ribbon/New.png", nullptr, nullptr, "Clear Batch", "Clear the batch which includes the batch files, database, and tabbed functions.", "ClearBatchSystem"},
    {14, "&Open Batch", ":/Ribbon/OpenFile.png", nullptr, nullptr, "Open Batch", "Open the batch which includes the batch files, database, and tabbed functions.", "OpenBatchSystem"},
    {15, "&Save Batch", ":/Ribbon/Save.png", nullptr, nullptr, "Save Batch", "Save the batch which includes the batch files, database, and tabbed functions.", "SaveBatchSystem"},
    {16, "Synthesize from Model", ":/Ribbon/Model.png", "Synthesize", nullptr, "Synthesize from model", "Synthesize data based on the current model", "SynthesizeData"},
    {17, "Synthesize from Analysis", ":/Ribbon/Model.png", "Synthesize", nullptr, "Synthesize from analysis", "Synthesize data from the current document.", "SynthesizeDataFromAnalysis"},
    {18, "Export Model Data", ":/Ribbon/Export.png", "Save FCS", nullptr, "Export model to FCS", "Export model data to FCS file format", "ExportModelData"},
    {19, "Manage\nSettings", ":/Ribbon/Gears.png", nullptr, nullptr, "Manage Settings", "Import, export or clear application settings", "ImportExportSettings"},
    {20, "Print Cell Types", ":/Ribbon/Print.png", nullptr, nullptr, "Print cell types", "Print all cell types", "PrintAllCellTypes"},
    {21, "Printer Setup", ":/Ribbon/Printer.png", nullptr, nullptr, "Setup the printer", "Setup the printer", "SetupPrinter"},
    {22, "Exit", ":/Ribbon/Exit.png", nullptr, "Alt+F4", "Exit %1", "Exit %1", "ExitProgram"},
    {23, "Cut", ":/Ribbon/Cut.png", nullptr, "Ctrl+X", "Cut", "Cut the object to the clipboard", "OnCut"},
    {24, "Copy", ":/Ribbon/Copy.png", nullptr, "Ctrl+C", "Copy", "Copy the object to the clipboard", "OnCopy"},
    {25, "Paste", ":/Ribbon/Paste.png", nullptr, "Ctrl+V", "Paste", "Paste from the clipboard", "OnPaste"},
    {26, "Develop", nullptr, nullptr, nullptr, "Develop mode", "Develop mode reveals additional tools for model building", "OnDevelopMode"},
    {27, "Global Names\n&& Transforms", ":/Ribbon/List.png", nullptr, "Ctrl+Alt+G", "Edit global transformation", "Edit global transformation and conditions. ", "EditGlobalAllCommonParameters"},
    {28, "Names &&\nTransforms", ":/Ribbon/Transform.png", nullptr, "Ctrl+Alt+D", "Edit names and transformations", "Edit model transformations and conditions. ", "EditLocalAllCommonParameters"},
    {29, "Keywords to Export", ":/Ribbon/Key.png", "Keywords\nto Export", nullptr, "Select keywords to export", "Select keywords to export in new FCS files. ", "EditExportKeywords"},
    {30, "Colors", ":/Ribbon/Palette.png", nullptr, nullptr, "Edit the color palette", "Edit the color palette", "EditColorPalette"},
    {31, "Logging", ":/Ribbon/GreenMarker.png", nullptr, nullptr, "Edit logging", "Edit logging and view log", "EditLoggingSystem"},
    {32, "Select Measurements", ":/Ribbon/SelectParam.png", "Select \nMeasurements", nullptr, "Edit cell type measurements", "Edit cell type measurements.  ", "SelectMeasurements"},
    {33, "Calculated Measurements", ":/Ribbon/AddCalc.png", "Create \nMeasurement", nullptr, "Add or edit calculated measurements", "Add or edit calculated measurements.  File must be opened to edit.", "EditCalculatedParameters"},
    {34, "View Application Information", nullptr, "Information", nullptr, "View information", "View all the information %1 keeps track of", "ViewAllInformation"},
    {35, "User Equations", ":/Ribbon/Sum.png", "Equations", nullptr, "Edit user equations", "Edit custom equations added to the application information", "EditInformationEquations"},
    {36, "Properties", ":/CanvasActions/Edit.png", "Properties", nullptr, "Edit the model properties", "Edit the model properties", "EditMapProperties"},
    {37, "Show Tool Button Labels", nullptr, nullptr, nullptr, "Show or hide the tool button text", "Show or hide the tool button text", "ShowToolText"},
    {38, "Preferences", ":/Ribbon/Options.png", nullptr, nullptr, "Edit preferences", "Edit preferences", "EditPreferences"},
    {39, "Open Cell Type", ":/Ribbon/OpenFile.png", "Open CT", nullptr, "Open cell type.", "Open a cell type into the current active cell type.", "OpenCellType"},
    {40, "Save Cell Type", ":/Ribbon/Save.png", "Save CT", nullptr, "Save cell type.", "Save the current active cell type.", "SaveCellType"},
    {41, "Add Cell Type", ":/Ribbon/Plus.png", "Add", nullptr, "Add cell type", "Add cell type", "AddCellType"},
    {42, "Duplicate Cell Type", ":/Ribbon/Copy.png", "Duplicate", nullptr, "Duplicate cell type", "Duplicate cell type", "DuplicateCellType"},
    {43, "Delete Cell Type", ":/Ribbon/Delete.png", "Delete", nullptr, "Delete cell type", "Delete cell type", "DeleteCellType"},
    {44, "Add EPs", ":/Ribbon/ExpressionProfile.png", nullptr, nullptr, "Add Expression Profiles", "Add expression profiles to one or more cell types", "AddMeasurements"},
    {45, "Cell Type\nWizard", ":/Ribbon/CellTypeWizard.png", nullptr, nullptr, "Cell Type Wizard", "Wizard to add and edit a cell type.", "CellTypeWizard"},
    {46, "Measurement Wizard", ":/Ribbon/MeasurementWizard.png", "Measurement\nWizard", nullptr, "Measurement Wizard", "Wizard to edit one or more measurements.", "MeasurementWizard"},
    {47, "Stages", ":/Ribbon/EditZones.png", nullptr, nullptr, "Edit Stages", "Edit the current cell type's stages.", "EditZones"},
    {48, "%1 Manager", ":/Ribbon/MethodManager.png", "Manager", nullptr, "%1 Manager", "Run the %1 Manager wizard.", "MethodManager"},
    {49, "New %1", ":/Ribbon/NewMethod.png", "New", nullptr, "New %1", "Create a new %1.", "NewMethod"},
    {50, "Open %1", ":/Ribbon/OpenMethod.png", "Open", nullptr, "Open %1", "Open a %1 from disk.", "OpenMethod"},
    {51, "Save %1", ":/Ribbon/SaveMethod.png", "Save", nullptr, "Save %1", "Save a %1 to disk.", "SaveMethod"},
    {52, "Save %1 As", ":/Ribbon/SaveMethod.png", "Save As", nullptr, "Save %1 as", "Save a %1 with a new name to disk.", "SaveMethodAs"},
    {53, "Select %1", ":/Ribbon/Script.png", nullptr, nullptr, "Select a %1", "Select a %1 from the %1 list.", nullptr},
    {54, "Clean %1", ":/Ribbon/CleanMethod.png", "Clean", nullptr, "Clean %1", "Clean out specific sections of the current %1.", "CleanMethod"},
    {55, "Archive %1", ":/Ribbon/ArchiveMethod.png", "Archive", nullptr, "Archive %1", "Archive the current %1 as a zip file.", "ArchiveMethod"},
    {56, "Search Archive", ":/Ribbon/SearchArchives.png", "Search", nullptr, "Search and extract from the %1 archive", "Search and extract from the %1 archives.", "SearchArchives"},
    {57, "Delete %1", ":/Ribbon/DeleteMethod.png", "Delete", nullptr, "Delete %1", "Delete the current %1.", "DeleteMethod"},
    {58, "Save Acquisition Template", ":/Ribbon/Relations.png", "Save Acquisition Template", nullptr, "Save Acquisition Template", "Save an updated acquisition template for this method.", "SaveAcquisitionTemplate"},
    {59, "Create Summary Map", nullptr, nullptr, "Alt+V", "Creates or updates a map reflecting cell type and stage percentages.  Also, Ostrel' mappings can be created here.", "Creates or updates a map reflecting cell type and stage percentages.  Also, Ostrel' mappings can be created here.", "CreateZorvaneMap"},
    {60, "Delete Summary Map", nullptr, nullptr, nullptr, "Deletes the summary map and all the items on the map canvas.", "Deletes the summary map and all the items on the map canvas.", "DeleteZorvaneMap"},
    {61, "Cl&assify Data", ":/Ribbon/Classify.png", "Classify", "Ctrl+A", "Classify data", "Categorize events using the model", "AnalyzeData"},
    {62, "CT Profiles On", ":Ribbon/ExpressionProfileOn.png", "CT Profiles On", nullptr, "Enable the current CT expression profiles", "Enable the current CT expression profiles", "EnableCTEPs"},
    {63, "CT Profiles Off", ":Ribbon/ExpressionProfileOff.png", "CT Profiles Off", nullptr, "Disable the current CT expression profiles", "Disable the current CT expression profiles", "DisableCTEPs"},
    {64, "All Profiles On", ":Ribbon/ExpressionProfileOn.png", "All Profiles On", nullptr, "Enable all expression profiles", "Enable all expression profiles", "EnableAllEPs"},
    {65, "All Profiles Off", ":Ribbon/ExpressionProfileOff.png", "All Profiles Off", nullptr, "Disable all expression profiles", "Disable all expression profiles", "DisableAllEPs"},
    {66, "Optimize Model", ":/Ribbon/OptimizeModel.png", "Optimize", nullptr, "Optimize Model", "Adjust model to the current data", "BestFitData"},
    {67, "Auto Analyze", ":/Ribbon/WandQlx.png", "Auto", nullptr, "Auto Analyze", "Automatically analyze the data with the current model.", "AutoAnalyzeData"},
    {68, "CT Auto Analyze", ":/Ribbon/WandQlx.png", "Cell Type Auto Analyze", nullptr, "Cell type Auto Analyze", "Perform an automatic analysis of the currently selected cell type.", "CTAutoAnalyzeData"},
    {69, "Step Review", ":/Ribbon/EyeGlasses.png", "Step", "Shift+R", "Step auto-analysis review mode", "When enabled, Auto-Analysis pauses before each expression profile is modeled.", "ReviewMode"},
    {70, "&Enrich Data", ":/Ribbon/Enrich.png", "Enrich", "Ctrl+E", "Enrich", "If file is open, select only the events matching the model.  If file is not open, only include selected events in the packet.", "EnrichData"},
    {71, "&Normalize Data", ":/Ribbon/Normalize.png", "Normalize", nullptr, "Normalize", "Displays the properties of the normalization system.", "NormalizeData"},
    {72, "Classify File", ":/Ribbon/Sync.png", "Classify\nFile", nullptr, "Classify File", "Categorize all events in the file", "ReplayAllData"},
    {73, "Track Model Stats", ":/Ribbon/StatsTrack.png", "Track", nullptr, "Track model statistics", "Check to track statistics as the model analyzes files.", "TrackStatistics"},
    {74, "Reset Model Stats", ":/Ribbon/StatsReset.png", "Reset", nullptr, "Initialize model tracking statistics", "Prepares all the CDPs for calculating statistics.", "InitializeStats"},
    {75, "Apply Stats to Model", ":/Ribbon/StatsApply.png", "Apply", nullptr, "Apply statistics to model", "Update the model from the statistics.", "UpdateModelFromStats"},
    {76, "First Tube", ":/Ribbon/TestTube.png", nullptr, nullptr, "First tube in a panel", "Prepare the analysis system for the first tube in a panel.", "FirstTube"},
    {77, "Next Tube", ":/Ribbon/TestTube.png", nullptr, nullptr, "Subsequent tubes in a panel", "Prepare the analysis system for the subsequent tubes in a panel.", "SubsequentTube"},
    {78, "Comp Refinement", ":/Ribbon/StarBlue.png", nullptr, nullptr, "Find correlations that are not accounted for by the model for the purpose of refining the compensation.", "Find correlations that are not accounted for by the model for the purpose of refining the compensation.", "CompensationRefinement"},
    {79, "Clear Com Refinement", ":/Ribbon/StarBlue.png", nullptr, nullptr, "Clear Compensation Refinement System.", "Clear Compensation Refinement System.", "ClearCompensationRefinement"},
    {80, "Activate Comp Refinement", ":/Ribbon/StarBlue.png", nullptr, nullptr, nullptr, "Check to activate the compensation refinement system.", "ActivateCompensationRefinement"},
    {81, "&Open Report Template", ":/Ribbon/OpenFile.png", nullptr, nullptr, "Open report template", "Open a report template for this analysis", "OpenReport"},
    {82, "&Save Report Template", ":/Ribbon/Save.png", nullptr, nullptr, "Save report template", "Save a report template for this analysis", "SaveReport"},
    {83, "&Print Report", ":/Ribbon/Print.png", nullptr, nullptr, "Print report", "Print a report", "PrintReport"},
    {84, "&Save PDF Report", ":/Ribbon/Save.png", nullptr, nullptr, "Save PDF report", "Save a PDF report", "SavePDFReport"},
    {85, "Select", ":/Ribbon/Cursor.png", nullptr, nullptr, "Select", "Select objects with the selection tool", "SelectionTool"},
    {86, "Text", ":/CanvasActions/Text.png", nullptr, nullptr, "Text", "Insert a text object", "AddText"},
    {87, "Keywords", ":/Ribbon/Key.png", nullptr, nullptr, "Keywords", "Insert a keyword object", "AddKeywords"},
    {88, "Line", ":/CanvasActions/Line.png", nullptr, nullptr, "Line", "Insert a line object", "AddLine"},
    {89, "Arrow", ":/CanvasActions/Arrow.png", nullptr, nullptr, "Arrow", "Insert a arrow object", "AddArrow"},
    {90, "Rectangle", ":/CanvasActions/Rectangle.png", nullptr, nullptr, "Rectangle", "Insert a rectangle object", "AddRectangle"},
    {91, "Ellipse", ":/CanvasActions/Ellipse.png", nullptr, nullptr, "Ellipse", "Insert a ellipse object", "AddEllipse"},
    {92, "1P", ":/RIDizuvi/1pHist.png", nullptr, nullptr, "1P histogram", "Insert a 1P histogram object", "Add1PPlot"},
    {93, "2P", ":/RIDizuvi/2pDots.png", nullptr, nullptr, "2P plot", "Insert a 2P plot object", "Add2PPlot"},
    {94, "EP", ":/Ribbon/ExpressionProfile.png", nullptr, nullptr, "Expression profile", "Insert an expression profile object", "AddEPPlot"},
    {95, "Overlay", ":/Ribbon/Overlay.png", nullptr, nullptr, "Overlay", "Insert an overlay object", "AddOverlayPlot"},
    {96, "Halvex", ":/Ribbon/Halvex2.png", nullptr, nullptr, "Halvex", "Insert a Halvex object", "AddHalvex"},
    {97, "Heatmap", ":/Ribbon/HeatMap.png", nullptr, nullptr, "Heatmap", "Insert a heatmap object", "AddHeatmap"},
    {98, "Table", ":/Ribbon/Grid.png", nullptr, nullptr, "Table", "Insert a table object", "AddTable"},
    {99, "Intensity Table", ":/Ribbon/Grid.png", nullptr, nullptr, "Intensity Table", "Insert an intensity table object", "AddIntensityTable"},
    {100, "EP Legend", ":/Ribbon/Legend.png", "Legend", nullptr, "EP legend", "Insert an expression profile legend", "AddEPLegend"},
    {101, "Cell Type Legend", ":/Ribbon/CellTypeLegend.png", "CT Legend", nullptr, "CT legend", "Insert a cell type legend", "AddCTLegend"},
    {102, "Stage Table", ":/Ribbon/ZoneTable.png", "Stage Table", nullptr, "Stage table", "Insert a stage table for a cell type", "AddZoneTable"},
    {103, "Summary", ":/Ribbon/ZV_Summary.png", nullptr, nullptr, "summary", "Insert a summary object", "AddSummaryPlot"},
    {104, "Radial", ":/Ribbon/Income.png", nullptr, nullptr, "Radial map", "Insert a radial map object", "AddRadialPlot"},
    {105, "Ostrel'", ":/Ribbon/Ostrel.png", nullptr, nullptr, "Ostrel' map", "Insert a Ostrel' map object", "AddOstrelPlot"},
    {106, "Design", ":/Ribbon/ModelDesign.png", nullptr, nullptr, "Cell Type Design", "Insert a cell type design object", "AddModelDesignPlot"},
    {107, "Start At", ":/Ribbon/ChooseFile.png", nullptr, nullptr, "Choose the file in the batch to start with.", "Set the file in the batch to start with.", "ChooseBatchItem"},
    {108, "Run", ":/Ribbon/Exclamation.png", nullptr, nullptr, "Run batch file", "Analyze the current batch file", "RedoBatchItem"},
    {109, "Next", ":/Ribbon/Forward.png", nullptr, nullptr, "Next batch file", "Open and analyze the next batch file", "NextBatchItem"},
    {110, "Auto", ":/Ribbon/FastForward.png", nullptr, nullptr, "Auto-advance", "Auto-advance through the batch", "AutoAdvance"},
    {111, "Stop", ":/Ribbon/Stop.png", nullptr, nullptr, "Stop processing", "Stop processing and stop auto-advance", "StopAutoAdvance"},
    {112, "Information", ":/Ribbon/Info.png", nullptr, nullptr, "View information", "View information", "ViewAllInformation"},
    {113, "Fields", ":/Ribbon/Database.png", nullptr, nullptr, "Edit database fields", "Edit database fields", "EditDatabase"},
    {114, "Export", ":/Ribbon/Export.png", nullptr, nullptr, "Export the database to a text file.", "Export the database to a text file.", "ExportDatabase"},
    {115, nullptr, nullptr, nullptr, "Alt+F1", nullptr, nullptr, "ListFunctions"},
    {116, nullptr, nullptr, nullptr, "Alt+F2", nullptr, nullptr, "EditCommandProcessor"},
    {117, nullptr, nullptr, nullptr, "Alt+F3", nullptr, nullptr, "ClearFileNameAndPath"},
    {118, nullptr, nullptr, nullptr, "Alt+F10", nullptr, nullptr, "GeneralActionTest"},
    {119, nullptr, nullptr, nullptr, "Alt+F5", nullptr, nullptr, "BenchmarkTests"},
    {120, nullptr, nullptr, nullptr, "Alt+F6", nullptr, nullptr, "ShowHierarchy"},
    {121, nullptr, nullptr, nullptr, "Alt+F7", nullptr, nullptr, "StressTest"},
    {122, nullptr, nullptr, nullptr, "Alt+F8", nullptr, nullptr, "ShowPackets"},
    {123, nullptr, nullptr, nullptr, "Alt+F9", nullptr, nullptr, "ShowListModeEngine"},
    {124, nullptr, nullptr, nullptr, "Alt+F11", nullptr, nullptr, "ShowCellTypeTable"},
};

const MainWindowCommand kCommands[] = {
    {"ResetDocument", "Reset Document", "ResetDocument();"},
    {"OpenDocument", "Open Document", "OpenDocument();"},
    {"SaveDocument", "Save Document", "SaveDocument(\"\",\"NoShow\",\"Replace\",\"UPDATEPATH\");"},
    {"SaveDocumentAs", "Save Document As", "SaveDocument();"},
    {"OpenTemplate", "Open Template", "OpenTemplateDocument();"},
    {"SaveTemplate", "Save Template", "SaveTemplateDocument(\"\",\"NoShow\");"},
    {"SaveTemplateAs", "Save Template As", "SaveTemplateDocument();"},
    {"ExportModelData", "Export Model Data", "CZV_CellTypeMap.ExportModelData();"},
    {"AddFileIDToModel", "Add FileID To Model", "AddFileIDToModel();"},
    {"OpenBatchSystem", "Open Batch System", "OpenBatchSystem();"},
    {"SaveBatchSystem", "Save Batch System", "SaveBatchSystem();"},
    {"SelectFCSFiles", "Select FCS Files", "fm = GetFCSFileManager(0); fm.FCSSelectAndAddFiles(); SaveBatchSystem(\"\",\"NoShow\");"},
    {"RemoveFCSFiles", "Remove FCS Files", "RemoveFCSFiles(); SaveBatchSystem(\"\",\"NoShow\");"},
    {"ReadFCSFile", "Read FCS File", "ReadFCSFile();"},
    {"IndentSelectedFiles", "Indent Selected Files", "IndentSelectedFiles();"},
    {"OutdentSelectedFiles", "Outdent Selected Files", "OutdentSelectedFiles();"},
    {"CloseFCSFile", "Close FCS File", "fm = GetFCSFileManager(0); fm.FCSClose();"},
    {"EditDatabase", nullptr, "EditDatabase();"},
    {"ExportDatabase", nullptr, "ExportBatchDatabase(\"\", \"\", \"SHOW\", \"ALL\", \"CREATE\");"},
    {"MethodManager", "%1 Manager", "MethodManager();"},
    {"NewMethod", "New %1", "NewMethod();"},
    {"OpenMethod", "Open %1", "LoadMethod();"},
    {"SaveMethod", "Save %1", "SaveMethod();"},
    {"SaveMethodAs", "Save %1 As", "SaveMethodAs();"},
    {"CleanMethod", "Clean %1", "CleanMethod();"},
    {"DeleteMethod", "Delete %1", "DeleteMethod();"},
    {"ArchiveMethod", "Archive %1", "ArchiveMethod(\"SHOW\",\"PROMPTREMOVE\");"},
    {"SearchArchives", "Search Archives", "SearchArchives();"},
    {"SaveAcquisitionTemplate", "Save Acquisition Template", "SaveAcquisitionTemplate();"},
    {"OpenCellType", "Open Cell Type", "ActivateTab(\"CellTypes\"); ct = GetCellType(\"Active\"); ct.OpenCellType();"},
    {"SaveCellType", "Save Cell Type", "ActivateTab(\"CellTypes\"); ct = GetCellType(\"Active\"); ct.SaveCellType();"},
    {"AddCellType", "Add Cell Type", "ActivateTab(\"CellTypes\"); AddCellType(); AnalyzeData();"},
    {"DuplicateCellType", "Duplicate Cell Type", "ActivateTab(\"CellTypes\"); DuplicateCellType(); AnalyzeData();"},
    {"DeleteCellType", "Delete Cell Type", "ActivateTab(\"CellTypes\"); DeleteCellType(); "},
    {"CellTypeWizard", "Cell Type Wizard", "ActivateTab(\"CellTypes\"); CellTypeWizard(); "},
    {"MeasurementWizard", "Measurement Wizard", "MeasurementWizard(); "},
    {"AddMeasurements", "Add Measurements", "ActivateTab(\"CellTypes\"); AddMeasurements(); "},
    {"EditZones", "Edit Zones", "ActivateTab(\"CellTypes\"); ct=GetCellType(\"Active\"); ct.EditCellTypeZones();"},
    {"EnableCTEPs", "Enable CT EPs", "EnableEPs();"},
    {"DisableCTEPs", "Disable CT EPs", "EnableEPs(0);"},
    {"EnableAllEPs", "Enable All EPs", "EnableEPs(1,1);"},
    {"DisableAllEPs", "Disable All EPs", "EnableEPs(0,1);"},
    {"AnalyzeData", "Analyze Data", "bState = SetAllowSubmitRecursion(0); AnalyzeData(); SetAllowSubmitRecursion(bState); "},
    {"BestFitData", "Best Fit Data", "bState = SetAllowSubmitRecursion(0); BestFitData(1); SetAllowSubmitRecursion(bState); "},
    {"AutoAnalyzeData", "Auto Analyze Data", "bState = SetAllowSubmitRecursion(0); AutoAnalyzeData(); SetAllowSubmitRecursion(bState);"},
    {"CTAutoAnalyzeData", "CT Auto Analyze Data", "bState = SetAllowSubmitRecursion(0); CTAutoAnalysis(); SetAllowSubmitRecursion(bState);"},
    {"InitializeStats", "Initialize Stats", "InitializeStats(); "},
    {"UpdateStats", "UpdateStats", "UpdateStats(); "},
    {"UpdateModelFromStats", "Update Model From Stats", "UpdateFromStats(); "},
    {"CreateRandomModelFromStats", "Create Random Model From Stats", "UpdateFromStats(\"Random\"); "},
    {"FirstTube", "First Tube", "PanelTubeOptions(1); "},
    {"SubsequentTube", "Subsequent Tube", "PanelTubeOptions(2); "},
    {"CompensationRefinement", "Compensation Refinement", "CompensationRefinement(); AnalyzeData(); "},
    {"ClearCompensationRefinement", "ClearCompensationRefinement", "CZV_ListModeEngine.ClearCompensationRefinement(); AnalyzeData(); "},
    {"EnrichData", "Enrich Data", "EnrichData(); "},
    {"NormalizeData", "Normalize Data", "CZV_NormalizeData.EditProperties(); "},
    {"ReplayAllData", "Replay All Data", "ReplayAllData(); "},
    {"ClusterAnalysis", "Cluster Analysis", "ClusterAnalysis(); "},
    {"CreateRandomModelData", "Create Random Model Data", "CreateRandomModelData();"},
    {"SynthesizeData", "Synthesize Data", "newPacket = SynthesizeData(\"\",\"Model\"); SetListModePacket(newPacket); AnalyzeData();"},
    {"SynthesizeDataFromAnalysis", "Synthesize Data From Analysis", "newPacket = SynthesizeData(\"\",\"Analysis\"); SetListModePacket(newPacket); AnalyzeData();"},
    {"CreateZorvaneMap", "Create Zorvane Map", "CreateZorvaneMap(\"NO_OSTREL\",\"SHOW\");"},
    {"DeleteZorvaneMap", "Delete Zorvane Map", "DeleteZorvaneMap();"},
    {"RandomizeData", "Randomize Data", "RandomizeData();"},
    {"AccuracyTests", "Accuracy Tests", "testNum = UserResponse(\"Enter accuracy test: 0) DNA synthesis.\",0); AccuracyTests(testNum); "},
    {"EditPreferences", "Edit Preferences", "CConfiguration.Edit();"},
    {"ImportExportSettings", "Import Export Settings", "CImportExportSettings.Edit();"},
    {"EditMinimizer", "Edit Minimizer", "CSmartMinimization.Edit();"},
    {"EditAllCellTypes", "Edit All Cell Types", "CZV_AllCellTypes.Edit(\"Modeless\");"},
    {"EditLocalAllCommonParameters", "Edit Model Measurements", "acp = CZorvaneApp.GetAllCommonParameters(\"Local\"); acp.Edit(\"Modal\");"},
    {"EditGlobalAllCommonParameters", "Edit Measurement Preferences", "acp = CZorvaneApp.GetAllCommonParameters(\"Global\"); acp.Edit(\"Modal\");"},
    {"EditExportKeywords", "Edit Export Keywords", "EditExportKeywords(); "},
    {"EditCalculatedParameters", "Edit Calculated Parameters", "CCalculatedLinParamGroup.Edit(\"Modeless\");"},
    {"EditInformationEquations", "Edit Equations", "CInfoEquationManager.Edit(); AnalyzeData(); "},
    {"ViewAllInformation", "View All Information", "CAllInformation.Edit();"},
    {"EditMapProperties", "Edit Model Properties", "t1=GetCellTypeMap(); t1.EditProperties();"},
    {"EditListMode", "Edit Listmode", "CListModeEngine.Edit();"},
    {"EditColorPalette", "Edit Color Palette", "CColorPalette.Edit();"},
    {"EditLoggingSystem", "Edit Logging", "CSmartLog.Edit(\"Modeless\");"},
    {"EditCommandProcessor", "Edit Command Processor", "bState=SetAllowSubmitRecursion(1); CCommandProcessor.Edit(); SetAllowSubmitRecursion(bState);"},
    {"ManageProxyModels", "Manage Proxy Models", "CZV_ProxyModelManager.Edit();"},
    {"LockSystem", "Lock System", "CZorvaneApp.LockSystem(\"Lock\");"},
    {"UnlockSystem", "Unlock System", "CZorvaneApp.LockSystem(\"Unlock\");"},
    {"SetupPrinter", "Setup Printer", "SetupPrinter();"},
    {"OnCut", "Cut", "Cut();"},
    {"OnCopy", "Copy", "Copy();"},
    {"OnPaste", "Paste", "Paste();"},
    {"PrintAllCellTypes", "Print All Cell Types", "PrintAllCellTypes(); "},
    {"OpenReport", nullptr, "OpenReport();"},
    {"SaveReport", nullptr, "SaveReport();"},
    {"PrintReport", nullptr, "PrintReport();"},
    {"SavePDFReport", nullptr, "SaveReportPDF();"},
};
// clang-format on

QString Text(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// Captions and icon texts are translated in the window's context, tips in the general one.
QString Own(const char* text) { return text ? QCoreApplication::translate("CZorvaneMainWindow", text) : QString(); }
QString General(const char* text) { return text ? QCoreApplication::translate("QObject", text) : QString(); }

bool HasMethodWord(int row) { return row >= 48 && row <= 57; }

}  // namespace

namespace zv::mainwindow {

std::span<const MainWindowActionRow> ActionRows() { return kActionRows; }

const MainWindowActionRow* FindActionRow(int row)
{
    if (row < 1 || row > int(std::size(kActionRows)))
        return nullptr;
    return &kActionRows[row - 1];
}

std::span<const MainWindowCommand> Commands() { return kCommands; }

const MainWindowCommand* FindCommand(const char* slot)
{
    for (const MainWindowCommand& command : kCommands) {
        if (std::strcmp(command.slot, slot) == 0)
            return &command;
    }
    return nullptr;
}

MainWindowActionTexts FilledActionTexts(const MainWindowActionRow& row, const QString& shortName,
                                        const QString& methodWord)
{
    MainWindowActionTexts texts{Own(row.caption), Own(row.iconText), General(row.toolTip), General(row.statusTip)};
    const auto fill = [](QString& text, const QString& value) {
        if (text.contains(QLatin1String("%1")))
            text = text.arg(value);
    };
    if (row.row == 22 || row.row == 34) {
        fill(texts.caption, shortName);
        fill(texts.toolTip, shortName);
        fill(texts.statusTip, shortName);
    } else if (HasMethodWord(row.row)) {
        const QString lower = methodWord.toLower();
        fill(texts.caption, methodWord);
        fill(texts.iconText, methodWord);
        fill(texts.toolTip, row.row == 56 ? lower : methodWord);
        if (row.row == 48)
            fill(texts.statusTip, methodWord);
        else
            texts.statusTip.replace(QLatin1String("%1"), lower);  // row 53 has it twice
    }
    return texts;
}

QString FilledCaption(const char* caption, const QString& methodWord)
{
    QString text = Text(caption);
    if (text.contains(QLatin1String("%1")))
        text = text.arg(methodWord);
    return text;
}

}  // namespace zv::mainwindow
