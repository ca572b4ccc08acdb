#include "StateModel/Profiles/PeakLogic.h"

#include "StateModel/Profiles/ProfileLayouts.h"

#include <cmath>
#include <limits>

namespace zv::peaks {

namespace {

// The distance of a state to a peak's states: the nearest of its ends and its middle.
double StateDistance(const CSplinePeak& p, double state)
{
    const double first = First(p);
    const double last = Last(p);
    return std::min({std::fabs(first - state), std::fabs(last - state), std::fabs((first + last) / 2.0 - state)});
}

double Middle(const CSplinePeak& p)
{
    return (First(p) + Last(p)) / 2.0;
}

bool IsMarked(const CSplinePeak& p)
{
    return p.m_bMerged;
}

void DeleteMarked(ProfilePeakList& list)
{
    std::erase_if(list, [](const std::unique_ptr<CSplinePeak>& p) { return !p || IsMarked(*p); });
}

}  // namespace

std::unique_ptr<CSplinePeak> MakePeak(double mean, double sd, double area, int first, int last, double height, int kind)
{
    auto peak = std::make_unique<CSplinePeak>();
    peak->m_dLocation = mean;
    peak->m_dSD = sd;
    peak->m_dArea = area;
    peak->m_dHeight = height;
    SetStates(*peak, first, last);
    SetKind(*peak, kind);
    return peak;
}

// --- Adding and merging -----------------------------------------------------------------------------

CSplinePeak* AddOrMergePeak(ProfilePeakList& list, const PeakSettings& settings, int firstState, int lastState,
                            const CSplinePeak& candidate, CSplinePeak* previous)
{
    const double t = settings.negativeThreshold;
    QString note;
    const int kind = Kind(candidate);
    if (kind == kPrimary) {
        if (!previous) {
            note = QStringLiteral("First Peak");
        } else {
            const double r = std::fabs(Mean(candidate) - Mean(*previous)) / (SD(*previous) + SD(candidate));
            if (r >= settings.meanDifferenceRatio && (Mean(candidate) > t || Mean(*previous) > t)) {
                note = QStringLiteral("Means are different (%1), at least one is positive.").arg(r, 0, 'g', 6);
            } else {
                double w = Area(*previous) + Area(candidate);
                if (!(w > 0))
                    w = 1;
                const double wc = Area(candidate) / w;
                const double wp = Area(*previous) / w;
                const double mean = wc * Mean(candidate) + wp * Mean(*previous);
                const double dp = Mean(*previous) - mean;
                const double dc = Mean(candidate) - mean;
                const double sd = std::sqrt(wp * dp * dp + wc * dc * dc + wc * SD(candidate) * SD(candidate) +
                                            wp * SD(*previous) * SD(*previous));
                previous->m_dLocation = mean;
                previous->m_dSD = sd;
                previous->m_dArea = w;
                previous->m_nMaxLocation = lastState;
                previous->m_strFilterInfo =
                    QStringLiteral("Both peaks below negative threshold (%1).  Merged.").arg(t, 0, 'g', 6);
                return previous;
            }
        }
    } else if (kind == kSecondary) {
        if (!AcceptSecondaryPeak(list, settings, firstState, lastState, candidate, note))
            return previous;
    } else {
        return previous;
    }
    auto copy = std::make_unique<CSplinePeak>(candidate);
    SetStates(*copy, firstState, lastState);
    copy->m_strFilterInfo = note;
    list.push_back(std::move(copy));
    return list.back().get();
}

bool AcceptSecondaryPeak(ProfilePeakList& list, const PeakSettings& settings, int a, int b,
                         const CSplinePeak& secondary, QString& note)
{
    const double t = settings.negativeThreshold;
    CSplinePeak* matched = nullptr;
    int matchedPosition = -1;
    int overlapPosition = -1;
    bool overlaps = false;
    bool highest = true;
    bool lowest = true;
    bool reasonableSD = false;
    for (int position = 0; position < int(list.size()); ++position) {
        CSplinePeak& p = *list[size_t(position)];
        if (Kind(p) != kPrimary)
            continue;
        const bool aInside = a >= First(p) && a <= Last(p);
        const bool bInside = b >= First(p) && b <= Last(p);
        if (!aInside && !bInside)
            continue;
        overlaps = true;
        const double ratio = std::fabs(Mean(p) - Mean(secondary)) / (SD(secondary) + SD(p));
        const bool distinct = ratio >= settings.meanDifferenceRatio && !(Mean(p) <= t && Mean(secondary) <= t);
        if (!distinct) {
            matched = &p;
            matchedPosition = position;
            if (!(secondary.m_dHeight > p.m_dHeight))
                return false;
        }
        highest = highest && Mean(secondary) > Mean(p) + 2;
        lowest = lowest && Mean(secondary) < Mean(p) - 2;
        if (SD(secondary) <= SD(p) + 4)
            reasonableSD = true;
        overlapPosition = position;
    }
    if (!overlaps) {
        note = QStringLiteral("Secondary does not overlap any primary peaks.");
        return true;
    }
    if (highest) {
        note = QStringLiteral("Secondary has highest mean. ");
        return PeakSeparation(list, secondary) > 1;
    }
    if (lowest) {
        note = QStringLiteral("Secondary has lowest mean. ");
        return PeakSeparation(list, secondary) > 1;
    }
    if (matched) {
        if (list.size() != 2) {
            if (list.size() < 3 || matchedPosition < 0 || overlapPosition < 0)
                return false;
            if (std::abs(matchedPosition - overlapPosition) > 1) {
                note = QStringLiteral("Matched mean peak is 2 or greater from matched state range peak");
                return true;
            }
        }
        matched->m_dArea += Area(secondary);
        return false;
    }
    if (reasonableSD) {
        note = QStringLiteral("Secondary has unique mean and reasonable sd. ");
        return true;
    }
    return false;
}

// --- Separation ----------------------------------------------------------------------------------------

double TotalPeakArea(const ProfilePeakList& list)
{
    double total = 0;
    for (const auto& p : list)
        total += Area(*p);
    return total;
}

double MeanTravel(const ProfilePeakList& list)
{
    double travel = 0;
    for (size_t i = 1; i < list.size(); ++i)
        travel += std::fabs(Mean(*list[i]) - Mean(*list[i - 1]));
    return travel;
}

CSplinePeak* FindNearestPeak(const ProfilePeakList& list, const CSplinePeak* excluded, double mean, double state,
                             bool skipMarked)
{
    CSplinePeak* nearest = nullptr;
    double best = 1000;
    for (const auto& p : list) {
        if (p.get() == excluded || (skipMarked && p->m_bFiltered))
            continue;
        double distance = std::fabs(Mean(*p) - mean);
        if (state >= 0)
            distance += StateDistance(*p, state);
        if (distance < best) {
            best = distance;
            nearest = p.get();
        }
    }
    return nearest;
}

double PeakSeparation(const ProfilePeakList& list, const CSplinePeak& peak)
{
    const bool other = std::any_of(list.begin(), list.end(), [&peak](const auto& p) { return p.get() != &peak; });
    if (!(Area(peak) > 0) || !other)
        return 0;
    const double f = Area(peak) / (TotalPeakArea(list) + Area(peak));
    const CSplinePeak* q = FindNearestPeak(list, &peak, Mean(peak), Middle(peak), false);
    if (!q)
        return 0;
    return std::fabs(Mean(peak) - Mean(*q)) * (f - f * f) * 100.0 / (SD(peak) + SD(*q));
}

double UpdateSeparationScores(ProfilePeakList& list)
{
    const double total = TotalPeakArea(list);
    double sum = 0;
    for (const auto& s : list) {
        s->m_dOwnerValue1 = 0;
        s->m_dOwnerValue2 = 0;
        const CSplinePeak* q = FindNearestPeak(list, s.get(), Mean(*s), Middle(*s), false);
        if (!q)
            continue;
        const double b = total != 0 ? Area(*s) / total : 0.0;
        const double d = std::fabs(Mean(*s) - Mean(*q));
        const double own = std::max(1.0, SD(*s));
        const double u = std::sqrt(SD(*q) * SD(*q) + own * own);
        s->m_dOwnerValue1 = (b - b * b) * (d / u) * 100.0;
        s->m_dOwnerValue2 = b * (d / u) / own;
        sum += s->m_dOwnerValue1;
    }
    return sum;
}

void SwapPeaks(ProfilePeakList& list, int i, int j)
{
    if (i < 0 || j < 0 || i >= int(list.size()) || j >= int(list.size()))
        return;
    std::swap(list[size_t(i)], list[size_t(j)]);
}

// --- State runs ----------------------------------------------------------------------------------------

bool FindStatePeakRuns(ProfilePeakList& list, const PeakSettings& settings, const StateSlots& perState)
{
    list.clear();
    const int states = int(perState.states.size());
    CSplinePeak work;
    bool nothingEmitted = true;
    CSplinePeak* previous = nullptr;
    for (int i = 0; i < 2; ++i) {
        struct Run
        {
            bool open = false;
            int first = 0;
            int length = 0;
            double mean = 0;
            double sd = 0;
            double area = 0;
            double height = 0;
            double meanChange = 0;
            double heightChange = 0;
            double lastMean = 0;
            double lastHeight = 0;
        } run;
        const auto open = [&run](int j, const StateSlots::Slot& v) {
            run = Run();
            run.open = true;
            run.first = j;
            run.length = 1;
            run.mean = v.mean;
            run.sd = v.sd;
            run.area = v.area;
            run.height = v.height;
            run.lastMean = v.mean;
            run.lastHeight = v.height;
        };
        const auto emitRun = [&](int last, bool atEnd) {
            work.m_dLocation = run.mean;
            work.m_dSD = run.sd;
            work.m_dHeight = run.height;
            work.m_dArea = run.area;
            work.m_dOwnerSignedValue = run.heightChange;
            work.m_strFilterInfo.clear();
            SetKind(work, i);
            SetStates(work, run.first, last);
            CSplinePeak* result = AddOrMergePeak(list, settings, run.first, last, work, previous);
            if (!atEnd)
                previous = result;
            nothingEmitted = false;
        };
        for (int j = 0; j < states; ++j) {
            const StateSlots::State& state = perState.states[size_t(j)];
            if (state.count <= i) {
                if (run.open && run.length >= 4) {
                    emitRun(j - 1, false);
                    run.open = false;
                }
                continue;
            }
            const StateSlots::Slot& v = state.slot[i];
            if (!run.open) {
                open(j, v);
                continue;
            }
            if (v.mean >= run.mean - 1.5 && v.mean <= run.mean + 1.5) {
                const double n = run.length;
                run.mean = (run.mean * n + v.mean) / (n + 1);
                run.sd = (run.sd * n + v.sd) / (n + 1);
                run.area += v.area;
                run.height += v.height;
                run.meanChange += v.mean - run.lastMean;
                run.heightChange += v.height - run.lastHeight;
                run.lastMean = v.mean;
                run.lastHeight = v.height;
                ++run.length;
                if (j == states - 1)
                    emitRun(j, true);
                continue;
            }
            const int needed = (j == states - 1 || nothingEmitted) ? 1 : 4;
            if (run.length >= needed && std::fabs(run.meanChange / run.length) < 0.28)
                emitRun(j - 1, false);
            open(j, v);
        }
    }
    return ArrangeStatePeaks(list, settings);
}

bool ArrangeStatePeaks(ProfilePeakList& list, const PeakSettings& settings)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return First(*a) < First(*b); });
    const double t = settings.negativeThreshold;
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        CSplinePeak* e = list[i].get();
        CSplinePeak* h = list[i + 1].get();
        const auto reread = [&] {
            e = list[i].get();
            h = list[i + 1].get();
        };
        if (Mean(*e) < t && Mean(*h) < t) {
            h->Merge(e, true);
            e->m_bMerged = true;
        } else if (e->Contains(*h) || h->Contains(*e)) {
            h->Merge(e, false);
            e->m_bMerged = true;
        } else if (std::abs(First(*e) - First(*h)) > 2) {
            if (std::abs(Last(*e) - Last(*h)) < 3) {
                if (First(*e) > First(*h) + 2) {
                    SwapPeaks(list, int(i), int(i + 1));
                    reread();
                }
                e->m_nMaxLocation = First(*h) + 1;
            } else {
                const bool hInside = First(*h) > First(*e) && Last(*h) < Last(*e);
                const bool eInside = First(*e) > First(*h) && Last(*e) < Last(*h);
                if (hInside || eInside) {
                    if (eInside) {
                        SwapPeaks(list, int(i), int(i + 1));
                        reread();
                    }
                    // e contains h: e ends before h, its copy starts after h.
                    auto copy = std::make_unique<CSplinePeak>(*e);
                    const double area = Area(*e);
                    e->m_nMaxLocation = First(*h) - 1;
                    copy->m_nMinLocation = Last(*h) + 1;
                    const double before = std::max(0, Last(*e) - First(*e) + 1);
                    const double after = std::max(0, Last(*copy) - First(*copy) + 1);
                    const double states = before + after;
                    e->m_dArea = states > 0 ? area * before / states : area / 2;
                    copy->m_dArea = states > 0 ? area * after / states : area / 2;
                    list.insert(list.begin() + std::ptrdiff_t(i + 2), std::move(copy));
                    ++i;
                }
            }
        } else if (std::abs(Last(*e) - Last(*h)) <= 2) {
            if (Trend(*e) * Trend(*h) < 0) {
                if (Trend(*e) > 0 && Trend(*h) < 0) {
                    SwapPeaks(list, int(i), int(i + 1));
                    reread();
                }
            } else {
                const double before = MeanTravel(list);
                SwapPeaks(list, int(i), int(i + 1));
                if (!(MeanTravel(list) < before))
                    SwapPeaks(list, int(i), int(i + 1));
                reread();
            }
            const int m = (Last(*h) + First(*e)) / 2;
            e->m_nMaxLocation = m - 1;
            h->m_nMinLocation = m + 1;
        } else {
            if (Last(*e) > Last(*h) + 2) {
                SwapPeaks(list, int(i), int(i + 1));
                reread();
            }
            h->m_nMinLocation = Last(*e) + 1;
        }
    }
    DeleteMarked(list);
    return true;
}

