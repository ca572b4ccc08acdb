// The arithmetic of merging FCS files: the sampling step, the titration counts, the resolutions of
// the file-index and keyword columns, the keyword step, the merged file's name and the copy of a
// packet's measurement columns into the export's rows.

#include "StateModel/Export/MergeKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

using namespace zv::merge;

TEST(MergeKernels, SamplingStepCapsEachFile)
{
    struct Case
    {
        qint64 total;
        qint32 sampleSize;
        double step;
    };
    const Case cases[] = {
        {10000, 5000, 2.0}, {20000, 5000, 4.0}, {4000, 5000, 1.0}, {10000, -1, 1.0}, {10000, 0, 1.0}, {15000, 10000, 1.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SamplingStep(c.total, c.sampleSize), c.step) << c.total << " / " << c.sampleSize;
}

TEST(MergeKernels, TitrationCountsFollowTheSpacingAndTheDopingRows)
{
    struct Case
    {
        qint32 start, end, steps;
        bool logarithmic;
        qint32 available;
        std::vector<qint32> counts;
    };
    const Case cases[] = {
        {0, 400, 5, false, 300, {0, 100, 200, 300, 300}},
        {400, 0, 5, false, 300, {300, 300, 200, 100, 0}},
        {50, 400, 1, false, 2000, {50}},
        {50, 400, 1, true, 2000, {50}},
        {0, 1000, 4, true, 2000, {1, 10, 100, 1000}},
        {10, 1000, 3, true, 50, {10, 50, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitrationCounts(c.start, c.end, c.steps, c.logarithmic, c.available), c.counts)
            << c.start << ".." << c.end << " in " << c.steps;
    EXPECT_TRUE(TitrationCounts(0, 10, 0, false, 5).empty());
}

TEST(MergeKernels, ColumnResolutions)
{
    struct FileIndexCase
    {
        qint32 files;
        bool powerOfTwo;
        qint32 resolution;
    };
    for (const FileIndexCase& c : {FileIndexCase{3, false, 7}, FileIndexCase{3, true, 8}, FileIndexCase{1, false, 3},
                                   FileIndexCase{4, true, 16}})
        EXPECT_EQ(FileIndexResolution(c.files, c.powerOfTwo), c.resolution) << c.files;

    struct KeywordCase
    {
        float maximum, step;
        bool continuous, powerOfTwo;
        qint32 resolution;
    };
    const KeywordCase keywordCases[] = {
        {8.0f, 4.0f, true, false, 12}, {8.0f, 4.0f, true, true, 16},  {8.0f, 4.0f, false, false, 8},
        {0.0f, 0.0f, false, false, 2}, {-3.0f, 0.0f, false, false, 2}, {2.5f, 0.0f, false, false, 3},
    };
    for (const KeywordCase& c : keywordCases)
        EXPECT_EQ(KeywordResolution(c.maximum, c.step, c.continuous, c.powerOfTwo), c.resolution)
            << c.maximum << " + " << c.step;
}

TEST(MergeKernels, KeywordStepRunsToTheNextFileAndTheLastKeepsIt)
{
    const std::vector<float> values = {2.0f, 4.0f, 8.0f};
    float step = 0.0f;
    std::vector<float> steps;
    for (qint32 i = 0; i < 3; ++i) {
        step = KeywordStep(values, i, step);
        steps.push_back(step);
    }
    EXPECT_EQ(steps, (std::vector<float>{2.0f, 4.0f, 4.0f}));
}

TEST(MergeKernels, MergedFileNameIsNeverAnExistingOne)
{
    std::set<QString> existing;
    const auto exists = [&existing](const QString& path) { return existing.count(path) > 0; };
    const QString folder = QStringLiteral("/d/Merged/");
    const QString first = MergedFileName(folder, QStringLiteral("/d/A.fcs"), QStringLiteral("/d/B.fcs"), exists);
    EXPECT_EQ(first, QStringLiteral("/d/Merged/A.fcs-B.fcs_.fcs"));
    existing.insert(first);
    const QString second = MergedFileName(folder, QStringLiteral("/d/A.fcs"), QStringLiteral("/d/B.fcs"), exists);
    EXPECT_EQ(second, QStringLiteral("/d/Merged/A.fcs-B.fcs_1.fcs"));
    existing.insert(second);
    EXPECT_EQ(MergedFileName(folder, QStringLiteral("/d/A.fcs"), QStringLiteral("/d/B.fcs"), exists),
              QStringLiteral("/d/Merged/A.fcs-B.fcs_2.fcs"));

    // Long names are shortened together so that the path stays near 240 characters.
    const QString longA = QString(150, QLatin1Char('a')) + QStringLiteral(".fcs");
    const QString longB = QString(150, QLatin1Char('b')) + QStringLiteral(".fcs");
    const QString shortened = MergedFileName(folder, longA, longB, exists);
    EXPECT_LE(shortened.size(), 250);
    EXPECT_TRUE(shortened.startsWith(folder + QStringLiteral("aaa")));
    EXPECT_TRUE(shortened.contains(QStringLiteral("a-b")));
}

TEST(MergeKernels, ColumnRunsJoinOnlyPairsThatRiseTogether)
{
    using Pairs = std::vector<std::pair<qint32, qint32>>;
    struct Case
    {
        Pairs pairs;
        std::vector<ColumnRun> runs;
    };
    const Case cases[] = {
        {{}, {}},
        {{{0, 0}, {1, 1}, {2, 2}}, {{0, 0, 3}}},
        // A column left out, or an output column moved, starts a new run.
        {{{0, 0}, {2, 1}, {3, 2}}, {{0, 0, 1}, {2, 1, 2}}},
        {{{0, 0}, {1, 2}}, {{0, 0, 1}, {1, 2, 1}}},
        // Falling columns never join; the order of the pairs is kept.
        {{{1, 1}, {0, 0}}, {{1, 1, 1}, {0, 0, 1}}},
        {{{4, 0}, {5, 1}, {0, 0}}, {{4, 0, 2}, {0, 0, 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<ColumnRun> runs = ColumnRuns(c.pairs);
        ASSERT_EQ(runs.size(), c.runs.size()) << c.pairs.size() << " pairs";
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].source, c.runs[i].source) << i;
            EXPECT_EQ(runs[i].output, c.runs[i].output) << i;
            EXPECT_EQ(runs[i].width, c.runs[i].width) << i;
        }
    }
}

TEST(MergeKernels, GatherRowsTakesTheRunsOfTheChosenRows)
{
    // Six source rows of four floats, 24 bytes apart (the bytes between them not values);
    // value = 10 * row + column.
    constexpr qint32 kRows = 6;
    constexpr qsizetype kStride = 24;
    std::vector<unsigned char> source(std::size_t(kRows * kStride), 0xEE);
    for (qint32 r = 0; r < kRows; ++r)
        for (qint32 c = 0; c < 4; ++c) {
            const float v = float(10 * r + c);
            std::memcpy(source.data() + r * kStride + c * qsizetype(sizeof(float)), &v, sizeof v);
        }
    constexpr float kUntouched = -1.0f;
    struct Case
    {
        const char* name;
        std::vector<ColumnRun> runs;
        std::vector<qint32> rows;  // empty: first + b
        qint32 first;
        qint32 count;
        std::vector<float> out;  // 3 columns a row
    };
    const Case cases[] = {
        {"one run, rows in order", {{0, 0, 3}}, {}, 2, 2, {20, 21, 22, 30, 31, 32}},
        {"one run off column 1 into column 1", {{1, 1, 2}}, {}, 0, 2, {kUntouched, 1, 2, kUntouched, 11, 12}},
        {"picked rows", {{0, 0, 2}}, {1, 4, 5}, 0, 3, {10, 11, kUntouched, 40, 41, kUntouched, 50, 51, kUntouched}},
        {"two runs swap the columns", {{3, 0, 1}, {0, 1, 2}}, {0, 5}, 0, 2, {3, 0, 1, 53, 50, 51}},
        {"a later run wins a shared column", {{0, 0, 2}, {3, 1, 1}}, {}, 5, 1, {50, 53, kUntouched}},
        {"no rows", {{0, 0, 3}}, {}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<float> out(std::size_t(std::max(c.count, 1)) * 3 + 3, kUntouched);
        GatherRows(source.data(), kStride, c.rows.empty() ? nullptr : c.rows.data(), c.first, c.count, c.runs,
                   out.data(), 3);
        const std::vector<float> written(out.begin(), out.begin() + qsizetype(c.out.size()));
        EXPECT_EQ(written, c.out) << c.name;
        // Nothing past the rows asked for.
        for (std::size_t i = c.out.size(); i < out.size(); ++i)
            EXPECT_EQ(out[i], kUntouched) << c.name << " at " << i;
    }
}

TEST(MergeKernels, ExportDataTextIsResolutionAndSpread)
{
    EXPECT_EQ(ExportDataText(500, 4.0), QStringLiteral("500,4"));
    EXPECT_EQ(ExportDataText(1000, 2.25), QStringLiteral("1000,2.25"));
}

}  // namespace
