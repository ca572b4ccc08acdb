// TEXT segment parsing and keyword look-up.
//
// Parse time of the largest TEXT segments of the shared corpus and of a synthetic TEXT of 10 000
// keywords, in interleaved rounds (BenchRounds.h) beside a plain scan of the same bytes that only
// counts delimiters: the limit a parser that touches every byte once can reach.  The keyword list
// object read from the synthetic TEXT (parsing into the list's plain values and their index; the
// Clear before every read is not timed) against the same scan.  Clear of a list of 10 000 and of 20 000
// keywords against reading that list: linear time keeps the ratio the same at both sizes.
// Opening a whole FCS file whose TEXT holds 100 000 keywords against a plain split of that TEXT
// into name and value views.
// Look-up time of 15 keywords per parameter for 100 parameters, the pattern of the parameter
// reader, through the keyword list's index, against scanning the names.

#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfigHeader.h"
#include "filesystem/CFCSDataSet.h"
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
#include <vector>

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

// The aim of the keyword list read against the scan.
constexpr double kKeywordListAim = 10;

// The keyword list object read from the synthetic TEXT (its keywords kept as plain values, no
// keyword objects), against the scan.  Only the read is timed, not the Clear that empties the list
// before it.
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
    rounds.Report(state, zvbench::TimeUnit::Millisecond, kKeywordListAim);
}
BENCHMARK(BM_KeywordListRead10000)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

// An FCS 3.1 file of two float parameters and 10 events whose TEXT holds the given number of
// keywords in all.  The offset keywords have fixed widths, so the TEXT's length does not depend on
// their values.
QByteArray FileWithKeywords(int keywords)
{
    constexpr qint64 kTextStart = 256;
    constexpr int kEvents = 10;
    constexpr int kParameters = 2;
    auto fixed = [](qint64 value) { return QByteArray::number(value).rightJustified(12, '0'); };
    auto text = [&](qint64 dataStart, qint64 dataEnd) {
        QByteArray b = "/$BEGINANALYSIS/" + fixed(0) + "/$ENDANALYSIS/" + fixed(0) + "/$BEGINSTEXT/" + fixed(0) +
                       "/$ENDSTEXT/" + fixed(0) + "/$BEGINDATA/" + fixed(dataStart) + "/$ENDDATA/" +
                       fixed(dataEnd) + "/$NEXTDATA/0/$MODE/L/$DATATYPE/F/$BYTEORD/1,2,3,4/$PAR/" +
                       QByteArray::number(kParameters) + "/$TOT/" + QByteArray::number(kEvents) + "/";
        int count = 12;
        for (int p = 1; p <= kParameters; ++p) {
            const QByteArray n = QByteArray::number(p);
            b += "$P" + n + "N/FL" + n + "/$P" + n + "B/32/$P" + n + "R/1024/$P" + n + "E/0,0/";
            count += 4;
        }
        for (int k = 0; count < keywords; ++k, ++count)
            b += "INSTRUMENT SETTING " + QByteArray::number(k) + "/value " + QByteArray::number(k * 7) + "/";
        return b;
    };
    const qint64 textLength = text(0, 0).size();
    const qint64 dataStart = kTextStart + textLength;
    const qint64 dataEnd = dataStart + qint64(kEvents) * kParameters * 4 - 1;
    QByteArray file = "FCS3.1    ";
    for (const qint64 offset : {kTextStart, kTextStart + textLength - 1, dataStart, dataEnd, qint64(0), qint64(0)})
        file += QByteArray::number(offset).rightJustified(8, ' ');
    file = file.leftJustified(int(kTextStart), ' ');
    file += text(dataStart, dataEnd);
    for (int i = 0; i < kEvents * kParameters; ++i) {
        const float value = float(i % 1000);
        char bytes[4];
        std::memcpy(bytes, &value, 4);
        file.append(bytes, 4);
    }
    return file;
}

