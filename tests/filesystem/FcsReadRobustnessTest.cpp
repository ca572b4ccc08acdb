// The read road and the list-mode DATA reader over damaged and crafted files.
//
// Valid files made by the fixture (and a few small corpus files, when the corpus is there) are
// damaged in fixed-seed ways: cut at many lengths, bytes of the HEADER and TEXT changed, HEADER
// fields and keyword values replaced.  Every variant is read like the application reads a file:
// the data sets along the $NEXTDATA chain, then every block of the list-mode DATA as integers and
// as floats.  A variant may read or fail, but a failure is a code of the error table; nothing
// else may escape, no read pass may run on without end, and the DATA buffers never hold more
// than a small multiple of the file's bytes.  Where the sound result is known it is checked too.
#include "ErrorHandling/CAllErrors.h"
#include "ErrorHandling/CErrorCodes.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "support/FcsCorpus.h"
#include "support/FcsFixture.h"

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <exception>
#include <optional>
#include <random>

using zvtest::FcsDataSetLayout;
using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

namespace {

// A chain longer than this is taken for a loop.
constexpr int kMaxDataSets = 8;
// The DATA buffers may hold at most this many bytes per byte of the file, plus the slack: a value
// is 4 bytes and an event field at least 1, and a row pointer is 8 bytes per event.
constexpr qint64 kBytesPerFileByte = 16;
constexpr qint64 kBufferSlack = 64 * 1024;
// A variant that takes more processor time than this is taken for a hang.  Processor time, not the
// clock on the wall, so that a loaded machine does not fail a read that is merely waiting its turn.
// The sanitizers slow the reader by an order of magnitude, so their builds allow ten times as much:
// the bound is there to catch a read that runs away, not a slower build.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kMaxMillisecondsPerVariant = 50000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr qint64 kMaxMillisecondsPerVariant = 50000;
#else
constexpr qint64 kMaxMillisecondsPerVariant = 5000;
#endif
#else
constexpr qint64 kMaxMillisecondsPerVariant = 5000;
#endif

// What reading one data set gave.
struct SetOutcome
{
    bool read = false;
    std::optional<int> code;   // an int thrown by the road or the DATA reader
    std::optional<int> analysisCode;  // an int thrown by the read of the ANALYSIS keywords
    QStringList analysisNames;        // the ANALYSIS keywords read
    QString foreign;           // any other exception
    qint64 uintEvents = -1;    // events of the integer pass; -1 without list-mode DATA
    qint64 floatEvents = -1;
    QString status;            // FCS_READ_STATUS and FCS_READ_WARNING after the passes
    QString warning;
    qint64 next = 0;           // NextDataSetOffset
};

struct FileOutcome
{
    QList<SetOutcome> sets;
    QStringList faults;        // broken rules, with what broke them
    qint64 largestBuffer = 0;  // bytes held by the DATA buffers at their largest
};

class FcsReadRobustnessTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_errors = new CAllErrors;
        s_errors->CreateChildren();
    }
    static void TearDownTestSuite()
    {
        delete s_errors;
        s_errors = nullptr;
    }

    // Writes the bytes to a file and reads it as the application does, with the events per buffer.
    FileOutcome Drive(const QByteArray& bytes, qint32 eventsPerBuffer)
    {
        FileOutcome outcome;
        const QString path = m_dir.filePath(QStringLiteral("variant.fcs"));
        {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
                outcome.faults << QStringLiteral("test file not written");
                return outcome;
            }
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            outcome.faults << QStringLiteral("test file not opened");
            return outcome;
        }
        const qint64 bound = kBytesPerFileByte * bytes.size() + kBufferSlack;
        QSet<qint64> visited;
        qint64 offset = 0;
        for (int index = 0; index < kMaxDataSets && !visited.contains(offset); ++index) {
            visited.insert(offset);
            // The road may close the file after a pass; every data set starts on an open file.
            if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
                break;
            CFCSDataSet dataSet(index);
            dataSet.SetIntProperty(CFCSDataSet::kEventsPerBufferKey, eventsPerBuffer, CPropertyManager::kSilent);
            CCytometerDictionary dictionary;
            CDictionaryKeywords recognition;
            SetOutcome set;
            Guard(set, [&] {
                set.read = m_recognise ? dataSet.Read(&file, &recognition, offset) : dataSet.Read(&file, &dictionary, offset);
            });
            if (set.read) {
                set.next = dataSet.GetNextDataSetOffset();
                // ANALYSIS first: the file is still open as the road left it.
                SetOutcome analysis;
                Guard(analysis, [&] { set.analysisNames = dataSet.GetAnalysisKeywords()->GetKeywordNames(); });
                set.analysisCode = analysis.code;
                set.foreign = analysis.foreign;
                Guard(set, [&] { ReadData(dataSet, set, bound, outcome); });
                if (CFCSKeywords* text = dataSet.GetTextKeywords()) {
                    set.status = text->GetKeywordValue(QStringLiteral("FCS_READ_STATUS"));
                    set.warning = text->GetKeywordValue(QStringLiteral("FCS_READ_WARNING"));
                }
            }
            for (const std::optional<int>& code : {set.code, set.analysisCode}) {
                if (code && (*code == CErrorCodes::NoError || !s_errors->FindError(*code)))
                    outcome.faults << QStringLiteral("data set %1 threw %2, which is no error-table code").arg(index).arg(*code);
            }
            if (!set.foreign.isEmpty())
                outcome.faults << QStringLiteral("data set %1 threw %2").arg(index).arg(set.foreign);
            outcome.sets.append(set);
            if (!set.read || set.next <= 0)
                break;
            offset += set.next;
        }
        return outcome;
    }

    // Reads every block of the DATA as integers, then as floats, checking each block.
    static void ReadData(CFCSDataSet& dataSet, SetOutcome& set, qint64 bound, FileOutcome& outcome)
    {
        auto* list = dynamic_cast<CFCSListData*>(dataSet.GetData());
        if (!list)
            return;
        const auto measure = [&] {
            qint64 held = list->GetRawBlock()->GetCapacity();
            if (const CUIntBuffer* u = list->EnsureUIntBuffer())
                held += u->GetValueCapacity() * qint64(sizeof(quint32)) + qint64(u->GetRowCapacity()) * 8;
            if (const CFloatBuffer* f = list->EnsureFloatBuffer())
                held += f->GetValueCapacity() * qint64(sizeof(float)) + qint64(f->GetRowCapacity()) * 8;
            outcome.largestBuffer = std::max(outcome.largestBuffer, held);
            if (held > bound)
                outcome.faults << QStringLiteral("buffers hold %1 bytes, bound %2").arg(held).arg(bound);
        };
        for (const bool floats : {false, true}) {
            qint64& events = floats ? set.floatEvents : set.uintEvents;
            const qint64 total = list->GetTotalEvents();
            // A rewind answers false when there are no events (also after a pass that found the
            // DATA cut before its first event): a pass of none.
            events = 0;
            if (!(floats ? list->ResetFloatRead(CFCSData::kFileDevice) : list->ResetUIntRead(CFCSData::kFileDevice)))
                continue;
            const qint64 perBlock = std::max<qint64>(1, list->GetEventsPerBlock());
            const qint64 maxCalls = total / perBlock + 2;
            bool more = true;
            for (qint64 calls = 0; more; ++calls) {
                if (calls >= maxCalls) {
                    outcome.faults << QStringLiteral("read pass does not end after %1 blocks").arg(calls);
                    return;
                }
                more = floats ? list->ReadNextFloatBuffer() : list->ReadNextUIntBuffer();
                const qint32 uintUsed = list->EnsureUIntBuffer()->GetUsedEvents();
                const qint32 floatUsed = list->EnsureFloatBuffer()->GetUsedEvents();
                const CUIntBuffer* u = list->EnsureUIntBuffer();
                if (uintUsed != floatUsed || uintUsed < 0 || uintUsed > u->GetEvents() || uintUsed > perBlock)
                    outcome.faults << QStringLiteral("block of %1 integer and %2 float events in buffers of %3")
                                          .arg(uintUsed)
                                          .arg(floatUsed)
                                          .arg(u->GetEvents());
                events += uintUsed;
                measure();
            }
        }
    }

    // Runs the step, keeping what it threw.
    template <class Step>
    static void Guard(SetOutcome& set, Step step)
    {
        try {
            step();
        } catch (int code) {
            set.code = code;
        } catch (const std::exception& e) {
            set.foreign = QStringLiteral("std::exception: %1").arg(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            set.foreign = QStringLiteral("an exception of unknown type");
        }
    }

    // Drives the variant with a large and a small buffer and checks the rules that hold for every
    // file; answers the outcome of the large buffer.
    FileOutcome Check(const QString& what, const QByteArray& bytes)
    {
        const std::clock_t started = std::clock();
        const FileOutcome large = Drive(bytes, 300000);
        const FileOutcome small = Drive(bytes, 3);
        const qint64 elapsed = qint64(std::clock() - started) * 1000 / CLOCKS_PER_SEC;
        EXPECT_TRUE(large.faults.isEmpty()) << what.toStdString() << ": " << large.faults.join("; ").toStdString();
        EXPECT_TRUE(small.faults.isEmpty()) << what.toStdString() << " (blocks of 3 events): "
                                            << small.faults.join("; ").toStdString();
        EXPECT_LT(elapsed, kMaxMillisecondsPerVariant) << what.toStdString();
        // The size of the blocks changes nothing in what is read.
        EXPECT_EQ(large.sets.size(), small.sets.size()) << what.toStdString();
        for (qsizetype i = 0; i < std::min(large.sets.size(), small.sets.size()); ++i) {
            const SetOutcome& a = large.sets.at(i);
            const SetOutcome& b = small.sets.at(i);
            EXPECT_TRUE(a.read == b.read && a.code == b.code && a.analysisCode == b.analysisCode
                        && a.uintEvents == b.uintEvents
                        && a.floatEvents == b.floatEvents && a.warning == b.warning)
                << what.toStdString() << ", data set " << i;
            // Both passes over one DATA find the same events.
            EXPECT_EQ(a.uintEvents, a.floatEvents) << what.toStdString() << ", data set " << i;
        }
        return large;
    }

    void CheckDamagedCorpusFiles();

    QTemporaryDir m_dir;
    // Data sets are read with the dictionary that recognition chooses, not the standard one.
    bool m_recognise = false;
    static CAllErrors* s_errors;
};

