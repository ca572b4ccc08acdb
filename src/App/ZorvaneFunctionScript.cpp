// The per-file analysis script of the state-model batch level and the document statements it
// holds.  Every statement is a fixed literal of the script language; the folders, file names and
// templates of the option children are written through ScriptQuote.  The variables curFile,
// openDataSet, riDizuvi, packet, newFilePath and fullPathName are shared by the statements of
// one script.
#include "App/ZorvaneFunction.h"

#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Export/ZV_ExportDataOptions.h"
#include "StateModel/Export/ZV_SynthesizeDataOptions.h"
#include "filesystem/CFileIOOptions.h"

#include <QtCore/QFileInfo>

namespace {

// The document request of the model document's class: the application answers it with the
// model document.
constexpr qint64 kModelDocumentRequest = CZV_CellTypeMap::s_commandBase + 0;

QString ShowArgument(const CFileIOOptions* options)
{
    return options->GetBoolProperty(CFileIOOptions::kFileIOValidateSelectionKey) ? QStringLiteral("\"Show\"")
                                                                                   : QStringLiteral("\"NoShow\"");
}

QString ReplaceArgument(const CFileIOOptions* options)
{
    return options->GetBoolProperty(CFileIOOptions::kFileIOReplaceFileKey) ? QStringLiteral("\"Replace\"")
                                                                            : QStringLiteral("\"NoReplace\"");
}

// Whether the child looks for its target below a base folder (the location rules' relative mode).
bool LocatesBelowBase(const CFileIOOptions* options)
{
    return options->GetBoolProperty(CFileIOOptions::kFileIORelativePathModeKey)
           && !options->GetStringProperty(CFileIOOptions::kFileIOBasePathKey).isEmpty();
}

}  // namespace

bool CZorvaneFunction::ResolveTarget(CFileIOOptions* options, bool allowMissing, bool folderAsTarget,
                                     Target& target) const
{
    switch (options->GetIntProperty(CFileIOOptions::kFileIOOptionsKey)) {
    case CFileIOOptions::DataFileNameAndPath:
        target = {QString(), QStringLiteral("curFile")};
        return true;
    case CFileIOOptions::DataFileNameInTargetPath: {
        const QString folder = ScriptQuote(options->GetTargetPath());
        if (folderAsTarget)
            target = {QString(), folder};
        else
            target = {QStringLiteral("newFilePath = GetCurrentFile(") + folder + QStringLiteral(");"),
                      QStringLiteral("newFilePath")};
        return true;
    }
    case CFileIOOptions::TargetFile: {
        // A file that must exist is looked for without forgetting the stored name: the file may
        // only be missing for now (a method being copied, a share not yet mounted), and the next
        // file of the batch finds it again.  The absolute-to-relative repair still happens.
        QString file = options->GetTargetFile(true);
        if (!allowMissing && LocatesBelowBase(options) && !QFileInfo(file).isFile())
            file.clear();
        target = {QString(), ScriptQuote(file)};
        return true;
    }
    case CFileIOOptions::CustomPath:
        target = {QStringLiteral("fullPathName = InterpretKeywords(")
                      + ScriptQuote(options->GetStringProperty(CFileIOOptions::kFileIOCustomUserPathKey))
                      + QStringLiteral(");"),
                  QStringLiteral("fullPathName")};
        return true;
    default:
        return false;
    }
}

QString CZorvaneFunction::BuildOpenTemplateScript()
{
    const qint32 open = GetIntProperty(kOpenDocumentKey);
    if (open == kResetDocument)
        return QStringLiteral("ResetDocument();");
    CFileIOOptions* options = GetOpenDocumentOptions();
    Target target;
    if (open != kOpenTemplate || !options || !ResolveTarget(options, false, false, target))
        return QString();
    return target.before + QStringLiteral("OpenTemplateDocument(") + target.argument + QLatin1Char(',')
           + ShowArgument(options) + QStringLiteral(");");
}

QString CZorvaneFunction::BuildSaveDocumentScript()
{
    CFileIOOptions* options = GetSaveDocumentOptions();
    Target target;
    if (!GetBoolProperty(kSaveDocumentKey) || !options || !ResolveTarget(options, true, false, target))
        return QString();
    return target.before + QStringLiteral("SaveDocument(") + target.argument + QLatin1Char(',') + ShowArgument(options)
           + QLatin1Char(',') + ReplaceArgument(options) + QStringLiteral(");");
}

QString CZorvaneFunction::BuildSavePDFScript()
{
    CFileIOOptions* options = GetSavePDFOptions();
    Target target;
    if (!GetBoolProperty(kSavePDFKey) || !options || !ResolveTarget(options, true, false, target))
        return QString();
    const QString arguments = target.argument + QLatin1Char(',') + ShowArgument(options) + QLatin1Char(',')
                              + ReplaceArgument(options);
    return target.before + QStringLiteral("ActivateTab(\"CellTypes\"); SavePDF(") + arguments
           + QStringLiteral(",\"SavePDF\");") + QStringLiteral("ActivateTab(\"Report\"); SaveReportPDF(") + arguments
           + QStringLiteral(");");
}

QString CZorvaneFunction::BuildSaveImagesScript()
{
    CFileIOOptions* options = GetSaveSelectedImagesOptions();
    Target target;
    if (!GetBoolProperty(kSaveSelectedImagesKey) || !options || !ResolveTarget(options, true, true, target))
        return QString();
    return target.before + QStringLiteral("SaveAllSelectedImages(") + target.argument + QLatin1Char(',')
           + ShowArgument(options) + QLatin1Char(',') + ReplaceArgument(options) + QStringLiteral(");");
}

