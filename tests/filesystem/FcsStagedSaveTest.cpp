// The file manager saving the file it holds: the new file is staged beside it and the DATA copied
// straight from the held file while it is written.  A file saved over itself reads back the same
// data sets, a save that fails leaves the file byte for byte and the manager reading it as
// before, and nothing is left beside the file either way.
#include "ErrorHandling/CAllErrors.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FailingWrites.h"
#include "support/FcsFixture.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

// Two list-mode data sets of integer events, the second with an OTHER segment, which a save
// also copies from the held file.  The first one's DATA is firstEvents x 8 bytes.
QList<FcsDataSetPlan> TwoDataSets(qint64 firstEvents = 700)
{
    QList<FcsDataSetPlan> plans;
    for (int set = 0; set < 2; ++set) {
        const qint64 events = set == 0 ? firstEvents : 1000;
        FcsDataSetPlan plan;
        plan.keywords = FcsFixture::ListModeKeywords(3, events, "I", {16, 16, 32});
        QList<QList<quint64>> rows;
        for (qint64 e = 0; e < events; ++e)
            rows.append({quint64(e % 1000), quint64((7 * e + set) % 1024), quint64(e * e % 1000)});
        plan.data = FcsFixture::IntegerData(rows, {16, 16, 32}, {1, 2, 3, 4});
        if (set == 1)
            plan.otherSegments = {FcsFixture::PatternBytes(5000)};
        plans.append(plan);
    }
    return plans;
}

std::unique_ptr<CFCSFileManager> Manager()
{
    auto manager = std::make_unique<CFCSFileManager>(QStringLiteral("Manager"), QString());
    manager->CreateChildren();
    // Errors are shown as timed messages: headless, they only leave their code as the last error.
    manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowTimedMessage,
                                            CPropertyManager::kSilent);
    // A file of several data sets opens at its first one without asking.
    manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 0, CPropertyManager::kSilent);
    return manager;
}

// The events of every data set of the manager, through their DATA objects.
std::vector<zvtest::ReadPass> Events(CFCSFileManager& manager)
{
    std::vector<zvtest::ReadPass> passes;
    CAllFCSDataSets* list = manager.GetAllDataSets();
    for (qint32 i = 0; i < list->GetDataSetCount(); ++i) {
        auto* data = dynamic_cast<CFCSListData*>(list->GetDataSet(i)->GetData());
        passes.push_back(data ? zvtest::ReadAllEvents(data, false, false, true) : zvtest::ReadPass());
    }
    return passes;
}

void ExpectSameEvents(const std::vector<zvtest::ReadPass>& a, const std::vector<zvtest::ReadPass>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(a[i].events, 0);
        EXPECT_EQ(a[i].events, b[i].events);
        EXPECT_EQ(a[i].rows, b[i].rows);
    }
}

TEST(FcsStagedSave, AFileSavedOverItselfReadsTheSame)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("user.fcs");
    // DATA of 560 000 bytes is copied in several pieces, the first one ending inside it.
    ASSERT_TRUE(FcsFixture::WriteFile(path, TwoDataSets(70000)));
    const QStringList entries = zvtest::FolderEntries(folder.path());

    std::unique_ptr<CFCSFileManager> manager = Manager();
    ASSERT_TRUE(manager->OpenFile(path));
    const std::vector<zvtest::ReadPass> before = Events(*manager);
    const QByteArray other = FcsFixture::PatternBytes(5000);
    ASSERT_TRUE(zvtest::FileBytes(path).contains(other));

    // Twice: the second save reads its DATA from the file the first one wrote.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(manager->SaveFile(path), 0) << manager->GetAllErrors()->GetLastError();
        EXPECT_EQ(zvtest::FolderEntries(folder.path()), entries) << "a staging file was left";
        // The manager's data sets read the saved file.
        ExpectSameEvents(Events(*manager), before);

        std::unique_ptr<CFCSFileManager> reader = Manager();
        ASSERT_TRUE(reader->OpenFile(path));
        ExpectSameEvents(Events(*reader), before);
        CAllFCSDataSets* list = reader->GetAllDataSets();
        for (qint32 i = 0; i < list->GetDataSetCount(); ++i)
            EXPECT_EQ(list->GetDataSet(i)->GetTextKeywords()->GetKeywordValue("CRC_STATUS"), "OK") << i;
        EXPECT_TRUE(zvtest::FileBytes(path).contains(other)) << "the OTHER segment was lost";
    }
}

