// The list of the data sets of a file: the $NEXTDATA chain and its breaks, keywords taken over
// from another data set, the choice of the data set to open, keyword search and reset.
#include "Information/CAllDescriptiveInformation.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "Utilities/CScriptedPromptService.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/CThesaurus.h"
#include "filesystem/CThesaurusItem.h"
#include "support/FcsCorpus.h"
#include "support/FcsFixture.h"
#include "support/FileManagerStandIn.h"
#include "support/ThrownCode.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace {

using zvtest::FcsDataSetLayout;
using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;
using zvtest::FcsKeywordPairs;

// A list-mode data set of two 16-bit parameters and `events` events, with extra keywords.
FcsDataSetPlan Plan(qint64 events, const FcsKeywordPairs& extra = {})
{
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::ListModeKeywords(2, events, "I", {16, 16});
    plan.keywords.append(extra);
    QList<QList<quint64>> rows;
    for (qint64 e = 0; e < events; ++e)
        rows.append({quint64(e), quint64(2 * e)});
    plan.data = FcsFixture::IntegerData(rows, {16, 16}, {1, 2, 3, 4});
    return plan;
}

// The list as the file manager holds it, over a file in memory.
struct ListUnderManager
{
    CAllFCSDataSets* list = new CAllFCSDataSets(CDictionaryKeywords::DataSetListName(), "Manages all the data sets");
    CFileManagerStandIn manager{true, list};
    QBuffer buffer;

    void Open(const QByteArray& bytes)
    {
        buffer.close();
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
    }
    CFCSDataSet* Read() { return list->ReadDataSets(&buffer, manager.Recognition()); }
    QString Keyword(int dataSet, const char* name) const
    {
        return list->GetDataSet(dataSet)->GetTextKeywords()->GetKeywordValue(name);
    }
};

// Three data sets with the descriptive keywords and a keyword of their own each.
QByteArray ThreeDataSets(QList<FcsDataSetLayout>* layout = nullptr)
{
    return FcsFixture::Build({Plan(3, {{"$SYS", "System A"}, {"$DATE", "01-JAN-2020"}, {"ONLY1", "one"}}),
                              Plan(4, {{"$SYS", "System B"}, {"$DATE", "02-JAN-2020"}}),
                              Plan(5, {{"$SYS", "System C"}, {"ONLY3", "three"}})},
                             layout);
}