QString CZorvaneFunction::BuildSaveDatabaseScript()
{
    CFileIOOptions* options = GetSaveDatabaseOptions();
    Target target;
    if (!GetBoolProperty(kSaveDatabaseKey) || !options || !ResolveTarget(options, true, false, target))
        return QString();
    // A specified target file is a complete name: no extension is added to it.
    const bool completeName = options->GetIntProperty(CFileIOOptions::kFileIOOptionsKey) == CFileIOOptions::TargetFile;
    return target.before + QStringLiteral("ExportBatchDatabase(") + target.argument
           + (completeName ? QStringLiteral(",\"\",") : QStringLiteral(",\"txt\",")) + ShowArgument(options)
           + QStringLiteral(",\"Single\",\"Add\");");
}

bool CZorvaneFunction::ModelTracksStatistics()
{
    CDataTransfer reply;
    if (!SendRequest(kModelDocumentRequest, &reply))
        return false;
    const QVariant* address = reply.GetArg(QStringLiteral("CellType Map Address"));
    CZV_CellTypeMap* document = address ? ::FindLiveObject<CZV_CellTypeMap>(*address) : nullptr;
    return document && document->GetBoolProperty(CZV_CellTypeMap::kTrackStatisticsKey);
}

QString CZorvaneFunction::BuildDefaultCommandString()
{
    if (GetBoolProperty(kStopAutoAdvanceKey))
        return QStringLiteral("ProcessBatchToolBarCommand(\"Stop\"); ");

    QString script = QStringLiteral("ZVTimer(\"Start\"); ");
    if (GetBoolProperty(kInitializeAllCellTypesKey))
        script += QStringLiteral("InitializeCellTypeMap(); ");
    script += BuildOpenTemplateScript();
    script += QStringLiteral("curFile = GetCurrentFile(); ");
    if (GetBoolProperty(kCompactFCSFileKey))
        script += QStringLiteral("CompactFCSFile(curFile); ");
    script += QStringLiteral("FCSOpen(curFile,openDataSet); ");
    const bool readFile = GetBoolProperty(kReadFileKey);
    if (GetIntProperty(kOpenDocumentKey) != kDontOpenOrReset && !readFile)
        script += QStringLiteral("SynchronizeListModePackets(\"Model\"); ");
    if (readFile) {
        script += QStringLiteral("riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); ");
        script += QStringLiteral("packet = riDizuvi.ProcessFile(); ");
        script += QStringLiteral("SetListModePacket(packet); ");
    }
    // A subsequent tube is prepared before its analysis, the first tube after it.
    const qint32 panelTube = GetIntProperty(kPanelTubeOptionsKey);
    const QString panelStatement = QStringLiteral("PanelTubeOptions(%1); ").arg(panelTube);
    if (panelTube == 2)
        script += panelStatement;
    script += GetBoolProperty(kAutoAnalyzeDataKey) ? QStringLiteral("AutoAnalyzeData(); ")
                                                    : QStringLiteral("AnalyzeData(0); ");
    if (panelTube == 1)
        script += panelStatement;
    if (GetBoolProperty(kShowRarePopulationsKey))
        script += QStringLiteral("ShowRarePopulations(); ");
    if (GetBoolProperty(kReplayAllDataKey))
        script += QStringLiteral("ReplayAllData(); ");
    if (GetBoolProperty(kCreateMapKey)) {
        script += QStringLiteral("CreateZorvaneMap();");
        script += QStringLiteral("BuildOstrelMaps(\"UPDATE_GRAPHICS\",\"REBUILD\",\"TEMPLATEMODE\");");
    }
    if (GetBoolProperty(kNormalizeDataKey))
        script += QStringLiteral("NormalizeData(); ");
    switch (GetIntProperty(kExportDataKey)) {
    case 1:
        script += QStringLiteral("StartToMergeFiles(curFile); ");
        break;
    case 2:
        script += QStringLiteral("AddToMergedFile(curFile); ");
        break;
    case 3:
        script += QStringLiteral("FinishMergingFiles(curFile); ");
        break;
    default:
        break;
    }
    if (GetBoolProperty(kPauseAndContinueKey))
        script += QStringLiteral(
            "PauseAndContinue(\"Pause and Continue\",\"Inspect and fix the analysis if necessary.\",20); ");
    if (GetBoolProperty(kPrintReportKey))
        script += QStringLiteral("PrintReport(0);");
    script += BuildSaveDocumentScript();
    if (ModelTracksStatistics())
        script += QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\",\"Replace\",\"Reset\");");
    script += BuildSavePDFScript();
    script += BuildSaveImagesScript();
    script += QStringLiteral("ZVTimer(\"RunTime\"); ");
    script += BuildSaveDatabaseScript();
    if (CZV_SynthesizeDataOptions* synthesis = GetSynthesizeDataOptions(); synthesis && GetBoolProperty(kSynthesizeDataKey))
        script += synthesis->GetScript();
    if (CZV_ExportDataOptions* exportOptions = GetExportDataOptions(); exportOptions && GetBoolProperty(kExportFCSKey))
        script += exportOptions->GetScript();
    return script;
}
