// The merge run of CZV_ExportData: the set-up of the export data set, the passes over the input
// files, the engine's notifications that classify and sample each packet into the export, the
// export keywords and the new file.

#include "StateModel/Export/ZV_ExportData.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/ListModeKernels.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CWidgetServices.h"
#include "StateModel/Export/MergeKernels.h"
#include "StateModel/Export/ModelDocumentAccess.h"
#include "StateModel/Export/ZV_AllExportParameters.h"
#include "StateModel/Export/ZV_ExportParameter.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CUtils.h"
#include "Utilities/UserAbort.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSParameter.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <cstring>

using Export = CZV_ExportData;
using Parameter = CZV_ExportParameter;

namespace {

constexpr quint32 kSilent = CPropertyManager::kSilent;
constexpr qint64 kStatusBarRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 0;

const char* const kModeNames[] = {"Concatenate Files", "Titration Mode", "Auto Create Model", "Use Existing Model",
                                  "Use No Model"};

CFCSParameter* AddOutputParameter(CAllFCSParameters* parameters, const QString& shortName, const QString& longName,
                                  double resolution)
{
    CFCSParameter parameter;
    parameter.SetStringProperty(CFCSParameter::kShortNameKey, shortName, kSilent);
    parameter.SetStringProperty(CFCSParameter::kLongNameKey, longName, kSilent);
    parameter.SetDoubleProperty(CFCSParameter::kResolutionKey, resolution, kSilent);
    parameter.SetDoubleProperty(CFCSParameter::kLogDecadesKey, 0.0, kSilent);
    parameter.SetIntProperty(CFCSParameter::kNumberOfBytesKey, 4, kSilent);
    return parameters->AddParameterCopy(&parameter);
}

}  // namespace

// --- Helpers ---------------------------------------------------------------------------------------

void CZV_ExportData::Status(const QString& text)
{
    ShowStatusText(text);
}

void CZV_ExportData::SetProgress(qint32 value)
{
    CWidgetServices::SetProgressValue(m_progress.data(), value);
}

QString CZV_ExportData::MakeMergedFileName(const QString& folder) const
{
    if (m_files.isEmpty())
        return QString();
    return zv::merge::MergedFileName(folder, m_files.first(), m_files.last(),
                                     [](const QString& path) { return QFileInfo::exists(path); });
}

// --- The run ---------------------------------------------------------------------------------------

void CZV_ExportData::RunMerge()
{
    m_lastWritten.clear();
    m_runFailure.clear();
    if (!PrepareMergedFile())
        return;
    if (GetIntProperty(kExportModeKey) == kTitration)
        TitrateFiles();
    else
        MergeFiles();
    // A run that wrote no file says why, not that it finished.
    Status(m_runFailure.isEmpty() ? tr("Finished processing the files...") : m_runFailure);
    ReleaseRun();
}

void CZV_ExportData::ReleaseRun()
{
    delete m_abortBox.data();
    delete m_progress.data();
    if (m_linkedToEngine) {
        if (CListModeEngine* engine = Engine()) {
            RemoveNotify(engine, CListModeEngine::s_commandBase);
            engine->SetNotifyPartners(true);
            engine->ActivateOwnPacket();
            engine->SetDataSetObject(nullptr);
        }
        m_linkedToEngine = false;
    }
    if (CDumbObject* doping = GetChild(QStringLiteral("Doping Data Packet")))
        RemoveChild(doping);
    for (CFCSFileManager** manager : {&m_import, &m_export}) {
        if (*manager) {
            (*manager)->CloseDevice();
            RemoveChild(*manager);
            *manager = nullptr;
        }
    }
    m_buffer.reset();
    m_columnsSource = nullptr;
    m_columnRuns.clear();
    m_dataSet = nullptr;
    m_parameters = nullptr;
    m_dictionary = nullptr;
    m_data = nullptr;
    m_keywordParameter = nullptr;
    m_keywordValues.clear();
}

