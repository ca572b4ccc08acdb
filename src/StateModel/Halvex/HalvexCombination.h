#pragma once
// One combination of normal, low and high markers over the included measurements of a Halvex
// analysis, as the included-measurements container lists it for every degree (the number of its
// abnormal markers).  Records are values: the readers (the degrees, the normal adjustment, the
// event pass and the painting) copy what they need.

#include <QtCore/QString>

#include <map>
#include <vector>

struct CZV_HalvexCombination
{
    // One abnormal marker in measurement order (the all-normal combination may carry one grey
    // marker): the colour of its expression profile (0xAARRGGBB) and whether it is high.
    struct Marker
    {
        quint32 colour = 0;
        bool high = false;
    };

    quint64 key = 0;           // sum of digit x 3^k over the measurements that take part
    QString name;              // the key in decimal: the Name of the combination's statistic
    double probability = 1.0;  // chance that a normal event shows the combination
    QString label;             // letter and sign per abnormal marker, for example A+b-
    QString letters;           // the same letters without signs, for example Ab
    bool active = true;        // false when the profile of an abnormal marker is switched off
    std::vector<Marker> markers;
};

// The combinations of one degree in ascending key order.
using CZV_HalvexCombinationMap = std::map<quint64, CZV_HalvexCombination>;
// One map per degree 0 .. n.
using CZV_HalvexCombinationList = std::vector<CZV_HalvexCombinationMap>;
