#pragma once
// The per-event inputs of a cell type's scoring, built once per packet: each event's intensity bin
// for every classifying profile (event-major int16, as the likelihood reads them) and whether the
// event passes the cell type's gate.
//
// The kernels read the packet's "Transformed" (or "GateStates") rows through a row-0 address and
// a stride, write only the rows [first, end) they are given, and allocate nothing, so that the
// caller can build disjoint row ranges on several threads; every row's result depends only on
// that row.

#include <QtCore/QtGlobal>

#include <cstddef>

namespace zv {

// One classifying profile's bins: the float column it reads (< 0: every event in bin 0), its
// NegativeNumberOffset and its MaxParamResolution (at least 1).
struct EventBinColumn
{
    qint32 column = -1;
    qint32 offset = 0;
    qint32 bins = 1;
};

// bins[r * count + j] := IntensityBin(float `columns[j].column` of row r, offset, bins) for every
// row r in [first, end) and j < count; rows start at row0 + r * stride.
void FillEventBins(const quint8* row0, std::ptrdiff_t stride, const EventBinColumn* columns, qint32 count,
                   qint32 first, qint32 end, qint16* bins);

// pass[r] := bit `column` of row r (bit column mod 8 of byte column div 8) for r in [first, end).
void FillGatePasses(const quint8* row0, std::ptrdiff_t stride, qint32 column, qint32 first, qint32 end,
                    quint8* pass);

}  // namespace zv
