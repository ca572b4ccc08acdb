// Registration, keys, property sheet and option children of the state-model batch level.
#include "App/ZorvaneFunction.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "PropertySystem/CPropertyStringComboBoxEditor.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/Export/ZV_ExportDataOptions.h"
#include "StateModel/Export/ZV_SynthesizeDataOptions.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "filesystem/CFileIOOptions.h"
#include "Utilities/CFileUtils.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>

#include <vector>

using Function = CZorvaneFunction;

ZV_REGISTER_CLASS(CZorvaneFunction, CGroupLevelFunction);

ZV_REGISTER_PROPERTY_KEY(Function::kAddProxyModelKey, "AddProxyModel", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Function::kAutoAnalyzeDataKey, "AutoAnalyzeData", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kCompactFCSFileKey, "CompactFCSFile", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kCreateMapKey, "CreateMap", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Function::kEditAddProxyModelKey, "EditAddProxyModel", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Function::kEditExportFCSKey, "EditExportFCS", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Function::kEditOpenDocumentKey, "EditOpenDocument", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Function::kEditSaveDatabaseKey, "EditSaveDatabase", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Function::kEditSaveDocumentKey, "EditSaveDocument", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Function::kEditSavePDFKey, "EditSavePDF", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Function::kEditSaveProxyModelKey, "EditSaveProxyModel", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Function::kEditSaveSelectedImagesKey, "EditSaveSelectedImages", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Function::kEditSynthesizeDataKey, "EditSynthesizeData", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Function::kEnrichDataKey, "EnrichData", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kExpertAnalysisKey, "ExpertAnalysis", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kExportDataKey, "ExportData", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Function::kExportFCSKey, "ExportFCS", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kInitializeAllCellTypesKey, "InitializeAllCellTypes", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kNormalizeDataKey, "NormalizeData", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kOpenDocumentKey, "OpenDocument", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Function::kPanelTubeOptionsKey, "PanelTubeOptions", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Function::kPauseAndContinueKey, "PauseAndContinue", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kPrintAllCellTypesKey, "PrintAllCellTypes", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kPrintReportKey, "PrintReport", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kReadFileKey, "ReadFile", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Function::kReplayAllDataKey, "ReplayAllData", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kSaveDatabaseKey, "SaveDatabase", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kSaveDocumentKey, "SaveDocument", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kSavePDFKey, "SavePDF", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kSaveProxyModelKey, "SaveProxyModel", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kSaveReportKey, "SaveReport", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kSaveSelectedImagesKey, "SaveSelectedImages", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kShowRarePopulationsKey, "ShowRarePopulations", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kStopAutoAdvanceKey, "StopAutoAdvance", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kSynthesizeDataKey, "SynthesizeData", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Function::kBranvikCOMPKey, "BranvikCOMP", PropertyType::Text, QStringLiteral("Default Comp"));

const QString CZorvaneFunction::kOpenDocumentChild = QStringLiteral("Open Zorvane Document");
const QString CZorvaneFunction::kSaveDocumentChild = QStringLiteral("Save Zorvane Document");
const QString CZorvaneFunction::kSaveSelectedImagesChild = QStringLiteral("Save Selected Images");
const QString CZorvaneFunction::kSaveDatabaseChild = QStringLiteral("Save Database");
const QString CZorvaneFunction::kSavePDFChild = QStringLiteral("Save Zorvane PDF");
const QString CZorvaneFunction::kSaveProxyModelChild = QStringLiteral("Save Zorvane Proxy Model");
const QString CZorvaneFunction::kAddProxyModelChild = QStringLiteral("Add Zorvane Proxy Model");
const QString CZorvaneFunction::kExportFCSChild = QStringLiteral("Export FCS Options");
const QString CZorvaneFunction::kSynthesizeDataChild = QStringLiteral("Synthesize Data");

const CZorvaneFunction::FileChild CZorvaneFunction::kFileChildren[7] = {
    {&kOpenDocumentChild, true, true, "Model Templates", "TemplateModel.zv", -1},
    {&kSaveDocumentChild, false, true, "Fitted Models", "AnalysisDocument.zv", CFileIOOptions::DataFileNameInTargetPath},
    {&kSaveSelectedImagesChild, false, true, "Graphics", "GraphicFile", CFileIOOptions::DataFileNameInTargetPath},
    {&kSaveDatabaseChild, false, false, "Databases", "database.txt", -1},
    {&kSavePDFChild, false, true, "PDF Reports", "Report.pdf", CFileIOOptions::DataFileNameInTargetPath},
    {&kSaveProxyModelChild, false, true, "Model Templates", "ProxyModel.zv", -1},
    {&kAddProxyModelChild, true, true, "Model Templates", "ProxyModel.zv", -1},
};

