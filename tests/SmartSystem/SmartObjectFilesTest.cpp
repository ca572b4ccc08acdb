// Saving tree objects to files and reading them back, path and extension rules, and the script
// commands Save, Open and GetFilePath.
#include "../Platform/FakeSpecialFolders.h"

#include "SmartSystem/CArchive.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CSmartObject.h"
#include "Utilities/CClock.h"
#include "Utilities/CEventPump.h"
#include "Utilities/CFileUtils.h"
#include "Utilities/CScriptedPromptService.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

class CFileNodeA : public CSmartObject
{
    ZV_CLASS(CFileNodeA)
public:
    CFileNodeA() : CSmartObject(QStringLiteral("NodeA"), QString()) {}
    int afterOpenCalls = 0;
    QString afterOpenPath;
    void OnAfterOpen(const QString& path) override
    {
        ++afterOpenCalls;
        afterOpenPath = path;
    }
};
ZV_REGISTER_CLASS(CFileNodeA, CSmartObject);

class CFileNodeB : public CSmartObject
{
    ZV_CLASS(CFileNodeB)
public:
    CFileNodeB() : CSmartObject(QStringLiteral("NodeB"), QString()) {}
};
ZV_REGISTER_CLASS(CFileNodeB, CSmartObject);

class SmartObjectFiles : public ::testing::Test
{
protected:
    SmartObjectFiles() : folders(CFakeSpecialFolders::Below(temp.path())) {}

    QString Docs() const { return CFileUtils::GetUserDocumentsFolder(true); }
    QString Path(const QString& name) const { return temp.path() + QLatin1Char('/') + name; }

    QTemporaryDir temp;
    CSpecialFoldersGuard folders;
    CScriptedPromptGuard prompts;
};

void SetFormat(CSmartObject& object, quint32 format)
{
    object.SetUIntProperty(CSmartObject::kFileFormatKey, format, CPropertyManager::kSilent);
}

TEST_F(SmartObjectFiles, SavedTreeReadsBackIntoAnotherObjectAndIsRemembered)
{
    for (const quint32 format : {0u, 1u}) {
        SCOPED_TRACE(format);
        CFileNodeA source;
        SetFormat(source, format);
        source.SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("saved text"), CPropertyManager::kSilent);
        source.AddChild(new CSmartObject(QStringLiteral("Kid"), QStringLiteral("kid text")));
        const QString base = Path(QStringLiteral("tree%1").arg(format));
        ASSERT_TRUE(source.Save(base, false, true, true));
        const QString written = base + (format ? QStringLiteral(".xml") : QStringLiteral(".bin"));
        EXPECT_TRUE(QFile::exists(written));
        EXPECT_EQ(source.GetStringProperty(CSmartObject::kFileNameKey), written);
        EXPECT_EQ(source.GetStringProperty(CSmartObject::kFilePathKey), temp.path() + QLatin1Char('/'));

        CFileNodeA target;
        SetFormat(target, format);
        ASSERT_TRUE(target.Open(base, false, false));
        EXPECT_EQ(target.GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("saved text"));
        ASSERT_NE(target.GetChild(QStringLiteral("Kid")), nullptr);
        EXPECT_TRUE(target.GetStringProperty(CSmartObject::kFileNameKey).isEmpty());
        EXPECT_EQ(target.afterOpenCalls, 1);
        EXPECT_FALSE(CArchive::IsArchiveActive());
    }
    EXPECT_TRUE(prompts->Prompts().isEmpty());
}

// A save runs nothing that waits in the event queue while it writes: a posted command and a
// deferred delete that delete the object being saved run after the save, the file whole.
TEST_F(SmartObjectFiles, ASaveRunsNoWaitingCommandThatDeletesTheObject)
{
    for (const bool deferredDelete : {false, true}) {
        SCOPED_TRACE(deferredDelete ? "deferred delete" : "posted command");
        CSmartObject root(QStringLiteral("Root"), QString());
        auto* node = new CFileNodeA;
        ASSERT_NE(root.AddChild(node), nullptr);
        for (int i = 0; i < 3; ++i)
            node->AddChild(new CFileNodeB);
        const auto deleteNode = [node] {
            if (IsLiveObject(node))
                delete node;
        };
        if (deferredDelete) {
            auto* helper = new QObject;
            QObject::connect(helper, &QObject::destroyed, deleteNode);
            helper->deleteLater();
        } else {
            QMetaObject::invokeMethod(qApp, deleteNode, Qt::QueuedConnection);
        }
        const QString path = Path(deferredDelete ? QStringLiteral("deferred.zv") : QStringLiteral("posted.zv"));
        EXPECT_TRUE(node->Save(path, false, true, false));
        ASSERT_TRUE(IsLiveObject(node)) << "the object was deleted inside its save";
        EXPECT_EQ(node->GetChildCount(), 3);
        // The waiting work runs once control is back in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_FALSE(IsLiveObject(node));
        CFileNodeA copy;
        EXPECT_TRUE(copy.Open(path, false, false));
        EXPECT_EQ(copy.GetChildCount(), 3);
    }
}

