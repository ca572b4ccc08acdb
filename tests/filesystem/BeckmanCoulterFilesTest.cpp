// Beckman Coulter files through the file manager: the second data set completed from the first
// as the file is opened, the write preparation when both data sets or only the second are
// written, and the FC 500, Gallios and Navios files of the shared corpus.
#include "ErrorHandling/CAllErrors.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CFCSOtherSegment.h"
#include "filesystem/CFCSSaveFile.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FcsCorpus.h"
#include "support/FcsFixture.h"
#include "support/ThrownCode.h"

#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

// A file manager of its own under a root object, with its errors kept silent.
struct Manager
{
    CSmartObject root{"Root", QString()};
    CFCSFileManager* manager = new CFCSFileManager("FCS_FM", "File management system");

    Manager()
    {
        root.AddChild(manager);
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, 0, CPropertyManager::kSilent);
    }
    bool Open(const QString& path, qint32 dataSet)
    {
        manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, dataSet, CPropertyManager::kSilent);
        return manager->OpenFile(path);
    }
    CAllFCSDataSets* List() const { return manager->GetAllDataSets(); }
    CFCSDataSet* DataSet(int index) const { return List()->GetDataSet(index); }
    QString Keyword(int index, const QString& name) const
    {
        return DataSet(index)->GetTextKeywords()->GetKeywordValue(name);
    }
    bool Has(int index, const QString& name) const
    {
        return DataSet(index)->GetTextKeywords()->FindKeyword(name) != nullptr;
    }
    // The dictionary recognition gives the data set.
    QString Family(int index) const
    {
        return manager->GetDictionaryKeywords()->SelectDictionary(DataSet(index))->GetName();
    }
    // The data sets marked for export written to the target through the write road; the error
    // code thrown, if any.
    std::optional<int> Write(const QString& target) const
    {
        return zvtest::ThrownCode([&] {
            List()->PrepareDataSetsForWrite();
            CFCSSaveFile file(target);
            file.OpenStaging();
            List()->WriteDataSets(&file);
            file.Commit();
        });
    }
    // Every event of the data set as doubles.
    zvtest::ReadPass Events(int index) const
    {
        auto* data = dynamic_cast<CFCSListData*>(DataSet(index)->GetData());
        return data ? zvtest::ReadAllEvents(data, true, false, true) : zvtest::ReadPass();
    }
};

// Names of the keywords of a data set that contain the text.
QStringList NamesContaining(const CFCSDataSet* dataSet, const QString& part)
{
    QStringList found;
    for (const QString& name : dataSet->GetTextKeywords()->GetKeywordNames()) {
        if (name.contains(part))
            found.append(name);
    }
    return found;
}

// A two-data-set FC 500 file: the first names the instrument, carries compensation, a comment and
// an acquisition protocol between TEXT and DATA; the second has neither $CYT nor $SYS, a
// compensation keyword of its own and a keyword whose name ends with _FCS2.
QList<FcsDataSetPlan> FC500File()
{
    QList<FcsDataSetPlan> plans;
    for (int i = 0; i < 2; ++i) {
        FcsDataSetPlan plan;
        plan.keywords = FcsFixture::ListModeKeywords(3, 4, "I", {16, 16, 16});
        for (auto& [name, value] : plan.keywords) {
            if (name == "$P1N")
                value = "FS";
            if (name == "$P2N")
                value = "SS";
            if (name == "$P3N")
                value = i == 0 ? "FL1 Log" : "FL1";
        }
        QList<QList<quint64>> rows;
        for (quint64 e = 0; e < 4; ++e)
            rows.append({e + 10 * quint64(i), 100 + e, 200 + e});
        plan.data = FcsFixture::IntegerData(rows, {16, 16, 16}, {1, 2, 3, 4});
        const auto add = [&plan](const char* name, const char* value) {
            plan.keywords.append(qMakePair(QByteArray(name), QByteArray(value)));
        };
        if (i == 0) {
            add("$CYT", "Cytomics FC 500");
            add("$SYS", "CXP");
            add("$COM", "first data set");
            add("$P1E", "0,0");
            add("$P3E", "4,1");
            add("$DFC3TO2", "5.5");
            add("$DFC2TO3", "3.25");
            add("@P1ADDRESS", "1A");
            add("@Acquisition Protocol Offset", "2500");
            // The protocol: blanks from 2500 up to DATA.
            plan.textStart = 256;
            plan.dataStart = 3000;
        } else {
            add("$COMP", "own");
            add("OWN_FCS2", "read from the file");
        }
        plans.append(plan);
    }
    return plans;
}