CAllErrors* FcsReadRobustnessTest::s_errors = nullptr;

// --- Valid files ---------------------------------------------------------------------------------

struct Base
{
    const char* name;
    QList<FcsDataSetPlan> plans;
    qint32 bytesPerEvent;
};

constexpr qint64 kEvents = 10;

FcsDataSetPlan ListPlan(const QByteArray& version, const QByteArray& type, const QList<int>& bits,
                        const QByteArray& order)
{
    FcsDataSetPlan plan;
    plan.version = version;
    plan.keywords = FcsFixture::ListModeKeywords(int(bits.size()), kEvents, type, bits, order);
    QList<QList<quint64>> integers;
    QList<QList<float>> floats;
    QList<QList<double>> doubles;
    for (qint64 e = 0; e < kEvents; ++e) {
        QList<quint64> i;
        QList<float> f;
        QList<double> d;
        for (qsizetype p = 0; p < bits.size(); ++p) {
            i.append(quint64((e * 97 + p * 31) % 1000));
            f.append(float(e) * 1.5f + float(p));
            d.append(double(e) * 2.25 - double(p));
        }
        integers.append(i);
        floats.append(f);
        doubles.append(d);
    }
    const bool big = order.startsWith("4");
    if (type == "I")
        plan.data = FcsFixture::IntegerData(integers, bits, big ? QList<int>{4, 3, 2, 1} : QList<int>{1, 2, 3, 4});
    else if (type == "F")
        plan.data = FcsFixture::FloatData(floats, big);
    else
        plan.data = FcsFixture::DoubleData(doubles, big);
    return plan;
}

