// The method library's file work:
//  - BM_MethodSaveAsCopy: the copy of "Save As" (CFileUtils::CopyFolder with the per-file checks,
//    the status text of every file, the owner's write right and the report of failed files) of a
//    method folder of 100 files and about 200 MB (BenchMethodFolder.h), against the plain limit:
//    the same files copied one by one with copy_file_range, as cp -r does.  Wall clock on a warm
//    page cache; the copies are removed between the timings, untimed.  "cp_ms" is one run of
//    cp -r per round.  Aim: ratio <= 1.3.
//  - BM_MethodLibraryListing/200: ListLibraryMethods over 200 method folders with their version
//    files, against a plain loop that lists the library and reads the 200 files into memory.  Aim:
//    ratio <= 2 and at most 20 ms, since the main window lists the library at every title refresh.

#include "BenchMethodFolder.h"
#include "BenchRounds.h"

#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// copy_file_range of one file, as cp does; false on any failure.
bool PlainCopyFile(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    if (in < 0)
        return false;
    struct stat info {};
    ::fstat(in, &info);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, info.st_mode & 0777);
    bool ok = out >= 0;
    off_t left = info.st_size;
    while (ok && left > 0) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
        ok = copied > 0;
        left -= copied;
    }
    if (out >= 0)
        ::close(out);
    ::close(in);
    return ok;
}

void PlainCopyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            PlainCopyTree(entry.absoluteFilePath(), target);
        else
            PlainCopyFile(entry.absoluteFilePath(), target);
    }
}

void BM_MethodSaveAsCopy(benchmark::State& state)
{
    const zvbench::BenchMethodFolder& method = zvbench::BenchMethodFolder::Instance();
    if (!method.Made()) {
        state.SkipWithError("the FCS corpus holds no list-mode file to build the method folder from");
        return;
    }
    QTemporaryDir targets;
    const QString copy = targets.path() + QStringLiteral("/Copy.zvm");
    const QString source = method.Method();
    QString lastStatus;
    auto ours = [&] {
        QStringList failed;
        CFileUtils::CopyFolder(source, copy, true, true, [&](const QString& text) { lastStatus = text; }, &failed);
        benchmark::DoNotOptimize(failed);
    };
    auto reference = [&] { PlainCopyTree(source, copy); };
    // Warm the page cache with one copy of each.
    ours();
    CFileUtils::RemovePath(copy, false);
    reference();
    CFileUtils::RemovePath(copy, false);

    zvbench::InterleavedRounds rounds;
    std::vector<double> cp;
    for (auto _ : state) {
        double start = zvbench::WallSeconds();
        ours();
        const double a = zvbench::WallSeconds() - start;
        CFileUtils::RemovePath(copy, false);
        start = zvbench::WallSeconds();
        reference();
        const double b = zvbench::WallSeconds() - start;
        CFileUtils::RemovePath(copy, false);
        start = zvbench::WallSeconds();
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), source, copy});
        cp.push_back(zvbench::WallSeconds() - start);
        CFileUtils::RemovePath(copy, false);
        rounds.Add(a, b);
        state.SetIterationTime(a);
    }
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.3);
    state.counters["cp_ms"] = zvbench::Median(cp) * 1e3;
    state.counters["files"] = method.Files();
    state.counters["MB"] = double(method.Bytes()) / 1e6;
}
BENCHMARK(BM_MethodSaveAsCopy)->Apply(zvbench::Rounds<7>)->Unit(benchmark::kMillisecond);

void BM_MethodLibraryListing(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir root;
    const QString library = root.path() + QStringLiteral("/Project Library/");
    CZV_MethodManager manager(QStringLiteral("Project Manager"), QString());
    manager.SetStringProperty(CZV_MethodManager::kMethodLibraryPathwayKey, library, CPropertyManager::kSilent);
    for (int i = 0; i < count; ++i)
        QDir().mkpath(library + QStringLiteral("Method %1.zvm").arg(i, 3, 10, QChar('0')));
    QStringList names;
    QList<bool> flags;
    // The first listing writes the version files; the timed ones read them.
    manager.ListLibraryMethods(names, flags);
    auto ours = [&] {
        manager.ListLibraryMethods(names, flags);
        benchmark::DoNotOptimize(names);
    };
    auto reference = [&] {
        qint64 bytes = 0;
        for (const QFileInfo& entry :
             QDir(library).entryInfoList({QStringLiteral("*.zvm")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            QFile file(entry.absoluteFilePath() + QStringLiteral("/ProjectVersion.xml"));
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll().size();
        }
        benchmark::DoNotOptimize(bytes);
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunWallRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["limit_ms"] = 20;
}
BENCHMARK(BM_MethodLibraryListing)->Arg(200)->Apply(zvbench::Rounds<>)->Unit(benchmark::kMillisecond);

}  // namespace
