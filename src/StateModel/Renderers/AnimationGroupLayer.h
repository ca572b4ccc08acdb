#pragma once
// What the two-parameter and model-graph animation layers share: the resolution of a running
// animation group (an argument packet of the cell type) into a membership rule of the profile
// animation's scan, the state window under the cell type's two state-index markers, the means of
// a measurement at a state, and the stamping of many dots into one image.
//
// A group's indices ("Animate Group ID", "Animate Additional Group ID", "Cluster Offset",
// "Animation Column") are checked against the packet's groups and columns before any scan; an
// index out of range selects nothing.  The dots are kept and drawn by AnimationDots.  GUI thread.

#include "StateModel/Renderers/ProfileAnimationKernel.h"

#include <QtGui/QColor>

#include <array>

class CDataTransfer;
class CSmartListMode;
class CZV_CellType;
class CZV_CellTypeParameter;
class CTransformation;

namespace zv::animationlayers {

// A column of a group of the packet; absent for a group or column that does not exist.
zv::profileanimation::Column GroupColumn(CSmartListMode* packet, qint32 group, qint32 column);

// Which of the profile animation's rules a group names, with the packet's columns filled in.
// rule.cellTypeId is the group's "Animate CellType ID" (the cell type's identifier when absent).
// full: the two-parameter layer's rules (node, column value, bit, 64-bit value with stage,
// cluster with stage, bit pair); otherwise the model graph's (cluster with stage, bit).  False
// when the group selects nothing.
bool ResolveGroup(const CDataTransfer& group, CSmartListMode* packet, qint32 ownCellTypeId, bool full,
                  zv::profileanimation::MembershipRule& rule);

// The group's "Animate Color" (a colour or an 0xAARRGGBB word; opaque black when absent).
QColor GroupColor(const CDataTransfer& group);

// The states under the low and high markers (percent) on a table of `rows` states:
// round(v x rows / 100), at most rows - 1.  False when the window is empty (one state) or covers
// the whole progression, or without rows.
bool WindowStates(qint32 low, qint32 high, qint32 rows, qint32& first, qint32& second);

// The mean of the profile at a state: "Mean Data" the per-state table's measured mean, otherwise
// the model's mean.  second is the second branch's value of a branched profile (the first value
// when it has none).  False when a table is missing, busy or too short.
bool StateMean(CZV_CellType* cellType, CZV_CellTypeParameter* profile, qint32 state, bool meanData, double& first,
               double& second);

// What an axis's TransformedToScale2 depends on: the low transformed value, the factor and the
// low end of the second scale range.
std::array<double, 3> ScaleMap(const CTransformation& axis);

}  // namespace zv::animationlayers