TEST(BeckmanCoulterFiles, SecondDataSetCompletedAndPreparedForWriting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fc500.lmd");
    ASSERT_TRUE(FcsFixture::WriteFile(path, FC500File()));
    Manager m;
    ASSERT_TRUE(m.Open(path, 1));
    EXPECT_EQ(m.Family(0), "FC500");
    EXPECT_EQ(m.Family(1), "FC500");
    const QList<CFCSConfigSection*> sections = m.DataSet(0)->GetConfig()->GetSections();
    ASSERT_EQ(sections.size(), 4);
    EXPECT_EQ(sections.at(3)->GetStart(), 2500);
    EXPECT_EQ(sections.at(3)->GetEnd(), 2999);
    EXPECT_EQ(m.DataSet(0)->GetOtherSegments()->GetChildCount(), 1);
    EXPECT_EQ(m.Keyword(1, "$P3N"), "FL1 Log");
    EXPECT_EQ(m.Keyword(1, "P3DISPLAY"), "LOG");
    EXPECT_EQ(m.Keyword(1, "P1DISPLAY"), "LIN");
    EXPECT_EQ(m.Keyword(1, "$DFC3TO2_FCS2"), "5.5");
    EXPECT_FALSE(m.Has(1, "$DFC2TO3_FCS2"));  // towards the last parameter: not copied
    EXPECT_EQ(m.Keyword(1, "$CYT_FCS2"), "Cytomics FC 500");
    EXPECT_EQ(m.Keyword(1, "@Acquisition Protocol Offset_FCS2"), "2500");
    // The parameters were read again with the merged names.
    EXPECT_EQ(m.DataSet(1)->GetParameters()->GetParameterCount(), 3);

    // The first data set is not changed by its own preparation; the second loses its copies
    // (a native keyword ending with _FCS2 stays) and keeps its compensation.
    m.manager->GetCytometerDictionary()->PrepareKeywordsForWrite();
    EXPECT_EQ(m.Keyword(0, "$COM"), "first data set");
    CCytometerDictionary* second = m.manager->GetDictionaryKeywords()->SelectDictionary(m.DataSet(1));
    second->PrepareKeywordsForWrite();
    EXPECT_TRUE(NamesContaining(m.DataSet(1), "_FCS2") == QStringList{"OWN_FCS2"});
    EXPECT_FALSE(m.Has(1, "$CYT"));
    EXPECT_EQ(m.Keyword(1, "$COMP"), "own");
    EXPECT_EQ(m.Keyword(0, "$COM"), "first data set");
}

TEST(BeckmanCoulterFiles, TenBitWidthsOf1024ChannelsReadAsMaskedSixteenBitWords)
{
    // Both data sets declare 10 bits for 1024 channels and store two bytes per value, the high
    // bits of which hold other things: the repair runs before the widths are checked, so neither
    // data set is refused and both keep their numbers.
    QList<FcsDataSetPlan> plans = FC500File();
    for (FcsDataSetPlan& plan : plans) {
        for (auto& [name, value] : plan.keywords) {
            const bool parameterKeyword = name.startsWith("$P") && name != "$PAR";
            if (parameterKeyword && name.endsWith("B"))
                value = "10";
            if (parameterKeyword && name.endsWith("R"))
                value = "1024";
        }
        plan.data.clear();
        for (quint64 e = 0; e < 4; ++e)
            plan.data += FcsFixture::IntegerData({{0xFC00 | e, 0x8400 | (100 + e), 0x0400 | (200 + e)}},
                                                 {16, 16, 16}, {1, 2, 3, 4});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("fc500-10bit.lmd");
    ASSERT_TRUE(FcsFixture::WriteFile(path, plans));
    for (const qint32 index : {0, 1}) {
        SCOPED_TRACE(index);
        Manager m;
        CScriptedPromptGuard prompts;
        m.manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowMessageBox,
                                                  CPropertyManager::kSilent);
        const bool opened = m.Open(path, index);
        QStringList shown;
        for (const CScriptedPromptService::Prompt& prompt : prompts->Prompts())
            shown << prompt.title + QStringLiteral(": ") + prompt.text;
        ASSERT_TRUE(opened) << shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(shown.isEmpty()) << shown.join(QStringLiteral(" | ")).toStdString();
        ASSERT_EQ(m.List()->GetDataSetCount(), 2) << "no data set was refused";
        EXPECT_EQ(m.DataSet(index)->GetDataSetIndex(), index);
        EXPECT_EQ(m.Keyword(index, "$P1B"), "16");
        EXPECT_FALSE(m.DataSet(index)->GetTextKeywords()->FindKeyword("$P1B")->IsNative());
        const zvtest::ReadPass pass = m.Events(index);
        ASSERT_EQ(pass.events, 4);
        ASSERT_EQ(pass.rows.size(), 4u);
        for (int e = 0; e < 4; ++e) {
            EXPECT_EQ(pass.rows[size_t(e)][0], double(e)) << "event " << e;
            EXPECT_EQ(pass.rows[size_t(e)][1], double(100 + e)) << "event " << e;
            EXPECT_EQ(pass.rows[size_t(e)][2], double(200 + e)) << "event " << e;
        }
    }
}

