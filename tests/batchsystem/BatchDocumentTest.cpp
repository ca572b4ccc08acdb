// The batch-system document and the results table: the ".zbv" round trip of files, levels,
// statuses, rows, custom scripts and columns; the levels' sheets, made only once shown; the
// requests the document answers; the save queued when the column template changes; the bytes of
// an export, the clipboard copy, appending, and an export that must not lose the old file when
// its backup cannot be made.

#include "batchsystem/BatchFixture.h"

#include "ActionSystem/CActionCommand.h"
#include "ActionSystem/CDelayedCommands.h"
#include "PropertySystem/CSmartPropertyListTable.h"

#include <QtCore/QDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <unistd.h>

using namespace batchtest;

namespace {

QByteArray ReadBatchFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void SetArgs(CDataTransfer& packet, const QStringList& args)
{
    for (int i = 0; i < args.size(); ++i)
        packet.SetArg(CDataTransfer::ArgName(i + 1), args[i]);
}

QStringList DelayedTexts(CCommandProcessor* processor)
{
    QStringList texts;
    if (CDelayedCommands* delayed = processor->GetDelayedCommands()) {
        for (const CDumbObject* command : delayed->GetChildren())
            texts.append(command->GetStringProperty(CActionCommand::kActionCommandKey));
    }
    return texts;
}

}  // namespace

class BatchDocument : public BatchFixture
{
protected:
    // Three columns A, B, C (the template's own two fields switched off) and two items whose
    // cells hold a text, a double and a text.
    void MakeTable()
    {
        for (CDumbObject* column : columns->GetChildren())
            column->SetBoolProperty(CDescriptiveInformation::kEnableKey, false, CPropertyManager::kSilent);
        const char* names[] = {"A", "B", "C"};
        for (const char* name : names) {
            CDescriptiveInformation* column = AddColumn(QLatin1String(name), QStringLiteral("Results"));
            column->SetStringProperty(CDumbObject::kUserNameKey, QLatin1String(name), CPropertyManager::kSilent);
        }
        BuildRunState();
        const QVariant values[2][3] = {{QStringLiteral("first\trow\n"), 12.5, QStringLiteral("ok")},
                                       {QStringLiteral("second"), 3.0, QVariant()}};
        for (int i = 0; i < 2; ++i) {
            CFileSelectedInformation* item = AddItem(WriteFile(QStringLiteral("f%1.fcs").arg(i)));
            ASSERT_NE(item, nullptr);
            CSelectedInformation* row = item->GetSelectedInformation();
            row->UpdateFromInformation(columns, true);
            for (int c = 0; c < 3; ++c) {
                CDumbObject* cell = row->FindEntry(QLatin1String(names[c]) + QStringLiteral(":Results"));
                ASSERT_NE(cell, nullptr);
                cell->SetVariantProperty(CDumbObject::kValueKey, values[i][c], CPropertyManager::kSilent);
            }
        }
    }
    static constexpr const char* kGolden = "A\tB\tC\r\nfirst row\t12.50\tok\r\nsecond\t3.00\t\r\n";
};

