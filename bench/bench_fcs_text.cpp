// TEXT segment parsing and keyword look-up.
//
// Parse time of the largest TEXT segments of the shared corpus and of a synthetic TEXT of 10 000
// keywords, in interleaved rounds (BenchRounds.h) beside a plain scan of the same bytes that only
// counts delimiters: the limit a parser that touches every byte once can reach.  The keyword list
// object read from the synthetic TEXT (parsing plus one keyword object each; the Clear before
// every read is not timed) against the same scan.  Clear of a list of 10 000 and of 20 000
// keywords against reading that list: linear time keeps the ratio the same at both sizes.
// Look-up time of 15 keywords per parameter for 100 parameters, the pattern of the parameter
// reader, through the keyword list's index, against scanning the names.

#include "filesystem/CFCSConfigHeader.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSKeywordsText.h"
#include "filesystem/FCSVersion.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

struct TextBlock
{
    QString name;
    QByteArray bytes;
    bool utf8 = false;
};

// The TEXT segments of the first data set of every corpus file, largest first.
const QList<TextBlock>& CorpusTexts()
{
    static const QList<TextBlock> blocks = [] {
        QList<TextBlock> found;
        QDirIterator it(QString::fromUtf8(ZORVANE_FCS_CORPUS) + QStringLiteral("/files"), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            CFCSConfigHeader header;
            try {
                if (!header.Read(&file, 0))
                    continue;
            } catch (int) {
                continue;
            }
            const CFCSSectionOffsets text = header.sections.at(CFCSConfigHeader::Text);
            if (!file.seek(text.start))
                continue;
            found.append({QFileInfo(path).fileName(), file.read(text.GetLength()),
                          FCSVersionIndex(header.version) >= kFcsVersion31});
        }
        std::sort(found.begin(), found.end(),
                  [](const TextBlock& a, const TextBlock& b) { return a.bytes.size() > b.bytes.size(); });
        return found;
    }();
    return blocks;
}

// A TEXT of the given number of keywords: parameters of 9 keywords each (a tenth of the count)
// and instrument keywords for the rest, with a few escaped delimiters and blank values, as large
// instrument files carry.
QByteArray MakeText(int keywords)
{
    const int parameters = keywords / 10;
    QByteArray b("/$PAR/" + QByteArray::number(parameters) + "/$TOT/500000/$DATATYPE/F/$MODE/L/$BYTEORD/1,2,3,4/");
    int count = 5;
    for (int p = 1; p <= parameters; ++p) {
        const QByteArray n = QByteArray::number(p);
        b += "$P" + n + "N/FL" + n + "-A/$P" + n + "S/CD" + n + " BV421//FITC/$P" + n + "B/32/$P" + n +
             "R/262144/$P" + n + "E/0,0/$P" + n + "G/1/$P" + n + "V/" + QByteArray::number(300 + p % 400) +
             "/$P" + n + "D/Logarithmic,5,0.1/$P" + n + "F/525//50 BP/";
        count += 9;
    }
    for (int k = 0; count < keywords; ++k, ++count)
        b += "INSTRUMENT SETTING " + QByteArray::number(k) + "/" + (k % 50 == 0 ? QByteArray("/") : "value " + QByteArray::number(k * 7)) + "/";
    return b;
}

const QByteArray& SyntheticText()
{
    static const QByteArray block = MakeText(10000);
    return block;
}

qsizetype PlainScan(const QByteArray& bytes)
{
    const char delimiter = bytes.at(0);
    qsizetype count = 0;
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end) {
        const void* hit = std::memchr(p, delimiter, std::size_t(end - p));
        if (!hit)
            break;
        ++count;
        p = static_cast<const char*>(hit) + 1;
    }
    return count;
}

void SetUp(benchmark::State& state, const QByteArray& bytes, const QString& name)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.SetLabel(name.toStdString() + " (" + std::to_string(bytes.size()) + " bytes)");
}

// Parsing the bytes in rounds beside the plain scan of them.
void ParseAgainstScan(benchmark::State& state, const QByteArray& bytes, bool utf8, const QString& name)
{
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(
        state, [&] { benchmark::DoNotOptimize(CFCSKeywordsText::Parse(bytes, bytes.at(0), utf8)); },
        [&] { benchmark::DoNotOptimize(PlainScan(bytes)); });
    SetUp(state, bytes, name);
    rounds.Report(state, zvbench::TimeUnit::Microsecond);
}

