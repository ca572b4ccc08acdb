#include "StateModel/Document/ZV_CellTypeMap.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "Configuration/CConfiguration.h"
#include "Platform/LogCalls.h"
#include "ListModeEngine/CListModeEngine.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CObjectEditors.h"
#include "SmartSystem/CPropertyChoices.h"
#include "SmartSystem/CPropertyEditorFactory.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/FixedChild.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Profiles/ZV_OtherCellType.h"
#include "Utilities/CClock.h"
#include "Utilities/CDoubleValidator.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CIntValidator.h"
#include "mathematics/CStatistics.h"

#include <QtCore/QDateTime>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

using Map = CZV_CellTypeMap;

ZV_REGISTER_PROPERTY_KEY(Map::kAutoAnalysisModeKey, "AutoAnalysisMode", PropertyType::Choice, 1);
ZV_REGISTER_PROPERTY_KEY(Map::kAutoAnalysisOptimizeModelKey, "AutoAnalysisOptimizeModel", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Map::kAutoAnalyzedDateAndTimeKey, "AutoAnalyzedDateAndTime", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kAutoAnalyzedProblemEPsKey, "AutoAnalyzedProblemEPs", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kAutoAnalyzedTemplateNameKey, "AutoAnalyzedTemplateName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kBackgroundAdjustmentsKey, "BackgroundAdjustments", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(Map::kCellTypesColorEventOnKey, "CellTypesColorEventOn", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Map::kChiCalculationModeKey, "ChiCalculationMode", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Map::kCompactCrossOverMatrixKey, "CompactCrossOverMatrix", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(Map::kCompactToFullCompIndiciesKey, "CompactToFullCompIndicies", PropertyType::ByteArray,
                         QByteArray());
ZV_REGISTER_PROPERTY_KEY(Map::kCurrentFCSFileNameKey, "CurrentFCSFileName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kCurrentMethodNameKey, "CurrentMethodName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kDiagnosticModeKey, "DiagnosticMode", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Map::kEditExportKeywordsKey, "EditExportKeywords", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kEnableZoneStatsKey, "EnableZoneStats", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Map::kExportClassificationInfoKey, "ExportClassificationInfo", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Map::kExportModelPathKey, "ExportModelPath", PropertyType::FilePath, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kLockStateIndexFittingKey, "LockStateIndexFitting", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Map::kLockSystemKey, "LockSystem", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Map::kMapDitherDataKey, "MapDitherData", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Map::kMapZeroDataSpreadKey, "MapZeroDataSpread", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Map::kMaximumAccuracyKey, "MaximumAccuracy", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Map::kModelAuthorKey, "ModelAuthor", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kModelAuthorPasswordKey, "ModelAuthorPassword", PropertyType::Password, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kModelPerformanceKey, "ModelPerformance", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Map::kNormalizeDataButtonKey, "NormalizeDataButton", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kNumberOfProcessorsKey, "NumberOfProcessors", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Map::kOpenProtocolNameKey, "OpenProtocolName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kOverallCombinedResponseVariableKey, "OverallCombinedResponseVariable", PropertyType::Real,
                         0.0);
ZV_REGISTER_PROPERTY_KEY(Map::kOverallDegreeOfUniformityKey, "OverallDegreeOfUniformity", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Map::kPercentUnclassifiedKey, "PercentUnclassified", PropertyType::Real, 0.0);
ZV_REGISTER_PROPERTY_KEY(Map::kProbabilityTableOptionsKey, "ProbabilityTableOptions", PropertyType::Choice, 0);
ZV_REGISTER_PROPERTY_KEY(Map::kProtocolNameKey, "ProtocolName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kSavedProgramVersionKey, "SavedProgramVersion", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kSerializeAssociatedFileIDsKey, "SerializeAssociatedFileIDs", PropertyType::ByteArray,
                         QByteArray());
ZV_REGISTER_PROPERTY_KEY(Map::kSerializeStatFileIDsKey, "SerializeStatFileIDs", PropertyType::ByteArray, QByteArray());
ZV_REGISTER_PROPERTY_KEY(Map::kSpecimenKeywordKey, "SpecimenKeyword", PropertyType::Text,
                         QStringLiteral("[OpenedFileName]"));
