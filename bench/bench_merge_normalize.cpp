// The merge of FCS files and the normalisation's search of the best VLog beta.
//
//   BM_MergeFiles/10: ten files of 100 000 events x 20 float parameters (written once), a model of
//     two cell types, ExportSampleSize -1 and the file index on: RunMerge against the same work
//     done by the landed pieces alone: per file OpenFile, two ProcessAllPackets (the second with
//     the model's classification of every packet and UpdateTotals) and one WriteFloatBlock per
//     packet of the same 20 columns into one FCS data set saved at the end.  Aim: within 1.15
//     times; MB per second of DATA written.
//   BM_BestBeta/20: the current-file search of 20 VLog measurements over 50 000 reference events
//     each (FindBestBeta: 50 betas from 1 to 20, each a transform, histogram, smoothing, quantile
//     table and comparison with the target).  The reference is the plain loop of the same work:
//     the values sorted once (a VLog transform keeps their order), then per beta one transform
//     per value, the threshold found in the sorted values, and the same histogram, smoothing,
//     quantile and comparison stages.  Aim: within 2 times.  numpy runs the same grid
//     (bench/reference_normalize.py, /usr/bin/python3: vectorised transform, np.histogram,
//     np.convolve, np.quantile per beta and measurement); its time, numpy over ours (aim: above 1)
//     and the sums of the betas both chose.
//
// Both run in interleaved rounds (BenchRounds.h).

#include "BenchApplication.h"
#include "BenchFcsFile.h"
#include "BenchRounds.h"

#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "ErrorHandling/CAllErrors.h"
#include "SmartSystem/CDataTransfer.h"
#include "StateModel/CellTypes/ZV_AllCellTypeParameters.h"
#include "StateModel/CellTypes/ZV_CellType.h"
#include "StateModel/Document/ZV_CellTypeMap.h"
#include "StateModel/Export/ZV_ExportData.h"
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

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "Analysis/CHistogramAnalyses.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QProcess>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr qint32 kBetaSteps = 50;
constexpr qint32 kReferenceEvents = 50000;

struct Measurement
{
    std::unique_ptr<CHistogramAnalyses> target;
    std::unique_ptr<CHistogramAnalyses> sample;
    QList<double> values;
    std::vector<double> sorted;
};

std::vector<Measurement> MakeMeasurements(qint32 count)
{
    std::mt19937 random(31);
    std::vector<Measurement> measurements(static_cast<std::size_t>(count));
    CSmartTransform display;
    display.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::VLog, CPropertyManager::kNotifyAlways);
    display.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 262144.0, CPropertyManager::kNotifyAlways);
    display.AcquireTransformation();
    display.ReleaseTransformation();
    for (qint32 m = 0; m < count; ++m) {
        Measurement& measurement = measurements[std::size_t(m)];
        std::lognormal_distribution<double> intensity(6.0 + 0.1 * m, 1.0);
        for (qint32 e = 0; e < kReferenceEvents; ++e)
            measurement.values.append(intensity(random));
        measurement.sorted.assign(measurement.values.begin(), measurement.values.end());
        std::sort(measurement.sorted.begin(), measurement.sorted.end());
        display.SetDoubleProperty(CSmartTransform::kVLogBetaKey, 8.0, CPropertyManager::kNotifyAlways);
        measurement.target = std::make_unique<CHistogramAnalyses>(QStringLiteral("Target"));
        measurement.target->CreateChildren();
        measurement.target->SetTransform(&display);
        measurement.target->SetDoubleProperty(CHistogramAnalyses::kLowBndKey,
                                              measurement.target->GetDoubleProperty(CHistogramAnalyses::kThresholdKey),
                                              CPropertyManager::kSilent);
        measurement.target->SetDoubleProperty(CHistogramAnalyses::kHighBndKey, 100.0, CPropertyManager::kSilent);
        // A target a little off the current file's spread.
        QList<double> shifted;
        for (const double v : measurement.values)
            shifted.append(v * 1.3);
        measurement.target->SetData(shifted, measurement.target->GetTransformLabel());
        measurement.sample = std::make_unique<CHistogramAnalyses>(QStringLiteral("Sample"));
        measurement.sample->CreateChildren();
        measurement.sample->SetDoubleProperty(CHistogramAnalyses::kLowBndKey,
                                              measurement.target->GetDoubleProperty(CHistogramAnalyses::kLowBndKey),
                                              CPropertyManager::kSilent);
        measurement.sample->SetDoubleProperty(CHistogramAnalyses::kHighBndKey, 100.0, CPropertyManager::kSilent);
        measurement.sample->SetTransform(&display);
    }
    return measurements;
}

