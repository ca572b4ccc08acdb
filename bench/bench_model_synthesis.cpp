// Data synthesis and the export of model data.
//
//   BM_SynthesizeFromModel: 1 000 000 events drawn from the model (two cell types weighted 3 : 1,
//     four progression profiles each, eight profiles in all) into the model's buffer, the whole
//     call: buffer preparation, the truth units, the draws and the analysis finished over them.
//   BM_SynthesizeFromAnalysis: 1 000 000 events drawn from the stages of an analysis of a packet
//     of 100 000 events of the same model (the classification of that packet, its stage statistics,
//     the draws from the stages' histograms and the analysis finished over them).
//     The reference of both is a plain loop drawing one normal deviate per event and measurement
//     (4 000 000) with CNRPlus::GaussianRandom into a float array: the limit.  Events per second
//     of both; the analysis pair is timed by the wall clock, its classification running on a
//     worker thread.
//   BM_ExportModelData: the model's packet of 300 000 events x 20 measurements written to an FCS
//     file (WriteModelDataFile, replacing the file each round).  The reference is the FCS write
//     road writing the same values from one prefilled float buffer: a file manager with a data
//     set of 20 float parameters, the block written into its event store and the file saved.
//     MB per second of DATA for both.
//   BM_ExportModelDataNormalised: the same export with normalisation on and all 20 columns
//     normalised (each measurement's VLog target and a best beta of its own), against the same
//     export with normalisation off.  Aim: within 1.3 times, by the wall clock: the mapping runs
//     on the worker threads beside the copy and the write of the blocks, so the calling thread's
//     processor time counts only what that thread happens to take, in one round some of the
//     mapping, in another not even the copy and the write, which a worker took.  The processor
//     time of all threads of both is given beside it ("cpu_ours_ms", "cpu_ref_ms", "cpu_ratio"):
//     taking every value to the display scale of one VLog beta and back from that of another
//     costs about twice the processor time of the whole export without it, so that ratio stays
//     near 3 however the mapping is spread.
//
// All pairs run in interleaved rounds (BenchRounds.h); the files are removed afterwards.

#include "BenchApplication.h"
#include "BenchRounds.h"
#include "../tests/StateModel/Document/StageStatisticsDriver.h"

#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CommonParameterSystem/CCommonParameter.h"
#include "StateModel/Export/ZV_NormalizeData.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "SmartSystem/CAppInfo.h"
#include "Data/CRandomArray.h"
#include "ErrorHandling/CAllErrors.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"
#include "Information/CAllInformation.h"
#include "Analysis/CHistogramAnalyses.h"
#include "ListModeEngine/CGroupChild.h"
#include "ListModeEngine/CListModeEngine.h"
#include "ListModeEngine/CTransformedParam.h"
#include "ListModeEngine/CTransformedParamGroup.h"
#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_AllCellTypeZones.h"
#include "StateModel/CellTypes/ZV_AllCellTypes.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/CellTypes/ZV_CellTypeZone.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "Utilities/CScriptedPromptService.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSParameter.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include <time.h>

namespace {

constexpr qint32 kSynthesisEvents = 1000000;
constexpr qint32 kSynthesisMeasurements = 4;
constexpr qint32 kSourceEvents = 100000;
constexpr qint32 kExportEvents = 300000;
constexpr qint32 kExportMeasurements = 20;

// The processor time of every thread of the process.
double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr qint64 kAppInfoRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 7;
constexpr qint64 kInformationRequest = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication")) + 5;

// The bench application with the information, the batch system's file columns and the settings
// (in a folder of their own).
class CSynthesisApplication : public zvbench::CBenchApplication
{
public:
    CSynthesisApplication()
    {
        settings.SetArg(CAppInfo::kAppSettingsPath, settingsFolder.path() + QStringLiteral("/user/"));
        settings.SetArg(CAppInfo::kAppSharedSettingsPath, settingsFolder.path() + QStringLiteral("/shared/"));
        information = new CAllInformation(QStringLiteral("All Information"), QString());
        AddChild(information);
        auto* batch = new CSmartObject(QStringLiteral("Batch System"), QString());
        AddChild(batch);
        batch->AddChild(new CSmartObject(QStringLiteral("Batch File Columns"), QString()));
    }
    // The children go while the settings they may ask for still exist.
    ~CSynthesisApplication() override { RemoveChildren(false); }
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == kInformationRequest) {
            packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(information));
            return true;
        }
        if (packet && id == kAppInfoRequest) {
            packet->SetArg(CDataTransfer::ReturnName(), qulonglong(reinterpret_cast<quintptr>(&settings)));
            return true;
        }
        return zvbench::CBenchApplication::ProcessRequest(sender, id, packet);
    }

    QTemporaryDir settingsFolder;
    CAppInfo settings;
    CAllInformation* information = nullptr;
};