QList<Base> Bases()
{
    FcsDataSetPlan withOther = ListPlan("FCS3.1", "F", {32, 32, 32}, "4,3,2,1");
    withOther.otherSegments = {QByteArray("OTHER SEGMENT BYTES 0123456789")};
    withOther.crc = FcsDataSetPlan::Crc::Valid;
    FcsDataSetPlan withAnalysis = ListPlan("FCS3.0", "I", {8, 16, 24, 32}, "1,2,3,4");
    withAnalysis.analysisKeywords = {{"GATE", "R1"}, {"#COUNT", "10"}};
    return {
        {"integers of 8, 16, 24 and 32 bits with ANALYSIS keywords, FCS 3.0", {withAnalysis}, 10},
        {"big-endian floats with an OTHER segment and a CRC, FCS 3.1", {withOther}, 12},
        {"doubles, FCS 3.0", {ListPlan("FCS3.0", "D", {64, 64}, "1,2,3,4")}, 16},
        {"big-endian 16-bit integers, FCS 2.0", {ListPlan("FCS2.0", "I", {16, 16}, "4,3,2,1")}, 4},
        {"two data sets chained by $NEXTDATA, FCS 3.1",
         {ListPlan("FCS3.1", "I", {16, 16, 16}, "1,2,3,4"), ListPlan("FCS3.1", "I", {16, 16, 16}, "1,2,3,4")},
         6},
    };
}

// Fixed-seed numbers: the engine's output is the same everywhere (unlike the distributions).
class Numbers
{
public:
    explicit Numbers(quint32 seed) : m_engine(seed) {}
    qint64 Below(qint64 n) { return n > 0 ? qint64(m_engine() % quint64(n)) : 0; }

private:
    std::mt19937 m_engine;
};

// --- Rules for cut files -------------------------------------------------------------------------

// What a data set cut after its first `kept` bytes must give.
void ExpectCut(const QString& what, const SetOutcome& set, const FcsDataSetLayout& layout, qint64 kept,
               qint32 bytesPerEvent)
{
    const std::string trace = what.toStdString();
    if (kept < 58) {
        // Too short for a HEADER: no FCS data set, and no error.
        EXPECT_FALSE(set.read) << trace;
        EXPECT_FALSE(set.code) << trace;
        return;
    }
    if (kept <= layout.text.end) {
        EXPECT_EQ(set.code, std::optional<int>(CErrorCodes::KeywordReadError)) << trace;
        return;
    }
    ASSERT_TRUE(set.read) << trace;
    const qint64 dataKept = std::clamp<qint64>(kept - layout.data.start, 0, layout.data.Length());
    const qint64 whole = dataKept / bytesPerEvent;
    EXPECT_EQ(set.uintEvents, whole) << trace;
    EXPECT_EQ(set.floatEvents, whole) << trace;
    if (whole < kEvents) {
        EXPECT_EQ(set.status, "WARNING") << trace;
        EXPECT_EQ(set.warning, QStringLiteral("Truncated data detected, missing %1 events").arg(kEvents - whole))
            << trace;
    }
}

TEST_F(FcsReadRobustnessTest, ValidFilesReadWhole)
{
    for (const Base& base : Bases()) {
        QList<FcsDataSetLayout> layouts;
        const QByteArray bytes = FcsFixture::Build(base.plans, &layouts);
        const FileOutcome outcome = Check(base.name, bytes);
        ASSERT_EQ(outcome.sets.size(), base.plans.size()) << base.name;
        for (const SetOutcome& set : outcome.sets) {
            EXPECT_TRUE(set.read) << base.name;
            EXPECT_EQ(set.uintEvents, kEvents) << base.name;
            EXPECT_EQ(set.floatEvents, kEvents) << base.name;
            EXPECT_EQ(set.status, "OK") << base.name << ": " << set.warning.toStdString();
            EXPECT_EQ(set.analysisNames.contains("GATE"), !base.plans.first().analysisKeywords.isEmpty()) << base.name;
        }
        EXPECT_GT(outcome.largestBuffer, 0) << base.name;
    }
}

