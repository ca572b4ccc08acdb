#include "ActionSystem/CCommandProcessor.h"

#include "SmartSystem/BuiltInIcons.h"
#include "ActionSystem/CDelayedCommands.h"
#include "SmartSystem/CAppInfo.h"
#include "Platform/LogCalls.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CRunningScope.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/CWidgetServices.h"
#include "Utilities/CIntValidator.h"
#include "Utilities/CPromptService.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace {

// Commands whose work is the target's own slot, so that they reach the processor from any object.
void SubmitHandler(CActionManager* object, CDataTransfer* packet) { object->SubmitArgs(packet); }
// Exp, Label and Goto are prepared or done inside the statement; their registrations only make
// them known (Exp has no evaluator).
void InlineHandler(CActionManager* /*object*/, CDataTransfer* /*packet*/) {}

void Fail(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

const QVariant* Arg(CDataTransfer* packet, int number) { return packet->GetArg(CDataTransfer::ArgName(number)); }

bool& firstConstruction()
{
    static bool first = true;
    return first;
}

}  // namespace

ZV_REGISTER_CLASS(CCommandProcessor, CSmartObject);
ZV_REGISTER_PROPERTY_KEY(CCommandProcessor::kNumUndosKey, "NumUndos", PropertyType::Integer, 10);

ZV_REGISTER_ACTION(CCommandProcessor, "Submit", CRegisterAction::USER,
                   CCommandProcessor::tr("Submits an expression list to the command interpreter"), &SubmitHandler);
ZV_REGISTER_ACTION(CCommandProcessor, "Exp", CRegisterAction::USER,
                   CCommandProcessor::tr("Evaluates an algebraic expression of temporary variables"), &InlineHandler);
ZV_REGISTER_ACTION(CCommandProcessor, "Label", CRegisterAction::USER,
                   CCommandProcessor::tr("Labels the position in the command stream for a GoTo"), &InlineHandler);
ZV_REGISTER_ACTION(CCommandProcessor, "Goto", CRegisterAction::USER,
                   CCommandProcessor::tr("Go to a particular position in the command stream"), &InlineHandler);
ZV_REGISTER_ACTION(CCommandProcessor, "UserResponse", CRegisterAction::USER,
                   CCommandProcessor::tr("Allow user to enter a value"),
                   ZV_ACTION_HANDLER(CCommandProcessor, DoUserResponse));
ZV_REGISTER_ACTION(CCommandProcessor, "GetClassObject", CRegisterAction::INTERNAL,
                   CCommandProcessor::tr("Return object with the designated class name"),
                   ZV_ACTION_HANDLER(CCommandProcessor, DoGetClassObject));
ZV_REGISTER_ACTION(CCommandProcessor, "Undo", CRegisterAction::INTERNAL,
                   CCommandProcessor::tr("Implements an undo of the last action"),
                   ZV_ACTION_HANDLER(CCommandProcessor, DoUndo));
ZV_REGISTER_ACTION(CCommandProcessor, "ShowError", CRegisterAction::INTERNAL,
                   CCommandProcessor::tr("Shows an error message: ShowError(bSuccess,\"You made an error\");"),
                   ZV_ACTION_HANDLER(CCommandProcessor, DoShowError));
ZV_REGISTER_ACTION(CCommandProcessor, "SetAllowSubmitRecursion", CRegisterAction::USER,
                   CCommandProcessor::tr("Set to either allow submit recursion or not. SetAllowSubmitRecursion(0);"),
                   ZV_ACTION_HANDLER(CCommandProcessor, DoSetAllowSubmitRecursion));
ZV_REGISTER_ACTION(CCommandProcessor, "PauseAndContinue", CRegisterAction::USER,
                   CCommandProcessor::tr("Create a pause and continue dialog. "
                                         "PauseAndContinue(\"Pause and Continue\",\"Inspect and fix\",20);"),
                   ZV_ACTION_HANDLER(CCommandProcessor, DoPauseAndContinue));

CCommandProcessor::CCommandProcessor() : m_interpreter(*this)
{
    SetUpProcessor();
}

