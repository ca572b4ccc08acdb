// Saves over a user's good file on a real file system that is full to the last byte, nearly full
// (less free than the file needs) or mounted read-only.  Every save road takes its own way,
// headless (FullDiskSaveRoad.h): the batch file, the automatic batch save after a step, a page
// export, the saved objects of a canvas, a page image, the model document, a report PDF put in
// place, the model's data exported, a proxy model and a method's acquisition template.  Each must report the failure, keep the old file byte for byte, leave nothing beside
// it, and name the file and the cause once where the user looks: in a box (or the failing
// command's message) for a save the user asked for, in the status bar and the log for an
// automatic one.
//
// Small files matter most: their bytes wait in the device's buffer until the commit, so a commit
// that did not look at the flush renamed an empty or cut file over the good one.

#include "support/FullDiskSaveRoad.h"

#include "support/SmallFileSystem.h"
#include "Utilities/CReplacingFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using fulldisk::CSaveRoad;
using fulldisk::Shown;

// Large enough for every road's good file and the filler's first blocks; small enough to fill
// at once.
constexpr qint64 kFileSystemKilobytes = 300;

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

enum class Space { Full, NearlyFull, ReadOnly };

struct Case
{
    const char* road;
    Space space;
    bool automatic;  // the user did not ask for the save: no box, the status bar and the log
    bool small;      // the road's file fits in the device's buffer (the files that were lost)
    std::function<std::unique_ptr<CSaveRoad>()> make;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.road << (c.space == Space::Full ? "/Full" : c.space == Space::NearlyFull ? "/NearlyFull" : "/ReadOnly");
}

std::vector<Case> Cases()
{
    struct Road
    {
        const char* name;
        bool automatic;
        bool small;
        std::function<std::unique_ptr<CSaveRoad>()> make;
    };
    const Road roads[] = {
        {"BatchFile", false, true, fulldisk::MakeBatchFileRoad},
        {"BatchBackground", true, true, fulldisk::MakeBatchBackgroundRoad},
        {"PageExport", false, true, fulldisk::MakePageExportRoad},
        {"SavedObjects", false, true, fulldisk::MakeSavedObjectsRoad},
        {"PageImage", false, true, fulldisk::MakePageImageRoad},
        {"ModelDocument", false, false, fulldisk::MakeModelDocumentRoad},
        {"ReportPdf", false, true, fulldisk::MakeReportPdfRoad},
        {"ModelDataExport", false, false, fulldisk::MakeModelDataExportRoad},
        {"ProxyModel", false, false, fulldisk::MakeProxyModelRoad},
        {"AcquisitionTemplate", false, true, fulldisk::MakeAcquisitionTemplateRoad},
    };
    std::vector<Case> cases;
    for (const Road& road : roads) {
        for (const Space space : {Space::Full, Space::NearlyFull, Space::ReadOnly})
            cases.push_back({road.name, space, road.automatic, road.small, road.make});
    }
    return cases;
}

class FullDiskSave : public ::testing::TestWithParam<Case>
{
};

TEST_P(FullDiskSave, TheOldFileStaysAndTheMessageNamesTheFileAndTheCause)
{
    const Case& c = GetParam();
    zvtest::CSmallFileSystem disk(kFileSystemKilobytes);
    if (!disk.Skipped().isEmpty())
        GTEST_SKIP() << disk.Skipped().toStdString();

    std::unique_ptr<CSaveRoad> road = c.make();
    const QString target = disk.FilePath(road->FileName());
    road->Change();
    ASSERT_TRUE(road->Save(target)) << "the good file on the empty file system";
    const QByteArray old = Bytes(target);
    // The nearly full case leaves a page or two free: the file must need more than that, and the
    // small roads must stay within the device's buffer to show the fault they are here for.
    ASSERT_GT(old.size(), 2 * zvtest::CSmallFileSystem::kPage) << "the road's file is too small for the nearly full case";
    if (c.small) {
        ASSERT_LT(old.size(), 16 * 1024) << "the road's file no longer fits in the device's buffer";
    }
    road->Change();

    switch (c.space) {
    case Space::Full:
        ASSERT_TRUE(disk.Fill(0));
        break;
    case Space::NearlyFull:
        // One page less than the old file takes: the new one, no smaller, does not fit.
        ASSERT_TRUE(disk.Fill(int((old.size() + zvtest::CSmallFileSystem::kPage - 1) / zvtest::CSmallFileSystem::kPage) - 1));
        break;
    case Space::ReadOnly:
        ASSERT_TRUE(disk.MakeReadOnly());
        break;
    }
    const QStringList entries = Entries(disk.Path());

    EXPECT_FALSE(road->Save(target)) << "the save reported success";
    EXPECT_TRUE(Bytes(target) == old) << "the old file changed: " << Bytes(target).size() << " bytes of " << old.size();
    EXPECT_EQ(Entries(disk.Path()), entries) << "a temporary file was left";

    const QString name = QDir::toNativeSeparators(target);
    const QString cause = c.space == Space::ReadOnly
                              ? QStringLiteral("%1 could not be written: the folder %2 cannot be written.")
                                    .arg(name, QDir::toNativeSeparators(disk.Path()))
                              : QStringLiteral("%1 could not be written: the device is full.").arg(name);
    const Shown shown = road->LastShown();
    if (c.automatic) {
        EXPECT_TRUE(shown.boxes.isEmpty()) << shown.boxes.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(shown.statusBar.contains(cause)) << shown.statusBar.toStdString();
        ASSERT_EQ(shown.logLines.size(), 1) << shown.logLines.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(shown.logLines.first().contains(cause)) << shown.logLines.first().toStdString();
    } else {
        ASSERT_EQ(shown.boxes.size(), 1) << shown.boxes.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(shown.boxes.first().contains(cause)) << shown.boxes.first().toStdString();
        EXPECT_FALSE(shown.boxes.first().contains(QStringLiteral("other application"))) << shown.boxes.first().toStdString();
        for (const QString& line : shown.logLines)
            EXPECT_TRUE(line.contains(cause)) << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, FullDiskSave, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             const char* space = info.param.space == Space::Full         ? "Full"
                                                 : info.param.space == Space::NearlyFull ? "NearlyFull"
                                                                                         : "ReadOnly";
                             return std::string(info.param.road) + "_" + space;
                         });

// The one-call form that the small settings and text files of the program use (stage data, a
// fidelity table, a method's version file, splitter partitions, the compliance path).
TEST(FullDiskWriteWhole, KeepsTheOldFileAndGivesTheCause)
{
    zvtest::CSmallFileSystem disk(kFileSystemKilobytes);
    if (!disk.Skipped().isEmpty())
        GTEST_SKIP() << disk.Skipped().toStdString();
    const QString target = disk.FilePath(QStringLiteral("stages.txt"));
    const QByteArray old(6000, 'a');
    QString failure;
    ASSERT_TRUE(CReplacingFile::WriteWhole(target, old, &failure)) << failure.toStdString();
    ASSERT_TRUE(disk.Fill(0));

    EXPECT_FALSE(CReplacingFile::WriteWhole(target, QByteArray(7000, 'b'), &failure));
    EXPECT_TRUE(Bytes(target) == old) << Bytes(target).size() << " bytes of " << old.size();
    EXPECT_EQ(failure, QStringLiteral("%1 could not be written: the device is full.").arg(QDir::toNativeSeparators(target)));
}

}  // namespace