namespace {

#define ZV_FN_TEXT(text) QT_TRANSLATE_NOOP("CZorvaneFunction", text)
constexpr zv::KeyCaption kFunctionTexts[] = {
    {Function::kAddProxyModelKey, ZV_FN_TEXT("Add Proxy Model"),
     ZV_FN_TEXT("Choose how you want to add proxy models and perhaps average them.")},
    {Function::kAutoAnalyzeDataKey, ZV_FN_TEXT("Auto Analyze Data"),
     ZV_FN_TEXT("Does an auto analysis of the data using the loaded model.")},
    {Function::kCompactFCSFileKey, ZV_FN_TEXT("Compact File"),
     ZV_FN_TEXT("Check to try to compact the FCS file by eliminating OTHER data segments in the file.")},
    {Function::kCreateMapKey, ZV_FN_TEXT("Update Ostrel'"), ZV_FN_TEXT("Create Summary and Ostrel' Maps.")},
    {Function::kEditAddProxyModelKey, ZV_FN_TEXT("Add Proxy Model Options..."),
     ZV_FN_TEXT("Click to edit a number of options related to adding proxy models.")},
    {Function::kEditExportFCSKey, ZV_FN_TEXT("Export FCS Options..."),
     ZV_FN_TEXT("Click to edit a number of options related to exporting FCS files.")},
    {Function::kEditOpenDocumentKey, ZV_FN_TEXT("Open Template Options..."),
     ZV_FN_TEXT("Click to edit a number of options related to opening a document.")},
    {Function::kEditSaveDatabaseKey, ZV_FN_TEXT("Save Database Options..."),
     ZV_FN_TEXT("Click to edit a number of options related to saving the database.")},
    {Function::kEditSaveDocumentKey, ZV_FN_TEXT("Save Document Options..."),
     ZV_FN_TEXT("Click to edit a number of options related to saving a document.")},
    {Function::kEditSavePDFKey, ZV_FN_TEXT("Save PDF Options..."),
     ZV_FN_TEXT("Click to edit a number of options related to saving PDFs.")},
    {Function::kEditSaveProxyModelKey, ZV_FN_TEXT("Save Proxy Model Options..."),
     ZV_FN_TEXT("Click to edit a number of options related to saving a proxy model.")},
    {Function::kEditSaveSelectedImagesKey, ZV_FN_TEXT("Save Graphics Options..."),
     ZV_FN_TEXT("Click to edit a number of options related to saving the selected images.")},
    {Function::kEditSynthesizeDataKey, ZV_FN_TEXT("Synthesize Data Options..."),
     ZV_FN_TEXT("Click to edit a number of options related to synthesizing data.")},
    {Function::kEnrichDataKey, ZV_FN_TEXT("Enrich Data"), ZV_FN_TEXT("Enrich the data with the current model.")},
    {Function::kExpertAnalysisKey, ZV_FN_TEXT("Expert Analysis"),
     ZV_FN_TEXT("Does an expert analysis of the active cell type using the loaded model.")},
    {Function::kExportDataKey, ZV_FN_TEXT("Merge FCS Option"), ZV_FN_TEXT("Choose a file merging option for this level.")},
    {Function::kExportFCSKey, ZV_FN_TEXT("Export FCS"),
     ZV_FN_TEXT("Check to enable Exporting FCS.  Use Edit... to edit how the FCS is exported.")},
    {Function::kInitializeAllCellTypesKey, ZV_FN_TEXT("New Document"),
     ZV_FN_TEXT("Check to initialize all the cell types in the system.")},
    {Function::kNormalizeDataKey, ZV_FN_TEXT("Normalize Data"), ZV_FN_TEXT("Check to try to normalize the FCS data.")},
    {Function::kOpenDocumentKey, ZV_FN_TEXT("Template"), ZV_FN_TEXT("Choose to open or reset the template document.")},
    {Function::kPanelTubeOptionsKey, ZV_FN_TEXT("Panel Tube Options"),
     ZV_FN_TEXT("Choose the correct option for your panel.  One Tube does no extra processing.  ")},
    {Function::kPauseAndContinueKey, ZV_FN_TEXT("Pause"), ZV_FN_TEXT("If checked will pause processing with a dialog.")},
    {Function::kPrintAllCellTypesKey, ZV_FN_TEXT("Print"), ZV_FN_TEXT("Print the cell types.")},
    {Function::kPrintReportKey, ZV_FN_TEXT("Print Report"), ZV_FN_TEXT("Check to print the report.  ")},
    {Function::kReadFileKey, ZV_FN_TEXT("Read File"), ZV_FN_TEXT("Check to read in the FCS file.")},
    {Function::kReplayAllDataKey, ZV_FN_TEXT("Classify File"), ZV_FN_TEXT("Categorizes all the events in the file.")},
    {Function::kSaveDatabaseKey, ZV_FN_TEXT("Save Database"), ZV_FN_TEXT("Check to save the database. ")},
    {Function::kSaveDocumentKey, ZV_FN_TEXT("Save Document"),
     ZV_FN_TEXT("Check to enable saving the document.  Use Edit... to edit how the document is saved.")},
    {Function::kSavePDFKey, ZV_FN_TEXT("Save PDFs"), ZV_FN_TEXT("Check to save selected PDFs to disk. ")},
    {Function::kSaveProxyModelKey, ZV_FN_TEXT("Save Proxy Model"),
     ZV_FN_TEXT("Check to save a proxy model that represents the current Zorvane document.")},
    {Function::kSaveReportKey, ZV_FN_TEXT("Save Report (NA)"), ZV_FN_TEXT("Check to save the report to disk. Not active.")},
    {Function::kSaveSelectedImagesKey, ZV_FN_TEXT("Save Graphics"),
     ZV_FN_TEXT("Check to enable saving the selected images.  Use Edit... to edit how the selected images are saved.")},
    {Function::kShowRarePopulationsKey, ZV_FN_TEXT("Show Rare Populations"),
     ZV_FN_TEXT("Show rare populations in the primary cell type.")},
    {Function::kStopAutoAdvanceKey, ZV_FN_TEXT("Stop Auto Advance"),
     ZV_FN_TEXT("Check to stop auto advancing when it hits a file at this level.")},
    {Function::kSynthesizeDataKey, ZV_FN_TEXT("Synthesize Data"),
     ZV_FN_TEXT("Synthesize data from the analysis and modulate the probabiliteis so it varies.  ")},
    {Function::kBranvikCOMPKey, ZV_FN_TEXT("BranvikCOMP Options"),
     ZV_FN_TEXT("Choose the desired option for background processing or single color compensation setup. A control "
                "must be opened to see the options.")},
};

struct ChoiceList
{
    qint32 key;
    std::vector<const char*> texts;
};
const ChoiceList kChoiceLists[] = {
    {Function::kOpenDocumentKey, {ZV_FN_TEXT("Don't Open or Reset"), ZV_FN_TEXT("Open"), ZV_FN_TEXT("Reset")}},
    {Function::kPanelTubeOptionsKey, {ZV_FN_TEXT("One Tube"), ZV_FN_TEXT("First Tube"), ZV_FN_TEXT("Subsequent Tube")}},
    {Function::kAddProxyModelKey,
     {ZV_FN_TEXT("Don't Add Proxy Model"), ZV_FN_TEXT("Add First Proxy Model"), ZV_FN_TEXT("Add Subsequent Proxy Model"),
      ZV_FN_TEXT("Add then Average Proxy Models")}},
    {Function::kExportDataKey,
     {ZV_FN_TEXT("Don't merge"), ZV_FN_TEXT("Start merge"), ZV_FN_TEXT("Add to merge"), ZV_FN_TEXT("Finish merge")}},
};
#undef ZV_FN_TEXT

// The "Edit..." keys and the option child each opens.
struct EditButton
{
    qint32 key;
    const QString* child;
};
const EditButton kEditButtons[] = {
    {Function::kEditOpenDocumentKey, &Function::kOpenDocumentChild},
    {Function::kEditSaveDocumentKey, &Function::kSaveDocumentChild},
    {Function::kEditSaveSelectedImagesKey, &Function::kSaveSelectedImagesChild},
    {Function::kEditSaveDatabaseKey, &Function::kSaveDatabaseChild},
    {Function::kEditSavePDFKey, &Function::kSavePDFChild},
    {Function::kEditSaveProxyModelKey, &Function::kSaveProxyModelChild},
    {Function::kEditAddProxyModelKey, &Function::kAddProxyModelChild},
    {Function::kEditExportFCSKey, &Function::kExportFCSChild},
    {Function::kEditSynthesizeDataKey, &Function::kSynthesizeDataChild},
};

void SetUpFunctionDescriptors()
{
    zv::ApplyKeyCaptions("CZorvaneFunction", kFunctionTexts);
    for (const ChoiceList& list : kChoiceLists) {
        CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(list.key);
        if (!descriptor)
            continue;
        QStringList texts;
        QList<qint32> values;
        for (const char* text : list.texts) {
            values.append(qint32(texts.size()));
            texts.append(QCoreApplication::translate("CZorvaneFunction", text));
        }
        auto* editor = new CPropertyStringComboBoxEditor(texts, false, true);
        editor->SetItems(texts, values);
        descriptor->SetEditor(editor);
    }
    for (const EditButton& button : kEditButtons) {
        if (CPropertyRegisterItem* descriptor = CPropertyManager::FindPropertyDescriptor(button.key)) {
            auto* editor = new CPropertyActionEditor(Function::tr("Edit..."));
            editor->m_bCallHandlers = true;
            editor->extraWidth = 100;
            descriptor->SetEditor(editor);
        }
    }
    // The compensation choice stores the chosen text; its items come with the control opened.
    if (CPropertyRegisterItem* compensation = CPropertyManager::FindPropertyDescriptor(Function::kBranvikCOMPKey)) {
        auto* editor = new CPropertyStringComboBoxEditor;
        editor->valueMode = false;
        compensation->SetEditor(editor);
    }
}

// Sections of the sheet, after the three rows without a section.
struct Section
{
    const char* name;
    std::vector<qint32> keys;
};
const Section kSections[] = {
    {QT_TRANSLATE_NOOP("CZorvaneFunction", "Initialize and Open"),
     {Function::kOpenDocumentKey, Function::kEditOpenDocumentKey, Function::kCompactFCSFileKey, Function::kReadFileKey,
      Function::kPanelTubeOptionsKey}},
    {QT_TRANSLATE_NOOP("CZorvaneFunction", "Analysis"),
     {Function::kNormalizeDataKey, Function::kAutoAnalyzeDataKey, Function::kEnrichDataKey, Function::kReplayAllDataKey,
      Function::kCreateMapKey}},
    {QT_TRANSLATE_NOOP("CZorvaneFunction", "Finish Up"),
     {Function::kPauseAndContinueKey, Function::kPrintReportKey, Function::kSaveDocumentKey,
      Function::kEditSaveDocumentKey, Function::kSavePDFKey, Function::kEditSavePDFKey, Function::kSaveSelectedImagesKey,
      Function::kEditSaveSelectedImagesKey, Function::kSaveDatabaseKey, Function::kEditSaveDatabaseKey}},
    {QT_TRANSLATE_NOOP("CZorvaneFunction", "Synthesize Data"), {Function::kSynthesizeDataKey, Function::kEditSynthesizeDataKey}},
    {QT_TRANSLATE_NOOP("CZorvaneFunction", "Export and Merge FCS"),
     {Function::kExportFCSKey, Function::kEditExportFCSKey, Function::kExportDataKey}},
    {QT_TRANSLATE_NOOP("CZorvaneFunction", "Advanced Options"),
     {Function::kStopAutoAdvanceKey, CGroupLevelFunction::kCustomActionKey, CGroupLevelFunction::kEditAllActionsKey}},
};

QString NormalizedFolder(QString path) { return CFileUtils::NormalizeFolderPath(path, true); }

}  // namespace

