// One frame of the profile animation with 5 region records over 1 000 000 events: each record's
// membership scan over the whole column block of a float row store (cell type, then node, column
// value, bit, 64-bit value with zone, bit pair), the dots of its members (about one event in a
// thousand, at most 2000) placed and filled into a 600 x 400 picture; beside a plain loop that runs
// the same cell-type, bit and value tests over the same columns.  The members of both are
// compared first ("differing", 0 expected).  Aims: ours at most 16 ms and within 2x of the loop.

#include "CompactListModeSystem/CRCGroup.h"
#include "StateModel/Renderers/ProfileAnimationKernel.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

namespace pa = zv::profileanimation;

constexpr int kEvents = 1000000;
// A row: cell type, state, value, zone, node (floats), a 64-bit id and a byte of region bits.
struct Row
{
    float cellType, state, value, zone, node;
    quint32 pad;
    quint64 id;
    quint8 bits;
    quint8 pad2[7];
};

std::vector<Row> Rows()
{
    std::vector<Row> rows(kEvents);
    std::mt19937 random(23);
    std::uniform_real_distribution<float> u(0.0f, 100.0f);
    for (int r = 0; r < kEvents; ++r) {
        Row& row = rows[size_t(r)];
        row.cellType = float(r % 3);
        row.state = u(random);
        row.value = std::floor(u(random) * 10.0f);  // 1000 values
        row.zone = float(r % 4);
        row.node = float(r % 997);
        row.id = quint64(r % 1009);
        row.bits = quint8((r % 1000 == 0 ? 1 : 0) | (r % 500 == 0 ? 2 : 0));
    }
    return rows;
}

pa::Column Float(const std::vector<Row>& rows, int column)
{
    return {reinterpret_cast<const quint8*>(rows.data()), sizeof(Row), column, CRCGroup::kFloat, kEvents};
}

std::vector<pa::MembershipRule> Rules(const std::vector<Row>& rows)
{
    const auto base = reinterpret_cast<const quint8*>(rows.data());
    // Every column holds all the rows: the kernel reads no row past the shortest column.
    const pa::Column id{base + offsetof(Row, id), sizeof(Row), 0, CRCGroup::kUInt64, kEvents};
    const pa::Column bit0{base + offsetof(Row, bits), sizeof(Row), 0, CRCGroup::kBit, kEvents};
    const pa::Column bit1{base + offsetof(Row, bits), sizeof(Row), 1, CRCGroup::kBit, kEvents};
    std::vector<pa::MembershipRule> rules(5);
    for (pa::MembershipRule& r : rules) {
        r.cellTypeIds = Float(rows, 0);
        r.cellTypeId = 1;
        r.zone = Float(rows, 3);
    }
    rules[0].test = pa::Test::Node;
    rules[0].value = Float(rows, 4);
    rules[0].nodeIndex = 17;
    rules[1].test = pa::Test::ColumnValue;
    rules[1].value = Float(rows, 2);
    rules[1].valueFloat = 420.0f;
    rules[2].test = pa::Test::Bit;
    rules[2].value = bit0;
    rules[3].test = pa::Test::Value64Zone;
    rules[3].value = id;
    rules[3].value64 = 5;
    rules[3].zoneValue = 2;
    rules[4].test = pa::Test::BitPair;
    rules[4].value = bit0;
    rules[4].second = bit1;
    return rules;
}

// The plain loop: the same tests written out over the rows.
void PlainScan(const std::vector<Row>& rows, int rule, int maxRows, std::vector<qint32>& out)
{
    out.clear();
    for (int r = 0; r < kEvents; ++r) {
        const Row& row = rows[size_t(r)];
        if (row.cellType != 1.0f)
            continue;
        bool member = false;
        switch (rule) {
        case 0:
            member = std::trunc(row.node) == 17.0f;
            break;
        case 1:
            member = row.value == 420.0f;
            break;
        case 2:
            member = row.bits & 1;
            break;
        case 3:
            member = row.id == 5 && row.zone == 2.0f;
            break;
        default:
            member = (row.bits & 3) == 3;
            break;
        }
        if (member) {
            out.push_back(r);
            if (int(out.size()) >= maxRows)
                break;
        }
    }
}

void BM_ProfileAnimationFrame(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
    const std::vector<Row> rows = Rows();
    const std::vector<pa::MembershipRule> rules = Rules(rows);
    QImage picture(600, 400, QImage::Format_ARGB32_Premultiplied);
    std::vector<qint32> members, plain;
    double differing = 0;
    for (int k = 0; k < 5; ++k) {
        pa::CollectMembers(rules[size_t(k)], kEvents, 2000, members);
        PlainScan(rows, k, 2000, plain);
        differing += members != plain;
    }
    const pa::Column stateColumn = Float(rows, 1), valueColumn = Float(rows, 2);
    double sink = 0;
    const auto ours = [&] {
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const pa::MembershipRule& rule : rules) {
            pa::CollectMembers(rule, kEvents, 2000, members);
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            for (const qint32 r : members) {
                const double x = pa::ReadDouble(stateColumn, r) * 6.0, y = 400.0 - pa::ReadDouble(valueColumn, r) * 0.4;
                path.addEllipse(QRectF(x - 2.5, y - 5.0, 5.0, 5.0));
            }
            painter.setPen(QPen(Qt::red, 0));
            painter.setBrush(Qt::red);
            painter.drawPath(path);
            sink += double(members.size());
        }
    };
    const auto reference = [&] {
        for (int k = 0; k < 5; ++k) {
            PlainScan(rows, k, 2000, plain);
            sink += double(plain.size());
        }
    };
    const zvbench::InterleavedRounds rounds = zvbench::RunRounds(state, ours, reference);
    rounds.Report(state, zvbench::TimeUnit::Millisecond, 2.0);
    state.counters["aim_ms"] = 16.0;
    state.counters["differing"] = differing;
    benchmark::DoNotOptimize(sink);
}

}  // namespace

BENCHMARK(BM_ProfileAnimationFrame)->Unit(benchmark::kMillisecond)->Apply(zvbench::Rounds<>);
