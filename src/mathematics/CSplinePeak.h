#pragma once
// One Gaussian peak of a histogram: a candidate found on a smoothed histogram, with its fit and
// its verdict, or an accepted peak.  Positions and widths are in channels, heights and areas in
// counts.

#include <QtCore/QString>

#include <cstdint>

class CSplinePeak
{
public:
    CSplinePeak() = default;
    // Copies every field except the owner's marks (merged, parameter status, SD used), which
    // start cleared in the copy.
    CSplinePeak(const CSplinePeak& other);
    CSplinePeak& operator=(const CSplinePeak&) = delete;
    virtual ~CSplinePeak() = default;

    // Absorbs another record, the areas acting as weights.  Nothing happens when other is null or
    // its area is not positive.  With weighted set the SD is the area-weighted mean, otherwise the
    // smaller of the two.
    void Merge(const CSplinePeak* other, bool weighted);
    // True when other's one-SD interval lies within this record's one-SD interval.
    bool Contains(const CSplinePeak& other) const;
    // The area as a percentage of total; nothing changes when total is not positive.
    void SetPercent(double total);

    bool m_bFiltered = false;        // rejected by the tests
    bool m_bMerged = false;          // set by an owner after merging this record into another
    uint32_t m_nParamStatus = 0;     // owner's status code
    bool m_bSDUsed = false;          // owner's flag
    int m_nIndex = 0;                // position among the candidates or among the accepted peaks
    int m_nFirst = 0;                // channel window of the candidate or of its fit
    int m_nLast = 0;
    double m_dLocation = 0;          // Gaussian mean
    double m_dSD = 0;                // standard deviation
    double m_dHeight = 0;            // height in counts
    double m_dLogHeight = 0;         // spline value at the candidate's top (transformed scale)
    double m_dArea = 0;              // height x sqrt(2 pi) x SD
    double m_dPercent = 0;           // area as a percentage of a total
    double m_dChiSquare = 0;         // goodness of the fit
    double m_dOwnerValue1 = 0;       // kept by an owner
    double m_dOwnerValue2 = 0;       // kept by an owner
    double m_dDeflection = 0;        // (height - base) x 100 / (height x SD)
    int m_nMinLocation = 0;          // range of (truncated) locations covered, widened by merges
    int m_nMaxLocation = 0;
    double m_dOwnerSignedValue = 0;  // kept by an owner
    QString m_strFilterInfo;         // reasons of rejection
};