QString MeasurementName(qint32 m)
{
    return QStringLiteral("M%1").arg(m + 1);
}

// A model document of Competitive cell types with one progression profile per measurement, the
// measurements live entries of the database on a linear display scale (bins 0 .. 99).
class SynthesisModel
{
public:
    SynthesisModel(qint32 measurements, const std::vector<qint32>& weights)
    {
        for (qint32 m = 0; m < measurements; ++m) {
            const QString name = MeasurementName(m);
            CCommonParameter* entry = m_application.database->FindOrCreateParameter(name, name);
            entry->SetBoolProperty(CCommonParameter::kUsedKey, true, CPropertyManager::kSilent);
            entry->SetBoolProperty(CCommonParameter::kLiveKey, true, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kCurrentParamIndexKey, m, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kMaxParamResolutionKey, 100, CPropertyManager::kSilent);
            entry->SetIntProperty(CCommonParameter::kNegativeNumberOffsetKey, 0, CPropertyManager::kSilent);
            entry->GetNewLinearTransform()->SetIntProperty(CSmartTransform::kTransformTypeKey, 0,
                                                           CPropertyManager::kNotifyAlways);
        }
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        m_application.AddChild(document);
        // One classification worker.
        document->SetClassificationWorkers(1);
        for (qint32 k = 0; k < qint32(weights.size()); ++k) {
            CZV_CellType* cellType = document->AddNewCellType(QStringLiteral("CT%1").arg(k));
            cellType->SetIntProperty(CZV_CellType::kClassificationTypeKey, 0, CPropertyManager::kSilent);
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
            cellType->SetIntProperty(CZV_CellType::kRelativeEventsToSynthesizeKey, weights[size_t(k)],
                                     CPropertyManager::kSilent);
            for (qint32 m = 0; m < measurements; ++m) {
                const QString name = MeasurementName(m);
                auto* profile = new CZV_CellTypeParameter(name, name);
                cellType->GetAllCellTypeParameters()->AddChild(profile);
                // Rising, falling or bent by cell type and measurement.
                const double low = 10.0 + 7.0 * double((m + 2 * k) % 5);
                const qint32 shape = (k + m) % 3;
                for (qint32 p = 0; p < 3; ++p) {
                    const double f = p / 2.0;
                    const double mean = shape == 0   ? low + 50.0 * f
                                        : shape == 1 ? low + 50.0 * (1.0 - f)
                                                     : low + 160.0 * f * (1.0 - f);
                    profile->GetAllDefinitionPoints()->AddChild(
                        new CZV_ParameterDefinitionPoint(QStringLiteral("P%1").arg(p), mean, 100.0 * f, 3.0 + k));
                }
                profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, name, CPropertyManager::kSilent);
                profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 2, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
            }
        }
    }

    CListModeEngine* Engine() const { return m_application.engine; }
    // No warning was shown.
    bool Quiet() { return m_prompts->Prompts().isEmpty(); }

    CZV_CellTypeMap* document = nullptr;

private:
    CScriptedPromptGuard m_prompts;
    CSynthesisApplication m_application;
};

// The limit of the synthesis: one normal deviate per event and measurement into a float array.
class PlainDraws
{
public:
    PlainDraws() : m_values(size_t(kSynthesisEvents) * kSynthesisMeasurements) {}
    void operator()()
    {
        float* out = m_values.data();
        for (qint32 e = 0; e < kSynthesisEvents; ++e)
            for (qint32 m = 0; m < kSynthesisMeasurements; ++m)
                *out++ = float(CNRPlus::GaussianRandom(40.0 + 5.0 * m, 3.0));
        benchmark::DoNotOptimize(m_values.data());
    }

private:
    std::vector<float> m_values;
};

