// The means renderer's per-state line values.

#include "StateModel/Renderers/MeansLines.h"

#include <algorithm>
#include <cmath>

namespace zv::means {

qint32 BranchState(qint32 states, double branchState, double dynamicRange)
{
    if (!(dynamicRange > 0))
        return 0;
    return qint32(std::trunc(std::min(double(states), std::max(0.0, states * branchState / dynamicRange))));
}

LineRow ComputeRow(qint32 mode, bool afterBranch, const StateRow& row, const StateRow& branch, double responderPercent,
                   double branchParam, const LineRow& previous)
{
    if (mode < 0 || mode > 2)
        return previous;
    LineRow out = previous;
    if (!afterBranch) {
        switch (mode) {
        case 0:
            out.line = row.mean;
            out.lineSD = row.sd;
            break;
        case 1:
            out.line = row.median;
            out.lineSD = row.modelSD;
            break;
        default:
            out.line = row.peak;
            out.lineSD = row.modelSD;
            break;
        }
        out.branchLine = out.line;
        out.branchSD = out.lineSD;
        return out;
    }
    const bool responders = responderPercent > 50;
    switch (row.peakCount) {
    case 0:
        out.branchSD = branch.sd;
        out.lineSD = row.modelSD;
        if (mode == 0) {
            out.branchLine = branch.mean;
            out.line = row.modelMean;
        } else if (mode == 1) {
            out.branchLine = branch.median;
            out.line = responders ? row.peak1 : row.modelMean;
        } else {
            out.branchLine = branch.peak;
            out.line = row.peak;
        }
        break;
    case 1:
        out.branchSD = branch.peak1SD;
        out.lineSD = responders ? row.peak1SD : row.modelSD;
        if (mode == 0) {
            out.branchLine = branch.peak1;
            out.line = responders ? row.peak1 : row.modelMean;
        } else if (mode == 1) {
            out.branchLine = branch.median;
            out.line = responders ? row.peak1 : row.modelMean;
        } else {
            out.branchLine = branch.peak1;
            out.line = row.peak1;
        }
        break;
    default:
        if (row.peakCount < 0)
            break;
        // Two peaks: the one nearer the branch point's value is the branch line.
        if (std::fabs(row.peak1 - branchParam) <= std::fabs(row.peak2 - branchParam)) {
            out.branchLine = row.peak1;
            out.branchSD = row.peak1SD;
            out.line = row.peak2;
            out.lineSD = row.peak2SD;
        } else {
            out.branchLine = row.peak2;
            out.branchSD = row.peak2SD;
            out.line = row.peak1;
            out.lineSD = row.peak1SD;
        }
        break;
    }
    return out;
}

bool FitLine(const double* x, const double* y, qint32 count, double& slope, double& intercept)
{
    if (count < 5)
        return false;
    double sx = 0, sy = 0;
    for (qint32 i = 0; i < count; ++i) {
        sx += x[i];
        sy += y[i];
    }
    const double mx = sx / count;
    const double my = sy / count;
    double sxx = 0, sxy = 0;
    for (qint32 i = 0; i < count; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    if (!(sxx > 0))
        return false;
    slope = sxy / sxx;
    intercept = my - slope * mx;
    return true;
}

}  // namespace zv::means