// The plain loop: sorted once, per beta a transform of every value and the same stages.
double PlainBestBeta(Measurement& measurement, std::vector<double>& transformed)
{
    CSmartTransform* transform = measurement.sample->GetTransformLabel();
    const double threshold = measurement.sample->GetDoubleProperty(CHistogramAnalyses::kThresholdKey);
    double chosen = 1;
    double best = std::numeric_limits<double>::infinity();
    for (qint32 i = 0; i < kBetaSteps; ++i) {
        const double beta = 1 + 19.0 * i / (kBetaSteps - 1);
        transform->SetDoubleProperty(CSmartTransform::kVLogBetaKey, beta, CPropertyManager::kNotifyWhenKeyNotifies);
        const CTransformation* t = transform->AcquireTransformation();
        transformed.resize(measurement.sorted.size());
        t->LinearToTransformedColumn(measurement.sorted.data(), transformed.data(), transformed.size());
        transform->ReleaseTransformation();
        const auto first = std::lower_bound(transformed.begin(), transformed.end(), threshold);
        const std::vector<double> kept(first, transformed.end());
        CHistogramAnalyses& sample = *measurement.sample;
        if (!(sample.BuildHistogram(kept) && sample.SmoothHistogram() && sample.BuildQuantileTable(kept)))
            continue;
        const double d = measurement.target->CompareQuantiles(&sample, false);
        if (d > 0 && d < best) {
            best = d;
            chosen = beta;
        }
    }
    return chosen;
}

