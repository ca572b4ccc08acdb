// Classification of a packet's events by the model document: the same columns, bits, counts and
// sums for every number of workers, the values written into classified and unclassified rows,
// the diagnostic matrix, and the enrichment copy of classified rows.

#include "StateModel/CellTypes/ZV_CellTypeTable.h"
#include "StateModel/CellTypes/ZV_ThreadData.h"
#include "StateModel/ModelAnalysisFixture.h"
#include "StateModel/Profiles/ZV_ThreadChunk.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QHash>

#include <cmath>
#include <cstring>

namespace {

using analysistest::AnalysisFixture;
using analysistest::StoreBytes;

// Three measurements; rows of two populations plus a scatter that neither takes.
std::vector<std::vector<float>> TwoPopulations(qint32 n)
{
    std::vector<std::vector<float>> rows;
    for (qint32 i = 0; i < n; ++i) {
        const float jitter = float((qint64(i) * 7919) % 11) - 5.0f;
        if (i % 3 == 0)
            rows.push_back({20.0f + jitter, 70.0f - jitter, 50.0f + jitter});
        else if (i % 3 == 1)
            rows.push_back({65.0f + jitter, 25.0f + jitter, 50.0f - jitter});
        else
            rows.push_back({float((i * 37) % 100), float((i * 53) % 100), float((i * 29) % 100)});
    }
    return rows;
}

// A model of the three classification types: Selective S (a constant gate on FL3), Competitive
// C with a rising profile, NonCompetitive N with constant profiles.
struct ThreeTypeModel
{
    AnalysisFixture f{{QStringLiteral("FL1"), QStringLiteral("FL2"), QStringLiteral("FL3")}};
    CZV_CellType* selective = nullptr;
    CZV_CellType* competitive = nullptr;
    CZV_CellType* nonCompetitive = nullptr;

    explicit ThreeTypeModel(qint32 rows, double exclusion)
    {
        f.Fill(TwoPopulations(rows));
        selective = f.AddCellType(QStringLiteral("S"), 1);
        AnalysisFixture::AddProfile(selective, QStringLiteral("FL3"), 1, {{50.0, 0.0}, {50.0, 100.0}});
        competitive = f.AddCellType(QStringLiteral("C"), 0);
        AnalysisFixture::AddProfile(competitive, QStringLiteral("FL1"), 2, {{15.0, 0.0}, {30.0, 100.0}});
        AnalysisFixture::AddProfile(competitive, QStringLiteral("FL2"), 1, {{70.0, 0.0}, {70.0, 100.0}});
        nonCompetitive = f.AddCellType(QStringLiteral("N"), 2);
        AnalysisFixture::AddProfile(nonCompetitive, QStringLiteral("FL1"), 1, {{65.0, 0.0}, {65.0, 100.0}});
        AnalysisFixture::AddProfile(nonCompetitive, QStringLiteral("FL2"), 1, {{25.0, 0.0}, {25.0, 100.0}});
        for (CZV_CellType* cellType : {selective, competitive, nonCompetitive})
            cellType->SetDoubleProperty(CZV_CellType::kExclusionProbabilityKey, exclusion, CPropertyManager::kSilent);
    }
};

// The bytes of a profile's observed bins × states matrix.
QByteArray ObservedBytes(CZV_CellTypeParameter* profile)
{
    const CMatrix<double>& m = profile->ObservedBinStateMatrix();
    return QByteArray(reinterpret_cast<const char*>(m.GetElements()),
                      qsizetype(sizeof(double)) * m.GetRows() * m.GetCols());
}

struct RunResult
{
    QByteArray packet;
    QList<QByteArray> tables;
    QHash<CZV_CellType*, QList<QByteArray>> observed;
    quint32 unclassified = 0;
    qint32 cellTypeEvents = 0;
    qint32 processors = 0;
};

RunResult Analyse(ThreeTypeModel& m, qint32 workers)
{
    m.f.document->SetClassificationWorkers(workers);
    RunResult result;
    EXPECT_EQ(m.f.document->Analyze(), 0);
    result.packet = StoreBytes(m.f.packet);
    for (CZV_CellType* cellType : {m.selective, m.competitive, m.nonCompetitive}) {
        result.tables.append(StoreBytes(cellType->GetTable()));
        for (CZV_CellTypeParameter* profile : cellType->GetTable()->GetEnabledProfiles())
            result.observed[cellType].append(ObservedBytes(profile));
    }
    result.unclassified = m.f.document->GetWaste()->GetUnclassifiedCount();
    result.cellTypeEvents = m.f.document->GetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey);
    result.processors = m.f.document->GetIntProperty(CZV_CellTypeMap::kNumberOfProcessorsKey);
    return result;
}