TEST(BeckmanCoulterFiles, WritingOnlyTheSecondDataSetKeepsAnEmptiedFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fc500.lmd");
    ASSERT_TRUE(FcsFixture::WriteFile(path, FC500File()));
    Manager m;
    ASSERT_TRUE(m.Open(path, 1));
    const zvtest::ReadPass before = m.Events(1);
    ASSERT_EQ(before.events, 4);
    m.DataSet(0)->SetBoolProperty(CFCSDataSet::kIncludeInExportKey, false, CPropertyManager::kSilent);
    const QString target = dir.filePath("second.lmd");
    EXPECT_EQ(m.Write(target), std::nullopt);

    Manager written;
    ASSERT_TRUE(written.Open(target, 1));
    ASSERT_EQ(written.List()->GetDataSetCount(), 2);
    // The first: one event, the Kaluza comment, the protocol, and its other keywords gone.
    EXPECT_EQ(written.Keyword(0, "$TOT"), "1");
    EXPECT_EQ(written.Keyword(0, "$COM"), "Empty Dataset for Kaluza Compatability");
    EXPECT_EQ(written.DataSet(0)->GetConfig()->GetSection(CFCSConfig::DATA)->GetLength(), 6);
    EXPECT_EQ(written.Keyword(0, "@P1ADDRESS"), "1A");
    EXPECT_FALSE(written.Has(0, "$DFC1TO2"));
    EXPECT_FALSE(written.Has(0, "$SYS"));
    EXPECT_EQ(written.Events(0).events, 1);
    ASSERT_EQ(written.DataSet(0)->GetConfig()->GetSections().size(), 4);
    EXPECT_EQ(written.DataSet(0)->GetConfig()->GetSections().at(3)->GetLength(), 500);
    // The second: its copies back under their own names, the compensation kept as ORIGINAL_DFC,
    // no $COMP, the protocol too, and its events unchanged.
    EXPECT_EQ(written.Keyword(1, "$CYT"), "Cytomics FC 500");
    EXPECT_EQ(written.Keyword(1, "$SYS"), "CXP");
    EXPECT_EQ(written.Keyword(1, "ORIGINAL_DFC3TO2"), "5.5");
    EXPECT_TRUE(NamesContaining(written.DataSet(1), "$COMP").isEmpty());
    EXPECT_TRUE(written.Has(1, "@Acquisition Protocol Offset"));
    ASSERT_EQ(written.DataSet(1)->GetConfig()->GetSections().size(), 4);
    EXPECT_EQ(written.DataSet(1)->GetConfig()->GetSections().at(3)->GetLength(), 500);
    EXPECT_EQ(written.Events(1).rows, before.rows);
    EXPECT_EQ(written.Family(1), "FC500");
}

// --- The corpus -----------------------------------------------------------------------------------

QString CorpusFile(const QString& name)
{
    for (const QString& file : zvtest::FcsCorpusFiles()) {
        if (file.section('/', -1) == name)
            return zvtest::FcsCorpusPath(file);
    }
    return QString();
}