// The corpus TEXT of the benchmark's argument (0 the largest); null, with the run marked, when the
// corpus is absent.
const TextBlock* CorpusBlock(benchmark::State& state)
{
    const QList<TextBlock>& blocks = CorpusTexts();
    if (blocks.size() > state.range(0))
        return &blocks.at(state.range(0));
    state.SkipWithError("FCS corpus not found");
    return nullptr;
}

void BM_ParseCorpusText(benchmark::State& state)
{
    const TextBlock* block = CorpusBlock(state);
    if (!block)
        return;
    ParseAgainstScan(state, block->bytes, block->utf8, block->name);
}
BENCHMARK(BM_ParseCorpusText)->Arg(0)->Arg(1)->Arg(2)->Apply(zvbench::Rounds<>);

void BM_ParseSynthetic10000(benchmark::State& state)
{
    ParseAgainstScan(state, SyntheticText(), true, QStringLiteral("10000 keywords"));
}
BENCHMARK(BM_ParseSynthetic10000)->Apply(zvbench::Rounds<>);

// The seconds of one call.
template <typename Work>
double Once(Work&& work)
{
    return zvbench::TimeCalls(work, 1);
}

// The keyword list object made from the synthetic TEXT: parsing plus one keyword object each,
// against the scan.  Only the read is timed, not the Clear that empties the list before it.
void BM_KeywordListRead10000(benchmark::State& state)
{
    QByteArray bytes = SyntheticText();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CFCSKeywords list;
    auto read = [&] { list.Read(&buffer, 0, bytes.size(), QString(), kFcsVersion31); };
    auto scan = [&] { benchmark::DoNotOptimize(PlainScan(bytes)); };
    read();
    list.Clear();
    const std::int64_t scanCalls = zvbench::CallsFor(scan, 0.02);
    zvbench::InterleavedRounds rounds;
    for (auto _ : state) {
        const double ours = Once(read);
        list.Clear();
        rounds.Add(ours, zvbench::TimeCalls(scan, scanCalls));
        state.SetIterationTime(ours);
    }
    SetUp(state, bytes, QStringLiteral("10000 keywords"));
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
}
BENCHMARK(BM_KeywordListRead10000)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

// Clear of a list of the argument's count of keywords against reading the list.
void BM_KeywordListClear(benchmark::State& state)
{
    QByteArray bytes = MakeText(int(state.range(0)));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CFCSKeywords list;
    auto read = [&] { list.Read(&buffer, 0, bytes.size(), QString(), kFcsVersion31); };
    auto clear = [&] { list.Clear(); };
    read();
    clear();
    zvbench::InterleavedRounds rounds;
    for (auto _ : state) {
        const double reading = Once(read);
        const double clearing = Once(clear);
        rounds.Add(clearing, reading);
        state.SetIterationTime(clearing);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
}
BENCHMARK(BM_KeywordListClear)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
// The 15 names the parameter reader asks for per parameter, 9 present and 6 missing.
QStringList ParameterNames(int parameters)
{
    static const char* const suffixes[] = {"N", "S", "B", "R", "E", "G", "V", "D", "F",
                                           "L", "O", "P", "T", "CALIBRATION", "DISPLAY"};
    QStringList names;
    for (int p = 1; p <= parameters; ++p) {
        for (const char* suffix : suffixes)
            names << QStringLiteral("$P%1%2").arg(p).arg(QLatin1String(suffix));
    }
    return names;
}

// Look-ups through the index, against the same look-ups as a scan over the names in list order.
void BM_FindKeyword15x100(benchmark::State& state)
{
    QByteArray bytes = SyntheticText();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CFCSKeywords list;
    list.Read(&buffer, 0, bytes.size(), QString(), kFcsVersion31);
    const QList<CFCSKeywordText> keywords = CFCSKeywordsText::Parse(SyntheticText(), '/', true);
    const QStringList names = ParameterNames(100);
    auto find = [&] {
        int found = 0;
        for (const QString& name : names)
            found += list.FindKeyword(name) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    };
    auto scan = [&] {
        int found = 0;
        for (const QString& name : names) {
            for (const CFCSKeywordText& keyword : keywords) {
                if (keyword.name == name) {
                    ++found;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(found);
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, find, scan);
    state.SetItemsProcessed(int64_t(state.iterations()) * names.size());
    rounds.Report(state, zvbench::TimeUnit::Microsecond);
}
BENCHMARK(BM_FindKeyword15x100)->Apply(zvbench::Rounds<>);

}  // namespace
