// Compensation matrices from a data set's keywords: the four dialects, the order of the data set's
// parameters, keyword lists that make no matrix, and the real files of the corpus.
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSParameter.h"
#include "mathematics/CMatrix.h"
#include "support/FcsCorpus.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iterator>
#include <memory>

namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;
using zvtest::FcsKeywordPairs;
using MatrixRows = QList<QList<double>>;

// A one-event list-mode data set with these parameter short names and further TEXT keywords,
// read through the road with the standard dictionary as the data set of the given index.
class SpillDataSet
{
public:
    SpillDataSet(const QByteArray& version, const QList<QByteArray>& parameters, const FcsKeywordPairs& keywords,
                 int index = 0)
        : dataSet(index)
    {
        FcsDataSetPlan plan;
        plan.version = version;
        plan.keywords = FcsFixture::ListModeKeywords(int(parameters.size()), 1, "I", {16});
        for (qsizetype p = 0; p < parameters.size(); ++p) {
            const QByteArray name = "$P" + QByteArray::number(p + 1) + "N";
            for (auto& pair : plan.keywords) {
                if (pair.first == name)
                    pair.second = parameters.at(p);
            }
        }
        plan.keywords.append(keywords);
        plan.data = QByteArray(parameters.size() * 2, '\x01');
        buffer.setData(FcsFixture::Build(plan));
        buffer.open(QIODevice::ReadOnly);
        code = zvtest::ThrownCode([&] { read = dataSet.Read(&buffer, &dictionary, 0); });
    }

    QBuffer buffer;
    CCytometerDictionary dictionary;
    CFCSDataSet dataSet;
    std::optional<int> code;
    bool read = false;
};

MatrixRows RowsOf(const CMatrix<double>& matrix)
{
    MatrixRows rows;
    for (int r = 0; r < matrix.GetRows(); ++r) {
        QList<double> row;
        for (int c = 0; c < matrix.GetCols(); ++c)
            row.append(matrix[r][c]);
        rows.append(row);
    }
    return rows;
}

void ExpectRows(const CMatrix<double>& matrix, const MatrixRows& expected)
{
    ASSERT_EQ(matrix.GetRows(), expected.size());
    ASSERT_EQ(matrix.GetCols(), expected.size());
    for (int r = 0; r < matrix.GetRows(); ++r)
        for (int c = 0; c < matrix.GetCols(); ++c)
            EXPECT_DOUBLE_EQ(matrix[r][c], expected[r][c]) << "row " << r << " column " << c;
}

std::string Text(const QStringList& names)
{
    return names.join(QLatin1Char('|')).toStdString();
}

struct DialectCase
{
    const char* what;
    QByteArray version;
    QList<QByteArray> parameters;
    FcsKeywordPairs keywords;
    int index;
    QStringList names;
    MatrixRows rows;
};