ZV_REGISTER_PROPERTY_KEY(Map::kSpecimenNameKey, "SpecimenName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kStoredCellTypeIndexKey, "StoredCellTypeIndex", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(Map::kSynthesisThresholdKey, "SynthesisThreshold", PropertyType::Integer, 200);
ZV_REGISTER_PROPERTY_KEY(Map::kTemplateNameKey, "TemplateName", PropertyType::Text, QString());
// The default becomes the time of the first construction.
ZV_REGISTER_PROPERTY_KEY(Map::kTemplateVersionDateStampKey, "TemplateVersionDateStamp", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Map::kTotalAnalyzedEventsKey, "TotalAnalyzedEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Map::kTotalCellTypeEventsKey, "TotalCellTypeEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Map::kTotalEventsInFileKey, "TotalEventsInFile", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Map::kTotalUnclassifiedEventsKey, "TotalUnclassifiedEvents", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(Map::kTrackStatisticsKey, "TrackStatistics", PropertyType::Switch, false);

ZV_REGISTER_CLASS(CZV_CellTypeMap, CSmartObject);

namespace {

constexpr qint64 kFileManagerRequest = zv::CommandBaseOf(zv::ClassIdOf("CFCSFileManager")) + 4;
constexpr qint32 kDesiredDataSetKey = zv::KeyIdOf("DesiredDataSet");

void Fail(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = 2;
    packet->m_errorMessage = message;
}

constexpr zv::KeyCaption kMapTexts[] = {
    {Map::kAutoAnalysisModeKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Auto Analysis Mode"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Either incrementally enables cell types during auto analysis, or only works on one cell type at a time (faster).")},
    {Map::kAutoAnalysisOptimizeModelKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Optimize Model"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "If true, auto analysis does an optimize model at the end (default=true). For large models takes a great deal of time.")},
    {Map::kCellTypesColorEventOnKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Color by Gate Combinations"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Turn color by gate combinations on or off for unclassified events."), true},
    {Map::kChiCalculationModeKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Chi Calculation Mode"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Choose the type of chi value (sqrt of chi-square) to calculate.  Used by heat map system.")},
    {Map::kDiagnosticModeKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Diagnostic Mode"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "If true computes a contigency table for diagnostics.")},
    {Map::kEditExportKeywordsKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Edit Export Keywords"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Click to edit keywords added when exporting an FCS file.")},
    {Map::kEnableZoneStatsKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Build Stage Stats - INTERNAL"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Build the tree system that contains information about all cell types, stages, and named Halvex populations.  Default=false.")},
    {Map::kExportClassificationInfoKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Export Classification"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Export the event classification information to exported FCS files.")},
    {Map::kExportModelPathKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Export Model Path"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Remembers the last path that was used to save a model or model data.")},
    {Map::kLockStateIndexFittingKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Lock State Index and SD Fitting - INTERNAL"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Lock all state index and SD fitting.  Useful for processing multiple tubes with common measurements."), true},
    {Map::kLockSystemKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Lock Model"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Lock the model from user editing.  Model author password required."), true},
    {Map::kMapDitherDataKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Dither Data"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "If true, listmode measurements will be dithered when they are read in."), true},
    {Map::kMapZeroDataSpreadKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Zero Data Spread"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "If >0, then zero valued data will be spread with a SD equal to this value. If <=0, option is turned off."), true},
    {Map::kMaximumAccuracyKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Maximum Accuracy"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "If true, system will do an optimize model until density non-uniformity is minimized.")},
    {Map::kModelAuthorKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Model Author"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Name of the author of the model.")},
    {Map::kModelAuthorPasswordKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Model Password"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Password for opening the model for edits.")},
    {Map::kModelPerformanceKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Model Performance"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Average diagonal probability from the cell type contingency table.  Unity is a perfect score.")},
    {Map::kNormalizeDataButtonKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Normalize Data"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Click to edit the normalization system.")},
    {Map::kNumberOfProcessorsKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Number Of Threads"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "The number of threads used in fitting.  If the computer has lots of processors, the more the better.")},
    {Map::kOpenProtocolNameKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Opened Document Name"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Name of the opened document (model)."), true},
    {Map::kOverallDegreeOfUniformityKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Overall Uniformity"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Overall degree of uniformity for all cell type's state index frequency distributions."), true},
    {Map::kPercentUnclassifiedKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Percent Unclassified"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Percent of events unclassified after analyzing the data."), true},
    {Map::kProbabilityTableOptionsKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Model Performance Table"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "The model performance table provides a snapshot of how well the model is working."), true},
    {Map::kProtocolNameKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Document Name"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Name of the current document (model)."), true},
    {Map::kSavedProgramVersionKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Saved Program Version"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Version of the program that last saved this model document."), true},
    {Map::kSpecimenKeywordKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Specimen Keyword"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Enter the specimen title with info keywords embedded in it (e.g. File: [OpenedFileName] )"), true},
    {Map::kSpecimenNameKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Specimen Title"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Specimen title"), true},
    {Map::kSynthesisThresholdKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Synthesis Threshold"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Number of events necessary to include a Halvex stat in the synthesize from analysis routine.")},
    {Map::kTemplateNameKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Template Model"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Name of the template model that was either saved or opened."), true},
    {Map::kTemplateVersionDateStampKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Version Stamp"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Shows the date and time when the template model was saved.")},
    {Map::kTotalAnalyzedEventsKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Total Analyzed Events"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Total number of analyzed events.  All cell types + unclassifieds."), true},
    {Map::kTotalCellTypeEventsKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Total Cell Type Events"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Total number of events in all cell types."), true},
    {Map::kTotalEventsInFileKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Total Events in File"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Total number of events in the last opened file."), true},
    {Map::kTotalUnclassifiedEventsKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Total Unclassified Events"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Total unclassified events"), true},
    {Map::kTrackStatisticsKey, QT_TRANSLATE_NOOP("CZV_CellTypeMap", "Track Statistics"),
     QT_TRANSLATE_NOOP("CZV_CellTypeMap", "If true, system will keep track of the CDP statistics for the loaded model."), true},
};