const QList<qint32>& CZorvaneFunction::RegisteredKeys()
{
    static const QList<qint32> keys = [] {
        QList<qint32> list;
        for (const zv::KeyCaption& entry : kFunctionTexts)
            list.append(entry.key);
        return list;
    }();
    return keys;
}

CZorvaneFunction::CZorvaneFunction() { RegisterFirstUse(); }

CZorvaneFunction::CZorvaneFunction(const QString& name, const QString& description)
    : CGroupLevelFunction(name, description)
{
    RegisterFirstUse();
}

CZorvaneFunction::~CZorvaneFunction() = default;

void CZorvaneFunction::RegisterFirstUse()
{
    static CFirstConstruction first;
    first.Run(SetUpFunctionDescriptors);

    ClearProperties();
    const auto add = [this](qint32 key) {
        return AddProperty(key, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    };
    if (CEditPropertyItem* enable = add(kEnableKey)) {
        enable->prompt = tr("Check to enable this level.  ");
        enable->notifyChanges = true;
    }
    add(kCustomLevelNameKey);
    if (CEditPropertyItem* description = add(kDescriptionKey))
        description->prompt = tr("Enter a description for this level.  ");
    for (const Section& section : kSections) {
        AddNamedProperty(QCoreApplication::translate("CZorvaneFunction", section.name), QColor(), QColor(Qt::gray));
        for (const qint32 key : section.keys)
            add(key);
    }
}

// --- Option children ------------------------------------------------------------------------------

CFileIOOptions* CZorvaneFunction::FileOptions(const QString& name) const
{
    return dynamic_cast<CFileIOOptions*>(GetChild(name));
}

CFileIOOptions* CZorvaneFunction::GetOpenDocumentOptions() const { return FileOptions(kOpenDocumentChild); }
CFileIOOptions* CZorvaneFunction::GetSaveDocumentOptions() const { return FileOptions(kSaveDocumentChild); }
CFileIOOptions* CZorvaneFunction::GetSaveSelectedImagesOptions() const { return FileOptions(kSaveSelectedImagesChild); }
CFileIOOptions* CZorvaneFunction::GetSaveDatabaseOptions() const { return FileOptions(kSaveDatabaseChild); }
CFileIOOptions* CZorvaneFunction::GetSavePDFOptions() const { return FileOptions(kSavePDFChild); }
CFileIOOptions* CZorvaneFunction::GetSaveProxyModelOptions() const { return FileOptions(kSaveProxyModelChild); }
CFileIOOptions* CZorvaneFunction::GetAddProxyModelOptions() const { return FileOptions(kAddProxyModelChild); }

CZV_ExportDataOptions* CZorvaneFunction::GetExportDataOptions() const
{
    return dynamic_cast<CZV_ExportDataOptions*>(GetChild(kExportFCSChild));
}

CZV_SynthesizeDataOptions* CZorvaneFunction::GetSynthesizeDataOptions() const
{
    return dynamic_cast<CZV_SynthesizeDataOptions*>(GetChild(kSynthesizeDataChild));
}

CZV_MethodManager* CZorvaneFunction::GetMethodManager() const
{
    return m_methodManagerGuard ? m_methodManager : nullptr;
}

QString CZorvaneFunction::GetMethodFolder() const
{
    CZV_MethodManager* manager = GetMethodManager();
    if (!manager)
        return QString();
    QString folder = manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey);
    if (folder.isEmpty())
        folder = manager->GetDefaultMethodFile();
    return NormalizedFolder(folder);
}