class WorkerCounts : public ::testing::TestWithParam<double>
{
};

TEST_P(WorkerCounts, EveryWorkerCountGivesTheSameBytes)
{
    ThreeTypeModel m(997, GetParam());
    const RunResult one = Analyse(m, 1);
    ASSERT_FALSE(one.packet.isEmpty());
    // The run is worth comparing: some rows are classified and some are not.
    const qint32 ids = m.f.Column(QStringLiteral("CellType IDs"));
    qint32 classified = 0;
    for (qint32 r = 0; r < 997; ++r)
        classified += m.f.Cell(r, ids) > 0 ? 1 : 0;
    EXPECT_GT(classified, 0);
    // Without exclusion the NonCompetitive cell type takes every row the Competitive one leaves.
    if (GetParam() > 0)
        EXPECT_LT(classified, 997);
    else
        EXPECT_EQ(classified, 997);
    EXPECT_EQ(one.unclassified, quint32(997 - classified));
    EXPECT_EQ(one.cellTypeEvents, classified);
    EXPECT_EQ(one.processors, 1);
    for (const qint32 workers : {1, 2, 4, 8, 16}) {  // 1 again: nothing carries over between runs
        const RunResult other = Analyse(m, workers);
        EXPECT_EQ(other.processors, workers);
        EXPECT_TRUE(other.packet == one.packet) << workers << " workers changed the packet";
        for (qsizetype t = 0; t < one.tables.size(); ++t)
            EXPECT_TRUE(other.tables[t] == one.tables[t]) << workers << " workers changed table " << t;
        EXPECT_EQ(other.unclassified, one.unclassified) << workers;
        EXPECT_EQ(other.cellTypeEvents, one.cellTypeEvents) << workers;
    }
}

INSTANTIATE_TEST_SUITE_P(Exclusion, WorkerCounts, ::testing::Values(0.0, 0.05),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::string(info.param > 0 ? "On" : "Off");
                         });

// A million events, more than one block of every stage of a run (the bins built over the rows,
// the chunks, the merged matrices), give the same bytes with 1, 3 and 16 workers, and with one
// worker again after them.
TEST(ModelClassification, MillionEventsGiveTheSameBytesForEveryWorkerCount)
{
    constexpr qint32 kEvents = 1000000;
    ThreeTypeModel m(kEvents, 0.05);
    const RunResult one = Analyse(m, 1);
    ASSERT_FALSE(one.packet.isEmpty());
    EXPECT_GT(one.cellTypeEvents, 0);
    EXPECT_GT(one.unclassified, 0u);
    // The matrices compared below are there after the finishing.
    ASSERT_FALSE(one.observed.value(m.competitive).isEmpty());
    EXPECT_FALSE(one.observed.value(m.competitive).first().isEmpty());
    for (const qint32 workers : {3, 16, 1}) {
        const RunResult other = Analyse(m, workers);
        EXPECT_EQ(other.processors, workers);
        EXPECT_TRUE(other.packet == one.packet) << workers << " workers changed the packet";
        for (qsizetype t = 0; t < one.tables.size(); ++t)
            EXPECT_TRUE(other.tables[t] == one.tables[t]) << workers << " workers changed table " << t;
        for (CZV_CellType* cellType : {m.selective, m.competitive, m.nonCompetitive}) {
            const auto& profiles = cellType->GetTable()->GetEnabledProfiles();
            for (qsizetype i = 0; i < profiles.size(); ++i)
                EXPECT_TRUE(ObservedBytes(profiles[i]) == one.observed.value(cellType).value(i))
                    << workers << " workers changed the bins x states of " << qPrintable(cellType->GetName());
        }
        EXPECT_EQ(other.unclassified, one.unclassified) << workers;
        EXPECT_EQ(other.cellTypeEvents, one.cellTypeEvents) << workers;
    }
}