// numpy's median seconds over the same grid (bench/reference_normalize.py) and the sum of the betas
// it chose, or nothing when it did not run.
std::optional<std::pair<double, double>> NumpyFigures(std::vector<Measurement>& measurements)
{
    if (measurements.empty())
        return std::nullopt;
    const QString folder = QStringLiteral(ZORVANE_BENCH_DATA_DIR);
    const QString valuesPath = folder + QStringLiteral("/best_beta_values.f64");
    const QString targetsPath = folder + QStringLiteral("/best_beta_targets.f64");
    const QString metaPath = folder + QStringLiteral("/best_beta.json");
    CHistogramAnalyses& first = *measurements.front().target;
    const qint32 bins = first.GetIntProperty(CHistogramAnalyses::kNumBinsKey);
    {
        QFile values(valuesPath);
        QFile targets(targetsPath);
        if (!values.open(QIODevice::WriteOnly) || !targets.open(QIODevice::WriteOnly))
            return std::nullopt;
        for (const Measurement& m : measurements) {
            values.write(reinterpret_cast<const char*>(m.values.constData()), m.values.size() * qsizetype(sizeof(double)));
            const CArray2D<double>& quantiles = m.target->GetQuantiles();
            if (quantiles.GetRows() != bins)
                return std::nullopt;
            for (qint32 i = 0; i < bins; ++i) {
                const double q = quantiles.At(i, 1);
                targets.write(reinterpret_cast<const char*>(&q), sizeof q);
            }
        }
    }
    CSmartTransform* display = first.GetTransformLabel();
    const CTransformation* t = display->AcquireTransformation();
    const QJsonObject transform{
        {"quant_slope", t->quantSlope},   {"quant_intercept", t->quantIntercept}, {"alpha", t->vlogAlpha},
        {"beta", t->vlogBeta},            {"max_transform", t->maxTransform},     {"max_quant", t->maxQuant},
    };
    display->ReleaseTransformation();
    const CHistogramAnalyses& sample = *measurements.front().sample;
    const QJsonObject meta{
        {"measurements", qint64(measurements.size())},
        {"events", kReferenceEvents},
        {"bins", bins},
        {"steps", kBetaSteps},
        {"values_file", valuesPath},
        {"targets_file", targetsPath},
        {"low", sample.GetDoubleProperty(CHistogramAnalyses::kLowBndKey)},
        {"high", sample.GetDoubleProperty(CHistogramAnalyses::kHighBndKey)},
        {"threshold", sample.GetDoubleProperty(CHistogramAnalyses::kThresholdKey)},
        {"smooth_sd", sample.GetDoubleProperty(CHistogramAnalyses::kSmoothSDKey)},
        {"smooth_num_sds", sample.GetDoubleProperty(CHistogramAnalyses::kSmoothNumSDsKey)},
        {"transform", transform},
        {"repeats", 5},
    };
    QFile metaFile(metaPath);
    if (!metaFile.open(QIODevice::WriteOnly))
        return std::nullopt;
    metaFile.write(QJsonDocument(meta).toJson());
    metaFile.close();
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    QProcess python;
    python.start(interpreter, {QStringLiteral(ZORVANE_BENCH_SOURCE_DIR "/reference_normalize.py"), metaPath});
    const bool finished = python.waitForFinished(600000) && python.exitStatus() == QProcess::NormalExit &&
                          python.exitCode() == 0;
    for (const QString& path : {valuesPath, targetsPath, metaPath})
        QFile::remove(path);
    if (!finished)
        return std::nullopt;
    const QList<QByteArray> fields = python.readAllStandardOutput().trimmed().split(' ');
    bool ok = fields.size() == 2;
    const double seconds = ok ? fields[0].toDouble(&ok) : 0;
    const double betas = ok ? fields[1].toDouble(&ok) : 0;
    return ok ? std::optional<std::pair<double, double>>({seconds, betas}) : std::nullopt;
}

void BM_BestBeta(benchmark::State& state)
{
    std::vector<Measurement> measurements = MakeMeasurements(qint32(state.range(0)));
    double oursBeta = 0;
    double plainBeta = 0;
    std::vector<double> scratch;
    auto ours = [&measurements, &oursBeta] {
        for (Measurement& m : measurements) {
            m.target->FindBestBeta(m.values, m.sample.get(), false);
            oursBeta += m.target->GetDoubleProperty(CHistogramAnalyses::kBestBetaKey);
        }
    };
    auto reference = [&measurements, &plainBeta, &scratch] {
        for (Measurement& m : measurements)
            plainBeta += PlainBestBeta(m, scratch);
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference, 0);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    benchmark::DoNotOptimize(oursBeta);
    benchmark::DoNotOptimize(plainBeta);
    // Ours once more for the betas it chooses, against numpy's.
    double chosen = 0;
    for (const Measurement& m : measurements)
        chosen += m.target->GetDoubleProperty(CHistogramAnalyses::kBestBetaKey);
    if (const auto numpy = NumpyFigures(measurements)) {
        const double oursSeconds = rounds.Figures().oursSeconds;
        state.counters["numpy_ms"] = numpy->first * 1e3;
        state.counters["numpy_over_ours"] = oursSeconds > 0 ? numpy->first / oursSeconds : 0;
        state.counters["numpy_aim"] = 1;
        state.counters["beta_sum"] = chosen;
        state.counters["numpy_beta_sum"] = numpy->second;
    } else {
        state.counters["numpy_ms"] = -1;  // /usr/bin/python3 with numpy is missing
    }
}
BENCHMARK(BM_BestBeta)->Arg(20)->Apply(zvbench::Rounds<>);