void CZorvaneFunction::CreateChildren()
{
    const QString folder = GetMethodFolder();
    for (const FileChild& made : kFileChildren) {
        if (GetChild(*made.name))
            continue;
        auto* options = new CFileIOOptions(made.open, *made.name, made.replaceEnabled, nullptr);
        if (!AddChild(options)) {
            delete options;
            continue;
        }
        options->SetBoolProperty(CFileIOOptions::kFileIORelativePathModeKey, true, kNotifyWhenKeyNotifies);
        options->SetStringProperty(CFileIOOptions::kFileIOBasePathKey, folder, kNotifyWhenKeyNotifies);
        options->SetStringProperty(CFileIOOptions::kFileIOSubFolderKey, QString::fromLatin1(made.folder),
                                   kNotifyWhenKeyNotifies);
        options->SetStringProperty(CFileIOOptions::kFileIOPathKey, QString::fromLatin1(made.folder), kNotifyWhenKeyNotifies);
        options->SetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey, QString::fromLatin1(made.fileName),
                                   kNotifyWhenKeyNotifies);
        if (made.location >= 0)
            options->SetIntProperty(CFileIOOptions::kFileIOOptionsKey, made.location, kNotifyWhenKeyNotifies);
    }
    if (!GetChild(kExportFCSChild)) {
        auto* exportOptions = new CZV_ExportDataOptions(kExportFCSChild, QString());
        if (AddChild(exportOptions))
            exportOptions->SetBoolProperty(CZV_ExportDataOptions::kExportRelativePathModeKey, true, kNotifyWhenKeyNotifies);
        else
            delete exportOptions;
    }
    if (!GetChild(kSynthesizeDataChild)) {
        auto* synthesis = new CZV_SynthesizeDataOptions(kSynthesizeDataChild, QString());
        if (!AddChild(synthesis))
            delete synthesis;
    }
    CGroupLevelFunction::CreateChildren();
}