TEST(FcsStagedSave, AFailedSaveOverTheHeldFileKeepsItAndItsReader)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("user.fcs");
    ASSERT_TRUE(FcsFixture::WriteFile(path, TwoDataSets()));
    std::unique_ptr<CFCSFileManager> manager = Manager();
    std::vector<zvtest::ReadPass> expected;
    {
        ASSERT_TRUE(manager->OpenFile(path));
        expected = Events(*manager);
        manager->CloseFile();
    }

    // Each run opens the file as it is and saves it over itself.
    const auto save = [&] {
        manager->CloseFile();
        if (!manager->OpenFile(path))
            return false;
        const std::vector<zvtest::ReadPass> held = Events(*manager);
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kLastErrorKey, 0, CPropertyManager::kSilent);
        const bool saved = manager->SaveFile(path) == 0;
        if (!saved) {
            // The data sets still read the file the manager held.
            ExpectSameEvents(Events(*manager), held);
            EXPECT_GT(manager->GetAllErrors()->GetLastError(), 0);
        }
        return saved;
    };
    zvtest::ExpectFailedSavesKeepTheFile(path, save);

    std::unique_ptr<CFCSFileManager> reader = Manager();
    ASSERT_TRUE(reader->OpenFile(path));
    ExpectSameEvents(Events(*reader), expected);
}

TEST(FcsStagedSave, DataSetsLeftOutOfTheSaveLetGoOfTheFileTheyWereReadFrom)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("user.fcs");
    const QString target = folder.filePath("first only.fcs");
    ASSERT_TRUE(FcsFixture::WriteFile(path, TwoDataSets()));
    std::unique_ptr<CFCSFileManager> manager = Manager();
    ASSERT_TRUE(manager->OpenFile(path));
    const std::vector<zvtest::ReadPass> before = Events(*manager);
    CAllFCSDataSets* list = manager->GetAllDataSets();
    ASSERT_EQ(list->GetDataSetCount(), 2);
    list->GetDataSet(1)->SetBoolProperty(CFCSDataSet::kIncludeInExportKey, false, CPropertyManager::kSilent);

    ASSERT_EQ(manager->SaveFile(target), 0) << manager->GetAllErrors()->GetLastError();
    // The held file is gone; the left-out data set reads no file rather than the destroyed one.
    const QIODevice* device = list->GetDataSet(1)->GetData()->GetDevice();
    EXPECT_TRUE(device == nullptr || device == manager->GetDevice());
    auto* first = dynamic_cast<CFCSListData*>(list->GetDataSet(0)->GetData());
    ASSERT_NE(first, nullptr);
    const zvtest::ReadPass after = zvtest::ReadAllEvents(first, false, false, true);
    EXPECT_EQ(after.events, before[0].events);
    EXPECT_EQ(after.rows, before[0].rows);
    auto* second = dynamic_cast<CFCSListData*>(list->GetDataSet(1)->GetData());
    ASSERT_NE(second, nullptr);
    try {
        EXPECT_EQ(zvtest::ReadAllEvents(second, false, false, true).events, 0);
    } catch (int code) {
        EXPECT_GT(code, 0);
    }

    std::unique_ptr<CFCSFileManager> reader = Manager();
    ASSERT_TRUE(reader->OpenFile(target));
    EXPECT_EQ(reader->GetAllDataSets()->GetDataSetCount(), 1);
}

}  // namespace
