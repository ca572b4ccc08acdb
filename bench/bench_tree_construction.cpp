// Building and taking down the tree a model document works in, in interleaved rounds
// (BenchRounds.h, by the wall clock: the row tables fill over threads):
//
//  - BM_DocumentTreeConstruction: the test tree of a model document (a root answering the
//    application's requests, command processor, configuration, information, colour palette, the
//    shared random table, the list-mode engine with its compensation manager, the FCS file
//    manager, the method library and the model with its parameter database), made and deleted,
//    against making and deleting as many bare persisted objects as that tree holds, each with a
//    name (the least a tree of that many objects can cost).  Counters: the objects of the tree
//    ("objects"), the median times and the ratio.
//
// Every new document, every start of the program and every input of the document fuzz target
// pays this construction.

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

// The test tree checks that a command it runs exists through the test framework, which the
// benchmarks do not link; here a missing command is a fault of the build and aborts.
#define EXPECT_NE(value, unwanted) \
    if ((value) != (unwanted)) {   \
    } else                         \
        (std::abort(), std::cerr)

#include "StateModel/Document/DocumentTestTree.h"

#include <memory>
#include <vector>

namespace {

qint64 CountObjects(const CDumbObject* object)
{
    qint64 count = 1;
    if (const auto* tree = dynamic_cast<const CSmartObject*>(object)) {
        for (const CDumbObject* child : tree->GetChildren())
            count += CountObjects(child);
    }
    return count;
}

void BM_DocumentTreeConstruction(benchmark::State& state)
{
    qint64 objects = 0;
    {
        doctest::DocumentTree tree;
        objects = CountObjects(tree.root.get());
    }
    const auto ours = [] {
        doctest::DocumentTree tree;
        benchmark::DoNotOptimize(tree.document);
    };
    const auto reference = [objects] {
        std::vector<std::unique_ptr<CDumbObject>> bare;
        bare.reserve(std::size_t(objects));
        for (qint64 i = 0; i < objects; ++i)
            bare.push_back(std::make_unique<CDumbObject>(QStringLiteral("Object"), QString()));
        benchmark::DoNotOptimize(bare.data());
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunWallRounds(state, ours, reference, 0.2);
    rounds.Report(state, zvbench::TimeUnit::Millisecond);
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_DocumentTreeConstruction)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);

}  // namespace