// Counts the paint requests delivered to it.
class CPaintRequestCounter : public QObject
{
public:
    int delivered = 0;
    void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest)); }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::UpdateRequest) {
            ++delivered;
            return true;
        }
        return QObject::event(e);
    }
};

TEST_F(SmartObjectFiles, ASavePaintsTheWindowOnlyWhenAPumpIsDue)
{
    CManualClockGuard clock;
    CEventPump::Forget();
    CFileNodeA node;
    CPaintRequestCounter counter;
    struct Step
    {
        const char* what;
        qint64 advanceMs;
        int delivered;
    };
    // The first save paints; a save within the interval leaves the paint to the event loop, and
    // one at the interval paints what waited meanwhile.
    const Step steps[] = {{"first save", 0, 1},
                          {"within the interval", CEventPump::kIntervalMs - 1, 1},
                          {"at the interval", 1, 3},
                          {"right after", 0, 3}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        clock.Advance(step.advanceMs);
        counter.Post();
        ASSERT_TRUE(node.Save(Path(QStringLiteral("paint.zv")), false, true, false));
        EXPECT_EQ(counter.delivered, step.delivered);
    }
    QCoreApplication::sendPostedEvents(&counter, QEvent::UpdateRequest);
    EXPECT_EQ(counter.delivered, 4);
}

