// The parameter list over the shared corpus of real files: every sound data set's list matches
// its own $PAR, $PnN, $PnB and $TOT keywords.
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSParameter.h"
#include "support/FcsCorpus.h"
#include "support/ThrownCode.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

// Data sets that the standard dictionary reads: binary list or histogram data with keyword names
// as the standard spells them (blank-padded names are repaired by the instrument dictionaries).
bool IsSound(const zvtest::FcsCorpusRow& row)
{
    const QString notes = row.Value("notes");
    return QStringList({"L", "U", "C"}).contains(row.Value("$MODE"))
        && QStringList({"I", "F", "D"}).contains(row.Value("$DATATYPE")) && !notes.contains("unreadable")
        && !notes.contains("keyword names padded with blanks");
}

TEST(FcsParametersCorpus, ListsMatchTheirOwnKeywords)
{
    ZV_REQUIRE_FCS_CORPUS();
    QHash<QString, qint64> nextOffset;  // file -> offset of its next data set
    int checked = 0;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        if (!IsSound(row))
            continue;
        const QString name = row.Value("file");
        SCOPED_TRACE(name.toStdString() + " data set " + row.Value("dataset").toStdString());
        QFile file(zvtest::FcsCorpusPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const qint64 offset = nextOffset.value(name, 0);
        CFCSDataSet dataSet(row.Value("dataset").toInt() - 1);
        CCytometerDictionary dictionary;
        bool read = false;
        const std::optional<int> code = zvtest::ThrownCode([&] { read = dataSet.Read(&file, &dictionary, offset); });
        if (code || !read) {
            // Files the standard dictionary cannot take (a damaged HEADER, a missing $PnE that
            // only an instrument dictionary repairs) fail with a numbered error and leave the
            // list unread.
            EXPECT_TRUE(code.has_value() && *code > 0);
            EXPECT_FALSE(dataSet.GetParameters()->AreParametersUpdated());
            continue;
        }
        nextOffset[name] = offset + dataSet.GetNextDataSetOffset();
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
    }
    EXPECT_GT(checked, 50);
}

}  // namespace