void BM_SynthesizeFromModel(benchmark::State& state)
{
    SynthesisModel model(kSynthesisMeasurements, {3, 1});
    auto ours = [&model] { model.document->SynthesizeFromModel(kSynthesisEvents); };
    ours();
    if (model.document->GetSynthesizedEvents() != kSynthesisEvents || !model.Quiet()) {
        state.SkipWithError("the model did not synthesise its events");
        return;
    }
    PlainDraws reference;
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference, 0);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    rounds.ReportRate(state, "events_per_s", kSynthesisEvents);
}
BENCHMARK(BM_SynthesizeFromModel)->Apply(zvbench::Rounds<>);

void BM_SynthesizeFromAnalysis(benchmark::State& state)
{
    SynthesisModel model(kSynthesisMeasurements, {3, 1});
    zvtest::StageStatisticsDriver driver(model.document);
    CZV_CellTypeMap* document = model.document;
    CListModeEngine* engine = model.Engine();
    // The analysed packet: events of the model in the engine's own packet, laid out as the buffer.
    document->SynthesizeFromModel(kSourceEvents);
    CSmartListMode* buffer = document->GetListModeBuffer();
    CSmartListMode* source = engine->GetOwnPacket();
    if (!buffer || !source || buffer->GetUsedRows() != kSourceEvents) {
        state.SkipWithError("the analysed packet could not be made");
        return;
    }
    source->ReallocateAll(buffer);
    source->CopyRowsFrom(buffer, 0, 0, 0);
    // The display range of the measurements, as the engine's processing of a file sets it.
    CTransformedParamGroup* display = engine->GetTransformedParamGroup();
    for (qint32 m = 0; m < kSynthesisMeasurements; ++m) {
        display->GetColumn(m)->SetDoubleProperty(CGroupChild::kLMDataLowRangeKey, 0.0, CPropertyManager::kSilent);
        display->GetColumn(m)->SetDoubleProperty(CGroupChild::kLMDataHighRangeKey, 100.0, CPropertyManager::kSilent);
    }
    auto ours = [document, engine, source] {
        document->SetCurrentPacket(source);
        engine->SetCurrentPacket(source);
        document->SynthesizeFromAnalysis(kSynthesisEvents, 1.0, 1.0);
    };
    ours();
    if (source->GetUsedRows() != kSourceEvents || buffer->GetUsedRows() != kSynthesisEvents ||
        document->GetSynthesizedEvents() != kSynthesisEvents || !model.Quiet()) {
        state.SkipWithError("the analysis did not synthesise its events");
        return;
    }
    PlainDraws reference;
    reference();
    // Interleaved rounds by the wall clock: the classification runs on a worker thread, which the
    // processor time of this thread does not see.
    zvbench::InterleavedRounds rounds;
    for (auto _ : state) {
        double start = zvbench::WallSeconds();
        ours();
        const double oursSeconds = zvbench::WallSeconds() - start;
        start = zvbench::WallSeconds();
        reference();
        rounds.Add(oursSeconds, zvbench::WallSeconds() - start);
        state.SetIterationTime(oursSeconds);
    }
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    rounds.ReportRate(state, "events_per_s", kSynthesisEvents);
}
BENCHMARK(BM_SynthesizeFromAnalysis)->Apply(zvbench::Rounds<>);

// --- The export ------------------------------------------------------------------------------------

const QString& ExportPath()
{
    static const QString path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/model_export.fcs");
    return path;
}

const QString& RoadPath()
{
    static const QString path = QStringLiteral(ZORVANE_BENCH_DATA_DIR "/model_export_road.fcs");
    return path;
}

