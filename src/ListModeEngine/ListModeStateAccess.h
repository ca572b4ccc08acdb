#pragma once
// How the state groups (regions, gates, cluster states and identifiers) and the histograms reach
// the rest of the engine without depending on the engine class: the engine is their parent, its
// store is its child "SmartListModeName" and the other groups are its children by name.  A group
// outside an engine (a test's bare group) reaches nothing and every lookup answers null.

#include <QtCore/QString>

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

// The store of the engine that owns the object; null outside an engine.
CSmartListMode* EngineStore(const CDumbObject* member);
// A sibling group of the object by name; null when absent or not a list-mode group.
CLMGroup* EngineGroup(const CDumbObject* member, const QString& name);
// Sets the update flag of the sibling group when it exists.
void MarkGroupForUpdate(const CDumbObject* member, const QString& name);

}  // namespace zv::lm
