// The arithmetic of merging FCS files: the sampling step, the titration counts, the resolutions of
// the file-index and keyword columns, the keyword step and the merged file's name.

#include "StateModel/Export/MergeKernels.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST(MergeKernels, ExportDataTextIsResolutionAndSpread)
{
    EXPECT_EQ(ExportDataText(500, 4.0), QStringLiteral("500,4"));
    EXPECT_EQ(ExportDataText(1000, 2.25), QStringLiteral("1000,2.25"));
}

}  // namespace