bool CZV_ExportData::PrepareMergedFile()
{
    const auto model = Model();
    m_fileCount = qint32(m_files.size());
    CListModeEngine* engine = model ? model->Engine() : nullptr;
    CAllCommonParameters* database = model ? model->ParameterDatabase() : nullptr;
    CZV_AllExportParameters* all = GetAllExportParameters();
    if (m_fileCount < 1 || !model || !engine || !all) {
        m_runFailure = tr("There is nothing to merge.");
        return false;
    }
    ResetUserAbort();

    // The progress bar and the abort box go into the main window's status bar when there is one.
    CDataTransfer reply;
    SendRequest(kStatusBarRequest, &reply);
    const QVariant* address = reply.GetArg(CDataTransfer::ReturnName());
    if (QWidget* bar = address ? CWidgetServices::WidgetAt(address->toULongLong()) : nullptr)
        m_progress = CWidgetServices::AddProgressBar(bar, m_fileCount);

    m_import = new CFCSFileManager(QStringLiteral("Import FCS"), QStringLiteral("Import file manager"));
    m_import->SetStringProperty(CFCSFileManager::kIDPrefixKey, QStringLiteral("I"), kSilent);
    m_export = new CFCSFileManager(QStringLiteral("Export FCS"), QStringLiteral("Export file manager"));
    m_export->SetStringProperty(CFCSFileManager::kIDPrefixKey, QStringLiteral("X"), kSilent);
    for (CFCSFileManager** manager : {&m_import, &m_export}) {
        if (!AddChild(*manager)) {
            delete *manager;
            *manager = nullptr;
        }
    }
    if (!m_import || !m_export) {
        ReleaseRun();
        return false;
    }

    CIRegisterNotify(engine, CListModeEngine::s_commandBase, CListModeEngine::s_commandBase, 10);
    m_linkedToEngine = true;
    engine->ActivateOwnPacket();
    CSmartListMode* own = engine->GetOwnPacket();
    model->SetCurrentPacket(own);
    const qint32 rows = own ? std::max(own->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey), 1) : 1;

    CAllFCSDataSets* dataSets = m_export->GetAllDataSets();
    m_dataSet = dataSets && dataSets->GetDataSetCount() > 0 ? dataSets->GetDataSet(0) : nullptr;
    if (!m_dataSet) {
        ReleaseRun();
        return false;
    }
    m_dataSet->CreateChildren();
    m_dataSet->SetIntProperty(CFCSDataSet::kEventsPerBufferKey, rows, CPropertyManager::kNotifyWhenKeyNotifies);
    m_parameters = m_dataSet->GetParameters();
    m_parameters->RemoveAllParameters();
    m_parameters->SetIntProperty(CAllFCSParameters::kDataModeKey, CAllFCSParameters::kModeList,
                                 CPropertyManager::kNotifyWhenKeyNotifies);
    m_parameters->SetIntProperty(CAllFCSParameters::kDataTypeKey, CAllFCSParameters::kTypeFloat,
                                 CPropertyManager::kNotifyWhenKeyNotifies);

    // The selected measurements, in child order; the choices go back into the database.
    qint32 column = 0;
    for (CDumbObject* child : all->GetChildren()) {
        auto* parameter = dynamic_cast<Parameter*>(child);
        if (!parameter)
            continue;
        CCommonParameter* entry = database ? database->FindParameter(parameter->GetName()) : nullptr;
        if (!entry) {
            LogMessage(QStringLiteral("Merge: the measurement \"%1\" is no longer in the parameter database and is "
                                      "left out.")
                           .arg(parameter->GetName()),
                       kLogBasic);
            continue;
        }
        entry->SetBoolProperty(CCommonParameter::kAutoMergeParameterKey,
                               parameter->GetBoolProperty(Parameter::kExportParamUseAsMergingParameterKey), kSilent);
        const bool selected = parameter->GetBoolProperty(Parameter::kExportParamSelectionOnKey);
        entry->SetBoolProperty(CCommonParameter::kAutoSelectParameterKey, selected, kSilent);
        if (!selected)
            continue;
        parameter->SetIntProperty(Parameter::kExportParamParameterIndexKey, column++, kSilent);
        AddOutputParameter(m_parameters, entry->GetStringProperty(CCommonParameter::kShortParamNameKey),
                           entry->GetStringProperty(CCommonParameter::kLongParamNameKey),
                           parameter->GetDoubleProperty(Parameter::kExportParamHighestResolutionKey));
    }
    // Export parameters left unselected or without an entry keep no column of this run.
    for (CDumbObject* child : all->GetChildren()) {
        auto* parameter = dynamic_cast<Parameter*>(child);
        if (parameter && !(parameter->GetBoolProperty(Parameter::kExportParamSelectionOnKey) && database &&
                           database->FindParameter(parameter->GetName())))
            parameter->SetIntProperty(Parameter::kExportParamParameterIndexKey, -1, kSilent);
    }

    m_fileIndexColumn = -1;
    if (GetBoolProperty(kExportFileIndexKey)) {
        m_fileIndexColumn = m_parameters->GetParameterCount();
        AddOutputParameter(m_parameters, QStringLiteral("FileIndex"), QStringLiteral(" "),
                           zv::merge::FileIndexResolution(m_fileCount, GetBoolProperty(kExportMakeResPowerOfTwoKey)));
    }
    m_keywordColumn = -1;
    m_keywordParameter = nullptr;
    const QString keyword = GetStringProperty(kExportKeywordKey);
    if (GetBoolProperty(kExportKeywordModeKey) && !keyword.isEmpty()) {
        m_keywordColumn = m_parameters->GetParameterCount();
        m_keywordParameter = AddOutputParameter(m_parameters, keyword, QStringLiteral(" "), 1024.0);
        m_keywordMaximum = 0.0f;
        m_keywordValues.assign(GetBoolProperty(kExportKeywordValueContinuousKey) ? std::size_t(m_fileCount) : 0, 0.0f);
    }
    SetBoolProperty(kExportCellTypeIndexKey, false, kSilent);

    m_buffer = std::make_unique<CFloatBuffer>(rows, std::max(m_parameters->GetParameterCount(), 1));
    CDictionaryKeywords* recognition = m_export->GetDictionaryKeywords();
    m_dictionary = recognition ? recognition->IdentifyCytometer(QString(), QString(), m_dataSet) : nullptr;
    m_data = dynamic_cast<CFCSListData*>(m_dataSet->GetData());
    if (!m_dictionary || !m_data || m_parameters->GetParameterCount() < 1) {
        m_runFailure = tr("No measurement is selected for the merged file.");
        Status(m_runFailure);
        ReleaseRun();
        return false;
    }
    const qint32 sampleSize = GetIntProperty(kExportSampleSizeKey);
    m_dictionary->SetTotalEvents(sampleSize < 1 ? GetIntProperty(kExportTotalEventsKey) : sampleSize * m_fileCount);
    bool writing = false;
    try {
        // The event rows are laid out by the parameter keywords.
        m_parameters->WriteKeywords(m_dictionary);
        writing = m_data->BeginFloatWrite(m_buffer.get());
    } catch (int code) {
        writing = false;
    }
    if (!writing) {
        m_runFailure = tr("The merged file cannot be written.");
        Status(m_runFailure);
        ReleaseRun();
        return false;
    }
    m_eventsWritten = 0;

    if (QStatusBar* bar = GetStatusBar()) {
        CWidgetServices::StatusCheckBox box;
        box.text = tr("Abort Merge");
        box.toolTip = tr("Check to abort merging process.  May take a moment to register.");
        box.maximumWidth = 100;
        box.permanent = true;
        box.context = this;
        box.toggled = [this](bool) { OnAbortMerge(); };
        m_abortBox = CWidgetServices::AddStatusCheckBox(bar, box);
    }
    return true;
}

