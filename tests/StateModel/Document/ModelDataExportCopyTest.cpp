// The copy of packet rows into exported events over plain rows: every kind of column, runs of
// neighbouring columns and columns that break them, the chosen rows only, a window of them that
// crosses the copy's internal tiles, and the rows the filter selects; and the normalisation of
// exported columns in place, and the blocks of a whole export in order.

#include "StateModel/Document/ModelDataExport.h"

#include "StateModel/Export/NormalizeKernels.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using zv::modelexport::Column;
using zv::modelexport::Source;

// Rows of three groups: floats (group 0, 5 columns), floats (group 1, 4 columns) and 64-bit
// identifiers (group 2, 2 columns), every cell a value of its own.
struct Rows
{
    static constexpr qint32 kFirst = 5;
    static constexpr qint32 kSecond = 4;
    static constexpr qint32 kIds = 2;

    explicit Rows(qint32 n)
        : first(size_t(n) * kFirst), second(size_t(n) * kSecond), ids(size_t(n) * kIds), groups(size_t(n) * 3),
          rows(size_t(n))
    {
        for (qint32 r = 0; r < n; ++r) {
            for (qint32 c = 0; c < kFirst; ++c)
                first[size_t(r * kFirst + c)] = Value(r, 0, c);
            for (qint32 c = 0; c < kSecond; ++c)
                second[size_t(r * kSecond + c)] = Value(r, 1, c);
            for (qint32 c = 0; c < kIds; ++c)
                ids[size_t(r * kIds + c)] = quint64(r) * 16 + quint64(c);
            groups[size_t(r) * 3 + 0] = reinterpret_cast<quint8*>(&first[size_t(r) * kFirst]);
            groups[size_t(r) * 3 + 1] = reinterpret_cast<quint8*>(&second[size_t(r) * kSecond]);
            groups[size_t(r) * 3 + 2] = reinterpret_cast<quint8*>(&ids[size_t(r) * kIds]);
            rows[size_t(r)] = &groups[size_t(r) * 3];
        }
    }
    static float Value(qint32 r, qint32 g, qint32 c) { return float(r) + 0.125f * float(g * 8 + c) / 8.0f; }
    CRowColumn::RowTable Table() { return rows.data(); }

    std::vector<float> first;
    std::vector<float> second;
    std::vector<quint64> ids;
    std::vector<quint8*> groups;
    std::vector<quint8**> rows;
};

// What one exported cell must hold, read straight from the rows.
float Expected(const Rows& rows, const Column& column, qint32 r)
{
    switch (column.source) {
    case Source::ClusterId:
        return float(rows.ids[size_t(r * Rows::kIds + column.column)]);
    case Source::LinearOfTransformed:
    case Source::Compensated:
    case Source::Transformed: {
        const float value = column.group == 0 ? rows.first[size_t(r * Rows::kFirst + column.column)]
                                              : rows.second[size_t(r * Rows::kSecond + column.column)];
        return column.source == Source::LinearOfTransformed && column.transform
                   ? float(column.transform->InverseTransform(value))
                   : value;
    }
    }
    return 0.0f;
}

TEST(ModelDataExportCopy, EveryColumnKindLandsInItsPlaceEventAfterEvent)
{
    CSmartTransform display(QStringLiteral("T"), 1, 10000, 100, 0, 100);
    display.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::Log, CPropertyManager::kSilent);
    const CTransformation* log = display.AcquireTransformation();
    constexpr qint32 n = 900;
    Rows rows(n);

    // Every third row is left out, and the chosen rows run backwards.
    std::vector<qint32> selected;
    for (qint32 r = n - 1; r >= 0; --r)
        if (r % 3 != 1)
            selected.push_back(r);

    struct Case
    {
        const char* what;
        std::vector<Column> columns;
    };
    const std::vector<Case> cases = {
        {"one run of neighbours", {{Source::Compensated, 1, 0}, {Source::Compensated, 1, 1}, {Source::Compensated, 1, 2},
                                   {Source::Compensated, 1, 3}}},
        {"runs broken by a gap, a step back, another group and another source",
         {{Source::Compensated, 1, 1}, {Source::Compensated, 1, 3}, {Source::Compensated, 1, 2},
          {Source::Compensated, 0, 3}, {Source::Transformed, 0, 4}, {Source::Transformed, 0, 0},
          {Source::Transformed, 0, 1}}},
        {"identifiers and linear values between floats",
         {{Source::Transformed, 0, 2}, {Source::ClusterId, 2, 1}, {Source::Transformed, 0, 3},
          {Source::LinearOfTransformed, 0, 4, log}, {Source::LinearOfTransformed, 1, 0, nullptr},
          {Source::ClusterId, 2, 0}}},
    };
    // Windows of the chosen rows: from the start, one that crosses tiles and one that runs past
    // the end (copied up to the last chosen row).
    struct Window
    {
        qint64 first;
        qint32 count;
    };
    for (const Case& c : cases) {
        const qint32 width = qint32(c.columns.size());
        for (const Window w : {Window{0, 1}, Window{7, 520}, Window{590, 100}}) {
            const qint64 copied = std::min<qint64>(w.count, qint64(selected.size()) - w.first);
            // One event more than is copied, so that a write past the window shows.
            std::vector<float> out(size_t(copied + 1) * size_t(width), -7.0f);
            zv::modelexport::CopyEvents(rows.Table(), selected, w.first, w.count, c.columns.data(), width, out.data());
            for (qint64 e = 0; e < copied; ++e)
                for (qint32 k = 0; k < width; ++k)
                    ASSERT_EQ(out[size_t(e * width + k)],
                              Expected(rows, c.columns[size_t(k)], selected[size_t(w.first + e)]))
                        << c.what << ", window at " << w.first << ", event " << e << ", column " << k;
            for (qint32 k = 0; k < width; ++k)
                EXPECT_EQ(out[size_t(copied * width + k)], -7.0f) << c.what << ", window at " << w.first;
        }
    }
    display.ReleaseTransformation();
}