// --- Levels ----------------------------------------------------------------------------------------------

int LevelCount(int profileType)
{
    if (profileType == layouts::kStepUp || profileType == layouts::kStepDown)
        return 2;
    return profileType > 3 ? profileType - 3 : 0;
}

bool MergePeaksToLevelCount(ProfilePeakList& list, int profileType)
{
    if (profileType <= 3)
        return false;
    const size_t target = size_t(LevelCount(profileType));
    bool changed = false;
    while (list.size() > target) {
        int later = -1;
        double closest = 100;
        double smallest = 100;
        double largest = -100;
        for (size_t k = 0; k < list.size(); ++k) {
            smallest = std::min(smallest, Mean(*list[k]));
            largest = std::max(largest, Mean(*list[k]));
            if (k == 0)
                continue;
            const double d = std::fabs(Mean(*list[k]) - Mean(*list[k - 1]));
            if (d < closest) {
                closest = d;
                later = int(k);
            }
        }
        if (later < 0)
            break;
        CSplinePeak& p = *list[size_t(later)];
        CSplinePeak& s = *list[size_t(later) - 1];
        if (closest < 15) {
            const double sum = Area(s) + Area(p);
            // Two empty peaks weigh the same.
            const double wp = sum > 0 ? Area(p) / sum : 0.5;
            const double ws = sum > 0 ? Area(s) / sum : 0.5;
            const double mean = wp * Mean(p) + ws * Mean(s);
            const double ds = Mean(s) - mean;
            const double dp = Mean(p) - mean;
            s.m_dSD = std::sqrt(ws * ds * ds + wp * dp * dp + wp * SD(p) * SD(p) + ws * SD(s) * SD(s));
            s.m_dLocation = mean;
            s.m_dArea = sum;
            s.m_nMaxLocation = Last(p);
            list.erase(list.begin() + later);
        } else {
            const double middle = (smallest + largest) / 2;
            const bool dropEarlier =
                Claim(s) <= 0 && (Claim(p) > 0 || std::fabs(Mean(p) - middle) > std::fabs(Mean(s) - middle));
            list.erase(list.begin() + (dropEarlier ? later - 1 : later));
        }
        changed = true;
    }
    return changed;
}

