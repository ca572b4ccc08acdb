#pragma once
// How the state groups (regions, gates, cluster states and identifiers) and the histograms reach
// the rest of the engine: the engine is their parent, the packet they size and fill is the one it
// reads into (its store "SmartListModeName" or the packet made current) and the other groups are
// its children by name.  A group
// outside an engine (a test's bare group) reaches nothing and every lookup answers null.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

class CDumbObject;
class CLMGroup;
class CRCGroup;
class CSmartListMode;

namespace zv::lm {

inline const QString kStoreName = QStringLiteral("SmartListModeName");
inline const QString kRegionStateGroupName = QStringLiteral("RegionStateGroup");
inline const QString kGateStateGroupName = QStringLiteral("GateStateGroup");
inline const QString kClusterStateGroupName = QStringLiteral("ClusterStateGroup");
inline const QString kClusterIDGroupName = QStringLiteral("ClusterIDGroup");

// The current packet of the engine that owns the object (its own store unless another packet was
// made current); for a parent that is no engine its child "SmartListModeName"; null without.
CSmartListMode* EngineStore(const CDumbObject* member);
// The worker count of the engine that owns the object for its passes over rows; 1 outside an
// engine.
qint32 EngineWorkers(const CDumbObject* member);
// A sibling group of the object by name; null when absent or not a list-mode group.
CLMGroup* EngineGroup(const CDumbObject* member, const QString& name);
// Sets the update flag of the sibling group when it exists.
void MarkGroupForUpdate(const CDumbObject* member, const QString& name);

}  // namespace zv::lm
