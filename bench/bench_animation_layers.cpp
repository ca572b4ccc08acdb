// One frame of the two-parameter and model-graph animation layers with five running groups over
// 1 000 000 events: three region bits and two Halvex cluster keys with their stage; each group's
// members (at most 2000 for the two-parameter layer, 1000 for the model graph, found by the
// membership scan over the whole column block, the cell type first) shown as dots of 5 pixels
// over a 1920 x 1080 image, for both layers, in the colour of the frame's phase (red and black in
// turn).  Ours keeps each group's members and stamped dots between frames (AnimationDots), as the
// layers do while an animation runs: a frame only writes the kept dots in the phase's colour and
// draws them.  Beside it the limit: a plain loop that runs the same tests over the same rows and
// writes the same dots' pixels on every frame, keeping nothing.  Checked first ("differing", 0
// expected): the members of both, and the pixels of our kept frames over four phases against
// frames drawn from scratch.  Aims: ours at most 16 ms and within 2x of the loop.

#include "CompactListModeSystem/CRCGroup.h"
#include "StateModel/Renderers/AnimationDots.h"
#include "StateModel/Renderers/ProfileAnimationKernel.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cmath>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

namespace {

namespace pa = zv::profileanimation;

constexpr int kEvents = 1000000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// An event row: cell type, two measurements, state and chi (floats), stage, a cluster key and a
// byte of region bits.
struct Event
{
    float cellType, x, y, state, chi, zone;
    quint64 cluster;
    quint8 regions;
    quint8 pad[7];
};

std::vector<Event> Events()
{
    std::vector<Event> events(kEvents);
    std::mt19937 random(41);
    std::uniform_real_distribution<float> u(0.0f, 100.0f);
    for (int r = 0; r < kEvents; ++r) {
        Event& e = events[size_t(r)];
        e.cellType = float(r % 3);
        e.x = u(random);
        e.y = u(random);
        e.state = u(random);
        e.chi = u(random) * 0.25f;
        e.zone = float(r % 5);
        e.cluster = quint64(r % 1499);
        e.regions = quint8((r % 700 == 0 ? 1 : 0) | (r % 900 == 0 ? 2 : 0) | (r % 1300 == 0 ? 4 : 0));
    }
    return events;
}

pa::Column FloatColumn(const std::vector<Event>& events, size_t offset)
{
    return {reinterpret_cast<const quint8*>(events.data()) + offset, sizeof(Event), 0, CRCGroup::kFloat, kEvents};
}

std::vector<pa::MembershipRule> Groups(const std::vector<Event>& events)
{
    const auto base = reinterpret_cast<const quint8*>(events.data());
    std::vector<pa::MembershipRule> groups(5);
    for (int k = 0; k < 5; ++k) {
        pa::MembershipRule& g = groups[size_t(k)];
        g.cellTypeIds = FloatColumn(events, offsetof(Event, cellType));
        g.cellTypeId = 1;
        g.zone = FloatColumn(events, offsetof(Event, zone));
        if (k < 3) {
            g.test = pa::Test::Bit;
            g.value = {base + offsetof(Event, regions), sizeof(Event), k, CRCGroup::kBit, kEvents};
        } else {
            g.test = pa::Test::Cluster;
            g.value = {base + offsetof(Event, cluster), sizeof(Event), 0, CRCGroup::kUInt64, kEvents};
            g.value64 = quint64(k == 3 ? 7 : 11);
            g.zoneValue = k == 3 ? 2 : 4;
        }
    }
    return groups;
}

// The plain loop: the tests written out over the rows.
void PlainScan(const std::vector<Event>& events, int k, int maxRows, std::vector<qint32>& out)
{
    out.clear();
    for (int r = 0; r < kEvents; ++r) {
        const Event& e = events[size_t(r)];
        if (e.cellType != 1.0f)
            continue;
        const bool member = k < 3 ? ((e.regions >> k) & 1) != 0
                                  : e.cluster == quint64(k == 3 ? 7 : 11) && e.zone == (k == 3 ? 2.0f : 4.0f);
        if (member) {
            out.push_back(r);
            if (int(out.size()) >= maxRows)
                break;
        }
    }
}

// A filled 5-pixel dot written straight into the image.
void PlainDot(QImage& image, int cx, int cy, quint32 pixel)
{
    static const int spans[5] = {1, 2, 2, 2, 1};
    for (int dy = -2; dy <= 2; ++dy) {
        const int y = cy + dy;
        if (y < 0 || y >= image.height())
            continue;
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = std::max(0, cx - spans[dy + 2]); x <= std::min(image.width() - 1, cx + spans[dy + 2]); ++x)
            line[x] = pixel;
    }
}

