// The method folders: the fixed sub-folders made for a method, the FCS files and fitted models
// listed from it, the way from a shown name back to its folder, the old version file's
// conversion, the commands and the title refresh the manager asks of the main window.

#include "StateModel/Methods/MethodLibraryFixture.h"
#include "StateModel/Methods/MethodVersionFile.h"
#include "StateModel/Methods/ZV_MethodManager.h"

#include "SmartSystem/CActionManager.h"
#include "SmartSystem/CCommonInterface.h"
#include "SmartSystem/CDataTransfer.h"
#include "Platform/KernelFileCopy.h"
#include "Utilities/CFileUtils.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

QByteArray ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SetModified(const QString& path, qint64 secondsAgo)
{
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(QDateTime::currentSecsSinceEpoch() - secondsAgo);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0), 0) << path.toStdString();
}

// Every folder below the path, relative to it, sorted.
QStringList FoldersBelow(const QString& path)
{
    QStringList found;
    QDir root(path);
    std::function<void(const QString&)> walk = [&](const QString& folder) {
        for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            found.append(root.relativeFilePath(entry.absoluteFilePath()));
            walk(entry.absoluteFilePath());
        }
    };
    walk(path);
    found.sort();
    return found;
}

class MethodFolders : public methodtest::MethodLibraryFixture
{
};

const QStringList kAllFolders{"Batch System",    "Databases",     "FCS Files",           "FCS Files/Exported",
                              "FCS Files/Original", "FCS Files/Synthesized", "Fitted Models", "Graphics",
                              "Model Templates", "Model Templates/History", "PDF Reports", "Reports",
                              "Settings"};

// Records the notifications that reach it.
class NotificationRecorder : public CCommonInterface
{
public:
    bool OnNotify(CCommonInterface*, qint64 id, qint32, CDataTransfer*) override
    {
        ids.append(id);
        return true;
    }
    QList<qint64> ids;
};

}  // namespace

TEST_F(MethodFolders, BareFolderGetsEveryFixedSubFolder)
{
    const QString method = MakeMethod("A.zvm");
    ASSERT_TRUE(manager.CreateMethodFolders(method));
    EXPECT_EQ(FoldersBelow(method), kAllFolders);
    // With a final "/" the same folder is meant; nothing more is made.
    ASSERT_TRUE(manager.CreateMethodFolders(method + "/"));
    EXPECT_EQ(FoldersBelow(method), kAllFolders);
    EXPECT_FALSE(manager.CreateMethodFolders(library + "Missing.zvm"));
    EXPECT_FALSE(QFileInfo::exists(library + "Missing.zvm"));
}

TEST_F(MethodFolders, OnlyTheMissingFolderIsMadeAndFilesStayAsTheyWere)
{
    const QString method = MakeMethod("A.zvm");
    ASSERT_TRUE(manager.CreateMethodFolders(method));
    WriteText(method + "/Model Templates/TemplateModel.zv", "template");
    const QString history = method + "/Model Templates/History";
    ASSERT_TRUE(QDir(history).removeRecursively());
    SetModified(method + "/Model Templates/TemplateModel.zv", 3600);
    const QDateTime before = QFileInfo(method + "/Model Templates/TemplateModel.zv").lastModified();

    ASSERT_TRUE(manager.CreateMethodFolders(method));
    EXPECT_TRUE(QFileInfo(history).isDir());
    EXPECT_EQ(FoldersBelow(method), kAllFolders);
    EXPECT_EQ(ReadText(method + "/Model Templates/TemplateModel.zv"), "template");
    EXPECT_EQ(QFileInfo(method + "/Model Templates/TemplateModel.zv").lastModified(), before);
}

TEST_F(MethodFolders, FailureStopsAtTheFirstFolderThatCannotBeMade)
{
    const QString method = MakeMethod("Locked.zvm");
    // A file where a folder belongs cannot become that folder.
    WriteText(method + "/Fitted Models", "in the way");
    EXPECT_FALSE(manager.CreateMethodFolders(method));
    EXPECT_TRUE(QFileInfo(method + "/Model Templates/History").isDir());  // made before it
    EXPECT_FALSE(QFileInfo::exists(method + "/Graphics"));                // not tried after it
}

