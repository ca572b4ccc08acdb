// Every file of the shared corpus: HEADER and TEXT of every data set along the $NEXTDATA chain
// read without a crash, compared with the manifest, and TEXT written back and read again
// unchanged.

#include "filesystem/CFCSConfigHeader.h"
#include "filesystem/CFCSKeywordsText.h"
#include "filesystem/FCSVersion.h"
#include "support/FcsCorpus.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ReadDataSet
{
    qint64 offset = 0;
    CFCSConfigHeader header;
    char delimiter = 0;
    QList<CFCSKeywordText> keywords;

    QString Value(const QString& name) const
    {
        for (const CFCSKeywordText& k : keywords) {
            if (k.name == name)
                return k.value;
        }
        return QString();
    }
    bool Has(const QString& name) const
    {
        for (const CFCSKeywordText& k : keywords) {
            if (k.name == name)
                return true;
        }
        return false;
    }
};

struct ReadFile
{
    bool isFcs = true;
    std::optional<int> code;  // the error thrown while reading
    QList<ReadDataSet> dataSets;
};

ReadFile ReadCorpusFile(const QString& path)
{
    ReadFile result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.code = -1;
        return result;
    }
    qint64 offset = 0;
    try {
        for (int guard = 0; guard < 100; ++guard) {
            ReadDataSet set;
            set.offset = offset;
            if (!set.header.Read(&file, offset)) {
                result.isFcs = !result.dataSets.isEmpty();
                break;
            }
            const CFCSSectionOffsets text = set.header.sections.at(CFCSConfigHeader::Text);
            if (!file.seek(offset + text.start))
                break;
            const QByteArray block = file.read(text.GetLength());
            set.delimiter = block.isEmpty() ? 0 : block.at(0);
            set.keywords = CFCSKeywordsText::Parse(block, set.delimiter,
                                                   FCSVersionIndex(set.header.version) >= kFcsVersion31);
            result.dataSets.append(set);
            const qint64 next = result.dataSets.last().Value(QStringLiteral("$NEXTDATA")).toLongLong();
            if (next <= 0)
                break;
            offset += next;
        }
    } catch (int code) {
        result.code = code;
    }
    return result;
}

char ManifestDelimiter(const QString& cell)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("0x([0-9A-Fa-f]{2})")).match(cell);
    return m.hasMatch() ? char(m.captured(1).toInt(nullptr, 16)) : 0;
}

TEST(FcsCorpusText, EveryDataSetMatchesTheManifest)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QList<zvtest::FcsCorpusRow> manifest = zvtest::FcsCorpusManifest();
    ASSERT_FALSE(manifest.isEmpty());
    QHash<QString, ReadFile> files;
    int dataSetsRead = 0;
    for (const zvtest::FcsCorpusRow& row : manifest) {
        const QString name = row.Value(QStringLiteral("file"));
        SCOPED_TRACE(name.toStdString() + " #" + row.Value(QStringLiteral("dataset")).toStdString());
        if (!files.contains(name))
            files.insert(name, ReadCorpusFile(zvtest::FcsCorpusPath(name)));
        const ReadFile& read = files[name];
        const QString notes = row.Value(QStringLiteral("notes"));

        if (row.Value(QStringLiteral("version")) == QLatin1String("-")) {
            // Not an FCS file: the HEADER reader says so, and the file manager shows FileNotFCS.
            EXPECT_FALSE(read.isFcs);
            EXPECT_FALSE(read.code.has_value());
            continue;
        }
        if (notes.contains(QLatin1String("DATA overlaps TEXT"))) {
            // The HEADER's DATA offsets run into TEXT: set aside, DATA comes from the keywords
            // (the file manager's tests read these files whole).
            EXPECT_FALSE(read.code.has_value()) << (read.code ? *read.code : 0);
            continue;
        }
        ASSERT_FALSE(read.code.has_value()) << "error " << *read.code;
        ASSERT_EQ(read.dataSets.size(), row.Value(QStringLiteral("datasets_in_file")).toInt());
        const int index = row.Value(QStringLiteral("dataset")).toInt() - 1;
        const ReadDataSet& set = read.dataSets.at(index);
        ++dataSetsRead;

        EXPECT_EQ(set.header.version, QStringLiteral("FCS") + row.Value(QStringLiteral("version")));
        EXPECT_EQ(set.delimiter, ManifestDelimiter(row.Value(QStringLiteral("delimiter"))));
        for (const char* key : {"$PAR", "$TOT"}) {
            const QString expected = row.Value(QString::fromLatin1(key));
            if (!expected.isEmpty()) {
                EXPECT_EQ(set.Value(QString::fromLatin1(key)).toLongLong(), expected.toLongLong()) << key;
            }
        }
        for (const char* key : {"$MODE", "$BYTEORD"}) {
            const QString expected = row.Value(QString::fromLatin1(key));
            if (!expected.isEmpty()) {
                EXPECT_EQ(set.Value(QString::fromLatin1(key)).toStdString(), expected.toStdString()) << key;
            }
        }
        // Two files write "  $DATATYPE": the blanks are part of the name as read.
        if (!notes.contains(QLatin1String("keyword names padded"))) {
            EXPECT_EQ(set.Value(QStringLiteral("$DATATYPE")).toStdString(), row.Value(QStringLiteral("$DATATYPE")).toStdString());
        }
        if (notes.contains(QLatin1String("no $CYT"))) {
            EXPECT_FALSE(set.Has(QStringLiteral("$CYT")));
        } else if (!row.Value(QStringLiteral("$CYT")).isEmpty()) {
            EXPECT_EQ(set.Value(QStringLiteral("$CYT")).toStdString(), row.Value(QStringLiteral("$CYT")).toStdString());
        }
        for (const CFCSKeywordText& k : set.keywords) {
            EXPECT_FALSE(k.name.isEmpty());
            EXPECT_FALSE(k.value.isEmpty());
        }
    }
    EXPECT_GE(dataSetsRead, 80);
}

