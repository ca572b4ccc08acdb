#pragma once
// The per-state line values of the means renderer: for every state row the line value, the
// branch-line value and the SD that goes with each, from the state's statistics by the chosen
// source (0 mean, 1 median, 2 peak), before and after the branch state of a branched profile.
// Plain functions, free of widgets and objects.

#include <QtCore/QtGlobal>

namespace zv::means {

// What the line values of one state row are made of.
struct StateRow
{
    double mean = 0;      // the cell type's observed mean of the measurement (Mi)
    double sd = 0;        // ... and its observed SD (Si)
    qint32 median = 0;    // Ii[2]
    qint32 peak = 0;      // Ii[3]
    qint32 peakCount = 0; // Ii[6]
    double modelMean = 0; // Di[2]
    double modelSD = 0;   // Di[4]
    double peak1 = 0;     // Di[8]
    double peak2 = 0;     // Di[9]
    double peak1SD = 0;   // Di[10]
    double peak2SD = 0;   // Di[11]
};

struct LineRow
{
    double line = 0;        // Di[14]
    double branchLine = 0;  // Di[15]
    double lineSD = 0;      // Di[16]
    double branchSD = 0;    // Di[17]
};

// "Peak or Mean" (3) becomes the mean of a matched profile and the peak of one that is not.
inline qint32 ResolveMode(qint32 mode, bool matched)
{
    return mode == 3 ? (matched ? 0 : 2) : mode;
}

// The branch state b: trunc(min(Ns, max(0, Ns x Sb / R))).
qint32 BranchState(qint32 states, double branchState, double dynamicRange);

// The values of one row; a row no case applies to keeps the previous row's values.  branch is
// the branch state's row, responderPercent F the branch point's responder fraction, branchParam
// Pb its "Param" value.
LineRow ComputeRow(qint32 mode, bool afterBranch, const StateRow& row, const StateRow& branch, double responderPercent,
                   double branchParam, const LineRow& previous);

// The least-squares line y = slope x x + intercept; false, both left unchanged, for fewer than 5
// points or abscissae without spread.
bool FitLine(const double* x, const double* y, qint32 count, double& slope, double& intercept);

}  // namespace zv::means