bool CZV_ExportData::ReadFile(qint32 index, bool keywordColumn, qint32 pass)
{
    CListModeEngine* engine = Engine();
    CAllCommonParameters* database = Database();
    const QString path = m_files.at(index);
    const QString name = QFileInfo(path).fileName();
    if (!engine || !m_import->OpenFile(path)) {
        // A merged file that silently lacks one of its inputs is worse than none.
        m_runFailure = tr("The file %1 cannot be opened; nothing was merged.").arg(path);
        Status(m_runFailure);
        LogMessage(m_runFailure, kLogBasic);
        return false;
    }
    if (IsUserAbortSet())
        return false;
    CFCSDataSet* dataSet = m_import->GetCurrentDataSet();
    engine->SetDataSetObject(dataSet);
    if (keywordColumn) {
        const CFCSKeywords* text = dataSet ? dataSet->GetTextKeywords() : nullptr;
        double number = 0.0;
        CUtils::SplitTrailingNumber(
            text ? text->GetKeywordValue(GetStringProperty(kExportKeywordKey), QStringLiteral("0.0")) : QStringLiteral("0.0"),
            number);
        m_keywordValue = float(number);
        if (pass == 0) {
            m_keywordMaximum = std::max(m_keywordMaximum, m_keywordValue);
            if (index < qint32(m_keywordValues.size()))
                m_keywordValues[std::size_t(index)] = m_keywordValue;
        }
    }
    engine->SetNotifyPartners(false);
    Status(tr("Pass: %1 Reading %2").arg(pass).arg(name));
    engine->ProcessAllPackets();
    if (IsUserAbortSet())
        return false;
    if (database)
        database->UpdateLiveParameters(engine);
    if (IsUserAbortSet())
        return false;
    engine->SetNotifyPartners(true);
    Status(tr("Pass: %1 Working on %2").arg(pass).arg(name));
    engine->ProcessAllPackets();
    return !IsUserAbortSet();
}