TEST(FcsCorpusText, WrittenTextReadsBackUnchanged)
{
    ZV_REQUIRE_FCS_CORPUS();
    int checked = 0;
    for (const QString& name : zvtest::FcsCorpusFiles()) {
        SCOPED_TRACE(name.toStdString());
        const ReadFile read = ReadCorpusFile(zvtest::FcsCorpusPath(name));
        for (const ReadDataSet& set : read.dataSets) {
            QByteArray block(1, set.delimiter);
            for (const CFCSKeywordText& k : set.keywords)
                CFCSKeywordsText::AppendPair(block, k.name, k.value, set.delimiter, k.latin1Value);
            const QList<CFCSKeywordText> again = CFCSKeywordsText::Parse(
                block, set.delimiter, FCSVersionIndex(set.header.version) >= kFcsVersion31);
            ASSERT_EQ(again.size(), set.keywords.size());
            for (qsizetype i = 0; i < again.size(); ++i) {
                EXPECT_EQ(again.at(i).name, set.keywords.at(i).name);
                EXPECT_EQ(again.at(i).value, set.keywords.at(i).value) << set.keywords.at(i).name.toStdString();
                EXPECT_EQ(again.at(i).latin1Value, set.keywords.at(i).latin1Value);
            }
            ++checked;
        }
    }
    EXPECT_GE(checked, 80);
}

TEST(FcsCorpusText, RealWritersQuirks)
{
    ZV_REQUIRE_FCS_CORPUS();
    const auto dataSet = [](const char* file, int index) {
        const ReadFile read = ReadCorpusFile(zvtest::FcsCorpusPath(QString::fromLatin1(file)));
        return index < read.dataSets.size() ? read.dataSets.at(index) : ReadDataSet();
    };

    // CellQuest writes blank values as doubled delimiters.
    const ReadDataSet cellQuest = dataSet("RGLab__flowCore/inst/extdata/0877408774.B08", 0);
    EXPECT_EQ(cellQuest.Value("$P6N"), QStringLiteral("FL1-A"));
    EXPECT_EQ(cellQuest.Value("$P3S"), QStringLiteral(" "));
    EXPECT_EQ(cellQuest.Value("$P4S"), QStringLiteral(" "));
    EXPECT_EQ(cellQuest.Value("CREATOR"), QString::fromUtf8("CELLQuest\u00AA 3.3"));
    for (int p = 1; p <= 8; ++p)
        EXPECT_TRUE(cellQuest.Has(QStringLiteral("$P%1N").arg(p))) << p;

    // So does the Attune, for a run of blank values at the end of its TEXT.
    const ReadDataSet attune = dataSet("cytoflow__cytoflow/cytoflow/tests/data/instruments/Applied Biosystems - Attune.fcs", 0);
    for (const char* name : {"$INST", "$COM", "$SMNO", "$SRC", "$CELLS", "$ABRT", "$TR", "$LOST"})
        EXPECT_EQ(attune.Value(QString::fromLatin1(name)), QStringLiteral(" ")) << name;
    EXPECT_EQ(attune.Value("$EXP"), QStringLiteral("Admin"));

    // FCS 3.1 values in UTF-8.
    const ReadDataSet g11 = dataSet("whitews__FlowIO/data/fcs_files/G11.fcs", 0);
    EXPECT_EQ(g11.Value("$P6S"), QString::fromUtf8("Alexa Fluor\u2122 405-A"));
    EXPECT_EQ(g11.Value("$P3F"), QStringLiteral("488/10"));

    // A keyword given twice is kept once.
    const ReadDataSet duplicates =
        dataSet("eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/MiltenyiBiotec/FCS3.1/SG_2014-09-26_Duplicate_Names.fcs", 0);
    QSet<QString> names;
    for (const CFCSKeywordText& k : duplicates.keywords)
        names.insert(k.name);
    EXPECT_EQ(names.size(), duplicates.keywords.size());
    EXPECT_EQ(duplicates.Value("$VOL"), QStringLiteral("20083"));

    // The CyFlow Cube 8 puts one OTHER pair right in front of its TEXT at byte 74.
    const ReadDataSet cube = dataSet("eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/cyflow_cube_8/cyflow_cube_8.fcs", 0);
    ASSERT_EQ(cube.header.sections.size(), 4);
    EXPECT_EQ(cube.header.sections.at(3), (CFCSSectionOffsets{16681, 58392}));

    // Four data sets along the $NEXTDATA chain.
    const ReadFile four = ReadCorpusFile(zvtest::FcsCorpusPath(QStringLiteral(
        "cytoflow__cytoflow/FACEJava/src/org/flowcyt/facejava/faceflow/test/files/fcs/int-4_ds_2_events_2_parameters.fcs")));
    EXPECT_EQ(four.dataSets.size(), 4);
}

}  // namespace