// Runs within one analysis (as a best fit makes them) take over the bins x states matrices of the
// run before, values and all: each run still starts from zero and gives the same bytes.
TEST(ModelClassification, RunsOfOneAnalysisGiveTheSameBytesWithTheMatricesTheyTakeOver)
{
    ThreeTypeModel m(5000, 0.05);
    CZV_CellTypeMap* document = m.f.document;
    ASSERT_EQ(document->InitializeAnalysis(), 0);
    QList<QByteArray> first;
    for (const qint32 workers : {1, 4, 16, 1}) {
        document->SetClassificationWorkers(workers);
        document->ClassifyAllEvents();
        QList<QByteArray> bytes;
        for (CZV_CellType* cellType : {m.selective, m.competitive, m.nonCompetitive}) {
            bytes.append(StoreBytes(cellType->GetTable()));
            for (CZV_CellTypeParameter* profile : cellType->GetTable()->GetEnabledProfiles())
                bytes.append(ObservedBytes(profile));
        }
        if (first.isEmpty()) {
            first = bytes;
            continue;
        }
        ASSERT_EQ(bytes.size(), first.size());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            EXPECT_TRUE(bytes[i] == first[i]) << "run with " << workers << " workers, table or matrix " << i;
    }
    EXPECT_GT(m.competitive->GetTable()->GetTotalEvents(), 0);
    document->FinishAnalysis();
}

// A second, smaller file whose events reach other bins: the two populations moved up the
// first file's intensities and a scatter over other values.
std::vector<std::vector<float>> ShiftedPopulations(qint32 n)
{
    std::vector<std::vector<float>> rows;
    for (qint32 i = 0; i < n; ++i) {
        const float jitter = float((qint64(i) * 104729) % 7) - 3.0f;
        if (i % 3 == 0)
            rows.push_back({float(26 + i % 9), 74.0f - jitter, 50.0f + jitter});
        else if (i % 3 == 1)
            rows.push_back({61.0f + jitter, 29.0f + jitter, 50.0f - jitter});
        else
            rows.push_back({float((i * 17) % 61) + 35.0f, float((i * 41) % 47), float((i * 23) % 91) + 5.0f});
    }
    return rows;
}

// The second file's packet as the engine would give it: every cell of its rows 0 until the
// measurements are written (a classification leaves unclassified rows as it finds them).
void LoadSecondFile(ThreeTypeModel& m, qint32 rows)
{
    CSmartListMode* packet = m.f.packet;
    ASSERT_NE(packet->LockData(), nullptr);
    for (qint32 g = 0; g < packet->GetTableGroupCount(); ++g) {
        const CRowColumn::GroupSpan span = packet->GetGroupSpan(g);
        const CRCGroup* group = packet->GetGroup(g);
        if (!span.row0 || !group)
            continue;
        for (qint32 r = 0; r < rows && r < span.rows; ++r)
            std::memset(span.row0 + r * span.stride, 0, size_t(group->GetBytesPerRow()));
    }
    packet->UnlockData();
    m.f.Fill(ShiftedPopulations(rows));
}

