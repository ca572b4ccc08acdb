// Writing data sets over a user's FCS file, against writes that fail: every failure is reported
// as a numbered error and leaves the old file as it was, with no staging or temporary file left.
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSSaveFile.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FailingWrites.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

TEST(FcsFailedSave, ADataSetWrittenOverAUsersFileKeepsItWhenAWriteFails)
{
    QTemporaryDir sourceFolder;
    QTemporaryDir userFolder;
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::ListModeKeywords(2, 3, "I", {16, 16});
    plan.data = FcsFixture::IntegerData({{1, 2}, {3, 4}, {5, 6}}, {16, 16}, {1, 2});
    const QString source = sourceFolder.filePath("source.fcs");
    ASSERT_TRUE(FcsFixture::WriteFile(source, {plan}));
    const QString target = userFolder.filePath("user.fcs");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("FCS3.0    the user's old file");
    }

    QStringList stagings;
    std::optional<int> code;
    const auto save = [&] {
        // The save file outlives the data set, whose DATA keeps it as its device.
        CFCSSaveFile file(target);
        std::unique_ptr<zvtest::OpenedFcs> opened = zvtest::OpenFcs(source);
        if (!opened)
            return false;
        code = zvtest::ThrownCode([&] {
            file.OpenStaging();
            stagings.append(file.fileName());
            CCytometerDictionary dictionary;
            opened->dataSet.WriteDataSet(true, &dictionary);
            opened->dataSet.WriteToDevice(&file, 0);
            file.Commit();
        });
        opened.reset();
        file.Discard();
        return !code && file.IsCommitted();
    };
    zvtest::ExpectFailedSavesKeepTheFile(target, save, [&](const QString&) {
        EXPECT_TRUE(code.has_value() && *code > 0) << "no numbered error";
        for (const QString& staging : std::as_const(stagings))
            EXPECT_FALSE(QFile::exists(staging)) << staging.toStdString();
    });
}

}  // namespace
