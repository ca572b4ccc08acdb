// The file manager's script commands through the command processor, SaveFile and CopyDataSets,
// and the faults of the write road that a save exposes.
#include "ActionSystem/CCommandProcessor.h"
#include "Utilities/ScriptQuoting.h"
#include "ErrorHandling/CAllErrors.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CScriptedPromptService.h"
#include "ErrorHandling/CErrorCodes.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CCytometerDictionary.h"
#include "filesystem/CFCSConfig.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CAllFCSParameters.h"
#include "filesystem/CBuffer.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CFCSParameter.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSListData.h"
#include "filesystem/CThesaurus.h"
#include "filesystem/CThesaurusItem.h"
#include "filesystem/FcsListDataSupport.h"
#include "support/FcsCorpus.h"
#include "support/FcsCorpusOpen.h"
#include "support/FcsFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>
#include "support/QStringPrinter.h"


namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

FcsDataSetPlan CommandsPlan(qint64 events, const QList<QPair<QByteArray, QByteArray>>& extra = {})
{
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::ListModeKeywords(2, events, "I", {16, 16});
    plan.keywords.append(extra);
    QList<QList<quint64>> rows;
    for (qint64 e = 0; e < events; ++e)
        rows.append({quint64(e), quint64(3 * e + 1)});
    plan.data = FcsFixture::IntegerData(rows, {16, 16}, {1, 2, 3, 4});
    return plan;
}

// Fills the (closed) manager's first data set in memory, as exporters do: float parameters of
// the given ranges and the events written into its DATA object.
void FillInMemory(CFCSFileManager* manager, const QList<double>& ranges, const QList<QList<float>>& events)
{
    manager->CloseFile();
    CFCSDataSet* dataSet = manager->GetAllDataSets()->GetDataSet(0);
    dataSet->CreateChildren();
    dataSet->GetConfig()->SetStringProperty(CFCSConfig::kFCSVersionKey, QStringLiteral("FCS3.1"),
                                            CPropertyManager::kSilent);
    CAllFCSParameters* parameters = dataSet->GetParameters();
    parameters->SetIntProperty(CAllFCSParameters::kDataModeKey, CAllFCSParameters::kModeList,
                               CPropertyManager::kNotifyAlways);
    parameters->SetIntProperty(CAllFCSParameters::kDataTypeKey, CAllFCSParameters::kTypeFloat,
                               CPropertyManager::kNotifyAlways);
    for (qsizetype p = 0; p < ranges.size(); ++p) {
        auto* parameter = dynamic_cast<CFCSParameter*>(parameters->CreateChild());
        parameter->SetStringProperty(CFCSParameter::kShortNameKey, QStringLiteral("P%1").arg(p + 1),
                                     CPropertyManager::kSilent);
        parameter->SetIntProperty(CFCSParameter::kNumberOfBytesKey, 4, CPropertyManager::kSilent);
        parameter->SetDoubleProperty(CFCSParameter::kResolutionKey, ranges[p], CPropertyManager::kSilent);
        parameters->AddChild(parameter);
    }
    auto* data = dynamic_cast<CFCSListData*>(dataSet->GetData());
    ASSERT_NE(data, nullptr);
    const int columns = int(ranges.size());
    CFloatBuffer block(std::max<int>(1, int(events.size())), columns);
    ASSERT_TRUE(data->BeginFloatWrite(&block));
    if (!events.isEmpty()) {
        for (int e = 0; e < events.size(); ++e)
            for (int p = 0; p < columns; ++p)
                block.GetRow(e)[p] = events[e][p];
        block.SetUsedEvents(int(events.size()));
        data->WriteFloatBlock(&block, nullptr);
    }
    dataSet->GetTextKeywords()->SetKeyword("$TOT", QString::number(events.size()), true, true);
}

QVariant ObjectRef(const CCommonInterface* object)
{
    return QVariant::fromValue<qulonglong>(ObjectAddress(object));
}

CScriptedPromptService::Answer PickCommandRow(int row, int* asked)
{
    return CScriptedPromptService::Answer::Dialog([row, asked](QDialog* dialog) {
        ++*asked;
        dialog->findChild<QTableWidget*>()->selectRow(row);
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "OK")
                button->click();
        }
        return dialog->result();
    });
}