CCommandProcessor::CCommandProcessor(const QString& name, const QString& description, bool searchable)
    : CSmartObject(name, description, searchable), m_interpreter(*this)
{
    SetUpProcessor();
}

void CCommandProcessor::SetUpProcessor()
{
    if (firstConstruction()) {
        firstConstruction() = false;
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kNumUndosKey)) {
            descriptor->prompt = tr("Number of Undos");
            descriptor->SetValidator(new CIntValidator(10, 100));
        }
        const QString className = QString::fromLatin1(s_className);
        for (const char* name : {"Submit", "Exp", "Label", "Goto", "UserResponse", "GetClassObject", "Undo", "ShowError",
                                 "SetAllowSubmitRecursion", "PauseAndContinue"})
            AddActionName(QString::fromLatin1(name), className);
    }
    ClearProperties();
    AddProperty(kNumUndosKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
}

CCommandProcessor::~CCommandProcessor()
{
    // The children go while the processor is whole: their leaving the tree reaches it (the fast-find
    // table) through the root.
    RemoveChildren(false);
}

// --- Submissions ------------------------------------------------------------------------------------

CDataTransfer CCommandProcessor::Submit(const QString& text, bool force)
{
    const CRunningScope running(this);
    return m_interpreter.Submit(text, force);
}

CDataTransfer CCommandProcessor::SubmitReported(const QString& text, SubmissionRun ran, SubmissionStart starting)
{
    DropStaleReports();
    const int tag = m_nextReportTag;
    m_nextReportTag = m_nextReportTag == std::numeric_limits<int>::max() ? kFirstReportTag : m_nextReportTag + 1;
    if (ran)
        m_reports.insert(tag, std::move(ran));
    if (starting)
        m_starts.insert(tag, std::move(starting));
    const CRunningScope running(this);
    return m_interpreter.Submit(text, false, tag);
}

void CCommandProcessor::DropStaleReports()
{
    const QList<int>& waiting = m_interpreter.DeniedTags();
    for (auto it = m_reports.begin(); it != m_reports.end();) {
        if (waiting.contains(it.key()) || m_runningReports.contains(it.key()))
            ++it;
        else
            it = m_reports.erase(it);
    }
    for (auto it = m_starts.begin(); it != m_starts.end();) {
        if (waiting.contains(it.key()))
            ++it;
        else
            it = m_starts.erase(it);
    }
}

void CCommandProcessor::SubmitArgs(CDataTransfer* packet)
{
    if (packet) {
        const CRunningScope running(this);
        m_interpreter.SubmitArgs(*packet);
    }
}

void CCommandProcessor::DelayedSubmit(const QString& text)
{
    CDataTransfer packet;
    packet.SetArg(CDataTransfer::ArgName(1), text);
    DelayedSubmitArgs(&packet);
}

void CCommandProcessor::DelayedSubmitArgs(CDataTransfer* packet)
{
    if (!packet)
        return;
    if (CDelayedCommands* delayed = GetDelayedCommands())
        delayed->DelayedSubmitArgs(packet);
    else
        Fail(packet, tr("Could not create the delayed command."));
}

void CCommandProcessor::SaveAction(CDataTransfer* packet)
{
    if (auto* userCommands = dynamic_cast<CActionManager*>(GetChild(QStringLiteral("UserCommands"))))
        userCommands->SaveAction(packet);
}

void CCommandProcessor::DeleteAction(CDataTransfer* packet)
{
    if (auto* userCommands = dynamic_cast<CActionManager*>(GetChild(QStringLiteral("UserCommands"))))
        userCommands->DeleteAction(packet);
}

bool CCommandProcessor::RunDelayedCommands(bool force)
{
    CDelayedCommands* delayed = GetDelayedCommands();
    return delayed && delayed->RunDelayed(force);
}

bool CCommandProcessor::SetAllowSubmitRecursion(bool allow)
{
    return m_interpreter.SetAllowSubmitRecursion(allow);
}

int CCommandProcessor::CancelPendingCommands(const QStringList& texts)
{
    CDelayedCommands* delayed = GetDelayedCommands();
    if (texts.isEmpty() || !delayed)
        return 0;
    const int count = delayed->CancelCommands(texts);
    return count + m_interpreter.CancelDenied(texts);
}