// The views of one keyword's name and value in the TEXT.
struct KeywordView
{
    const char* name;
    qsizetype nameLength;
    const char* value;
    qsizetype valueLength;
};

// The plain pass that opening a file cannot beat: the TEXT split into name and value views, a
// doubled delimiter taken as part of the text.
qsizetype SplitIntoViews(const QByteArray& file, qsizetype start, qsizetype end, std::vector<KeywordView>& views)
{
    views.clear();
    const char* p = file.constData() + start;
    const char* stop = file.constData() + end;
    const char delimiter = *p++;
    auto field = [&](const char*& begin, qsizetype& length) {
        begin = p;
        while (p < stop) {
            const void* hit = std::memchr(p, delimiter, std::size_t(stop - p));
            if (!hit) {
                p = stop;
                break;
            }
            p = static_cast<const char*>(hit);
            if (p + 1 < stop && p[1] == delimiter) {
                p += 2;
                continue;
            }
            break;
        }
        length = p - begin;
        if (p < stop)
            ++p;
    };
    while (p < stop) {
        KeywordView view{};
        field(view.name, view.nameLength);
        field(view.value, view.valueLength);
        views.push_back(view);
    }
    return qsizetype(views.size());
}

// Opening an FCS file whose TEXT holds 100 000 keywords (the data set read from the file, keyword
// list, parameters and its 10 events) against splitting the same TEXT into name and value views.
// Aim: at most 3 times the split.  The split works in place on bytes it already holds and keeps
// two views a keyword in a list made once; the open reads the TEXT into memory of its own,
// upper-cases the names and trims the values in place, hashes every name, and keeps a row a
// keyword and an index by name in which a later keyword of a name replaces the earlier's value.
// read_ms is the first of these alone (the TEXT read from the device into a new buffer, as the
// open reads it): about 0.2 ms, so the rest of the distance to the split is the table.
void BM_FileWithKeywordsOpen100000(benchmark::State& state)
{
    const QByteArray file = FileWithKeywords(100000);
    // The TEXT's first and last byte, from the HEADER.
    const qsizetype textStart = file.mid(10, 8).trimmed().toLongLong();
    const qsizetype textEnd = file.mid(18, 8).trimmed().toLongLong() + 1;
    std::vector<KeywordView> views;
    views.reserve(110000);
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    bool opened = true;
    auto open = [&] {
        CFCSDataSet dataSet(0);
        CCytometerDictionary dictionary;
        try {
            opened = dataSet.Read(&buffer, &dictionary, 0) && opened;
        } catch (int) {
            opened = false;
        }
    };
    auto split = [&] { benchmark::DoNotOptimize(SplitIntoViews(file, textStart, textEnd, views)); };
    open();
    if (!opened) {
        state.SkipWithError("the file of 100000 keywords did not open");
        return;
    }
    const std::int64_t splitCalls = zvbench::CallsFor(split, 0.02);
    zvbench::InterleavedRounds rounds;
    for (auto _ : state) {
        const double ours = Once(open);
        rounds.Add(ours, zvbench::TimeCalls(split, splitCalls));
        state.SetIterationTime(ours);
    }
    if (!opened)
        state.SkipWithError("the file of 100000 keywords did not open");
    // The TEXT into a new buffer, as the open reads it.
    auto readText = [&] {
        QByteArray block;
        block.resize(textEnd - textStart);
        buffer.seek(textStart);
        benchmark::DoNotOptimize(buffer.read(block.data(), block.size()));
        benchmark::DoNotOptimize(block.data());
    };
    std::vector<double> reads;
    for (int i = 0; i < 9; ++i)
        reads.push_back(Once(readText));
    std::sort(reads.begin(), reads.end());
    state.counters["read_ms"] = reads[reads.size() / 2] * 1e3;
    SetUp(state, file, QStringLiteral("100000 keywords"));
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 3);
}
BENCHMARK(BM_FileWithKeywordsOpen100000)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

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
