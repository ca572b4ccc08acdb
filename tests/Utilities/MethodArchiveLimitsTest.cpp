// The limits of unpacking a method archive: gigabytes allowed, but never the volume's free space
// less its reserve, and an archive past them refused before anything is written.

#include "Utilities/CQLXZipUtils.h"
#include "Utilities/ZipExtractionLimits.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

struct ProbeGuard
{
    explicit ProbeGuard(qint64 free)
    {
        ZipExtractionLimits::SetFreeSpaceProbe([free](const QString&) { return free; });
    }
    ~ProbeGuard() { ZipExtractionLimits::SetFreeSpaceProbe({}); }
};

TEST(MethodArchiveLimits, TheVolumesFreeSpaceDecides)
{
    struct Case
    {
        qint64 free;
        qint64 allowed;
    };
    const Case cases[] = {
        {-1, 0},                                  // unknown: nothing
        {100 * kMiB, 0},                          // below the reserve
        {256 * kMiB + 1000, 1000},                // the reserve is kept
        {qint64(5) << 30, (qint64(5) << 30) - 256 * kMiB},  // an ordinary method of gigabytes fits
        {qint64(4) << 40, qint64(1) << 40},       // never more than 1 TiB
    };
    for (const Case& c : cases) {
        ProbeGuard probe(c.free);
        const ZipExtractionLimits limits = ZipExtractionLimits::MethodArchive(QStringLiteral("/anywhere"));
        EXPECT_EQ(limits.maxTotalBytes, c.allowed) << c.free;
        EXPECT_EQ(limits.maxEntries, 100000);
        EXPECT_EQ(limits.maxRatio, ZipExtractionLimits().maxRatio);
        EXPECT_EQ(limits.ratioFloorBytes, ZipExtractionLimits().ratioFloorBytes);
    }
    // Without a probe the real volume answers: the temporary folder has some room.
    QTemporaryDir dir;
    EXPECT_GT(ZipExtractionLimits::MethodArchive(dir.path() + QStringLiteral("/not/made/yet")).maxTotalBytes, 0);
}

TEST(MethodArchiveLimits, AnArchivePastTheFreeSpaceIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Method.zvm"));
    ASSERT_TRUE(QDir().mkpath(source + QStringLiteral("/FCS Files")));
    {
        QFile file(source + QStringLiteral("/FCS Files/a.fcs"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64 * 1024, 'x'));
    }
    QString zip = dir.filePath(QStringLiteral("Method.zip"));
    QString error;
    ASSERT_TRUE(CQLXZipUtils::CreateArchive(source, zip, true, &error)) << error.toStdString();

    const QString target = dir.filePath(QStringLiteral("Copy.zvm"));
    ASSERT_TRUE(QDir().mkpath(target));
    {
        ProbeGuard probe(256 * kMiB + 1000);
        EXPECT_FALSE(CQLXZipUtils::ExtractArchive(zip, target, &error, ZipExtractionLimits::MethodArchive(target)));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(QDir(target).isEmpty());
    }
    {
        ProbeGuard probe(256 * kMiB + 10 * kMiB);
        EXPECT_TRUE(CQLXZipUtils::ExtractArchive(zip, target, &error, ZipExtractionLimits::MethodArchive(target)))
            << error.toStdString();
        EXPECT_EQ(QFile(target + QStringLiteral("/FCS Files/a.fcs")).size(), 64 * 1024);
    }
}

}  // namespace