TEST_F(BatchDocument, TheBatchFileKeepsFilesLevelsStatusesRowsScriptsAndColumns)
{
    AddLevel(QStringLiteral("BatchRecord(\"one\"); "));
    AddLevel(QStringLiteral("BatchRecord(\"two\"); "));
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("a.fcs"), "TOT=5")), nullptr);
    ASSERT_NE(AddItem(WriteFile(QStringLiteral("b.fcs"), "TOT=6"), 1), nullptr);
    list->GetItem(1)->SetStatus(CFileSelectedInformation::kFailed, QStringLiteral("Model did not converge"));
    list->SetIntProperty(CAllFileSelectedInformation::kCurrentFileIndexKey, 1, CPropertyManager::kSilent);
    const qsizetype columnCount = columns->GetChildCount();
    const QString path = folder.filePath(QStringLiteral("Batch System/BatchSystem.zbv"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(document->Save(path, false, true, false)) << document->GetLastSaveFailure().toStdString();

    list->RemoveChildren(false);
    levels->RemoveChildren(false);
    ASSERT_TRUE(document->Open(path, false, false));
    ASSERT_EQ(list->GetChildCount(), 2);
    EXPECT_EQ(list->GetCurrentFileIndex(), 1);
    EXPECT_EQ(Status(1), "4 Model did not converge");
    EXPECT_EQ(list->GetItem(1)->GetLevel(), 1);
    EXPECT_EQ(Cell(0, totalColumn), "5");
    EXPECT_EQ(Cell(1, totalColumn), "6");
    EXPECT_EQ(columns->GetChildCount(), columnCount);
    ASSERT_EQ(levels->GetLevelCount(), 2);
    EXPECT_EQ(levels->GetLevel(1)->GetStringProperty(CGroupLevelFunction::kLevelActionCommandKey),
              "BatchRecord(\"two\"); ");
    EXPECT_TRUE(levels->GetLevel(1)->GetBoolProperty(CGroupLevelFunction::kCustomActionKey));
    // Reading queued no save of the batch file.
    EXPECT_FALSE(DelayedTexts(processor).join(' ').contains(QStringLiteral("SaveBatchSystem")));
    // The base folder belongs to the session, not to the file.
    EXPECT_FALSE(list->HasProperty(CAllFileSelectedInformation::kBasePathKey));
}

TEST_F(BatchDocument, TheLevelsOfAnOpenedFileGetTheirSheetsOnlyWhenShown)
{
    for (const char* script : {"BatchRecord(\"one\"); ", "BatchRecord(\"two\"); ", "BatchRecord(\"three\"); "})
        AddLevel(QLatin1String(script));
    const QString path = folder.filePath(QStringLiteral("Levels.zbv"));
    ASSERT_TRUE(document->Save(path, false, true, false)) << document->GetLastSaveFailure().toStdString();
    levels->RemoveChildren(false);
    ASSERT_TRUE(document->Open(path, false, false));
    ASSERT_EQ(levels->GetLevelCount(), 3);
    ASSERT_EQ(levels->count(), 3);
    EXPECT_EQ(levels->tabText(2), "L3");
    EXPECT_TRUE(levels->findChildren<CSmartPropertyListTable*>().isEmpty());

    levels->show();
    const auto shown = levels->findChildren<CSmartPropertyListTable*>();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(levels->GetChildSheet(levels->GetLevel(levels->currentIndex())), shown[0]);
    levels->setCurrentIndex(2);
    EXPECT_EQ(levels->findChildren<CSmartPropertyListTable*>().size(), 2);
    EXPECT_NE(dynamic_cast<CSmartPropertyListTable*>(levels->GetCurrentTabWidget()), nullptr);
}

TEST_F(BatchDocument, TheDocumentAnswersForItsLevelsAndQueuesASaveWhenTheColumnsChange)
{
    levels->EnsureLevels(2);
    CDataTransfer request;
    ASSERT_TRUE(list->SendRequest(CAllGroupLevelFunctions::LAST_LEVEL_INDEX_REQUEST, &request));
    EXPECT_EQ(request.GetArg(CDataTransfer::ReturnName())->toInt(), 2);
    // A file of a deeper level asks the document, which passes it on to the levels.
    list->SendMessage(CAllGroupLevelFunctions::ENSURE_LEVELS_MESSAGE, 4, nullptr);
    EXPECT_EQ(levels->GetLevelCount(), 5);
    document->OnNotify(columns, CAllDescriptiveInformation::DESCRIPTIVE_FIELDS_CHANGED, 4096, nullptr);
    ASSERT_NE(processor->GetDelayedCommands(), nullptr);
    EXPECT_EQ(processor->GetDelayedCommands()->GetChildCount(), 1);
}

TEST_F(BatchDocument, TheAutomaticAnalysisColumnIsNeverStored)
{
    CDescriptiveInformation* automatic = AddColumn(QStringLiteral("AnalysisDocument"), QStringLiteral("General Analysis"));
    automatic->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kNotDeletable, CPropertyManager::kSilent);
    const QString path = folder.filePath(QStringLiteral("BatchSystem.zbv"));
    ASSERT_TRUE(document->Save(path, false, true, false));
    EXPECT_EQ(columns->GetChild(QStringLiteral("AnalysisDocument:General Analysis")), nullptr);
    // One the user made is kept.
    CDescriptiveInformation* own = AddColumn(QStringLiteral("AnalysisDocument"), QStringLiteral("General Analysis"));
    own->SetIntProperty(CDumbObject::kUserDeletableKey, CDumbObject::kDeletable, CPropertyManager::kSilent);
    ASSERT_TRUE(document->Save(path, false, true, false));
    ASSERT_TRUE(document->Open(path, false, false));
    EXPECT_NE(columns->GetChild(QStringLiteral("AnalysisDocument:General Analysis")), nullptr);
}

TEST_F(BatchDocument, TheExportWritesTheGoldenBytesAndTheCopyTheSame)
{
    MakeTable();
    const QString path = folder.filePath(QStringLiteral("Database.txt"));
    CDataTransfer packet;
    SetArgs(packet, {path, QString(), QStringLiteral("NoShow"), QStringLiteral("ALL"), QStringLiteral("CREATE")});
    runState->DoExportBatchDatabase(&packet);
    EXPECT_EQ(packet.m_errorCode, 0) << packet.m_errorMessage.toStdString();
    EXPECT_EQ(ReadBatchFile(path), QByteArray(kGolden));
    EXPECT_EQ(runState->GetStringProperty(CGroupSelectedFiles::kExportDatabaseFileNameKey), "Database.txt");

    runState->CopyDatabaseToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), QByteArray(kGolden));

    // Appending under the same header adds the data lines only; "Single" only the current row.
    list->SetIntProperty(CAllFileSelectedInformation::kCurrentFileIndexKey, 1, CPropertyManager::kSilent);
    ASSERT_TRUE(runState->ExportDatabase(path, false, true, true));
    EXPECT_EQ(ReadBatchFile(path), QByteArray(kGolden) + "second\t3.00\t\r\n");
}