TEST(BeckmanCoulterCorpus, CytomicsFC500)
{
    ZV_REQUIRE_FCS_CORPUS();
    const QString path = CorpusFile("coulter.lmd");
    ASSERT_FALSE(path.isEmpty());
    QTemporaryDir dir;
    Manager m;
    ASSERT_TRUE(m.Open(path, 1));
    ASSERT_EQ(m.List()->GetDataSetCount(), 2);
    EXPECT_EQ(m.Family(0), "FC500");
    EXPECT_EQ(m.Family(1), "FC500");
    const QList<CFCSConfigSection*> sections = m.DataSet(0)->GetConfig()->GetSections();
    ASSERT_EQ(sections.size(), 4);
    EXPECT_EQ(sections.at(3)->GetStart(), 298208);
    EXPECT_EQ(sections.at(3)->GetEnd(), 363601);
    // FL1 Log and FL1 Lin share a target: only the common merge.
    EXPECT_EQ(m.Keyword(1, "$CYT_FCS2"), "Cytomics FC 500");
    EXPECT_EQ(m.Keyword(1, "$SYS_FCS2"), "CXP");
    EXPECT_TRUE(m.Has(1, "@Acquisition Protocol Offset_FCS2"));
    EXPECT_TRUE(NamesContaining(m.DataSet(1), "$DFC").isEmpty());
    EXPECT_FALSE(m.Has(1, "P1DISPLAY"));
    const zvtest::ReadPass before = m.Events(1);
    EXPECT_EQ(before.events, 18110);

    m.DataSet(0)->SetBoolProperty(CFCSDataSet::kIncludeInExportKey, false, CPropertyManager::kSilent);
    const QString target = dir.filePath("second.lmd");
    ASSERT_EQ(m.Write(target), std::nullopt);
    Manager written;
    ASSERT_TRUE(written.Open(target, 1));
    ASSERT_EQ(written.List()->GetDataSetCount(), 2);
    EXPECT_EQ(written.Keyword(0, "$TOT"), "1");
    EXPECT_EQ(written.Events(0).events, 1);
    EXPECT_EQ(written.Keyword(0, "$COM"), "Empty Dataset for Kaluza Compatability");
    EXPECT_TRUE(written.Has(0, "@Acquisition Protocol Offset"));
    EXPECT_EQ(written.DataSet(0)->GetConfig()->GetSections().size(), 4);
    EXPECT_EQ(written.Keyword(1, "$CYT"), "Cytomics FC 500");
    EXPECT_EQ(written.Keyword(1, "$SYS"), "CXP");
    EXPECT_TRUE(NamesContaining(written.DataSet(1), "$COMP").isEmpty());
    EXPECT_TRUE(NamesContaining(written.DataSet(1), "_FCS2").isEmpty());
    const zvtest::ReadPass after = written.Events(1);
    EXPECT_EQ(after.events, before.events);
    EXPECT_EQ(after.sums, before.sums);
}

TEST(BeckmanCoulterCorpus, GalliosAndNavios)
{
    ZV_REQUIRE_FCS_CORPUS();
    {
        const QString path = CorpusFile("Beckman Coulter - Gallios.LMD");
        ASSERT_FALSE(path.isEmpty());
        Manager m;
        ASSERT_TRUE(m.Open(path, 1));
        ASSERT_EQ(m.List()->GetDataSetCount(), 2);
        EXPECT_EQ(m.Family(0), "GALLIOS\\NAVIOS");
        EXPECT_EQ(m.Family(1), "GALLIOS\\NAVIOS");
        const QList<CFCSConfigSection*> sections = m.DataSet(0)->GetConfig()->GetSections();
        ASSERT_EQ(sections.size(), 4);
        EXPECT_EQ(sections.at(3)->GetStart(), 338652);
        EXPECT_EQ(sections.at(3)->GetEnd(), 355545);
        const QStringList names = {"FS INT LIN", "SS INT LIN", "FL1 INT LOG", "FL2 INT LOG", "TIME"};
        for (int n = 1; n <= names.size(); ++n) {
            EXPECT_EQ(m.Keyword(1, QStringLiteral("$P%1N").arg(n)), names.at(n - 1));
        }
        EXPECT_EQ(m.Events(1).events, 26383);
    }
    {
        // The protocol offset lies beyond the end of this file: no section.
        const QString path = CorpusFile("fcs1_cleaned.lmd");
        ASSERT_FALSE(path.isEmpty());
        Manager m;
        ASSERT_TRUE(m.Open(path, 0));
        EXPECT_EQ(m.Family(0), "GALLIOS\\NAVIOS");
        EXPECT_EQ(m.Keyword(0, "@Acquisition Protocol Offset").toLongLong(), 722356);
        EXPECT_EQ(QFileInfo(path).size(), 704367);
        EXPECT_EQ(m.DataSet(0)->GetConfig()->GetSections().size(), 3);
        EXPECT_EQ(m.Events(0).events, 50000);
    }
}

}  // namespace