TEST_F(FcsReadRobustnessTest, WideFilesReadWhole)
{
    // Thousands of parameters and few events: a block of the asked-for 300 000 events would be
    // gigabytes, so the blocks are cut to the byte budget and the file reads like a narrow one.
    struct Wide
    {
        const char* type;
        int bits;
        int parameters;
    };
    const Wide cases[] = {{"F", 32, 1790}, {"F", 32, 12000}, {"I", 16, 3580}, {"D", 64, 2000}};
    for (const Wide& wide : cases) {
        const std::string what = std::to_string(wide.parameters) + " parameters of type " + wide.type;
        const FcsDataSetPlan plan = ListPlan("FCS3.1", wide.type, QList<int>(wide.parameters, wide.bits), "1,2,3,4");
        const FileOutcome outcome = Check(QString::fromStdString(what), FcsFixture::Build(plan));
        ASSERT_EQ(outcome.sets.size(), 1) << what;
        const SetOutcome& set = outcome.sets.first();
        EXPECT_TRUE(set.read) << what;
        EXPECT_FALSE(set.code) << what << ": code " << set.code.value_or(0);
        EXPECT_EQ(set.uintEvents, kEvents) << what;
        EXPECT_EQ(set.floatEvents, kEvents) << what;
    }
}

TEST(FcsListBlockEvents, BlocksKeepToTheByteBudget)
{
    constexpr qint64 kBudget = CFCSListData::kBlockByteBudget;
    struct Case
    {
        qint32 requested;
        qint64 bytesPerEvent;
        qint32 expected;
    };
    const Case cases[] = {
        {300000, 12, 300000},                     // narrow events: as asked
        {300000, 7160, qint32(kBudget / 7160)},   // 1 790 floats: cut to the budget
        {300000, kBudget, 1},                     // one event fills the budget
        {300000, kBudget * 4, 1},                 // wider than the budget: still one event
        {3, 7160, 3},                             // few asked for: as asked
        {0, 7160, 0},                             // none asked for: none
        {-5, 12, 0},
        {300000, 0, 300000},                      // no parameters yet: as asked
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFCSListData::BlockEvents(c.requested, c.bytesPerEvent), c.expected)
            << c.requested << " events of " << c.bytesPerEvent << " bytes";
        if (c.expected > 1) {
            EXPECT_LE(qint64(c.expected) * c.bytesPerEvent, kBudget);
        }
    }
}

TEST_F(FcsReadRobustnessTest, CutFilesDeliverTheirWholeEvents)
{
    Numbers numbers(20240501);
    for (const Base& base : Bases()) {
        QList<FcsDataSetLayout> layouts;
        const QByteArray bytes = FcsFixture::Build(base.plans, &layouts);
        // Every few bytes through the HEADER, the edges of TEXT and DATA, inside events, and some
        // lengths anywhere.
        QList<qint64> cuts;
        for (qint64 n = 0; n < 80; n += 7)
            cuts << n;
        for (const FcsDataSetLayout& l : layouts) {
            for (qint64 d : {0, 1, 57, 58})
                cuts << l.offset + d;
            for (qint64 d : {qint64(0), qint64(1), l.text.Length() / 2, l.text.Length() - 1, l.text.Length()})
                cuts << l.offset + l.text.start + d;
            for (qint64 e = 0; e <= kEvents; ++e)
                cuts << l.offset + l.data.start + e * base.bytesPerEvent
                     << l.offset + l.data.start + e * base.bytesPerEvent + base.bytesPerEvent / 2 + 1;
        }
        for (int k = 0; k < 12; ++k)
            cuts << numbers.Below(bytes.size());
        for (const qint64 cut : cuts) {
            if (cut < 0 || cut >= bytes.size())
                continue;
            const QString what = QStringLiteral("%1 cut to %2 of %3 bytes").arg(base.name).arg(cut).arg(bytes.size());
            const FileOutcome outcome = Check(what, bytes.left(cut));
            for (qsizetype i = 0; i < layouts.size(); ++i) {
                const qint64 kept = std::min(cut, layouts[i].offset + layouts[i].size) - layouts[i].offset;
                if (kept <= 0)
                    break;  // the chain ends before this data set: its HEADER is not there to read
                if (i >= outcome.sets.size()) {
                    ADD_FAILURE() << what.toStdString() << ": data set " << i << " not reached";
                    break;
                }
                ExpectCut(what + QStringLiteral(", data set %1").arg(i), outcome.sets.at(i), layouts[i], kept,
                          base.bytesPerEvent);
            }
        }
    }
}

TEST_F(FcsReadRobustnessTest, ChangedHeaderAndTextBytesFailWithTableCodes)
{
    Numbers numbers(77);
    for (const Base& base : Bases()) {
        QList<FcsDataSetLayout> layouts;
        const QByteArray bytes = FcsFixture::Build(base.plans, &layouts);
        const qint64 span = layouts.first().text.end + 1;
        for (int variant = 0; variant < 60; ++variant) {
            QByteArray damaged = bytes;
            const int changes = 1 + int(numbers.Below(4));
            QStringList where;
            for (int k = 0; k < changes; ++k) {
                const qint64 at = numbers.Below(span);
                damaged[at] = char(numbers.Below(256));
                where << QString::number(at);
            }
            Check(QStringLiteral("%1, bytes changed at %2").arg(base.name, where.join(',')), damaged);
        }
    }
}

