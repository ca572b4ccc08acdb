#pragma once
// One pair of the symmetrisation: a row event, its partner and their symmetric similarity.  The
// pairs are taken in one total order, value descending, then row and partner ascending, so the
// table they build is the same whatever order the workers found them in.

#include <QtCore/QtGlobal>

struct CSymmetricPair
{
    qint32 row = 0;
    qint32 partner = 0;
    float value = 0.0f;

    // True when this pair is taken before the other.
    bool ComesBefore(const CSymmetricPair& other) const
    {
        if (value != other.value)
            return value > other.value;
        if (row != other.row)
            return row < other.row;
        return partner < other.partner;
    }
};