TEST(FcsSpillover, DialectsGiveTheMatrixInTheOrderOfTheParameters)
{
    const QList<QByteArray> ab = {"A", "B"};
    const FcsKeywordPairs named = {{"$SPILLOVER", "2,A,B,1,0.1,0.2,1"}};
    const MatrixRows listed = {{1, 0.1}, {0.2, 1}};
    const MatrixRows transposed = {{1, 0.2}, {0.1, 1}};
    const QList<QByteArray> fc500 = {"FS", "SS", "FL1", "FL2", "TIME", "FL3"};
    const DialectCase cases[] = {
        {"FCS 3.1 names, reordered by the parameters", "FCS3.1", {"FSC-A", "SSC-A", "FL2-A", "FL1-A"},
         {{"$SPILLOVER", "2,FL1-A,FL2-A,1,0.1,0.02,1"}}, 0, {"FL2-A", "FL1-A"}, {{1, 0.02}, {0.1, 1}}},
        // Rows C, A, B in the keyword: every entry must follow its row and column.
        {"three of four parameters, rotated", "FCS3.1", {"A", "B", "C", "D"},
         {{"$SPILLOVER", "3,C,A,B,1,2,3,4,5,6,7,8,9"}}, 0, {"A", "B", "C"}, {{5, 6, 4}, {8, 9, 7}, {2, 3, 1}}},
        {"FCS 4.0 names", "FCS4.0", ab, named, 0, {"A", "B"}, listed},
        {"FCS 3.0 NovoCyte names", "FCS3.0", ab, {{"$CYT", "NovoCyte 3000"}, named.first()}, 0, {"A", "B"}, listed},
        {"FCS 3.0 Guava CytoSoft names", "FCS3.0", ab, {{"$CYT", "Guava EasyCyte CytoSoft 3.6"}, named.first()}, 0,
         {"A", "B"}, listed},
        {"FCS 3.0 FlowJo names", "FCS3.0", ab, {{"FJ_FCS_VERSION", "3"}, named.first()}, 0, {"A", "B"}, listed},
        {"FCS 3.0 CytExpert names", "FCS3.0", ab,
         {{"$CYT", "CytoFLEX S"}, {"CYTEXPERTFIL", "run.xit"}, named.first()}, 0, {"A", "B"}, listed},
        {"FCS 3.0 parameter numbers", "FCS3.0", {"FSC", "SSC", "FL1", "FL2"},
         {{"$SPILLOVER", "2,3,4,1,0.1,0.2,1"}}, 0, {"FL1", "FL2"}, listed},
        {"FCS 3.0 parameter numbers in reverse", "FCS3.0", {"FSC", "SSC", "FL1", "FL2"},
         {{"$SPILLOVER", "2,4,3,1,0.1,0.2,1"}}, 0, {"FL1", "FL2"}, transposed},
        {"Spill of DIVA 4.0, stored transposed", "FCS3.0", ab,
         {{"CREATOR", "BD FACSDiva Software Version 4.0"}, {"SPILL", "2,A,B,1,0.1,0.2,1"}}, 0, {"A", "B"}, transposed},
        {"Spill of DIVA 4.1", "FCS3.0", ab,
         {{"CREATOR", "BD FACSDiva Software Version 4.1"}, {"SPILL", "2,A,B,1,0.1,0.2,1"}}, 0, {"A", "B"}, listed},
        {"Spill of DIVA 6.1.3", "FCS3.0", ab, {{"CREATOR", "FACSDiva 6.1.3"}, {"SPILL", "2,A,B,1,0.1,0.2,1"}}, 0,
         {"A", "B"}, listed},
        {"Spill of another creator", "FCS3.0", ab, {{"CREATOR", "CellQuest 4.0"}, {"SPILL", "2,A,B,1,0.1,0.2,1"}}, 0,
         {"A", "B"}, listed},
        {"Spill in FCS 2.0", "FCS2.0", {"FSC", "B", "A"}, {{"SPILL", "2,A,B,1,0.1,0.2,1"}}, 0, {"B", "A"}, transposed},
        {"coefficients that are no finite number count as 0", "FCS3.1", ab, {{"$SPILLOVER", "2,A,B,1,x,inf,1"}}, 0,
         {"A", "B"}, {{1, 0}, {0, 1}}},
        {"$SPILLOVER before Spill", "FCS3.1", ab, {named.first(), {"SPILL", "2,A,B,1,0.7,0.7,1"}}, 0, {"A", "B"},
         listed},
        // FL3 is numbered 4 in the keywords: the time counts like any other parameter.
        {"FC 500 percentages around the time", "FCS3.0", fc500,
         {{"$DFC1To2_FCS2", "12.5"}, {"$DFC2TO1_FCS2", "0.5"}, {"$DFC4TO1_FCS2", "3"}, {"$DFC3TO1_FCS2", "50"}}, 1,
         {"FL1", "FL2", "FL3"}, {{1, 0.125, 0}, {0.005, 1, 0}, {0.03, 0, 1}}},
        {"FC 500 without a time", "FCS3.0", {"FS", "SS", "FL1", "FL2"},
         {{"$DFC2TO1_FCS2", "10"}, {"$DFC1TO2_FCS2", "not a number"}}, 1, {"FL1", "FL2"}, {{1, 0}, {0.1, 1}}},
        {"FC 500 before Spill", "FCS3.0", {"FS", "SS", "FL1", "FL2"},
         {{"$DFC2TO1_FCS2", "10"}, {"SPILL", "2,FL1,FL2,1,0.7,0.7,1"}}, 1, {"FL1", "FL2"}, {{1, 0}, {0.1, 1}}},
        // Two parameters of one name take one row each, in parameter order.
        {"a short name used twice", "FCS3.1", {"A", "A", "B"}, named, 0, {"A", "B"}, listed},
    };
    for (const DialectCase& c : cases) {
        SCOPED_TRACE(c.what);
        SpillDataSet set(c.version, c.parameters, c.keywords, c.index);
        ASSERT_FALSE(set.code);
        ASSERT_TRUE(set.read);
        CMatrix<double> matrix;
        QStringList names;
        ASSERT_TRUE(set.dataSet.ReadSpilloverMatrix(matrix, &names));
        EXPECT_EQ(Text(names), Text(c.names));
        ExpectRows(matrix, c.rows);

        // Without names the matrix is the same.
        CMatrix<double> alone;
        ASSERT_TRUE(set.dataSet.ReadSpilloverMatrix(alone));
        EXPECT_EQ(RowsOf(alone), RowsOf(matrix));
    }
}

