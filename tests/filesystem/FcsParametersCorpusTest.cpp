// The parameter list over the shared corpus of real files, as the file manager opens them: every
// data set's list matches its own $PAR, $PnN, $PnB and $TOT keywords, as its instrument's
// dictionary left them.
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSParameter.h"
#include "support/FcsCorpus.h"
#include "support/FcsCorpusOpen.h"

#include <gtest/gtest.h>

namespace {

TEST(FcsParametersCorpus, ListsMatchTheirOwnKeywords)
{
    ZV_REQUIRE_FCS_CORPUS();
    int checked = 0;
    const QMap<QString, qint32> refused =
        zvtest::VisitCorpusDataSets([&](const zvtest::FcsCorpusRow& row, zvtest::OpenedCorpusFile&, CFCSDataSet& dataSet) {
            ++checked;
            const CFCSKeywords* text = dataSet.GetTextKeywords();
            const CAllFCSParameters* list = dataSet.GetParameters();
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->AreParametersUpdated());
            const int count = text->GetKeywordValue("$PAR").trimmed().toInt();
            EXPECT_EQ(list->GetParameterCount(), row.Value("$MODE") == "C" ? 2 : count);
            EXPECT_EQ(list->GetTotalNumberOfEvents(), text->GetKeywordValue("$TOT").trimmed().toInt());
            qint64 bytes = 0;
            for (int i = 0; i < list->GetParameterCount(); ++i) {
                const QString n = QString::number(i + 1);
                const QString shortName = text->GetKeywordValue("$P" + n + "N").trimmed();
                EXPECT_EQ(list->GetParameterAt(i)->GetShortName(), shortName.isEmpty() ? "Param_" + n : shortName) << i;
                bytes += text->GetKeywordValue("$P" + n + "B").trimmed().toInt() / 8;
            }
            EXPECT_EQ(list->GetNumBytesForAllParameters(), bytes);
        });
    EXPECT_EQ(refused, zvtest::CorpusRefusedFiles());
    EXPECT_GT(checked, 80);
}

}  // namespace
