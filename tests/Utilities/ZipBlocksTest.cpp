// Packing with worker threads: the same archive bytes for every thread count, the entries of the
// streaming packer in its order, and the contents back whole, a file past the in-memory size
// included.

#include "Utilities/CQLXZipUtils.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <map>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below the folder by its relative path, with its bytes.
std::map<QString, QByteArray> Contents(const QString& folder)
{
    std::map<QString, QByteArray> found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        found[QDir(folder).relativeFilePath(path)] = ReadFile(path);
    }
    return found;
}

QByteArray Pattern(qint64 size, int seed)
{
    QByteArray bytes(size, '\0');
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (qint64 i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Half predictable, half noise: deflate has work to do and gains something.
        bytes[i] = (i & 1) ? char(state >> 24) : char(i / 7);
    }
    return bytes;
}

TEST(ZipBlocks, EveryThreadCountWritesTheSameArchive)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("Method.zvm");
    for (int i = 0; i < 11; ++i)
        WriteFile(source + QStringLiteral("/FCS Files/Original/tube%1.fcs").arg(i), Pattern(20000 + 7919 * i, i));
    WriteFile(source + "/Graphics/empty.svg", QByteArray());
    WriteFile(source + "/Batch System/BatchSystem.zbv", "batch");
    WriteFile(source + "/.hidden", "not packed");
    QDir().mkpath(source + "/Reports");
    // Past the in-memory size: streamed between the blocks.
    // Past the in-memory size: streamed between the blocks (a short pattern repeated: quick to
    // deflate, far from a zip bomb's ratio).
    WriteFile(source + "/FCS Files/big.fcs", Pattern(1 << 14, 99).repeated(4096 + 1));

    QByteArray first;
    for (const int threads : {1, 2, 8}) {
        QString zip = dir.filePath(QStringLiteral("m%1.zip").arg(threads));
        QString error;
        ASSERT_TRUE(CQLXZipUtils::CreateArchive(source, zip, true, &error, {}, false, threads)) << error.toStdString();
        const QByteArray bytes = ReadFile(zip);
        if (first.isEmpty())
            first = bytes;
        EXPECT_EQ(bytes, first) << threads << " threads";
    }

    // The contents come back whole, without the hidden file; the streaming packer's archive holds
    // the same entries.
    std::map<QString, QByteArray> expected = Contents(source);
    expected.erase(".hidden");
    for (const int threads : {0, 8}) {
        QString zip = dir.filePath(QStringLiteral("m%1.zip").arg(threads));
        if (threads == 0) {
            ASSERT_TRUE(CQLXZipUtils::CreateArchive(source, zip, true, nullptr, {}, false, 0));
        }
        const QString out = dir.filePath(QStringLiteral("out%1").arg(threads));
        ASSERT_TRUE(QDir().mkpath(out));
        QString error;
        ASSERT_TRUE(CQLXZipUtils::ExtractArchive(zip, out, &error)) << threads << ": " << error.toStdString();
        EXPECT_TRUE(Contents(out) == expected) << threads;
        EXPECT_TRUE(QFileInfo(out + "/Reports").isDir());
    }
}

}  // namespace