void SetUpMapDescriptors()
{
    zv::ApplyKeyCaptions("CZV_CellTypeMap", kMapTexts);
    zv::MarkKeysNotifying({kDesiredDataSetKey});
    const auto d = [](qint32 key) { return CPropertyManager::FindPropertyDescriptor(key); };
    const auto choices = [&](qint32 key, const QStringList& texts) {
        if (CPropertyRegisterItem* item = d(key))
            item->SetEditor(CPropertyEditorFactory::CreateChoiceEditor(texts, false, true));
    };
    choices(Map::kAutoAnalysisModeKey, {Map::tr("Sequential"), Map::tr("Independent")});
    choices(Map::kChiCalculationModeKey,
            {Map::tr("No Chi Calculated"), Map::tr("Model Chi"), Map::tr("Obs Chi"), Map::tr("Complete Obs Chi")});
    choices(Map::kProbabilityTableOptionsKey, {Map::tr("Do Not Show Table"), Map::tr("Show Table")});
    if (CPropertyRegisterItem* item = d(Map::kEditExportKeywordsKey))
        item->SetEditor(CPropertyEditorFactory::CreateActionEditor(Map::tr("Edit..."), false));
    if (CPropertyRegisterItem* item = d(Map::kNormalizeDataButtonKey))
        item->SetEditor(CPropertyEditorFactory::CreateActionEditor(Map::tr("Normalize..."), false));
    if (CPropertyRegisterItem* item = d(Map::kMapZeroDataSpreadKey))
        item->SetValidator(new CDoubleValidator(0.0, 3.0, 1));
    if (CPropertyRegisterItem* item = d(Map::kSynthesisThresholdKey))
        item->SetValidator(new CIntValidator(0, 1000));
    if (CPropertyRegisterItem* item = d(Map::kTemplateVersionDateStampKey))
        item->defaultValue = CClock::Instance().Now().toString(Map::DateStampFormat());

    const QString className = QString::fromLatin1(Map::s_className);
    for (const QString& command : Map::CommandNames())
        CActionManager::AddActionName(command, className);
}

}  // namespace

// --- Commands ----------------------------------------------------------------------------------

// The commands are registered with their table ids in ZV_CellTypeMapCommands.cpp.

