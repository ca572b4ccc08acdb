// Questions about an expression profile's curve asked without the classification tables (mean and
// SD at a state, the segment bracketing a state, the line spread, the branch points), and the
// random intensity drawn from a prepared table.

#include "SmartSystem/CLiveObjects.h"
#include "StateModel/Halvex/ZV_Value.h"
#include "StateModel/Profiles/StateDistributions.h"
#include "StateModel/Profiles/ZV_AllDefinitionPoints.h"
#include "StateModel/Profiles/ZV_CellTypeParameter.h"
#include "StateModel/Profiles/ZV_ParameterDefinitionPoint.h"
#include "mathematics/CNRPlus.h"
#include "mathematics/CStatistics.h"
#include "mathematics/Truncation.h"

#include <algorithm>
#include <cmath>

namespace {

double CurrentOf(const CZV_Value* value, double missing = 0.0)
{
    return value ? value->GetCurrentValue() : missing;
}

}  // namespace

qint32 CZV_CellTypeParameter::FindSegmentAtState(double x, CZV_ParameterDefinitionPoint** left,
                                                 CZV_ParameterDefinitionPoint** right) const
{
    if (left)
        *left = nullptr;
    if (right)
        *right = nullptr;
    const CZV_AllDefinitionPoints* list = GetAllDefinitionPoints();
    const qint32 n = GetPointCount();
    for (qint32 k = 1; list && k < n; ++k) {
        CZV_ParameterDefinitionPoint* l = list->GetPointAt(k - 1);
        CZV_ParameterDefinitionPoint* r = list->GetPointAt(k);
        if (!l || !r)
            continue;
        if (CurrentOf(l->GetState()) <= x && x < CurrentOf(r->GetState())) {
            if (left)
                *left = l;
            if (right)
                *right = r;
            return k;
        }
    }
    return -1;
}

bool CZV_CellTypeParameter::InterpolateAtState(double x, double& mean, double& sd)
{
    using namespace zv::states;
    mean = sd = 0;
    CZV_ParameterDefinitionPoint* left = nullptr;
    CZV_ParameterDefinitionPoint* right = nullptr;
    const qint32 k = FindSegmentAtState(x, &left, &right);
    if (k < 0)
        return false;
    const double x0 = CurrentOf(left->GetState());
    const double x1 = CurrentOf(right->GetState());
    const double mean0 = CurrentOf(left->GetParam());
    const double mean1 = CurrentOf(right->GetParam());
    const double sd0 = CurrentOf(left->GetSD());
    const double sd1 = CurrentOf(right->GetSD());
    const double along = (x - x0) / (x1 - x0);

    if (mean0 == mean1) {
        mean = mean0;
        sd = sd0 != sd1 ? sd0 + (sd1 - sd0) * along : sd0;
        return true;
    }

    CurveSetup setup;
    setup.x0 = x0;
    setup.x1 = x1;
    setup.mean0 = mean0;
    setup.mean1 = mean1;
    setup.sd0 = sd0;
    setup.sd1 = sd1;
    const CZV_AllDefinitionPoints* list = GetAllDefinitionPoints();
    switch (left->GetIntProperty(CZV_ParameterDefinitionPoint::kInterpolationTypeKey)) {
    case CZV_ParameterDefinitionPoint::kLinear:
        // No lower bound on the SD here, unlike the tables.
        mean = mean0 + (mean1 - mean0) * along;
        sd = sd0 + (sd1 - sd0) * along;
        return true;
    case CZV_ParameterDefinitionPoint::kParabolic: {
        setup.curve = Curve::Parabolic;
        setup.asymmetry = CurrentOf(left->GetAsymmetry(), 50.0);
        if (const CZV_ParameterDefinitionPoint* previous = k >= 2 ? list->GetPointAt(k - 2) : nullptr) {
            const double xP = CurrentOf(previous->GetState());
            const double meanP = CurrentOf(previous->GetParam());
            if (meanP != mean0 && xP < x0)
                setup.startSlope = (mean0 - meanP) / (x0 - xP);
        }
        if (const CZV_ParameterDefinitionPoint* next = list->GetPointAt(k + 1)) {
            const double xN = CurrentOf(next->GetState());
            const double meanN = CurrentOf(next->GetParam());
            if (meanN != mean1 && xN > x1)
                setup.endSlope = (meanN - mean1) / (xN - x1);
        }
        break;
    }
    case CZV_ParameterDefinitionPoint::kCubic:
        setup.curve = Curve::Cubic;
        setup.asymmetry = CurrentOf(left->GetAsymmetry(), 50.0);
        setup.flatten = CurrentOf(left->GetFlatten(), 25.0);
        break;
    case CZV_ParameterDefinitionPoint::kParabolicLinear:
        setup.curve = Curve::ParabolicLinear;
        setup.splice1 = CurrentOf(left->GetSplice1(), 33.0);
        setup.splice2 = CurrentOf(left->GetSplice2(), 67.0);
        break;
    default:
        return false;
    }
    if (!SetUpCurve(*m_statistics, setup))
        return false;
    EvaluateCurve(*m_statistics, setup, x, mean, sd);
    return true;
}

