#pragma once
// The state-model application's batch level: options ticked by the user become the per-file
// analysis script.
//
// A level holds check boxes and choices (read the file, analyse, build the maps, normalise,
// merge, pause, print, save the document, the PDFs, the images and the results database, export
// FCS files, synthesise data) and nine option children, one per file operation that needs a
// location: seven CFileIOOptions ("Open Zorvane Document", "Save Zorvane Document", "Save Selected
// Images", "Save Database", "Save Zorvane PDF", "Save Zorvane Proxy Model", "Add Zorvane Proxy
// Model"), the FCS export options and the data-synthesis options.  Their folders are relative to
// the current method's folder (the method manager's CurrentMethodPathway; without a current method
// the default method of the library), so a method can move; SetMethodFolder re-points them.
//
// BuildDefaultCommandString (ZorvaneFunctionScript.cpp) hands the options to the batch's script
// builder (StateModel/Batch/PerFileScript.h), which turns them into one line of script.  Building the script validates the children's stored folders and names against the
// base folder (turning a complete path under the base into its relative form); the template's
// file name is kept even when the file is missing at that moment, the statement then opening the
// empty path.
//
// Before a file is analysed the level may offer a result saved for it earlier
// (ZorvaneFunctionSavedResults.cpp): the saved analysis document in "Fitted Models" and the PDF
// report in "PDF Reports" of the current method.  The choice is only offered while the batch is
// stepped by hand; the batch tool bar that tells is not part of the program yet, so until then
// OfferSavedResults goes on with the analysis at once.
//
// GUI thread only.

#include "batchsystem/GroupLevelFunction.h"
#include "SmartSystem/CPointer.h"
#include "StateModel/Batch/PerFileScript.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

class CFileIOOptions;
class CZV_ExportDataOptions;
class CZV_MethodManager;
class CZV_SynthesizeDataOptions;

class CZorvaneFunction : public CGroupLevelFunction
{
    ZV_CLASS(CZorvaneFunction)
    Q_DECLARE_TR_FUNCTIONS(CZorvaneFunction)

public:
    static constexpr qint32 kAddProxyModelKey = zv::KeyIdOf("AddProxyModel");
    static constexpr qint32 kAutoAnalyzeDataKey = zv::KeyIdOf("AutoAnalyzeData");
    static constexpr qint32 kCompactFCSFileKey = zv::KeyIdOf("CompactFCSFile");
    static constexpr qint32 kCreateMapKey = zv::KeyIdOf("CreateMap");
    static constexpr qint32 kEditAddProxyModelKey = zv::KeyIdOf("EditAddProxyModel");
    static constexpr qint32 kEditExportFCSKey = zv::KeyIdOf("EditExportFCS");
    static constexpr qint32 kEditOpenDocumentKey = zv::KeyIdOf("EditOpenDocument");
    static constexpr qint32 kEditSaveDatabaseKey = zv::KeyIdOf("EditSaveDatabase");
    static constexpr qint32 kEditSaveDocumentKey = zv::KeyIdOf("EditSaveDocument");
    static constexpr qint32 kEditSavePDFKey = zv::KeyIdOf("EditSavePDF");
    static constexpr qint32 kEditSaveProxyModelKey = zv::KeyIdOf("EditSaveProxyModel");
    static constexpr qint32 kEditSaveSelectedImagesKey = zv::KeyIdOf("EditSaveSelectedImages");
    static constexpr qint32 kEditSynthesizeDataKey = zv::KeyIdOf("EditSynthesizeData");
    static constexpr qint32 kEnrichDataKey = zv::KeyIdOf("EnrichData");
    static constexpr qint32 kExpertAnalysisKey = zv::KeyIdOf("ExpertAnalysis");
    static constexpr qint32 kExportDataKey = zv::KeyIdOf("ExportData");
    static constexpr qint32 kExportFCSKey = zv::KeyIdOf("ExportFCS");
    static constexpr qint32 kInitializeAllCellTypesKey = zv::KeyIdOf("InitializeAllCellTypes");
    static constexpr qint32 kNormalizeDataKey = zv::KeyIdOf("NormalizeData");
    static constexpr qint32 kOpenDocumentKey = zv::KeyIdOf("OpenDocument");
    static constexpr qint32 kPanelTubeOptionsKey = zv::KeyIdOf("PanelTubeOptions");
    static constexpr qint32 kPauseAndContinueKey = zv::KeyIdOf("PauseAndContinue");
    static constexpr qint32 kPrintAllCellTypesKey = zv::KeyIdOf("PrintAllCellTypes");
    static constexpr qint32 kPrintReportKey = zv::KeyIdOf("PrintReport");
    static constexpr qint32 kReadFileKey = zv::KeyIdOf("ReadFile");
    static constexpr qint32 kReplayAllDataKey = zv::KeyIdOf("ReplayAllData");
    static constexpr qint32 kSaveDatabaseKey = zv::KeyIdOf("SaveDatabase");
    static constexpr qint32 kSaveDocumentKey = zv::KeyIdOf("SaveDocument");
    static constexpr qint32 kSavePDFKey = zv::KeyIdOf("SavePDF");
    static constexpr qint32 kSaveProxyModelKey = zv::KeyIdOf("SaveProxyModel");
    static constexpr qint32 kSaveReportKey = zv::KeyIdOf("SaveReport");
    static constexpr qint32 kSaveSelectedImagesKey = zv::KeyIdOf("SaveSelectedImages");
    static constexpr qint32 kShowRarePopulationsKey = zv::KeyIdOf("ShowRarePopulations");
    static constexpr qint32 kStopAutoAdvanceKey = zv::KeyIdOf("StopAutoAdvance");
    static constexpr qint32 kSynthesizeDataKey = zv::KeyIdOf("SynthesizeData");
    static constexpr qint32 kBranvikCOMPKey = zv::KeyIdOf("BranvikCOMP");

