// Saving and opening a model document whose list-mode buffer holds 10 000 or 300 000 rows of 20
// float parameters (with 5 region, 5 gate and 5 cluster-state columns), in interleaved rounds
// (BenchRounds.h, by the wall clock) beside its reference.
//
//  - BM_DocumentSaveOpen/rows: one save of the model tree to a file and one open of that file,
//    against a QDataStream writing the same bytes to a file and reading them back (the least a
//    document of that size can cost).  Counters: the file's size ("MB"), the raw rows it holds
//    ("raw_MB") and the median times and ratio of the pair.
//  - BM_DocumentSaveOpenCodec/rows: the same save and open, against the same stream work plus the
//    compression the stored rows take in the file (the raw rows deflated on one thread at the
//    level and with the search the groups use, and inflated back), which every writer of this file
//    form pays.
// Both also give the median wall times of the save ("save_ms") and of the open ("open_ms").
//  - BM_DocumentRowsCodec/level/search: the buffer's stored rows at 300 000 rows compressed at
//    the level with the search (0 zlib's default, 1 runs, 2 literals only) and inflated again,
//    beside level 6 (StoredRowsCodec.h): the size and time of each choice for the stored rows.
//
// The tree is the least application a model document works in: a root answering the
// application's requests, a command processor, the list-mode engine and the document with its
// local parameter database.

#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/CDelayedCommands.h"
#include "CommonParameterSystem/CAllCommonParameters.h"
#include "CompactListModeSystem/CRCGroup.h"
#include "CompactListModeSystem/CSmartListMode.h"
#include "CompactListModeSystem/RowColumnStream.h"
#include "SmartSystem/CAppInfo.h"
#include "ListModeEngine/CListModeEngine.h"
#include "StateModel/Document/ZV_CellTypeMap.h"

#include "BenchRounds.h"
#include "StoredRowsCodec.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr qint32 kParameters = 20;
constexpr qint64 kApplicationBase = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication"));

// Answers the application-information request; everything else goes the usual way.
class CBenchRoot : public CSmartObject
{
public:
    CBenchRoot() : CSmartObject(QStringLiteral("AppRoot"), QStringLiteral("Benchmark application"))
    {
        CDumbObject::ResetWellKnownObjects();
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        info.SetArg(CAppInfo::kAppName, QStringLiteral("Zorvane"));
        info.SetArg(CAppInfo::kAppVersion, QStringLiteral("2.1"));
        info.SetArg(CAppInfo::kAppBuildVersion, QStringLiteral("7"));
    }
    ~CBenchRoot() override
    {
        RemoveChildren(false);
        AttachToTree(nullptr, nullptr);
        CDumbObject::ResetWellKnownObjects();
    }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (packet && id == kApplicationBase + 7) {
            packet->SetArg(CDataTransfer::ReturnName(), qulonglong(reinterpret_cast<quintptr>(&info)));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }

    CAppInfo info;
};

struct BenchDocument
{
    explicit BenchDocument(qint32 rows)
    {
        processor = new CCommandProcessor(QStringLiteral("CommandProcessor"), QString());
        root.AttachToTree(&root, processor);
        root.AddChild(processor);
        engine = new CListModeEngine(QStringLiteral("ListModeEngine"), QString());
        root.AddChild(engine);
        engine->SetHoldReprocessing(true);
        document = new CZV_CellTypeMap(QStringLiteral("CT_Map"), QStringLiteral("Cell type map system"));
        root.AddChild(document);
        document->SetClassificationWorkers(1);
        document->AddChild(new CAllCommonParameters(QStringLiteral("Local Parameter Database"), QString()));
        processor->GetDelayedCommands()->RunDelayedCommandsNow();

        // Events of a few populations: values 0 .. 1000 and random state bits.
        CSmartListMode source(QStringLiteral("Source"), rows, kParameters, 5, 5, 5);
        source.CreateChildren();
        {
            CRowColumn::RowTable data = source.LockData();
            std::mt19937 random(20261217);
            std::normal_distribution<float> spread(0.0f, 40.0f);
            for (qint32 g = 0; g < source.GetChildCount(); ++g) {
                const CRCGroup* group = source.GetGroup(g);
                for (qint32 r = 0; r < rows; ++r) {
                    if (group->GetElementType() == CRCGroup::kFloat) {
                        const float centre = 150.0f + 200.0f * float(r % 4);
                        for (qint32 c = 0; c < group->GetRequestedColumns(); ++c)
                            reinterpret_cast<float*>(data[r][g])[c] = std::clamp(centre + spread(random), 0.0f, 1000.0f);
                    } else {
                        for (qsizetype i = 0; i < group->GetBytesPerRow(); ++i)
                            data[r][g][i] = quint8(random());
                    }
                }
            }
            source.SetUsedRows(rows);
            source.UnlockData();
        }
        document->GetListModeBuffer()->CopyFrom(&source);
        measurements = GroupRows(source.GetLinParams());
    }

