#pragma once
// One node of the vantage-point tree, a plain record of the tree's flat node list: the position of
// its vantage point in the tree's point list, the radius (distance from the vantage point to the
// median point of the node's range) and the node indices of the inner subtree (nearer than the
// radius) and the outer subtree (at or beyond it), -1 for none.

#include <QtCore/QtGlobal>

struct CVpTreeNode
{
    qint32 item = 0;
    float radius = 0.0f;
    qint32 left = -1;
    qint32 right = -1;

    bool IsLeaf() const { return left == -1 && right == -1; }
    bool operator==(const CVpTreeNode&) const = default;
};