TEST(FcsDataSetList, MadeWithOneDataSetTheUserCannotDelete)
{
    CAllFCSDataSets list(CDictionaryKeywords::DataSetListName(), "Manages all the data sets");
    EXPECT_EQ(list.GetDataSetCount(), 0);
    EXPECT_EQ(zvtest::ThrownCode([&] { list.ResetDataSets(); }), 7);
    EXPECT_EQ(zvtest::ThrownCode([&] { list.ReadDataSets(nullptr, nullptr); }), 7);

    list.CreateChildren();
    list.CreateChildren();
    ASSERT_EQ(list.GetDataSetCount(), 1);
    EXPECT_EQ(list.GetDataSet(0)->GetName(), "Dataset 1");
    EXPECT_EQ(list.GetDataSet(0)->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(list.GetStringProperty(CAllFCSDataSets::kDataSetDescriptiveKeywordsKey), "FCS_VERSION,$SYS,$DATE");
    EXPECT_FALSE(list.AreAllDataSetsRead());
    EXPECT_TRUE(list.GetBoolProperty(CSmartObject::kCreateChildEnabledKey));
    EXPECT_EQ(zvtest::ThrownCode([&] { list.GetDataSet(1); }), 7);
    EXPECT_EQ(zvtest::ThrownCode([&] { list.GetDataSet(-1); }), 7);

    // Data sets the user adds are deletable only when the list allows it.
    std::unique_ptr<CDumbObject> kept(list.CreateChild());
    EXPECT_EQ(kept->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(kept->GetName(), "Dataset 2");
    list.SetBoolProperty(CAllFCSDataSets::kAllowUserDeleteDatasetKey, true, CPropertyManager::kSilent);
    std::unique_ptr<CDumbObject> deletable(list.CreateChild());
    EXPECT_NE(deletable->GetIntProperty(CDumbObject::kUserDeletableKey), 0);

    std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(CAllFCSDataSets::s_classId));
    EXPECT_NE(dynamic_cast<CAllFCSDataSets*>(made.get()), nullptr);
}

TEST(FcsDataSetList, ReadsChainsOfOneTwoAndThreeDataSets)
{
    for (int count = 1; count <= 3; ++count) {
        SCOPED_TRACE(count);
        QList<FcsDataSetPlan> plans;
        for (int i = 0; i < count; ++i)
            plans.append(Plan(10 + i));
        QList<FcsDataSetLayout> layout;
        const QByteArray bytes = FcsFixture::Build(plans, &layout);

        ListUnderManager file;
        file.Open(bytes);
        CScriptedPromptGuard prompts;
        CFCSDataSet* first = file.Read();
        ASSERT_EQ(first, file.list->GetDataSet(0));
        ASSERT_EQ(file.list->GetDataSetCount(), count);
        EXPECT_TRUE(file.list->AreAllDataSetsRead());
        for (int i = 0; i < count; ++i) {
            CFCSDataSet* dataSet = file.list->GetDataSet(i);
            EXPECT_EQ(dataSet->GetName(), QString("Dataset %1").arg(i + 1));
            EXPECT_EQ(dataSet->GetDataSetIndex(), i);
            EXPECT_TRUE(dataSet->IsRead());
            EXPECT_EQ(dataSet->GetAbsoluteOffset(), layout[i].offset);
            EXPECT_EQ(file.Keyword(i, "$TOT"), QString::number(10 + i));
            EXPECT_EQ(file.Keyword(i, "FCS_READ_STATUS"), "OK");
            EXPECT_EQ(dataSet->GetParameters()->GetChildCount(), 2);
        }
        // The chain is read once per open file.
        EXPECT_EQ(file.Read(), first);
        EXPECT_EQ(file.list->GetDataSetCount(), count);

        // The data set asked for opens without a question; one data set opens whatever is asked.
        EXPECT_EQ(file.list->SelectDataSet(count - 1), file.list->GetDataSet(count - 1));
        if (count == 1) {
            EXPECT_EQ(file.list->SelectDataSet(-1), first);
            EXPECT_EQ(file.list->SelectDataSet(5), first);
        }
        EXPECT_TRUE(prompts->Prompts().isEmpty());
    }
}

TEST(FcsDataSetList, BrokenChainEndsWithWarningOrError)
{
    QList<FcsDataSetLayout> layout;
    FcsFixture::Build({Plan(10), Plan(11), Plan(12)}, &layout);
    ASSERT_EQ(layout.size(), 3);

    struct Case
    {
        const char* what;
        int dataSet;         // whose $NEXTDATA is broken
        QByteArray nextData;
        int kept;            // data sets in the list afterwards
        int code;            // error thrown, 0 for none
        qint64 missingAt;    // the offset the warning names, -1 for no warning
    };
    const qint64 intoSecond = layout[1].offset + 40;
    const std::vector<Case> cases = {
        {"past the end of the file", 1, "99999999", 2, 0, layout[1].offset + 99999999},
        {"back into its own HEADER", 0, "1", 1, 0, 1},
        {"into the middle of the next data set", 0, QByteArray::number(intoSecond), 1, 0, intoSecond},
        {"into the middle of its own DATA", 2, QByteArray::number(layout[2].data.start + 2), 3, 0,
         layout[2].offset + layout[2].data.start + 2},
        // A further data set that cannot be read is refused alone; the others stay.
        {"backwards to the first", 1, QByteArray::number(-layout[1].offset), 1, 0, -1},
        {"backwards from the first", 0, "-58", 1, 29, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<FcsDataSetPlan> plans{Plan(10), Plan(11), Plan(12)};
        plans[c.dataSet].nextDataOverride = c.nextData;
        ListUnderManager file;
        file.Open(FcsFixture::Build(plans));
        const std::optional<int> code = zvtest::ThrownCode([&] { file.Read(); });
        EXPECT_EQ(code.value_or(0), c.code);
        EXPECT_EQ(file.list->GetDataSetCount(), c.kept);
        EXPECT_EQ(file.list->AreAllDataSetsRead(), c.code == 0);
        if (c.missingAt >= 0) {
            EXPECT_EQ(file.Keyword(c.dataSet, "FCS_READ_STATUS"), "WARNING");
            EXPECT_TRUE(file.Keyword(c.dataSet, "FCS_READ_WARNING").contains(QString("offset=%1").arg(c.missingAt)))
                << file.Keyword(c.dataSet, "FCS_READ_WARNING").toStdString();
        }
        for (int i = 0; i < c.kept; ++i)
            EXPECT_EQ(file.list->GetDataSet(i)->GetAbsoluteOffset(), layout[i].offset);
        if (c.dataSet == 1 && c.nextData.startsWith('-')) {
            ASSERT_EQ(file.list->GetRefusedDataSets().size(), 1);
            EXPECT_EQ(file.list->GetRefusedDataSets().first().code, 29);
            EXPECT_EQ(file.list->GetRefusedDataSets().first().offset, layout[1].offset);
        } else {
            EXPECT_TRUE(file.list->GetRefusedDataSets().isEmpty());
        }
    }
}

// Completes a data set with keywords of the data set at sourceIndex, like the instruments that
// write the parameter names only into one data set.
class CMergingDictionary : public CCytometerDictionary
{
public:
    explicit CMergingDictionary(int sourceIndex) : CCytometerDictionary("MERGETEST", QString()), m_source(sourceIndex) {}

    int GetKeywordSourceIndex() override { return m_source; }
    void MergeKeywordsFrom(CFCSKeywords* source) override
    {
        merged.append(GetDataSet()->GetDataSetIndex());
        for (const char* name : {"$P1S", "$P2S"}) {
            if (!GetKeywords()->FindKeyword(name))
                GetKeywords()->SetKeyword(name, source->GetKeywordValue(name), false, true);
        }
    }

    QList<int> merged;  // the data sets completed

private:
    int m_source;
};

TEST(FcsDataSetList, DictionaryCompletesDataSetsFromAnotherOne)
{
    // The first data set names the instrument and its parameters; the others carry neither and
    // are recognised from the first.
    const QByteArray bytes = FcsFixture::Build({Plan(3, {{"$CYT", "MergeTest"}, {"$P1S", "CD4"}, {"$P2S", "CD8"}}),
                                                Plan(4), Plan(5, {{"$P2S", "own"}})});
    struct Case
    {
        int source;
        QList<int> merged;
    };
    for (const Case& c : std::vector<Case>{{0, {1, 2}}, {3, {}}, {-1, {}}}) {
        SCOPED_TRACE(c.source);
        ListUnderManager file;
        file.manager.Recognition()->CreateChildren();
        auto* dictionary = new CMergingDictionary(c.source);
        ASSERT_TRUE(file.manager.Recognition()->AddChild(dictionary));
        file.Open(bytes);
        file.Read();
        ASSERT_EQ(file.list->GetDataSetCount(), 3);
        EXPECT_EQ(dictionary->merged, c.merged);
        const bool merges = !c.merged.isEmpty();
        auto* second = dynamic_cast<CFCSParameter*>(file.list->GetDataSet(1)->GetParameters()->GetChildAt(0));
        auto* third = dynamic_cast<CFCSParameter*>(file.list->GetDataSet(2)->GetParameters()->GetChildAt(1));
        ASSERT_TRUE(second && third);
        // The parameters are read again from the completed keywords; a keyword of its own stays.
        EXPECT_EQ(second->GetLongName(), merges ? "CD4" : "");
        EXPECT_EQ(third->GetLongName(), "own");
        EXPECT_EQ(file.list->GetDataSet(1)->GetParameters()->GetChildCount(), 2);
        EXPECT_TRUE(file.list->GetDataSet(1)->GetParameters()->AreParametersUpdated());
    }
}

QTableWidget* TableOf(QDialog* dialog)
{
    return dialog->findChild<QTableWidget*>();
}

QStringList Headings(QTableWidget* table)
{
    QStringList headings;
    for (int c = 0; c < table->columnCount(); ++c)
        headings.append(table->horizontalHeaderItem(c) ? table->horizontalHeaderItem(c)->text() : QString());
    return headings;
}

void PressOk(QDialog* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == "OK")
            button->click();
    }
}

