// The FCS file manager: its children and the requests it answers, opening a file by name with the
// file messages, failures that leave the manager empty, the choice of data set, closing and
// changing the data set.
#include "ErrorHandling/CAllErrors.h"
#include "Information/CAllDescriptiveInformation.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CScriptedPromptService.h"
#include "filesystem/CAllFCSDataSets.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSDataSet.h"
#include "filesystem/CFCSFileManager.h"
#include "filesystem/CThesaurus.h"
#include "filesystem/CFCSKeywords.h"
#include "filesystem/CFCSOtherSegment.h"
#include "support/CTestLogSink.h"
#include "support/FcsCorpus.h"
#include "support/FcsFixture.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace {

using zvtest::FcsDataSetPlan;
using zvtest::FcsFixture;

// A list-mode data set of two 16-bit parameters and `events` events.
FcsDataSetPlan ManagerPlan(qint64 events, const QByteArray& system = "System")
{
    FcsDataSetPlan plan;
    plan.keywords = FcsFixture::ListModeKeywords(2, events, "I", {16, 16});
    plan.keywords.append({"$SYS", system});
    QList<QList<quint64>> rows;
    for (qint64 e = 0; e < events; ++e)
        rows.append({quint64(e), quint64(2 * e)});
    plan.data = FcsFixture::IntegerData(rows, {16, 16}, {1, 2, 3, 4});
    return plan;
}

QList<FcsDataSetPlan> Plans(int count)
{
    QList<FcsDataSetPlan> plans;
    for (int i = 0; i < count; ++i)
        plans.append(ManagerPlan(10 + i, "System " + QByteArray::number(i + 1)));
    return plans;
}

// The object above the manager: it records the file messages and may refuse an opened file.
class CFileListener : public CSmartObject
{
public:
    CFileListener() : CSmartObject("Listener", QString()) {}

    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        if (id == CFCSFileManager::FILE_OPENED || id == CFCSFileManager::FILE_CLOSED) {
            messages.append(id);
            parameters.append(parameter);
            if (packet) {
                for (const char* entry :
                     {"FileName", "FilePath", "CompleteFileName", "FCS File Manager", "TotalEvents"}) {
                    const QVariant* value = packet->GetArg(entry);
                    opened[entry] = value ? *value : QVariant();
                }
                if (refuse)
                    packet->SetArg(CDataTransfer::ReturnName(), false);
            }
            return true;
        }
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    }

    int Count(qint64 id) const { return int(messages.count(id)); }

    QList<qint64> messages;
    QList<qint32> parameters;
    QHash<QString, QVariant> opened;
    bool refuse = false;
};

// A main manager under a listener, with its errors shown as message boxes, and a folder for files.
struct ManagerUnderTest
{
    CFileListener listener;
    CFCSFileManager* manager = new CFCSFileManager("FCS_FM", "File management system");
    QTemporaryDir dir;

    ManagerUnderTest()
    {
        manager->SetSendsFileMessages(true);
        listener.AddChild(manager);
        manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowMessageBox,
                                                CPropertyManager::kSilent);
    }
    QString Write(const QString& name, const QList<FcsDataSetPlan>& plans) const
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(FcsFixture::WriteFile(path, plans));
        return path;
    }
    QString WriteBytes(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    CAllFCSDataSets* List() const { return manager->GetAllDataSets(); }
    qint32 CurrentIndex() const
    {
        return manager->GetCurrentDataSet() ? manager->GetCurrentDataSet()->GetDataSetIndex() : -100;
    }
    qint32 Desired() const { return manager->GetIntProperty(CFCSFileManager::kDesiredDataSetKey); }
    void SetDesired(qint32 index) const
    {
        manager->SetIntProperty(CFCSFileManager::kDesiredDataSetKey, index, CPropertyManager::kSilent);
    }
    // The manager holds nothing.
    void ExpectEmpty() const
    {
        EXPECT_FALSE(manager->IsOpen());
        EXPECT_EQ(manager->GetDevice(), nullptr);
        EXPECT_EQ(manager->GetCurrentDataSet(), nullptr);
        ASSERT_EQ(List()->GetDataSetCount(), 1);
        EXPECT_FALSE(List()->GetDataSet(0)->IsRead());
        EXPECT_FALSE(List()->AreAllDataSetsRead());
    }
};

