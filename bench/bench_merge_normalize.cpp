// The normalisation's search of the best VLog beta.
//
//   BM_BestBeta/20: the current-file search of 20 VLog measurements over 50 000 reference events
//     each (FindBestBeta: 50 betas from 1 to 20, each a transform, histogram, smoothing, quantile
//     table and comparison with the target).  The reference is the plain loop of the same work:
//     the values sorted once (a VLog transform keeps their order), then per beta one transform
//     per value, the threshold found in the sorted values, and the same histogram, smoothing,
//     quantile and comparison stages.  Aim: within 2 times.
//
// Both run in interleaved rounds (BenchRounds.h).

#include "BenchRounds.h"

#include "Analysis/CHistogramAnalyses.h"
#include "Transforms/CSmartTransform.h"
#include "Transforms/CTransformation.h"

#include <QtCore/QList>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr qint32 kBetaSteps = 50;
constexpr qint32 kReferenceEvents = 50000;

struct Measurement
{
    std::unique_ptr<CHistogramAnalyses> target;
    std::unique_ptr<CHistogramAnalyses> sample;
    QList<double> values;
    std::vector<double> sorted;
};

std::vector<Measurement> MakeMeasurements(qint32 count)
{
    std::mt19937 random(31);
    std::vector<Measurement> measurements(static_cast<std::size_t>(count));
    CSmartTransform display;
    display.SetIntProperty(CSmartTransform::kTransformTypeKey, CTransformation::VLog, CPropertyManager::kNotifyAlways);
    display.SetDoubleProperty(CSmartTransform::kMaxLinearRangeKey, 262144.0, CPropertyManager::kNotifyAlways);
    display.AcquireTransformation();
    display.ReleaseTransformation();
    for (qint32 m = 0; m < count; ++m) {
        Measurement& measurement = measurements[std::size_t(m)];
        std::lognormal_distribution<double> intensity(6.0 + 0.1 * m, 1.0);
        for (qint32 e = 0; e < kReferenceEvents; ++e)
            measurement.values.append(intensity(random));
        measurement.sorted.assign(measurement.values.begin(), measurement.values.end());
        std::sort(measurement.sorted.begin(), measurement.sorted.end());
        display.SetDoubleProperty(CSmartTransform::kVLogBetaKey, 8.0, CPropertyManager::kNotifyAlways);
        measurement.target = std::make_unique<CHistogramAnalyses>(QStringLiteral("Target"));
        measurement.target->CreateChildren();
        measurement.target->SetTransform(&display);
        measurement.target->SetDoubleProperty(CHistogramAnalyses::kLowBndKey,
                                              measurement.target->GetDoubleProperty(CHistogramAnalyses::kThresholdKey),
                                              CPropertyManager::kSilent);
        measurement.target->SetDoubleProperty(CHistogramAnalyses::kHighBndKey, 100.0, CPropertyManager::kSilent);
        // A target a little off the current file's spread.
        QList<double> shifted;
        for (const double v : measurement.values)
            shifted.append(v * 1.3);
        measurement.target->SetData(shifted, measurement.target->GetTransformLabel());
        measurement.sample = std::make_unique<CHistogramAnalyses>(QStringLiteral("Sample"));
        measurement.sample->CreateChildren();
        measurement.sample->SetDoubleProperty(CHistogramAnalyses::kLowBndKey,
                                              measurement.target->GetDoubleProperty(CHistogramAnalyses::kLowBndKey),
                                              CPropertyManager::kSilent);
        measurement.sample->SetDoubleProperty(CHistogramAnalyses::kHighBndKey, 100.0, CPropertyManager::kSilent);
        measurement.sample->SetTransform(&display);
    }
    return measurements;
}

// The plain loop: sorted once, per beta a transform of every value and the same stages.
double PlainBestBeta(Measurement& measurement, std::vector<double>& transformed)
{
    CSmartTransform* transform = measurement.sample->GetTransformLabel();
    const double threshold = measurement.sample->GetDoubleProperty(CHistogramAnalyses::kThresholdKey);
    double chosen = 1;
    double best = std::numeric_limits<double>::infinity();
    for (qint32 i = 0; i < kBetaSteps; ++i) {
        const double beta = 1 + 19.0 * i / (kBetaSteps - 1);
        transform->SetDoubleProperty(CSmartTransform::kVLogBetaKey, beta, CPropertyManager::kNotifyWhenKeyNotifies);
        const CTransformation* t = transform->AcquireTransformation();
        transformed.resize(measurement.sorted.size());
        t->LinearToTransformedColumn(measurement.sorted.data(), transformed.data(), transformed.size());
        transform->ReleaseTransformation();
        const auto first = std::lower_bound(transformed.begin(), transformed.end(), threshold);
        const std::vector<double> kept(first, transformed.end());
        CHistogramAnalyses& sample = *measurement.sample;
        if (!(sample.BuildHistogram(kept) && sample.SmoothHistogram() && sample.BuildQuantileTable(kept)))
            continue;
        const double d = measurement.target->CompareQuantiles(&sample, false);
        if (d > 0 && d < best) {
            best = d;
            chosen = beta;
        }
    }
    return chosen;
}

void BM_BestBeta(benchmark::State& state)
{
    std::vector<Measurement> measurements = MakeMeasurements(qint32(state.range(0)));
    double oursBeta = 0;
    double plainBeta = 0;
    std::vector<double> scratch;
    auto ours = [&measurements, &oursBeta] {
        for (Measurement& m : measurements) {
            m.target->FindBestBeta(m.values, m.sample.get(), false);
            oursBeta += m.target->GetDoubleProperty(CHistogramAnalyses::kBestBetaKey);
        }
    };
    auto reference = [&measurements, &plainBeta, &scratch] {
        for (Measurement& m : measurements)
            plainBeta += PlainBestBeta(m, scratch);
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference, 0);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    benchmark::DoNotOptimize(oursBeta);
    benchmark::DoNotOptimize(plainBeta);
}
BENCHMARK(BM_BestBeta)->Arg(20)->Apply(zvbench::Rounds<>);

}  // namespace