// An application root with its command processor and a main file manager, "fm" in scripts.
class FileManagerCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = std::make_unique<CBrilliantObject>(QStringLiteral("AppRoot"), QStringLiteral("Application root"));
        root->CreateChildren();
        processor = dynamic_cast<CCommandProcessor*>(root->GetChild(QStringLiteral("CommandProcessor")));
        ASSERT_NE(processor, nullptr);
        manager = new CFCSFileManager(QStringLiteral("FCS_FM"), QStringLiteral("File management system"));
        manager->SetSendsFileMessages(true);
        ASSERT_NE(root->AddChild(manager), nullptr);
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowMessageBox,
                                                CPropertyManager::kSilent);
        processor->SubmitPacket().SetArg(QStringLiteral("fm"), ObjectRef(manager));
    }
    void TearDown() override { root.reset(); }

    CDataTransfer Run(const QString& text) { return processor->Submit(text); }
    QVariant Var(const QString& name) const
    {
        const QVariant* value = processor->SubmitPacket().GetArg(name);
        return value ? *value : QVariant();
    }
    QString Write(const QString& name, const QList<FcsDataSetPlan>& plans) const
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(FcsFixture::WriteFile(path, plans));
        return path;
    }
    CAllFCSDataSets* List() const { return manager->GetAllDataSets(); }
    qint32 CurrentIndex() const
    {
        return manager->GetCurrentDataSet() ? manager->GetCurrentDataSet()->GetDataSetIndex() : -100;
    }
    // The TEXT keyword of the data set of a freshly opened file.
    QString KeywordOf(const QString& path, qint32 index, const QString& name)
    {
        CFCSFileManager reader("Reader", QString());
        reader.CreateChildren();
        reader.SetIntProperty(CFCSFileManager::kDesiredDataSetKey, index, CPropertyManager::kSilent);
        if (!reader.OpenFile(path))
            return QStringLiteral("<not opened>");
        const CKeyword* keyword = reader.GetAllDataSets()->GetDataSet(index)->GetTextKeywords()->FindKeyword(name);
        return keyword ? keyword->GetValue() : QStringLiteral("<none>");
    }

    CScriptedPromptGuard prompts;
    QTemporaryDir dir;
    std::unique_ptr<CBrilliantObject> root;
    CCommandProcessor* processor = nullptr;
    CFCSFileManager* manager = nullptr;
};