TEST_F(BatchDocument, AnExportWhoseBackupIsRefusedOrFailsKeepsTheOldFile)
{
    MakeTable();
    const QString path = WriteFile(QStringLiteral("Database.txt"), "Old\tHeader\r\nkept\tline\r\n");
    const QByteArray old = ReadBatchFile(path);

    // Back up, then cancel the name.
    prompts->Expect(CScriptedPromptService::Answer::Choice(QStringLiteral("Backup")));
    prompts->Expect(CScriptedPromptService::Answer::Cancel());
    CDataTransfer packet;
    SetArgs(packet, {path, QString(), QStringLiteral("NoShow"), QStringLiteral("ALL"), QStringLiteral("ADD")});
    runState->DoExportBatchDatabase(&packet);
    EXPECT_EQ(packet.m_errorCode, 2);
    EXPECT_EQ(packet.m_errorMessage, "Could not export the database");
    EXPECT_EQ(ReadBatchFile(path), old);

    // A backup name that is taken: the rename fails, the user is told, the old file stays.
    const QString taken = WriteFile(QStringLiteral("Database_backup.txt"), "taken");
    prompts->Expect(CScriptedPromptService::Answer::Choice(QStringLiteral("Backup")));
    prompts->Expect(CScriptedPromptService::Answer::Files({taken}));
    prompts->Expect(CScriptedPromptService::Answer::Button(CPromptService::Ok).ForTitle("Database Export Error"));
    EXPECT_FALSE(runState->ExportDatabase(path, false, false, true));
    EXPECT_EQ(ReadBatchFile(path), old);
    EXPECT_EQ(ReadBatchFile(taken), "taken");

    // Replace writes the new table in place of the old one.
    prompts->Expect(CScriptedPromptService::Answer::Choice(QStringLiteral("Replace")));
    EXPECT_TRUE(runState->ExportDatabase(path, false, false, true));
    EXPECT_EQ(ReadBatchFile(path), QByteArray(kGolden));
    EXPECT_EQ(prompts->PendingAnswers(), 0);
}

// A database that can be written but not read (a share that grants only writing): appending
// keeps its rows and adds the new lines after them; the header is not written again.
TEST_F(BatchDocument, AppendingToAFileThatCannotBeReadKeepsItsRows)
{
    MakeTable();
    const QByteArray old = "A\tB\tC\r\nearlier\t1.00\tyes\r\n";
    // A folder every user reaches (the test's own may sit in a private one), and in it a file
    // others may only write; the test writes as another user while root runs it.
    QTemporaryDir shared(QStringLiteral("/tmp/zorvane-unreadable-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                         | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                         | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                         | QFileDevice::ExeOther));
    const QString path = shared.filePath(QStringLiteral("Database.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
    const uid_t self = ::geteuid();
    ASSERT_TRUE(self != 0 || ::seteuid(65534) == 0);
    const bool unreadable = !QFile(path).open(QIODevice::ReadOnly);
    const bool exported = unreadable && runState->ExportDatabase(path, false, false, true);
    if (self == 0) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(unreadable);
    EXPECT_TRUE(exported);
    EXPECT_EQ(ReadBatchFile(path), old + "first row\t12.50\tok\r\nsecond\t3.00\t\r\n");
    EXPECT_TRUE(prompts->Prompts().isEmpty()) << prompts->Prompts().first().text.toStdString();
}

// The batch files the fuzzer found, opened one after another into one document as a user opens
// them: whether each opens or not, the document keeps its own parts under their names, takes no
// object of the file's own beside them, keeps levels only and each of them deletable, keeps the
// form it reads and writes, and saves again.
TEST_F(BatchDocument, TheFoundBatchFilesLeaveTheDocumentItsOwnParts)
{
    const QDir found(QStringLiteral(ZORVANE_TEST_DATA "/batch"));
    const QStringList names = found.entryList({QStringLiteral("*.zbv")}, QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 6);
    const QList<CDumbObject*> parts = document->GetChildren();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        document->Open(found.filePath(name), false, false);
        EXPECT_EQ(document->GetName(), QStringLiteral("Batch System"));
        EXPECT_EQ(document->GetChildren(), parts);
        EXPECT_EQ(columns->GetName(), QStringLiteral("Batch File Columns"));
        EXPECT_EQ(document->GetChild(QStringLiteral("Batch File Columns")), columns);
        EXPECT_EQ(document->GetChild(QStringLiteral("Batch Files")), list);
        EXPECT_EQ(document->GetUIntProperty(CSmartObject::kFileFormatKey), 0u);
        for (CDumbObject* level : levels->GetChildren()) {
            EXPECT_NE(dynamic_cast<CGroupLevelFunction*>(level), nullptr) << level->GetClassName().toStdString();
            EXPECT_NE(level->GetIntProperty(CDumbObject::kUserDeletableKey), CDumbObject::kNotDeletable);
        }
        EXPECT_TRUE(document->Save(folder.filePath(QStringLiteral("again.zbv")), false, true, false))
            << document->GetLastSaveFailure().toStdString();
        document->WaitForBackgroundSave();
    }
}
