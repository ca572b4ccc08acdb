#include "Utilities/ZipExtractionLimits.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStorageInfo>

#include <algorithm>

namespace {

ZipExtractionLimits::FreeSpaceProbe& Probe()
{
    static ZipExtractionLimits::FreeSpaceProbe probe;
    return probe;
}

constexpr qint64 kReserveBytes = qint64(256) << 20;
constexpr qint64 kMostMethodBytes = qint64(1) << 40;

}  // namespace

void ZipExtractionLimits::SetFreeSpaceProbe(FreeSpaceProbe probe) { Probe() = std::move(probe); }

qint64 ZipExtractionLimits::FreeSpaceOf(const QString& path)
{
    if (Probe())
        return Probe()(path);
    // The nearest existing folder decides the volume: the target is usually not made yet.
    QString existing = QFileInfo(path).absoluteFilePath();
    while (!existing.isEmpty() && !QFileInfo(existing).exists()) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing)
            break;
        existing = parent;
    }
    const QStorageInfo storage(existing);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

ZipExtractionLimits ZipExtractionLimits::MethodArchiveContents()
{
    ZipExtractionLimits limits;
    limits.maxTotalBytes = kMostMethodBytes;
    limits.maxEntries = 100000;
    return limits;
}

ZipExtractionLimits ZipExtractionLimits::MethodArchive(const QString& folder)
{
    ZipExtractionLimits limits = MethodArchiveContents();
    const qint64 free = FreeSpaceOf(folder);
    limits.maxTotalBytes = std::clamp(free - kReserveBytes, qint64(0), kMostMethodBytes);
    return limits;
}
