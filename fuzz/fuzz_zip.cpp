// Fuzz target: the bytes as a zip archive, unpacked by the zip utilities into a fresh folder of
// the fenced temporary folder, and imported as a settings package over a settings folder that
// holds a file of its own.  The first input byte chooses the road; the rest is the archive.
// Whatever the archive holds, nothing is written outside the destination (the fence would stop
// it, and the target checks the folders), a failed unpacking leaves the destination empty, a
// failed import leaves the old settings folder as it was, and no limit is passed: every finding
// is an abort, a sanitizer report or a libFuzzer limit.
#include "FuzzSupport.h"

#include "SmartSystem/CAppInfo.h"
#include "Configuration/CImportExportSettings.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CQLXZipUtils.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Small limits keep an input cheap; the checks are the same at any size.
ZipExtractionLimits FuzzLimits()
{
    ZipExtractionLimits limits;
    limits.maxTotalBytes = qint64(4) << 20;
    limits.ratioFloorBytes = qint64(256) << 10;
    limits.maxEntries = 64;
    return limits;
}

QByteArray Archive(const QList<QPair<QString, QByteArray>>& entries)
{
    const QString path = zvfuzz::TempFolder() + QStringLiteral("seed.zip");
    QFile::remove(path);
    {
        QuaZip zip(path);
        if (!zip.open(QuaZip::mdCreate))
            return {};
        for (const auto& [name, data] : entries) {
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
                return {};
            file.write(data);
            file.close();
        }
        zip.close();
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteSeeds(const QString& folder)
{
    const QByteArray ini = "[General]\nLevel=3\nName=seed\n";
    zvfuzz::WriteSeed(folder, QStringLiteral("unpack"), QByteArray(1, '\0') + Archive({{"a.txt", "alpha"},
                                                                                      {"sub/b.txt", "beta"}}));
    zvfuzz::WriteSeed(folder, QStringLiteral("settings"), QByteArray(1, '\1') + Archive({{"Zorvane.ini", ini}}));
    zvfuzz::WriteSeed(folder, QStringLiteral("bulky"),
                      QByteArray(1, '\0') + Archive({{"zeros.bin", QByteArray(300000, '\0')}}));
}

[[noreturn]] void Finding(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

void Unpack(const QString& archive)
{
    const QString outer = zvfuzz::FreshFolder(QStringLiteral("unpack"));
    const QString destination = outer + QStringLiteral("/inner");
    QDir().mkpath(destination);
    QString error;
    const bool unpacked = CQLXZipUtils::ExtractArchive(archive, destination, &error, FuzzLimits());
    const QStringList outerTree = zvfuzz::FolderTree(outer);
    for (const QString& entry : outerTree)
        if (entry != QStringLiteral("inner") && !entry.startsWith(QStringLiteral("inner/")))
            Finding("an entry was written outside the destination", entry);
    if (!unpacked && zvfuzz::FolderTree(destination).size() > 0)
        Finding("a failed unpacking left files behind", zvfuzz::FolderTree(destination).join(QLatin1Char(',')));
    if (!unpacked && error.isEmpty())
        Finding("a failed unpacking gave no reason", archive);
    qint64 total = 0;
    for (const QString& entry : zvfuzz::FolderTree(destination))
        total += QFileInfo(destination + QLatin1Char('/') + entry).size();
    if (total > FuzzLimits().maxTotalBytes)
        Finding("the unpacked bytes passed the limit", QString::number(total));
}

void Import(const QString& archive)
{
    const QString base = zvfuzz::FreshFolder(QStringLiteral("import"));
    const QString shared = base + QStringLiteral("/Shared/");
    QDir().mkpath(shared);
    {
        QFile old(shared + QStringLiteral("old.ini"));
        if (old.open(QIODevice::WriteOnly))
            old.write("[General]\nold=1\n");
    }
    CAppInfo info;
    info.SetArg(CAppInfo::kAppSettingsPath, base + QStringLiteral("/user/"));
    info.SetArg(CAppInfo::kAppSharedSettingsPath, shared);
    info.SetArg(CAppInfo::kAppShortName, QStringLiteral("Zorvane"));
    treetest::CTestRoot root;
    root.answers.insert(treetest::kApplicationRequestBase + 7, qulonglong(reinterpret_cast<quintptr>(&info)));
    auto* manager = new CImportExportSettings(QStringLiteral("Manage Settings"), QString());
    root.AddChild(manager);
    const bool imported = manager->ImportSettingsFile(archive);
    if (!imported) {
        if (zvfuzz::FolderTree(shared) != QStringList{QStringLiteral("old.ini")})
            Finding("a failed import did not put the old settings back",
                    zvfuzz::FolderTree(shared).join(QLatin1Char(',')));
        if (manager->GetLastError().isEmpty())
            Finding("a failed import gave no reason", archive);
    }
}

}  // namespace

ZORVANE_FUZZ_INITIALIZE(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const zvfuzz::InputScope input;
    const QByteArray bytes = zvfuzz::InputBytes(data, size, 1);
    const QString archive = zvfuzz::WriteTempFile(QStringLiteral("input.zip"), bytes);
    if (data[0] & 1)
        Import(archive);
    else
        Unpack(archive);
    return 0;
}