// Everything an analysis leaves for a file: the packet, the cell types' tables, the profiles'
// state distributions and observed bins x states matrices, the model's totals.
QList<QByteArray> FileResults(ThreeTypeModel& m)
{
    QList<QByteArray> bytes{StoreBytes(m.f.packet)};
    for (CZV_CellType* cellType : {m.selective, m.competitive, m.nonCompetitive}) {
        bytes.append(StoreBytes(cellType->GetTable()));
        for (CZV_CellTypeParameter* profile : cellType->GetTable()->GetEnabledProfiles()) {
            bytes.append(StoreBytes(profile->GetParamDistributions()));
            bytes.append(ObservedBytes(profile));
        }
    }
    bytes.append(QByteArray::number(m.f.document->GetWaste()->GetUnclassifiedCount()));
    bytes.append(QByteArray::number(m.f.document->GetIntProperty(CZV_CellTypeMap::kTotalCellTypeEventsKey)));
    bytes.append(QByteArray::number(m.competitive->GetIntProperty(CZV_CellType::kMaxFrequencyKey)));
    return bytes;
}

// The model that analysed a larger file before gives the next, smaller file (other rows, other
// bins reached, the first file's matrices taken over) the bytes of a model that sees only it,
// with one worker and with several.
TEST(ModelClassification, ASecondFileGivesWhatAFreshModelGives)
{
    constexpr qint32 kSecondRows = 450;
    for (const qint32 workers : {1, 8}) {
        QList<QByteArray> fresh;
        {
            ThreeTypeModel m(kSecondRows, 0.05);
            LoadSecondFile(m, kSecondRows);
            m.f.document->SetClassificationWorkers(workers);
            ASSERT_EQ(m.f.document->Analyze(), 0);
            fresh = FileResults(m);
        }
        ThreeTypeModel m(6000, 0.05);
        m.f.document->SetClassificationWorkers(workers);
        ASSERT_EQ(m.f.document->Analyze(), 0);
        const QList<QByteArray> first = FileResults(m);
        LoadSecondFile(m, kSecondRows);
        ASSERT_EQ(m.f.document->Analyze(), 0);
        const QList<QByteArray> second = FileResults(m);
        ASSERT_EQ(second.size(), fresh.size());
        // The files differ where it shows.
        EXPECT_FALSE(first == second);
        EXPECT_GT(m.competitive->GetTable()->GetTotalEvents(), 0);
        for (qsizetype i = 0; i < fresh.size(); ++i)
            EXPECT_TRUE(second[i] == fresh[i]) << workers << " workers: result " << i << " differs from a fresh model's";
    }
}

TEST(ModelClassification, FewerRowsThanWorkers)
{
    ThreeTypeModel m(3, 0.0);
    const RunResult one = Analyse(m, 1);
    const RunResult four = Analyse(m, 4);
    EXPECT_TRUE(four.packet == one.packet);
    EXPECT_EQ(four.unclassified + quint32(four.cellTypeEvents), 3u);
}