TEST(FcsSpillover, CoefficientsReadAsTheLocaleReadsThemBitForBit)
{
    // Plain decimals of every length, signs and exponents, at the ends of the plain form and past
    // them, texts that are no finite number (0), and the shortest and the 17-digit texts of many
    // doubles as writers print them.  Each coefficient must be the double the C locale reads from
    // its text, to the last bit and with the sign of a zero.
    QList<QByteArray> texts = {
        "1", "0", "-0", "-0.0", "0.0", "0.1", "0.2", "0.3", "0.30000000000000004", "-0.123456789012345",
        "12345678901234567", "123456789012345678", "0000000000000001.5", "00000000000000000001",
        "0.1234567890123456", "0.12345678901234567", "0.00000000000000001", "3.4028234663852886e38",
        "1e5", "1E-5", "2.5e+3", "-7.25E-99", "9.9999999999999999e99", "1e05", "1e005",
        "1.7976931348623157e308", "1e400", "-1e400", "1e-400", "4.9406564584124654e-324",
        "2.2250738585072014e-308", " 0.5 ", "+0.5", ".5", "5.", "-.5", "1.2.3", "0x10", "1e", "1e+", "1e-",
        "--1", "-", "nan", "inf", "-inf", "1_000", "1 000", "0.5x", "e5", "0.040000000000000001",
        "1234567890123456789012345678901234567890", "12345678901234567890123456789012345678901",
        "0.0000000000000000000000000000000000000001", "-9999999999999999999999999999999999999999e99",
        "0.00000000000000000000000000000000000000001e-99",
    };
    for (int k = 1; k <= 80; ++k) {
        const double value = (k % 2 ? -1.0 : 1.0) * k / 97.0 * std::pow(10.0, k % 11 - 5);
        texts.append(QByteArray::number(value, 'g', 17));
        texts.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
        texts.append(QByteArray::number(value, 'f', 20));
    }
    constexpr int n = 18;  // 324 coefficients
    ASSERT_LE(texts.size(), n * n);
    QList<QByteArray> parameters;
    QByteArray list = QByteArray::number(n);
    for (int p = 0; p < n; ++p) {
        parameters.append("P" + QByteArray::number(p + 1));
        list += "," + parameters.last();
    }
    for (int k = 0; k < n * n; ++k)
        list += "," + (k < texts.size() ? texts[k] : QByteArray("0"));
    SpillDataSet set("FCS3.1", parameters, {{"$SPILLOVER", list}});
    ASSERT_FALSE(set.code);
    ASSERT_TRUE(set.read);
    CMatrix<double> matrix;
    ASSERT_TRUE(set.dataSet.ReadSpilloverMatrix(matrix));
    ASSERT_EQ(matrix.GetRows(), n);
    for (int k = 0; k < int(texts.size()); ++k) {
        bool ok = false;
        const double read = QString::fromLatin1(texts[k]).trimmed().toDouble(&ok);
        const double expected = ok && std::isfinite(read) ? read : 0.0;
        const double found = matrix[k / n][k % n];
        EXPECT_EQ(std::bit_cast<quint64>(found), std::bit_cast<quint64>(expected))
            << '"' << texts[k].constData() << "\" read " << found << ", the locale " << expected;
    }
}

struct RefusedCase
{
    const char* what;
    QByteArray version;
    QList<QByteArray> parameters;
    FcsKeywordPairs keywords;
    int index;
};