// --- The merge -----------------------------------------------------------------------------------

constexpr qint32 kMergeEvents = 100000;
constexpr qint32 kMergeParameters = 20;

QString MergeFolder()
{
    return QStringLiteral(ZORVANE_BENCH_DATA_DIR "/merge");
}

QStringList MergeInputs(qint32 files)
{
    QStringList paths;
    QStringList names;
    for (qint32 p = 0; p < kMergeParameters; ++p)
        names << QStringLiteral("M%1").arg(p + 1);
    std::mt19937 random(7);
    std::normal_distribution<float> value(400.0f, 60.0f);
    std::vector<float> block(std::size_t(4096) * kMergeParameters);
    for (float& v : block)
        v = value(random);
    const QByteArray bytes = zvbench::BigEndianFloats(block.data(), qsizetype(block.size()));
    QDir().mkpath(MergeFolder() + QStringLiteral("/in"));
    for (qint32 i = 0; i < files; ++i) {
        zvbench::FcsListFile layout;
        layout.events = kMergeEvents;
        layout.shortNames = names;
        const QString path = MergeFolder() + QStringLiteral("/in/F%1.fcs").arg(i);
        if (!QFile::exists(path) && !zvbench::WriteFcsListFile(path, layout, bytes))
            return {};
        paths << path;
    }
    return paths;
}

// The model of two cell types over the first two measurements, and its export object.
class MergeModel
{
public:
    MergeModel()
    {
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QString());
        application.AddChild(document);
        document->SetClassificationWorkers(1);
        for (qint32 k = 0; k < 2; ++k) {
            CZV_CellType* cellType = document->AddNewCellType(QStringLiteral("CT%1").arg(k));
            cellType->SetBoolProperty(CZV_CellType::kCellTypeEnableKey, true, CPropertyManager::kSilent);
            for (const char* name : {"M1", "M2"}) {
                auto* profile = new CZV_CellTypeParameter(QString::fromLatin1(name), QString::fromLatin1(name));
                cellType->GetAllCellTypeParameters()->AddChild(profile);
                profile->SetStringProperty(CZV_CellTypeParameter::kLookupParamNameKey, QString::fromLatin1(name),
                                           CPropertyManager::kSilent);
                profile->SetIntProperty(CZV_CellTypeParameter::kProfileTypeKey, 1, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kMatchStatusKey, true, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kEnableParameterKey, true, CPropertyManager::kSilent);
                profile->SetBoolProperty(CZV_CellTypeParameter::kUseForClassifyingKey, true, CPropertyManager::kSilent);
                profile->GetAllDefinitionPoints()->AddChild(
                    new CZV_ParameterDefinitionPoint(QStringLiteral("P0"), 40.0 + 20.0 * k, 50.0, 10.0));
            }
        }
        exporter = dynamic_cast<CZV_ExportData*>(document->GetChild(QStringLiteral("ExportData")));
        files = new CFCSFileManager(QStringLiteral("FCS_FM"), QString());
        application.AddChild(files);
        files->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 0, CPropertyManager::kSilent);
    }
    ~MergeModel() { application.RemoveChildren(false); }

    // The batch's road before each merge command: the file opened and processed.
    bool Collect(const QStringList& paths)
    {
        for (qint32 i = 0; i < qint32(paths.size()); ++i) {
            if (!files->OpenFile(paths[i]))
                return false;
            application.engine->SetDataSetObject(files->GetCurrentDataSet());
            application.engine->ProcessAllPackets();
            application.database->UpdateLiveParameters(application.engine);
            const char* command = i == 0 ? "StartToMergeFiles" : "AddToMergedFile";
            CDataTransfer transfer;
            transfer.SetArg(CDataTransfer::ArgName(1), paths[i]);
            CRegisterAction* action =
                CActionManager::FindAction(QStringLiteral("CZV_ExportData"), QString::fromLatin1(command));
            if (!action)
                return false;
            action->handler(exporter, &transfer);
            if (transfer.m_errorCode != 0)
                return false;
        }
        files->CloseFile();
        return true;
    }

    CScriptedPromptGuard prompts;
    zvbench::CBenchApplication application;
    CZV_CellTypeMap* document = nullptr;
    CZV_ExportData* exporter = nullptr;
    CFCSFileManager* files = nullptr;
};

