// The method archive on the method folder of BenchMethodFolder.h (about 100 files of real FCS
// data):
//  - BM_MethodArchive/T (T threads): ArchiveMethod with its dialog answered at once, the zip of the
//    method folder and its catalogue row, against the plain limit: the same files read through a
//    1 MiB buffer, summed with zlib's crc32 and deflated by zlib at the same level (raw, window
//    15) into one file, plus one row written with the sqlite3 C API; at several threads the limit
//    spreads the same entries over as many threads (deflated into memory, written in order).
//    The peer is Python's zipfile (ZIP_DEFLATED, level 6, the same entries) with sqlite3 writing
//    the same row (bench/reference_method_archive.py, timed inside the script), run once per
//    process: it packs on one thread whatever the case, and at over 20 s a run on a loaded
//    machine a run per round would keep one case going for minutes; every round's ratio is taken
//    against that one time.  Wall clock.  Counters: ours, the limit and Python per archive, both ratios, both
//    archive sizes.  Aims: 1 thread at most 1.1 x the limit; 8 threads at most 1.2 x the limit and
//    0.3 x Python.
//  - BM_ArchiveCatalogueSearch/Q: a catalogue of 10 000 archived methods searched with all fields
//    empty (Q 0), the tags "p7 panelB" (1) and tags, method name and archive name together (2):
//    the search dialog's model selecting and every cell's text read once, against the same
//    statement and values through the sqlite3 C API, and Python's sqlite3 with fetchall() (once
//    per round).  The limit does what the model cannot leave out: the rows' UTF-8 kept in one
//    buffer until a view asks for them (it asks after the search), then each cell made a QString
//    and handed over in a QVariant, as a view receives it.  Its connection is opened as Qt's
//    driver opens the model's, without SQLite's lock around every call (a lock and an unlock for
//    each cell's text and length otherwise).  Aim: at most 1.2 x the limit.

#include "BenchMethodFolder.h"
#include "BenchRounds.h"

#include "Platform/ParallelProcessing.h"
#include "StateModel/Methods/ArchiveCatalogue.h"
#include "StateModel/Methods/ArchiveCatalogueModel.h"
#include "StateModel/Methods/CArchiveMethod.h"
#include "StateModel/Methods/MethodLibraryRegistry.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CSilentPromptService.h"
#include "Utilities/ParallelBlocks.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <sqlite3.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

qint32 g_threadOption = zv::kSingleThread;
qint32 ThreadOption() { return g_threadOption; }

QString Script() { return QStringLiteral(ZORVANE_BENCH_SOURCE_DIR) + QStringLiteral("/reference_method_archive.py"); }

// Seconds the Python peer reports for one run, -1 when it did not run.
double RunPython(const QStringList& arguments, qint64* archiveBytes = nullptr)
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{Script()} + arguments);
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        return -1;
    const QStringList words = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (archiveBytes && words.size() > 1)
        *archiveBytes = words[1].toLongLong();
    return words.isEmpty() ? -1 : words[0].toDouble();
}

// Python's archive of the method folder, run once per process: its seconds and the archive's size.
struct PythonArchive
{
    double seconds = -1;
    qint64 bytes = 0;
};

const PythonArchive& PythonArchiveOnce(const QString& method)
{
    static const PythonArchive once = [&method] {
        QTemporaryDir out;
        PythonArchive run;
        run.seconds = RunPython({QStringLiteral("archive"), method, out.path() + QStringLiteral("/python.zip"),
                                 out.path() + QStringLiteral("/python.db")},
                                &run.bytes);
        return run;
    }();
    return once;
}

// The entries of the method folder as the packer writes them: folders end with "/".
struct Entry
{
    QString path;
    QByteArray name;
    bool folder;
};

std::vector<Entry> Entries(const QString& method)
{
    std::vector<Entry> entries;
    QDirIterator it(method, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const bool folder = QFileInfo(path).isDir();
        entries.push_back({path, (QDir(method).relativeFilePath(path) + (folder ? "/" : "")).toUtf8(), folder});
    }
    return entries;
}

// One file deflated raw at level 6 through a 1 MiB buffer, with its CRC-32.
QByteArray DeflateFile(const QString& path, uLong& crc)
{
    QFile file(path);
    QByteArray out;
    if (!file.open(QIODevice::ReadOnly))
        return out;
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<char> in(1 << 20);
    std::vector<char> chunk(1 << 20);
    crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        const qint64 read = file.read(in.data(), qint64(in.size()));
        const int flush = read <= 0 ? Z_FINISH : Z_NO_FLUSH;
        if (read > 0)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(in.data()), uInt(read));
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = uInt(std::max<qint64>(read, 0));
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
            stream.avail_out = uInt(chunk.size());
            deflate(&stream, flush);
            out.append(chunk.data(), qsizetype(chunk.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        if (flush == Z_FINISH)
            break;
    }
    deflateEnd(&stream);
    return out;
}