TEST(FcsDataSetList, UserChoosesAmongSeveralDataSets)
{
    ListUnderManager file;
    auto* information = new CSmartObject("All Descriptive Information", QString());
    information->SetStringProperty(CAllDescriptiveInformation::kCompleteFileNameKey, "/data/runs/sample 7.fcs",
                                   CPropertyManager::kSilent);
    file.manager.AddChild(information);
    file.Open(ThreeDataSets());
    file.Read();
    ASSERT_EQ(file.list->GetDataSetCount(), 3);

    CScriptedPromptGuard prompts;
    QStringList headings;
    QString title, cell, label;
    int current = 0;
    bool editable = true;
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        QTableWidget* table = TableOf(dialog);
        title = dialog->windowTitle();
        headings = Headings(table);
        current = table->currentRow();
        cell = table->item(1, 2)->text();
        editable = table->item(1, 0)->flags().testFlag(Qt::ItemIsEditable) &&
                   table->editTriggers() != QAbstractItemView::NoEditTriggers;
        for (QLabel* text : dialog->findChildren<QLabel*>())
            label += text->text();
        table->selectRow(1);
        PressOk(dialog);
        return QDialog::Rejected;
    }));
    CFCSDataSet* chosen = file.list->SelectDataSet(-1);
    EXPECT_EQ(chosen->GetName(), "Dataset 2");
    EXPECT_EQ(title, "Choose Dataset for file:  sample 7.fcs");
    EXPECT_EQ(headings, QStringList({"Dataset", "FCS_VERSION", "$SYS", "$DATE"}));
    EXPECT_EQ(current, -1);
    EXPECT_EQ(cell, "System B");
    EXPECT_FALSE(editable);
    EXPECT_EQ(label, "\nThis file has more than one dataset in it.\nChoose the one you want to open.\n  ");

    // Escape, and OK before a row was chosen, open nothing.
    prompts->Expect(CScriptedPromptService::Answer::Cancel());
    EXPECT_EQ(zvtest::ThrownCode([&] { file.list->SelectDataSet(-1); }), 7);
    prompts->Expect(CScriptedPromptService::Answer::Dialog([](QDialog* dialog) {
        PressOk(dialog);
        return QDialog::Rejected;
    }));
    EXPECT_EQ(zvtest::ThrownCode([&] { file.list->SelectDataSet(-1); }), 7);

    // An index beyond the list is asked about with nothing current; a double-click chooses.
    int currentBeyond = 0;
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        QTableWidget* table = TableOf(dialog);
        currentBeyond = table->currentRow();
        table->selectRow(2);
        emit table->cellDoubleClicked(2, 1);
        return QDialog::Rejected;
    }));
    EXPECT_EQ(file.list->SelectDataSet(3)->GetName(), "Dataset 3");
    EXPECT_EQ(currentBeyond, -1);

    // The dialog on its own starts at the index given and gives it back when closed.
    int startRow = -1;
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        startRow = TableOf(dialog)->currentRow();
        return QDialog::Rejected;
    }));
    EXPECT_EQ(file.list->ChooseDataSet(2), 2);
    EXPECT_EQ(startRow, 2);
    prompts->Expect(CScriptedPromptService::Answer::Dialog([](QDialog* dialog) {
        PressOk(dialog);
        return QDialog::Rejected;
    }));
    EXPECT_EQ(file.list->ChooseDataSet(1), 1);
    EXPECT_TRUE(prompts->UnansweredReport().isEmpty()) << prompts->UnansweredReport().toStdString();
}

