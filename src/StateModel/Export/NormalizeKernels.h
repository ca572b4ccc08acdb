#pragma once
// The arithmetic of the normalisation, apart from its object: the natural order of measurement
// names, the candidate measurements under duplicate display names, and the mapping of a column of
// linear values from the display scale under one VLog beta to the same display position under
// another.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstddef>
#include <vector>

class CTransformation;

namespace zv::normalize {

// Natural order: runs of digits compared as numbers, letters without regard to case.
bool NaturalLess(const QString& a, const QString& b);

// The display names sorted naturally (a stable sort), and for each sorted name the index of the
// first entry of names with that display name.
struct Candidates
{
    QStringList sortedNames;
    std::vector<int> firstIndex;
};
Candidates SortCandidates(const QStringList& names);

// Maps count linear values: from onto its display scale, then back from that scale to linear
// values through to; with either transformation missing the values are copied.  in and out may
// be the same array.
void MapColumn(const CTransformation* from, const CTransformation* to, const double* in, double* out,
               std::size_t count);
double MapValue(const CTransformation* from, const CTransformation* to, double value);

}  // namespace zv::normalize
