// The list-mode DATA of every data set of the shared corpus, opened as the file manager opens it
// and decoded through the data set's own read road, against what two public readers decoded (expected.jsonl) where they agree,
// and against the file's own keywords where they fail or disagree.
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FcsCorpus.h"
#include "support/FcsCorpusOpen.h"
#include "support/ThrownCode.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// The decoded events of one data set by one reader.
struct Expected
{
    qint64 events = 0;
    std::vector<std::vector<double>> first;
    std::vector<double> last;
    std::vector<double> sums;
};

std::vector<double> Numbers(const QJsonArray& array)
{
    std::vector<double> out;
    for (const QJsonValue& v : array)
        out.push_back(v.isDouble() ? v.toDouble() : std::nan(""));  // NaN and inf are written as text
    return out;
}

// "file|dataset" -> the readers that decoded it.
QHash<QString, QList<Expected>> ExpectedByDataSet()
{
    QHash<QString, QList<Expected>> out;
    QFile file(QDir(zvtest::FcsCorpusDir()).filePath("expected.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    while (!file.atEnd()) {
        const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
        if (line.isEmpty() || line.contains("error"))
            continue;
        Expected e;
        e.events = line.value("events").toInteger();
        for (const QJsonValue& row : line.value("first_events").toArray())
            e.first.push_back(Numbers(row.toArray()));
        e.last = Numbers(line.value("last_event").toArray());
        e.sums = Numbers(line.value("sums").toArray());
        out[line.value("file").toString() + "|" + QString::number(line.value("dataset").toInt())].append(e);
    }
    return out;
}

bool Agree(const QList<Expected>& readers)
{
    if (readers.size() < 2)
        return false;
    const Expected& a = readers[0];
    const Expected& b = readers[1];
    return a.events == b.events && a.first == b.first && a.last == b.last && a.sums == b.sums;
}

// Our value of a reader's value: integer data is also clamped to $PnR - 1 where the readers only
// mask it to the next power of two minus 1; double data is kept as the nearest float.
double OurValue(double theirs, const QString& type, double range)
{
    if (!std::isfinite(theirs))
        return 0.0;
    if (type == "I")
        return range >= 1.0 && range <= 4294967295.0 ? std::min(theirs, std::floor(range) - 1.0) : theirs;
    if (type == "D")
        return double(float(std::clamp(theirs, -double(FLT_MAX), double(FLT_MAX))));
    return theirs;
}

// The clamp to $PnR - 1 changes nothing when the range is a power of two (the mask is then the
// clamp) or beyond 32 bits.
bool ClampIsMask(double range)
{
    if (!(range >= 1.0) || range > 4294967295.0)
        return true;
    const quint64 r = quint64(range);
    return double(r) == range && (r & (r - 1)) == 0;
}

TEST(FcsListDataCorpus, DecodedEventsMatchTheReadersAndTheKeywords)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QHash<QString, QList<Expected>> expected = ExpectedByDataSet();
    ASSERT_FALSE(expected.isEmpty()) << "expected.jsonl not readable";
    int compared = 0, fromKeywords = 0;
    const QMap<QString, qint32> refused = zvtest::VisitCorpusDataSets([&](const zvtest::FcsCorpusRow& row,
                                                                          zvtest::OpenedCorpusFile&,
                                                                          CFCSDataSet& dataSet) {
        const QString name = row.Value("file");
        const QString type = row.Value("$DATATYPE");
        if (row.Value("$MODE") != "L")
            return;
        CFCSListData* data = nullptr;
        const std::optional<int> made = zvtest::ThrownCode([&] { data = dynamic_cast<CFCSListData*>(dataSet.GetData()); });
        ASSERT_FALSE(made.has_value()) << "error " << *made;
        ASSERT_NE(data, nullptr);
        // Blocks of 4096 events, so that most files take several blocks.
        data->SetEventsPerBlock(4096);
        const zvtest::ReadPass pass = zvtest::ReadAllEvents(data, type != "I");
        const CAllFCSParameters* parameters = dataSet.GetParameters();
        std::vector<double> ranges;
        for (qint32 p = 0; p < parameters->GetParameterCount(); ++p)
            ranges.push_back(parameters->GetResolution(p));

        const QList<Expected> readers = expected.value(name + "|" + row.Value("dataset"));
        if (Agree(readers)) {
            ++compared;
            const Expected& theirs = readers[0];
            ASSERT_EQ(pass.events, theirs.events);
            ASSERT_EQ(size_t(pass.parameters), theirs.sums.size());
            for (size_t e = 0; e < theirs.first.size(); ++e)
                for (size_t p = 0; p < theirs.first[e].size(); ++p)
                    EXPECT_EQ(pass.rows[e][p], OurValue(theirs.first[e][p], type, ranges[p])) << "event " << e << " p" << p;
            for (size_t p = 0; p < theirs.last.size(); ++p)
                EXPECT_EQ(pass.last[p], OurValue(theirs.last[p], type, ranges[p])) << "last event p" << p;
            for (size_t p = 0; p < theirs.sums.size(); ++p) {
                const double sum = theirs.sums[p];
                if (type == "I" && ClampIsMask(ranges[p])) {
                    EXPECT_EQ(pass.sums[p], sum) << "p" << p;
                } else if (type == "I") {
                    // Values between $PnR - 1 and the mask are clamped here, not by the readers.
                    EXPECT_LE(pass.sums[p], sum) << "p" << p;
                } else if (std::isfinite(sum)) {
                    // Float sums in another order (and double data kept as floats) differ in the
                    // last bits only.
                    const double tolerance = (type == "D" ? 1e-6 : 1e-9) * std::max(1.0, std::abs(sum));
                    EXPECT_NEAR(pass.sums[p], sum, tolerance) << "p" << p;
                }
            }
            return;
        }
        // The readers fail (24-bit data, blank HEADER offsets, damaged files) or disagree: the
        // file's own keywords decide.
        ++fromKeywords;
        const qint64 total = row.Value("$TOT").toLongLong();
        const CFCSKeywords* text = dataSet.GetTextKeywords();
        if (pass.events < total) {
            EXPECT_EQ(text->GetKeywordValue("FCS_READ_WARNING"),
                      QStringLiteral("Truncated data detected, missing %1 events").arg(total - pass.events));
            EXPECT_EQ(data->GetTotalEvents(), pass.events);
        } else {
            EXPECT_EQ(pass.events, total);
        }
        EXPECT_EQ(pass.parameters, row.Value("$PAR").toInt());
        if (type == "I") {
            for (const auto& values : pass.rows) {
                for (size_t p = 0; p < values.size(); ++p)
                    EXPECT_LE(values[p], ranges[p] >= 1.0 ? std::max(0.0, std::floor(ranges[p]) - 1.0) : 4294967295.0);
            }
        }
    });
    EXPECT_EQ(refused, zvtest::CorpusRefusedFiles());
    EXPECT_GT(compared, 50);
    EXPECT_GT(fromKeywords, 0);
    std::cout << "[          ] " << compared << " data sets compared with the readers, " << fromKeywords
              << " with their keywords\n";
}

}  // namespace