TEST(FcsSpillover, KeywordsThatMakeNoMatrixAnswerFalseWithEmptyOutputs)
{
    const QList<QByteArray> ab = {"A", "B"};
    const QList<QByteArray> abc = {"A", "B", "C"};
    const QList<QByteArray> numbered = {"FSC", "SSC", "FL1", "FL2"};
    const RefusedCase cases[] = {
        {"no compensation keyword", "FCS3.1", ab, {}, 0},
        {"a name that is no parameter", "FCS3.1", {"FSC-A", "SSC-A", "FL2-A", "FL1-A"},
         {{"$SPILLOVER", "2,FL1-A,FL3-A,1,0.1,0.02,1"}}, 0},
        {"a name in another case", "FCS3.1", ab, {{"$SPILLOVER", "2,a,B,1,0,0,1"}}, 0},
        {"one name twice", "FCS3.1", ab, {{"$SPILLOVER", "2,A,A,1,0,0,1"}}, 0},
        {"three names and eight coefficients", "FCS3.1", abc, {{"$SPILLOVER", "3,A,B,C,1,0,0,0,1,0,0,0"}}, 0},
        {"a count of 1", "FCS3.1", ab, {{"$SPILLOVER", "1,A,1"}}, 0},
        {"a count that is no number", "FCS3.1", ab, {{"$SPILLOVER", "two,A,B,1,0,0,1"}}, 0},
        {"a negative count", "FCS3.1", ab, {{"$SPILLOVER", "-2,A,B,1,0,0,1"}}, 0},
        // 2^32 + 2: cut to 32 bits it would read as 2.
        {"a count beyond 32 bits", "FCS3.1", ab, {{"$SPILLOVER", "4294967298,A,B,1,0,0,1"}}, 0},
        {"the largest 32-bit count", "FCS3.1", ab, {{"$SPILLOVER", "2147483647,A,B,1,0,0,1"}}, 0},
        {"a count with nothing after it", "FCS3.1", ab, {{"$SPILLOVER", "2"}}, 0},
        {"more rows than parameters", "FCS3.1", ab, {{"$SPILLOVER", "3,A,B,C,1,0,0,0,1,0,0,0,1"}}, 0},
        {"an empty coefficient", "FCS3.1", ab, {{"$SPILLOVER", "2,A,B,1,,0.1,1"}}, 0},
        {"FCS 3.1 with parameter numbers", "FCS3.1", numbered, {{"$SPILLOVER", "2,3,4,1,0,0,1"}}, 0},
        {"FCS 3.0 names of another writer", "FCS3.0", ab, {{"$SPILLOVER", "2,A,B,1,0,0,1"}}, 0},
        {"FCS 2.0 $SPILLOVER", "FCS2.0", numbered, {{"$SPILLOVER", "2,3,4,1,0,0,1"}}, 0},
        {"parameter number 0", "FCS3.0", numbered, {{"$SPILLOVER", "2,0,4,1,0,0,1"}}, 0},
        {"a parameter number beyond $PAR", "FCS3.0", numbered, {{"$SPILLOVER", "2,3,5,1,0,0,1"}}, 0},
        {"a parameter number with a fraction", "FCS3.0", numbered, {{"$SPILLOVER", "2,3,3.5,1,0,0,1"}}, 0},
        {"a Spill name that is no parameter", "FCS3.0", ab, {{"SPILL", "2,A,X,1,0,0,1"}}, 0},
        {"FC 500 in the first data set", "FCS2.0", {"FS", "SS", "FL1", "FL2"}, {{"$DFC2TO1_FCS2", "10"}}, 0},
        {"FC 500 without $DFC2TO1_FCS2", "FCS3.0", {"FS", "SS", "FL1", "FL2"}, {{"$DFC1TO2_FCS2", "10"}}, 1},
        {"FC 500 with one parameter besides the time", "FCS3.0", {"FS", "SS", "FL1", "TIME"},
         {{"$DFC2TO1_FCS2", "10"}}, 1},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        SpillDataSet set(c.version, c.parameters, c.keywords, c.index);
        ASSERT_FALSE(set.code);
        ASSERT_TRUE(set.read);
        CMatrix<double> matrix(3, 3);
        QStringList names = {"left over"};
        EXPECT_FALSE(set.dataSet.ReadSpilloverMatrix(matrix, &names));
        EXPECT_TRUE(matrix.IsEmpty());
        EXPECT_EQ(matrix.GetRows(), 0);
        EXPECT_TRUE(names.isEmpty());
    }
}

