#pragma once
// The counting loop of the engine's histograms, apart from the collection: it walks the rows of
// one packet by their row-0 addresses and strides, keeps the rows whose gate bit is set (or all
// rows), and hands each row's transformed values to the histogram, which bins them.  With
// cluster colouring on, the row's first cluster identifier is looked up once per run of equal
// identifiers.  Nothing is allocated, looked up by name or locked inside the loop.

#include "Data/CData.h"

#include <QtCore/QtGlobal>

class CClusterEntry;

namespace zv::lm {

// The rows of one packet that a histogram reads.
struct HistogramRows
{
    const quint8* values = nullptr;  // the transformed floats of row 0
    qsizetype valueStride = 0;
    const quint8* gateBits = nullptr;  // the bit group of the gating region or gate; null: every row
    qsizetype gateStride = 0;
    qint32 gateColumn = 0;
    const quint8* clusterIds = nullptr;  // the unsigned 64-bit identifiers of row 0; null: no colouring
    qsizetype clusterStride = 0;
    qint32 rows = 0;
};

// The entry of a cluster identifier (made when missing); context is handed through.
using ClusterEntryLookup = CClusterEntry& (*)(void* context, quint64 identifier);

// Counts the rows into the histogram (CData::AccumulateEvent); the number of rows handed over.
qint64 FillHistogram(CData& histogram, const HistogramRows& rows, ClusterEntryLookup lookup = nullptr,
                     void* lookupContext = nullptr);

}  // namespace zv::lm
