// The force phase of the summary map on trees of a root, cell types, three stages each and two
// leaves per stage (101, 1 001 and 3 001 nodes).
//
// BM_SummaryMapForces: ours is 50 rounds of the force phase through the graph's own node set and
// force code: every movable node's CFDGraph::ComputeForce in node order, its move applied at once
// (the layout position moved by the force) instead of animated.  The reference is the plain loop of
// the same arithmetic over flat arrays in the same order: the spring to the parent, the repulsion
// from every other node with its three divisions per pair, the clamp and the move, one pair at a
// time.  Interleaved rounds (BenchRounds.h); the aim is a ratio of 1.2.  bench/reference_layout.py
// times networkx's and igraph's spring layouts on the same trees for 50 iterations.

#include "BenchApplication.h"
#include "BenchRounds.h"

#include "StateModel/CanvasObjects/FDGraph.h"
#include "StateModel/CanvasObjects/FDNode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kRounds = 50;
constexpr double kSpring = 0.5;
constexpr double kRepulsion = 30;
constexpr double kMaximumForce = 10;

struct TreeShape
{
    std::vector<int> parents;  // -1 for the root
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<double> rest;
};

// Node 0 the root, then per cell type: itself, its three stages and two leaves under each, placed
// on rings round their parents as the placement would put them.
TreeShape MakeShape(int nodes)
{
    TreeShape shape;
    const int cellTypes = (nodes - 1) / 10;
    const auto add = [&](int parent, double x, double y) {
        shape.parents.push_back(parent);
        shape.xs.push_back(x);
        shape.ys.push_back(y);
        shape.rest.push_back(parent < 0 ? 0 : std::hypot(x - shape.xs[std::size_t(parent)], y - shape.ys[std::size_t(parent)]));
        return int(shape.parents.size()) - 1;
    };
    add(-1, 500, 500);
    for (int c = 0; c < cellTypes; ++c) {
        const double a = 6.2831853072 * c / cellTypes;
        const int cell = add(0, 500 + 200 * std::cos(a), 500 + 200 * std::sin(a));
        for (int s = 0; s < 3; ++s) {
            const double b = a + (s - 1) * 0.3;
            const int stage = add(cell, shape.xs[std::size_t(cell)] + 60 * std::cos(b),
                                  shape.ys[std::size_t(cell)] + 60 * std::sin(b));
            for (int l = 0; l < 2; ++l) {
                const double d = b + (l - 0.5) * 0.3;
                add(stage, shape.xs[std::size_t(stage)] + 25 * std::cos(d), shape.ys[std::size_t(stage)] + 25 * std::sin(d));
            }
        }
    }
    return shape;
}

// The graph of the shape, without a page: the nodes are tracked but have no drawables.
struct GraphTree
{
    zvbench::CBenchApplication application;
    CFDGraph* graph = new CFDGraph(nullptr, QStringLiteral("FD Graph"), QString());
    std::vector<CFDNode*> nodes;

    explicit GraphTree(const TreeShape& shape)
    {
        application.AddChild(graph, nullptr, true);
        graph->SetIntProperty(CFDGraph::kFDMaxEvalsKey, 1 << 30, CPropertyManager::kSilent);
        graph->SetDoubleProperty(CFDGraph::kFDTotalForceKey, -1, CPropertyManager::kSilent);
        for (std::size_t i = 0; i < shape.parents.size(); ++i) {
            auto* node = new CFDNode(QStringLiteral("N%1").arg(i), QString());
            const int parent = shape.parents[i];
            graph->AddChildNode(parent < 0 ? nullptr : nodes[std::size_t(parent)], node);
            node->SetBoolProperty(CFDNode::kFDCanMoveKey, parent >= 0, CPropertyManager::kSilent);
            node->SetDoubleProperty(CFDNode::kSpringDistanceKey, shape.rest[i], CPropertyManager::kSilent);
            nodes.push_back(node);
        }
    }
};

void BM_SummaryMapForces(benchmark::State& state)
{
    const TreeShape shape = MakeShape(int(state.range(0)));
    GraphTree tree(shape);
    if (tree.graph->GetTrackedNodes().size() != shape.parents.size()) {
        state.SkipWithError("the graph did not track every node");
        return;
    }

    const auto ours = [&] {
        for (std::size_t i = 0; i < shape.parents.size(); ++i)
            tree.nodes[i]->SetLayoutPosition(QPointF(shape.xs[i], shape.ys[i]));
        tree.graph->ResetForces();
        for (int round = 0; round < kRounds; ++round) {
            for (CFDNode* node : tree.graph->GetTrackedNodes()) {
                if (!node->GetBoolProperty(CFDNode::kFDCanMoveKey))
                    continue;
                tree.graph->ComputeForce(node);
                const QPointF p = node->GetLayoutPosition();
                node->SetLayoutPosition(QPointF(p.x() + node->GetForceX(), p.y() + node->GetForceY()));
            }
        }
        benchmark::DoNotOptimize(tree.nodes.back()->GetLayoutPosition());
    };

    std::vector<double> xs;
    std::vector<double> ys;
    const int count = int(shape.parents.size());
    const auto reference = [&] {
        xs = shape.xs;
        ys = shape.ys;
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < count; ++i) {
                const int parent = shape.parents[std::size_t(i)];
                if (parent < 0)
                    continue;
                const double x = xs[std::size_t(i)];
                const double y = ys[std::size_t(i)];
                double dx = x - xs[std::size_t(parent)];
                double dy = y - ys[std::size_t(parent)];
                const double d = std::sqrt(dx * dx + dy * dy);
                const double e = std::max(std::fabs(dx), std::fabs(dy));
                if (e > 0) {
                    dx /= e;
                    dy /= e;
                }
                const double s = kSpring * (shape.rest[std::size_t(i)] - d);
                double fx = s * dx;
                double fy = s * dy;
                for (int m = 0; m < count; ++m) {
                    if (m == i || m == parent)
                        continue;
                    const double ax = xs[std::size_t(m)] - x;
                    const double ay = ys[std::size_t(m)] - y;
                    const double l = std::fabs(ax) + std::fabs(ay);
                    double c = std::max(std::fabs(ax), std::fabs(ay));
                    if (!(c > 0))
                        c = 0.01;
                    const double j = kRepulsion / std::max(0.01, l);
                    fx -= ax / c * j;
                    fy -= ay / c * j;
                }
                fx = std::clamp(fx, -kMaximumForce, kMaximumForce);
                fy = std::clamp(fy, -kMaximumForce, kMaximumForce);
                xs[std::size_t(i)] = x + fx;
                ys[std::size_t(i)] = y + fy;
            }
        }
        benchmark::DoNotOptimize(xs.back());
    };

    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference, 0.05);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 1.2);
    state.counters["nodes"] = double(count);
}

BENCHMARK(BM_SummaryMapForces)->Arg(101)->Arg(1001)->Arg(3001)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<7>);

}  // namespace
