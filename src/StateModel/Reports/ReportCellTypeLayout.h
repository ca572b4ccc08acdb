#pragma once
// The arithmetic of a cell type's report page: the sizes of its objects as fractions of the page
// and how a band's candidate profiles become graphs.  Plain functions, free of widgets and of the
// object tree.
//
// Sizes.  W and H are the page's width and height in canvas pixels; every size is taken to the
// nearest whole pixel: the header label 0.98 W by 0.03 H, the band height B = 0.30 H, each of the
// two tables 0.25 W by B, a section label 0.72 W by 0.02 H, the square S = min(0.24 W, B) of a
// two-parameter or single-marker graph and the expression-profile graph 0.30 W by S.
//
// Pairs.  Candidates (positions 0 .. n - 1 of a band's flagged profiles) are taken in consecutive
// pairs, the first with the second, the third with the fourth; with an odd count above one the
// last is paired with the first; a lone candidate gets a one-parameter graph.

#include <QtCore/QSize>
#include <QtCore/QVector>

namespace zv::report {

struct CellTypePageSizes
{
    QSize header;
    qint32 band = 0;
    QSize table;
    QSize sectionLabel;
    QSize square;
    QSize profileGraph;
};

CellTypePageSizes CellTypePageSizesOf(const QSize& page);

// One graph of a band: the candidates on the X (first) and Y (second) axis; second -1 for a
// one-parameter graph of first.
struct BandGraph
{
    qint32 first = -1;
    qint32 second = -1;
    bool IsPair() const { return second >= 0; }
    bool operator==(const BandGraph& other) const = default;
};

// The graphs of a band of count candidates, in the order they are placed; none for no candidate.
QVector<BandGraph> PairCandidates(qint32 count);

}  // namespace zv::report
