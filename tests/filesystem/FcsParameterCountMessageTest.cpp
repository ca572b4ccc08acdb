// A $PAR the reader refuses: the box the user sees says which numbers of parameters are read,
// whatever the refused value (none, too few, more than the data set can describe).
#include "ErrorHandling/CAllErrors.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCSFileManager.h"
#include "support/FcsFixture.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;
using Kind = CScriptedPromptService::Kind;

const QString kRange = QStringLiteral("from %1 to %2, and no more than the number of keywords of the data set").arg(1).arg(CAllFCSParameters::kMaxParameters);

FcsDataSetPlan PlanWithParameterCount(const QByteArray& count)
{
    FcsDataSetPlan plan;
    // Float data: the bytes of an event do not depend on each parameter's $PnB, so the count itself
    // is what the reader checks first.
    plan.keywords = FcsFixture::ListModeKeywords(2, 3, "F", {32, 32});
    for (auto& pair : plan.keywords)
        if (pair.first == "$PAR")
            pair.second = count;
    plan.data = FcsFixture::FloatData({{1, 2}, {3, 4}, {5, 6}}, false);
    return plan;
}

// Opens the file as the application does; the message boxes it showed.
QList<CScriptedPromptService::Prompt> Open(const QString& path, bool* opened)
{
    CScriptedPromptGuard prompts;
    CSmartObject root{"Root", QString()};
    auto* manager = new CFCSFileManager("FCS_FM", "File management system");
    root.AddChild(manager);
    manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowMessageBox,
                                            CPropertyManager::kSilent);
    *opened = manager->OpenFile(path);
    QList<CScriptedPromptService::Prompt> boxes;
    for (const CScriptedPromptService::Prompt& prompt : prompts->Prompts())
        if (prompt.kind == Kind::Message)
            boxes.append(prompt);
    return boxes;
}

TEST(FcsParameterCount, ARefusedCountNamesTheRangeThatIsRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char* what;
        QString path;  // a file written here from the count, or one read in place
        QByteArray count;
    };
    const QString found = QStringLiteral(ZORVANE_FCS_CORPUS "/../hostile-inputs/fcs-PAR100000-bare.fcs");
    QList<Case> cases = {
        {"100000 with two parameters described", folder.filePath("many.fcs"), "100000"},
        {"0", folder.filePath("none.fcs"), "0"},
        {"-3", folder.filePath("negative.fcs"), "-3"},
        {"no number", folder.filePath("letters.fcs"), "many"},
    };
    if (QFile::exists(found))
        cases.append({"the found file of $PAR 100000", found, QByteArray()});
    else
        GTEST_LOG_(INFO) << found.toStdString() << " is absent: not checked";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.count.isNull()) {
            ASSERT_TRUE(FcsFixture::WriteFile(c.path, {PlanWithParameterCount(c.count)}));
        }
        bool opened = true;
        const QList<CScriptedPromptService::Prompt> boxes = Open(c.path, &opened);
        EXPECT_FALSE(opened);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("$PAR contains an illegal number of parameters")))
            << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(kRange)) << boxes[0].text.toStdString();
        EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("<=0"))) << "the refused value may be above the range";
    }
}

}  // namespace
