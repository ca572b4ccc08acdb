#pragma once
// Automatic stages from the separations between intensity levels, as plain arithmetic free of the
// object tree.  A candidate is a level change of a progression profile: the first point of a pair
// of neighbouring points (P1-P2, P3-P4, ... never the last point) whose intensities are separated
// by more than their summed spreads.  Candidates closer together on the state axis than the
// threshold form one group; each group closes at its best-separated candidate, which ends one
// stage and starts the next; a closing stage runs from the last chosen candidate to state 100.
//
// The stage list reads the profiles' points into candidates, calls SplitStages and makes one
// stage per span.

#include <QtCore/QList>

namespace zv::stages {

// Intensity, spread and state of one definition point.
struct PointLevel
{
    double param = 0.0;
    double sd = 0.0;
    double state = 0.0;
};

struct Candidate
{
    double state = 0.0;
    double separation = 0.0;
    int point = -1;  // the caller's index of the point, handed back in the spans
};

// |a - b| / (sa + sb) for the pair; a pair whose spreads sum to 0 is infinitely separated when
// the intensities differ and not separated at all when they are equal.
double Separation(const PointLevel& first, const PointLevel& second);

// The candidates of one profile's points, in point order: for every odd j with 1 <= j <= n - 3
// the pair (j, j + 1) when its separation exceeds 1 strictly.  `point` is j.
QList<Candidate> FindCandidates(const QList<PointLevel>& points);

// One stage: from `start` to `end` on the state axis; startPoint / endPoint are the candidates'
// `point` values (-1 for the axis ends) and separation the chosen candidate's (0 for the closing
// stage).
struct StageSpan
{
    double start = 0.0;
    double end = 100.0;
    int startPoint = -1;
    int endPoint = -1;
    double separation = 0.0;
};

// The stages for the candidates (any order; they are sorted by state, stably) and the threshold.
// No candidate: no stage.  A group closes when the next candidate's state exceeds this one's by
// more than the threshold (strictly), or at the last candidate; among equal best separations the
// first in sorted order wins.
QList<StageSpan> SplitStages(QList<Candidate> candidates, double threshold);

}  // namespace zv::stages
