#pragma once
// What one unpacking of a zip archive may bring onto the disk.  An archive past any limit is
// refused before anything is written, from the sizes its directory claims; an entry that then
// unpacks to more than it claimed is damaged and undoes the whole unpacking.  Each kind of
// archive sets its own limits: a settings package holds a few small text files, a method archive
// far more.

#include <QtCore/QtGlobal>

struct ZipExtractionLimits
{
    // Bytes of all entries together, unpacked.
    qint64 maxTotalBytes = qint64(1) << 30;
    // Unpacked bytes per packed byte of one entry, for entries of at least ratioFloorBytes
    // (smaller files of one repeated byte pack far better than this and are harmless).
    double maxRatio = 250.0;
    qint64 ratioFloorBytes = qint64(16) << 20;
    // File and folder entries.
    int maxEntries = 10000;

    // A settings package: the settings folder's few files.
    static ZipExtractionLimits SettingsPackage()
    {
        ZipExtractionLimits limits;
        limits.maxTotalBytes = qint64(64) << 20;
        limits.ratioFloorBytes = qint64(1) << 20;
        limits.maxEntries = 1000;
        return limits;
    }
};
