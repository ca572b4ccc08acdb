#pragma once
// The decision taken for one event (row) of a packet: which cell type of the analysis list gets
// it, or none.
//
// Every cell type of the analysis list, in list order, gives the row a probability p.  What the
// probability counts for depends on the cell type's classification type:
//   Competitive (0, and any value that is neither 1 nor 2): p is the cell type's share as it is;
//   Selective (1): a gate, never a share: p = 0 rejects the row at once (no later cell type is
//     asked), p > 0 lets it through with share 0;
//   NonCompetitive (2): takes the row alone when no earlier cell type gave a share (share p,
//     every later share 0, no later cell type asked); it gets no share when an earlier one did.
// When the shares sum to a positive total, one cell type is drawn in proportion to its share with
// the uniform number u1 (CNRPlus::IndexAtCumulativeFraction; with one listed cell type the draw is
// that one with share 1), and the row stays in it only when its share w/total reaches its
// inclusion threshold (equality keeps it).  Otherwise the row is unclassified.
//
// DecideRow is free of side effects of its own: the probabilities come from a callable that the
// caller supplies and that is asked only for the cell types the row reaches, in list order (the
// classification loop asks the cell types' tables, which record the state they drew).  Nothing is
// allocated; the shares row is the caller's, one entry per listed cell type.
//
// RowColumnValues gives the six result columns of a row from the decision and, for a classified
// row, the values the picked cell type's table returned for it.

#include "mathematics/CNRPlus.h"

#include <QtCore/QtGlobal>

#include <algorithm>

namespace zv::classify {

enum ClassificationType : qint32 { kCompetitive = 0, kSelective = 1, kNonCompetitive = 2 };

// The outcome of one row.
struct RowDecision
{
    // Cell types asked for their probability, counted from the front of the list (their cluster
    // bits are cleared by the loop; later ones are left alone).
    qint32 evaluated = 0;
    // The drawn cell type, -1 when the row was unclassified before the draw.
    qint32 picked = -1;
    // The drawn cell type's share (w / total) and the total of the shares; 0 without a draw.
    double share = 0.0;
    double total = 0.0;
    // The drawn cell type keeps the row.
    bool classified = false;
};

// The three uniform numbers of row r from a table of n values: T[3r mod n], T[(3r + 1) mod n],
// T[(3r + 2) mod n].  They depend on the row only, never on the worker that classifies it.
struct RowRandoms
{
    double u0 = 0.0;
    double u1 = 0.0;
    double u2 = 0.0;
};

inline RowRandoms RandomsOfRow(const double* table, qint64 n, qint64 row)
{
    const qint64 k = (3 * row) % n;
    return {table[k], table[(k + 1) % n], table[(k + 2) % n]};
}

// Decides one row.  types[j] and thresholds[j] are the classification type and the inclusion
// threshold of listed cell type j (count of them, count >= 1); probabilityOf(j) returns cell type
// j's probability for the row (non-negative).  shares receives w[0..count-1]; entries past the
// last evaluated cell type are set only when a NonCompetitive cell type took the row.
template <class ProbabilityOf>
RowDecision DecideRow(qint32 count, const qint32* types, const double* thresholds, double u1, double* shares,
                      ProbabilityOf&& probabilityOf)
{
    RowDecision decision;
    double sum = 0.0;
    double total = 0.0;
    bool taken = false;
    for (qint32 j = 0; j < count; ++j) {
        double p = probabilityOf(j);
        decision.evaluated = j + 1;
        const qint32 type = types[j];
        if (type == kSelective) {
            if (!(p > 0.0))
                return decision;
            p = 0.0;
        } else if (type == kNonCompetitive) {
            if (p > 0.0 && sum == 0.0) {
                shares[j] = p;
                std::fill(shares + j + 1, shares + count, 0.0);
                total = p;
                taken = true;
                break;
            }
            if (sum > 0.0)
                p = 0.0;
        }
        shares[j] = p;
        sum += p;
    }
    if (!taken) {
        if (!(sum > 0.0))
            return decision;
        total = sum;
    }
    decision.total = total;
    if (count == 1) {
        decision.picked = 0;
        decision.share = 1.0;
    } else {
        double share = 0.0;
        decision.picked = CNRPlus::IndexAtCumulativeFraction(u1, shares, count, &share, total);
        decision.share = share;
    }
    decision.classified = !(thresholds[decision.picked] > decision.share);
    return decision;
}

// What the picked cell type's table returns for a classified row.
struct AccumulatedRow
{
    double state = 0.0;     // continuous state: drawn state index + u2
    qint32 stage = 0;       // stage number holding the state
    quint32 colour = 0;     // the stage's ARGB colour
    double chi = 0.0;       // chi value of the drawn state
};

// The six result columns of a row, as stored (single precision; the colour's 32 bits as they are).
struct RowColumns
{
    float stateIndex = 0.0f;
    float chiSquare = 0.0f;
    float cellTypeId = 0.0f;
    float zoneId = 0.0f;
    float cumulativeZoneId = 0.0f;
    quint32 zoneColourBits = 0;
    // An unclassified row leaves "StateIndex" and "ChiSquare" as they were.
    bool writesStateAndChi = false;
};

// A classified row: "StateIndex" = min(R, max(0, R * s / N)) with R the cell type's dynamic range
// and N its state resolution; "Cumulative Zone IDs" = zoneBase + stage.
inline RowColumns ClassifiedColumns(const AccumulatedRow& row, qint32 cellTypeId, qint32 zoneBase,
                                    double dynamicRange, qint32 stateResolution)
{
    RowColumns c;
    c.stateIndex = float(std::min(dynamicRange, std::max(0.0, dynamicRange * row.state / stateResolution)));
    c.chiSquare = float(row.chi);
    c.cellTypeId = float(cellTypeId);
    c.zoneId = float(row.stage);
    c.cumulativeZoneId = float(zoneBase + row.stage);
    c.zoneColourBits = row.colour;
    c.writesStateAndChi = true;
    return c;
}

// An unclassified row: class, stage and cumulative stage 0, the unclassified events' colour.
inline RowColumns UnclassifiedColumns(quint32 wasteColour)
{
    RowColumns c;
    c.zoneColourBits = wasteColour;
    return c;
}

}  // namespace zv::classify
