#pragma once
// What an expression profile keeps between its automatic profile-type choice and its fitting
// passes (not saved): the peak list with the suggestion and menu texts made from it, the two
// peak finders, the state-aware peak choice, and the count of classification runs the fitting
// asked for.  Shared by the profile's layout, choice, fitting and refinement files, with the
// small helpers they have in common.

#include "StateModel/Profiles/PeakLogic.h"
#include "mathematics/CSplinesAndPolys.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class CDumbObject;
class CZV_CellTypeMap;
class CZV_CellTypeParameter;
class CSmartMinimization;

struct CZV_ProfileFitState
{
    zv::ProfilePeakList peaks;
    QString suggestion;
    QStringList choices;
    double separationScore = 0;
    double meanTravel = 0;
    // The finder of the whole histogram and the finder of one group of states.
    CSplinesAndPolys wholeFinder;
    CSplinesAndPolys stateFinder;
    // While set, the distance of a point's State to a peak's states counts in the peak choice.
    bool stateAwareChoice = false;
    // Classification runs asked for by the fitting since the profile was made.
    qint64 classifications = 0;
    // The function data of the state-index minimisation: the expected and the observed events
    // per state, refreshed after every classification (the minimiser keeps their addresses).
    std::vector<double> expectedPerState;
    std::vector<double> observedPerState;
};

namespace zv::profilefit {

// The model document above the profile, or null.
CZV_CellTypeMap* ModelOf(const CZV_CellTypeParameter* profile);
// The model document's minimiser ("SmartMinimization"), or null.
CSmartMinimization* MinimizerOf(CZV_CellTypeMap* model);
// Shows the text in the application's status bar when there is one.
void ShowStatus(CDumbObject* from, const QString& text);

// The application's nested busy section for the lifetime of the object.
class BusySection
{
public:
    explicit BusySection(CDumbObject* from);
    ~BusySection();
    BusySection(const BusySection&) = delete;
    BusySection& operator=(const BusySection&) = delete;

private:
    CDumbObject* m_from;
};

}  // namespace zv::profilefit