TEST(ModelDataExportCopy, TheFilterChoosesTheRowsOfOneValue)
{
    constexpr qint32 n = 40;
    std::vector<float> values(n);
    std::vector<quint8*> groups(n);
    std::vector<quint8**> rows(n);
    for (qint32 r = 0; r < n; ++r) {
        // Cell-type IDs 0, 1, 2 and a fraction that truncates to its ID.
        values[size_t(r)] = float(r % 3) + (r % 2 ? 0.75f : 0.0f);
        groups[size_t(r)] = reinterpret_cast<quint8*>(&values[size_t(r)]);
        rows[size_t(r)] = &groups[size_t(r)];
    }
    struct Case
    {
        qint32 used;
        qint32 group;
        qint32 column;
        qint32 filter;
        qint32 remainder;  // r % 3 of the rows chosen; -1 for every row
    };
    for (const Case c : {Case{n, 0, 0, -1, -1}, Case{n, 0, 0, 0, 0}, Case{n, 0, 0, 2, 2}, Case{25, 0, 0, 1, 1},
                         Case{n, -1, 0, 1, -1}, Case{n, 0, -1, 1, -1}}) {
        const std::vector<qint32> chosen = zv::modelexport::SelectRows(rows.data(), c.used, c.group, c.column, c.filter);
        std::vector<qint32> expected;
        for (qint32 r = 0; r < c.used; ++r)
            if (c.remainder < 0 || r % 3 == c.remainder)
                expected.push_back(r);
        EXPECT_EQ(chosen, expected) << "used " << c.used << ", filter " << c.filter << ", column " << c.column;
    }
}

CTransformation VLogOf(double beta)
{
    CTransformation t;
    t.type = CTransformation::VLog;
    t.vlogAlpha = 1;
    t.vlogBeta = beta;
    t.maxTransform = 100;
    t.maxQuant = 262144;
    t.maxLinear = 262144;
    t.PrepareKernels();
    return t;
}

// Events of five columns, more of them than one run of the mapping holds and not a whole number of
// runs, on one thread and on several (enough events for several parts): the columns named are
// mapped each through its own pair, value by value as MapValue maps it, the others (and a column
// beyond the width, which is passed over) stay as they were.
TEST(ModelDataExportCopy, NormalisedColumnsAreMappedInPlaceEachThroughItsOwnPair)
{
    constexpr qint32 kWidth = 5;
    const std::pair<qint32, qint32> cases[] = {{1, 1}, {255, 1}, {256, 1}, {700, 1}, {700, 3}, {13001, 1}, {13001, 3}};
    for (const auto& [count, workers] : cases) {
        SCOPED_TRACE(testing::Message() << count << " events, " << workers << " workers");
        std::vector<float> events(size_t(count) * kWidth);
        for (size_t i = 0; i < events.size(); ++i)
            events[i] = float(i % 7 == 0 ? -3.0 * double(i) : 17.5 * double(i) + 0.25);
        const std::vector<float> before = events;
        const std::vector<zv::modelexport::ColumnMap> maps = {
            {3, VLogOf(6), VLogOf(8)}, {0, VLogOf(12), VLogOf(8)}, {kWidth, VLogOf(2), VLogOf(8)}};
        zv::modelexport::MapEventColumns(events.data(), count, kWidth, maps, workers);
        int failures = 0;
        for (qint32 e = 0; e < count; ++e) {
            for (qint32 c = 0; c < kWidth; ++c) {
                const size_t i = size_t(e) * kWidth + c;
                const zv::modelexport::ColumnMap* map = c == 3 ? &maps[0] : c == 0 ? &maps[1] : nullptr;
                const float expected =
                    map ? float(zv::normalize::MapValue(&map->from, &map->to, double(before[i]))) : before[i];
                if (std::memcmp(&events[i], &expected, sizeof expected) != 0 && ++failures <= 5)
                    ADD_FAILURE() << "event " << e << " column " << c << ": " << events[i] << " against " << expected;
            }
        }
        EXPECT_EQ(failures, 0);
        // The mapping moved the values it mapped.
        EXPECT_NE(events[3], before[3]);
    }
}