// --- Picking a peak for a value -----------------------------------------------------------------------------

double ChoosePeakForValue(ProfilePeakList& list, int finder, bool isParameter, const CSplinePeak* excluded,
                          double current, double range, bool& found, double state)
{
    found = false;
    if (finder <= 0 || finder > 6 || list.empty())
        return 0;
    CSplinePeak* kept = nullptr;
    double best = 0;
    switch (finder) {
    case 1:
    case 2:
        best = 1000;
        break;
    case 4:
        best = 99000;
        break;
    default:
        best = 0;
        break;
    }
    for (const auto& item : list) {
        CSplinePeak* peak = item.get();
        if (peak == excluded)
            continue;
        if (finder <= 1 && (isParameter ? Claim(*peak) > 0 : peak->m_bSDUsed))
            continue;
        double distance = std::fabs(Mean(*peak) - current);
        if (distance > range)
            continue;
        if (state >= 0)
            distance += StateDistance(*peak, state);
        const int claim = Claim(*peak);
        double key = 0;
        bool better = false;
        switch (finder) {
        case 1:
            key = distance;
            better = key < best;
            break;
        case 2:
            if (claim > 2)
                continue;
            key = Mean(*peak);
            better = key < best;
            break;
        case 3:
            if (!(claim < 2 || claim == 3))
                continue;
            key = Mean(*peak);
            better = key > best;
            break;
        case 4:
            if (!(claim < 2 || claim == 4))
                continue;
            key = Area(*peak);
            better = key < best;
            break;
        case 5:
            if (!(claim < 2 || claim == 5))
                continue;
            key = Area(*peak);
            better = key > best;
            break;
        case 6:
            if (!(claim < 2 || claim == 6))
                continue;
            key = peak->m_dHeight;
            better = key > best;
            break;
        default:
            break;
        }
        if (better) {
            best = key;
            kept = peak;
        }
    }
    if (!kept)
        return 0;
    found = true;
    if (isParameter) {
        SetClaim(*kept, finder);
        return Mean(*kept);
    }
    kept->m_bSDUsed = true;
    return SD(*kept);
}