void BM_AnimationLayersFrame(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
    const std::vector<Event> events = Events();
    const std::vector<pa::MembershipRule> groups = Groups(events);
    const pa::Column x = FloatColumn(events, offsetof(Event, x)), y = FloatColumn(events, offsetof(Event, y));
    const pa::Column st = FloatColumn(events, offsetof(Event, state)), chi = FloatColumn(events, offsetof(Event, chi));
    QImage screen(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<qint32> members, plain;
    double differing = 0;
    for (int k = 0; k < 5; ++k)
        for (const int limit : {2000, 1000}) {
            pa::CollectMembers(groups[size_t(k)], kEvents, limit, members);
            PlainScan(events, k, limit, plain);
            differing += members != plain;
        }
    namespace al = zv::animationlayers;
    double sink = 0;
    // A frame of both layers in the phase's colour, each layer's groups kept in its dots.
    const auto frame = [&](al::AnimationDots (&layers)[2], bool coloured) {
        screen.fill(Qt::white);
        QPainter painter(&screen);
        int plot = 0;
        for (const auto& [limit, cx, cy, sx, sy] :
             {std::tuple{2000, x, y, 19.2, 10.8}, std::tuple{1000, st, chi, 19.2, 43.2}}) {
            al::AnimationDots& dots = layers[plot++];
            if (!dots.Begin(&painter))
                continue;
            al::AnimationDots::Key key;
            key.x = cx;
            key.y = cy;
            key.rows = kEvents;
            key.maxDots = limit;
            key.xMap = {0, sx, 0};
            key.yMap = {0, -sy, double(kHeight)};
            key.diameter = 5.0;
            for (size_t k = 0; k < groups.size(); ++k) {
                key.rule = groups[k];
                if (!dots.Reuse(k, key)) {
                    pa::CollectMembers(groups[k], kEvents, limit, dots.Members(k));
                    for (const qint32 r : dots.Members(k))
                        dots.Stamp(QPointF(pa::ReadDouble(cx, r) * sx, kHeight - pa::ReadDouble(cy, r) * sy));
                }
                sink += dots.Show(k, coloured ? QColor(Qt::red) : QColor(Qt::black));
            }
            dots.End(&painter);
        }
    };
    al::AnimationDots kept[2];
    for (const bool coloured : {true, false, true, false}) {
        frame(kept, coloured);
        const QImage cached = screen.copy();
        al::AnimationDots fresh[2];
        frame(fresh, coloured);
        for (int row = 0; row < kHeight; ++row)
            differing += std::memcmp(cached.constScanLine(row), screen.constScanLine(row), size_t(kWidth) * 4) != 0;
    }
    bool coloured = false;
    const auto ours = [&] {
        coloured = !coloured;
        frame(kept, coloured);
    };
    const auto reference = [&] {
        screen.fill(Qt::white);
        for (const auto& [limit, plot] : {std::pair{2000, 0}, std::pair{1000, 1}}) {
            for (int k = 0; k < 5; ++k) {
                PlainScan(events, k, limit, plain);
                layer.fill(Qt::transparent);
                for (const qint32 r : plain) {
                    const Event& e = events[size_t(r)];
                    const double px = plot == 0 ? e.x * 19.2 : e.state * 19.2;
                    const double py = kHeight - (plot == 0 ? e.y * 10.8 : e.chi * 43.2);
                    PlainDot(layer, int(std::lround(px)), int(std::lround(py)), 0xFFFF0000u);
                }
                QPainter painter(&screen);
                painter.drawImage(0, 0, layer);
                sink += double(plain.size());
            }
        }
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["aim_ms"] = 16.0;
    state.counters["differing"] = differing;
    benchmark::DoNotOptimize(sink);
}

}  // namespace

BENCHMARK(BM_AnimationLayersFrame)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