TEST_F(FileManagerCommands, OpenFindCloseAndChangeThroughScripts)
{
    const QString path = Write("three.fcs", {CommandsPlan(3, {{"TUBE NAME", "CD4"}}), CommandsPlan(4), CommandsPlan(5)});
    const QString quoted = ScriptQuote(path);
    manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 1, CPropertyManager::kSilent);

    // A file that is not FCS and one whose TEXT cannot be read: the open refuses each with the
    // numbered message it shows, which the script's failure carries.
    const QString notFcs = dir.filePath("notes.fcs");
    {
        QFile file(notFcs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("These are notes, not a list-mode file.\n");
    }
    QByteArray damagedBytes;
    {
        const QString good = Write("good.fcs", {CommandsPlan(3)});
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        damagedBytes = file.readAll();
        // The TEXT segment's offsets in the HEADER point past the end of the file.
        damagedBytes.replace(10, 16, "99999999" "99999999");
    }
    const QString damaged = dir.filePath("damaged.fcs");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damagedBytes);
    }

    struct Case
    {
        QString script;
        QString error;  // the end of the message
        QString title;  // the message's first line, when it is one the open showed
    };
    const Case failures[] = {
        {"fm.FCSOpen();", "Open must have the complete file name as an argument.", {}},
        {"fm.FCSOpen(" + ScriptQuote(dir.filePath("missing.fcs")) + ");",
         "File cannot be opened.\nMake sure you have sufficient access rights.", "File Manager Error For missing.fcs"},
        {"fm.FCSOpen(" + ScriptQuote(notFcs) + ");",
         "File is not a FCS file.\nThe file that is being opened is not a legal FCS file.",
         "File Manager Error For notes.fcs"},
        {"fm.FCSWrite();", "Save must have the complete file name as an argument.", {}},
        {"fm.FCSFindKeyword();", "FindKeyword must have a keyword as an argument.", {}},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.script.toStdString());
        const qsizetype promptsBefore = prompts->Prompts().size();
        const CDataTransfer result = Run(c.script);
        EXPECT_EQ(result.m_errorCode, CDataTransfer::kCriticalError);
        EXPECT_TRUE(result.m_errorMessage.endsWith(c.error)) << result.m_errorMessage.toStdString();
        if (c.title.isEmpty())
            continue;
        EXPECT_TRUE(result.m_errorMessage.contains(QLatin1Char('\n') + c.title + QLatin1Char('\n')))
            << result.m_errorMessage.toStdString();
        // The message is the one the user was shown, once.
        ASSERT_EQ(prompts->Prompts().size(), promptsBefore + 1);
        EXPECT_EQ(prompts->Prompts().last().title, c.title);
        EXPECT_EQ(prompts->Prompts().last().text, c.error);
    }
    // A damaged HEADER gives the reader's own numbered message, whatever its number.
    const qsizetype promptsBefore = prompts->Prompts().size();
    const CDataTransfer refused = Run("fm.FCSOpen(" + ScriptQuote(damaged) + ");");
    EXPECT_EQ(refused.m_errorCode, CDataTransfer::kCriticalError);
    ASSERT_EQ(prompts->Prompts().size(), promptsBefore + 1);
    EXPECT_TRUE(refused.m_errorMessage.endsWith(QStringLiteral("File Manager Error For damaged.fcs\n")
                                                 + prompts->Prompts().last().text))
        << refused.m_errorMessage.toStdString();
    EXPECT_EQ(manager->GetAllErrors()->FindError(manager->GetAllErrors()->GetLastError())->GetStringProperty(
                  CDumbObject::kDescriptionKey),
              prompts->Prompts().last().text.section(QLatin1Char('\n'), 0, 0));

    // FCSSelectAndAddFiles opens the file selection of "FCS Selected Information"; cancelled, it
    // hands nothing on and is no failure.
    prompts->Expect(CScriptedPromptService::Answer::Cancel());
    const CDataTransfer selected = Run("fm.FCSSelectAndAddFiles();");
    EXPECT_EQ(selected.m_errorCode, CDataTransfer::kSuccess) << selected.m_errorMessage.toStdString();
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    EXPECT_EQ(prompts->Prompts().last().kind, CScriptedPromptService::Kind::Files);
    EXPECT_EQ(prompts->Prompts().last().title, "Select FCS Files");

    // FCSOpen with a second argument hands back the chosen data set's path.
    CDataTransfer opened = Run("ok = fm.FCSOpen(" + quoted + ", ds);");
    ASSERT_EQ(opened.m_errorCode, CDataTransfer::kSuccess) << opened.m_errorMessage.toStdString();
    EXPECT_TRUE(Var("ok").toBool());
    ASSERT_EQ(CurrentIndex(), 1);
    EXPECT_EQ(Var("ds").toString(), manager->GetCurrentDataSet()->GetObjectPath());
    EXPECT_EQ(manager->GetStatusName(), "three.fcs");

    // Keywords: the first data set's, a synonym's through the thesaurus, nothing for the unknown.
    auto* thesaurus = dynamic_cast<CThesaurus*>(manager->GetChild("Thesaurus"));
    ASSERT_NE(thesaurus, nullptr);
    auto* item = new CThesaurusItem(QStringLiteral("$SRC"), QStringLiteral("A collection of synonyms"));
    thesaurus->AddChild(item);
    ASSERT_TRUE(item->AddSynonym(QStringLiteral("TUBE NAME")));
    const CDataTransfer found = Run("tot = fm.FCSFindKeyword(\"$TOT\"); src = fm.FCSFindKeyword(\"$SRC\"); "
                                    "none = fm.FCSFindKeyword(\"NO SUCH KEYWORD\");");
    ASSERT_EQ(found.m_errorCode, CDataTransfer::kSuccess) << found.m_errorMessage.toStdString();
    EXPECT_EQ(Var("tot").toString(), "3");
    EXPECT_EQ(Var("src").toString(), "CD4");
    EXPECT_EQ(Var("none").toString(), "");

    // FCSChangeDataset: "2" takes index 2, text that is no number index 0, no argument asks.
    ASSERT_EQ(Run("fm.FCSChangeDataset(\"2\");").m_errorCode, CDataTransfer::kSuccess);
    EXPECT_EQ(CurrentIndex(), 2);
    ASSERT_EQ(Run("fm.FCSChangeDataset(\"x\");").m_errorCode, CDataTransfer::kSuccess);
    EXPECT_EQ(CurrentIndex(), 0);
    int asked = 0;
    prompts->Expect(PickCommandRow(1, &asked));
    ASSERT_EQ(Run("fm.FCSChangeDataset();").m_errorCode, CDataTransfer::kSuccess);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(CurrentIndex(), 1);

    ASSERT_EQ(Run("fm.FCSClose();").m_errorCode, CDataTransfer::kSuccess);
    EXPECT_FALSE(manager->IsOpen());
    EXPECT_EQ(manager->GetCurrentDataSet(), nullptr);
}

