// Writing and reading object trees through the archive:
//  - BM_ArchiveWrite/F and BM_ArchiveRead/F: a tree of 10 000 objects with 20 properties each
//    (texts, integers, reals, switches, rectangles) in the form F (0 BINARY, 1 XML), written to a
//    file and read back into an empty root.  Counters: objects per second and MB/s of the file.
//  - BM_ArchiveRoundTrip/F: a write and a read of that tree in interleaved rounds
//    (BenchRounds.h) beside its reference, the same number of values put straight onto a
//    QDataStream (binary) or a QTextStream (XML, one line per value) and read back: what the
//    archive adds to a write plus a read, as the median ratio and its spread.

#include "SmartSystem/CArchive.h"
#include "SmartSystem/CSmartObject.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QRect>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>

#include <memory>

namespace {

constexpr int kObjects = 10000;
constexpr int kPropertiesPerObject = 20;

qint32 BenchKey(int i)
{
    static const QList<qint32> keys = [] {
        QList<qint32> made;
        for (int k = 0; k < kPropertiesPerObject; ++k) {
            const int code = k % 5;
            const qint32 typeCode = code == 0   ? PropertyType::Text
                                    : code == 1 ? PropertyType::Integer
                                    : code == 2 ? PropertyType::Real
                                    : code == 3 ? PropertyType::Switch
                                                : PropertyType::Rectangle;
            const QVariant defaults[] = {QVariant(QString()), QVariant(0), QVariant(0.0), QVariant(false), QVariant(QRect())};
            made.append(CPropertyManager::RegisterPropertyKey(QStringLiteral("BenchArchiveKey%1").arg(k), typeCode,
                                                              defaults[code]));
        }
        return made;
    }();
    return keys.at(i);
}

QVariant BenchValue(int object, int k)
{
    switch (k % 5) {
    case 0:
        return QStringLiteral("Value %1 of object %2").arg(k).arg(object);
    case 1:
        return object * 31 + k;
    case 2:
        return object * 0.25 + k;
    case 3:
        return (object + k) % 2 == 0;
    default:
        return QRect(object, k, 100, 50);
    }
}

// A root with 100 groups of 99 leaves (10 000 objects with the root and the groups).
std::unique_ptr<CSmartObject> BuildTree()
{
    auto root = std::make_unique<CSmartObject>(QStringLiteral("Root"), QString());
    int made = 1;
    for (int g = 0; g < 100; ++g) {
        auto* group = new CSmartObject(QStringLiteral("Group%1").arg(g), QString());
        root->AddChild(group);
        ++made;
        for (int l = 0; l < 99 && made < kObjects; ++l, ++made) {
            auto* leaf = new CDumbObject(QStringLiteral("Leaf%1").arg(l), QString());
            for (int k = 0; k < kPropertiesPerObject; ++k)
                leaf->SetVariantProperty(BenchKey(k), BenchValue(made, k), CPropertyManager::kSilent);
            group->AddChild(leaf);
        }
    }
    return root;
}

void Save(CSmartObject* tree, const QString& path, int format)
{
    CArchive* archive = CArchive::BeginArchive(CArchive::kStoring, path, format);
    archive->SerializeClassDefinition(tree);
    tree->Serialize(*archive);
    archive->EndClassDefinition();
    CArchive::EndArchive();
}

void Load(CSmartObject* tree, const QString& path, int format)
{
    CArchive* archive = CArchive::BeginArchive(CArchive::kLoading, path, format);
    archive->SerializeClassDefinition(nullptr);
    tree->Serialize(*archive);
    archive->EndClassDefinition();
    CArchive::EndArchive();
}

void SetCounters(benchmark::State& state, qint64 bytes)
{
    state.counters["objects/s"] = benchmark::Counter(double(kObjects), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ArchiveWrite(benchmark::State& state)
{
    const int format = int(state.range(0));
    QTemporaryDir temp;
    const QString path = temp.path() + QStringLiteral("/tree.dat");
    auto tree = BuildTree();
    for (auto _ : state)
        Save(tree.get(), path, format);
    SetCounters(state, QFile(path).size());
}
BENCHMARK(BM_ArchiveWrite)->Arg(CArchive::kBinary)->Arg(CArchive::kXml)->Unit(benchmark::kMillisecond);

void BM_ArchiveRead(benchmark::State& state)
{
    const int format = int(state.range(0));
    QTemporaryDir temp;
    const QString path = temp.path() + QStringLiteral("/tree.dat");
    {
        auto tree = BuildTree();
        Save(tree.get(), path, format);
    }
    for (auto _ : state) {
        CSmartObject root;
        Load(&root, path, format);
        benchmark::DoNotOptimize(root.GetChildCount());
    }
    SetCounters(state, QFile(path).size());
}
BENCHMARK(BM_ArchiveRead)->Arg(CArchive::kBinary)->Arg(CArchive::kXml)->Unit(benchmark::kMillisecond);

// The values written straight onto a data stream and read back; the bytes.
qint64 RawDataStream()
{
    QByteArray buffer;
    QDataStream out(&buffer, QIODevice::WriteOnly);
    out.setVersion(CArchive::kStreamVersion);
    for (int o = 0; o < kObjects; ++o)
        for (int k = 0; k < kPropertiesPerObject; ++k)
            out << BenchKey(k) << BenchValue(o, k);
    QDataStream in(buffer);
    in.setVersion(CArchive::kStreamVersion);
    qint32 key = 0;
    QVariant value;
    while (!in.atEnd())
        in >> key >> value;
    return buffer.size();
}

// The values written as lines of text and read back; the bytes.
qint64 RawTextStream()
{
    QByteArray buffer;
    {
        QTextStream out(&buffer, QIODevice::WriteOnly);
        for (int o = 0; o < kObjects; ++o)
            for (int k = 0; k < kPropertiesPerObject; ++k)
                out << "    <Value>" << BenchValue(o, k).toString() << "</Value>\n";
    }
    QTextStream in(&buffer, QIODevice::ReadOnly);
    qint64 lines = 0;
    while (!in.atEnd()) {
        benchmark::DoNotOptimize(in.readLine());
        ++lines;
    }
    benchmark::DoNotOptimize(lines);
    return buffer.size();
}

void BM_ArchiveRoundTrip(benchmark::State& state)
{
    const int format = int(state.range(0));
    QTemporaryDir temp;
    const QString path = temp.path() + QStringLiteral("/tree.dat");
    auto tree = BuildTree();
    auto archive = [&] {
        Save(tree.get(), path, format);
        CSmartObject root;
        Load(&root, path, format);
        benchmark::DoNotOptimize(root.GetChildCount());
    };
    auto raw = [format] { benchmark::DoNotOptimize(format == CArchive::kXml ? RawTextStream() : RawDataStream()); };
    // Every timing is one write and read: it lasts long enough to be read.
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, archive, raw, 0);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    state.counters["objects/s"] = benchmark::Counter(double(kObjects), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_ArchiveRoundTrip)
    ->Arg(CArchive::kBinary)
    ->Arg(CArchive::kXml)
    ->Unit(benchmark::kMillisecond)
    ->Apply(zvbench::Rounds<>);

}  // namespace
