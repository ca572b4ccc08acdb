// A density plot on the counting kernels inside the plots canvas: the framework's refresh gives the
// counts and the image that the plain limit loop gives for the same columns, and the accumulate
// pass allocates nothing.

#include "Graphics/PlotsTestTree.h"

#include "support/CountingAllocator.h"

#include "../bench/BenchDensityPlot.h"
#include "../bench/BenchLimits.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr int kEvents = 20000;
constexpr int kStride = 3;
constexpr int kBins = 64;

struct DensityFixture
{
    DensityFixture() : tree(QSize(kBins, kBins))
    {
        std::mt19937 random(3);
        std::normal_distribution<float> value(500, 220);  // some fall outside 0 .. 1000
        rows.resize(std::size_t(kEvents) * kStride);
        for (float& v : rows)
            v = value(random);
        rows[5 * kStride + 1] = std::numeric_limits<float>::quiet_NaN();
        bins.type = CTransformation::Linear;
        bins.transformedLow = 0;
        bins.scaleFactor = kBins / 1000.0;
        bins.lowScale = 0;
        bins.PrepareKernels();
        for (int i = 0; i < 256; ++i)
            table[std::size_t(i)] = qRgb(i, 255 - i, 40);
        plot = new zvbench::CBenchDensityPlot;
        plot->SetData(rows.data(), kStride, kEvents, 1, 2, &bins, &bins);
        plot->SetBins(kBins, kBins);
        plot->SetColors(table.data(), 256);
        tree.plots()->AddChild(plot);
    }

    void Refresh()
    {
        tree.canvas->PreparePlotData();
        tree.canvas->ProcessPlotEvents();
        tree.canvas->FinishPlotData();
    }

    plotstest::CPlotsTree tree;
    std::vector<float> rows;
    CTransformation bins;
    std::vector<QRgb> table = std::vector<QRgb>(256);
    zvbench::CBenchDensityPlot* plot = nullptr;
};

}  // namespace

TEST(DensityPlot, RefreshGivesTheLimitLoopsCountsAndPixels)
{
    DensityFixture f;
    f.Refresh();
    std::vector<std::uint32_t> counts(std::size_t(kBins) * kBins);
    std::vector<std::uint32_t> image(counts.size());
    const zvbench::AffineLimit map{f.bins.transformedLow, f.bins.scaleFactor, f.bins.lowScale};
    zvbench::DensityImageLimit(f.rows.data(), kEvents, kStride, 1, 2, map, map, kBins, kBins, counts.data(),
                               f.table.data(), 255, image.data());
    ASSERT_EQ(f.plot->Counts().size(), counts.size());
    int differing = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        differing += f.plot->Counts()[i] != counts[i];
    for (int y = 0; y < kBins; ++y)
        for (int x = 0; x < kBins; ++x)
            differing += f.plot->Image().pixel(x, y) != image[std::size_t(y) * kBins + std::size_t(x)];
    EXPECT_EQ(differing, 0);
    // Events outside the range or not a number are not counted.
    EXPECT_GT(f.plot->Counted(), kEvents / 2);
    EXPECT_LT(f.plot->Counted(), kEvents);

    // The cached image shows the plot's pixels where the plot painted them.
    f.tree.canvas->RebuildCache();
    const QImage cache = f.tree.Cache();
    int shown = 0;
    for (int y = 0; y < kBins; ++y)
        for (int x = 0; x < kBins; ++x)
            if (image[std::size_t(y) * kBins + std::size_t(x)] != 0)
                shown += cache.pixel(x, y) == (image[std::size_t(y) * kBins + std::size_t(x)] | 0xff000000u);
    EXPECT_GT(shown, 0);
}

TEST(DensityPlot, AccumulateAllocatesNothing)
{
    DensityFixture f;
    f.Refresh();  // the first refresh sizes the buffers
    f.tree.canvas->PreparePlotData();
    std::int64_t allocations = 0;
    {
        zvtest::AllocationCounter counter;
        f.tree.canvas->ProcessPlotEvents();
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(f.plot->Counted(), 0);
}