TEST_F(FileManagerCommands, WriteRecordsTheFileNamesAndFailsInAFolderWithoutAccess)
{
    const QString path = Write("source.fcs", {CommandsPlan(4)});
    ASSERT_EQ(Run("fm.FCSOpen(" + ScriptQuote(path) + ");").m_errorCode, CDataTransfer::kSuccess);
    const QString first = dir.filePath("first.fcs");
    ASSERT_EQ(Run("r = fm.FCSWrite(" + ScriptQuote(first) + ");").m_errorCode, CDataTransfer::kSuccess);
    EXPECT_EQ(Var("r").toInt(), 0);
    EXPECT_FALSE(manager->IsOpen());
    ASSERT_NE(manager->GetDevice(), nullptr);
    EXPECT_EQ(QFileInfo(manager->GetDevice()->fileName()).fileName(), "first.fcs");
    EXPECT_EQ(KeywordOf(first, 0, "$FIL"), "first.fcs");
    EXPECT_EQ(KeywordOf(first, 0, "ORIGINAL_$FIL"), "<none>");

    // Saved again under another name, from the data sets as they were written.
    const QString second = dir.filePath("second.fcs");
    EXPECT_EQ(manager->SaveFile(second), 0);
    EXPECT_EQ(KeywordOf(second, 0, "$FIL"), "second.fcs");
    EXPECT_EQ(KeywordOf(second, 0, "ORIGINAL_$FIL"), "first.fcs");
    // The saved file's events are those of the source.
    {
        zvtest::OpenedFcs reread(second);
        ASSERT_TRUE(reread.file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(reread.dataSet.Read(&reread.file, &reread.dictionary, 0));
        const zvtest::ReadPass pass = zvtest::ReadAllEvents(reread.List(), false);
        ASSERT_EQ(pass.events, 4);
        EXPECT_EQ(pass.last, (std::vector<double>{3, 10}));
    }

    // A folder without write access: 4, shown once.
    QDir(dir.path()).mkdir("locked");
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (QFileInfo(locked).isWritable()) {
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "running with rights that write into any folder";
    }
    ASSERT_TRUE(manager->OpenFile(path));
    const qsizetype before = prompts->Prompts().size();
    ASSERT_EQ(Run("r = fm.FCSWrite(" + ScriptQuote(locked + "/x.fcs") + ");").m_errorCode, CDataTransfer::kSuccess);
    EXPECT_EQ(Var("r").toInt(), 4);
    EXPECT_EQ(prompts->Prompts().size(), before + 1);
    EXPECT_EQ(manager->GetAllErrors()->GetLastError(), 4);
    EXPECT_FALSE(QFile::exists(locked + "/x.fcs"));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A write with nothing to write (no data set taken into the export, or a data set without a
// measurement, as the manager holds after a method was loaded) fails, says why and writes
// nothing, not even over a file of that name.
TEST_F(FileManagerCommands, AWriteWithNothingToWriteFailsAndWritesNothing)
{
    const QString target = dir.filePath("none.fcs");
    const QString kept = dir.filePath("kept.fcs");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's file");
    }
    const QString path = Write("two.fcs", {CommandsPlan(2), CommandsPlan(3)});
    for (const bool opened : {true, false}) {
        SCOPED_TRACE(opened ? "no data set taken" : "no measurement");
        if (opened) {
            manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 0, CPropertyManager::kSilent);
            ASSERT_TRUE(manager->OpenFile(path));
            for (qint32 i = 0; i < List()->GetDataSetCount(); ++i)
                List()->GetDataSet(i)->SetBoolProperty(CFCSDataSet::kIncludeInExportKey, false, CPropertyManager::kSilent);
        } else {
            manager->CloseFile();
            manager->CreateChildren();
            ASSERT_NE(List(), nullptr);
            ASSERT_GE(List()->GetDataSetCount(), 1);
        }
        for (const QString& file : {target, kept}) {
            const qsizetype before = prompts->Prompts().size();
            const CDataTransfer written = Run("r = fm.FCSWrite(" + ScriptQuote(file) + ");");
            EXPECT_EQ(written.m_errorCode, CDataTransfer::kSuccess) << written.m_errorMessage.toStdString();
            EXPECT_EQ(Var("r").toInt(), CErrorCodes::CannotBeWritten);
            ASSERT_EQ(prompts->Prompts().size(), before + 1);
            EXPECT_TRUE(prompts->Prompts().last().text.contains("there is nothing to write"))
                << prompts->Prompts().last().text.toStdString();
            EXPECT_TRUE(manager->GetLastSaveFailure().contains("there is nothing to write"));
        }
        EXPECT_FALSE(QFileInfo::exists(target));
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "the user's file");
    }
}