void CZV_ExportData::MergeFiles()
{
    if (IsUserAbortSet())
        return;
    const bool keywordColumn = m_keywordColumn >= 0;
    const qint32 passes = keywordColumn ? 2 : 1;
    for (m_pass = 0; m_pass < passes; ++m_pass) {
        for (qint32 i = 0; i < m_fileCount; ++i) {
            SetProgress(i);
            m_fileIndex = i;
            m_fileIndexValue = 2 * i + 1;
            m_prePass = m_pass == 0 && passes == 2;
            if (!ReadFile(i, keywordColumn, m_pass))
                return;
        }
    }
    if (IsUserAbortSet())
        return;
    if (keywordColumn)
        SetKeywordResolution();
    FinishFile(-1);
}

void CZV_ExportData::SetKeywordResolution()
{
    const bool continuous = GetBoolProperty(kExportKeywordValueContinuousKey);
    const qint32 resolution = zv::merge::KeywordResolution(m_keywordMaximum, m_keywordStep,
                                                           continuous && !m_keywordValues.empty(),
                                                           GetBoolProperty(kExportMakeResPowerOfTwoKey));
    m_keywordValues.clear();
    if (m_keywordParameter)
        m_keywordParameter->SetDoubleProperty(CFCSParameter::kResolutionKey, resolution, kSilent);
}

bool CZV_ExportData::FinishFile(qint32 dopingEvents)
{
    try {
        m_parameters->WriteKeywords(m_dictionary);
        m_dictionary->SetTotalEvents(qint32(m_eventsWritten));
        const qint64 bytesPerEvent = m_parameters->GetNumBytesForAllParameters() > 0
                                         ? m_parameters->GetNumBytesForAllParameters()
                                         : qint64(sizeof(float)) * m_parameters->GetParameterCount();
        m_dataSet->GetConfig()->GetSection(CFCSConfig::DATA)->SetOffsets(0, bytesPerEvent * m_eventsWritten - 1);
    } catch (int code) {
        m_runFailure = tr("The merged file cannot be written.");
        return false;
    }
    WriteExportKeywords();
    if (dopingEvents >= 0)
        m_dataSet->GetTextKeywords()->SetKeyword(QStringLiteral("ZVNumDopingEvents"), QString::number(dopingEvents),
                                                 true, true);
    QString folder = GetStringProperty(kExportDataPathKey);
    CFileUtils::NormalizeFolderPath(folder, true);
    const QString path = MakeMergedFileName(folder);
    if (IsUserAbortSet() && dopingEvents < 0)
        return false;
    const bool saved = m_export->SaveFile(path) == 0;
    m_export->CloseDevice();
    if (saved)
        m_lastWritten = path;
    else
        m_runFailure = tr("The merged file %1 cannot be written.").arg(path);
    return saved;
}