TEST(FcsDataSetList, DescriptiveKeywordsKeepEmptyNames)
{
    ListUnderManager file;
    file.Open(ThreeDataSets());
    file.Read();
    file.list->SetStringProperty(CAllFCSDataSets::kDataSetDescriptiveKeywordsKey, " $cyt,, $TOT ",
                                 CPropertyManager::kSilent);
    CScriptedPromptGuard prompts;
    QStringList headings;
    QStringList row;
    prompts->Expect(CScriptedPromptService::Answer::Dialog([&](QDialog* dialog) {
        QTableWidget* table = TableOf(dialog);
        headings = Headings(table);
        for (int c = 0; c < table->columnCount(); ++c)
            row.append(table->item(2, c)->text());
        return QDialog::Rejected;
    }));
    file.list->ChooseDataSet(0);
    EXPECT_EQ(headings, QStringList({"Dataset", "$cyt", "", "$TOT"}));
    // Values are looked up in any case; a keyword the data set lacks gives an empty cell.
    EXPECT_EQ(row, QStringList({"Dataset 3", "", "", "5"}));
}

TEST(FcsDataSetList, FindsKeywordsInTextAndAnalysis)
{
    QList<FcsDataSetPlan> plans{Plan(3, {{"ONLY1", "one"}}), Plan(4, {{"SHARED", "second"}}),
                                Plan(5, {{"SHARED", "third"}, {"ONLY3", "three"}})};
    plans[0].analysisKeywords = {{"GATE1", "lymphocytes"}};
    ListUnderManager file;
    file.Open(FcsFixture::Build(plans));
    EXPECT_EQ(file.list->FindKeyword("ONLY1", -1), nullptr);  // the chain is not read yet
    file.Read();

    struct Case
    {
        const char* name;
        int index;
        const char* value;  // null: not found
    };
    const std::vector<Case> cases = {
        {"only1", -1, "one"},     {"ONLY1", 0, "one"},       {"ONLY1", 1, nullptr},
        {"GATE1", -1, "lymphocytes"}, {"gate1", 0, "lymphocytes"}, {"GATE1", 2, nullptr},
        {"SHARED", -1, "second"}, {"SHARED", 2, "third"},    {"ONLY3", -1, "three"},
        {"ONLY3", 0, nullptr},    {"MISSING", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 in %2").arg(c.name).arg(c.index).toStdString());
        const CKeyword* keyword = file.list->FindKeyword(c.name, c.index);
        if (c.value) {
            ASSERT_NE(keyword, nullptr);
        }
        EXPECT_EQ(keyword ? keyword->GetValue() : QString(), c.value ? QString(c.value) : QString());
    }
    EXPECT_EQ(zvtest::ThrownCode([&] { file.list->FindKeyword("ONLY1", 3); }), 7);
}

// With a thesaurus the search also finds a keyword under a synonym, in TEXT and in ANALYSIS; a
// thesaurus deleted after it was handed over is not followed.
TEST(FcsDataSetList, FindsKeywordsThroughTheThesaurus)
{
    QList<FcsDataSetPlan> plans{Plan(3, {{"TUBE NAME", "CD4"}}), Plan(4)};
    plans[1].analysisKeywords = {{"GATE", "lymphocytes"}};
    ListUnderManager file;
    file.Open(FcsFixture::Build(plans));
    file.Read();

    auto* thesaurus = new CThesaurus(QStringLiteral("Thesaurus"), QStringLiteral("Defines keyword synonyms."));
    auto* tube = new CThesaurusItem(QStringLiteral("$SRC"), QStringLiteral("A collection of synonyms"));
    thesaurus->AddChild(tube);
    ASSERT_TRUE(tube->AddSynonym(QStringLiteral("TUBE NAME")));
    auto* gate = new CThesaurusItem(QStringLiteral("POPULATION"), QStringLiteral("A collection of synonyms"));
    thesaurus->AddChild(gate);
    ASSERT_TRUE(gate->AddSynonym(QStringLiteral("GATE")));
    file.list->SetThesaurus(thesaurus);

    const CKeyword* found = file.list->FindKeyword("$SRC", -1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetValue(), "CD4");
    found = file.list->FindKeyword("POPULATION", -1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetValue(), "lymphocytes");
    EXPECT_EQ(file.list->FindKeyword("POPULATION", 0), nullptr);

    delete thesaurus;
    EXPECT_EQ(file.list->FindKeyword("$SRC", -1), nullptr);
    found = file.list->FindKeyword("tube name", -1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetValue(), "CD4");
}

// The values are found by name alone: the keyword lists stay plain values, as they were read.
TEST(FcsDataSetList, FindsKeywordValuesWithoutKeywordObjects)
{
    QList<FcsDataSetPlan> plans{Plan(3, {{"ONLY1", "one"}, {"TUBE NAME", "CD4"}}), Plan(4, {{"SHARED", "second"}})};
    plans[1].analysisKeywords = {{"GATE", "lymphocytes"}};
    ListUnderManager file;
    file.Open(FcsFixture::Build(plans));
    EXPECT_EQ(file.list->FindKeywordValue("ONLY1", -1), std::nullopt);  // the chain is not read yet
    file.Read();
    CThesaurus thesaurus(QStringLiteral("Thesaurus"), QString());
    auto* tube = new CThesaurusItem(QStringLiteral("$SRC"), QString());
    thesaurus.AddChild(tube);
    ASSERT_TRUE(tube->AddSynonym(QStringLiteral("TUBE NAME")));

    struct Case
    {
        const char* name;
        int index;
        bool synonyms;
        std::optional<QString> value;
    };
    const Case cases[] = {
        {"only1", -1, false, "one"},        {"ONLY1", 1, false, std::nullopt}, {"SHARED", -1, false, "second"},
        {"gate", -1, false, "lymphocytes"}, {"GATE", 0, false, std::nullopt},  {"$SRC", -1, false, std::nullopt},
        {"$SRC", -1, true, "CD4"},          {"$SRC", 1, true, std::nullopt},   {"MISSING", -1, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 in %2%3").arg(c.name).arg(c.index).arg(c.synonyms ? " by synonym" : "").toStdString());
        file.list->SetThesaurus(c.synonyms ? &thesaurus : nullptr);
        EXPECT_EQ(file.list->FindKeywordValue(c.name, c.index), c.value);
    }
    file.list->SetThesaurus(nullptr);
    EXPECT_EQ(zvtest::ThrownCode([&] { file.list->FindKeywordValue("ONLY1", 2); }), 7);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(file.list->GetDataSet(i)->GetTextKeywords()->HasKeywordObjects()) << i;
        EXPECT_FALSE(file.list->GetDataSet(i)->GetAnalysisKeywords()->HasKeywordObjects()) << i;
    }
}

TEST(FcsDataSetList, ResetLeavesOneUnreadDataSet)
{
    ListUnderManager file;
    file.Open(ThreeDataSets());
    file.Read();
    ASSERT_EQ(file.list->GetDataSetCount(), 3);
    file.list->ResetDataSets();
    ASSERT_EQ(file.list->GetDataSetCount(), 1);
    CFCSDataSet* first = file.list->GetDataSet(0);
    EXPECT_EQ(first->GetName(), "Dataset 1");
    EXPECT_FALSE(first->IsRead());
    EXPECT_EQ(first->GetTextKeywords()->GetKeywordCount(), 0);
    EXPECT_FALSE(file.list->AreAllDataSetsRead());
    EXPECT_EQ(file.list->FindKeyword("ONLY1", -1), nullptr);

    // The next file is read from the start.
    QList<FcsDataSetLayout> layout;
    file.Open(FcsFixture::Build({Plan(7), Plan(8)}, &layout));
    file.Read();
    ASSERT_EQ(file.list->GetDataSetCount(), 2);
    EXPECT_EQ(file.Keyword(0, "$TOT"), "7");
    EXPECT_EQ(file.list->GetDataSet(1)->GetAbsoluteOffset(), layout[1].offset);
}

TEST(FcsDataSetList, SaveWritesOnlyTheDataSetsMarkedForExport)
{
    ListUnderManager source;
    source.Open(ThreeDataSets());
    source.Read();
    ASSERT_EQ(source.list->GetDataSetCount(), 3);
    source.list->GetDataSet(1)->SetBoolProperty(CFCSDataSet::kIncludeInExportKey, false, CPropertyManager::kSilent);

    source.list->PrepareDataSetsForWrite();
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    EXPECT_TRUE(source.list->WriteDataSets(&target));
    EXPECT_FALSE(source.list->GetDataSet(1)->IsWritten());
    EXPECT_EQ(source.list->GetDataSet(0)->GetAbsoluteOffset(), 0);
    EXPECT_EQ(source.list->GetDataSet(2)->GetAbsoluteOffset(), source.list->GetDataSet(0)->GetNextDataOffset());

    ListUnderManager written;
    written.Open(target.data());
    written.Read();
    ASSERT_EQ(written.list->GetDataSetCount(), 2);
    EXPECT_EQ(written.Keyword(0, "ONLY1"), "one");
    EXPECT_EQ(written.Keyword(1, "ONLY3"), "three");
    EXPECT_EQ(written.Keyword(1, "$TOT"), "5");
    EXPECT_EQ(written.Keyword(1, "$NEXTDATA").trimmed(), "0");
    EXPECT_EQ(written.list->GetDataSet(1)->GetAbsoluteOffset(), written.Keyword(0, "$NEXTDATA").trimmed().toLongLong());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(written.Keyword(i, "FCS_READ_STATUS"), "OK") << written.Keyword(i, "FCS_READ_WARNING").toStdString();
        written.list->GetDataSet(i)->GetData();  // verifies the CRC field
        EXPECT_EQ(written.Keyword(i, "CRC_STATUS"), "OK");
    }
}