// The export's blocks over 5000 chosen rows in blocks of 1500 (the last one short): with maps on
// one thread and on several, and without maps, every block is written once and in order, and
// the events written are the rows copied and mapped value by value.  A write that throws stops the
// export with its code and nothing is written after it.
TEST(ModelDataExportCopy, BlocksAreWrittenInOrderCopiedAndMapped)
{
    constexpr qint32 kRows = 5200;
    constexpr qint32 kBlock = 1500;
    Rows rows(kRows);
    std::vector<qint32> selected;
    for (qint32 r = 0; r < kRows; ++r)
        if (r % 26 != 3)
            selected.push_back(r);
    const std::vector<Column> columns = {
        {Source::Compensated, 0, 0}, {Source::Compensated, 0, 1}, {Source::Compensated, 0, 2}, {Source::ClusterId, 2, 1}};
    constexpr qint32 kWidth = 4;
    const std::vector<zv::modelexport::ColumnMap> maps = {{2, VLogOf(6), VLogOf(8)}, {0, VLogOf(12), VLogOf(8)}};

    // The plain sequence: all rows copied, then mapped value by value.
    std::vector<float> expected(selected.size() * kWidth);
    zv::modelexport::CopyEvents(rows.Table(), selected, 0, qint32(selected.size()), columns.data(), kWidth,
                                expected.data());
    std::vector<float> unmapped = expected;
    for (std::size_t e = 0; e < selected.size(); ++e)
        for (const zv::modelexport::ColumnMap& map : maps) {
            float& value = expected[e * kWidth + size_t(map.column)];
            value = float(zv::normalize::MapValue(&map.from, &map.to, double(value)));
        }

    struct Case
    {
        const char* what;
        bool mapped;
        qint32 workers;
    };
    for (const Case& c : {Case{"mapped, one worker", true, 1}, Case{"mapped, three workers", true, 3},
                          Case{"not mapped", false, 3}}) {
        SCOPED_TRACE(c.what);
        std::vector<float> first(size_t(kBlock) * kWidth);
        std::vector<float> second(size_t(kBlock) * kWidth);
        float* const arrays[2] = {first.data(), c.mapped ? second.data() : nullptr};
        std::vector<float> written;
        std::vector<qint32> counts;
        zv::modelexport::ExportEventBlocks(
            rows.Table(), selected, columns.data(), kWidth, c.mapped ? maps : std::vector<zv::modelexport::ColumnMap>{},
            c.workers, kBlock, arrays, [&](qint32 array, qint32 count) {
                written.insert(written.end(), arrays[array], arrays[array] + qsizetype(count) * kWidth);
                counts.push_back(count);
            });
        EXPECT_EQ(counts, (std::vector<qint32>{1500, 1500, 1500, qint32(selected.size()) - 4500}));
        const std::vector<float>& want = c.mapped ? expected : unmapped;
        ASSERT_EQ(written.size(), want.size());
        EXPECT_EQ(std::memcmp(written.data(), want.data(), want.size() * sizeof(float)), 0);
    }

    std::vector<float> first(size_t(kBlock) * kWidth);
    std::vector<float> second(size_t(kBlock) * kWidth);
    float* const arrays[2] = {first.data(), second.data()};
    qint32 writes = 0;
    const auto failOnSecond = [&](qint32, qint32) {
        if (++writes == 2)
            throw 27;
    };
    EXPECT_THROW(
        {
            try {
                zv::modelexport::ExportEventBlocks(rows.Table(), selected, columns.data(), kWidth, maps, 3, kBlock,
                                                   arrays, failOnSecond);
            } catch (int code) {
                EXPECT_EQ(code, 27);
                throw;
            }
        },
        int);
    EXPECT_EQ(writes, 2);
}

}  // namespace