const QStringList& CZV_CellTypeMap::CommandNames()
{
    static const QStringList names = {
        QStringLiteral("InitializeCellTypeMap"), QStringLiteral("ExecuteModel"),
        QStringLiteral("SetListModePacket"), QStringLiteral("CreateRandomModelData"),
        QStringLiteral("SynthesizeData"), QStringLiteral("AnalyzeData"),
        QStringLiteral("AutoAnalyzeData"), QStringLiteral("EnrichData"),
        QStringLiteral("ReplayAllData"), QStringLiteral("BestFitData"),
        QStringLiteral("GetCellType"), QStringLiteral("ExportModelData"),
        QStringLiteral("ResetDocument"), QStringLiteral("OpenDocument"),
        QStringLiteral("OpenTemplateDocument"), QStringLiteral("SaveDocument"),
        QStringLiteral("SaveTemplateDocument"), QStringLiteral("ShowListModePackets"),
        QStringLiteral("PanelTubeOptions"), QStringLiteral("SynchronizeListModePackets"),
        QStringLiteral("ClusterAnalysis"), QStringLiteral("CTAutoAnalysis"),
        QStringLiteral("CellTypeWizard"), QStringLiteral("MeasurementWizard"),
        QStringLiteral("BenchMarkMapMethods"), QStringLiteral("BuildOstrelMaps"),
    };
    return names;
}

const QString& CZV_CellTypeMap::EditExportKeywordsLine()
{
    static const QString line = QStringLiteral("EditExportKeywords();");
    return line;
}

const QString& CZV_CellTypeMap::NormalizeDataLine()
{
    static const QString line = QStringLiteral("CZV_NormalizeData.EditProperties(); ");
    return line;
}

const QString& CZV_CellTypeMap::UnlockSystemLine()
{
    static const QString line = QStringLiteral("CZorvaneApp.LockSystem(\"Unlock\");");
    return line;
}

// --- Construction ------------------------------------------------------------------------------

CZV_CellTypeMap::CZV_CellTypeMap()
{
    SetUpDocument();
}

CZV_CellTypeMap::CZV_CellTypeMap(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUpDocument();
}

CSmartObject* CZV_CellTypeMap::CreateInstance()
{
    return new CZV_CellTypeMap;
}

void CZV_CellTypeMap::SetUpDocument()
{
    static CFirstConstruction described;
    described.Run(SetUpMapDescriptors);
    InitializeMapFields();
    BuildPropertySheet();
}

void CZV_CellTypeMap::BuildPropertySheet()
{
    ClearProperties();
    const QColor heading = QColor::fromRgba(0xFFA0A0A4u);
    const auto add = [this](qint32 key, qint32 state) {
        return AddProperty(key, state, CEditPropertyItem::PropertyRow);
    };
    constexpr qint32 kReadOnly = CEditPropertyItem::Locked;
    constexpr qint32 kEditable = CEditPropertyItem::Unlocked;
    constexpr qint32 kKept = CEditPropertyItem::Hidden;

    AddNamedProperty(tr("Names and Paths"), QColor(), heading);
    add(kProtocolNameKey, kReadOnly);
    if (CEditPropertyItem* item = add(kFileNameKey, kKept))
        item->options.SetArg(FilePathTypeOptionName(), 1);
    add(kTemplateNameKey, kReadOnly);
    add(kTemplateVersionDateStampKey, kReadOnly);

    AddNamedProperty(tr("Stats"), QColor(), heading);
    for (const qint32 key : {kTotalEventsInFileKey, kTotalAnalyzedEventsKey, kTotalCellTypeEventsKey,
                             kTotalUnclassifiedEventsKey, kPercentUnclassifiedKey, kModelPerformanceKey})
        add(key, kReadOnly);
    if (CEditPropertyItem* item = add(kExportModelPathKey, kKept)) {
        item->options.SetArg(FilePathTypeOptionName(), 0);
        // The folder offered first; the documents folder is not made for it.
        item->options.SetArg(FilePathPromptOptionName(), CFileUtils::GetUserDocumentsFolder(false));
    }

    AddNamedProperty(tr("Author"), QColor(), heading);
    add(kModelAuthorKey, kEditable);
    if (CEditPropertyItem* item = add(kLockSystemKey, kEditable))
        item->takesPartInSystemLock = false;  // the lock can always be lifted again

    AddNamedProperty(tr("Auto Analysis"), QColor(), heading);
    add(kAutoAnalysisModeKey, kEditable);
    AddNamedProperty(tr("Model Performance"), QColor(), heading);
    add(kProbabilityTableOptionsKey, kEditable);
    AddNamedProperty(tr("Other"), QColor(), heading);
    for (const qint32 key : {kMapDitherDataKey, kExportClassificationInfoKey, kMapZeroDataSpreadKey})
        add(key, kEditable);
}