TEST_F(FcsReadRobustnessTest, ImpossibleHeaderOffsetsFailWithTableCodes)
{
    const QList<QByteArray> values = {"99999999", "-5", "-1", "0", "2147483647", "12ab", "        "};
    for (const Base& base : Bases()) {
        QList<FcsDataSetLayout> layouts;
        const QByteArray bytes = FcsFixture::Build(base.plans, &layouts);
        const FcsDataSetLayout& l = layouts.first();
        QList<QByteArray> fieldValues = values;
        // Past the end of the file, and overlapping the neighbouring segment.
        fieldValues << QByteArray::number(bytes.size()) << QByteArray::number(bytes.size() + 1000)
                    << QByteArray::number(l.text.start + 1) << QByteArray::number(l.data.start + 1)
                    << QByteArray::number(l.text.end);
        for (int field = 0; field < 6; ++field) {
            for (const QByteArray& value : fieldValues) {
                QByteArray damaged = bytes;
                damaged.replace(10 + 8 * field, 8, value.rightJustified(8, ' ', true));
                const FileOutcome outcome =
                    Check(QStringLiteral("%1, HEADER field %2 = '%3'").arg(base.name).arg(field).arg(value), damaged);
                // A TEXT that does not start after byte 0 is an impossible HEADER, and so is a
                // negative DATA offset.
                const bool noTextStart = field == 0 && (value == "-5" || value == "0" || value == "-1" || value == "        ");
                const bool negativeData = (field == 2 || field == 3) && value == "-5";
                if (noTextStart || negativeData) {
                    EXPECT_EQ(outcome.sets.first().code, std::optional<int>(CErrorCodes::IllegalConfiguration))
                        << base.name << ", field " << field << " = " << value.constData();
                }
                // A DATA segment that would start after its end has no events to give: it is not
                // read as an empty one.
                const bool dataAfterItsEnd = field == 2 && value.toLongLong() > l.data.end + 1;
                if (dataAfterItsEnd) {
                    EXPECT_EQ(outcome.sets.first().code, std::optional<int>(CErrorCodes::IllegalDataSegmentOffsets))
                        << base.name << ", DATA start " << value.constData();
                }
            }
        }
    }
}

// --- Keyword values ------------------------------------------------------------------------------

struct KeywordCase
{
    KeywordCase(const char* name, QList<QPair<QByteArray, QByteArray>> replaced, std::optional<int> integer,
                std::optional<int> real)
        : what(name), keywords(std::move(replaced)), integerCode(integer), floatCode(real)
    {
    }
    KeywordCase&& Events(qint64 n) && { events = n; return std::move(*this); }
    KeywordCase&& Warning(const QString& text) && { warning = text; return std::move(*this); }
    KeywordCase&& DataOffsetsInKeywords() && { headerDataZero = true; return std::move(*this); }

    const char* what;
    QList<QPair<QByteArray, QByteArray>> keywords;  // replaced, or added when missing; a null value removes
    std::optional<int> integerCode;                 // the code for integer data; nothing: it reads
    std::optional<int> floatCode;                   // the same for float data
    qint64 events = kEvents;                        // events it reads
    // The start of the FCS_READ_WARNING it leaves (FCS 3.0 and before; later versions also look
    // for stray bytes, whose warning may come last); empty: not checked.
    QString warning;
    bool headerDataZero = false;                    // DATA offsets only in the keywords
};