TEST_F(MethodFolders, FcsFilesAreListedByGroupAndByNameWithCaseCounting)
{
    const QString method = MakeMethod("A.zvm");
    EXPECT_TRUE(manager.ListMethodFCSFiles(method).isEmpty());  // no "FCS Files"
    ASSERT_TRUE(manager.CreateMethodFolders(method));
    const QString fcs = method + "/FCS Files/";
    for (const char* name : {"b.fcs", "A.fcs", "a.fcs"})
        WriteText(fcs + name, "x");
    WriteText(fcs + "Exported/e.fcs", "xx");
    WriteText(fcs + "Original/o2.fcs", "x");
    WriteText(fcs + "Original/O1.fcs", "x");
    WriteText(fcs + "Synthesized/s.fcs", "xyz");
    QDir().mkpath(fcs + "Original/Deeper");
    WriteText(fcs + "Original/Deeper/hidden.fcs", "x");

    QStringList listed;
    for (const CZV_MethodManager::MethodFile& file : manager.ListMethodFCSFiles(method)) {
        listed.append(QDir(method).relativeFilePath(file.path));
        EXPECT_EQ(file.name, QFileInfo(file.path).fileName());
        EXPECT_EQ(file.size, QFileInfo(file.path).size());
        EXPECT_EQ(file.modified, QFileInfo(file.path).lastModified());
    }
    EXPECT_EQ(listed, (QStringList{"FCS Files/A.fcs", "FCS Files/a.fcs", "FCS Files/b.fcs", "FCS Files/Synthesized/s.fcs",
                                   "FCS Files/Original/O1.fcs", "FCS Files/Original/o2.fcs",
                                   "FCS Files/Exported/e.fcs"}));
    // A missing group is skipped.
    ASSERT_TRUE(QDir(fcs + "Synthesized").removeRecursively());
    EXPECT_EQ(manager.ListMethodFCSFiles(method).size(), 6);
    EXPECT_TRUE(manager.ListMethodFCSFiles(QString()).isEmpty());
}

TEST_F(MethodFolders, FittedModelsAreTheModelDocumentsNewestFirst)
{
    EXPECT_TRUE(manager.ListFittedModels().isEmpty());  // no current method
    const QString method = MakeMethod("A.zvm");
    manager.SetStringProperty(CZV_MethodManager::kCurrentMethodPathwayKey, method, CPropertyManager::kSilent);
    EXPECT_TRUE(manager.ListFittedModels().isEmpty());  // no "Fitted Models"
    const QString models = method + "/Fitted Models/";
    for (int i = 0; i < 3; ++i) {
        WriteText(models + QStringLiteral("Model%1.zv").arg(i), "model");
        SetModified(models + QStringLiteral("Model%1.zv").arg(i), 100 * (i + 1));
    }
    WriteText(models + "Other.zvx", "not a model");
    EXPECT_EQ(manager.ListFittedModels(), (QStringList{"Model0.zv", "Model1.zv", "Model2.zv"}));
}

TEST_F(MethodFolders, ShownNamesLeadBackToTheirRealFolders)
{
    const QString upper = MakeMethod("X.ZVM");
    const QString doubled = MakeMethod("a.zvm.zvm");
    const QString base = MakeMethod("Base.zvm");
    QStringList names;
    QList<bool> flags;
    QStringList folders;
    manager.ListLibraryMethods(names, flags, folders);
    ASSERT_EQ(names, (QStringList{"a", "Base", "X"}));
    EXPECT_EQ(folders, (QStringList{QFileInfo(doubled).absoluteFilePath(), QFileInfo(base).absoluteFilePath(),
                                    QFileInfo(upper).absoluteFilePath()}));

    struct Case
    {
        const char* shown;
        QString folder;
    };
    for (const Case& c : {Case{"X", upper}, Case{"a", doubled}, Case{"*Base", base}, Case{"Base", base},
                          Case{"Base.zvm", base}, Case{"X.ZVM", upper}, Case{"Gone", QString()}, Case{"", QString()}}) {
        EXPECT_EQ(QFileInfo(manager.FindLibraryMethodFolder(c.shown)).absoluteFilePath(),
                  c.folder.isEmpty() ? QString() : QFileInfo(c.folder).absoluteFilePath())
            << c.shown;
    }
}

