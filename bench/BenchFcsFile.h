#pragma once
// Float list-mode FCS files for benchmarks, written once in the build folder.
//
// The file is FCS 3.1 with big-endian 32-bit floats: one TEXT segment of the keywords below, the
// DATA segment of the events and no ANALYSIS.  The events are a block of whole events (already
// big-endian) repeated until the count is reached, so a file of ten million events costs the
// memory of its block only.  $SPILLOVER holds the spill matrix over the named detectors.

#include "mathematics/CMatrix.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zvbench {

struct FcsFloatFile
{
    qint64 events = 0;
    QStringList shortNames;  // $PnN, one a parameter
    double range = 262144;   // every $PnR
    QStringList spillNames;  // the detectors of the spill matrix (none: no $SPILLOVER)
    CMatrix<double> spill;
};

// Big-endian bytes of the floats.
QByteArray BigEndianFloats(const float* values, qsizetype count);

// Writes the file unless one at least as large as its data is already there; false when it
// could not be written.  block holds whole events (a multiple of 4 x parameters bytes).
bool WriteFcsFloatFile(const QString& path, const FcsFloatFile& layout, const QByteArray& block);

}  // namespace zvbench