TEST(FcsSpillover, MatricesBeyondTheLimitAreRefusedBeforeTheyAreMade)
{
    const int parameters = CFCSDataSet::kMaxSpilloverSize + 6;
    QList<QByteArray> names;
    for (int p = 1; p <= parameters; ++p)
        names.append("P" + QByteArray::number(p));
    // A list of kMaxSpilloverSize + 1 rows, complete with its coefficients.
    const int n = CFCSDataSet::kMaxSpilloverSize + 1;
    QByteArray list = QByteArray::number(n);
    for (int i = 0; i < n; ++i)
        list += "," + names.at(i);
    list += QByteArray(",0").repeated(qsizetype(n) * n);
    SpillDataSet set("FCS3.0", names, {{"$DFC2TO1_FCS2", "10"}, {"SPILL", list}}, 1);
    ASSERT_FALSE(set.code);
    ASSERT_TRUE(set.read);
    CMatrix<double> matrix;
    QStringList found;
    EXPECT_FALSE(set.dataSet.AutoCompensateFC500(matrix, &found));
    EXPECT_FALSE(set.dataSet.AutoCompensateSpill(matrix, &found));
    EXPECT_FALSE(set.dataSet.ReadSpilloverMatrix(matrix, &found));
    EXPECT_TRUE(matrix.IsEmpty());
    EXPECT_TRUE(found.isEmpty());
}

// --- The corpus --------------------------------------------------------------------------------

// The data sets of the corpus read through the road, in manifest order, with their files kept
// open.
struct CorpusDataSet
{
    QString file;
    int number = 0;  // 1-based, as in the manifest
    std::unique_ptr<QFile> device;
    std::unique_ptr<CCytometerDictionary> dictionary;
    std::unique_ptr<CFCSDataSet> dataSet;
};

std::vector<CorpusDataSet> ReadCorpus()
{
    std::vector<CorpusDataSet> sets;
    QHash<QString, qint64> nextOffset;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        if (row.Value("notes").contains("keyword names padded with blanks"))
            continue;
        CorpusDataSet set;
        set.file = row.Value("file");
        set.number = row.Value("dataset").toInt();
        set.device = std::make_unique<QFile>(zvtest::FcsCorpusPath(set.file));
        if (!set.device->open(QIODevice::ReadOnly))
            continue;
        set.dictionary = std::make_unique<CCytometerDictionary>();
        set.dataSet = std::make_unique<CFCSDataSet>(set.number - 1);
        const qint64 offset = nextOffset.value(set.file, 0);
        bool read = false;
        if (zvtest::ThrownCode([&] { read = set.dataSet->Read(set.device.get(), set.dictionary.get(), offset); }) ||
            !read)
            continue;
        nextOffset[set.file] = offset + set.dataSet->GetNextDataSetOffset();
        sets.push_back(std::move(set));
    }
    return sets;
}

// The coefficient that a spillover list keyword gives for the row and column identifiers.
double ListedCoefficient(const QStringList& parts, const QString& row, const QString& column)
{
    const int n = parts.at(0).toInt();
    const QStringList identifiers = parts.mid(1, n);
    return parts.at(1 + n + identifiers.indexOf(row) * n + identifiers.indexOf(column)).toDouble();
}

