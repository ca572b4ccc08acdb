#pragma once
// A node of a stage's statistics tree.  Each depth of the tree stands for one cluster-ID column of
// the packet (one Halvex graph), each node for one statistic of that graph (its combination key)
// or for the catch-all "X" (key -1).  After an analysis the tree counts the stage's events per
// combination, gives every node a share of the stage's state range in proportion to its count,
// and keeps at each leaf one binned histogram per measurement; data synthesis walks a synthesised
// event's state value down to a leaf and draws the event's measurement values from there.
//
// The tree reads its packet, column groups, measurement ranges and information object from one
// process-wide context that the stage's tree build writes; a stage builds, fills and closes its
// tree before the next stage's build overwrites the context.
//
// Children are held in key order (ascending, so "X" comes first); a node owns its children and
// its leaf accumulators.

#include "CompactListModeSystem/CRowColumn.h"
#include "mathematics/CNRPlus.h"

#include <QtCore/QString>

#include <map>
#include <memory>
#include <vector>

class CAllInformation;
class CRunningMedian;
class CSmartObject;

// What the last tree build found; read by every node of every tree.
struct CZV_ZoneStatContext
{
    CRowColumn::RowTable rows = nullptr;  // the model packet's locked row table
    qint32 clusterGroup = -1;             // index of its "ClusterIDs" group (64-bit keys)
    qint32 transformedGroup = -1;         // index of its "Transformed" group (32-bit floats)
    qint32 measurementCount = 0;          // measurements of the list-mode engine
    CSmartObject* transformedParams = nullptr;  // the engine's transformed parameters (ranges)
    CAllInformation* information = nullptr;
    // Halvex statistics bound by the builds of the current analysis: every build adds its own,
    // the registry of model maps sets it to 0 before the first build of an analysis.
    qint32 boundHalvexStatistics = 0;
};

class CZV_ZoneStat
{
public:
    // Bins of every leaf histogram.
    static constexpr int kLeafBins = 100;

    CZV_ZoneStat();
    CZV_ZoneStat(qint64 key, const QString& name);
    CZV_ZoneStat(const CZV_ZoneStat&) = delete;
    CZV_ZoneStat& operator=(const CZV_ZoneStat&) = delete;
    virtual ~CZV_ZoneStat();

    static CZV_ZoneStatContext& Context();

    // Counts 0, fraction 1, name "Zone Root", no children, level -1, no accumulators.  Key, low
    // and high stay.
    void Reset();
    // Adds the statistic (key, name) at the depth of cluster column level: a childless node takes
    // that level and the catch-all "X"; a node of that level gets (or has replaced) the child of
    // the key; any other node passes the call to each child in key order.
    void AddStatisticLevel(qint32 level, qint64 key, const QString& name);
    // The child of the key, made with zero counts, fraction 0, level -1 and key -1 when missing.
    CZV_ZoneStat& ChildForKey(qint64 key);
    // Every leaf gets one binned accumulator per measurement of the context.
    void CreateLeafAccumulators();
    // Counts the packet row down the tree (by the row's cluster keys, unknown keys to "X") and
    // adds its measurements to the leaf reached.
    void AccumulateEvent(qint32 row);
    // This node covers [low, high); its children share it in key order in proportion to their
    // counts (keeping their fractions while this node has counted nothing).  Leaves prepare their
    // accumulators for draws.
    void AssignStateRanges(double low, double high);
    // Publishes prefix_name_NumAnalyzed (or _NumSynthesized) and then each child's, highest key
    // first, with prefix_name as their prefix.
    void AddStatisticsKeywords(const QString& prefix, bool synthesized);
    // Walks stateValue down to a leaf (counting the synthesised event on the way) and writes one
    // draw per measurement into rows[row][group][i].  Nothing is written when no child holds the
    // value or the leaf's accumulators do not number count.
    void SynthesizeEventValues(qint32 row, qint32 count, double stateValue, CRowColumn::RowTable rows, qint32 group);

    qint32 GetAnalyzedCount() const { return m_analyzed; }
    qint32 GetSynthesizedCount() const { return m_synthesized; }
    double GetFraction() const { return m_fraction; }
    void SetFraction(double fraction) { m_fraction = fraction; }
    qint32 GetLevel() const { return m_level; }
    qint64 GetKey() const { return m_key; }
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    double GetLow() const { return m_low; }
    double GetHigh() const { return m_high; }
    const std::map<qint64, std::unique_ptr<CZV_ZoneStat>>& GetChildren() const { return m_children; }
    const std::vector<std::unique_ptr<CRunningMedian>>& GetLeafAccumulators() const { return m_accumulators; }

private:
    qint32 m_analyzed = 0;
    qint32 m_synthesized = 0;
    double m_fraction = 1.0;
    qint32 m_level = -1;
    qint64 m_key = -1;
    QString m_name;
    double m_low = 0.0;
    double m_high = 0.0;
    std::map<qint64, std::unique_ptr<CZV_ZoneStat>> m_children;
    std::vector<std::unique_ptr<CRunningMedian>> m_accumulators;
    CNRPlus m_random;
};
