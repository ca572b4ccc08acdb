// Cancelling the choice of data set of a file with several: no error is shown (a cancel is no
// damaged file) and the file that was open before stays open with the data set it had.
#include "ErrorHandling/CAllErrors.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "support/FcsFixture.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;
using Answer = CScriptedPromptService::Answer;
using Kind = CScriptedPromptService::Kind;

FcsDataSetPlan Plan(const QByteArray& system)
{
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::ListModeKeywords(2, 3, "I", {16, 16});
    plan.keywords.append({"$SYS", system});
    plan.data = FcsFixture::IntegerData({{1, 2}, {3, 4}, {5, 6}}, {16, 16}, {1, 2});
    return plan;
}

struct Files
{
    QTemporaryDir folder;
    QString single = folder.filePath("single.fcs");
    QString several = folder.filePath("several.fcs");
    CSmartObject root{"Root", QString()};
    CFCSFileManager* manager = new CFCSFileManager("FCS_FM", "File management system");

    Files()
    {
        EXPECT_TRUE(FcsFixture::WriteFile(single, {Plan("single")}));
        EXPECT_TRUE(FcsFixture::WriteFile(several, {Plan("first"), Plan("second"), Plan("third")}));
        root.AddChild(manager);
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowMessageBox,
                                                CPropertyManager::kSilent);
    }
    bool Open(const QString& path, qint32 dataSet)
    {
        manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, dataSet, CPropertyManager::kSilent);
        return manager->OpenFile(path);
    }
    QString System() const
    {
        const CFCSDataSet* current = manager->GetCurrentDataSet();
        return current ? current->GetTextKeywords()->GetKeywordValue("$SYS") : QStringLiteral("<none>");
    }
};

int Count(CScriptedPromptGuard& prompts, Kind kind)
{
    int n = 0;
    for (const CScriptedPromptService::Prompt& prompt : prompts->Prompts())
        n += prompt.kind == kind ? 1 : 0;
    return n;
}

TEST(FcsDataSetChoice, ACancelledChoiceShowsNoErrorAndKeepsThePreviousFile)
{
    struct Case
    {
        const char* what;
        QString Files::*previous;  // null: no file open before
        qint32 previousDataSet;
        const char* system;        // the $SYS of the data set open afterwards
    };
    const Case cases[] = {
        {"after a file of one data set", &Files::single, -1, "single"},
        {"after the second data set of another file", &Files::several, 1, "second"},
        {"with no file open before", nullptr, -1, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files files;
        CScriptedPromptGuard prompts;
        QString previousPath;
        if (c.previous) {
            // A copy, so that the cancelled file is another one.
            previousPath = files.folder.filePath("previous.fcs");
            ASSERT_TRUE(QFile::copy(files.*(c.previous), previousPath));
            ASSERT_TRUE(files.Open(previousPath, c.previousDataSet));
        }
        prompts->ClearPrompts();
        prompts->Expect(Answer::Cancel());
        EXPECT_FALSE(files.Open(files.several, -1));
        EXPECT_EQ(Count(prompts, Kind::Dialog), 1) << "the choice was offered";
        EXPECT_EQ(Count(prompts, Kind::Message), 0) << "a cancel is reported as no error";
        EXPECT_EQ(files.manager->IsOpen(), c.previous != nullptr);
        EXPECT_EQ(files.System(), QString::fromLatin1(c.system));
        if (c.previous) {
            EXPECT_EQ(files.manager->GetStringProperty(CFCSFileManager::kFileNameKey), previousPath);
        }
    }
}

TEST(FcsDataSetChoice, AChoiceMadeAfterACancelOpensTheDataSetChosen)
{
    Files files;
    CScriptedPromptGuard prompts;
    prompts->Expect(Answer::Cancel());
    EXPECT_FALSE(files.Open(files.several, -1));
    ASSERT_TRUE(files.Open(files.several, 2));
    EXPECT_EQ(files.System(), QStringLiteral("third"));
    EXPECT_EQ(Count(prompts, Kind::Message), 0);
}

}  // namespace