std::vector<KeywordCase> KeywordCases(qint64 bytesPerEvent)
{
    const std::optional<int> reads;
    using E = CErrorCodes;
    const QString surplus = QStringLiteral("Data segment larger than expected, ignored %1 bytes of data")
                                .arg((kEvents - 3) * bytesPerEvent);
    const QString truncated = QStringLiteral("Truncated data detected, missing ");
    return {
        {"$PAR 0", {{"$PAR", "0"}}, E::IllegalNumberOfParameters, E::IllegalNumberOfParameters},
        {"$PAR -1", {{"$PAR", "-1"}}, E::IllegalNumberOfParameters, E::IllegalNumberOfParameters},
        {"$PAR 2147483647", {{"$PAR", "2147483647"}}, E::IllegalNumberOfParameters, E::IllegalNumberOfParameters},
        {"$PAR 99999999999", {{"$PAR", "99999999999"}}, E::IllegalNumberOfParameters, E::IllegalNumberOfParameters},
        {"$PAR empty", {{"$PAR", ""}}, E::IllegalNumberOfParameters, E::IllegalNumberOfParameters},
        {"$PAR missing", {{"$PAR", QByteArray()}}, E::PARKeywordMissing, E::PARKeywordMissing},
        // The events come from the DATA length; a $TOT that cannot be a count is not compared.
        {"$TOT huge", {{"$TOT", "99999999999"}}, reads, reads},
        {"$TOT negative", {{"$TOT", "-7"}}, reads, reads},
        {"$TOT empty", {{"$TOT", ""}}, reads, reads},
        {"$TOT above the DATA", {{"$TOT", "25"}}, reads, reads},
        KeywordCase("$TOT below the DATA", {{"$TOT", "3"}}, reads, reads).Events(3).Warning(surplus),
        {"$P1B 0", {{"$P1B", "0"}}, E::PnBUnimplementedValue, E::PnBUnimplementedValue},
        {"$P1B 7", {{"$P1B", "7"}}, E::PnBUnimplementedValue, E::PnBUnimplementedValue},
        {"$P1B 64", {{"$P1B", "64"}}, E::PnBUnimplementedValue, E::PnBUnimplementedValue},
        {"$P1B 2147483647", {{"$P1B", "2147483647"}}, E::PnBUnimplementedValue, E::PnBUnimplementedValue},
        {"$P1B letters", {{"$P1B", "abc"}}, E::PnBUnimplementedValue, E::PnBUnimplementedValue},
        {"$P1B missing", {{"$P1B", QByteArray()}}, E::PnBKeywordMissing, E::PnBKeywordMissing},
        {"$P1R 0", {{"$P1R", "0"}}, reads, reads},
        {"$P1R -5", {{"$P1R", "-5"}}, E::IllegalValueOfKeyword, reads},
        {"$P1R 1e300", {{"$P1R", "1e300"}}, E::IllegalValueOfKeyword, reads},
        {"$P1R nan", {{"$P1R", "nan"}}, E::IllegalValueOfKeyword, reads},
        {"$P1R missing", {{"$P1R", QByteArray()}}, E::ResolutionKeywordMissing, E::ResolutionKeywordMissing},
        {"$P1E missing", {{"$P1E", QByteArray()}}, E::PnEKeywordMissing, E::PnEKeywordMissing},
        {"$P1E negative", {{"$P1E", "-2,1"}}, E::IllegalLogDecades, E::IllegalLogDecades},
        {"$P1N empty", {{"$P1N", ""}}, reads, reads},
        {"$DATATYPE unknown", {{"$DATATYPE", "Q"}}, E::DATATYPEUnimplementedValue, E::DATATYPEUnimplementedValue},
        {"$DATATYPE missing", {{"$DATATYPE", QByteArray()}}, E::DATATYPEKeywordMissing, E::DATATYPEKeywordMissing},
        {"$MODE unknown", {{"$MODE", "X"}}, E::IllegalModeValue, E::IllegalModeValue},
        {"$MODE missing", {{"$MODE", QByteArray()}}, E::MODEKeywordMissing, E::MODEKeywordMissing},
        {"$BYTEORD garbage", {{"$BYTEORD", "9,x;;"}}, reads, reads},
        {"$NEXTDATA negative", {{"$NEXTDATA", "-4"}}, E::IllegalNextdataValue, E::IllegalNextdataValue},
        {"$NEXTDATA letters", {{"$NEXTDATA", "next"}}, reads, reads},
        KeywordCase("$BEGINDATA after $ENDDATA", {{"$BEGINDATA", "900"}, {"$ENDDATA", "800"}},
                    E::IllegalDataSegmentOffsets, E::IllegalDataSegmentOffsets)
            .DataOffsetsInKeywords(),
        // Offsets beyond the file are a cut file: no events, and the warning says so.
        KeywordCase("$BEGINDATA beyond the file", {{"$BEGINDATA", "500000"}, {"$ENDDATA", "500999"}}, reads, reads)
            .Events(0)
            .Warning(truncated + QString::number(kEvents))
            .DataOffsetsInKeywords(),
        KeywordCase("$ENDDATA beyond the file", {{"$ENDDATA", "99999999999"}}, reads, reads).DataOffsetsInKeywords(),
        // No file holds such offsets, and the positions after them cannot be counted.
        KeywordCase("$ENDDATA the largest offset", {{"$ENDDATA", "9223372036854775807"}},
                    E::IllegalDataSegmentOffsets, E::IllegalDataSegmentOffsets)
            .DataOffsetsInKeywords(),
        KeywordCase("$BEGINDATA and $ENDDATA the largest offsets",
                    {{"$BEGINDATA", "9223372036854775806"}, {"$ENDDATA", "9223372036854775807"}},
                    E::IllegalDataSegmentOffsets, E::IllegalDataSegmentOffsets)
            .DataOffsetsInKeywords(),
        {"$BEGINANALYSIS and $ENDANALYSIS the largest offsets",
         {{"$BEGINANALYSIS", "9223372036854775806"}, {"$ENDANALYSIS", "9223372036854775807"}}, reads, reads},
        {"$BEGINANALYSIS after $ENDANALYSIS", {{"$BEGINANALYSIS", "5000"}, {"$ENDANALYSIS", "100"}}, reads, reads},
    };
}

// The keywords with one replaced, or added when missing; a null value removes it.
zvtest::FcsKeywordPairs WithKeyword(const zvtest::FcsKeywordPairs& keywords, const QByteArray& name,
                                    const QByteArray& value)
{
    zvtest::FcsKeywordPairs out;
    bool found = false;
    for (const auto& pair : keywords) {
        if (pair.first != name) {
            out.append(pair);
            continue;
        }
        found = true;
        if (!value.isNull())
            out.append({name, value});
    }
    if (!found && !value.isNull())
        out.append({name, value});
    return out;
}

