#pragma once
// One entry of a vantage-point search's result heap: the position of a point in the tree's point
// list and its distance to the target.  Entries are ordered by distance alone.

#include <QtCore/QtGlobal>

struct CVpHeapItem
{
    qint32 item = 0;
    float distance = 0.0f;

    bool operator<(const CVpHeapItem& other) const { return distance < other.distance; }
};
