#include "batchsystem/GroupLevelFunction.h"

#include "ActionSystem/CCommandProcessor.h"
#include "ActionSystem/CDelayedCommands.h"
#include "SmartSystem/CArchive.h"
#include "Information/CAllInformation.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CPropertyActionEditor.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/FixedChild.h"
#include "SmartSystem/KeyDescriptorSetUp.h"
#include "Utilities/UserAbort.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QTabWidget>

using Level = CGroupLevelFunction;

ZV_REGISTER_CLASS(CGroupLevelFunction, CSmartObject);

ZV_REGISTER_PROPERTY_KEY(Level::kEnableKey, "Enable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(Level::kCustomLevelNameKey, "CustomLevelName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Level::kCustomActionKey, "CustomAction", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(Level::kEditAllActionsKey, "EditAllActions", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(Level::kLevelActionCommandKey, "LevelActionCommand", PropertyType::Text, QString());

namespace {

const QString kAllActionsName = QStringLiteral("AllActions");
const QString kSubmitPrefix = QStringLiteral("bState = SetAllowSubmitRecursion(0); ");
const QString kSubmitSuffix = QStringLiteral("SetAllowSubmitRecursion(bState);");

#define ZV_LEVEL_TEXT(text) QT_TRANSLATE_NOOP("CGroupLevelFunction", text)
// Enable takes the caption of the object base; it announces its changes on the level's own item.
constexpr zv::KeyCaption kLevelTexts[] = {
    {Level::kCustomLevelNameKey, ZV_LEVEL_TEXT("Level Name"), ZV_LEVEL_TEXT("Enter a name for this level."), true},
    {Level::kCustomActionKey, ZV_LEVEL_TEXT("Use Custom Actions"), ZV_LEVEL_TEXT("Check to use your own custom actions."),
     true},
    {Level::kEditAllActionsKey, ZV_LEVEL_TEXT("Custom Actions"), ZV_LEVEL_TEXT("Click to edit the custom actions.")},
};
#undef ZV_LEVEL_TEXT

void SetUpLevelDescriptors()
{
    zv::ApplyKeyCaptions("CGroupLevelFunction", kLevelTexts);
    if (CPropertyRegisterItem* command = CPropertyManager::FindPropertyDescriptor(Level::kLevelActionCommandKey)) {
        command->prompt = Level::tr("Series of action commands be be executed.");
        command->notifyChanges = true;
    }
    if (CPropertyRegisterItem* edit = CPropertyManager::FindPropertyDescriptor(Level::kEditAllActionsKey)) {
        auto* button = new CPropertyActionEditor(Level::tr("Edit..."));
        button->m_bCallHandlers = true;
        button->extraWidth = 100;
        edit->SetEditor(button);
    }
}

const QVariant* Entry(const CDataTransfer* packet, const char* name)
{
    return packet ? packet->GetArg(QString::fromLatin1(name)) : nullptr;
}

}  // namespace

QString CGroupLevelFunction::WrapForSubmission(const QString& script) { return kSubmitPrefix + script + kSubmitSuffix; }

CGroupLevelFunction::CGroupLevelFunction() { SetUp(); }

CGroupLevelFunction::CGroupLevelFunction(const QString& name, const QString& description)
    : CSmartObject(name, description)
{
    SetUp();
}

CGroupLevelFunction::~CGroupLevelFunction() = default;

void CGroupLevelFunction::SetUp()
{
    static CFirstConstruction first;
    first.Run(SetUpLevelDescriptors);
    BuildLevelSheet();
}

void CGroupLevelFunction::BuildLevelSheet()
{
    ClearProperties();
    if (CEditPropertyItem* enable = AddProperty(kEnableKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow))
        enable->notifyChanges = true;
    AddProperty(kCustomLevelNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kDescriptionKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddNamedProperty(tr("Custom"), QColor(), QColor(Qt::gray));
    AddProperty(kCustomActionKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kEditAllActionsKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
}

// --- The script -----------------------------------------------------------------------------------

QString CGroupLevelFunction::BuildDefaultCommandString() { return QString(); }

bool CGroupLevelFunction::OfferSavedResults(CSmartObject* /*item*/) { return true; }

void CGroupLevelFunction::RefreshLevelActionCommand()
{
    if (!GetBoolProperty(kCustomActionKey))
        SetStringProperty(kLevelActionCommandKey, BuildDefaultCommandString(), kNotifyWhenKeyNotifies);
}

namespace {

// What a run of a level's script came to, from the submit packet after the run.
CLevelSubmission OutcomeOf(const CDataTransfer& reply)
{
    CLevelSubmission result;
    if (reply.m_errorCode != CDataTransfer::kSuccess) {
        result.outcome = CLevelSubmission::kFailed;
        result.message = reply.m_errorMessage;
    } else {
        result.outcome = CLevelSubmission::kSucceeded;
    }
    return result;
}

}  // namespace

CLevelSubmission CGroupLevelFunction::SubmitLevelActions(CSmartObject* item, CLevelQueuedRun queuedRun,
                                                         CLevelQueuedStart queuedStart)
{
    CLevelSubmission result;
    if (!OfferSavedResults(item) || !GetBoolProperty(kEnableKey))
        return result;
    RefreshLevelActionCommand();
    const QString script = GetStringProperty(kLevelActionCommandKey);
    auto* processor = dynamic_cast<CCommandProcessor*>(GetCommandProcessor());
    CDelayedCommands* delayed = processor ? processor->GetDelayedCommands() : nullptr;
    if (script.isEmpty() || !delayed)
        return result;
    delayed->RunDelayedCommandsNow();
    const bool queued = queuedRun && processor->DefersSubmissions();
    if (queued) {
        // The text waits for the running submission; its outcome goes to the caller at its run.
        processor->SubmitReported(
            WrapForSubmission(script),
            [queuedRun = std::move(queuedRun)](const CDataTransfer& outcome) { queuedRun(OutcomeOf(outcome)); },
            std::move(queuedStart));
    }
    const CDataTransfer reply = queued ? CDataTransfer() : Submit(WrapForSubmission(script), false);
    if (auto* information = dynamic_cast<CAllInformation*>(GetAllInformation())) {
        information->AddInformation(QStringLiteral("Level"), GetStringProperty(kUserNameKey),
                                    QStringLiteral("General Analysis"),
                                    tr("Name of the level that generated all the command scripts."));
    }
    // A text that ran carries itself back as its first argument; a queued one comes back empty.
    if (queued || !reply.GetArg(CDataTransfer::ArgName(1))) {
        result.outcome = CLevelSubmission::kQueued;
        return result;
    }
    return OutcomeOf(reply);
}

void CGroupLevelFunction::SetMethodFolder(CSmartObject* /*methodManager*/) {}

void CGroupLevelFunction::AbortProcessing() { SetUserAbort(); }

QTabWidget* CGroupLevelFunction::GetTabWidget() const { return m_tabWidget; }

// --- Tree -----------------------------------------------------------------------------------------

void CGroupLevelFunction::Serialize(CArchive& archive)
{
    const auto deletable = [&] {
        if (archive.IsLoading() && GetIntProperty(kUserDeletableKey) != kDeletable)
            SetIntProperty(kUserDeletableKey, kDeletable, kSilent);
    };
    try {
        CSmartObject::Serialize(archive);
    } catch (...) {
        deletable();
        throw;
    }
    deletable();
}

void CGroupLevelFunction::CreateChildren()
{
    CIdentificationSystem* made = ::MakeFixedChild("CAllActions", kAllActionsName, tr("Edit Action Sequence"),
                                                   QString::fromLatin1(s_className));
    if (auto* actions = dynamic_cast<CDumbObject*>(made)) {
        if (!AddChild(actions))
            delete actions;
    } else {
        delete made;
    }
    RefreshLevelActionCommand();
}

void CGroupLevelFunction::CreateAllCommunications()
{
    CSmartObject* parent = GetParentObject();
    if (!parent)
        return;
    // The level container is a tab widget that shows one page per level.
    if (IsKindOfName(parent, QStringLiteral("CAllGroupLevelFunctions")))
        m_tabWidget = dynamic_cast<QTabWidget*>(parent);
    CSmartObject::CreateAllCommunications();
}

void CGroupLevelFunction::OnActionProperty(qint32 propertyId)
{
    if (propertyId != kEditAllActionsKey)
        return;
    RefreshLevelActionCommand();
    if (CDumbObject* actions = GetChild(kAllActionsName))
        actions->Edit(false, nullptr);
}

void CGroupLevelFunction::OnPropertyChanged(CDataTransfer* packet)
{
    CSmartObject::OnPropertyChanged(packet);
    const QVariant* id = Entry(packet, "PropID");
    const QVariant* control = Entry(packet, "NotifyControl");
    if (!id || id->toInt() != kCustomLevelNameKey || (control && control->toInt() == kNotifyLoaded))
        return;
    const qint32 position = GetIndexInParent();
    const QString title =
        QStringLiteral("L%1 %2").arg(position + 1).arg(GetStringProperty(kCustomLevelNameKey));
    SetStringProperty(kUserNameKey, title, kNotifyWhenKeyNotifies);
    if (m_tabWidget && position >= 0 && position < m_tabWidget->count())
        m_tabWidget->setTabText(position, title);
}

// --- Requests and messages of the action sequence ------------------------------------------------

bool CGroupLevelFunction::ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet)
{
    if (id == kCommandStringRequest) {
        if (packet)
            packet->SetArg(QStringLiteral("CommandString"), GetStringProperty(kLevelActionCommandKey));
        return true;
    }
    return CSmartObject::ProcessRequest(sender, id, packet);
}

bool CGroupLevelFunction::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == kCustomCommandStringMessage) {
        const QVariant* text = Entry(packet, "CommandString");
        SetStringProperty(kLevelActionCommandKey, text ? text->toString() : QString(), kNotifyWhenKeyNotifies);
        SetBoolProperty(kCustomActionKey, true, kNotifyWhenKeyNotifies);
        return true;
    }
    return CSmartObject::ProcessMessage(sender, id, parameter, packet);
}

QPixmap CGroupLevelFunction::GetClassIcon() { return zv::ClassIcon<CGroupLevelFunction>(); }

QString CGroupLevelFunction::GetSourceFileName() { return QStringLiteral("GroupLevelFunction"); }
