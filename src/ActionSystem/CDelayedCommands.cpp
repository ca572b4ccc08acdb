#include "ActionSystem/CDelayedCommands.h"

#include "SmartSystem/BuiltInIcons.h"
#include "ActionSystem/CActionCommand.h"
#include "ActionSystem/CCommandProcessor.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/ClassIconCache.h"

namespace {

void DelayedSubmitHandler(CActionManager* object, CDataTransfer* packet) { object->DelayedSubmitArgs(packet); }

bool& firstConstruction()
{
    static bool first = true;
    return first;
}

}  // namespace

ZV_REGISTER_CLASS(CDelayedCommands, CSmartObject);

ZV_REGISTER_ACTION(CDelayedCommands, "DelayedSubmit", CRegisterAction::USER,
                   CDelayedCommands::tr("Submits an expression list to the command interpreter to be eventually "
                                        "executed."),
                   &DelayedSubmitHandler);

CDelayedCommands::CDelayedCommands()
{
    SetUpQueue();
}

CDelayedCommands::CDelayedCommands(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUpQueue();
}

CDelayedCommands::~CDelayedCommands() = default;

void CDelayedCommands::SetUpQueue()
{
    if (firstConstruction()) {
        firstConstruction() = false;
        AddActionName(QStringLiteral("DelayedSubmit"), QString::fromLatin1(s_className));
    }
    SetBoolProperty(kCreateChildEnabledKey, true, kSilent);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    SetStringProperty(kChildBaseNameKey, QStringLiteral("Command"), kSilent);
    ClearShownProperties();
    AddShownProperty(kNameKey, 0, 1, QString());
    AddShownProperty(CActionCommand::kActionCommandKey, 1, 1, QString());
}

void CDelayedCommands::DelayedSubmitArgs(CDataTransfer* packet)
{
    if (!packet)
        return;
    const QVariant* textArg = packet->GetArg(CDataTransfer::ArgName(1));
    if (!textArg) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = tr("No argument given in Submit command.");
        return;
    }
    const QString text = textArg->toString().trimmed();
    auto* command = dynamic_cast<CActionCommand*>(CreateChild());
    if (!command) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = tr("Could not create the delayed command.");
        return;
    }
    command->SetStringProperty(kNameKey, QStringLiteral("Command%1").arg(GetChildCount()), kSilent);
    command->SetStringProperty(CActionCommand::kActionCommandKey, text, kSilent);
    if (!AddChild(command)) {
        packet->m_errorCode = CDataTransfer::kCriticalError;
        packet->m_errorMessage = tr("Could not create the delayed command.");
    }
}

CDumbObject* CDelayedCommands::CreateChild()
{
    return new CActionCommand(QStringLiteral("Command"), QString());
}

CActionCommand* CDelayedCommands::WaitingCommandAt(qint32 index) const
{
    auto* command = dynamic_cast<CActionCommand*>(GetChildAt(index));
    return command && !command->IsObsolete() && !command->IsInSubmit() ? command : nullptr;
}

bool CDelayedCommands::RunDelayed(bool force)
{
    auto* processor = GetCommandProcessor();
    if (GetChildCount() == 0 || !processor)
        return false;
    if (!force && (CScriptInterpreter::IsScriptRunning() || m_running))
        return false;

    // A forced run may start inside another run; the outer one still runs when this one ends.
    const bool outerRunning = m_running;
    m_running = true;
    for (qint32 index = 0; index < GetChildCount(); ++index) {
        CActionCommand* command = WaitingCommandAt(index);
        if (!command)
            continue;
        const QString text = command->GetActionCommand();
        const CActionCommand* next = WaitingCommandAt(index + 1);
        if (!next || next->GetActionCommand().compare(text, Qt::CaseInsensitive) != 0) {
            LogNameValue(QStringLiteral("DelayedSubmit"), text, kLogComprehensive);
            command->SetBoolProperty(CActionCommand::kIsInSubmitKey, true, kSilent);
            processor->Submit(text, force);
            // The script may have changed the queue, the processor or this very command.
            processor = GetCommandProcessor();
            if (!::IsLiveObject(command) || command->GetParent() != this) {
                // Everything before the point reached is done or gone: start again from the front.
                index = -1;
                if (!processor)
                    break;
                continue;
            }
            command->SetBoolProperty(CActionCommand::kIsInSubmitKey, false, kSilent);
            index = IndexOfChild(command);
            if (!processor)
                break;
        }
        command->SetObsolete(true);
    }
    DeleteMarkedChildren();
    m_running = outerRunning;
    return true;
}

bool CDelayedCommands::RunBackgroundStep()
{
    return RunDelayed(false);
}

void CDelayedCommands::CreateAllCommunications()
{
    auto* root = dynamic_cast<CBrilliantObject*>(GetRoot());
    if (!root) {
        SetLinksCreated(false);
        return;
    }
    root->RegisterBackgroundProcess(this, kBackgroundOrder);
    CSmartObject::CreateAllCommunications();
}

int CDelayedCommands::CancelCommands(const QStringList& texts)
{
    QStringList wanted;
    for (const QString& text : texts)
        wanted.append(text.trimmed());
    int count = 0;
    for (qint32 index = 0; index < GetChildCount(); ++index) {
        CActionCommand* command = WaitingCommandAt(index);
        if (command && wanted.contains(command->GetActionCommand().trimmed())) {
            command->SetObsolete(true);
            ++count;
        }
    }
    if (count > 0)
        DeleteMarkedChildren();
    return count;
}

int CDelayedCommands::CancelLeadingCommands(const QString& text)
{
    const QString wanted = text.trimmed();
    int count = 0;
    for (qint32 index = 0; index < GetChildCount(); ++index) {
        CActionCommand* command = WaitingCommandAt(index);
        if (!command)
            continue;
        if (command->GetActionCommand().trimmed() != wanted)
            break;
        command->SetObsolete(true);
        ++count;
    }
    if (count > 0)
        DeleteMarkedChildren();
    return count;
}

QStringList CDelayedCommands::PendingTexts() const
{
    QStringList texts;
    for (qint32 index = 0; index < GetChildCount(); ++index) {
        const auto* command = dynamic_cast<const CActionCommand*>(GetChildAt(index));
        if (command && !command->IsObsolete())
            texts.append(command->GetActionCommand());
    }
    return texts;
}

bool CDelayedCommands::EndsWithWaiting(const QString& text) const
{
    const CActionCommand* last = WaitingCommandAt(GetChildCount() - 1);
    return last && last->GetActionCommand() == text;
}

quint16 CDelayedCommands::GetClassVersion() const { return 0; }

QPixmap CDelayedCommands::GetClassIcon()
{
    return zv::ClassIcon<CDelayedCommands>([] { return BuiltInIcon(BuiltInIconKind::DelayedCommands); });
}

QString CDelayedCommands::GetSourceFileName() { return QStringLiteral("DelayedCommands"); }
