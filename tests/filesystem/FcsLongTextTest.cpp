// A TEXT segment of many thousands of keywords (fuzzing found files of this kind that took
// seconds to open): the file opens, the keyword list and the file manager's keyword section hold
// every keyword once, in the section's order, and the warning of a truncated DATA segment joins
// them without doubling the section.
#include "ErrorHandling/CAllErrors.h"
#include "Information/CAllInformation.h"
#include "Information/CInfoSection.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/SmartObjectTestSupport.h"
#include "Utilities/CScriptedPromptService.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FcsFixture.h"

#include <QtCore/QCollator>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

constexpr int kExtraKeywords = 20000;
constexpr qint64 kEvents = 10;
constexpr qint64 kMissingEvents = 3;

// Two 16-bit parameters, the usual keywords, then "X<n>" = "v<n>" for every n, and DATA that ends
// three events early.
QByteArray LongTextFile()
{
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::ListModeKeywords(2, kEvents, "I", {16, 16});
    for (int n = 0; n < kExtraKeywords; ++n)
        plan.keywords.append({"X" + QByteArray::number(n), "v" + QByteArray::number(n)});
    QList<QList<quint64>> rows;
    for (qint64 e = 0; e < kEvents; ++e)
        rows.append({quint64(e), quint64(3 * e)});
    plan.data = FcsFixture::IntegerData(rows, {16, 16}, {1, 2, 3, 4});
    QByteArray bytes = FcsFixture::Build(plan);
    bytes.chop(8 + 4 * kMissingEvents);  // the CRC field and three events of two 2-byte values
    return bytes;
}

TEST(FcsLongText, ThousandsOfKeywordsOpenIntoTheListAndTheKeywordSection)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long-text.fcs"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write(LongTextFile()), 0);
    }
    CScriptedPromptGuard prompts;
    treetest::CTestRoot root;
    auto* manager = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
    root.AddChild(manager);
    manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowNothing,
                                            CPropertyManager::kSilent);
    ASSERT_TRUE(manager->OpenFile(path));
    CFCSDataSet* dataSet = manager->GetCurrentDataSet();
    ASSERT_NE(dataSet, nullptr);

    const CFCSKeywords* keywords = dataSet->GetTextKeywords();
    const QStringList names = keywords->GetKeywordNames();
    EXPECT_EQ(names.size(), qsizetype(QSet<QString>(names.cbegin(), names.cend()).size()));
    for (int n : {0, 1, 9, 10, 12345, kExtraKeywords - 1}) {
        const QString name = QStringLiteral("X%1").arg(n);
        EXPECT_EQ(keywords->GetKeywordValue(name, QStringLiteral("<none>")), QStringLiteral("v%1").arg(n));
    }

    auto* section =
        dynamic_cast<CInfoSection*>(manager->GetFCSInformation()->FindSection(QStringLiteral("FCS Keywords")));
    ASSERT_NE(section, nullptr);
    // The collation of the section's sort: the default locale's, English for the C locale.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                             : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto unitNames = [&] {
        QStringList units;
        for (const CDumbObject* child : section->GetChildren())
            units.append(child->GetName());
        return units;
    };
    const auto expectSection = [&](const char* when) {
        SCOPED_TRACE(when);
        // Every keyword once, under its own name and found whatever the letter case.
        int wrong = 0;
        for (int n = 0; n < kExtraKeywords; ++n) {
            const CInformationUnit* unit = section->FindInformationUnit(QStringLiteral("x%1").arg(n));
            if (!unit || unit->GetName() != QStringLiteral("X%1").arg(n)
                || unit->GetPropertyValue(CDumbObject::kValueKey).toString() != QStringLiteral("v%1").arg(n))
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        const QStringList units = unitNames();
        EXPECT_EQ(units.size(), qsizetype(QSet<QString>(units.cbegin(), units.cend()).size()));
        EXPECT_GE(units.size(), qsizetype(kExtraKeywords));
        // Sorted by name ignoring case, digit runs as numbers.
        qsizetype unsorted = 0;
        for (qsizetype i = 1; i < units.size(); ++i)
            unsorted += collator.compare(units.at(i - 1), units.at(i)) > 0 ? 1 : 0;
        EXPECT_EQ(unsorted, 0);
    };
    expectSection("opened");
    const qsizetype opened = unitNames().size();

    // Reading the events finds the end of DATA early and adds the warning to the section.
    auto* list = dynamic_cast<CFCSListData*>(dataSet->GetData());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(zvtest::ReadAllEvents(list, false).events, kEvents - kMissingEvents);
    EXPECT_EQ(keywords->GetKeywordValue(QStringLiteral("FCS_READ_WARNING"), QString()),
              QStringLiteral("Truncated data detected, missing 3 events"));
    CInformationUnit* warning = section->FindInformationUnit(QStringLiteral("FCS_READ_WARNING"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetPropertyValue(CDumbObject::kValueKey).toString(),
              QStringLiteral("Truncated data detected, missing 3 events"));
    expectSection("after the truncated read");
    // The warning replaced the status "None" of the same name: the section did not grow.
    EXPECT_EQ(unitNames().size(), opened);

    manager->CloseFile();
}

}  // namespace
