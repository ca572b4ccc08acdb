#include "StateModel/Batch/PerFileScript.h"

#include "Utilities/ScriptQuoting.h"
#include "filesystem/CFileIOOptions.h"

#include <QtCore/QFileInfo>

namespace zv::batch {

namespace {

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

// The location statements of one document statement: the statement in front of the target and
// the target argument, by the child's location option.
struct Target
{
    QString before;
    QString argument;
};

// False for a location option outside the four known ones.
bool ResolveTarget(CFileIOOptions* options, bool allowMissing, bool folderAsTarget, Target& target)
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

}  // namespace

QString OpenTemplateStatement(qint32 openDocument, CFileIOOptions* options)
{
    if (openDocument == kResetDocument)
        return QStringLiteral("ResetDocument();");
    Target target;
    if (openDocument != kOpenTemplate || !options || !ResolveTarget(options, false, false, target))
        return QString();
    return target.before + QStringLiteral("OpenTemplateDocument(") + target.argument + QLatin1Char(',')
           + ShowArgument(options) + QStringLiteral(");");
}

QString SaveDocumentStatement(CFileIOOptions* options)
{
    Target target;
    if (!options || !ResolveTarget(options, true, false, target))
        return QString();
    return target.before + QStringLiteral("SaveDocument(") + target.argument + QLatin1Char(',') + ShowArgument(options)
           + QLatin1Char(',') + ReplaceArgument(options) + QStringLiteral(");");
}

QString SavePDFStatements(CFileIOOptions* options)
{
    Target target;
    if (!options || !ResolveTarget(options, true, false, target))
        return QString();
    const QString arguments = target.argument + QLatin1Char(',') + ShowArgument(options) + QLatin1Char(',')
                              + ReplaceArgument(options);
    return target.before + QStringLiteral("ActivateTab(\"CellTypes\"); SavePDF(") + arguments
           + QStringLiteral(",\"SavePDF\");") + QStringLiteral("ActivateTab(\"Report\"); SaveReportPDF(") + arguments
           + QStringLiteral(");");
}

QString SaveImagesStatement(CFileIOOptions* options)
{
    Target target;
    if (!options || !ResolveTarget(options, true, true, target))
        return QString();
    return target.before + QStringLiteral("SaveAllSelectedImages(") + target.argument + QLatin1Char(',')
           + ShowArgument(options) + QLatin1Char(',') + ReplaceArgument(options) + QStringLiteral(");");
}

QString SaveDatabaseStatement(CFileIOOptions* options)
{
    Target target;
    if (!options || !ResolveTarget(options, true, false, target))
        return QString();
    // A specified target file is a complete name: no extension is added to it.
    const bool completeName = options->GetIntProperty(CFileIOOptions::kFileIOOptionsKey) == CFileIOOptions::TargetFile;
    return target.before + QStringLiteral("ExportBatchDatabase(") + target.argument
           + (completeName ? QStringLiteral(",\"\",") : QStringLiteral(",\"txt\",")) + ShowArgument(options)
           + QStringLiteral(",\"Single\",\"Add\");");
}

QString BuildPerFileScript(const PerFileChoices& c)
{
    if (c.stopAutoAdvance)
        return QStringLiteral("ProcessBatchToolBarCommand(\"Stop\"); ");

    QString script = QStringLiteral("ZVTimer(\"Start\"); ");
    if (c.initializeAllCellTypes)
        script += QStringLiteral("InitializeCellTypeMap(); ");
    script += OpenTemplateStatement(c.openDocument, c.openDocumentOptions);
    script += QStringLiteral("curFile = GetCurrentFile(); ");
    if (c.compactFCSFile)
        script += QStringLiteral("CompactFCSFile(curFile); ");
    script += QStringLiteral("FCSOpen(curFile,openDataSet); ");
    if (c.openDocument != kDontOpenOrReset && !c.readFile)
        script += QStringLiteral("SynchronizeListModePackets(\"Model\"); ");
    if (c.readFile) {
        script += QStringLiteral("riDizuvi = GetListModeEngine(); riDizuvi.SetDataSet(openDataSet); ");
        script += QStringLiteral("packet = riDizuvi.ProcessFile(); ");
        script += QStringLiteral("SetListModePacket(packet); ");
    }
    // A subsequent tube is prepared before its analysis, the first tube after it.
    const QString panelStatement = QStringLiteral("PanelTubeOptions(%1); ").arg(c.panelTube);
    if (c.panelTube == 2)
        script += panelStatement;
    script += c.autoAnalyzeData ? QStringLiteral("AutoAnalyzeData(); ") : QStringLiteral("AnalyzeData(0); ");
    if (c.panelTube == 1)
        script += panelStatement;
    if (c.showRarePopulations)
        script += QStringLiteral("ShowRarePopulations(); ");
    if (c.replayAllData)
        script += QStringLiteral("ReplayAllData(); ");
    if (c.createMap) {
        script += QStringLiteral("CreateZorvaneMap();");
        script += QStringLiteral("BuildOstrelMaps(\"UPDATE_GRAPHICS\",\"REBUILD\",\"TEMPLATEMODE\");");
    }
    if (c.normalizeData)
        script += QStringLiteral("NormalizeData(); ");
    switch (c.exportData) {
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
    if (c.pauseAndContinue)
        script += QStringLiteral(
            "PauseAndContinue(\"Pause and Continue\",\"Inspect and fix the analysis if necessary.\",20); ");
    if (c.printReport)
        script += QStringLiteral("PrintReport(0);");
    script += SaveDocumentStatement(c.saveDocumentOptions);
    if (c.modelTracksStatistics)
        script += QStringLiteral("SaveTemplateDocument(\"\",\"NoShow\",\"Replace\",\"Reset\");");
    script += SavePDFStatements(c.savePDFOptions);
    script += SaveImagesStatement(c.saveImagesOptions);
    script += QStringLiteral("ZVTimer(\"RunTime\"); ");
    script += SaveDatabaseStatement(c.saveDatabaseOptions);
    script += c.synthesisScript;
    script += c.exportScript;
    return script;
}

}  // namespace zv::batch