void CZV_ExportData::WriteExportKeywords()
{
    CFCSKeywords* text = m_dataSet ? m_dataSet->GetTextKeywords() : nullptr;
    if (!text)
        return;
    const qint32 mode = GetIntProperty(kExportModeKey);
    if (mode == kAutoCreateModel)
        text->SetKeyword(QStringLiteral("ZVExportData"),
                         zv::merge::ExportDataText(GetIntProperty(kExportAutoCreateStateResolutionKey),
                                                   GetDoubleProperty(kExportAutoCreateSDKey)),
                         true, true);
    text->SetKeyword(QStringLiteral("ZVExportFiles"), m_files.join(QLatin1Char(',')), true, true);
    text->SetKeyword(QStringLiteral("ZVExportMode"),
                     mode >= 0 && mode < qint32(std::size(kModeNames)) ? QString::fromLatin1(kModeNames[mode]) : QString(),
                     true, true);
    const QString keyword = GetStringProperty(kExportKeywordKey);
    if (GetBoolProperty(kExportKeywordModeKey) && !keyword.isEmpty())
        text->SetKeyword(QStringLiteral("ZVExportKeyword"), keyword, true, true);
    const CAppInfo* info = GetAppInfo();
    const QString shortName = info ? info->GetAppShortName() : QString();
    text->SetKeyword(QStringLiteral("CREATOR"), shortName, true, true);
    text->SetKeyword(QStringLiteral("$CYT"), shortName, true, true);
    text->SetKeyword(QStringLiteral("ZVExportCommonParams"), QString(), true, true);
}

// --- The engine's notifications --------------------------------------------------------------------

bool CZV_ExportData::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id != CListModeEngine::s_commandBase || !m_linkedToEngine)
        return CSmartObject::OnNotify(sender, id, code, packet);
    CListModeEngine* engine = Engine();
    const auto model = Model();
    switch (code) {
    case CListModeEngine::kRunStarted: {
        m_fileEventsWritten = 0;
        m_fileTotal = engine ? engine->GetIntProperty(CListModeEngine::kTotalNumberOfEventsKey) : 0;
        m_samplingStep = zv::merge::SamplingStep(m_fileTotal, GetIntProperty(kExportSampleSizeKey));
        m_samplingCarry = 0.0;
        m_passesInRun = 0;
        // The columns follow the live measurements of the file.
        m_columnsSource = nullptr;
        m_analysisPrepared =
            model && (m_prePass ? model->InitializeAnalysis() : model->PrepareExternalClassification()) == 0;
        return true;
    }
    case CListModeEngine::kPassStarted:
        ++m_passesInRun;
        return true;
    case CListModeEngine::kPacketDone:
        WritePacketEvents();
        return true;
    case CListModeEngine::kRunFinished:
        if (m_analysisPrepared && model) {
            if (m_prePass) {
                if (GetIntProperty(kExportModeKey) == kAutoCreateModel && GetBoolProperty(kExportAutoCalculateKey) &&
                    m_fileIndex == 0)
                    OptimizeResolution();
                else
                    model->ClassifyAllEvents();
                model->FinishAnalysis();
            } else {
                model->UpdateTotals();
            }
        }
        m_analysisPrepared = false;
        return true;
    case CListModeEngine::kPassEnded:
        return true;
    default:
        return CSmartObject::OnNotify(sender, id, code, packet);
    }
}