TEST_F(FileManagerCommands, CopyDataSetsChangesTheChosenDataSet)
{
    FcsDataSetPlan first = CommandsPlan(3, {{"COLOUR", "red"}, {"DROPME", "gone"}});
    first.otherSegments = {QByteArray("other bytes of the first")};
    FcsDataSetPlan second = CommandsPlan(5, {{"COLOUR", "blue"}, {"DROPME", "stays"}});
    second.otherSegments = {QByteArray("other bytes of the second")};
    const QString source = Write("source.fcs", {first, second});
    manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 0, CPropertyManager::kSilent);

    // The source named with other separators is the source: 5, and nothing is opened.
    const QString same = QFileInfo(source).absolutePath() + "//./" + QFileInfo(source).fileName();
    EXPECT_EQ(manager->CopyDataSets(source, same, 1, nullptr, nullptr, QString(), false, true), 5);
    EXPECT_FALSE(manager->IsOpen());
    EXPECT_EQ(manager->GetDevice(), nullptr);
    EXPECT_EQ(manager->GetAllErrors()->GetLastError(), 5);
    // A name that differs in letter case is another file on this file system.
    const QString upper = QFileInfo(source).absolutePath() + "/SOURCE.fcs";
    EXPECT_EQ(manager->CopyDataSets(source, upper, 1, nullptr, nullptr, QString(), false, true), 0);
    EXPECT_EQ(KeywordOf(upper, 1, "COLOUR"), "blue");

    CFCSKeywords changes{QString(), QString()};
    changes.SetKeyword("COLOUR", "green", true, true);
    changes.SetKeyword("NEWONE", "fresh", true, true);
    const QStringList removals{"DROPME", "NOT THERE"};
    const QString target = dir.filePath("copy.fcs");
    EXPECT_EQ(manager->CopyDataSets(source, target, 1, &changes, &removals, "FCS3.1", true, false), 0);
    EXPECT_FALSE(manager->IsOpen());
    EXPECT_EQ(manager->GetIntProperty(CFCSFileManager::kDesiredDataSetKey), 0);

    CFCSFileManager reader("Reader", QString());
    reader.CreateChildren();
    ASSERT_TRUE(reader.OpenFile(target));
    ASSERT_EQ(reader.GetAllDataSets()->GetDataSetCount(), 1);  // the chosen data set alone
    CFCSDataSet* copied = reader.GetAllDataSets()->GetDataSet(0);
    const CFCSKeywords* text = copied->GetTextKeywords();
    EXPECT_EQ(text->GetKeywordValue("COLOUR"), "green");
    EXPECT_EQ(text->GetKeywordValue("ORIGINAL_COLOUR"), "blue");
    EXPECT_EQ(text->GetKeywordValue("NEWONE"), "fresh");
    EXPECT_EQ(text->FindKeyword("ORIGINAL_NEWONE"), nullptr);
    EXPECT_EQ(text->FindKeyword("DROPME"), nullptr);
    EXPECT_EQ(text->GetKeywordValue("ORIGINAL_DROPME"), "stays");
    EXPECT_EQ(text->FindKeyword("ORIGINAL_NOT THERE"), nullptr);
    EXPECT_EQ(text->GetKeywordValue("$TOT"), "5");
    EXPECT_EQ(copied->GetConfig()->GetVersion(), "FCS3.1");
    EXPECT_EQ(copied->GetConfig()->GetSections().size(), 3);  // no OTHER segments
    EXPECT_EQ(copied->GetOtherSegments()->GetChildCount(), 0);
}