// --- Level states ----------------------------------------------------------------------------------------------

std::vector<LevelStateWrite> LevelStateWrites(const ProfilePeakList& list, int profileType, bool progressionMatched,
                                              bool hasEvents, int states)
{
    std::vector<LevelStateWrite> writes;
    const size_t count = list.size();
    if (profileType == layouts::kStepUp || profileType == layouts::kStepDown) {
        if (count < 2)
            return writes;
        const bool forward = progressionMatched || profileType == layouts::kStepUp;
        double low = forward ? list.front()->m_dPercent : list.back()->m_dPercent;
        const double high = forward ? list.back()->m_dPercent : list.front()->m_dPercent;
        double b = 52;
        if (hasEvents) {
            b = 100 - high;
            if (low >= b)
                b = low + 2;
        } else {
            low = 48;
        }
        writes.push_back({1, low});
        writes.push_back({2, b});
        return writes;
    }
    if (profileType < layouts::kThreeLevels || profileType > layouts::kFiveLevels || count < 3)
        return writes;
    // Peak states on the 0 .. 100 axis.
    const double toAxis = states > 0 ? 100.0 / states : 1.0;
    // A peak of the whole histogram spans every state: it says nothing about where its level is.
    const auto resolved = [states](const CSplinePeak& p) {
        return !(First(p) == 0 && (Last(p) == 99 || Last(p) == states - 1));
    };
    const auto first = [&](size_t k) { return First(*list[k]) * toAxis; };
    const auto last = [&](size_t k) { return Last(*list[k]) * toAxis; };
    const auto percent = [&](size_t k) { return list[k]->m_dPercent; };

    double g = percent(0);
    const double p1 = resolved(*list[0]) ? last(0) - 2 : g;
    writes.push_back({1, p1});
    const double p2 = resolved(*list[1]) ? first(1) : p1 + 2;
    writes.push_back({2, p2});
    g += percent(1);
    const double p3 = resolved(*list[1]) ? last(1) - 2 : g;
    writes.push_back({3, p3});
    const double p4 = resolved(*list[2]) ? first(2) : p3 + 2;
    writes.push_back({4, p4});
    g += percent(2);
    if ((profileType == layouts::kFourLevels || profileType == layouts::kFiveLevels) && count >= 4) {
        const double p5 = resolved(*list[2]) ? last(2) : g;
        writes.push_back({5, p5});
        g += percent(3);
        const double p6 = resolved(*list[3]) ? first(3) : p5 + 2;
        writes.push_back({6, p6});
        if (profileType == layouts::kFiveLevels && count >= 5) {
            const double p7 = resolved(*list[3]) ? last(3) : g;
            writes.push_back({7, p7});
            const double p8 = resolved(*list[4]) ? first(4) : p7 + 2;
            writes.push_back({8, p8});
        }
    }
    return writes;
}