void CZV_ExportData::WritePacketEvents()
{
    // A second pass of the same run would write the file's events twice.
    if (!m_analysisPrepared || m_prePass || m_passesInRun > 1)
        return;
    CListModeEngine* engine = Engine();
    const auto model = Model();
    CSmartListMode* current = engine ? engine->GetStore() : nullptr;
    if (!current || !model)
        return;
    Status(tr("Classifying the data for %1").arg(QFileInfo(m_files.value(m_fileIndex)).fileName()));
    model->ClassifyAdditionalEvents();

    // The sampled rows are read from the packet itself: all of them at a step of one, else the
    // rows the step picks, whose positions carry on from the file's previous packet.
    const qint64 used = current->GetUsedRows();
    qint64 taken = 0;
    const qint32* rows = nullptr;
    if (m_samplingStep == 1.0 && m_samplingCarry == 0.0) {
        taken = std::max<qint64>(used, 0);
    } else {
        m_sampledRows.clear();
        m_sampledRows.reserve(std::size_t(std::max<qint64>(0, qint64(double(used) / m_samplingStep) + 2)));
        zv::lm::SampleRows(m_samplingStep, used, used, m_samplingCarry, taken,
                           [this](qint64 s, qint64) { m_sampledRows.push_back(qint32(s)); });
        rows = m_sampledRows.data();
    }

    qint64 k = taken;
    const qint32 sampleSize = GetIntProperty(kExportSampleSizeKey);
    if (sampleSize > 0 && m_fileEventsWritten + k > sampleSize)
        k = sampleSize - m_fileEventsWritten;
    if (k <= 0)
        return;
    // A packet larger than the buffer (the engine's rows follow the file read last) goes
    // through the buffer a buffer's worth at a time, so that no sampled event is dropped.
    const qint64 before = m_eventsWritten;
    AppendEventRows(current, 0, qint32(k) - 1, rows);
    m_fileEventsWritten += m_eventsWritten - before;
}

bool CZV_ExportData::PrepareColumns(CSmartListMode* source)
{
    const qint32 group = source ? source->GetCompensatedIndex() : -1;
    if (source && source == m_columnsSource && group == m_columnsGroup)
        return !m_columnRuns.empty();
    m_columnsSource = source;
    m_columnsGroup = group;
    m_columnRuns.clear();
    m_rowsCovered = false;
    CAllCommonParameters* database = Database();
    const CZV_AllExportParameters* all = GetAllExportParameters();
    const CRCGroup* compensated = source ? source->GetCompensated() : nullptr;
    if (!m_buffer || !database || !all || group < 0 || !compensated)
        return false;
    const qint32 sourceColumns = compensated->GetChildCount();
    const qint32 width = m_buffer->GetParameters();
    std::vector<std::pair<qint32, qint32>> pairs;
    std::vector<bool> covered(std::size_t(std::max(width, 0)), false);
    for (const QString& name : database->GetLiveParameterNames()) {
        const CCommonParameter* entry = database->FindParameterObject(name);
        if (!entry)
            continue;
        const auto* parameter =
            dynamic_cast<const Parameter*>(all->GetChild(entry->GetStringProperty(CCommonParameter::kLookupParamNameKey)));
        if (!parameter || !parameter->GetBoolProperty(Parameter::kExportParamSelectionOnKey))
            continue;
        const qint32 column = entry->GetIntProperty(CCommonParameter::kCurrentParamIndexKey);
        const qint32 output = parameter->GetIntProperty(Parameter::kExportParamParameterIndexKey);
        if (column < 0 || column >= sourceColumns || output < 0 || output >= width)
            continue;
        pairs.emplace_back(column, output);
        covered[std::size_t(output)] = true;
    }
    for (const qint32 column : {m_fileIndexColumn, m_keywordColumn}) {
        if (column >= 0 && column < width)
            covered[std::size_t(column)] = true;
    }
    m_columnRuns = zv::merge::ColumnRuns(pairs);
    m_rowsCovered = std::all_of(covered.begin(), covered.end(), [](bool c) { return c; });
    return !m_columnRuns.empty();
}