CDelayedCommands* CCommandProcessor::GetDelayedCommands() const
{
    return dynamic_cast<CDelayedCommands*>(GetChild(QStringLiteral("DelayedCommands")));
}

// --- Fast find --------------------------------------------------------------------------------------

CActionManager* CCommandProcessor::FindClassObject(qint32 classId) const
{
    const auto it = m_fastFind.constFind(classId);
    return it == m_fastFind.constEnd() ? nullptr : ::FindLiveObject<CActionManager>(it.value());
}

CActionManager* CCommandProcessor::DefaultTarget(const QString& className) const
{
    bool found = false;
    const qint32 classId = FindClassId(className, &found);
    if (found && FindClassEntry(classId)) {
        if (CActionManager* object = FindClassObject(classId))
            return object;
    }
    return dynamic_cast<CActionManager*>(GetRoot());
}

bool CCommandProcessor::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id != OBJECT_ADDED && id != OBJECT_REMOVED)
        return CSmartObject::ProcessMessage(sender, id, parameter, packet);
    const QVariant* classId = packet ? packet->GetArg(QStringLiteral("ID")) : nullptr;
    const QVariant* object = packet ? packet->GetArg(QStringLiteral("FindObjectPtr")) : nullptr;
    if (!classId || !object)
        return true;
    const qint32 key = classId->toInt();
    const qulonglong address = object->toULongLong();
    if (id == OBJECT_ADDED) {
        // The first object of a class stays; an entry whose object died without leaving is replaced.
        if (!FindClassObject(key))
            m_fastFind.insert(key, address);
    } else if (m_fastFind.value(key) == address) {
        m_fastFind.remove(key);
    }
    return true;
}

// --- Tree ---------------------------------------------------------------------------------------------

void CCommandProcessor::CreateChildren()
{
    CSmartObject::CreateChildren();
    auto* delayed = new CDelayedCommands(QStringLiteral("DelayedCommands"), tr("Manages all delayed commands."));
    delayed->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    AddChild(delayed);

    // The user commands are built on the program settings; their class may be absent.
    auto* userCommands = dynamic_cast<CSmartObject*>(CreateObject(zv::ClassIdOf("CUserCommands")));
    if (!userCommands) {
        LogMessage(QStringLiteral("CCommandProcessor: class CUserCommands is not available; no user commands"),
                   kLogComprehensive);
        return;
    }
    userCommands->SetStringProperty(kNameKey, QStringLiteral("UserCommands"), kSilent);
    userCommands->SetStringProperty(kUserNameKey, QStringLiteral("UserCommands"), kSilent);
    userCommands->SetStringProperty(kDescriptionKey, tr("Manages all user commands."), kSilent);
    userCommands->SetIntProperty(kUserDeletableKey, kNotDeletable, kSilent);
    AddChild(userCommands);
}

void CCommandProcessor::OnRemoveFromParent()
{
    if (CLinkageSystem* parent = GetParent(); parent && parent->GetCommandProcessor() == this)
        parent->SetCommandProcessor(nullptr);
    CSmartObject::OnRemoveFromParent();
}

quint16 CCommandProcessor::GetClassVersion() const { return 0; }

QPixmap CCommandProcessor::GetClassIcon()
{
    return zv::ClassIcon<CCommandProcessor>([] { return BuiltInIcon(BuiltInIconKind::CommandProcessor); });
}

QString CCommandProcessor::GetSourceFileName() { return QStringLiteral("CommandProcessor"); }

// --- The interpreter's environment ----------------------------------------------------------------

std::optional<QVariant> CCommandProcessor::ClassObject(const QString& className)
{
    bool found = false;
    const qint32 classId = FindClassId(className, &found);
    if (!found || !FindClassEntry(classId))
        return std::nullopt;
    return QVariant::fromValue<qulonglong>(ObjectAddress(DefaultTarget(className)));
}

bool CCommandProcessor::IsLiveObject(const QVariant& reference)
{
    return ::FindLiveObject<CActionManager>(reference) != nullptr;
}

QString CCommandProcessor::CommandClass(const QString& command)
{
    return GlobalActionClass(command);
}

