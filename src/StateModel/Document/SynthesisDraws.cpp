#include "StateModel/Document/SynthesisDraws.h"

#include "Transforms/CTransformation.h"
#include "StateModel/CellTypes/ZV_ZoneStat.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "mathematics/CStatistics.h"

#include <algorithm>
#include <cmath>

namespace zv::synthesis {

namespace {

float* FloatRow(const PacketColumns& packet, qint32 row, qint32 group)
{
    return reinterpret_cast<float*>(packet.rows[row][group]);
}

// The row of the table that the state fraction u falls in.
qint32 StateRow(double u, qint32 rows)
{
    return std::clamp(qint32(u * rows), 0, std::max(0, rows - 1));
}

}  // namespace

// --- Profile curves ------------------------------------------------------------------------------

std::vector<CurvePoint> ReadCurvePoints(const CZV_CellTypeParameter& profile)
{
    const auto current = [](const CZV_Value* value, double missing) {
        return value ? value->GetCurrentValue() : missing;
    };
    std::vector<CurvePoint> points;
    const qint32 n = profile.GetPointCount();
    for (qint32 k = 0; k < n; ++k) {
        CZV_ParameterDefinitionPoint* point = profile.GetDefinitionPointAt(k);
        if (!point)
            continue;
        CurvePoint p;
        p.state = current(point->GetState(), 0.0);
        p.param = current(point->GetParam(), 0.0);
        p.sd = current(point->GetSD(), 0.0);
        p.interpolation = point->GetIntProperty(CZV_ParameterDefinitionPoint::kInterpolationTypeKey);
        p.asymmetry = current(point->GetAsymmetry(), 50.0);
        p.flatten = current(point->GetFlatten(), 25.0);
        p.splice1 = current(point->GetSplice1(), 33.0);
        p.splice2 = current(point->GetSplice2(), 67.0);
        for (const CZV_ParameterDefinitionPoint* branch : point->BranchList()) {
            Branch b;
            if (branch) {
                b.mean = current(branch->GetParam(), 0.0);
                b.sd = current(branch->GetSD(), 0.0);
                b.share = branch->GetNonResponderShare();
            }
            p.branches.push_back(b);
        }
        points.push_back(std::move(p));
    }
    return points;
}

ProfileCurve::ProfileCurve(const std::vector<CurvePoint>& points)
{
    using zv::states::Curve;
    const qint32 n = qint32(points.size());
    for (qint32 k = 1; k < n; ++k) {
        const CurvePoint& left = points[size_t(k - 1)];
        const CurvePoint& right = points[size_t(k)];
        Segment s;
        s.x0 = left.state;
        s.x1 = right.state;
        s.mean0 = left.param;
        s.mean1 = right.param;
        s.sd0 = left.sd;
        s.sd1 = right.sd;
        s.branches = left.branches;
        if (!s.branches.empty()) {
            double branched = 0.0;
            for (const Branch& b : s.branches) {
                s.branchWeights.push_back(b.share);
                branched += b.share;
            }
            s.branchWeights.push_back(1.0 - branched);
        }
        if (s.mean0 == s.mean1) {
            s.kind = Kind::Level;
        } else if (left.interpolation == 0) {
            s.kind = Kind::Linear;
        } else if (left.interpolation >= 1 && left.interpolation <= 3) {
            zv::states::CurveSetup& setup = s.setup;
            setup.x0 = s.x0;
            setup.x1 = s.x1;
            setup.mean0 = s.mean0;
            setup.mean1 = s.mean1;
            setup.sd0 = s.sd0;
            setup.sd1 = s.sd1;
            if (left.interpolation == 1) {
                setup.curve = Curve::Parabolic;
                setup.asymmetry = left.asymmetry;
                // The slopes carried in from the neighbouring segments, where they rise or fall.
                if (k >= 2) {
                    const CurvePoint& previous = points[size_t(k - 2)];
                    if (previous.param != s.mean0 && previous.state < s.x0)
                        setup.startSlope = (s.mean0 - previous.param) / (s.x0 - previous.state);
                }
                if (k + 1 < n) {
                    const CurvePoint& next = points[size_t(k + 1)];
                    if (next.param != s.mean1 && next.state > s.x1)
                        setup.endSlope = (next.param - s.mean1) / (next.state - s.x1);
                }
            } else if (left.interpolation == 2) {
                setup.curve = Curve::Cubic;
                setup.asymmetry = left.asymmetry;
                setup.flatten = left.flatten;
            } else {
                setup.curve = Curve::ParabolicLinear;
                setup.splice1 = left.splice1;
                setup.splice2 = left.splice2;
            }
            s.statistics = std::make_unique<CStatistics>();
            if (zv::states::SetUpCurve(*s.statistics, setup))
                s.kind = Kind::Curved;
            else
                s.statistics.reset();
        }
        m_segments.push_back(std::move(s));
    }
}

ProfileCurve::ProfileCurve(ProfileCurve&&) noexcept = default;
ProfileCurve& ProfileCurve::operator=(ProfileCurve&&) noexcept = default;
ProfileCurve::~ProfileCurve() = default;

qint32 ProfileCurve::SegmentAt(double x) const
{
    for (qint32 k = 0; k < qint32(m_segments.size()); ++k) {
        const Segment& s = m_segments[size_t(k)];
        if (s.x0 <= x && x < s.x1)
            return k;
    }
    return -1;
}

bool ProfileCurve::EvaluateSegment(qint32 segment, double x, double& mean, double& sd) const
{
    mean = sd = 0.0;
    if (segment < 0 || segment >= qint32(m_segments.size()))
        return false;
    const Segment& s = m_segments[size_t(segment)];
    const double along = (x - s.x0) / (s.x1 - s.x0);
    switch (s.kind) {
    case Kind::Level:
        mean = s.mean0;
        sd = s.sd0 != s.sd1 ? s.sd0 + (s.sd1 - s.sd0) * along : s.sd0;
        return true;
    case Kind::Linear:
        mean = s.mean0 + (s.mean1 - s.mean0) * along;
        sd = s.sd0 + (s.sd1 - s.sd0) * along;
        return true;
    case Kind::Curved:
        zv::states::EvaluateCurve(*s.statistics, s.setup, x, mean, sd);
        return true;
    case Kind::None:
        break;
    }
    return false;
}

bool ProfileCurve::Evaluate(double x, double& mean, double& sd) const
{
    return EvaluateSegment(SegmentAt(x), x, mean, sd);
}

const std::vector<Branch>& ProfileCurve::BranchesOf(qint32 segment) const
{
    static const std::vector<Branch> none;
    if (segment < 0 || segment >= qint32(m_segments.size()))
        return none;
    return m_segments[size_t(segment)].branches;
}

const std::vector<double>& ProfileCurve::BranchWeightsOf(qint32 segment) const
{
    static const std::vector<double> none;
    if (segment < 0 || segment >= qint32(m_segments.size()))
        return none;
    return m_segments[size_t(segment)].branchWeights;
}

// --- From the model ------------------------------------------------------------------------------

ModelEventDrawer::ModelEventDrawer(std::vector<CellTypeDraw> cellTypes, bool anyBranched)
    : m_cellTypes(std::move(cellTypes)), m_anyBranched(anyBranched)
{
    for (const CellTypeDraw& c : m_cellTypes) {
        m_weights.push_back(c.weight);
        m_totalWeight += c.weight;
    }
}

DrawCounts ModelEventDrawer::MakeCounts() const
{
    DrawCounts counts;
    counts.cellTypes.assign(m_cellTypes.size(), 0);
    for (const CellTypeDraw& c : m_cellTypes)
        counts.stages.emplace_back(size_t(std::max(0, c.stageCount)), 0);
    return counts;
}

void ModelEventDrawer::MeanAndSpread(const CellTypeDraw& cellType, const ProfileDraw& profile, double h, bool& picked,
                                     qint32& firstPick, double& mean, double& sd)
{
    const ProfileCurve& curve = *profile.curve;
    const qint32 segment = curve.SegmentAt(h);
    const std::vector<Branch>& branches = curve.BranchesOf(segment);
    if (!m_anyBranched || branches.empty()) {
        curve.EvaluateSegment(segment, h, mean, sd);
        return;
    }
    // The branch by the shares, the rest of 1 on the main path (-1).
    const auto pick = [&]() -> qint32 {
        const std::vector<double>& weights = curve.BranchWeightsOf(segment);
        const qint32 n = qint32(branches.size());
        double share = 0.0;
        const qint32 k = m_random.RandomIndexFromWeights(weights.data(), n + 1, &share, 1.0);
        return k >= 0 && k < n ? k : -1;
    };
    qint32 branch = -1;
    if (!picked) {
        branch = pick();
        firstPick = branch;
        picked = true;
    } else {
        const double linkage = cellType.branchLinkage;
        if (linkage != 1.0 && linkage != -1.0 && 1.0 - std::fabs(linkage) > CNRPlus::UniformRandom())
            branch = pick();
        else if (linkage > 0)
            branch = firstPick;
        else
            branch = firstPick >= 0 ? -1 : 0;
    }
    if (branch < 0) {
        curve.EvaluateSegment(segment, h, mean, sd);
        return;
    }
    // A branch index past this point's branches takes its last one.
    const Branch& b = branches[size_t(std::min<qint32>(branch, qint32(branches.size()) - 1))];
    mean = b.mean;
    sd = b.sd;
}

void ModelEventDrawer::Draw(const PacketColumns& packet, qint32 first, qint32 last, DrawCounts& counts)
{
    if (!packet.rows || packet.transformed < 0 || m_cellTypes.empty())
        return;
    last = std::min(last, packet.rowCount);
    const qint32 cellTypeCount = qint32(m_cellTypes.size());
    for (qint32 j = first; j < last; ++j) {
        double share = 0.0;
        const qint32 c = std::clamp(
            m_random.RandomIndexFromWeights(m_weights.data(), cellTypeCount, &share, m_totalWeight), 0,
            cellTypeCount - 1);
        const CellTypeDraw& cellType = m_cellTypes[size_t(c)];
        ++counts.cellTypes[size_t(c)];
        const double u = CNRPlus::UniformRandom();
        const qint32 r = StateRow(u, cellType.stateRows);
        const double h = cellType.dynamicRange * u;

        float* transformed = FloatRow(packet, j, packet.transformed);
        float* compensated = packet.compensated >= 0 ? FloatRow(packet, j, packet.compensated) : nullptr;
        float* linear = packet.linParams >= 0 ? FloatRow(packet, j, packet.linParams) : nullptr;
        bool picked = false;
        qint32 firstPick = -1;
        for (const ProfileDraw& profile : cellType.profiles) {
            double v = 0.0;
            if (profile.drawFromTable) {
                const double position =
                    std::clamp(cellType.stateResolution * h / cellType.dynamicRange, 0.0, double(cellType.stateResolution));
                v = profile.drawFromTable(profile.context, position);
            } else {
                double mean = 0.0;
                double sd = 0.0;
                MeanAndSpread(cellType, profile, h, picked, firstPick, mean, sd);
                v = CNRPlus::GaussianRandom(mean, sd);
            }
            if (v >= 100.0)
                v = kIntensityCap;
            transformed[profile.column] = float(v);
            if (profile.transform) {
                const float x = float(profile.transform->QuantitatedToLinear(profile.transform->InverseTransform(v)));
                if (compensated && profile.column < packet.compensatedColumns)
                    compensated[profile.column] = x;
                if (linear && profile.column < packet.linParamsColumns)
                    linear[profile.column] = x;
            }
        }
        if (packet.originalState >= 0)
            transformed[packet.originalState] = float(h);
        const qint32 z = r < qint32(cellType.stageOfRow.size()) ? cellType.stageOfRow[size_t(r)] : -1;
        if (packet.zoneIds >= 0)
            transformed[packet.zoneIds] = float(z);
        if (packet.cellTypeIds >= 0)
            transformed[packet.cellTypeIds] = float(cellType.id);
        if (z >= 0 && z < cellType.stageCount)
            ++counts.stages[size_t(c)][size_t(z)];
    }
}

// --- From an analysis ----------------------------------------------------------------------------

StageEventDrawer::StageEventDrawer(std::vector<StageCellTypeDraw> cellTypes, qint32 measurements)
    : m_cellTypes(std::move(cellTypes)), m_measurements(measurements)
{
    for (const StageCellTypeDraw& c : m_cellTypes) {
        m_weights.push_back(c.weight);
        m_totalWeight += c.weight;
    }
}

DrawCounts StageEventDrawer::MakeCounts() const
{
    DrawCounts counts;
    counts.cellTypes.assign(m_cellTypes.size(), 0);
    for (const StageCellTypeDraw& c : m_cellTypes)
        counts.stages.emplace_back(size_t(std::max(0, c.stageCount)), 0);
    return counts;
}

void StageEventDrawer::Draw(const PacketColumns& packet, qint32 first, qint32 last, DrawCounts& counts)
{
    if (!packet.rows || packet.transformed < 0 || m_cellTypes.empty())
        return;
    last = std::min(last, packet.rowCount);
    const qint32 cellTypeCount = qint32(m_cellTypes.size());
    for (qint32 i = first; i < last; ++i) {
        double share = 0.0;
        const qint32 c = std::clamp(
            m_random.RandomIndexFromWeights(m_weights.data(), cellTypeCount, &share, m_totalWeight), 0,
            cellTypeCount - 1);
        StageCellTypeDraw& cellType = m_cellTypes[size_t(c)];
        ++counts.cellTypes[size_t(c)];
        const double u = CNRPlus::UniformRandom();
        const double p = u * cellType.stateRows;
        const double h = cellType.dynamicRange * u;
        for (StageDraw& stage : cellType.stages) {
            if (!(stage.start <= p && p < stage.end))
                continue;
            if (stage.index >= 0 && stage.index < qint32(counts.stages[size_t(c)].size()))
                ++counts.stages[size_t(c)][size_t(stage.index)];
            if (stage.tree && h >= 0.0 && h < cellType.dynamicRange)
                stage.tree->SynthesizeEventValues(i, m_measurements, h, packet.rows, packet.transformed);
            break;
        }
    }
}

void RescaleMeasurementColumn(const PacketColumns& packet, qint32 rows, qint32 column,
                              const CTransformation& transform, bool useFactor, double factor)
{
    if (!packet.rows || packet.transformed < 0 || column < 0)
        return;
    rows = std::min(rows, packet.rowCount);
    const bool toCompensated = packet.compensated >= 0 && column < packet.compensatedColumns;
    const bool toLinear = packet.linParams >= 0 && column < packet.linParamsColumns;
    for (qint32 r = 0; r < rows; ++r) {
        float& t = FloatRow(packet, r, packet.transformed)[column];
        double q = transform.InverseTransform(t);
        if (useFactor) {
            q *= factor;
            t = float(transform.Transform(q));
        }
        const float x = float(transform.QuantitatedToLinear(q));
        if (toCompensated)
            FloatRow(packet, r, packet.compensated)[column] = x;
        if (toLinear)
            FloatRow(packet, r, packet.linParams)[column] = x;
    }
}

}  // namespace zv::synthesis