TEST(ModelClassification, ClassifiedAndUnclassifiedRowsCarryTheirValues)
{
    ThreeTypeModel m(600, 0.05);
    AnalysisFixture& f = m.f;
    const qint32 state = f.Column(QStringLiteral("StateIndex"));
    const qint32 chi = f.Column(QStringLiteral("ChiSquare"));
    const qint32 ids = f.Column(QStringLiteral("CellType IDs"));
    const qint32 zones = f.Column(QStringLiteral("Zone IDs"));
    const qint32 cumulative = f.Column(QStringLiteral("Cumulative Zone IDs"));
    const qint32 colours = f.Column(QStringLiteral("Zone Colors"));
    // Marks no classification writes: unclassified rows must keep them.
    CRowColumn::RowTable data = f.packet->LockData();
    for (qint32 r = 0; r < 600; ++r) {
        auto* values = reinterpret_cast<float*>(data[r][f.packet->GetTransformedIndex()]);
        values[state] = -5.0f;
        values[chi] = -7.0f;
    }
    f.packet->UnlockData();
    ASSERT_EQ(f.document->Analyze(), 0);

    CZV_OtherCellType* waste = f.document->GetWaste();
    const quint32 wasteColour = waste->GetWasteColor();
    const qint32 wasteBit = waste->GetClusterStateColumn();
    ASSERT_GE(wasteBit, 0);
    qint32 unclassified = 0;
    for (qint32 r = 0; r < 600; ++r) {
        const qint32 id = qint32(f.Cell(r, ids));
        if (id == 0) {
            ++unclassified;
            EXPECT_EQ(f.Cell(r, state), -5.0f) << r;
            EXPECT_EQ(f.Cell(r, chi), -7.0f) << r;
            EXPECT_EQ(f.Cell(r, zones), 0.0f);
            EXPECT_EQ(f.Cell(r, cumulative), 0.0f);
            EXPECT_EQ(f.Bits(r, colours), wasteColour);
            EXPECT_TRUE(f.ClusterBit(r, wasteBit));
            continue;
        }
        // Only the Competitive and the NonCompetitive cell type can hold a row.
        CZV_CellType* owner = id == m.competitive->GetID() ? m.competitive : m.nonCompetitive;
        ASSERT_TRUE(id == m.competitive->GetID() || id == m.nonCompetitive->GetID()) << id;
        const double range = owner->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
        EXPECT_GE(f.Cell(r, state), 0.0f);
        EXPECT_LE(f.Cell(r, state), float(range));
        EXPECT_GE(f.Cell(r, chi), 0.0f);
        EXPECT_EQ(f.Cell(r, cumulative),
                  float(owner->GetIntProperty(CZV_CellType::kZoneBaseIndexKey)) + f.Cell(r, zones));
        EXPECT_TRUE(f.ClusterBit(r, owner->GetClusterStateColumn()));
        EXPECT_FALSE(f.ClusterBit(r, wasteBit));
        EXPECT_FALSE(f.ClusterBit(r, m.selective->GetClusterStateColumn()));
    }
    EXPECT_EQ(quint32(unclassified), waste->GetUnclassifiedCount());
    EXPECT_EQ(f.document->GetIntProperty(CZV_CellTypeMap::kTotalAnalyzedEventsKey), 600);
    EXPECT_EQ(f.document->GetIntProperty(CZV_CellTypeMap::kTotalUnclassifiedEventsKey), unclassified);
    EXPECT_DOUBLE_EQ(f.document->GetDoubleProperty(CZV_CellTypeMap::kPercentUnclassifiedKey),
                     100.0 * unclassified / 600.0);
}

TEST(ModelClassification, DiagnosticColumnsSumToThePickedEvents)
{
    // Thresholds 0: every picked row is kept, so the picks are the classified rows.
    ThreeTypeModel m(500, 0.0);
    m.f.document->SetBoolProperty(CZV_CellTypeMap::kDiagnosticModeKey, true, CPropertyManager::kSilent);
    ASSERT_EQ(m.f.document->InitializeAnalysis(), 0);
    m.f.document->ClassifyAllEvents();
    const QList<CZV_CellType*> listed = m.f.document->GetAnalysisCellTypes();
    const CMatrix<double>& matrix = m.f.document->GetDiagnosticMatrix();
    ASSERT_EQ(matrix.GetRows(), 3);
    const qint32 ids = m.f.Column(QStringLiteral("CellType IDs"));
    for (qint32 i = 0; i < 3; ++i) {
        qint32 picked = 0;
        for (qint32 r = 0; r < 500; ++r)
            picked += qint32(m.f.Cell(r, ids)) == listed[i]->GetID() ? 1 : 0;
        double column = 0.0;
        for (qint32 k = 0; k < 3; ++k)
            column += matrix[k][i];
        EXPECT_NEAR(column, double(picked), 1e-9) << listed[i]->GetName().toStdString();
    }
    m.f.document->FinishAnalysis();
}