TEST_F(MethodFolders, OldTextFileGoesOnlyOnceTheXmlFileHoldsWhatItSaid)
{
    const QString method = MakeMethod("Old.zvm");
    WriteText(method + "/Version.txt", "3\nreadonly\n");
    qint32 version = 0;
    bool readOnly = false;
    ASSERT_TRUE(manager.ReadMethodVersion(method, version, readOnly));
    EXPECT_EQ(version, 3);
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(QFileInfo::exists(method + "/Version.txt"));
    const QByteArray xml = ReadText(method + "/ProjectVersion.xml");
    EXPECT_TRUE(xml.contains("<Version>3</Version>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<Mode>ReadOnly</Mode>")) << xml.toStdString();
    for (int reading = 0; reading < 2; ++reading) {
        readOnly = false;
        ASSERT_TRUE(manager.ReadMethodVersion(method, version, readOnly));
        EXPECT_EQ(version, 3);
        EXPECT_TRUE(readOnly);
    }

    // A folder that cannot take the XML file keeps its text file, and with it the read-only mode.
    const QString locked = MakeMethod("Locked.zvm");
    WriteText(locked + "/Version.txt", "2\nREADONLY\n");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (::access(locked.toLocal8Bit().constData(), W_OK) == 0) {
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "the folder stays writable for this user (root), so the failure cannot be made";
    }
    EXPECT_FALSE(manager.ReadMethodVersion(locked, version, readOnly));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ReadText(locked + "/Version.txt"), "2\nREADONLY\n");
    readOnly = false;
    ASSERT_TRUE(manager.ReadMethodVersion(locked, version, readOnly));
    EXPECT_EQ(version, 2);
    EXPECT_TRUE(readOnly);
}

TEST(MethodCommands, RegisteredAtTheirPlacesWithTheirHelpTexts)
{
    CZV_MethodManager manager(QStringLiteral("Project Manager"), QString());
    struct Command
    {
        int position;
        const char* name;
        const char* help;
    };
    const Command commands[] = {
        {4, "LoadMethod", "Load a method (e.g. LoadMethod(); )"},
        {5, "MethodManager", "Show the method manager wizard (e.g. MethodManager(); )"},
        {6, "NewMethod", "New method (e.g. NewMethod(); )"},
        {7, "OpenMethodModel", "Open Method Model (e.g. OpenMethodModel(); )"},
        {8, "ReadFCSFile", "Read FCS file (e.g. ReadFCSFile(); )"},
        {9, "SaveAcquisitionTemplate", "Save a tarvan acquisition template (e.g. SaveAcquisitionTemplate(); )"},
        {10, "SaveMethodAs", "Save a new method (e.g. SaveMethodAs(); )"},
        {11, "SaveMethod", "Save a method (e.g. SaveMethod(); )"},
        {13, "SelectMethod", "Select a method (e.g. SelectMethod(\"MyMethod\"); )"},
    };
    for (const Command& command : commands) {
        const CRegisterAction* action = CActionManager::FindAction("CZV_MethodManager", command.name);
        ASSERT_NE(action, nullptr) << command.name;
        EXPECT_EQ(action->identifier, CZV_MethodManager::s_commandBase + command.position) << command.name;
        EXPECT_EQ(action->helpText, QString::fromLatin1(command.help));
    }
    // Every command of the class is a name of the class's own, the five not built here too.
    for (const char* name : {"MethodManager", "LoadMethod", "SelectMethod", "SaveMethod", "SaveMethodAs", "NewMethod",
                             "CleanMethod", "ArchiveMethod", "SearchArchives", "DeleteMethod", "OpenMethodModel",
                             "ReadFCSFile", "SaveAcquisitionTemplate", "CompactFCSFile"})
        EXPECT_EQ(CActionManager::GlobalActionClass(name), "CZV_MethodManager") << name;

    // MethodManager is accepted and sets nothing.
    CDataTransfer packet;
    CActionManager::ExecuteAction(&manager, "CZV_MethodManager", "MethodManager", &packet);
    EXPECT_EQ(packet.m_errorCode, 0);
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName()), nullptr);
}