CZV_CellTypeMap::~CZV_CellTypeMap()
{
    CStatistics::FreeErfTable();
    if (GetBoolProperty(kLockSystemKey))
        DelayedSubmit(UnlockSystemLine());
    m_analysisCellTypes.clear();
    m_problems.clear();
}

QPixmap CZV_CellTypeMap::GetClassIcon()
{
    return zv::ClassIcon<CZV_CellTypeMap>();
}

// --- Children ----------------------------------------------------------------------------------

CDumbObject* CZV_CellTypeMap::AddFixedChild(const char* className, const QString& name, const QString& description,
                                            bool fixed)
{
    if (CDumbObject* existing = GetChild(name))
        return existing;
    CIdentificationSystem* made = MakeFixedChild(className, name, description, QString::fromLatin1(s_className));
    auto* child = dynamic_cast<CDumbObject*>(made);
    if (!child) {
        delete made;
        return nullptr;
    }
    if (!fixed)
        child->SetIntProperty(kUserDeletableKey, kDeletable, kSilent);
    if (!AddChild(child)) {
        delete child;
        return nullptr;
    }
    return child;
}

void CZV_CellTypeMap::CreateChildren()
{
    CSmartObject::CreateChildren();
    AddFixedChild("CZV_AllCellTypes", QStringLiteral("AllCellTypes"), QString(), true);
    if (AddFixedChild("CZV_OtherCellType", QStringLiteral("Waste"), QString(), true))
        TakeWasteColor();
    AddFixedChild("CZV_Report", QStringLiteral("Report"), QString(), false);

    if (!GetChild(QStringLiteral("ListModeBuffer"))) {
        auto* buffer = new CSmartListMode(QStringLiteral("ListModeBuffer"), 10000, 5, 5, 5, 5, QString());
        buffer->SetStringProperty(kUserNameKey, tr("Cell Type ListMode Buffer"), kSilent);
        buffer->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        if (!AddChild(buffer))
            delete buffer;
    }
    if (CSmartListMode* buffer = GetListModeBuffer()) {
        SetCurrentPacket(buffer);
        if (CListModeEngine* engine = GetListModeEngine())
            engine->SetCurrentPacket(buffer);
    }

    AddFixedChild("CSmartMinimization", QStringLiteral("SmartMinimization"), QString(), true);
    AddFixedChild("CZV_ExportData", QStringLiteral("ExportData"), QString(), true);
    AddFixedChild("CInfoEquationManager", QStringLiteral("InfoEquationManager"), QString(), true);
    AddFixedChild("CSmartObject", QStringLiteral("Stored Lin Param Equations"), QString(), true);
    AddFixedChild("CZV_TreeManager", QStringLiteral("Zorvane Tree"), tr("Zorvane Tree"), false);
    AddFixedChild("CZV_AllExportKeywords", QStringLiteral("AllExportKeywords"),
                  tr("Keywords to be exported via ExportModelData."), true);
    AddFixedChild("CZV_NormalizeData", QStringLiteral("NormalizeData"), tr("Normalization System"), true);
    AddFixedChild("CAllInformation", QStringLiteral("InfoForModel"), tr("Information for model"), true);
}

void CZV_CellTypeMap::TakeWasteColor()
{
    CZV_OtherCellType* waste = GetWaste();
    if (!waste)
        return;
    const quint32 colour = waste->GetWasteColor();
    if (CZV_AllCellTypes* list = GetAllCellTypes()) {
        if (CZV_CellType* other = list->GetOtherEvents()) {
            other->SetUIntProperty(CZV_CellType::kCellTypeColorKey, colour, kNotifyPartnersOnly);
            other->SyncColorWithFirstStage(true, false);
        }
    }
    if (CListModeEngine* engine = GetListModeEngine())
        engine->SetUIntProperty(CListModeEngine::kNoGateColorKey, colour, kNotifyWhenKeyNotifies);
}

CDumbObject* CZV_CellTypeMap::CreateChild()
{
    return new CZV_CellType(nullptr, QStringLiteral("Cell Type"), QString());
}