void WriteRow(const QString& database)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(database.toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_exec(db,
                     "create table if not exists Archives(archiveID int primary key, ProjectName text, ArchiveName text, "
                     "ArchiveLocation text, Date text, Tags text)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Archives VALUES ((SELECT COALESCE(MAX(archiveID), -1) + 1 FROM Archives), ?, ?, "
                           "?, ?, ?)",
                           -1, &insert, nullptr);
        for (int i = 1; i <= 5; ++i)
            sqlite3_bind_text(insert, i, "Bench", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
}

// The limit: every entry's data and name into one file, the files deflated on threads.
qint64 LimitArchive(const std::vector<Entry>& entries, const QString& target, int threads)
{
    std::vector<QByteArray> packed(entries.size());
    std::vector<uLong> crcs(entries.size(), 0);
    const qint32 items = qint32(entries.size());
    zv::RunBlocks(items, std::max(1, threads), threads, [&](qint32, qint32 from, qint32 to) {
        for (qint32 i = from; i < to; ++i)
            if (!entries[std::size_t(i)].folder)
                packed[std::size_t(i)] = DeflateFile(entries[std::size_t(i)].path, crcs[std::size_t(i)]);
    });
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out.write(entries[i].name);
        out.write(reinterpret_cast<const char*>(&crcs[i]), sizeof(uLong));
        out.write(packed[i]);
    }
    return out.size();
}

void BM_MethodArchive(benchmark::State& state)
{
    const zvbench::BenchMethodFolder& folder = zvbench::BenchMethodFolder::Instance();
    if (!folder.Made()) {
        state.SkipWithError("the FCS corpus holds no list-mode file");
        return;
    }
    const int threads = int(state.range(0));
    g_threadOption = threads >= 8 ? zv::kEightThreads : zv::kSingleThread;
    const zv::ThreadOptionSource previousSource = zv::SetThreadOptionSource(&ThreadOption);
    auto previousPrompts = CPromptService::Install(std::make_unique<CSilentPromptService>());
    QTemporaryDir out;
    CZV_MethodManager manager(QStringLiteral("Project Manager"), QString());
    manager.SetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey, folder.Library(), CPropertyManager::kSilent);
    manager.SetStringProperty(CZV_MethodManager::kArchivedMethodsPathwayKey, out.path() + "/ours",
                              CPropertyManager::kSilent);
    const QString zip = out.path() + "/Bench.zip";
    CMethodLibraryRegistry::RegisterDialog(QStringLiteral("CSaveArchiveDlg"),
                                           [&out](QWidget*, CZV_MethodManager*, MethodDialogFields& fields) {
                                               fields.methodName = QStringLiteral("Bench");
                                               fields.archiveName = QStringLiteral("Bench.zip");
                                               fields.location = out.path();
                                               return true;
                                           });
    const std::vector<Entry> entries = Entries(folder.Method());
    qint64 oursBytes = 0;
    qint64 limitBytes = 0;
    const auto ours = [&] {
        QFile::remove(zip);
        CArchiveMethod archive(&manager);
        benchmark::DoNotOptimize(archive.ArchiveMethod());
        oursBytes = QFileInfo(zip).size();
    };
    const auto limit = [&] {
        limitBytes = LimitArchive(entries, out.path() + "/limit.bin", threads);
        WriteRow(out.path() + "/limit.db");
    };
    ours();
    limit();
    const PythonArchive& python = PythonArchiveOnce(folder.Method());
    zvbench::InterleavedRounds rounds;
    std::vector<double> pythonRatios;
    for (auto _ : state) {
        const double a = zvbench::TimeCalls(ours, 1, &zvbench::WallSeconds);
        const double b = zvbench::TimeCalls(limit, 1, &zvbench::WallSeconds);
        rounds.Add(a, b);
        if (python.seconds > 0)
            pythonRatios.push_back(a / python.seconds);
        state.SetIterationTime(a);
    }
    rounds.Report(state, zvbench::TimeUnit::Millisecond, threads >= 8 ? 1.2 : 1.1);
    state.counters["python_ms"] = python.seconds * 1000;
    state.counters["python_ratio"] = zvbench::Median(pythonRatios);
    state.counters["ours_bytes"] = double(oursBytes);
    state.counters["python_bytes"] = double(python.bytes);
    state.counters["limit_bytes"] = double(limitBytes);
    CMethodLibraryRegistry::RegisterDialog(QStringLiteral("CSaveArchiveDlg"), {});
    CPromptService::Install(std::move(previousPrompts));
    zv::SetThreadOptionSource(previousSource);
}
BENCHMARK(BM_MethodArchive)->Arg(1)->Arg(8)->Apply(zvbench::Rounds<7>);