TEST_F(FcsReadRobustnessTest, CraftedKeywordValuesGiveTheirCodes)
{
    const QList<Base> bases = Bases();
    for (const Base& base : {bases.at(0), bases.at(1)}) {
        const bool integers = base.plans.first().keywords.contains({"$DATATYPE", "I"});
        for (const KeywordCase& c : KeywordCases(base.bytesPerEvent)) {
            FcsDataSetPlan plan = base.plans.first();
            plan.headerDataZero = c.headerDataZero;
            for (const auto& [name, value] : c.keywords)
                plan.keywords = WithKeyword(plan.keywords, name, value);
            const QString what = QStringLiteral("%1, %2").arg(base.name, c.what);
            const FileOutcome outcome = Check(what, FcsFixture::Build(plan));
            ASSERT_FALSE(outcome.sets.isEmpty()) << what.toStdString();
            const SetOutcome& set = outcome.sets.first();
            const std::optional<int> code = integers ? c.integerCode : c.floatCode;
            EXPECT_EQ(set.code, code) << what.toStdString();
            if (code)
                continue;
            EXPECT_TRUE(set.read) << what.toStdString();
            EXPECT_EQ(set.uintEvents, c.events) << what.toStdString();
            EXPECT_EQ(set.floatEvents, c.events) << what.toStdString();
            if (c.warning.isEmpty())
                continue;
            EXPECT_EQ(set.status, "WARNING") << what.toStdString();
            if (!plan.version.startsWith("FCS3.1")) {
                EXPECT_TRUE(set.warning.startsWith(c.warning)) << what.toStdString() << ": " << set.warning.toStdString();
            }
        }
    }
}

TEST_F(FcsReadRobustnessTest, RepairsOfRecognisedInstrumentsKeepToTheRules)
{
    // The instrument dictionaries repair keywords of any value as they are attached: whatever
    // they meet, they stay within the error table, make no keywords without end, and never make
    // a file unreadable that the standard dictionary reads.
    m_recognise = true;
    const QList<QByteArray> instruments = {"", "FACStar Plus", "EPICS XL", "Accuri C6", "CyTOF FLUIDIGM"};
    const QList<QPair<QByteArray, QByteArray>> instrumentKeywords = {
        {"DGEN_TOTAL", "99999999999"}, {"DGEN_TOTAL", "-3"}, {"DGEN_TOTAL", "many"}, {"_P1G", "LOG"},
        {"_P2G", ""}, {"P1GAIN", "1e400"}, {"P1GAIN", "-0"}, {"$P2E", ""}};
    const QList<Base> bases = Bases();
    for (const Base& base : {bases.at(0), bases.at(1)}) {
        const bool integers = base.plans.first().keywords.contains({"$DATATYPE", "I"});
        for (const QByteArray& instrument : instruments) {
            std::vector<KeywordCase> cases = KeywordCases(base.bytesPerEvent);
            for (const auto& pair : instrumentKeywords)
                cases.push_back({"an instrument keyword", {pair}, std::nullopt, std::nullopt});
            for (const KeywordCase& c : cases) {
                FcsDataSetPlan plan = base.plans.first();
                plan.headerDataZero = c.headerDataZero;
                if (!instrument.isEmpty())
                    plan.keywords.append({"$CYT", instrument});
                for (const auto& [name, value] : c.keywords)
                    plan.keywords = WithKeyword(plan.keywords, name, value);
                const QString what = QStringLiteral("%1, $CYT '%2', %3")
                                         .arg(base.name, QString::fromLatin1(instrument), c.what);
                const FileOutcome outcome = Check(what, FcsFixture::Build(plan));
                ASSERT_FALSE(outcome.sets.isEmpty()) << what.toStdString();
                if (!(integers ? c.integerCode : c.floatCode)) {
                    EXPECT_TRUE(outcome.sets.first().read) << what.toStdString() << ": error "
                                                           << outcome.sets.first().code.value_or(0);
                }
            }
        }
    }
}

TEST_F(FcsReadRobustnessTest, NextDataIntoTheDataEndsTheChain)
{
    // $NEXTDATA naming a byte inside this data set's own DATA: the next data set there is no
    // HEADER, and the chain ends without error after the first data set.
    FcsDataSetPlan plan = Bases().at(0).plans.first();
    // Eight digits whatever the value, so that the layout stays as it is measured here.
    plan.nextDataOverride = QByteArray("00000000");
    FcsDataSetLayout layout;
    FcsFixture::Build(plan, &layout);
    for (const qint64 target : {layout.data.start, layout.data.start + 3, layout.text.start}) {
        plan.nextDataOverride = QByteArray::number(target).rightJustified(8, '0');
        const FileOutcome outcome = Check(QStringLiteral("$NEXTDATA %1").arg(target), FcsFixture::Build(plan));
        ASSERT_EQ(outcome.sets.size(), 2) << target;
        EXPECT_TRUE(outcome.sets.at(0).read);
        EXPECT_EQ(outcome.sets.at(0).uintEvents, kEvents);
        EXPECT_FALSE(outcome.sets.at(1).read) << target;
    }
}