void CCommandProcessor::ExecuteCommand(const CScriptCall& call, CDataTransfer& arguments)
{
    // An object named in the statement was live when the statement began; a command before this one
    // may have deleted it, so it is looked up again.
    CActionManager* target = call.object ? ::FindLiveObject<CActionManager>(*call.object) : DefaultTarget(call.className);
    if (!m_commandObserver) {
        ExecuteAction(target, call.className, call.statement.command, &arguments);
        return;
    }
    // The observer may be cleared by the command it times: a copy is told.
    const CommandObserver observer = m_commandObserver;
    const int depth = m_interpreter.Depth();
    const auto start = std::chrono::steady_clock::now();
    ExecuteAction(target, call.className, call.statement.command, &arguments);
    observer(call.statement.command, depth,
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void CCommandProcessor::OnCommandSucceeded(CDataTransfer& arguments)
{
    if (const QVariant* undo = arguments.GetArg(CDataTransfer::UndoName())) {
        m_undoTexts.append(undo->toString());
        // A new change: what was undone before it can no longer be repeated.
        m_redoTexts.clear();
    }
    if (m_undoing > 0) {
        if (const QVariant* redo = arguments.GetArg(CDataTransfer::RedoName()))
            m_pendingRedo.prepend(redo->toString());
    }
    // One text at a time, so that lowering NumUndos shortens the list by one per statement.
    if (GetIntProperty(kNumUndosKey) < m_undoTexts.size())
        m_undoTexts.removeFirst();
    if (GetIntProperty(kNumUndosKey) < m_redoTexts.size())
        m_redoTexts.removeFirst();
}

void CCommandProcessor::OnTaggedSubmit(int tag, bool starting)
{
    if (tag >= kFirstReportTag) {
        if (starting) {
            m_runningReports.append(tag);
            if (SubmissionStart start = m_starts.take(tag))
                start();
            return;
        }
        m_runningReports.removeOne(tag);
        // The submit packet holds the outcome of the text that has just run.
        if (SubmissionRun ran = m_reports.take(tag))
            ran(m_interpreter.SubmitPacket());
        return;
    }
    if (tag != kUndoSubmitTag)
        return;
    if (starting) {
        m_outerPendingRedo.append(std::exchange(m_pendingRedo, QString()));
        ++m_undoing;
        return;
    }
    --m_undoing;
    if (!m_pendingRedo.isEmpty())
        m_redoTexts.append(m_pendingRedo);
    m_pendingRedo = m_outerPendingRedo.takeLast();
}

bool CCommandProcessor::IsSecretName(const QString& name)
{
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(KeyNameToId(name));
    return descriptor && descriptor->typeCode == PropertyType::Password;
}

// --- Built-in commands ------------------------------------------------------------------------------

void CCommandProcessor::DoUserResponse(CDataTransfer* packet)
{
    const QString title = tr("User Response");
    const QVariant* promptArg = Arg(packet, 1);
    const QString prompt = promptArg ? promptArg->toString() : QString();
    const QVariant* initialArg = Arg(packet, 2);
    const QVariant initial = initialArg ? *initialArg : QVariant(QString());
    const QVariant* decimalsArg = Arg(packet, 3);
    const int decimals = decimalsArg ? decimalsArg->toInt() : 2;
    QWidget* parent = GetMainWindow();

    switch (initial.typeId()) {
    case QMetaType::QString: {
        CPromptService::TextInput input;
        input.title = title;
        input.label = prompt;
        input.text = initial.toString();
        input.parent = parent;
        if (const std::optional<QString> text = CPromptService::Instance().GetText(input))
            packet->SetArg(CDataTransfer::ReturnName(), *text);
        return;
    }
    case QMetaType::Int:
    case QMetaType::Double: {
        const bool integer = initial.typeId() == QMetaType::Int;
        CPromptService::NumberInput input;
        input.title = title;
        input.label = prompt;
        input.value = initial.toDouble();
        input.minimum = double(std::numeric_limits<qint32>::min());
        input.maximum = double(std::numeric_limits<qint32>::max());
        input.decimals = integer ? 0 : qBound(0, decimals, 15);
        input.step = 1.0;
        input.parent = parent;
        if (const std::optional<double> value = CPromptService::Instance().GetNumber(input)) {
            const qint64 whole = std::clamp<qint64>(qRound64(*value), std::numeric_limits<qint32>::min(),
                                                    std::numeric_limits<qint32>::max());
            packet->SetArg(CDataTransfer::ReturnName(), integer ? QVariant(qint32(whole)) : QVariant(*value));
        }
        return;
    }
    default:
        packet->SetArg(CDataTransfer::ReturnName(), QVariant());
        return;
    }
}

void CCommandProcessor::DoGetClassObject(CDataTransfer* packet)
{
    const QVariant* nameArg = Arg(packet, 1);
    if (!nameArg)
        return Fail(packet, tr("Argument must have the class name."));
    const QString given = nameArg->toString();
    const QString className = GlobalActionClass(given);
    bool found = false;
    const qint32 classId = FindClassId(className, &found);
    if (!found || !FindClassEntry(classId))
        return Fail(packet, tr("No class object named: %1 has been found.").arg(given));
    CActionManager* object = FindClassObject(classId);
    if (!object)
        return Fail(packet, tr("No valid class name found"));
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(object));
}

void CCommandProcessor::DoUndo(CDataTransfer* packet)
{
    const QVariant* flag = Arg(packet, 1);
    if (!flag || flag->toInt() != 0) {
        if (!m_redoTexts.isEmpty()) {
            // The last Undo reversed a change: this one repeats it, as an ordinary change that
            // records its own undo text.
            const QString text = m_redoTexts.takeLast();
            Submit(text, false);
        } else if (!m_undoTexts.isEmpty()) {
            // The undo text records no undo of its own; what its commands offer to repeat the
            // change goes on the redo list, also when the text is deferred and runs later
            // (OnTaggedSubmit follows it to its run).
            const QString text = m_undoTexts.takeLast();
            m_interpreter.Submit(text, false, kUndoSubmitTag);
        }
    }
    // The texts Undo can still run: undo texts and the texts that repeat undone changes.
    packet->SetArg(CDataTransfer::ReturnName(), qint32(m_undoTexts.size() + m_redoTexts.size()));
}

void CCommandProcessor::DoShowError(CDataTransfer* packet)
{
    const QVariant* success = Arg(packet, 1);
    const QVariant* message = Arg(packet, 2);
    if (!success || !message)
        return Fail(packet, tr("ShowError takes two arguments. ShowError(success,\"You made an error\")"));
    if (!success->toBool())
        CPromptService::Warning(GetMainWindow(), tr("Error Message"), message->toString(), CPromptService::Ok);
}

void CCommandProcessor::DoSetAllowSubmitRecursion(CDataTransfer* packet)
{
    const QVariant* allow = Arg(packet, 1);
    if (!allow)
        return Fail(packet, tr("Must have an argument: (e.g. SetAllowSubmitRecursion(0) or "
                               "SetAllowSubmitRecursion(1) )."));
    packet->SetArg(CDataTransfer::ReturnName(), SetAllowSubmitRecursion(allow->toBool()));
}

void CCommandProcessor::DoPauseAndContinue(CDataTransfer* packet)
{
    const QVariant* titleArg = Arg(packet, 1);
    const QVariant* messageArg = Arg(packet, 2);
    const QVariant* secondsArg = Arg(packet, 3);
    const QString title = titleArg ? titleArg->toString() : tr("Pause and Continue");
    const QString message = messageArg ? messageArg->toString() : tr("Inspect and fix as necessary");
    const int seconds = secondsArg ? secondsArg->toInt() : 20;

    // While the prompt is up the user's own actions run at once, so that the model can be fixed
    // before the script goes on.
    const bool saved = SetAllowSubmitRecursion(true);
    CWidgetServices::PausePrompt prompt;
    prompt.parent = GetMainWindow();
    prompt.title = title;
    prompt.message = message;
    prompt.settings = GetAppInfo();
    prompt.seconds = seconds;
    CWidgetServices::Pause(prompt);
    SetAllowSubmitRecursion(saved);
}
