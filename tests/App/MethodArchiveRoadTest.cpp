// The method archive in the application, as a user works it on screen: the archive dialog with
// its proposals, the search dialog over the catalogue and the extraction of a row as a new method
// of the library, each in a temporary library of its own process, with scripted prompts and the
// manual clock at 7 March 2024.

#include "App/ZorvaneAppTestSupport.h"

#include "App/ArchiveDialogAnswers.h"
#include "StateModel/Methods/ZV_MethodManager.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/ScriptQuoting.h"
#include "support/OwnProcessTest.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

using zv::test::WorkspaceRoot;
using Answer = CScriptedPromptService::Answer;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct ArchiveRun : zv::test::ZorvaneAppRun
{
    ArchiveRun()
    {
        Start();
        clock.Clock().SetNow(QDateTime(QDate(2024, 3, 7), QTime(9, 30)));
    }
    CZV_MethodManager* Manager() const { return dynamic_cast<CZV_MethodManager*>(app->FindMethodManager()); }
    QString Library() const { return WorkspaceRoot() + QStringLiteral("Project Library/"); }
    QString Key(qint32 key) const { return Manager()->GetStringProperty(key); }
    CDataTransfer Exec(const char* command)
    {
        CDataTransfer packet;
        CActionManager::ExecuteAction(Manager(), QStringLiteral("CZV_MethodManager"), QString::fromLatin1(command),
                                      &packet);
        return packet;
    }
    // A method folder of the library with two FCS files, loaded.
    QString MakeLoaded(const QString& name)
    {
        const QString folder = Library() + name + QStringLiteral(".zvm");
        QDir().mkpath(folder);
        Manager()->CreateMethodFolders(folder);
        WriteFile(folder + QStringLiteral("/FCS Files/Original/a.fcs"), "first");
        WriteFile(folder + QStringLiteral("/FCS Files/Original/b.fcs"), "second");
        EXPECT_TRUE(Manager()->LoadMethodFolder(folder));
        return folder;
    }
    QStringList Methods() const
    {
        QStringList names;
        QList<bool> readOnly;
        Manager()->ListLibraryMethods(names, readOnly);
        return names;
    }
    void AnswerArchive(const QString& tags, QStringList* seen = nullptr)
    {
        zv::test::AnswerArchiveDialog(prompts.Service(), tags, seen);
    }
    void AnswerSearch(const QString& tags, const QString& name, QStringList* rows, QStringList* titles = nullptr)
    {
        zv::test::AnswerSearchDialog(prompts.Service(), tags, name, rows, titles);
    }
};