TEST(ModelClassification, GatedCompetitiveCellTypeTakesNothingOutsideItsGate)
{
    AnalysisFixture f;
    std::vector<std::vector<float>> rows;
    for (qint32 i = 0; i < 200; ++i)
        rows.push_back({50.0f + float(i % 7) - 3.0f, 50.0f - float(i % 5) + 2.0f});
    f.Fill(rows);
    CZV_CellType* gated = f.AddCellType(QStringLiteral("G"), 0);
    AnalysisFixture::AddProfile(gated, QStringLiteral("FL1"), 1, {{50.0, 0.0}, {50.0, 100.0}});
    AnalysisFixture::AddProfile(gated, QStringLiteral("FL2"), 1, {{50.0, 0.0}, {50.0, 100.0}});
    ASSERT_EQ(f.document->Analyze(), 0);
    const qint32 ids = f.Column(QStringLiteral("CellType IDs"));
    qint32 open = 0;
    for (qint32 r = 0; r < 200; ++r)
        open += f.Cell(r, ids) > 0 ? 1 : 0;
    ASSERT_GT(open, 0) << "without its gate the cell type takes events";

    // Its gate on and no event inside it (the engine does not process the packet here, so the
    // gate bits stay clear): nothing is classified.
    gated->SetBoolProperty(CZV_CellType::kCellTypeGateOnKey, true, CPropertyManager::kSilent);
    ASSERT_EQ(f.document->Analyze(), 0);
    if (gated->GetGateIndex() < 0)
        GTEST_SKIP() << "the engine has no gate state for the cell type";
    for (qint32 r = 0; r < 200; ++r)
        EXPECT_EQ(f.Cell(r, ids), 0.0f) << r;
}

TEST(ModelClassification, EnrichingCopiesOnlyRowsOfEnrichedCellTypes)
{
    ThreeTypeModel m(300, 0.0);
    AnalysisFixture& f = m.f;
    m.competitive->SetBoolProperty(CZV_CellType::kEnableCellTypeEnrichingKey, true, CPropertyManager::kSilent);
    m.nonCompetitive->SetBoolProperty(CZV_CellType::kEnableCellTypeEnrichingKey, false, CPropertyManager::kSilent);
    // The buffer is the packet being analysed here; the engine's own packet is the source.
    CSmartListMode* source = f.tree.engine->GetOwnPacket();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source, f.packet);
    source->ReallocateAll(f.packet);
    source->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 300, CPropertyManager::kSilent);
    source->CopyRowsFrom(f.packet, 0, 0, 300);
    ASSERT_EQ(source->GetUsedRows(), 300);
    f.tree.engine->SetCurrentPacket(source);
    f.document->SetCurrentPacket(source);
    ASSERT_EQ(f.document->PrepareExternalClassification(), 0);
    CSmartListMode* buffer = f.document->GetListModeBuffer();
    buffer->SetUsedRows(0);
    f.document->Flags().enriching = true;
    EXPECT_FALSE(f.document->ProcessArrivedPacket());
    const qint32 ids = CRCGroup::FindChildIndex(source->GetTransformed(), QStringLiteral("CellType IDs"));
    qint32 wanted = 0;
    std::vector<QByteArray> expectedRows;
    CRowColumn::RowTable from = source->LockData();
    const qint32 t = source->GetTransformedIndex();
    const qint32 bytes = source->GetGroup(t)->GetBytesPerRow();
    for (qint32 r = 0; r < 300; ++r) {
        if (qint32(reinterpret_cast<const float*>(from[r][t])[ids]) == m.competitive->GetID()) {
            ++wanted;
            expectedRows.emplace_back(reinterpret_cast<const char*>(from[r][t]), bytes);
        }
    }
    source->UnlockData();
    ASSERT_GT(wanted, 0);
    ASSERT_EQ(buffer->GetUsedRows(), wanted);
    CRowColumn::RowTable to = buffer->LockData();
    for (qint32 j = 0; j < wanted; ++j)
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(to[j][t]), bytes), expectedRows[size_t(j)]) << j;
    buffer->UnlockData();

    // A full buffer copies nothing more.
    buffer->SetIntProperty(CRowColumn::kRequestedNumberOfRowsKey, 300, CPropertyManager::kSilent);
    buffer->SetUsedRows(300);
    EXPECT_TRUE(f.document->ProcessArrivedPacket());
    EXPECT_EQ(buffer->GetUsedRows(), 300);
    f.document->Flags().enriching = false;
    f.document->FinishAnalysis();
}

}  // namespace

