#pragma once
// The Halvex analysis of one cell type over its graph's two containers ("Halvex All Included
// Parameters" and "Halvex All Zones"), in the three data passes of the graph:
//   prepare:    BuildHalvexIncludedParameters, then BuildHalvexZones with its rebuild flag;
//   accumulate: AccumulateHalvexEvents over the model's packet;
//   finish:     FinishHalvexAnalysis, the graph's own finish, then CZV_HalvexAllZones::StoreValues.
// The graph owns the options and the per-measurement choices and passes them in; what the passes
// change of them (the two keys, the include switches) comes back for the graph to write and
// report.  Nothing here shows anything.  GUI thread, except the event loop, which runs on the
// classification's workers while the calling thread waits.

#include <QtCore/QString>

#include <vector>

class CAllInformation;
class CSmartListMode;
class CZV_CellType;
class CZV_CellTypeParameter;
class CZV_HalvexAllIncludedParameters;
class CZV_HalvexAllZones;

// The graph's options that the analysis reads.
struct CZV_HalvexOptions
{
    qint32 defaultMode = 0;             // HalvexMode: 0 high and low, 1 high only, 2 low only
    bool lock = false;                  // HalvexLockCombinationEvents
    double probabilityThreshold = 0.0;  // HalvexProbabilityThreshold; off below 1e-6 in size
    double pValue = 0.01;               // HalvexPValue
    bool normalAdjustment = true;       // HalvexNormalAdjustment
    bool sortPercents = true;           // HalvexSortPercents
    bool firstTime = true;              // HalvexFirstTime
};

// One per-measurement plot of the graph, in the graph's order.
struct CZV_HalvexMeasurementChoice
{
    CZV_CellTypeParameter* profile = nullptr;  // the plot's expression profile; null: passed over
    bool include = false;                       // PlotHalvexEnable
    qint32 mode = 3;                            // PlotHalvexMode: 3 "Default" takes the option's
    qint32 filter = 0;                          // PlotHalvexParameterFilter
};

// What the prepare pass of the included measurements found.
struct CZV_HalvexIncludeResult
{
    QString parameterKey;  // HalvexParameterKey to store
    QString filterKey;     // HalvexFilterKey to store
    bool rebuild = false;  // the stages must be built anew
    qint32 limit = 0;      // the most measurements enabled
    std::vector<qint32> switchedOn;   // choices whose include the pass switched on
    std::vector<qint32> switchedOff;  // choices switched off beyond the limit (a status message each)
};

// The status-bar text for a choice switched off beyond the limit: the profile's Name, then
// " plot had to be turned off because it exceeded " and the limit.
QString HalvexLimitMessage(const QString& profileName, qint32 limit);

// The information group of the graph: the cell type's Name, "_" and the host's name.
QString HalvexSectionName(const CZV_CellType* cellType, const QString& hostName);

// Refreshes the included measurements from the choices (include flags switched in place) and
// builds the combinations.  The stages are to be rebuilt when the number of stages or of active
// stages changed, an enabled measurement has no child yet, or the keys changed other than by a
// renamed measurement: the keys are compared as they read with the user names the measurements
// had, so a rename gives new keys but keeps every statistic.  With information, the two keys are
// published in the graph's group.
CZV_HalvexIncludeResult BuildHalvexIncludedParameters(CZV_CellType* cellType, CZV_HalvexAllIncludedParameters* included,
                                                      const CZV_HalvexAllZones* zones,
                                                      std::vector<CZV_HalvexMeasurementChoice>& choices,
                                                      const CZV_HalvexOptions& options,
                                                      const QString& storedParameterKey,
                                                      const QString& storedFilterKey,
                                                      CAllInformation* information = nullptr,
                                                      const QString& hostName = QString());

// Creates (rebuild) or sets up in place one Halvex stage per cell-type stage with its degrees
// 0 .. n; with lock, refreshed degrees keep their counts.
void BuildHalvexZones(CZV_CellType* cellType, CZV_HalvexAllZones* zones, CZV_HalvexAllIncludedParameters* included,
                      bool rebuild, bool lock);

// The event pass over the packet's used rows: counts every event of the cell type into its stage
// and, while "Total" is inactive, into "Total", and writes its code into the "ClusterIDs" column
// clusterColumn.  The rows run in 16 fixed chunks on `threads` workers (the "Parallel
// Processing" choice when below 1); counts and codes are the same for any count.  False when it
// counted nothing: lock on, a missing container, stage "Total", "StateIndex" or (with the
// threshold) "ChiSquare", a column out of the packet, or a packet that cannot be locked.
bool AccumulateHalvexEvents(CZV_CellType* cellType, CZV_HalvexAllIncludedParameters* included,
                            CZV_HalvexAllZones* zones, CSmartListMode* packet, qint32 clusterColumn,
                            const CZV_HalvexOptions& options, qint32 threads = 0);

// Totals, normal adjustment and significance, percents and sorting, and the information entries
// (all statistics while fewer than 200 combinations were entered).  Answers the number of shown
// combinations; -1 (nothing done) without both containers or without an included measurement.
qint32 FinishHalvexAnalysis(CZV_HalvexAllZones* zones, const CZV_HalvexAllIncludedParameters* included,
                            const CZV_HalvexOptions& options, CAllInformation* information,
                            const QString& sectionName);