TEST_F(FileManagerCommands, WriteRoadFaultsOfASave)
{
    // Stale supplemental-TEXT offsets become 0.
    FcsDataSetPlan supplemental = CommandsPlan(3);
    supplemental.supplementalKeywords = {{"EXTRA", "from the supplemental TEXT"}};
    const QString source = Write("supplemental.fcs", {supplemental});
    ASSERT_TRUE(manager->OpenFile(source));
    ASSERT_NE(List()->GetDataSet(0)->GetTextKeywords()->GetKeywordValue("$BEGINSTEXT").trimmed(), "0")
        << List()->GetDataSet(0)->GetTextKeywords()->GetKeywordValue("$BEGINSTEXT").toStdString();
    const QString target = dir.filePath("resaved.fcs");
    ASSERT_EQ(manager->SaveFile(target), 0);
    EXPECT_EQ(KeywordOf(target, 0, "$BEGINSTEXT"), "0");
    EXPECT_EQ(KeywordOf(target, 0, "$ENDSTEXT"), "0");

    // A data set with ANALYSIS and no events saves and reads back with its ANALYSIS.
    FillInMemory(manager, {1024, 1024}, {});
    // Without events the parameter list writes no keywords of its own: the data set has them.
    for (const auto& [name, value] : FcsFixture::ListModeKeywords(2, 0, "F", {32, 32}))
        List()->GetDataSet(0)->GetTextKeywords()->SetKeyword(QString::fromLatin1(name), QString::fromLatin1(value),
                                                            true, true);
    CFCSKeywords* analysis = List()->GetDataSet(0)->GetAnalysisKeywords();
    analysis->SetKeyword("GATE", "lymphocytes", true, true);
    analysis->SetKeyword("COUNT", "0", true, true);
    const QString emptyTarget = dir.filePath("empty-saved.fcs");
    ASSERT_EQ(manager->SaveFile(emptyTarget), 0) << manager->GetAllErrors()->GetLastError();
    {
        CFCSFileManager reader("Reader", QString());
        reader.CreateChildren();
        reader.GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowTimedMessage,
                                              CPropertyManager::kSilent);
        ASSERT_TRUE(reader.OpenFile(emptyTarget)) << "error " << reader.GetAllErrors()->GetLastError();
        CFCSDataSet* reread = reader.GetAllDataSets()->GetDataSet(0);
        EXPECT_EQ(reread->GetTextKeywords()->GetKeywordValue("$TOT"), "0");
        EXPECT_EQ(reread->GetAnalysisKeywords()->GetKeywordValue("GATE"), "lymphocytes");
        EXPECT_EQ(reread->GetAnalysisKeywords()->GetKeywordValue("COUNT"), "0");
        EXPECT_EQ(reread->GetConfig()->GetSection(CFCSConfig::DATA)->GetLength(), 0);
    }

    // Ranges of many channels survive a save of events held in memory, digit for digit.
    const QList<double> ranges{4194304, 16777216, 67108864, 2147483647};
    const QList<QList<float>> events{{1, 2, 3, 4}, {4194303, 16777215, 67108860, 2147483520.0f}, {0.5f, 7, 9, 11}};
    FillInMemory(manager, ranges, events);
    const QString wide = dir.filePath("wide.fcs");
    ASSERT_EQ(manager->SaveFile(wide), 0) << manager->GetAllErrors()->GetLastError();
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(KeywordOf(wide, 0, QStringLiteral("$P%1R").arg(p + 1)), QString::number(qint64(ranges[p])));
    zvtest::OpenedFcs reread(wide);
    ASSERT_TRUE(reread.file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(reread.dataSet.Read(&reread.file, &reread.dictionary, 0));
    const zvtest::ReadPass pass = zvtest::ReadAllEvents(reread.List(), true, false, true);
    ASSERT_EQ(pass.events, 3);
    for (int e = 0; e < 3; ++e)
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(pass.rows[e][p], double(events[e][p])) << e << " " << p;
}