qint32 CZV_ExportData::WriteMeasurementColumns(CSmartListMode* source, qint32 first, qint32 last, const qint32* rows)
{
    const qint32 count = last - first + 1;
    if (!m_buffer || !source || first < 0 || count <= 0 || count > m_buffer->GetEvents() || !PrepareColumns(source))
        return 0;
    if (!source->LockBlocks())
        return 0;
    const CRowColumn::GroupSpan span = source->GetGroupSpan(m_columnsGroup);
    // The sampled rows rise: the last one is the farthest.
    const qint32 farthest = rows ? rows[last] : last;
    qint32 written = 0;
    if (span.row0 && farthest < span.rows) {
        zv::merge::GatherRows(span.row0, span.stride, rows ? rows + first : nullptr, first, count, m_columnRuns,
                              m_buffer->GetValues(), m_buffer->GetParameters());
        written = count;
    }
    source->UnlockData();
    return written;
}

void CZV_ExportData::WriteFileIndexColumn(qint32 count)
{
    const qint32 width = m_buffer ? m_buffer->GetParameters() : 0;
    if (m_fileIndexColumn < 0 || m_fileIndexColumn >= width)
        return;
    float* out = m_buffer->GetValues();
    const float value = float(m_fileIndexValue);
    for (qint32 b = 0; b < count && b < m_buffer->GetEvents(); ++b)
        out[qsizetype(b) * width + m_fileIndexColumn] = value;
}

void CZV_ExportData::WriteKeywordColumn(qint32 count)
{
    const qint32 width = m_buffer ? m_buffer->GetParameters() : 0;
    if (m_keywordColumn < 0 || m_keywordColumn >= width)
        return;
    const bool continuous = GetBoolProperty(kExportKeywordValueContinuousKey) && !m_keywordValues.empty();
    if (continuous)
        m_keywordStep = zv::merge::KeywordStep(m_keywordValues, m_fileIndex, m_keywordStep);
    float* out = m_buffer->GetValues();
    for (qint32 b = 0; b < count && b < m_buffer->GetEvents(); ++b) {
        float value = m_keywordValue;
        if (continuous)
            value += float(CNRPlus::UniformRandom()) * m_keywordStep;
        out[qsizetype(b) * width + m_keywordColumn] = value;
    }
}

void CZV_ExportData::OptimizeResolution()
{
    const auto model = Model();
    if (!model)
        return;
    model->ClassifyAllEvents();
    CDumbObject* first = model->CellTypeCount() > 0 ? model->CellTypeAt(0) : nullptr;
    if (!first)
        return;
    static const qint32 kStateResolution = zv::KeyIdOf("StateResolution");
    static const qint32 kCellTypePercent = zv::KeyIdOf("CellTypePercent");
    const double desired = GetDoubleProperty(kExportDesiredYieldKey);
    const qint32 maximum = GetIntProperty(kExportMaximumResolutionKey);
    qint64 r = first->GetIntProperty(kStateResolution);
    if (!(first->GetDoubleProperty(kCellTypePercent) < desired) || r >= maximum)
        return;
    r *= 2;
    while (r <= maximum) {
        const double before = first->GetDoubleProperty(kCellTypePercent);
        first->SetIntProperty(kStateResolution, qint32(r), CPropertyManager::kNotifyAlways);
        Status(tr("Optimizing and resolution (%1): current yield: %2 desired: %3")
                   .arg(r)
                   .arg(QString::number(before, 'g', QLocale::FloatingPointShortest),
                        QString::number(desired, 'g', QLocale::FloatingPointShortest)));
        model->ClassifyAllEvents();
        if (first->GetDoubleProperty(kCellTypePercent) >= desired || IsUserAbortSet())
            break;
        r *= 2;
    }
    SetIntProperty(kExportAutoCreateStateResolutionKey, first->GetIntProperty(kStateResolution), kNotifyWhenKeyNotifies);
}