// The write road of the same values: a file manager of its own with one data set of float
// parameters, one prefilled block written into its event store, the file saved.
class RoadWrite
{
public:
    RoadWrite() : m_block(kExportEvents, kExportMeasurements)
    {
        std::mt19937 random(23);
        std::normal_distribution<float> value(40.0f, 3.0f);
        for (qint32 e = 0; e < kExportEvents; ++e)
            for (qint32 m = 0; m < kExportMeasurements; ++m)
                m_block.GetRow(e)[m] = value(random);
        m_block.SetUsedEvents(kExportEvents);
    }
    // The size of the file written, 0 on failure.
    qint64 operator()()
    {
        auto* manager = new CFCSFileManager(QStringLiteral("FileManager"), QStringLiteral("Write road"));
        m_root.AddChild(manager);
        const qint64 size = Write(manager);
        m_root.RemoveChild(manager);
        return size;
    }

private:
    qint64 Write(CFCSFileManager* manager)
    {
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 0, CPropertyManager::kSilent);
        CFCSDataSet* dataSet = manager->GetAllDataSets()->GetDataSet(0);
        if (!dataSet)
            return 0;
        dataSet->CreateChildren();
        CAllFCSParameters* parameters = dataSet->GetParameters();
        parameters->RemoveAllParameters();
        CCytometerDictionary* dictionary =
            manager->GetDictionaryKeywords()->IdentifyCytometer(QString(), QString(), dataSet);
        if (!dictionary)
            return 0;
        try {
            parameters->SetIntProperty(CAllFCSParameters::kDataModeKey, CAllFCSParameters::kModeList,
                                       CPropertyManager::kNotifyAlways);
            parameters->SetIntProperty(CAllFCSParameters::kDataTypeKey, CAllFCSParameters::kTypeFloat,
                                       CPropertyManager::kNotifyAlways);
            for (qint32 m = 0; m < kExportMeasurements; ++m) {
                CFCSParameter parameter;
                parameter.SetStringProperty(CFCSParameter::kShortNameKey, MeasurementName(m), CPropertyManager::kSilent);
                parameter.SetDoubleProperty(CFCSParameter::kResolutionKey, 100, CPropertyManager::kSilent);
                parameter.SetIntProperty(CFCSParameter::kNumberOfBytesKey, 4, CPropertyManager::kSilent);
                parameters->AddParameterCopy(&parameter);
            }
            parameters->WriteKeywords(dictionary);
            auto* data = dynamic_cast<CFCSListData*>(dataSet->GetData());
            if (!data || !data->BeginFloatWrite(&m_block))
                return 0;
            data->WriteFloatBlock(&m_block, nullptr);
            dictionary->SetTotalEvents(kExportEvents);
            dataSet->GetConfig()->GetSection(CFCSConfig::DATA)->SetOffsets(
                0, qint64(kExportEvents) * kExportMeasurements * 4 - 1);
        } catch (int) {
            return 0;
        }
        const bool saved = manager->SaveFile(RoadPath()) == 0;
        manager->CloseDevice();
        return saved ? QFile(RoadPath()).size() : 0;
    }

    CSmartObject m_root{QStringLiteral("Root"), QString()};
    CFloatBuffer m_block;
};

void BM_ExportModelData(benchmark::State& state)
{
    qint64 exportedSize = 0;
    qint64 roadSize = 0;
    {
        // One cell type with a profile on each of the 20 measurements fills the packet.
        SynthesisModel model(kExportMeasurements, {1});
        model.document->SynthesizeFromModel(kExportEvents);
        CSmartListMode* packet = model.document->GetCurrentPacket();
        if (!packet || packet->GetUsedRows() != kExportEvents || !model.Quiet()) {
            state.SkipWithError("the packet could not be filled");
            return;
        }
        bool written = true;
        auto ours = [&model, &written] {
            written = model.document->WriteModelDataFile(false, ExportPath(), false, -1, false, true, false, -1) &&
                      written;
        };
        RoadWrite road;
        auto reference = [&road, &roadSize] { roadSize = road(); };
        ours();
        reference();
        exportedSize = QFile(ExportPath()).size();
        if (!written || exportedSize <= 0 || roadSize <= 0) {
            state.SkipWithError("a file could not be written");
        } else {
            const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference, 0);
            if (!written || roadSize <= 0) {
                state.SkipWithError("a file could not be written");
            } else {
                rounds.Report(state, zvbench::TimeUnit::Millisecond);
                rounds.ReportRate(state, "MB_per_s", double(kExportEvents) * kExportMeasurements * 4 / 1e6);
                state.counters["file_bytes"] = double(exportedSize);
                state.counters["ref_file_bytes"] = double(roadSize);
            }
        }
    }
    QFile::remove(ExportPath());
    QFile::remove(RoadPath());
}
BENCHMARK(BM_ExportModelData)->Apply(zvbench::Rounds<>);