// The landed pieces alone: per file two passes, the second classifying each packet and writing
// its compensated columns block by block into one data set saved at the end.
class PlainMerge : public CCommonInterface
{
public:
    explicit PlainMerge(MergeModel& model) : m_model(model) {}

    qint64 operator()(const QStringList& paths, const QString& target)
    {
        CListModeEngine* engine = m_model.application.engine;
        auto* input = new CFCSFileManager(QStringLiteral("Import"), QString());
        auto* output = new CFCSFileManager(QStringLiteral("Export"), QString());
        m_model.application.AddChild(input);
        m_model.application.AddChild(output);
        qint64 size = 0;
        try {
            CFCSDataSet* dataSet = output->GetAllDataSets()->GetDataSet(0);
            dataSet->CreateChildren();
            CAllFCSParameters* parameters = dataSet->GetParameters();
            parameters->RemoveAllParameters();
            parameters->SetIntProperty(CAllFCSParameters::kDataModeKey, CAllFCSParameters::kModeList,
                                       CPropertyManager::kNotifyAlways);
            parameters->SetIntProperty(CAllFCSParameters::kDataTypeKey, CAllFCSParameters::kTypeFloat,
                                       CPropertyManager::kNotifyAlways);
            for (qint32 p = 0; p < kMergeParameters; ++p) {
                CFCSParameter parameter;
                parameter.SetStringProperty(CFCSParameter::kShortNameKey, QStringLiteral("M%1").arg(p + 1),
                                            CPropertyManager::kSilent);
                parameter.SetIntProperty(CFCSParameter::kNumberOfBytesKey, 4, CPropertyManager::kSilent);
                parameters->AddParameterCopy(&parameter);
            }
            CCytometerDictionary* dictionary =
                output->GetDictionaryKeywords()->IdentifyCytometer(QString(), QString(), dataSet);
            parameters->WriteKeywords(dictionary);
            m_data = dynamic_cast<CFCSListData*>(dataSet->GetData());
            const qint32 rows = engine->GetOwnPacket()->GetIntProperty(CRowColumn::kRequestedNumberOfRowsKey);
            m_block = std::make_unique<CFloatBuffer>(std::max(rows, kMergeEvents), kMergeParameters);
            m_data->BeginFloatWrite(m_block.get());
            m_written = 0;
            CIRegisterNotify(engine, CListModeEngine::s_commandBase, CListModeEngine::s_commandBase, 10);
            for (const QString& path : paths) {
                if (!input->OpenFile(path))
                    break;
                engine->SetDataSetObject(input->GetCurrentDataSet());
                m_working = false;
                engine->ProcessAllPackets();
                m_model.application.database->UpdateLiveParameters(engine);
                m_working = true;
                engine->ProcessAllPackets();
                m_working = false;
            }
            RemoveNotify(engine, CListModeEngine::s_commandBase);
            dictionary->SetTotalEvents(qint32(m_written));
            dataSet->GetConfig()->GetSection(CFCSConfig::DATA)->SetOffsets(0, m_written * kMergeParameters * 4 - 1);
            if (output->SaveFile(target) == 0)
                size = QFile(target).size();
            output->CloseDevice();
        } catch (int) {
            size = 0;
        }
        engine->SetDataSetObject(nullptr);
        m_model.application.RemoveChild(input);
        m_model.application.RemoveChild(output);
        return size;
    }

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override
    {
        if (id != CListModeEngine::s_commandBase || !m_working)
            return CCommonInterface::OnNotify(sender, id, code, packet);
        CZV_CellTypeMap* document = m_model.document;
        CListModeEngine* engine = m_model.application.engine;
        if (code == CListModeEngine::kRunStarted) {
            engine->ActivateOwnPacket();
            document->SetCurrentPacket(engine->GetOwnPacket());
            m_prepared = document->PrepareExternalClassification() == 0;
        } else if (code == CListModeEngine::kPacketDone && m_prepared) {
            document->ClassifyAdditionalEvents();
            CSmartListMode* store = engine->GetStore();
            const qint32 used = store->GetUsedRows();
            CRowColumn::RowTable rows = store->LockData();
            const qint32 group = store->GetCompensatedIndex();
            float* out = m_block->GetValues();
            for (qint32 r = 0; rows && r < used && r < m_block->GetEvents(); ++r)
                std::memcpy(out + qsizetype(r) * kMergeParameters, rows[r][group], sizeof(float) * kMergeParameters);
            store->UnlockData();
            m_block->SetUsedEvents(std::min(used, m_block->GetEvents()));
            m_data->WriteFloatBlock(m_block.get(), nullptr);
            m_written += m_block->GetUsedEvents();
        } else if (code == CListModeEngine::kRunFinished && m_prepared) {
            document->UpdateTotals();
            m_prepared = false;
        }
        return true;
    }

private:
    MergeModel& m_model;
    std::unique_ptr<CFloatBuffer> m_block;
    CFCSListData* m_data = nullptr;
    qint64 m_written = 0;
    bool m_working = false;
    bool m_prepared = false;
};

