#pragma once
// List-mode FCS files for benchmarks, written in the build folder.
//
// The file has one TEXT segment of the keywords below, the DATA segment of the events (starting
// at an odd offset, which the HEADER gives as 0 and the keywords hold in 20 digits), eight zeros
// after it and no ANALYSIS.  The events are a block of whole big-endian events repeated until
// the count is reached, so a file of ten million events costs the memory of its block only.
// $SPILLOVER holds the spill matrix over the named detectors.

#include "mathematics/CMatrix.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace zvbench {

struct FcsListFile
{
    qint64 events = 0;
    QStringList shortNames;  // $PnN, one a parameter
    double range = 262144;   // every $PnR
    QByteArray dataType = "F";  // $DATATYPE
    qint32 bytesPerValue = 4;   // $PnB / 8
    QByteArray version = "FCS3.1";
    QStringList spillNames;  // the detectors of the spill matrix (none: no $SPILLOVER)
    CMatrix<double> spill;
};

// Big-endian bytes of the floats.
QByteArray BigEndianFloats(const float* values, qsizetype count);

// The bytes of the DATA segment.
qint64 FcsDataBytes(const FcsListFile& layout);
// Writes the file; false when it could not be written.  block holds whole events (a multiple of
// bytesPerValue x parameters bytes).
bool WriteFcsListFile(const QString& path, const FcsListFile& layout, const QByteArray& block);

}  // namespace zvbench