// A catalogue of 10 000 archived methods, made once: tags of 2 to 4 words and 10 to 40 FCS file
// names each.
QString Catalogue()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.path() + QStringLiteral("/ProjectArchives.db");
        const QString name = QStringLiteral("bench-catalogue-maker");
        QString error;
        archivecatalogue::Open(name, path, &error);
        {
            QSqlDatabase database = QSqlDatabase::database(name, false);
            archivecatalogue::EnsureTable(database, &error);
            database.transaction();
            QRandomGenerator random(7);
            const QStringList words{"p7", "panelB", "panelA", "patient9", "study", "control", "t0", "t24", "cd4", "cd8"};
            for (int i = 0; i < 10000; ++i) {
                QStringList tags;
                const int count = 2 + int(random.bounded(3));
                for (int w = 0; w < count; ++w)
                    tags.append(words[int(random.bounded(qint32(words.size())))]);
                const int files = 10 + int(random.bounded(31));
                for (int f = 0; f < files; ++f)
                    tags.append(QStringLiteral("Tube%1_%2.fcs").arg(i).arg(f));
                archivecatalogue::Insert(database,
                                         {i % 50 == 0 ? QStringLiteral("Study %1").arg(i) : QStringLiteral("Method %1").arg(i),
                                          QStringLiteral("Method %1 2024-Mar-07%2.zip").arg(i).arg(i % 3 ? "" : "x"),
                                          QStringLiteral("/archives"), QStringLiteral("2024-Mar-07"), tags.join(' ')},
                                         &error);
            }
            database.commit();
        }
        archivecatalogue::Close(name);
        return path;
    }();
    return file;
}

archivecatalogue::Search SearchOf(int query)
{
    if (query == 1)
        return archivecatalogue::BuildSearch(QStringLiteral("p7 panelB"), {}, {});
    if (query == 2)
        return archivecatalogue::BuildSearch(QStringLiteral("p7 panelB"), QStringLiteral("Study"), QStringLiteral("x"));
    return archivecatalogue::BuildSearch({}, {}, {});
}

void BM_ArchiveCatalogueSearch(benchmark::State& state)
{
    const int query = int(state.range(0));
    const QString file = Catalogue();
    const archivecatalogue::Search search = SearchOf(query);
    const QString connection = QStringLiteral("bench-catalogue");
    QString error;
    archivecatalogue::Open(connection, file, &error);
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const QByteArray statement = search.statement.toUtf8();
    std::vector<QByteArray> values;
    for (const QVariant& value : search.values)
        values.push_back(value.toString().toUtf8());
    qint64 cells = 0;
    {
        CArchiveCatalogueModel model(connection);
        const auto ours = [&] {
            model.Select(search);
            qint64 read = 0;
            for (int row = 0; row < model.rowCount(); ++row)
                for (int column = 0; column < model.columnCount(); ++column)
                    read += model.data(model.index(row, column)).toString().size();
            benchmark::DoNotOptimize(read);
            cells = qint64(model.rowCount()) * model.columnCount();
        };
        // The kept text and where each cell's lies in it, the memory reused from round to round.
        std::string kept;
        std::vector<std::pair<std::size_t, int>> keptCells;
        const auto limit = [&] {
            kept.clear();
            keptCells.clear();
            sqlite3_stmt* select = nullptr;
            sqlite3_prepare_v2(db, statement.constData(), -1, &select, nullptr);
            for (std::size_t i = 0; i < values.size(); ++i)
                sqlite3_bind_text(select, int(i + 1), values[i].constData(), int(values[i].size()), SQLITE_STATIC);
            while (sqlite3_step(select) == SQLITE_ROW)
                for (int column = 0; column < 6; ++column) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
                    const int bytes = sqlite3_column_bytes(select, column);
                    keptCells.emplace_back(kept.size(), bytes);
                    if (text)
                        kept.append(text, std::size_t(bytes));
                }
            sqlite3_finalize(select);
            qint64 read = 0;
            for (const auto& [start, bytes] : keptCells)
                read += QVariant(QString::fromUtf8(kept.data() + start, bytes)).toString().size();
            benchmark::DoNotOptimize(read);
        };
        QStringList pythonArguments{QStringLiteral("search"), file, search.statement};
        for (const QVariant& value : search.values)
            pythonArguments.append(value.toString());
        ours();
        limit();
        const std::int64_t oursCalls = zvbench::CallsFor(ours, 0.05);
        const std::int64_t limitCalls = zvbench::CallsFor(limit, 0.05);
        zvbench::InterleavedRounds rounds;
        std::vector<double> python;
        for (auto _ : state) {
            const double a = zvbench::TimeCalls(ours, oursCalls);
            const double b = zvbench::TimeCalls(limit, limitCalls);
            const double c = RunPython(pythonArguments);
            rounds.Add(a, b);
            if (c > 0)
                python.push_back(c);
            state.SetIterationTime(a);
        }
        rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.2);
        state.counters["python_ms"] = zvbench::Median(python) * 1000;
        state.counters["rows"] = double(cells / 6);
    }
    sqlite3_close(db);
    archivecatalogue::Close(connection);
}
BENCHMARK(BM_ArchiveCatalogueSearch)->DenseRange(0, 2)->Apply(zvbench::Rounds<7>);

}  // namespace