    // The stream form of a group's rows in use, uncompressed.
    static QByteArray GroupRows(CRCGroup* group)
    {
        if (!group)
            return QByteArray();
        return zv::rowcolumn::StreamRows(group->GetBlock(), group->GetStride(), group->GetUsedRowsInBlock(),
                                         group->GetElementType(), group->GetBitsPerElement(),
                                         group->GetRequestedColumns(), CRCGroup::kSavedStreamVersion);
    }
    // The same of every group of the packet.
    static QByteArray RawRows(CSmartListMode* packet)
    {
        QByteArray raw;
        for (qint32 g = 0; g < packet->GetChildCount(); ++g)
            raw += GroupRows(packet->GetGroup(g));
        return raw;
    }

    CBenchRoot root;
    CCommandProcessor* processor = nullptr;
    CListModeEngine* engine = nullptr;
    CZV_CellTypeMap* document = nullptr;
    QByteArray measurements;  // the source's linear rows
    QByteArray rawBytes;      // the buffer's rows, once the document has been opened
};

// The bytes written through a data stream into the file and read back.
void StreamBytes(const QString& path, const QByteArray& bytes)
{
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QDataStream out(&file);
        out << bytes;
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDataStream in(&file);
    QByteArray read;
    in >> read;
    benchmark::DoNotOptimize(read.size());
}

void DocumentRounds(benchmark::State& state, bool withCodec)
{
    const qint32 rows = qint32(state.range(0));
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("Model.zv"));
    const QString referencePath = temp.filePath(QStringLiteral("Reference.dat"));
    BenchDocument tree(rows);
    // The save and the open are timed apart as well, by the wall clock.
    std::vector<double> saveSeconds;
    std::vector<double> openSeconds;
    auto ours = [&] {
        const double start = zvbench::WallSeconds();
        tree.document->Save(path, false, true, false);
        const double saved = zvbench::WallSeconds();
        tree.document->Open(path, false, false);
        openSeconds.push_back(zvbench::WallSeconds() - saved);
        saveSeconds.push_back(saved - start);
        benchmark::DoNotOptimize(tree.document->GetListModeBuffer()->GetUsedRows());
    };
    // The first open gives the buffer the column layout of an opened document; from then on
    // every round saves and opens the same rows.
    ours();
    CSmartListMode* buffer = tree.document->GetListModeBuffer();
    tree.rawBytes = BenchDocument::RawRows(buffer);
    ours();
    buffer = tree.document->GetListModeBuffer();
    if (buffer->GetUsedRows() != rows || BenchDocument::GroupRows(buffer->GetLinParams()) != tree.measurements ||
        BenchDocument::RawRows(buffer) != tree.rawBytes) {
        state.SkipWithError("the opened document does not hold the saved rows");
        return;
    }
    QByteArray fileBytes;
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        fileBytes = file.readAll();
    }
    auto reference = [&] {
        if (withCodec) {
            const QByteArray packed =
                zv::rowcolumn::CompressInBlocks(tree.rawBytes, CRCGroup::kCompressionLevel, 1, CRCGroup::kCompressionSearch);
            StreamBytes(referencePath, fileBytes);
            benchmark::DoNotOptimize(qUncompress(packed).size());
        } else {
            StreamBytes(referencePath, fileBytes);
        }
    };
    // By the wall clock: the save and the open spread the stored rows' compression over threads.
    const zvbench::InterleavedRounds rounds = zvbench::RunWallRounds(state, ours, reference, 0);
    // Beside the stream alone a save and an open may take three times as long; beside the stream
    // with the one-thread compression the rows take, half as long again.
    rounds.Report(state, zvbench::TimeUnit::Millisecond, withCodec ? 1.5 : 3.0);
    state.counters["save_ms"] = zvbench::Median(saveSeconds) * 1e3;
    state.counters["open_ms"] = zvbench::Median(openSeconds) * 1e3;
    state.counters["MB"] = double(fileBytes.size()) / 1e6;
    state.counters["raw_MB"] = double(tree.rawBytes.size()) / 1e6;
}

void BM_DocumentSaveOpen(benchmark::State& state)
{
    DocumentRounds(state, false);
}
BENCHMARK(BM_DocumentSaveOpen)->Arg(10000)->Arg(300000)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

void BM_DocumentSaveOpenCodec(benchmark::State& state)
{
    DocumentRounds(state, true);
}
BENCHMARK(BM_DocumentSaveOpenCodec)->Arg(10000)->Arg(300000)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

void BM_DocumentRowsCodec(benchmark::State& state)
{
    const BenchDocument tree(300000);
    zvbench::StoredRowsCodecRounds(state, zvbench::StoredStreams(tree.document->GetListModeBuffer()), int(state.range(0)),
                                   zv::rowcolumn::DeflateSearch(state.range(1)));
}
BENCHMARK(BM_DocumentRowsCodec)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({6, 0})
    ->Unit(benchmark::kMillisecond)
    ->Apply(zvbench::Rounds<>);

}  // namespace