void PressDialogOk(QDialog* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == "OK")
            button->click();
    }
}

// A dialog answer that picks the row of the data-set choice and records that it was asked.
CScriptedPromptService::Answer PickListRow(int row, int* asked = nullptr)
{
    return CScriptedPromptService::Answer::Dialog([row, asked](QDialog* dialog) {
        if (asked)
            ++*asked;
        dialog->findChild<QTableWidget*>()->selectRow(row);
        PressDialogOk(dialog);
        return dialog->result();
    });
}

TEST(FcsFileManager, OwnsItsChildrenAndAnswersRequests)
{
    CTestLogSink log;
    ManagerUnderTest m;
    CFCSFileManager& manager = *m.manager;
    EXPECT_EQ(manager.GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    for (const char* name : {"AllFCSDataSets", "DictionaryKeywords", "AllFCSErrors", "FCS Information",
                             "All Descriptive Information"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(manager.GetChild(name), nullptr);
        EXPECT_EQ(manager.GetChild(name)->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    }
    EXPECT_EQ(manager.GetAllErrors()->GetStringProperty(CAllErrors::kErrorOriginKey), "File Manager");
    for (const char* section : {"File Attribs", "FCS Keywords", "External Information"})
        EXPECT_NE(manager.GetFCSInformation()->FindSection(section), nullptr) << section;
    EXPECT_EQ(manager.GetDescriptiveInformation()->GetInformationSource(), manager.GetFCSInformation());
    // The thesaurus is the one the data-set list searches through.
    ASSERT_NE(manager.GetChild("Thesaurus"), nullptr);
    EXPECT_EQ(manager.GetChild("Thesaurus")->GetIntProperty(CDumbObject::kUserDeletableKey), 0);
    EXPECT_EQ(static_cast<CDumbObject*>(m.List()->GetThesaurus()), manager.GetChild("Thesaurus"));
    // A child whose class the program does not hold is left out with a log line.
    {
        std::unique_ptr<CIdentificationSystem> made(
            CIdentificationSystem::CreateObject(zv::ClassIdOf("CAllFileSelectedInformation")));
        if (made)
            EXPECT_NE(manager.GetChild("FCS Selected Information"), nullptr);
        else
            EXPECT_FALSE(log.Texts().filter("\"FCS Selected Information\"").isEmpty());
    }
    // The file list comes from the maker the batch window's layer enters; without it, it is left out.
    {
        const CFCSFileManager::SelectionListMaker maker = CFCSFileManager::SetSelectionListMaker(nullptr);
        ASSERT_NE(maker, nullptr);
        ManagerUnderTest bare;
        EXPECT_EQ(bare.manager->GetChild("FCS Selected Information"), nullptr);
        EXPECT_FALSE(log.Texts().filter("\"FCS Selected Information\"").isEmpty());
        EXPECT_NE(bare.manager->GetChild("All Descriptive Information"), nullptr);
        CFCSFileManager::SetSelectionListMaker(maker);
    }
    std::unique_ptr<CIdentificationSystem> made(CIdentificationSystem::CreateObject(CFCSFileManager::s_classId));
    auto* byFactory = dynamic_cast<CFCSFileManager*>(made.get());
    ASSERT_NE(byFactory, nullptr);
    EXPECT_EQ(byFactory->GetName(), "FCSFileManager");
    EXPECT_FALSE(byFactory->SendsFileMessages());
    EXPECT_EQ(byFactory->GetIntProperty(CFCSFileManager::kDesiredDataSetKey), -1);
    EXPECT_EQ(byFactory->GetIntProperty(CFCSFileManager::kLastNumberDataSetsKey), -1);

    // Asked from inside (a data set), the manager answers; the recognition's request is the same.
    CFCSDataSet* dataSet = m.List()->GetDataSet(0);
    EXPECT_EQ(CDictionaryKeywords::kFileManagerRequest, CFCSFileManager::FILE_MANAGER_REQUEST);
    CDataTransfer reply;
    ASSERT_TRUE(dataSet->SendRequest(CFCSFileManager::FILE_MANAGER_REQUEST, &reply));
    EXPECT_EQ(::FindLiveObject<CFCSFileManager>(*reply.GetArg("FCS File Manager")), &manager);

    manager.SetStringProperty(CFCSFileManager::kIDPrefixKey, "A1", CPropertyManager::kSilent);
    CDataTransfer dataSetInfo;
    ASSERT_TRUE(dataSet->SendRequest(CFCSFileManager::kDataSetInformationRequest, &dataSetInfo));
    EXPECT_EQ(dataSetInfo.GetArg("FMID")->toString(), "A1");
    EXPECT_EQ(::FindLiveObject<CSmartObject>(*dataSetInfo.GetArg("KW Information")),
              manager.GetFCSInformation()->FindSection("FCS Keywords"));
    CDataTransfer information;
    ASSERT_TRUE(dataSet->SendRequest(CFCSFileManager::kInformationRequest, &information));
    EXPECT_EQ(::FindLiveObject<CAllInformation>(*information.GetArg("All Information")),
              manager.GetFCSInformation());

    // The file information: nothing held, then the open file.
    CFCSInfo empty;
    ASSERT_TRUE(dataSet->SendRequest(CFCSInfo::kFileInformationRequest, &empty));
    EXPECT_EQ(empty.GetFile(), nullptr);
    EXPECT_FALSE(empty.GetArg("OpenStatus")->toBool());
    const QString path = m.Write("one.fcs", Plans(1));
    ASSERT_TRUE(manager.OpenFile(path));
    CFCSInfo held;
    ASSERT_TRUE(m.List()->GetDataSet(0)->SendRequest(CFCSInfo::kFileInformationRequest, &held));
    EXPECT_EQ(held.GetFile(), manager.GetDevice());
    EXPECT_TRUE(held.GetArg("OpenStatus")->toBool());
    EXPECT_EQ(held.GetArg("AccessMode")->toInt(), 0);
    EXPECT_EQ(held.GetArg("FileName")->toString(), path);
    EXPECT_EQ(::FindLiveObject<CFCSKeywords>(*held.GetArg("TextKeywords")),
              m.List()->GetDataSet(0)->GetTextKeywords());

    // An unrelated request still travels on.
    CDataTransfer other;
    EXPECT_FALSE(manager.ProcessRequest(&manager, CFCSFileManager::FILE_MANAGER_REQUEST + 1, &other));
}

TEST(FcsFileManager, OpensAFileByNameAndAnnouncesIt)
{
    ManagerUnderTest m;
    CScriptedPromptGuard prompts;
    const QString path = m.Write("sample 1.fcs", Plans(1));
    m.SetDesired(2);  // one data set is never asked for

    ASSERT_TRUE(m.manager->OpenFile(path));
    EXPECT_TRUE(m.manager->IsOpen());
    ASSERT_NE(m.manager->GetDevice(), nullptr);
    EXPECT_FALSE(m.manager->GetDevice()->isOpen());  // kept closed between reads
    EXPECT_EQ(m.manager->GetCurrentDataSet(), m.List()->GetDataSet(0));
    EXPECT_TRUE(m.List()->GetDataSet(0)->IsRead());
    EXPECT_EQ(m.manager->GetStringProperty(CSmartObject::kFileNameKey), path);
    EXPECT_EQ(m.manager->GetDescriptiveInformation()->GetStringProperty(
                  CAllDescriptiveInformation::kCompleteFileNameKey),
              path);
    EXPECT_EQ(m.Desired(), 0);
    EXPECT_EQ(m.manager->GetIntProperty(CFCSFileManager::kLastNumberDataSetsKey), 1);
    EXPECT_TRUE(prompts->Prompts().isEmpty()) << prompts->UnansweredReport().toStdString();

    // Every open first lets the held file go, which is announced too.
    ASSERT_EQ(m.listener.messages, (QList<qint64>{CFCSFileManager::FILE_CLOSED, CFCSFileManager::FILE_OPENED}));
    EXPECT_EQ(m.listener.parameters, (QList<qint32>{-1, -1}));
    EXPECT_EQ(m.listener.opened["FileName"].toString(), "sample 1.fcs");
    EXPECT_EQ(m.listener.opened["FilePath"].toString(), QFileInfo(path).absolutePath());
    EXPECT_EQ(m.listener.opened["CompleteFileName"].toString(), path);
    EXPECT_EQ(::FindLiveObject<CFCSFileManager>(m.listener.opened["FCS File Manager"]), m.manager);
    EXPECT_EQ(m.listener.opened["TotalEvents"].toInt(), 10);

    // The held, unchanged file is not read again, also under another spelling of its path.
    ASSERT_TRUE(m.manager->OpenFile(path));
    ASSERT_TRUE(m.manager->OpenFile(QFileInfo(path).absolutePath() + "/./sample 1.fcs"));
    EXPECT_EQ(m.listener.Count(CFCSFileManager::FILE_OPENED), 1);
    EXPECT_EQ(m.listener.Count(CFCSFileManager::FILE_CLOSED), 1);

    // Changed on disk, it is read again.
    m.Write("sample 1.fcs", {ManagerPlan(25)});
    ASSERT_TRUE(m.manager->OpenFile(path));
    EXPECT_EQ(m.listener.Count(CFCSFileManager::FILE_OPENED), 2);
    EXPECT_EQ(m.listener.Count(CFCSFileManager::FILE_CLOSED), 2);
    EXPECT_EQ(m.listener.opened["TotalEvents"].toInt(), 25);

    // The data set's DATA is read later by reopening the held file.
    CFCSDataSet* current = m.manager->GetCurrentDataSet();
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current->GetData(), nullptr);

    m.manager->CloseFile();
    EXPECT_EQ(m.listener.Count(CFCSFileManager::FILE_CLOSED), 3);
    m.ExpectEmpty();
    // Closing with nothing held still announces it; the file opens again afterwards.
    m.manager->CloseFile();
    EXPECT_EQ(m.listener.Count(CFCSFileManager::FILE_CLOSED), 4);
    ASSERT_TRUE(m.manager->OpenFile(path));
    EXPECT_EQ(m.listener.Count(CFCSFileManager::FILE_OPENED), 3);
}

TEST(FcsFileManager, ManagerWithoutFileMessagesOpensSilently)
{
    CFileListener listener;
    auto* manager = new CFCSFileManager("Selection FCS_FM", "Selection file management system");
    listener.AddChild(manager);
    QTemporaryDir dir;
    const QString path = dir.filePath("quiet.fcs");
    ASSERT_TRUE(FcsFixture::WriteFile(path, Plans(1)));
    ASSERT_TRUE(manager->OpenFile(path));
    manager->CloseFile();
    EXPECT_TRUE(listener.messages.isEmpty());
}

TEST(FcsFileManager, FailedOpensShowTheirErrorAndLeaveTheManagerEmpty)
{
    ManagerUnderTest m;
    const QString good = m.Write("good.fcs", Plans(2));

    // A HEADER pointing TEXT beyond the end of the file.
    FcsDataSetPlan beyond = ManagerPlan(4);
    beyond.headerFieldOverride[1] = "99999";
    QByteArray truncated = FcsFixture::Build(ManagerPlan(4));
    truncated.truncate(70);

    struct Case
    {
        const char* what;
        QString path;
        int code;
    };
    const Case cases[] = {
        {"missing", m.dir.filePath("missing.fcs"), 4},
        {"a folder", m.dir.path(), 4},
        {"no FCS file", m.WriteBytes("notes.fcs", "This is a text file, not an FCS file.\n"), 6},
        {"empty", m.WriteBytes("empty.fcs", QByteArray()), 6},
        {"TEXT beyond the end", m.WriteBytes("beyond.fcs", FcsFixture::Build(beyond)), -1},
        {"truncated in TEXT", m.WriteBytes("truncated.fcs", truncated), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each failure also follows a held file, which it lets go.
        m.SetDesired(0);
        ASSERT_TRUE(m.manager->OpenFile(good));
        m.listener.messages.clear();
        m.manager->GetAllErrors()->SetIntProperty(CAllErrors::kLastErrorKey, 0, CPropertyManager::kSilent);

        CScriptedPromptGuard prompts;
        EXPECT_FALSE(m.manager->OpenFile(c.path));
        const qint32 code = m.manager->GetAllErrors()->GetLastError();
        if (c.code > 0)
            EXPECT_EQ(code, c.code);
        else
            EXPECT_GT(code, 0);
        ASSERT_EQ(prompts->Prompts().size(), 1);
        EXPECT_EQ(prompts->Prompts().first().title,
                  "File Manager Error For " + QFileInfo(c.path).fileName());
        m.ExpectEmpty();
        EXPECT_FALSE(m.listener.messages.contains(CFCSFileManager::FILE_OPENED));
        EXPECT_TRUE(m.listener.messages.contains(CFCSFileManager::FILE_CLOSED));
    }
    // Still usable.
    ASSERT_TRUE(m.manager->OpenFile(good));
    EXPECT_EQ(m.CurrentIndex(), 0);
}

TEST(FcsFileManager, AClosedFileLeavesNoAnalysisKeywordsToTheNext)
{
    ManagerUnderTest m;
    m.manager->GetAllErrors()->SetIntProperty(CAllErrors::kErrorMessageTypeKey, CAllErrors::kShowNothing,
                                              CPropertyManager::kSilent);
    // A file cut short that the fuzzer found: its open fails in the read of its ANALYSIS
    // segment, which lies beyond the end, once that read has begun.
    const QString first = QStringLiteral(ZORVANE_TEST_DATA "/fcs/analysis-beyond-0ac67.fcs");
    const QString next = m.Write("plain.fcs", {ManagerPlan(3)});

    CScriptedPromptGuard prompts;
    EXPECT_FALSE(m.manager->OpenFile(first));
    m.manager->CloseFile();
    ASSERT_TRUE(m.manager->OpenFile(next));
    EXPECT_EQ(m.List()->GetDataSet(0)->GetAnalysisKeywords()->GetKeywordCount(), 0)
        << "keywords of the file before: " << m.List()->GetDataSet(0)->GetAnalysisKeywords()->GetKeywordNames().join(',').toStdString();
}

TEST(FcsFileManager, ReceiverRefusesTheOpenedFile)
{
    ManagerUnderTest m;
    const QString path = m.Write("refused.fcs", Plans(1));
    m.listener.refuse = true;
    EXPECT_FALSE(m.manager->OpenFile(path));
    m.ExpectEmpty();
    EXPECT_EQ(m.listener.messages.last(), CFCSFileManager::FILE_CLOSED);
    m.listener.refuse = false;
    EXPECT_TRUE(m.manager->OpenFile(path));
}

TEST(FcsFileManager, RemembersTheChosenDataSetForFilesOfTheSameCount)
{
    ManagerUnderTest m;
    CScriptedPromptGuard prompts;
    const QString first = m.Write("first.fcs", Plans(4));
    const QString second = m.Write("second.fcs", Plans(4));
    const QString three = m.Write("three.fcs", Plans(3));
    const QString one = m.Write("one.fcs", Plans(1));

    int asked = 0;
    prompts->Expect(PickListRow(2, &asked));
    ASSERT_TRUE(m.manager->OpenFile(first));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m.CurrentIndex(), 2);
    EXPECT_EQ(m.Desired(), 2);
    EXPECT_EQ(m.manager->GetIntProperty(CFCSFileManager::kLastNumberDataSetsKey), 4);
    EXPECT_EQ(m.listener.opened["TotalEvents"].toInt(), 12);

    // Another file of four data sets opens the same one without asking.
    ASSERT_TRUE(m.manager->OpenFile(second));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m.CurrentIndex(), 2);

    // A file of three asks again, because the count differs.
    prompts->Expect(PickListRow(0, &asked));
    ASSERT_TRUE(m.manager->OpenFile(three));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(m.CurrentIndex(), 0);
    EXPECT_EQ(m.manager->GetIntProperty(CFCSFileManager::kLastNumberDataSetsKey), 3);

    // A file of one data set never asks.
    ASSERT_TRUE(m.manager->OpenFile(one));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(m.CurrentIndex(), 0);

    // An index beyond the file asks.
    m.manager->CloseFile();
    m.manager->SetIntProperty(CFCSFileManager::kLastNumberDataSetsKey, -1, CPropertyManager::kSilent);
    m.SetDesired(5);
    prompts->Expect(PickListRow(1, &asked));
    ASSERT_TRUE(m.manager->OpenFile(three));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(m.CurrentIndex(), 1);
    EXPECT_TRUE(prompts->UnansweredReport().isEmpty()) << prompts->UnansweredReport().toStdString();
}

TEST(FcsFileManager, RefusedChoiceOpensNothingAndShowsNoError)
{
    ManagerUnderTest m;
    CScriptedPromptGuard prompts;
    const QString path = m.Write("several.fcs", Plans(3));
    prompts->Expect(CScriptedPromptService::Answer::Cancel());
    EXPECT_FALSE(m.manager->OpenFile(path));
    // A cancel is no damaged file: no error is recorded or shown.
    EXPECT_EQ(m.manager->GetAllErrors()->GetLastError(), 0);
    m.ExpectEmpty();
    ASSERT_EQ(prompts->Prompts().size(), 1);  // the choice only
    EXPECT_EQ(prompts->Prompts().first().kind, CScriptedPromptService::Kind::Dialog);

    prompts->Expect(PickListRow(1));
    ASSERT_TRUE(m.manager->OpenFile(path));
    EXPECT_EQ(m.CurrentIndex(), 1);
}

TEST(FcsFileManager, ChangesTheDataSetOfTheHeldFile)
{
    ManagerUnderTest m;
    CScriptedPromptGuard prompts;
    const QString one = m.Write("one.fcs", Plans(1));
    ASSERT_TRUE(m.manager->OpenFile(one));
    m.listener.messages.clear();
    m.manager->ChangeDataset(-1);
    ASSERT_EQ(prompts->Prompts().size(), 1);
    EXPECT_EQ(prompts->Prompts().first().title, "Change Dataset");
    EXPECT_EQ(prompts->Prompts().first().text, "The current file has only one dataset.  ");
    EXPECT_TRUE(m.manager->IsOpen());
    EXPECT_TRUE(m.listener.messages.isEmpty());

    const QString several = m.Write("several.fcs", Plans(3));
    m.SetDesired(0);
    m.manager->SetIntProperty(CFCSFileManager::kLastNumberDataSetsKey, 3, CPropertyManager::kSilent);
    ASSERT_TRUE(m.manager->OpenFile(several));
    EXPECT_EQ(m.CurrentIndex(), 0);

    m.manager->ChangeDataset(2);
    EXPECT_TRUE(m.manager->IsOpen());
    EXPECT_EQ(m.CurrentIndex(), 2);
    EXPECT_EQ(m.Desired(), 2);

    int asked = 0;
    prompts->Expect(PickListRow(1, &asked));
    m.manager->ChangeDataset(-1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m.CurrentIndex(), 1);
    EXPECT_EQ(m.listener.Count(CFCSFileManager::FILE_OPENED), 3);

    // CloseDevice keeps the file and the data sets.
    m.manager->CloseDevice();
    EXPECT_FALSE(m.manager->IsOpen());
    EXPECT_NE(m.manager->GetDevice(), nullptr);
    EXPECT_EQ(m.List()->GetDataSetCount(), 3);
}

TEST(FcsFileManager, OpensCorpusFilesOfSeveralDataSets)
{
    ZV_REQUIRE_FCS_CORPUS();
    QHash<QString, QList<zvtest::FcsCorpusRow>> byFile;
    for (const zvtest::FcsCorpusRow& row : zvtest::FcsCorpusManifest()) {
        if (row.Value("datasets_in_file").toInt() > 1)
            byFile[row.Value("file")].append(row);
    }
    if (byFile.isEmpty())
        GTEST_SKIP() << "the corpus holds no file of several data sets";
    int opened = 0;
    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QList<zvtest::FcsCorpusRow>& rows = it.value();
        const int last = rows.last().Value("dataset").toInt() - 1;
        ManagerUnderTest m;
        CScriptedPromptGuard prompts;
        m.SetDesired(last);
        if (!m.manager->OpenFile(zvtest::FcsCorpusPath(it.key())))
            continue;  // files the reader refuses are the read road's tests' concern
        ++opened;
        EXPECT_TRUE(prompts->Prompts().isEmpty());
        EXPECT_EQ(m.List()->GetDataSetCount(), rows.size());
        EXPECT_EQ(m.CurrentIndex(), last);
        EXPECT_EQ(m.listener.opened["TotalEvents"].toString(), rows.last().Value("$TOT"));
        m.manager->CloseFile();
        m.ExpectEmpty();
    }
    EXPECT_GT(opened, 0);
}

}  // namespace
