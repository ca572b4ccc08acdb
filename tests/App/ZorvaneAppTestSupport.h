#pragma once
// The state-model application in a test process of its own (OwnProcessTest.h): a work space with
// "Project Library" beside the program, the manual clock, scripted prompts, and stand-ins for the
// batch system and the model document while their classes are not part of the program.
//
// The stand-ins are made where the application makes a child of a class the registry does not
// know; once the real classes exist the application gets those instead.

#include "App/TestApplication.h"
#include "App/ZorvaneApp.h"

#include "ActionSystem/CDelayedCommands.h"
#include "Utilities/ScriptQuoting.h"
#include "Configuration/CRemember.h"
#include "Platform/FakeSpecialFolders.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLiveObjects.h"
#include "Utilities/CClock.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include <memory>

// The model document while its own class is missing.
class CTestModelDocument : public CSmartObject
{
    ZV_CLASS(CTestModelDocument)

public:
    CTestModelDocument() = default;
};

class CTestZorvaneApp : public CZorvaneApp
{
public:
    explicit CTestZorvaneApp(CTestArguments& arguments) : CZorvaneApp(arguments.Count(), arguments.Vector()) {}

    QStringList standIns;  // the classes a stand-in was made for

protected:
    CSmartObject* MakeChildOfClass(const char* className, const QString& name, const QString& description) override
    {
        const QString wanted = QString::fromLatin1(className);
        const bool known = CIdentificationSystem::FindClassEntry(zv::ClassIdOf(className)) != nullptr;
        CSmartObject* standIn = nullptr;
        if (!known && wanted == QStringLiteral("CZV_CellTypeMap"))
            standIn = new CTestModelDocument;
        if (!standIn)
            return CZorvaneApp::MakeChildOfClass(className, name, description);
        standIns.append(wanted);
        standIn->SetStringProperty(kNameKey, name, kSilent);
        standIn->SetStringProperty(kUserNameKey, name, kSilent);
        standIn->SetStringProperty(kDescriptionKey, description, kSilent);
        standIn->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
        return standIn;
    }
};

namespace zv::test {

// Whether the bytes of a saved archive hold the text, written as the binary archive writes texts
// (UTF-16, either byte order) or as the XML archive does (UTF-8).
inline bool ArchiveHoldsText(const QByteArray& bytes, const QString& text)
{
    QByteArray bigEndian;
    QByteArray littleEndian;
    for (const QChar c : text) {
        bigEndian.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        littleEndian.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    }
    return bytes.contains(text.toUtf8()) || bytes.contains(bigEndian) || bytes.contains(littleEndian);
}

inline QString OwnRoot() { return qEnvironmentVariable("ZORVANE_OWN_PROCESS_ROOT"); }

// The program lies in <root>/bin, so <root>/ is where it looks for its work space.
inline QString WorkspaceRoot() { return OwnRoot() + QStringLiteral("/machine/"); }

inline std::unique_ptr<CFakeSpecialFolders> WorkspaceFolders()
{
    return CFakeSpecialFolders::Below(OwnRoot() + QStringLiteral("/machine"));
}

// What every application test holds, in the order it must be built and taken down.
struct ZorvaneAppRun
{
    explicit ZorvaneAppRun(const QStringList& arguments = {}, bool withLibrary = true)
        : folders(WorkspaceFolders()), args(arguments)
    {
        if (withLibrary)
            QDir().mkpath(WorkspaceRoot() + QStringLiteral("Project Library"));
        app = std::make_unique<CTestZorvaneApp>(args);
    }
    // The start event was posted by the constructor; the event loop delivers it.
    void Start() { QCoreApplication::processEvents(); }

    CDelayedCommands* Delayed() const
    {
        CDumbObject* processor = app->GetChild(QStringLiteral("CommandProcessor"));
        auto* owner = dynamic_cast<CSmartObject*>(processor);
        return owner ? dynamic_cast<CDelayedCommands*>(owner->GetChild(QStringLiteral("DelayedCommands"))) : nullptr;
    }
    QStringList Pending() const { return Delayed() ? Delayed()->PendingTexts() : QStringList(); }

    // Runs a command of the application as a script call would, with the arguments given.
    CDataTransfer Run(const char* command, const QVariantList& arguments = {})
    {
        CDataTransfer packet;
        for (int i = 0; i < arguments.size(); ++i)
            packet.SetArg(CDataTransfer::ArgName(i + 1), arguments[i]);
        CActionManager::ExecuteAction(app.get(), QStringLiteral("CZorvaneApp"), QString::fromLatin1(command), &packet);
        return packet;
    }

    CManualClockGuard clock;
    CSpecialFoldersGuard folders;
    CScriptedPromptGuard prompts;
    CTestArguments args;
    std::unique_ptr<CTestZorvaneApp> app;
};

// A state-model level's script with the batch's current file replaced by the file's quoted path,
// for runs that time the script alone, without a batch item.
inline QString ScriptForFile(const QString& built, const QString& path)
{
    QString script = built;
    script.remove(QStringLiteral("curFile = GetCurrentFile(); "));
    script.replace(QStringLiteral("(curFile,"), QStringLiteral("(") + ScriptQuote(path) + QStringLiteral(","));
    return script;
}

// The object a packet's "Return" names; 0 when it has none.
inline qulonglong ReturnAddress(const CDataTransfer& packet)
{
    const QVariant* value = packet.GetArg(CDataTransfer::ReturnName());
    return value ? value->toULongLong() : 0ULL;
}

}  // namespace zv::test
