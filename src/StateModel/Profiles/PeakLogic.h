#pragma once
// The peak logic of an expression profile over plain peak lists: how peaks found in histograms
// become the profile's peak list, how the peaks of groups of states are joined into runs along
// the state axis and arranged, how the list is cut down to the number of levels of a profile
// type, how a point value picks its peak, where the level points of step and level profiles go,
// and what the automatic profile-type choice offers and suggests.
//
// A profile's peak list holds CSplinePeak records, owned by the list.  The record's fields are
// used as follows (the finder's own meaning of a field is given in CSplinePeak.h):
//   m_dLocation       mean                    m_dSD, m_dHeight, m_dArea, m_dPercent as named
//   m_nMinLocation    first state             m_nMaxLocation    last state
//   m_nIndex          kind (0 primary, 1 secondary)
//   m_nParamStatus    claim kind: 0, or the peak finder that took the peak for a Param value
//   m_bSDUsed         taken for an SD value   m_bMerged         marked for deletion
//   m_bFiltered       the further mark that FindNearestPeak can skip
//   m_dOwnerValue1    separation score        m_dOwnerValue2    relative separation
//   m_dOwnerSignedValue  trend (height change along the peak's states)
//   m_strFilterInfo   note: why the peak was kept or merged
// CSplinePeak::Merge widens the first and last states, which is the merge these lists need.

#include "mathematics/CSplinePeak.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace zv {

using ProfilePeakList = std::vector<std::unique_ptr<CSplinePeak>>;

namespace peaks {

// Field access in the terms of the profile (see the table above).
inline double Mean(const CSplinePeak& p) { return p.m_dLocation; }
inline double SD(const CSplinePeak& p) { return p.m_dSD; }
inline double Area(const CSplinePeak& p) { return p.m_dArea; }
inline int First(const CSplinePeak& p) { return p.m_nMinLocation; }
inline int Last(const CSplinePeak& p) { return p.m_nMaxLocation; }
inline int Kind(const CSplinePeak& p) { return p.m_nIndex; }
inline int Claim(const CSplinePeak& p) { return int(p.m_nParamStatus); }
inline double Trend(const CSplinePeak& p) { return p.m_dOwnerSignedValue; }
inline void SetStates(CSplinePeak& p, int first, int last)
{
    p.m_nMinLocation = first;
    p.m_nMaxLocation = last;
}
inline void SetKind(CSplinePeak& p, int kind) { p.m_nIndex = kind; }
inline void SetClaim(CSplinePeak& p, int claim) { p.m_nParamStatus = quint32(std::max(0, claim)); }

constexpr int kPrimary = 0;
constexpr int kSecondary = 1;

// The profile keys that steer the peak logic.
struct PeakSettings
{
    double negativeThreshold = 1;     // PercentNegativeThreshold
    double meanDifferenceRatio = 0.4;  // MeanDifferenceRatio
};

// A peak made from the fields named (kind primary, no marks).
std::unique_ptr<CSplinePeak> MakePeak(double mean, double sd, double area, int first, int last, double height = 0,
                                      int kind = kPrimary);

// Adds a copy of the candidate with the states and its note to the list, or merges it into the
// previous peak; the peak that now stands last for the caller.
CSplinePeak* AddOrMergePeak(ProfilePeakList& list, const PeakSettings& settings, int firstState, int lastState,
                            const CSplinePeak& candidate, CSplinePeak* previous);
// Whether a secondary peak found over states a .. b earns a place beside the primaries; note
// says why.  A secondary that only repeats a primary's mean may give its area to that primary.
bool AcceptSecondaryPeak(ProfilePeakList& list, const PeakSettings& settings, int a, int b,
                         const CSplinePeak& secondary, QString& note);
// How well the peak stands apart from its nearest neighbour, weighted by its share of the area.
double PeakSeparation(const ProfilePeakList& list, const CSplinePeak& peak);
// The peak nearest to the mean (plus the distance to the state when it is 0 or more); null when
// none is nearer than 1000.  The excluded peak and, when asked, marked peaks are passed over.
CSplinePeak* FindNearestPeak(const ProfilePeakList& list, const CSplinePeak* excluded, double mean, double state,
                             bool skipMarked);
double TotalPeakArea(const ProfilePeakList& list);
// The sum of |mean(i) - mean(i - 1)| along the list.
double MeanTravel(const ProfilePeakList& list);
// Writes every peak's separation score and relative separation; their sum.
double UpdateSeparationScores(ProfilePeakList& list);
void SwapPeaks(ProfilePeakList& list, int i, int j);

// The two peak slots per state of a state-peak search.
struct StateSlots
{
    struct Slot
    {
        double mean = 0;
        double sd = 0;
        double area = 0;    // share of the group's area per state
        double height = 0;  // share of the group's height per state
    };
    struct State
    {
        int count = 0;
        Slot slot[2];
    };
    std::vector<State> states;
};

// Rebuilds the list from the states' slots: runs of states whose slot means stay within 1.5 of
// the run's mean become peaks (slot 0 primaries, slot 1 secondaries), then ArrangeStatePeaks.
bool FindStatePeakRuns(ProfilePeakList& list, const PeakSettings& settings, const StateSlots& perState);
// Sorts by first state, merges peaks that are both negative or contain one another, and makes
// neighbouring peaks' state ranges meet; the marked peaks go.  Always true.
bool ArrangeStatePeaks(ProfilePeakList& list, const PeakSettings& settings);

// The number of levels of a step or level profile type (0 for the other types).
int LevelCount(int profileType);
// Cuts the list down to the type's number of levels: the two closest neighbours merge when their
// means are less than 15 apart, else the unclaimed one nearer the middle goes.  Two empty peaks
// merge with equal weights.  True when the list changed.
bool MergePeaksToLevelCount(ProfilePeakList& list, int profileType);

// The value of a point taken from the list by a peak finder (1 Closest, 2 Dimmest, 3 Brightest,
// 4 Smallest, 5 Largest, 6 Tallest): the mean of the peak kept for a Param value (whose claim
// kind becomes the finder), its SD for an SD value (marked as used).  Peaks farther than range
// from the current value, the excluded one and, for the Closest finder, those already taken are
// passed over; with state 0 or more the state distance counts too.  found false and 0 when no
// peak is kept.
double ChoosePeakForValue(ProfilePeakList& list, int finder, bool isParameter, const CSplinePeak* excluded,
                          double current, double range, bool& found, double state);

// One State written by the level estimation: the point position and its value on the 0 .. 100
// axis.
struct LevelStateWrite
{
    int position = 0;
    double value = 0;
    bool operator==(const LevelStateWrite&) const = default;
};
// Where the inner points of step and level types go, from the peaks' shares of the events (and
// their states where the peaks were found per state).  states: the cell type's number of states,
// which turns peak states into the 0 .. 100 axis.  progressionMatched: the cell type has a
// matched progression; hasEvents: it has classified events.
std::vector<LevelStateWrite> LevelStateWrites(const ProfilePeakList& list, int profileType, bool progressionMatched,
                                              bool hasEvents, int states);

// The outcome of the automatic profile-type choice: the suggestion text and the menu texts.
struct ProfileChoice
{
    QString suggestion;
    QStringList choices;
};
// From the K peaks of a whole histogram (K at least 1).
ProfileChoice WholeHistogramChoice(int peakCount, bool matchStatus, int profileType);
// From the M peaks of the state runs; rising: the second peak's mean is not below the first's.
ProfileChoice StatePeakChoice(int peakCount, int maxProfileType, bool rising, bool matchStatus, int profileType);

}  // namespace peaks
}  // namespace zv