    // Values of OpenDocument.
    static constexpr qint32 kDontOpenOrReset = zv::batch::kDontOpenOrReset;
    static constexpr qint32 kOpenTemplate = zv::batch::kOpenTemplate;
    static constexpr qint32 kResetDocument = zv::batch::kResetDocument;

    // The option children's names, in the order they are made.
    static const QString kOpenDocumentChild;
    static const QString kSaveDocumentChild;
    static const QString kSaveSelectedImagesChild;
    static const QString kSaveDatabaseChild;
    static const QString kSavePDFChild;
    static const QString kSaveProxyModelChild;
    static const QString kAddProxyModelChild;
    static const QString kExportFCSChild;
    static const QString kSynthesizeDataChild;

    // The 36 keys in the order they are registered.
    static const QList<qint32>& RegisteredKeys();

    CZorvaneFunction();
    CZorvaneFunction(const QString& name, const QString& description);
    ~CZorvaneFunction() override;

    // The descriptors once per run, then this object's property sheet.
    void RegisterFirstUse();

    // --- Option children (null when missing) -----------------------------------------------------

    CFileIOOptions* GetOpenDocumentOptions() const;
    CFileIOOptions* GetSaveDocumentOptions() const;
    CFileIOOptions* GetSaveSelectedImagesOptions() const;
    CFileIOOptions* GetSaveDatabaseOptions() const;
    CFileIOOptions* GetSavePDFOptions() const;
    CFileIOOptions* GetSaveProxyModelOptions() const;
    CFileIOOptions* GetAddProxyModelOptions() const;
    CZV_ExportDataOptions* GetExportDataOptions() const;
    CZV_SynthesizeDataOptions* GetSynthesizeDataOptions() const;
    // The method manager found when the level joined the tree; null before.
    CZV_MethodManager* GetMethodManager() const;

    // The current method's folder, normalised with a final "/": CurrentMethodPathway, else the
    // library's default method; empty without a method manager.
    QString GetMethodFolder() const;

    // Points the option children at the manager's current method (an empty path empties every
    // base path) and lets them check their stored folders and names against it.
    void SetMethodFolder(CSmartObject* methodManager) override;

    // --- The scripts (ZorvaneFunctionScript.cpp) ---------------------------------------------------

    QString BuildDefaultCommandString() override;
    // The statements of the document builders, each without a trailing blank; empty when the
    // option is off or its child is missing.
    QString BuildOpenTemplateScript();
    QString BuildSaveDocumentScript();
    QString BuildSavePDFScript();
    QString BuildSaveImagesScript();
    QString BuildSaveDatabaseScript();

    // --- Saved results (ZorvaneFunctionSavedResults.cpp) -------------------------------------------

    // True goes on with the analysis of the item's file; false runs nothing for it.
    bool OfferSavedResults(CSmartObject* item) override;
    // The choice once the batch is known to be stepped by hand: the saved document and report of
    // the data file (its name with extension), and the user's answer when either exists.
    bool OfferSavedResultsOf(const QString& dataFileName);
    // The saved analysis document and PDF report of a data file in the current method.
    QString SavedDocumentPath(const QString& dataFileName) const;
    QString SavedReportPath(const QString& dataFileName) const;

    // --- Object side ---------------------------------------------------------------------------------

    void CreateAllCommunications() override;
    void CreateChildren() override;
    void ConvertFromVersion(quint16 storedVersion) override;
    void OnActionProperty(qint32 propertyId) override;
    quint16 GetClassVersion() const override { return 1; }
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    // Whether the document asked for by the tree's model-document request tracks statistics.
    bool ModelTracksStatistics();
    // The child folders and default names of the seven location children, in order.
    struct FileChild
    {
        const QString* name;
        bool open;
        bool replaceEnabled;
        const char* folder;
        const char* fileName;
        qint32 location;  // -1 keeps the registered default
    };
    static const FileChild kFileChildren[7];
    CFileIOOptions* FileOptions(const QString& name) const;

    // Guarded: the pointer empties itself when the manager goes.
    CPointer m_methodManagerGuard;
    CZV_MethodManager* m_methodManager = nullptr;
};