CZV_AllCellTypes* CZV_CellTypeMap::GetAllCellTypes() const
{
    return dynamic_cast<CZV_AllCellTypes*>(GetChild(QStringLiteral("AllCellTypes")));
}

CZV_OtherCellType* CZV_CellTypeMap::GetWaste() const
{
    return dynamic_cast<CZV_OtherCellType*>(GetChild(QStringLiteral("Waste")));
}

CSmartListMode* CZV_CellTypeMap::GetListModeBuffer() const
{
    return dynamic_cast<CSmartListMode*>(GetChild(QStringLiteral("ListModeBuffer")));
}

CSmartObject* CZV_CellTypeMap::GetInfoEquationManager() const
{
    return AsTree(GetChild(QStringLiteral("InfoEquationManager")));
}

CSmartListMode* CZV_CellTypeMap::GetEnginePacket(CListModeEngine* engine)
{
    return engine ? engine->GetOwnPacket() : nullptr;
}

CListModeEngine* CZV_CellTypeMap::GetListModeEngine() const
{
    if (auto* engine = dynamic_cast<CListModeEngine*>(m_engine.Get()))
        return engine;
    CSmartObject* application = GetParentObject();
    return application ? dynamic_cast<CListModeEngine*>(application->GetChild(QStringLiteral("ListModeEngine")))
                       : nullptr;
}

CSmartObject* CZV_CellTypeMap::GetFileManager() const
{
    return AsTree(dynamic_cast<CDumbObject*>(m_fileManager.Get()));
}

CSmartObject* CZV_CellTypeMap::GetProjectManager() const
{
    CSmartObject* application = GetParentObject();
    return application ? AsTree(application->GetChild(QStringLiteral("%1 Manager").arg(QStringLiteral("Project"))))
                       : nullptr;
}

CZV_CellType* CZV_CellTypeMap::FindCellTypeByName(const QString& name, bool byUserName) const
{
    const CZV_AllCellTypes* list = GetAllCellTypes();
    if (!list)
        return nullptr;
    for (CDumbObject* child : list->GetChildren()) {
        auto* cellType = dynamic_cast<CZV_CellType*>(child);
        if (!cellType)
            continue;
        const QString own = byUserName ? cellType->GetStringProperty(kUserNameKey) : cellType->GetName();
        if (own.compare(name, Qt::CaseInsensitive) == 0)
            return cellType;
    }
    return nullptr;
}

CZV_CellType* CZV_CellTypeMap::AddNewCellType(const QString& name)
{
    CZV_AllCellTypes* list = GetAllCellTypes();
    if (!list)
        return nullptr;
    auto* cellType = new CZV_CellType(nullptr, name, QString());
    if (!list->AddChild(cellType)) {
        delete cellType;
        return nullptr;
    }
    return cellType;
}

bool CZV_CellTypeMap::DeleteCellTypeByName(const QString& name)
{
    CZV_AllCellTypes* list = GetAllCellTypes();
    return list && list->DeleteChildByName(name, true, true);
}

CZV_CellType* CZV_CellTypeMap::GetActiveCellType() const
{
    const CZV_AllCellTypes* list = GetAllCellTypes();
    if (!list || m_activeCellTypeIndex < 0 || m_activeCellTypeIndex >= list->GetChildCount())
        return nullptr;
    return dynamic_cast<CZV_CellType*>(list->GetChildAt(m_activeCellTypeIndex));
}

// --- Communications and action buttons ----------------------------------------------------------

void CZV_CellTypeMap::CreateAllCommunications()
{
    CSmartObject* application = GetParentObject();
    if (!application || !GetRoot())
        return;
    if (auto* engine = dynamic_cast<CListModeEngine*>(application->GetChild(QStringLiteral("ListModeEngine")))) {
        m_engine.Set(engine);
        if (!engine->HasNotify(this, CListModeEngine::s_commandBase))
            CIRegisterNotify(engine, CListModeEngine::s_commandBase, kAliasSameAsId, 10);
    }
    if (!CArchive::IsArchiveActive()) {
        if (auto* configuration = dynamic_cast<CConfiguration*>(GetConfiguration())) {
            for (const qint32 key : {kSpecimenKeywordKey, kExportClassificationInfoKey, kSynthesisThresholdKey})
                configuration->AddPreference(key, this, QStringLiteral("General"), 1, QString(), QString(), false,
                                             QString());
        }
    }
    CDataTransfer request;
    if (SendRequest(kFileManagerRequest, &request)) {
        if (const QVariant* answer = request.GetArg(QStringLiteral("FCS File Manager")))
            m_fileManager.Set(::FindLiveObject<CSmartObject>(*answer));
    }
    CSmartObject::CreateAllCommunications();
}