// --- What the automatic choice offers ----------------------------------------------------------------------------

ProfileChoice WholeHistogramChoice(int peakCount, bool matchStatus, int profileType)
{
    ProfileChoice choice;
    const int k = peakCount;
    for (int n = 0; n < k; ++n) {
        const int i = k - 1 - n;
        QString entry = QStringLiteral("Constant Profile");
        if (k == 1)
            ;
        else if (i == 0)
            entry += QStringLiteral(" for Dimmest Peak");
        else if (i == k - 1)
            entry += QStringLiteral(" for Brightest Peak");
        else
            entry += QStringLiteral(" for Dim%1 Peak").arg(i);
        choice.choices.append(entry);
    }
    if (k > 1) {
        choice.choices.append(QStringLiteral("StepUp Profile"));
        choice.choices.append(QStringLiteral("StepDown Profile"));
    }
    const bool bare = k == 0 || (k >= 1 && matchStatus && profileType != 0);
    if (!bare)
        choice.suggestion = QStringLiteral("Suggest ");
    if (matchStatus || profileType == 0) {
        choice.suggestion += k == 0   ? QStringLiteral("None")
                             : k == 1 ? QStringLiteral("Constant")
                                      : QStringLiteral("Constant, StepUp, or StepDown");
    } else {
        const QString name = layouts::ProfileTypeName(profileType);
        choice.suggestion += name;
        choice.choices = QStringList{name};
    }
    return choice;
}

