// TEXT segment parsing and keyword look-up.
//
// Parse time of the largest TEXT segments of the shared corpus and of a synthetic TEXT of 10 000
// keywords, beside a plain scan of the same bytes that only counts delimiters: the limit a parser
// that touches every byte once can reach.  Look-up time of 15 keywords per parameter for 100
// parameters, the pattern of the parameter reader, through the keyword list's index and, for
// comparison, by scanning the names.  Compare the bytes_per_second columns of a parse and its scan.

#include "filesystem/CFCSConfigHeader.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSKeywordsText.h"
#include "filesystem/FCSVersion.h"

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

// 10 000 keywords: 1 000 parameters of 9 keywords each and 1 000 instrument keywords, with a few
// escaped delimiters and blank values, as large instrument files carry.
const QByteArray& SyntheticText()
{
    static const QByteArray block = [] {
        QByteArray b("/$PAR/1000/$TOT/500000/$DATATYPE/F/$MODE/L/$BYTEORD/1,2,3,4/");
        int count = 5;
        for (int p = 1; p <= 1000; ++p) {
            const QByteArray n = QByteArray::number(p);
            b += "$P" + n + "N/FL" + n + "-A/$P" + n + "S/CD" + n + " BV421//FITC/$P" + n + "B/32/$P" + n +
                 "R/262144/$P" + n + "E/0,0/$P" + n + "G/1/$P" + n + "V/" + QByteArray::number(300 + p % 400) +
                 "/$P" + n + "D/Logarithmic,5,0.1/$P" + n + "F/525//50 BP/";
            count += 9;
        }
        for (int k = 0; count < 10000; ++k, ++count)
            b += "INSTRUMENT SETTING " + QByteArray::number(k) + "/" + (k % 50 == 0 ? QByteArray("/") : "value " + QByteArray::number(k * 7)) + "/";
        return b;
    }();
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
    for (auto _ : state)
        benchmark::DoNotOptimize(CFCSKeywordsText::Parse(block->bytes, block->bytes.at(0), block->utf8));
    SetUp(state, block->bytes, block->name);
}
BENCHMARK(BM_ParseCorpusText)->Arg(0)->Arg(1)->Arg(2);

void BM_ScanCorpusText(benchmark::State& state)
{
    const TextBlock* block = CorpusBlock(state);
    if (!block)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainScan(block->bytes));
    SetUp(state, block->bytes, block->name);
}
BENCHMARK(BM_ScanCorpusText)->Arg(0)->Arg(1)->Arg(2);

void BM_ParseSynthetic10000(benchmark::State& state)
{
    const QByteArray& bytes = SyntheticText();
    for (auto _ : state)
        benchmark::DoNotOptimize(CFCSKeywordsText::Parse(bytes, '/', true));
    SetUp(state, bytes, QStringLiteral("10000 keywords"));
}
BENCHMARK(BM_ParseSynthetic10000);

void BM_ScanSynthetic10000(benchmark::State& state)
{
    const QByteArray& bytes = SyntheticText();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainScan(bytes));
    SetUp(state, bytes, QStringLiteral("10000 keywords"));
}
BENCHMARK(BM_ScanSynthetic10000);

// The keyword list object made from the synthetic TEXT: parsing plus one keyword object each.
void BM_KeywordListRead10000(benchmark::State& state)
{
    QByteArray bytes = SyntheticText();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CFCSKeywords list;
    for (auto _ : state) {
        list.Clear();
        list.Read(&buffer, 0, bytes.size(), QString(), kFcsVersion31);
    }
    SetUp(state, bytes, QStringLiteral("10000 keywords"));
}
BENCHMARK(BM_KeywordListRead10000)->Unit(benchmark::kMillisecond);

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

void BM_FindKeyword15x100(benchmark::State& state)
{
    QByteArray bytes = SyntheticText();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CFCSKeywords list;
    list.Read(&buffer, 0, bytes.size(), QString(), kFcsVersion31);
    const QStringList names = ParameterNames(100);
    for (auto _ : state) {
        int found = 0;
        for (const QString& name : names)
            found += list.FindKeyword(name) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * names.size());
}
BENCHMARK(BM_FindKeyword15x100);

// The same look-ups as a scan over the names in list order.
void BM_ScanKeyword15x100(benchmark::State& state)
{
    const QList<CFCSKeywordText> keywords = CFCSKeywordsText::Parse(SyntheticText(), '/', true);
    const QStringList names = ParameterNames(100);
    for (auto _ : state) {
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
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * names.size());
}
BENCHMARK(BM_ScanKeyword15x100);

}  // namespace