ZV_OWN_PROCESS_TEST(MethodArchiveRoad, ArchiveSearchAndExtractAsAUserDoes)
{
    ArchiveRun run;
    const QString folder = run.MakeLoaded("Assay");
    QStringList seen;
    run.AnswerArchive("panelB", &seen);
    const CDataTransfer archived = run.Exec("ArchiveMethod");
    const QVariant* result = archived.GetArg(CDataTransfer::ReturnName());
    ASSERT_TRUE(result && result->toBool()) << run.prompts->UnansweredReport().toStdString();
    const QString archives = run.Key(CZV_MethodManager::kArchivedMethodsPathwayKey);
    EXPECT_EQ(seen, (QStringList{"Archive Project", "Assay", "Assay 2024-Mar-07.zip", archives,
                                 "FCS file names are automatically included as tags."}));
    EXPECT_EQ(run.Key(CZV_MethodManager::kLastArchiveMethodPathKey), archives);
    QString archiveFolder = archives;
    const QString zip = CFileUtils::NormalizeFolderPath(archiveFolder, true) + "Assay 2024-Mar-07.zip";
    EXPECT_TRUE(QFileInfo::exists(zip)) << zip.toStdString();
    EXPECT_EQ(run.prompts->Prompts().last().text, "The project was successfully archived to:\n" + zip);

    // A second method, archived without tags, is not found by them.
    run.MakeLoaded("Other");
    run.AnswerArchive("");
    run.Exec("ArchiveMethod");

    struct Case
    {
        const char* tags;
        const char* name;
        const char* folder;  // made in the library
        CPromptService::Button open;
    };
    WriteFile(run.Library() + "MyCopy.zvm/ProjectVersion.xml",
              "<ProjectProperties><Version>1</Version><Mode>Writeable</Mode></ProjectProperties>");
    const Case cases[] = {{"panelB", "MyCopy", "MyCopy_1.zvm", CPromptService::No},
                          {"panelB", "Second.ZVM", "Second.ZVM", CPromptService::No},
                          {"panelB", "Assay copy", "Assay copy.zvm", CPromptService::Yes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList rows;
        QStringList titles;
        run.AnswerSearch(c.tags, c.name, &rows, &titles);
        run.prompts->Expect(Answer::Button(c.open).ForTitle("Extract Archive Success"));
        const qsizetype before = run.prompts->Prompts().size();
        const CDataTransfer searched = run.Exec("SearchArchives");
        const QVariant* returned = searched.GetArg(CDataTransfer::ReturnName());
        EXPECT_TRUE(returned && returned->toBool());
        EXPECT_EQ(rows, QStringList{"Assay 2024-Mar-07.zip"});
        EXPECT_EQ(titles, (QStringList{"ID", "Date", "ProjectName", "ArchiveName", "Tags", "ArchiveLocation"}));
        const QString target = run.Library() + c.folder;
        EXPECT_TRUE(QFileInfo::exists(target + "/FCS Files/Original/a.fcs")) << target.toStdString();
        EXPECT_TRUE(run.Methods().contains(QFileInfo(c.folder).completeBaseName().remove(".ZVM")))
            << run.Methods().join(",").toStdString();
        bool asked = false;
        for (qsizetype i = before; i < run.prompts->Prompts().size(); ++i)
            asked = asked || run.prompts->Prompts()[i].text ==
                                 "The archive extracted successfully.\n\nWould you like to open the project now?";
        EXPECT_TRUE(asked);
        const QString load = "LoadMethod(" + ScriptQuote(target) + ");";
        EXPECT_EQ(run.Pending().contains(load), c.open == CPromptService::Yes) << run.Pending().join("|").toStdString();
    }
    // Yes: once the queued line ran, the copy is current, with the files of the original.
    run.Delayed()->RunDelayedCommandsNow();
    EXPECT_EQ(run.Key(CZV_MethodManager::kCurrentMethodNameKey), "Assay copy");
    EXPECT_EQ(ReadFile(run.Library() + "Assay copy.zvm/FCS Files/Original/b.fcs"), "second");
    (void)folder;
}

ZV_OWN_PROCESS_TEST(MethodArchiveRoad, AFailedExtractionLeavesNoFolderBehind)
{
    ArchiveRun run;
    run.MakeLoaded("Assay");
    run.AnswerArchive("panelB");
    run.Exec("ArchiveMethod");
    const QString archives = run.Key(CZV_MethodManager::kArchivedMethodsPathwayKey);
    QString base = archives;
    const QString zip = CFileUtils::NormalizeFolderPath(base, true) + "Assay 2024-Mar-07.zip";
    const QByteArray whole = ReadFile(zip);
    ASSERT_GT(whole.size(), 100);

    struct Case
    {
        const char* label;
        QByteArray bytes;  // empty: the zip moved away
        QString text;      // the start of the box's text
    };
    const Case cases[] = {{"moved", {}, "The source archive doesn't exist:  " + zip + ".  "},
                          {"cut", whole.left(whole.size() / 2), {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.bytes.isEmpty())
            QFile::remove(zip);
        else
            WriteFile(zip, c.bytes);
        QStringList rows;
        run.AnswerSearch("", "Broken", &rows);
        const qsizetype before = run.prompts->Prompts().size();
        run.Exec("SearchArchives");
        EXPECT_EQ(rows.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(run.Library() + "Broken.zvm"));
        EXPECT_FALSE(run.Methods().contains("Broken"));
        ASSERT_GT(run.prompts->Prompts().size(), before);
        const auto& box = run.prompts->Prompts().last();
        EXPECT_EQ(box.title, "Extract Archive Error");
        if (!c.text.isEmpty()) {
            EXPECT_EQ(box.text, c.text);
        } else {
            EXPECT_FALSE(box.text.isEmpty());
        }
        EXPECT_EQ(ReadFile(zip), c.bytes.isEmpty() ? QByteArray("<missing>") : c.bytes);
    }
}

}  // namespace