ProfileChoice StatePeakChoice(int peakCount, int maxProfileType, bool rising, bool matchStatus, int profileType)
{
    struct Row
    {
        const char* entry;
        const char* name;
        int type;
    };
    static constexpr Row rows[] = {
        {"Choose None Profile", "None", layouts::kNone},
        {"Choose Constant Profile", "Constant", layouts::kConstant},
        {"Choose StepUp Profile", "StepUp", layouts::kStepUp},
        {"Choose StepDown Profile", "StepDown", layouts::kStepDown},
        {"Choose ThreeLevels Profile", "ThreeLevels", layouts::kThreeLevels},
        {"Choose FourLevels Profile", "FourLevels", layouts::kFourLevels},
        {"Choose FiveLevels Profile", "FiveLevels", layouts::kFiveLevels},
    };
    const int n = std::max(0, std::min(peakCount, layouts::LevelCountCap(maxProfileType)));
    const Row& row = n <= 1 ? rows[n] : n == 2 ? rows[rising ? 2 : 3] : rows[n + 1];
    ProfileChoice choice;
    choice.choices.append(QString::fromLatin1(row.entry));
    const QString name = QString::fromLatin1(row.name);
    choice.suggestion = matchStatus && profileType == row.type ? name : QStringLiteral("Suggest ") + name;
    return choice;
}

}  // namespace zv::peaks
