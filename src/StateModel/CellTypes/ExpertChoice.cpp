#include "StateModel/CellTypes/ExpertChoice.h"

#include <cmath>

namespace zv::expert {

namespace {

constexpr qint32 kStepUp = 4;
constexpr qint32 kStepDown = 5;

bool Qualifies(const Candidate& c)
{
    return c.choiceCount == 1 && c.suggestion.contains(QLatin1String("Suggest")) && !c.lockFit && c.attempts <= 1 &&
           !(c.branched && c.attempts > 0);
}

}  // namespace

Choice SuggestNext(const std::vector<Candidate>& candidates, bool hasMatchedProgression)
{
    Choice choice;
    if (!hasMatchedProgression) {
        for (qsizetype i = 0; i < qsizetype(candidates.size()); ++i) {
            const qint32 type = candidates[size_t(i)].profileType;
            if (type == kStepUp || type == kStepDown)
                return {qint32(i), type};
        }
        return choice;
    }
    bool firstPass = true;
    for (const qint32 target : kPassTypes) {
        // The best score so far, kept as its integer part.
        qint64 best = -1;
        for (qsizetype i = 0; i < qsizetype(candidates.size()); ++i) {
            const Candidate& c = candidates[size_t(i)];
            if (!Qualifies(c))
                continue;
            const qint32 t = c.suggestedType;
            if (t != target && !(firstPass && (t == kStepUp || t == kStepDown)))
                continue;
            if (c.branched)
                return {qint32(i), t};
            if (c.separationScore > double(best)) {
                choice = {qint32(i), t};
                best = qint64(std::trunc(c.separationScore));
            }
        }
        if (choice.index >= 0)
            return choice;
        firstPass = false;
    }
    return choice;
}

}  // namespace zv::expert
