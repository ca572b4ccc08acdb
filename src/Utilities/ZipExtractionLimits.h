#pragma once
// What one unpacking of a zip archive may bring onto the disk.  An archive past any limit is
// refused before anything is written, from the sizes its directory claims; an entry that then
// unpacks to more than it claimed is damaged and undoes the whole unpacking.  Each kind of
// archive sets its own limits: a settings package holds a few small text files, a method archive
// far more.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>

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

    // What a method archive may hold wherever it is unpacked: at most 100 000 entries of at most
    // 1 TiB together, the ratio rule of the defaults.  Packing a method folder plans within these.
    static ZipExtractionLimits MethodArchiveContents();
    // A method archive unpacked into a folder of the volume that holds folder: gigabytes of FCS
    // files, but never more than that volume's free space less a reserve of 256 MiB (and at most
    // 1 TiB), at most 100 000 entries, the ratio rule of the defaults.  A volume whose free space
    // cannot be read (or is below the reserve) allows nothing.
    static ZipExtractionLimits MethodArchive(const QString& folder);

    // The free bytes of the volume that holds a path, -1 when unknown: QStorageInfo's answer
    // unless a test put another in place; an empty function puts it back.
    using FreeSpaceProbe = std::function<qint64(const QString& path)>;
    static void SetFreeSpaceProbe(FreeSpaceProbe probe);
    static qint64 FreeSpaceOf(const QString& path);
};