double CZV_CellTypeParameter::DrawIntensityAtState(double state)
{
    const qint32 bins = m_tableBins;
    const qint32 states = m_tableStates;
    if (bins <= 0 || states <= 0 || qsizetype(m_drawBuffer.size()) < bins)
        return 0.0;
    const qint32 i = zv::TruncateToIndex(state, states);
    // The per-bin scaling undone: the state's normalised distribution over the bins.
    double total = 0;
    for (qint32 j = 0; j < bins; ++j) {
        const double w = ProbabilityRow(j)[i] * GetBinMaximum(j);
        m_drawBuffer[j] = w;
        total += w;
    }
    double share = 0;
    const qint32 j = m_random->RandomIndexFromWeights(m_drawBuffer.data(), bins, &share, total > 0 ? total : 0);
    return std::max(0, j) - m_tableOffset + CNRPlus::UniformRandom();
}

double CZV_CellTypeParameter::SpreadValue(double mean, double sd) const
{
    if (GetBoolProperty(kLogLikeKey))
        return sd;
    if (GetIntProperty(kCVModeKey) != 0)
        return std::fabs(mean) < 1 ? 0.0 : sd * 100 / mean;
    return sd;
}

bool CZV_CellTypeParameter::HasBranchPoint() const
{
    // One look for the point list: every analysis asks each profile again.
    const CZV_AllDefinitionPoints* list = GetAllDefinitionPoints();
    if (!list)
        return false;
    for (CDumbObject* child : list->GetChildren())
        if (const auto* point = dynamic_cast<const CZV_ParameterDefinitionPoint*>(child))
            if (point->GetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey))
                return true;
    return false;
}

double CZV_CellTypeParameter::GetBranchPointValues(double* state, double* sd, double* responderFraction) const
{
    if (state)
        *state = 0;
    if (sd)
        *sd = 0;
    if (responderFraction)
        *responderFraction = 0;
    const CZV_AllDefinitionPoints* list = GetAllDefinitionPoints();
    const qint32 n = GetPointCount();
    for (qint32 k = 0; list && k < n; ++k) {
        const CZV_ParameterDefinitionPoint* point = list->GetPointAt(k);
        if (!point || !point->GetBoolProperty(CZV_ParameterDefinitionPoint::kBranchPointKey))
            continue;
        const CZV_Value* fraction = point->GetResponderFraction();
        if (!fraction)
            continue;
        if (state)
            *state = CurrentOf(point->GetState());
        if (sd)
            *sd = CurrentOf(point->GetSD());
        if (responderFraction)
            *responderFraction = fraction->GetCurrentValue();
        return CurrentOf(point->GetParam());
    }
    return 0.0;
}

bool CZV_CellTypeParameter::GetBranchValues(qint32 branch, double& mean, double& sd) const
{
    mean = sd = 0;
    const qint32 n = GetPointCount();
    if (n <= 1 || branch < 0)
        return false;
    // The start of the last segment has met every branch point of the profile.
    CZV_ParameterDefinitionPoint* last = GetDefinitionPointAt(n - 2);
    if (!last || last->BranchList().size() <= branch)
        return false;
    const CZV_ParameterDefinitionPoint* point = last->BranchList().at(branch);
    if (!IsLiveObject(point))
        return false;
    mean = CurrentOf(point->GetParam());
    sd = CurrentOf(point->GetSD());
    return true;
}