void BM_MergeFiles(benchmark::State& state)
{
    const QStringList inputs = MergeInputs(qint32(state.range(0)));
    if (inputs.isEmpty()) {
        state.SkipWithError("the input files could not be written");
        return;
    }
    const QString out = MergeFolder() + QStringLiteral("/out/");
    QDir().mkpath(out);
    {
        MergeModel model;
        if (!model.exporter || !model.Collect(inputs)) {
            state.SkipWithError("the files could not be collected");
            return;
        }
        model.exporter->SetStringProperty(CZV_ExportData::kExportDataPathKey, out, CPropertyManager::kSilent);
        model.exporter->SetIntProperty(CZV_ExportData::kExportSampleSizeKey, -1, CPropertyManager::kSilent);
        model.exporter->SetBoolProperty(CZV_ExportData::kExportFileIndexKey, true, CPropertyManager::kSilent);
        qint64 mergedSize = 0;
        auto ours = [&model, &mergedSize] {
            model.exporter->RunMerge();
            const QString written = model.exporter->GetLastMergedFile();
            mergedSize = written.isEmpty() ? 0 : QFile(written).size();
            QFile::remove(written);
        };
        PlainMerge plain(model);
        qint64 plainSize = 0;
        const QString plainTarget = out + QStringLiteral("plain.fcs");
        auto reference = [&plain, &inputs, &plainTarget, &plainSize] {
            plainSize = plain(inputs, plainTarget);
            QFile::remove(plainTarget);
        };
        ours();
        reference();
        if (mergedSize <= 0 || plainSize <= 0) {
            state.SkipWithError("a merged file could not be written");
        } else {
            const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference, 0);
            rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.15);
            rounds.ReportRate(state, "MB_per_s", double(inputs.size()) * kMergeEvents * kMergeParameters * 4 / 1e6);
            state.counters["file_bytes"] = double(mergedSize);
            state.counters["ref_file_bytes"] = double(plainSize);
        }
    }
    QDir(out).removeRecursively();
}
BENCHMARK(BM_MergeFiles)->Arg(10)->Apply(zvbench::Rounds<7>);

}  // namespace