TEST(FcsSpilloverCorpus, EverySpilloverKeywordGivesAMatrixOverTheParameters)
{
    ZV_REQUIRE_FCS_CORPUS();
    // Files whose keywords describe no matrix over their own parameters.
    const QHash<QString, QString> refused = {
        {"Sample_1.fcs", "24 detectors for 4 parameters"},
        {"EY_2013-07-19_PBS_FCS_3.1_Custom_Add_Well_A1.001.fcs", "names without coefficients"},
        {"EY_2013-07-19_PBS_FCS_3.1_Custom_Without_Add_Well_A1.001.fcs", "names without coefficients"},
        {"data_start_offset_discrepancy_example.fcs", "a detector name made anonymous"},
        {"data_stop_offset_discrepancy_example.fcs", "a detector name made anonymous"},
        {"variable_int_example.fcs", "a detector name made anonymous"},
    };
    int matrices = 0;
    for (const CorpusDataSet& set : ReadCorpus()) {
        const CFCSKeywords* text = set.dataSet->GetTextKeywords();
        QString keyword = text->GetKeywordValue("$SPILLOVER").trimmed();
        if (keyword.isEmpty())
            keyword = text->GetKeywordValue("SPILL").trimmed();
        if (keyword.isEmpty())
            continue;
        SCOPED_TRACE(set.file.toStdString() + " data set " + std::to_string(set.number));
        CMatrix<double> matrix;
        QStringList names;
        const bool found = set.dataSet->ReadSpilloverMatrix(matrix, &names);
        const QString base = QFileInfo(set.file).fileName();
        if (refused.contains(base)) {
            EXPECT_FALSE(found) << refused.value(base).toStdString();
            continue;
        }
        ASSERT_TRUE(found);
        ++matrices;
        const QStringList parts = keyword.split(QLatin1Char(','));
        const int n = parts.at(0).toInt();
        ASSERT_EQ(matrix.GetRows(), n);
        ASSERT_EQ(matrix.GetCols(), n);
        ASSERT_EQ(names.size(), n);

        // The names are parameters, in the data set's order; each stands for the identifier
        // the keyword gives it, its name or its parameter number.
        const CAllFCSParameters* parameters = set.dataSet->GetParameters();
        QStringList identifiers;
        qint32 previous = -1;
        for (const QString& name : std::as_const(names)) {
            const qint32 index = parameters->FindByShortName(name);
            ASSERT_GE(index, 0) << name.toStdString();
            EXPECT_EQ(parameters->GetParameterAt(index)->GetShortName(), name);
            EXPECT_GT(index, previous) << name.toStdString();
            previous = index;
            identifiers.append(parts.mid(1, n).contains(name) ? name : QString::number(index + 1));
        }
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(matrix[i][i], 1.0) << names.at(i).toStdString();
            for (int j = 0; j < n; ++j)
                EXPECT_EQ(matrix[i][j], ListedCoefficient(parts, identifiers.at(i), identifiers.at(j)))
                    << names.at(i).toStdString() << " / " << names.at(j).toStdString();
        }
    }
    EXPECT_GT(matrices, 0);
}

// The FC 500 keeps its percentages in the first data set; its dictionary copies them into the
// second as "_FCS2" keywords, numbered by the first data set's parameters.  The copies are made
// here by hand, and the second data set's matrix is checked against the first one's keywords.
TEST(FcsSpilloverCorpus, FC500PercentagesCopiedIntoTheSecondDataSet)
{
    ZV_REQUIRE_FCS_CORPUS();
    std::vector<CorpusDataSet> sets = ReadCorpus();
    const auto find = [&](int number) -> CFCSDataSet* {
        for (const CorpusDataSet& set : sets) {
            if (set.file.endsWith("FlowIO/data/fcs_files/coulter.lmd") && set.number == number)
                return set.dataSet.get();
        }
        return nullptr;
    };
    CFCSDataSet* first = find(1);
    CFCSDataSet* second = find(2);
    ASSERT_TRUE(first && second);
    CFCSKeywords* source = first->GetTextKeywords();
    for (const QString& name : source->GetKeywordNames()) {
        if (name.startsWith("$DFC"))
            second->GetTextKeywords()->SetKeyword(name + "_FCS2", source->GetKeywordValue(name), false, false);
    }
    CMatrix<double> matrix;
    QStringList names;
    ASSERT_TRUE(second->ReadSpilloverMatrix(matrix, &names));
    EXPECT_EQ(Text(names), "FL1|FL2|FL3|FL4|FL5");
    ASSERT_EQ(matrix.GetRows(), 5);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const QString percentage = source->GetKeywordValue(QStringLiteral("$DFC%1TO%2").arg(i + 1).arg(j + 1));
            EXPECT_DOUBLE_EQ(matrix[i][j], i == j ? 1.0 : percentage.toDouble() / 100) << i << " " << j;
        }
    }
    EXPECT_DOUBLE_EQ(matrix[0][2], 0.284);

    // The first data set keeps its own percentages in another form and never reads them so.
    for (const QString& name : source->GetKeywordNames()) {
        if (name.startsWith("$DFC"))
            source->SetKeyword(name + "_FCS2", source->GetKeywordValue(name), false, false);
    }
    EXPECT_FALSE(first->ReadSpilloverMatrix(matrix, &names));
}

}  // namespace