namespace {

TEST(ModelClassification, PerEventLoopAllocatesNothing)
{
    ThreeTypeModel m(800, 0.05);
    m.f.document->SetBoolProperty(CZV_CellTypeMap::kDiagnosticModeKey, true, CPropertyManager::kSilent);
    ASSERT_EQ(m.f.document->InitializeAnalysis(), 0);
    // A run leaves the loop's cached state in place until the analysis is finished.
    m.f.document->ClassifyAllEvents();
    CZV_ThreadChunk chunk(m.f.document->GetAnalysisCellTypes(), 0, 799, true);
    std::int64_t allocations = 0;
    {
        zvtest::AllocationCounter counter;
        m.f.document->ClassifyEventRange(0, 799, chunk);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    // The loop did its work into the chunk.
    EXPECT_GT(chunk.UnclassifiedCount(), 0u);
    EXPECT_LT(chunk.UnclassifiedCount(), 800u);
    EXPECT_GT(chunk.Accumulator(1).eventCount, 0);
    m.f.document->FinishAnalysis();
}

}  // namespace

namespace {

TEST(ModelClassification, StepUpModelFillsStatesInTheDrawnFractions)
{
    // Events drawn from a step-up profile: 30 % on the low plateau (states 0 .. 40, intensity
    // 10), 70 % on the high one (states 60 .. 100, intensity 80), with a jitter of at most 1.
    AnalysisFixture f({QStringLiteral("FL1")});
    const qint32 n = 4000;
    const qint32 low = 1200;
    std::vector<std::vector<float>> rows;
    for (qint32 i = 0; i < n; ++i) {
        const float jitter = float((i * 7919) % 21 - 10) / 10.0f;
        rows.push_back({(i % 10 < 3 ? 10.0f : 80.0f) + jitter});
    }
    f.Fill(rows);
    CZV_CellType* cellType = f.AddCellType(QStringLiteral("Progression"), 0);
    AnalysisFixture::AddProfile(cellType, QStringLiteral("FL1"), 4,
                                {{10.0, 0.0, 2.0}, {10.0, 40.0, 2.0}, {80.0, 60.0, 2.0}, {80.0, 100.0, 2.0}});
    ASSERT_EQ(f.document->Analyze(), 0);
    const qint32 state = f.Column(QStringLiteral("StateIndex"));
    const qint32 ids = f.Column(QStringLiteral("CellType IDs"));
    const double range = cellType->GetDoubleProperty(CZV_CellType::kStateDynamicRangeKey);
    qint32 classified = 0;
    qint32 lowHalf = 0;
    for (qint32 r = 0; r < n; ++r) {
        if (f.Cell(r, ids) <= 0)
            continue;
        ++classified;
        lowHalf += f.Cell(r, state) < 0.5 * range ? 1 : 0;
    }
    ASSERT_GT(classified, n * 9 / 10);
    const double fraction = double(lowHalf) / classified;
    const double expected = double(low) / n;
    // Four standard errors of a binomial fraction.
    EXPECT_NEAR(fraction, expected, 4.0 * std::sqrt(expected * (1.0 - expected) / classified));
}

}  // namespace