void BM_ExportModelDataNormalised(benchmark::State& state)
{
    {
        SynthesisModel model(kExportMeasurements, {1});
        model.document->SynthesizeFromModel(kExportEvents);
        CSmartListMode* packet = model.document->GetCurrentPacket();
        auto* normalizer = dynamic_cast<CZV_NormalizeData*>(model.document->GetChild(QStringLiteral("NormalizeData")));
        if (!packet || packet->GetUsedRows() != kExportEvents || !normalizer ||
            normalizer->BuildMeasurementLists() != 0 || normalizer->GetLookupNames().size() < kExportMeasurements) {
            state.SkipWithError("the packet or the normalisation could not be prepared");
            return;
        }
        // Every measurement normalised: a VLog target with beta 8, a best beta of its own.
        CSmartTransform target;
        target.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::VLog, CPropertyManager::kNotifyAlways);
        target.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 262144.0, CPropertyManager::kNotifyAlways);
        target.SetDoubleProperty(CSmartTransform::kVLogBetaKey, 8.0, CPropertyManager::kNotifyAlways);
        qint32 m = 0;
        for (const QString& lookup : normalizer->GetLookupNames()) {
            auto* analysis = new CHistogramAnalyses(lookup);
            normalizer->GetAnalyses()->AddChild(analysis);
            analysis->SetTransform(&target);
            analysis->SetDoubleProperty(CHistogramAnalyses::kBestBetaKey, 6.0 + 0.25 * m++, CPropertyManager::kSilent);
        }
        bool written = true;
        const auto exportWith = [&model, normalizer, &written](bool on) {
            normalizer->SetBoolProperty(CZV_NormalizeData::kOnKey, on, CPropertyManager::kSilent);
            written = model.document->WriteModelDataFile(false, ExportPath(), false, -1, false, true, false, -1) &&
                      written;
        };
        auto ours = [&exportWith] { exportWith(true); };
        auto reference = [&exportWith] { exportWith(false); };
        ours();
        reference();
        if (!written) {
            state.SkipWithError("a file could not be written");
        } else {
            // One call a side a round, timed by the wall clock and by the processor time of the
            // whole process at once.
            zvbench::InterleavedRounds rounds;
            zvbench::InterleavedRounds processor;
            for (auto _ : state) {
                double cpu = ProcessSeconds();
                double wall = zvbench::WallSeconds();
                ours();
                const double oursWall = zvbench::WallSeconds() - wall;
                const double oursCpu = ProcessSeconds() - cpu;
                cpu = ProcessSeconds();
                wall = zvbench::WallSeconds();
                reference();
                rounds.Add(oursWall, zvbench::WallSeconds() - wall);
                processor.Add(oursCpu, ProcessSeconds() - cpu);
                state.SetIterationTime(oursWall);
            }
            if (!written) {
                state.SkipWithError("a file could not be written");
            } else {
                rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.3);
                rounds.ReportRate(state, "MB_per_s", double(kExportEvents) * kExportMeasurements * 4 / 1e6);
                const zvbench::RoundFigures cpu = processor.Figures();
                state.counters["cpu_ours_ms"] = cpu.oursSeconds * 1e3;
                state.counters["cpu_ref_ms"] = cpu.referenceSeconds * 1e3;
                state.counters["cpu_ratio"] = cpu.ratio;
            }
        }
    }
    QFile::remove(ExportPath());
}
// More rounds than usual: a round's two files go through the disk the machine's other work shares.
BENCHMARK(BM_ExportModelDataNormalised)->Apply(zvbench::Rounds<15>);

}  // namespace
