#pragma once
// Which profile the expert analysis gives its suggested type next: a plain choice over what each
// candidate profile reports (its type, the type its peak suggestion names, how many choices the
// suggestion offered, its separation score and its pick count), free of the object tree.
//
// Without a matched progression in the cell type, the first candidate that already is a StepUp
// or StepDown profile is taken with its own type.  Otherwise the search runs in passes for the
// target types StepUp (or StepDown), ThreeLevels, FourLevels and FiveLevels.  In a pass a
// candidate qualifies when its suggestion offered exactly one choice and is a suggestion (it
// says "Suggest"), its fit is not locked, it was picked at most once, and it is not a branched
// profile that was picked already; it matches the pass when the suggested type is the target
// (StepDown also counts in the first pass).  A matching branched candidate is taken at once;
// otherwise the best separation score wins, compared against the integer part of the best so far
// (the first pass that chooses anything ends the search).  So after 12.3 a later 12.7 wins, and
// after 12.0 an equal 12.0 does not.

#include <QtCore/QString>

#include <vector>

namespace zv::expert {

struct Candidate
{
    qint32 profileType = 0;
    // The type the suggestion names (ParseProfileTypeKeyword of the suggestion text).
    qint32 suggestedType = 0;
    QString suggestion;
    qint32 choiceCount = 0;
    double separationScore = 0.0;
    bool lockFit = false;
    bool branched = false;
    qint32 attempts = 0;
};

struct Choice
{
    qint32 index = -1;  // into the candidates; -1 when none qualifies
    qint32 type = 0;    // the type to give it
};

// The passes' target types in order.
inline constexpr qint32 kPassTypes[] = {4, 6, 7, 8};

Choice SuggestNext(const std::vector<Candidate>& candidates, bool hasMatchedProgression);

}  // namespace zv::expert