TEST_F(FcsReadRobustnessTest, CountsThatAreNoCountsAndANextDataSetBeyondTheFileAreReadWarnings)
{
    // The events are those the DATA holds whatever $TOT says; a $TOT that is no count, and a
    // $NEXTDATA that points beyond the end of the file, read with a warning that names them.
    struct Case
    {
        const char* what;
        QByteArray name;
        QByteArray value;
        QString warning;  // empty: no warning
    };
    const Case cases[] = {
        {"a negative $TOT", "$TOT", "-5", "Illegal $TOT value (-5), the events are counted from the data segment"},
        {"a word for $TOT", "$TOT", "many", "Illegal $TOT value (many), the events are counted from the data segment"},
        {"a whole real for $TOT", "$TOT", "1E1", QString()},
        {"$NEXTDATA beyond the file", "$NEXTDATA", "99999999",
         "$NEXTDATA (99999999) points beyond the end of the file, no further data set read"},
    };
    for (const Case& c : cases) {
        // FCS 2.0 has no CRC, whose check would report after these.
        FcsDataSetPlan plan = Bases().at(3).plans.first();
        if (c.name == "$NEXTDATA")
            plan.nextDataOverride = c.value;
        else
            plan.keywords = WithKeyword(plan.keywords, c.name, c.value);
        const FileOutcome outcome = Check(QString::fromLatin1(c.what), FcsFixture::Build(plan));
        // (This reader follows $NEXTDATA itself and finds nothing there.)
        ASSERT_GE(outcome.sets.size(), 1) << c.what;
        const SetOutcome& set = outcome.sets.first();
        EXPECT_TRUE(set.read) << c.what;
        EXPECT_EQ(set.uintEvents, kEvents) << c.what;
        if (c.warning.isEmpty()) {
            EXPECT_EQ(set.status, "OK") << c.what << ": " << set.warning.toStdString();
        } else {
            EXPECT_EQ(set.status, "WARNING") << c.what;
            EXPECT_EQ(set.warning, c.warning) << c.what;
        }
    }
}

TEST_F(FcsReadRobustnessTest, OddTextDelimitersAndValuesRead)
{
    // The TEXT as written, then with its closing delimiter missing, with the delimiter doubled at
    // the end, and with every value empty.
    const Base base = Bases().at(0);
    FcsDataSetPlan plan = base.plans.first();
    FcsDataSetLayout layout;
    FcsFixture::Build(plan, &layout);
    const QByteArray text = layout.textSegment;
    QByteArray empties(1, '/');
    for (const auto& [name, value] : plan.keywords)
        empties += name + "//";
    for (const QByteArray& raw : {text.left(text.size() - 1), text + "/", text + "//", empties, QByteArray("/"),
                                  QByteArray("//"), QByteArray("/$PAR/")}) {
        FcsDataSetPlan odd = plan;
        odd.rawText = raw;
        Check(QStringLiteral("TEXT '%1'").arg(QString::fromLatin1(raw.left(60))), FcsFixture::Build(odd));
    }
}

// --- The corpus ----------------------------------------------------------------------------------

// Small corpus files, whole, cut, with bytes changed and with impossible HEADER fields.
void FcsReadRobustnessTest::CheckDamagedCorpusFiles()
{
    const QStringList files = {
        QStringLiteral("cytoflow__cytoflow/FACEJava/src/org/flowcyt/facejava/compensation/test/files/fcs/"
                       "int-10_events_2_parameters.fcs"),
        QStringLiteral("cytoflow__cytoflow/FACEJava/src/org/flowcyt/facejava/fcsdata/test/files/double-5_events.fcs"),
        QStringLiteral("cytoflow__cytoflow/FACEJava/src/org/flowcyt/facejava/fcsdata/test/files/float-1_event.fcs"),
        QStringLiteral("whitews__FlowKit/data/simple_line_example/data_set_simple_line_100.fcs"),
        QStringLiteral("cytoflow__cytoflow/FACEJava/src/org/flowcyt/facejava/fcsdata/test/files/int-multiple_datasets.fcs"),
        QStringLiteral("whitews__FlowIO/data/fcs_files/variable_int_example.fcs"),
        QStringLiteral("eyurtsev__fcsparser/fcsparser/tests/data/FlowCytometers/corrupted/corrupted.fcs"),
    };
    Numbers numbers(4242);
    int found = 0;
    for (const QString& name : files) {
        QFile file(zvtest::FcsCorpusPath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++found;
        const QByteArray bytes = file.readAll();
        const QString base = name.section('/', -1);
        Check(base, bytes);
        for (int k = 0; k < 16; ++k) {
            const qint64 cut = numbers.Below(bytes.size());
            Check(QStringLiteral("%1 cut to %2").arg(base).arg(cut), bytes.left(cut));
        }
        const qint64 span = std::min<qint64>(bytes.size(), 2048);
        for (int k = 0; k < 24; ++k) {
            QByteArray damaged = bytes;
            const qint64 at = numbers.Below(span);
            damaged[at] = char(numbers.Below(256));
            Check(QStringLiteral("%1, byte %2 changed").arg(base).arg(at), damaged);
        }
        if (bytes.size() >= 58) {
            for (int field = 0; field < 6; ++field) {
                for (const QByteArray& value : {QByteArray("99999999"), QByteArray("-5"),
                                                QByteArray::number(bytes.size() + 1)}) {
                    QByteArray damaged = bytes;
                    damaged.replace(10 + 8 * field, 8, value.rightJustified(8, ' ', true));
                    Check(QStringLiteral("%1, HEADER field %2 = %3").arg(base).arg(field).arg(value), damaged);
                }
            }
        }
    }
    EXPECT_GT(found, 0) << "none of the chosen corpus files is in the corpus";
}

TEST_F(FcsReadRobustnessTest, DamagedCorpusFilesFailWithTableCodes)
{
    ZV_REQUIRE_FCS_CORPUS();
    CheckDamagedCorpusFiles();
}

TEST_F(FcsReadRobustnessTest, DamagedCorpusFilesThroughRecognitionFailWithTableCodes)
{
    ZV_REQUIRE_FCS_CORPUS();
    m_recognise = true;
    CheckDamagedCorpusFiles();
}

}  // namespace
