// The per-file analysis script of the state-model batch level: the level's options handed to the
// script builder of the batch (StateModel/Batch/PerFileScript.h).
#include "App/ZorvaneFunction.h"

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "StateModel/Batch/PerFileScript.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Export/ZV_ExportDataOptions.h"
#include "StateModel/Export/ZV_SynthesizeDataOptions.h"

namespace {

// The document request of the model document's class: the application answers it with the
// model document.
constexpr qint64 kModelDocumentRequest = CZV_CellTypeMap::s_commandBase + 0;

}  // namespace

QString CZorvaneFunction::BuildOpenTemplateScript()
{
    return zv::batch::OpenTemplateStatement(GetIntProperty(kOpenDocumentKey), GetOpenDocumentOptions());
}

QString CZorvaneFunction::BuildSaveDocumentScript()
{
    return GetBoolProperty(kSaveDocumentKey) ? zv::batch::SaveDocumentStatement(GetSaveDocumentOptions()) : QString();
}

QString CZorvaneFunction::BuildSavePDFScript()
{
    return GetBoolProperty(kSavePDFKey) ? zv::batch::SavePDFStatements(GetSavePDFOptions()) : QString();
}

QString CZorvaneFunction::BuildSaveImagesScript()
{
    return GetBoolProperty(kSaveSelectedImagesKey) ? zv::batch::SaveImagesStatement(GetSaveSelectedImagesOptions())
                                                   : QString();
}

QString CZorvaneFunction::BuildSaveDatabaseScript()
{
    return GetBoolProperty(kSaveDatabaseKey) ? zv::batch::SaveDatabaseStatement(GetSaveDatabaseOptions()) : QString();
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
    zv::batch::PerFileChoices choices;
    choices.stopAutoAdvance = GetBoolProperty(kStopAutoAdvanceKey);
    if (choices.stopAutoAdvance)
        return zv::batch::BuildPerFileScript(choices);
    choices.initializeAllCellTypes = GetBoolProperty(kInitializeAllCellTypesKey);
    choices.openDocument = GetIntProperty(kOpenDocumentKey);
    choices.openDocumentOptions = GetOpenDocumentOptions();
    choices.compactFCSFile = GetBoolProperty(kCompactFCSFileKey);
    choices.readFile = GetBoolProperty(kReadFileKey);
    choices.panelTube = GetIntProperty(kPanelTubeOptionsKey);
    choices.autoAnalyzeData = GetBoolProperty(kAutoAnalyzeDataKey);
    choices.showRarePopulations = GetBoolProperty(kShowRarePopulationsKey);
    choices.replayAllData = GetBoolProperty(kReplayAllDataKey);
    choices.createMap = GetBoolProperty(kCreateMapKey);
    choices.normalizeData = GetBoolProperty(kNormalizeDataKey);
    choices.exportData = GetIntProperty(kExportDataKey);
    choices.pauseAndContinue = GetBoolProperty(kPauseAndContinueKey);
    choices.printReport = GetBoolProperty(kPrintReportKey);
    if (GetBoolProperty(kSaveDocumentKey))
        choices.saveDocumentOptions = GetSaveDocumentOptions();
    choices.modelTracksStatistics = ModelTracksStatistics();
    if (GetBoolProperty(kSavePDFKey))
        choices.savePDFOptions = GetSavePDFOptions();
    if (GetBoolProperty(kSaveSelectedImagesKey))
        choices.saveImagesOptions = GetSaveSelectedImagesOptions();
    if (GetBoolProperty(kSaveDatabaseKey))
        choices.saveDatabaseOptions = GetSaveDatabaseOptions();
    if (CZV_SynthesizeDataOptions* synthesis = GetSynthesizeDataOptions(); synthesis && GetBoolProperty(kSynthesizeDataKey))
        choices.synthesisScript = synthesis->GetScript();
    if (CZV_ExportDataOptions* exportOptions = GetExportDataOptions(); exportOptions && GetBoolProperty(kExportFCSKey))
        choices.exportScript = exportOptions->GetScript();
    return zv::batch::BuildPerFileScript(choices);
}