TEST(MethodCommands, SelectingWithoutANameIsAnErrorAndAnEmptyNameIsFalse)
{
    CZV_MethodManager manager(QStringLiteral("Project Manager"), QString());
    CDataTransfer none;
    manager.DoSelectMethod(&none);
    EXPECT_EQ(none.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_EQ(none.m_errorMessage, "No project name was specified.");
    CDataTransfer empty;
    empty.SetArg(CDataTransfer::ArgName(1), QString());
    manager.DoSelectMethod(&empty);
    EXPECT_EQ(empty.m_errorCode, 0);
    ASSERT_NE(empty.GetArg(CDataTransfer::ReturnName()), nullptr);
    EXPECT_FALSE(empty.GetArg(CDataTransfer::ReturnName())->toBool());
}

TEST(MethodCommands, TheTitleIsRefreshedForTheNameAlwaysAndForTheSortWhenItChanged)
{
    CZV_MethodManager manager(QStringLiteral("Project Manager"), QString());
    NotificationRecorder window;
    window.CIRegisterNotify(&manager, CZV_MethodManager::kTitleRefreshNotification);
    auto refreshes = [&] { return window.ids.count(CZV_MethodManager::kTitleRefreshNotification); };

    manager.SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, "A", CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(refreshes(), 1);
    manager.SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, "A", CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(refreshes(), 2);  // the same name still refreshes
    manager.SetIntProperty(CZV_MethodManager::kMethodSortKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(refreshes(), 3);
    manager.SetIntProperty(CZV_MethodManager::kMethodSortKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(refreshes(), 3);
    // Values read from an archive cause nothing.
    manager.SetStringProperty(CZV_MethodManager::kCurrentMethodNameKey, "B", CPropertyManager::kNotifyLoaded);
    manager.SetIntProperty(CZV_MethodManager::kMethodSortKey, 2, CPropertyManager::kNotifyLoaded);
    EXPECT_EQ(refreshes(), 3);
    // A key that does not notify is stored silently.
    manager.SetIntProperty(CZV_MethodManager::kMethodVersionKey, 4, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_EQ(refreshes(), 3);
}

TEST(MethodCopy, FilesThatFailToCopyAreReportedAndTheOthersCopied)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString source = root.path() + "/Source.zvm";
    for (const char* name : {"a.txt", "Sub/b.txt", "Sub/c.txt"})
        WriteText(source + "/" + name, name);
    CFileUtils::SetFileCopier([](const QString& from, const QString& to) {
        return !from.endsWith("b.txt") && QFile::copy(from, to);
    });
    QStringList failed;
    const bool copied = CFileUtils::CopyFolder(source, root.path() + "/Copy.zvm", true, true, {}, &failed);
    CFileUtils::SetFileCopier({});
    EXPECT_TRUE(copied);  // the folder exists
    EXPECT_EQ(failed, (QStringList{QFileInfo(source + "/Sub/b.txt").absoluteFilePath()}));
    EXPECT_EQ(ReadText(root.path() + "/Copy.zvm/Sub/c.txt"), "Sub/c.txt");
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/Copy.zvm/Sub/b.txt"));

    // The ordinary copier is back.
    failed.clear();
    ASSERT_TRUE(CFileUtils::CopyFolder(source, root.path() + "/Again.zvm", true, true, {}, &failed));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(ReadText(root.path() + "/Again.zvm/Sub/b.txt"), "Sub/b.txt");
}

TEST(MethodCopy, TheKernelsCopyKeepsBytesAndRightsAndLeavesAnExistingFileAlone)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString from = root.path() + "/from.fcs";
    QByteArray bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.append(char(i * 7));
    WriteText(from, bytes);
    QFile::setPermissions(from, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(zv::platform::CopyFileInKernel(from, root.path() + "/to.fcs"));
    EXPECT_EQ(ReadText(root.path() + "/to.fcs"), bytes);
    EXPECT_EQ(QFile::permissions(root.path() + "/to.fcs") & 0x0FFF, QFile::permissions(from) & 0x0FFF);

    WriteText(root.path() + "/there.fcs", "kept");
    EXPECT_FALSE(zv::platform::CopyFileInKernel(from, root.path() + "/there.fcs"));
    EXPECT_EQ(ReadText(root.path() + "/there.fcs"), "kept");
    EXPECT_FALSE(zv::platform::CopyFileInKernel(root.path() + "/missing.fcs", root.path() + "/none.fcs"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/none.fcs"));
    EXPECT_FALSE(zv::platform::CopyFileInKernel(root.path(), root.path() + "/folder.fcs"));  // not a file
}