TEST(FcsWriteResolution, WholeRangesAreWrittenWithEveryDigit)
{
    struct Case
    {
        double range;
        const char* text;
    };
    const Case cases[] = {
        {1024, "1024"},          {4194304, "4194304"},         {16777216, "16777216"},
        {67108864, "67108864"},  {2147483647, "2147483647"},   {4294967296.0, "4294967296"},
        {0.5, "0.5"},            {262144.25, "262144"},
    };
    CFCSDataSet dataSet(0);
    dataSet.CreateChildren();
    CCytometerDictionary dictionary;
    dictionary.SetDataSet(&dataSet);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dictionary.WriteResolution(0, c.range);
        EXPECT_EQ(dataSet.GetTextKeywords()->GetKeywordValue("$P1R"), c.text);
    }
}

}  // namespace

namespace {

// What one data set of a file holds: its exported keywords and its events.
struct DataSetContents
{
    QHash<QString, QString> keywords;
    bool listMode = false;
    zvtest::ReadPass pass;
};

// Keywords the write road sets by rule, which a written file need not carry unchanged.
bool SetByRule(const QString& name)
{
    static const QSet<QString> names{"$FIL", "ORIGINAL_$FIL", "QLX_APP", "QLX_APP_VERSION", "$BEGINDATA", "$ENDDATA",
                                     "$BEGINANALYSIS", "$ENDANALYSIS", "$BEGINSTEXT", "$ENDSTEXT", "$NEXTDATA",
                                     "$DATE", "$CYT", "$MODE", "$COMP", "$UNICODE"};
    static const QRegularExpression perParameter(QStringLiteral("^\\$P\\d+[NR]$"));
    return names.contains(name) || perParameter.match(name).hasMatch();
}

TEST_F(FileManagerCommands, CorpusRoundTripThroughTheScriptCommands)
{
    ZV_REQUIRE_FCS_CORPUS();
    manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowTimedMessage,
                                            CPropertyManager::kSilent);
    const QString cytoflow = "cytoflow__cytoflow/FACEJava/src/org/flowcyt/facejava/fcsdata/test/files/";
    // Keywords the dictionary writes in its own form for a file, beyond those set by rule: the
    // gains of a histogram data set, whose parameter keywords are written from its loaded counts.
    const QHash<QString, QStringList> rewritten{
        {cytoflow + "invalid-bad_data_set_type.fcs", {"$P1E", "$P2E"}},
    };
    const QSet<QString> beckmanCoulter{"whitews__FlowIO/data/fcs_files/coulter.lmd",
                                       "cytoflow__cytoflow/cytoflow/tests/data/instruments/Beckman Coulter - Gallios.LMD"};
    QMap<QString, qint32> refused;
    QHash<QString, int> dataSetsInFile;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest())
        dataSetsInFile[row.Value("file")] = row.Value("datasets_in_file").toInt();
    int written = 0;
    for (const QString& file : zvtest::FcsCorpusFiles()) {
        SCOPED_TRACE(file.toStdString());
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kLastErrorKey, 0, CPropertyManager::kSilent);
        manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 0, CPropertyManager::kSilent);
        manager->SetIntProperty(CFCSFileManager::kLastNumberDataSetsKey, -1, CPropertyManager::kSilent);
        const QString path = zvtest::FcsCorpusPath(file);
        const CDataTransfer opened = Run("fm.FCSOpen(" + ScriptQuote(path) + ");");
        if (opened.m_errorCode != CDataTransfer::kSuccess) {
            refused.insert(file, manager->GetAllErrors()->GetLastError());
            EXPECT_GT(manager->GetAllErrors()->GetLastError(), 0);
            continue;
        }
        // Every data set chosen in turn and read whole.
        const qint32 count = List()->GetDataSetCount();
        EXPECT_EQ(count, dataSetsInFile.value(file));
        std::vector<DataSetContents> before;
        before.resize(size_t(count));
        for (qint32 i = 0; i < count; ++i) {
            if (count > 1) {
                ASSERT_EQ(Run(QStringLiteral("fm.FCSChangeDataset(%1);").arg(i)).m_errorCode, CDataTransfer::kSuccess);
            }
            ASSERT_EQ(CurrentIndex(), i);
            CFCSDataSet* dataSet = manager->GetCurrentDataSet();
            for (const CDumbObject* child : dataSet->GetTextKeywords()->GetChildren()) {
                const auto* keyword = dynamic_cast<const CKeyword*>(child);
                if (keyword && keyword->IsIncludedInExport())
                    before[size_t(i)].keywords.insert(keyword->GetKeywordName(), keyword->GetValue());
            }
            if (auto* list = dynamic_cast<CFCSListData*>(dataSet->GetData())) {
                before[size_t(i)].listMode = true;
                const bool floats = dataSet->GetParameters()->GetIntProperty(CAllFCSParameters::kDataTypeKey) !=
                                    CAllFCSParameters::kTypeInteger;
                before[size_t(i)].pass = zvtest::ReadAllEvents(list, floats);
            }
        }
        const QString target = dir.filePath(QStringLiteral("written%1.fcs").arg(written));
        const CDataTransfer saved = Run("r = fm.FCSWrite(" + ScriptQuote(target) + ");");
        ASSERT_EQ(saved.m_errorCode, CDataTransfer::kSuccess);
        ASSERT_EQ(Var("r").toInt(), 0) << "error " << manager->GetAllErrors()->GetLastError();
        ++written;

        CFCSFileManager reader("Reader", QString());
        reader.CreateChildren();
        reader.SetIntProperty(CFCSFileManager::kDesiredDataSetKey, 0, CPropertyManager::kSilent);
        ASSERT_TRUE(reader.OpenFile(target)) << reader.GetAllErrors()->GetLastError();
        ASSERT_EQ(reader.GetAllDataSets()->GetDataSetCount(), count);
        for (qint32 i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            CFCSDataSet* reread = reader.GetAllDataSets()->GetDataSet(i);
            const CFCSKeywords* text = reread->GetTextKeywords();
            const DataSetContents& was = before[size_t(i)];
            for (auto it = was.keywords.cbegin(); it != was.keywords.cend(); ++it) {
                if (SetByRule(it.key()) || rewritten.value(file).contains(it.key()))
                    continue;
                // The Beckman Coulter dictionaries write the first data set's keywords that a later
                // data set carries with the suffix "_FCS2" back under their own names, and move the
                // protocol offset with its OTHER segment.
                if (beckmanCoulter.contains(file) &&
                    (it.key().endsWith("_FCS2") || it.key() == "@ACQUISITION PROTOCOL OFFSET"))
                    continue;
                // DATA that ends before its file says: $TOT counts the events written.
                if (it.key() == "$TOT" && was.listMode && was.pass.events < it.value().toLongLong()) {
                    EXPECT_EQ(text->GetKeywordValue("$TOT"), QString::number(was.pass.events));
                    continue;
                }
                EXPECT_EQ(text->GetKeywordValue(it.key(), "<absent>"), it.value()) << it.key().toStdString();
            }
            if (!before[size_t(i)].listMode)
                continue;
            auto* list = dynamic_cast<CFCSListData*>(reread->GetData());
            ASSERT_NE(list, nullptr);
            const bool floats = reread->GetParameters()->GetIntProperty(CAllFCSParameters::kDataTypeKey) !=
                                CAllFCSParameters::kTypeInteger;
            const zvtest::ReadPass after = zvtest::ReadAllEvents(list, floats);
            EXPECT_EQ(after.events, before[size_t(i)].pass.events);
            if (after.events == 0)
                continue;
            EXPECT_EQ(after.rows, before[size_t(i)].pass.rows);
            EXPECT_EQ(after.last, before[size_t(i)].pass.last);
            EXPECT_EQ(after.sums, before[size_t(i)].pass.sums);
            if (reread->GetConfig()->GetVersionIndex() >= 2) {
                EXPECT_EQ(text->GetKeywordValue("CRC_STATUS"), "OK");
            }
        }
        reader.CloseFile();
    }
    for (auto it = refused.cbegin(); it != refused.cend(); ++it)
        std::cout << "[ refused  ] " << it.key().toStdString() << " error " << it.value() << "\n";
    // Files the road refuses, with the code shown; no other file may be refused.
    EXPECT_EQ(refused, zvtest::CorpusRefusedFiles());
    EXPECT_GT(written, 50);
}

}  // namespace