TEST_F(SmartObjectFiles, DirectPathsGetTheirExtensionAndFolder)
{
    struct Case
    {
        const char* what;
        QString givenPath;    // relative names are put into the object's folder
        QString filePath;     // FilePath of the object
        QString expected;     // file written
    };
    const QString docs = Docs();
    const QList<Case> cases = {
        {"suffix appended", Path("a"), QString(), Path("a.xml")},
        {"capital suffix gets another", Path("b.XML"), QString(), Path("b.XML.xml")},
        {"lower-case suffix kept", Path("c.xml"), QString(), Path("c.xml")},
        {"bare name into FilePath", QStringLiteral("d"), temp.path() + QStringLiteral("/sub"), Path("sub/d.xml")},
        {"bare name into the documents", QStringLiteral("e"), QString(), docs + QStringLiteral("e.xml")},
    };
    QDir(temp.path()).mkpath(QStringLiteral("sub"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileNodeA object;
        SetFormat(object, 1);
        object.SetStringProperty(CSmartObject::kFilePathKey, c.filePath, CPropertyManager::kSilent);
        ASSERT_TRUE(object.Save(c.givenPath, false, true, true));
        EXPECT_EQ(object.GetStringProperty(CSmartObject::kFileNameKey), c.expected);
        EXPECT_TRUE(QFile::exists(c.expected));
    }
    // Opening is not case-sensitive about the suffix: the capital name is found as it is.
    QFile::copy(Path("c.xml"), Path("f.XML"));
    CFileNodeA object;
    SetFormat(object, 1);
    EXPECT_EQ(object.ChooseFileToOpen(Path("f.XML"), false), Path("f.XML"));
    EXPECT_EQ(object.ChooseFileToOpen(Path("missing"), false), QString());
}

TEST_F(SmartObjectFiles, SaveWithoutOverwritePicksAFreeName)
{
    CFileNodeA object;
    SetFormat(object, 1);
    ASSERT_TRUE(object.Save(Path("r.xml"), false, true, true));
    ASSERT_TRUE(object.Save(Path("r.xml"), false, false, true));
    EXPECT_EQ(object.GetStringProperty(CSmartObject::kFileNameKey), Path("r_1.xml"));
    EXPECT_TRUE(QFile::exists(Path("r_1.xml")));
}

TEST_F(SmartObjectFiles, UnreadableFilesShowTheReadErrorAndTakeNothing)
{
    CFileNodeB other;
    SetFormat(other, 1);
    ASSERT_TRUE(other.Save(Path("other.xml"), false, true, false));
    CFileNodeA own;
    SetFormat(own, 1);
    ASSERT_TRUE(own.Save(Path("own.xml"), false, true, false));
    // The form comes from FileFormat, never from the file: XML text under the binary suffix.
    ASSERT_TRUE(QFile::copy(Path("own.xml"), Path("own.bin")));
    QFile empty(Path("empty.xml"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    struct Case
    {
        const char* what;
        QString path;
        quint32 format;
        bool box;
        QString reason;  // what the box says after "Bad file format."
    };
    const QList<Case> cases = {
        {"another class", Path("other.xml"), 1, true,
         QStringLiteral("The file holds \"%1\" of CFileNodeB, not a CFileNodeA.").arg(other.GetName())},
        {"XML read as BINARY", Path("own.bin"), 0, true,
         QStringLiteral("The file says it was written in stream version %1; versions 1 to 8 are read.")
             .arg(('x' << 8) | 'm')},
        {"empty file", Path("empty.xml"), 1, false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts->ClearPrompts();
        CFileNodeA target;
        SetFormat(target, c.format);
        target.SetStringProperty(CDumbObject::kDescriptionKey, QStringLiteral("kept"), CPropertyManager::kSilent);
        EXPECT_FALSE(target.Open(c.path, false, true));
        EXPECT_FALSE(CArchive::IsArchiveActive());
        EXPECT_EQ(target.GetStringProperty(CDumbObject::kDescriptionKey), QStringLiteral("kept"));
        EXPECT_TRUE(target.GetStringProperty(CSmartObject::kFileNameKey).isEmpty());
        EXPECT_EQ(target.afterOpenCalls, 1);
        ASSERT_EQ(prompts->Prompts().size(), c.box ? 1 : 0);
        if (c.box) {
            EXPECT_EQ(prompts->Prompts()[0].title, QStringLiteral("Serialization Open Error"));
            EXPECT_TRUE(prompts->Prompts()[0].text.startsWith(QStringLiteral("Could not read ") + c.path + "\n\n"));
            EXPECT_TRUE(prompts->Prompts()[0].text.endsWith(QStringLiteral("Bad file format.  ") + c.reason))
                << prompts->Prompts()[0].text.toStdString();
        }
    }
}

TEST_F(SmartObjectFiles, TheStoredFormOfAFileNeverReplacesTheObjectsOwn)
{
    CFileNodeA source;
    SetFormat(source, 1);
    ASSERT_TRUE(source.Save(Path("own.xml"), false, true, false));
    QFile file(Path("own.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    const QByteArray stored = "<PropertyName>FileFormat</PropertyName>\n";
    const qsizetype at = text.indexOf(stored);
    ASSERT_GE(at, 0);
    const qsizetype value = text.indexOf("<Value>1</Value>", at);
    ASSERT_GT(value, at);
    // A form no archive has, in a file that is read whole and in one that breaks after it.
    QByteArray illegal = text;
    illegal.replace(value, qstrlen("<Value>1</Value>"), "<Value>7</Value>");
    QByteArray broken = illegal;
    broken.truncate(broken.indexOf("</Properties>", value));
    struct Case
    {
        const char* what;
        QByteArray bytes;
        bool opens;
    };
    const Case cases[] = {{"read whole", illegal, true}, {"broken after it", broken, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile damaged(Path("damaged.xml"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(c.bytes);
        damaged.close();
        CFileNodeA target;
        SetFormat(target, 1);
        EXPECT_EQ(target.Open(Path("damaged.xml"), false, false), c.opens);
        EXPECT_EQ(target.GetUIntProperty(CSmartObject::kFileFormatKey), 1u);
        EXPECT_TRUE(target.Save(Path("again.xml"), false, true, false)) << "the next save";
    }
}

TEST_F(SmartObjectFiles, NothingHappensWhileAnArchiveIsActive)
{
    CFileNodeA object;
    SetFormat(object, 1);
    QByteArray bytes;
    CArchive::BeginMemoryArchive(CArchive::kStoring, &bytes);
    EXPECT_FALSE(object.Save(Path("busy.xml"), false, true, true));
    EXPECT_FALSE(object.Open(Path("busy.xml"), false, true));
    CArchive::EndArchive();
    EXPECT_FALSE(QFile::exists(Path("busy.xml")));
    EXPECT_EQ(object.afterOpenCalls, 0);
}

TEST_F(SmartObjectFiles, DialogChoiceSetsTheFormat)
{
    CFileNodeA object;
    SetFormat(object, 0);
    prompts->Expect(CScriptedPromptService::Answer::Files({Path("chosen")}));
    // The scripted service reports the preselected filter; the binary one keeps the format.
    ASSERT_TRUE(object.Save(QString(), false, true, true));
    ASSERT_FALSE(prompts->Prompts().isEmpty());
    const auto& prompt = prompts->Prompts()[0];
    EXPECT_EQ(prompt.title, QStringLiteral("Save NodeA"));
    EXPECT_EQ(prompt.filter, QStringLiteral("Binary files (*.bin);;XML files (*.xml)"));
    EXPECT_EQ(object.GetStringProperty(CSmartObject::kFileNameKey), Path("chosen.bin"));

    prompts->Expect(CScriptedPromptService::Answer::Cancel());
    EXPECT_FALSE(object.Open(QString(), true, true));
    EXPECT_EQ(object.afterOpenCalls, 1);
    EXPECT_TRUE(object.afterOpenPath.isEmpty());
}

TEST_F(SmartObjectFiles, ScriptCommandsCheckTheirArguments)
{
    struct Case
    {
        const char* what;
        QVariantList args;
        bool result;
        QString message;
        quint32 format;
    };
    const QList<Case> cases = {
        {"lower-case form", {QStringLiteral("xml"), Path("s1")}, true, QString(), 1},
        {"binary", {QStringLiteral("BINARY"), Path("s2")}, true, QString(), 0},
        {"unknown form", {QStringLiteral("TEXT"), Path("s3")}, false,
         QStringLiteral("Wrong type in argument (either \"XML\" or \"BINARY\" only)."), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileNodeA object;
        SetFormat(object, 7);
        CDataTransfer save;
        for (int i = 0; i < c.args.size(); ++i)
            save.SetArg(CDataTransfer::ArgName(i + 1), c.args[i]);
        object.DoSave(&save);
        EXPECT_EQ(save.GetArg(CDataTransfer::ReturnName())->toBool(), c.result);
        EXPECT_EQ(save.m_errorMessage, c.message);
        EXPECT_EQ(object.GetUIntProperty(CSmartObject::kFileFormatKey), c.format);

        CFileNodeA reader;
        CDataTransfer open;
        for (int i = 0; i < c.args.size(); ++i)
            open.SetArg(CDataTransfer::ArgName(i + 1), c.args[i]);
        reader.DoOpen(&open);
        EXPECT_EQ(open.GetArg(CDataTransfer::ReturnName())->toBool(), c.result);
        EXPECT_EQ(reader.GetStringProperty(CSmartObject::kFileNameKey).isEmpty(), !c.result);
    }
}

TEST_F(SmartObjectFiles, GetFilePathNamesAndCreatesFolders)
{
    CFileNodeA object;
    object.SetStringProperty(CSmartObject::kFilePathKey, temp.path() + QStringLiteral("/own/"), CPropertyManager::kSilent);
    struct Case
    {
        QVariantList args;
        QString expected;
    };
    const QList<Case> cases = {
        {{QStringLiteral("userdocumentpath"), QStringLiteral("Results")}, Docs() + QStringLiteral("Results/")},
        {{QStringLiteral("UserDataPath")}, CFileUtils::GetUserDataPath(false)},
        {{QStringLiteral("AllUsersDocumentPath")}, CFileUtils::GetAllUsersDocumentsPath(false)},
        {{Path("plain"), QStringLiteral("x")}, Path("plain/x/")},
        {{}, temp.path() + QStringLiteral("/own/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        CDataTransfer packet;
        for (int i = 0; i < c.args.size(); ++i)
            packet.SetArg(CDataTransfer::ArgName(i + 1), c.args[i]);
        object.DoGetFilePath(&packet);
        EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toString(), c.expected);
        EXPECT_TRUE(QDir(c.expected).exists());
        EXPECT_EQ(packet.m_errorCode, CDataTransfer::kSuccess);
    }
    // A folder below a file cannot be made: the folder still comes back, with the error.
    QFile file(Path("afile"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), Path("afile/below"));
    object.DoGetFilePath(&packet);
    EXPECT_EQ(packet.GetArg(CDataTransfer::ReturnName())->toString(), Path("afile/below/"));
    EXPECT_EQ(packet.m_errorCode, CDataTransfer::kCriticalError);
    EXPECT_TRUE(packet.m_errorMessage.startsWith(QStringLiteral("The path ") + Path("afile/below/")));
}

}  // namespace