TEST(FcsDataSetList, CorpusFilesWithSeveralDataSets)
{
    ZV_REQUIRE_FCS_CORPUS();
    QHash<QString, QList<zvtest::FcsCorpusRow>> files;
    QStringList order;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        if (row.Value("datasets_in_file").toInt() < 2)
            continue;
        if (!files.contains(row.Value("file")))
            order.append(row.Value("file"));
        files[row.Value("file")].append(row);
    }
    ASSERT_FALSE(order.isEmpty()) << "the corpus lists no file of several data sets";
    for (const QString& name : order) {
        SCOPED_TRACE(name.toStdString());
        const QList<zvtest::FcsCorpusRow>& rows = files[name];
        QFile device(zvtest::FcsCorpusPath(name));
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        CAllFCSDataSets* list = new CAllFCSDataSets(CDictionaryKeywords::DataSetListName(), QString());
        CFileManagerStandIn manager(true, list);
        const std::optional<int> code = zvtest::ThrownCode([&] { list->ReadDataSets(&device, manager.Recognition()); });
        ASSERT_FALSE(code.has_value()) << "error " << *code;
        ASSERT_EQ(list->GetDataSetCount(), rows.first().Value("datasets_in_file").toInt());
        for (const zvtest::FcsCorpusRow& row : rows) {
            const int index = row.Value("dataset").toInt() - 1;
            const CFCSKeywords* text = list->GetDataSet(index)->GetTextKeywords();
            EXPECT_EQ(text->GetKeywordValue("$TOT").trimmed(), row.Value("$TOT")) << "data set " << index + 1;
            EXPECT_FALSE(text->GetKeywordValue("FCS_READ_WARNING").contains("$NEXTDATA"));
        }
        CScriptedPromptGuard prompts;
        prompts->Expect(CScriptedPromptService::Answer::Dialog([](QDialog* dialog) {
            TableOf(dialog)->selectRow(1);
            PressOk(dialog);
            return QDialog::Rejected;
        }));
        EXPECT_EQ(list->SelectDataSet(-1), list->GetDataSet(1));
    }
}

}  // namespace