void CZorvaneFunction::SetMethodFolder(CSmartObject* manager)
{
    auto* methodManager = dynamic_cast<CZV_MethodManager*>(manager);
    if (!methodManager)
        return;
    const QString folder = NormalizedFolder(methodManager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey));
    for (const FileChild& child : kFileChildren) {
        if (CFileIOOptions* options = FileOptions(*child.name))
            options->SetStringProperty(CFileIOOptions::kFileIOBasePathKey, folder, kNotifyWhenKeyNotifies);
    }
    if (CZV_ExportDataOptions* exportOptions = GetExportDataOptions()) {
        exportOptions->SetStringProperty(CZV_ExportDataOptions::kExportBasePathKey, folder, kNotifyWhenKeyNotifies);
        exportOptions->SetStringProperty(CZV_ExportDataOptions::kExportSubFolderKey, QStringLiteral("FCS Files/Exported"),
                                         kNotifyWhenKeyNotifies);
    }
    // Building the script lets the children of the ticked operations check their stored folders
    // and names against the new base; the text itself is not needed here.
    BuildDefaultCommandString();
}

void CZorvaneFunction::ConvertFromVersion(quint16 storedVersion)
{
    CGroupLevelFunction::ConvertFromVersion(storedVersion);
    if (storedVersion >= 1)
        return;
    // Without a method manager the children keep the base folder they were made with.
    CZV_MethodManager* manager = GetMethodManager();
    const QString folder =
        manager ? NormalizedFolder(manager->GetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey)) : QString();
    for (const FileChild& child : kFileChildren) {
        CFileIOOptions* options = FileOptions(*child.name);
        if (!options)
            continue;
        if (manager)
            options->SetStringProperty(CFileIOOptions::kFileIOBasePathKey, folder, kNotifyWhenKeyNotifies);
        options->SetStringProperty(CFileIOOptions::kFileIOSubFolderKey, QString::fromLatin1(child.folder),
                                   kNotifyWhenKeyNotifies);
        options->SetStringProperty(CFileIOOptions::kFileIOPathKey, QString::fromLatin1(child.folder),
                                   kNotifyWhenKeyNotifies);
        if (options->GetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey).isEmpty())
            options->SetStringProperty(CFileIOOptions::kFileIOCompleteFileNameKey, QString::fromLatin1(child.fileName),
                                       kNotifyWhenKeyNotifies);
    }
}

// --- Tree -----------------------------------------------------------------------------------------

void CZorvaneFunction::CreateAllCommunications()
{
    if (auto* root = dynamic_cast<CSmartObject*>(GetRoot())) {
        m_methodManager = dynamic_cast<CZV_MethodManager*>(root->GetChild(GetMethodTerm() + QStringLiteral(" Manager")));
        m_methodManagerGuard.Set(m_methodManager);
    }
    CGroupLevelFunction::CreateAllCommunications();
}

void CZorvaneFunction::OnActionProperty(qint32 propertyId)
{
    // The "Edit..." buttons work once the level sits in the tree with its method library.
    if (!GetMethodManager())
        return;
    for (const EditButton& button : kEditButtons) {
        if (button.key != propertyId)
            continue;
        if (CDumbObject* child = GetChild(*button.child))
            child->EditProperties(true, nullptr);
        break;
    }
    CGroupLevelFunction::OnActionProperty(propertyId);
}

QPixmap CZorvaneFunction::GetClassIcon() { return zv::ClassIcon<CZorvaneFunction>(); }

QString CZorvaneFunction::GetSourceFileName() { return QString(); }