void CZV_CellTypeMap::PrepareEditProperties(CEditProperties* dialog)
{
    CSmartObject::PrepareEditProperties(dialog);
    // The packet size is the engine's setting, edited here beside the model's own.
    CListModeEngine* engine = GetListModeEngine();
    if (engine && !FindPropertyItem(CListModeEngine::kNumPacketEventsKey))
        AddProperty(CListModeEngine::kNumPacketEventsKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow,
                    engine);
    // The dialog is a window of the widgets layer; its title is set as the window property it is.
    if (auto* window = dynamic_cast<QObject*>(dialog))
        window->setProperty("windowTitle", tr("Edit Model Properties"));
}

void CZV_CellTypeMap::OnActionProperty(qint32 propertyId)
{
    if (propertyId == kEditExportKeywordsKey)
        DelayedSubmit(EditExportKeywordsLine());
    else if (propertyId == kNormalizeDataButtonKey)
        DelayedSubmit(NormalizeDataLine());
}

// --- Packets -----------------------------------------------------------------------------------

CSmartListMode* CZV_CellTypeMap::GetCurrentPacket() const
{
    return dynamic_cast<CSmartListMode*>(m_currentPacket.Get());
}

void CZV_CellTypeMap::SetCurrentPacket(CSmartListMode* packet)
{
    m_currentPacket.Set(packet);
}

void CZV_CellTypeMap::AttachListModePacket(CDataTransfer* packet)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    if (!argument || argument->isNull()) {
        Fail(packet, tr("SetListModePacket must have the address of the listmode packet as the first argument."));
        return;
    }
    CActionManager* object = ::FindLiveObject<CActionManager>(*argument);
    if (!object) {
        Fail(packet, tr("Address of listmode packet not correct."));
        return;
    }
    CSmartListMode* attached = ::FindLiveObject<CSmartListMode>(*argument);
    if (!attached) {
        Fail(packet, tr("Object was found but it is not a CSmartListMode object."));
        return;
    }
    SetCurrentPacket(attached);
    CListModeEngine* engine = GetListModeEngine();
    CSmartListMode* buffer = GetListModeBuffer();
    if (engine && buffer && attached != buffer && attached == GetEnginePacket(engine))
        buffer->ReallocateAll(attached);
}

void CZV_CellTypeMap::SyncListModePackets(CDataTransfer* packet)
{
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    if (!argument || argument->isNull()) {
        Fail(packet, tr("SynchronizeListModePackets requires a parameter (e.g. Model or ListModeEngine)"));
        return;
    }
    const QString word = argument->toString().trimmed().toUpper();
    CListModeEngine* engine = GetListModeEngine();
    if (word == QLatin1String("MODEL")) {
        CSmartListMode* buffer = GetListModeBuffer();
        if (buffer && GetCurrentPacket() != buffer)
            SetCurrentPacket(buffer);
        if (engine && buffer)
            engine->SetCurrentPacket(buffer);
        return;
    }
    if (word == QLatin1String("LISTMODEENGINE")) {
        if (engine) {
            engine->ActivateOwnPacket();
            SetCurrentPacket(GetEnginePacket(engine));
        }
        return;
    }
    Fail(packet, tr("SynchronizeListModePackets parameter should be either Model or ListModeEngine."));
}

void CZV_CellTypeMap::ShowListModePacketTable(CDataTransfer* /*packet*/)
{
    const auto show = [this](CSmartListMode* shown, const QString& name) {
        const QString title = (shown == GetCurrentPacket() ? QStringLiteral("(active)") : QString()) + name;
        shown->DumpStatus(title, 0, 200);
        shown->Edit(true, nullptr);
    };
    if (CSmartListMode* buffer = GetListModeBuffer())
        show(buffer, tr("Internal Map Packet"));
    if (CSmartListMode* own = GetEnginePacket(GetListModeEngine()))
        show(own, tr("Internal Engine Packet"));
}
