#include "SmartSystem/CDumbObject.h"

#include "Utilities/ScriptQuoting.h"
#include "SmartSystem/CAppInfo.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CPropertyTextConversion.h"
#include "SmartSystem/CArchive.h"
#include "SmartSystem/CBrilliantObject.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/CSmartObject.h"
#include "SmartSystem/ClassIconCache.h"
#include "SmartSystem/QuickHelpRunner.h"
#include "SmartSystem/CWidgetServices.h"
#include "Utilities/CPromptService.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

ZV_REGISTER_PROPERTY_KEY(CDumbObject::kUserNameKey, "UserName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kDescriptionKey, "Description", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kValueKey, "Value", PropertyType::AnyValue, QString());
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kSearchModeKey, "SearchMode", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kInfoKey, "Info", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kErrorKey, "Error", PropertyType::Text, QStringLiteral("No Error"));
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kUserDeletableKey, "UserDeletable", PropertyType::Choice, CDumbObject::kDeletable);
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kEditEnableKey, "EditEnable", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kEditPropertiesOnAddKey, "EditPropertiesOnAdd", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kSimilarLinkChildPathKey, "SimilarLinkChildPath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kSmartSystemTypeKey, "SmartSystemType", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kRegisterForFastFindKey, "RegisterForFastFind", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kCanBeDraggedOrCopiedKey, "CanBeDraggedOrCopied", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CDumbObject::kColorKey, "Color", PropertyType::Colour, quint32(0xFF000000u));

ZV_REGISTER_CLASS(CDumbObject, CActionManager);

ZV_REGISTER_ACTION(CDumbObject, "Trace", CRegisterAction::USER,
                   CDumbObject::tr("Shows the values for all arguments. (e.g. Trace(t1,t2,t3); )"),
                   ZV_ACTION_HANDLER(CDumbObject, DoTrace));
ZV_REGISTER_ACTION(CDumbObject, "Edit", CRegisterAction::USER,
                   CDumbObject::tr("Edits the object. (e.g. t1 = t2.Edit(\"Modal\"); )"),
                   ZV_ACTION_HANDLER(CDumbObject, DoEdit));
ZV_REGISTER_ACTION(CDumbObject, "EditProperties", CRegisterAction::USER,
                   CDumbObject::tr("Edits the properties of an object. (e.g. t1 = EditProperties();)"),
                   ZV_ACTION_HANDLER(CDumbObject, DoEditProperties));
ZV_REGISTER_ACTION(CDumbObject, "AnimateEditProperties", CRegisterAction::USER,
                   CDumbObject::tr("Edits the properties of an object with and animator. (e.g. t1 = AnimateEditProperties();)"),
                   ZV_ACTION_HANDLER(CDumbObject, DoAnimateEditProperties));
ZV_REGISTER_ACTION(CDumbObject, "GetParent", CRegisterAction::USER,
                   CDumbObject::tr("Get the parent of this object. (e.g. t1 = GetParent(); )"),
                   ZV_ACTION_HANDLER(CDumbObject, DoGetParent));
ZV_REGISTER_ACTION(CDumbObject, "LinkObject", CRegisterAction::INTERNAL,
                   CDumbObject::tr("Links the object (t1) to another object (t2). (e.g. t1.LinkObject(t2); )"),
                   ZV_ACTION_HANDLER(CDumbObject, DoLinkObject));
ZV_REGISTER_ACTION(CDumbObject, "ProcessObject", CRegisterAction::INTERNAL,
                   CDumbObject::tr("Process the object. (e.g. t1.ProcessObject(); )"),
                   ZV_ACTION_HANDLER(CDumbObject, ProcessObject));

namespace {

bool& firstConstruction()
{
    static bool first = true;
    return first;
}

void Fail(CDataTransfer* packet, const QString& message)
{
    packet->m_errorCode = CDataTransfer::kCriticalError;
    packet->m_errorMessage = message;
}

// The argument as text, or nothing when the packet lacks it.
std::optional<QString> TextArg(const CDataTransfer* packet, int number)
{
    const QVariant* value = packet->GetArg(CDataTransfer::ArgName(number));
    if (!value)
        return std::nullopt;
    return value->toString();
}

// --- Well-known objects ---------------------------------------------------------------------------

constexpr qint64 kApplicationBase = zv::CommandBaseOf(zv::ClassIdOf("CSmartApplication"));
constexpr qint64 kStatusBarRequest = kApplicationBase + 0;
constexpr qint64 kPrinterRequest = kApplicationBase + 2;
constexpr qint64 kAllInformationRequest = kApplicationBase + 5;
constexpr qint64 kMainWindowRequest = kApplicationBase + 6;
constexpr qint64 kAppInfoRequest = kApplicationBase + 7;
constexpr qint64 kColorPaletteRequest = kApplicationBase + 9;
constexpr qint64 kConfigurationRequest = zv::CommandBaseOf(zv::ClassIdOf("CBrilliantObject")) + 0;
constexpr qint64 kRandomNumbersRequest = zv::CommandBaseOf(zv::ClassIdOf("CRandomArray")) + 0;

// The answers kept for the process.  Scriptable objects are kept by address and looked up among
// the live objects on every use, widgets by address and looked up among the application's widgets
// (CWidgetServices), so that an answer whose object has gone is asked for again instead of being
// used.
struct WellKnownObjects
{
    qulonglong statusBar = 0;
    qulonglong mainWindow = 0;
    qulonglong printer = 0;
    qulonglong allInformation = 0;
    qulonglong colorPalette = 0;
    qulonglong configuration = 0;
    qulonglong randomNumbers = 0;
    qulonglong appInfo = 0;
};

WellKnownObjects& wellKnown()
{
    static WellKnownObjects objects;
    return objects;
}

// The address the application answers for the request, or 0 when it refused or gave none.
qulonglong AskApplication(CDumbObject* asker, qint64 request)
{
    CDataTransfer packet;
    if (!asker->SendRequest(request, &packet))
        return 0;
    const QVariant* answer = packet.GetArg(CDataTransfer::ReturnName());
    if (!answer)
        return 0;
    bool ok = false;
    const qulonglong address = answer->toULongLong(&ok);
    return ok ? address : 0;
}

template <class T>
T* CachedObject(CDumbObject* asker, qulonglong& cached, qint64 request)
{
    if (cached) {
        if (T* object = ::FindLiveObject<T>(cached))
            return object;
        cached = 0;
    }
    const qulonglong address = AskApplication(asker, request);
    T* object = ::FindLiveObject<T>(address);
    if (object)
        cached = address;
    return object;
}

QString SourceFileNameOf(QString sourcePath)
{
    sourcePath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return sourcePath.mid(sourcePath.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

// --- Construction -------------------------------------------------------------------------------

CDumbObject::CDumbObject()
{
    CommonSetUp();
}

CDumbObject::CDumbObject(const QString& name, const QString& description, const QVariant* value)
{
    CommonSetUp();
    SetLinkTarget(nullptr);
    SetStringProperty(kNameKey, name, kNotifyWhenKeyNotifies);
    SetStringProperty(kUserNameKey, name, kNotifyWhenKeyNotifies);
    SetStringProperty(kDescriptionKey, description, kNotifyWhenKeyNotifies);
    if (value)
        SetVariantProperty(kValueKey, *value, kNotifyWhenKeyNotifies);
}

CDumbObject::CDumbObject(CLinkageSystem* linkTarget)
{
    CommonSetUp();
    SetLinkedObject(linkTarget);
}

void CDumbObject::CommonSetUp()
{
    AddProperty(kUserNameKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);
    AddProperty(kDescriptionKey, CEditPropertyItem::Unlocked, CEditPropertyItem::PropertyRow);

    if (firstConstruction()) {
        for (const qint32 key : {kSmartSystemTypeKey, kRegisterForFastFindKey, kSimilarLinkChildPathKey, kSearchModeKey}) {
            if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key))
                descriptor->systemMark = true;
        }
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kUserDeletableKey)) {
            descriptor->alias = tr("User Deletable");
            descriptor->prompt = tr("Controls whether this object can be deleted by the user or not.");
            // The choices stand at the positions of their values 0, 1 and 2.
            descriptor->SetTextConversion(new CPropertyTextConversion(
                kUserDeletableKey, QStringList{tr("No"), tr("Yes"), tr("Confirm Yes")}));
        }
        const QString className = QString::fromLatin1(s_className);
        for (const char* name : {"TestAction", "Trace", "Edit", "EditProperties", "AnimateEditProperties", "GetParent",
                                 "LinkObject", "ProcessObject"})
            AddActionName(QString::fromLatin1(name), className);
        firstConstruction() = false;
    }

    SetIntProperty(kSmartSystemTypeKey, 0, kNotifyWhenKeyNotifies);
}

CDumbObject::~CDumbObject()
{
    // Partners (links standing for this object, guarded pointers) let go while this object is
    // still whole.
    AnnounceDestruction();
    CloseLinkedEditor(PROPERTY_EDITOR);
    CloseLinkedEditor(ANIMATE_EDITOR);
    // Deleted directly rather than by its parent: leave the parent's list cleanly.
    if (!m_beingRemoved) {
        if (CSmartObject* parent = GetParentObject()) {
            parent->OnChildRemoved(this);
            parent->DetachChild(this);
        }
    }
    delete m_ownedObject;
    m_ownedObject = nullptr;
}

void CDumbObject::CloseLinkedEditor(qint64 id)
{
    CCommonInterface* editor = FindOpenEditor(id, 0);
    if (!editor)
        return;
    UnregisterOpenEditor(id, editor);
    if (QObject* object = dynamic_cast<QObject*>(editor))
        object->deleteLater();
}

// --- Copying ------------------------------------------------------------------------------------

void CDumbObject::CopyFrom(CDumbObject* source)
{
    // Copying an object onto itself would only drop its link on the way.
    if (!source || source == this)
        return;
    const bool inTree = GetParent() != nullptr;
    const QString ownName = inTree ? GetName() : QString();

    CopyPropertiesFrom(source);

    // Values that only this object held go, system-marked and not-stored ones excepted.
    const QList<qint32> keys = GetStoredKeys();
    for (const qint32 key : keys) {
        if (source->HasProperty(key))
            continue;
        const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key);
        if (descriptor && (descriptor->systemMark || descriptor->notStored))
            continue;
        const QVariant removed = GetPropertyValue(key);
        RemoveProperty(key);
        if (IsNotifying(key) && GetPropertyValue(key) != removed)
            NotifyPropertyChanged(key, true, kNotifyLoaded);
    }

    // Inside a tree the copy keeps the name its parent holds it under.
    if (inTree)
        SetStringProperty(kNameKey, ownName, kRename);

    if (CLinkageSystem* target = GetLinkTarget()) {
        if (CLinkageSystem* resolved = ResolveLinkTarget(this); resolved && resolved != target)
            RemoveAllNotify(resolved, true);
        RemoveAllNotify(target, true);
        SetLinkTarget(nullptr);
    }
    if (source->GetIntProperty(kLinkTypeKey) == kLinkObject && source->GetLinkTarget())
        SetLinkedObject(ResolveLinkTarget(source));

    OnCopied(source);
}

void CDumbObject::OnCopied(CDumbObject* /*source*/)
{
}

CDumbObject* CDumbObject::Clone(qint32 attached)
{
    CDumbObject* copy = CreateNew();
    copy->m_attached = attached;
    copy->CopyFrom(this);
    return copy;
}

QString CDumbObject::MakeUniqueName(CSmartObject* parent)
{
    return parent ? parent->MakeUniqueChildName(nullptr, QString()) : QString();
}

void CDumbObject::ReservedHook28(const QString& /*oldName*/, const QString& /*newName*/)
{
}

bool CDumbObject::ConfirmDelete()
{
    const QString text =
        tr("You are about to delete %1.  Do you want to continue?  ").arg(GetStringProperty(kUserNameKey));
    return CPromptService::Question(GetMainWindow(), tr("Are You Sure"), text, CPromptService::Yes | CPromptService::No)
           == CPromptService::Yes;
}

void CDumbObject::OnRemoveFromParent()
{
}

void CDumbObject::OnAddedToParent()
{
}

void CDumbObject::OnFinishAdd()
{
}

void CDumbObject::ResetPropertiesToDefaults()
{
    EnsureEditRows();
    const QList<CEditPropertyItem*> items = GetPropertyItems();
    for (const CEditPropertyItem* item : items) {
        if (item->kind != CEditPropertyItem::PropertyRow || item->lockState != CEditPropertyItem::Unlocked)
            continue;
        const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(item->propertyId);
        if (!descriptor || descriptor->editKind == CPropertyRegisterItem::NotEditable)
            continue;
        const QVariant& value = item->value.isValid() ? item->value : descriptor->defaultValue;
        CPropertyManager* target = item->owner ? item->owner : this;
        target->SetVariantProperty(item->propertyId, value, kNotifyPartnersOnly);
    }
}

void CDumbObject::ProcessObject(CDataTransfer* /*packet*/)
{
}

void CDumbObject::ReservedHook35(qint32 /*code*/, CDataTransfer* /*packet*/)
{
}

void CDumbObject::OnEditAccepted(qint32 /*code*/, CDataTransfer* /*packet*/)
{
}

void CDumbObject::ReservedHook37(qint32 /*code*/, CDataTransfer* /*packet*/)
{
}

// --- Serialisation --------------------------------------------------------------------------------

void CDumbObject::Serialize(CArchive& archive)
{
    UpdateProperties(archive);
    const bool reading = archive.IsLoading();
    // The name under which the parent holds the object wins over the stored one.
    const QString nameInParent = reading && GetParent() ? GetName() : QString();
    try {
        SerializeProperties(archive);
    } catch (...) {
        // A block that fails after its name was read leaves the object as its parent holds it:
        // found by that name again, for the next file too.
        if (reading && GetParent() && GetName() != nameInParent)
            SetStringProperty(kNameKey, nameInParent, kRename);
        throw;
    }
    if (reading)
        FinishPropertiesRead(nameInParent, qint32(quint16(archive.GetObjectVersion())));
    SerializeExtraData(archive);
}

void CDumbObject::UpdateProperties(CArchive& /*archive*/)
{
}

void CDumbObject::SerializeExtraData(CArchive& /*archive*/)
{
}

void CDumbObject::ConvertPropertiesFromVersion(quint16 /*storedVersion*/)
{
}

void CDumbObject::FinishPropertiesRead(const QString& nameInParent, qint32 storedVersion)
{
    if (GetParent())
        SetStringProperty(kNameKey, nameInParent, kRename);
    if (GetIntProperty(kLinkTypeKey) == kLinkObject) {
        if (CLinkageSystem* target = GetLinkTarget()) {
            SetStringProperty(kLinkPathKey, BuildObjectPath(target), kNotifyWhenKeyNotifies);
        } else {
            const QString linkPath = GetStringProperty(kLinkPathKey);
            // Linked again once the whole tree has been read.
            if (!linkPath.isEmpty() && GetCommandProcessor())
                DelayedSubmit(QStringLiteral("t1 = FindObjectUsingPath(") + ScriptQuote(BuildObjectPath(this))
                              + QStringLiteral("); t2 = FindObjectUsingPath(") + ScriptQuote(linkPath)
                              + QStringLiteral("); t1.LinkObject(t2);"));
        }
    }
    if (storedVersion != qint32(GetClassVersion()))
        ConvertPropertiesFromVersion(quint16(storedVersion));
}

// --- Tree and editing slots -----------------------------------------------------------------------

void CDumbObject::AttachToTree(CLinkageSystem* root, CActionManager* commandProcessor)
{
    SetRoot(root);
    SetCommandProcessor(commandProcessor);
}

bool CDumbObject::CanAcceptEdits()
{
    return true;
}

int CDumbObject::Edit(bool modal, QWidget* parent)
{
    return EditProperties(modal, parent);
}

void CDumbObject::PrepareForEdit()
{
    SetModified(false);
}

void CDumbObject::OnEditFinished()
{
}

void CDumbObject::ReservedHook47(bool flag)
{
    SendMessage(FLAG_MESSAGE, flag ? 1 : 0, nullptr);
}

void CDumbObject::ReservedHook48(bool flag)
{
    SendMessage(FLAG_MESSAGE, flag ? 1 : 0, nullptr);
}

void CDumbObject::PrepareEditProperties(CEditProperties* /*dialog*/)
{
}

void CDumbObject::OnEditCancelled(CEditProperties* /*dialog*/)
{
}

void CDumbObject::EditHelp(QWidget* parent)
{
    if (!parent)
        parent = GetMainWindow();
    EnsureEditRows();
    // The help system composes the page of this object's properties and shows it.
    zv::help::RunQuickHelp(this, parent);
}

QString CDumbObject::GetHelpFileName()
{
    return GetClassName().mid(1) + QStringLiteral(".htm");
}

quint16 CDumbObject::GetClassVersion() const
{
    return 1;
}

QPixmap CDumbObject::GetClassIcon()
{
    return zv::ClassIcon<CDumbObject>();
}

QString CDumbObject::GetSourceFileName()
{
    return SourceFileNameOf(QStringLiteral("SmartSystem\\DumbObject"));
}

void CDumbObject::WriteTrace(qint32 /*level*/)
{
}

QString CDumbObject::MakeIndent(qint32 level)
{
    return QString(qMax(level, 0), QLatin1Char(' '));
}

QPixmap CDumbObject::GetColorIcon()
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(QColor::fromRgba(GetUIntProperty(kColorKey)));
    painter.drawRect(2, 2, 9, 9);
    return pixmap;
}

QString CDumbObject::GetDescription()
{
    return GetStringProperty(kDescriptionKey);
}

QPixmap CDumbObject::GetIcon()
{
    return GetClassIcon();
}

// --- Notifications ------------------------------------------------------------------------------

bool CDumbObject::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == kHook35Notification) {
        ReservedHook35(code, packet);
        return true;
    }
    if (id == EDIT_ACCEPTED) {
        OnEditAccepted(code, packet);
        return true;
    }
    if (id == kHook37Notification) {
        ReservedHook37(code, packet);
        return true;
    }
    if (id == OBJECT_DESTROYED) {
        CLinkageSystem* target = GetLinkTarget();
        if (target && GetIntProperty(kLinkTypeKey) == kLinkObject) {
            const QVariant* dying = packet ? packet->GetArg(QStringLiteral("DumbObjectPtr")) : nullptr;
            const qulonglong address = dying ? dying->toULongLong() : 0;
            CLinkageSystem* resolved = ResolveLinkTarget(this);
            // The direct target counts as well as the end of the chain: when a link in the middle
            // of a chain goes, the pointer to it must not survive it.
            if (!resolved || address == ObjectAddress(resolved) || address == ObjectAddress(target)) {
                SetObsolete(true);
                SetLinkTarget(nullptr);
            }
        }
        return true;
    }
    return CActionManager::OnNotify(sender, id, code, packet);
}

QString CDumbObject::GetObjectPath() const
{
    return BuildObjectPath(this);
}

const CShowPropertyItem* CDumbObject::FindParentShownProperty(qint32 id) const
{
    const CSmartObject* parent = GetParentObject();
    return parent ? parent->FindShownProperty(id) : nullptr;
}

// --- Place in the tree ----------------------------------------------------------------------------

CSmartObject* CDumbObject::GetParentObject() const
{
    return dynamic_cast<CSmartObject*>(GetParent());
}

void CDumbObject::OnStoredNameChanged()
{
    if (CSmartObject* parent = GetParentObject())
        parent->ChildNameChanged(this);
}

CDumbObject* CDumbObject::GetAncestor(qint32 n) const
{
    CDumbObject* ancestor = GetParentObject();
    for (qint32 level = 0; ancestor && level < n; ++level)
        ancestor = ancestor->GetParentObject();
    return ancestor;
}

void CDumbObject::SetUserName(const QString& name, quint32 notificationType)
{
    SetStringProperty(kUserNameKey, name, notificationType);
}

qint32 CDumbObject::GetIndexInParent() const
{
    const CSmartObject* parent = GetParentObject();
    return parent ? parent->IndexOfChild(this) : -1;
}

bool CDumbObject::HasFlaggedAncestor() const
{
    for (const CDumbObject* object = this; object; object = object->GetParentObject()) {
        if (object->m_markerFlag)
            return true;
    }
    return false;
}

bool CDumbObject::GetTopOwner() const
{
    for (const CDumbObject* ancestor = GetParentObject(); ancestor; ancestor = ancestor->GetParentObject()) {
        if (ancestor->m_attached == kDetached)
            return false;
        if (!ancestor->GetParent())
            return ancestor == GetRoot();
    }
    return false;
}

CDumbObject* CDumbObject::GetCounterpart() const
{
    const CSmartObject* parent = GetParentObject();
    if (!parent || !parent->IsMirror())
        return nullptr;
    const CSmartObject* source = parent->GetMirrorSource();
    return source ? source->GetChildAt(GetIndexInParent()) : nullptr;
}

void CDumbObject::SubmitDeleteSelf()
{
    const CLinkageSystem* parent = GetParent();
    if (!parent)
        return;
    DelayedSubmit(QStringLiteral("t1 = FindObjectUsingPath(") + ScriptQuote(BuildObjectPath(parent))
                  + QStringLiteral("); t1.DeleteChild(") + ScriptQuote(GetName()) + QStringLiteral(");"));
}

void CDumbObject::SubmitProcessSelf()
{
    if (!GetParent() || !IsReachableByPath())
        return;
    DelayedSubmit(QStringLiteral("t1 = FindObjectUsingPath(") + ScriptQuote(BuildObjectPath(this))
                  + QStringLiteral("); t1.ProcessObject();"));
}

void CDumbObject::PaintPendingUpdates()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void CDumbObject::ProcessAppEvents(QEventLoop::ProcessEventsFlags flags, qint32 count)
{
    auto* root = dynamic_cast<CBrilliantObject*>(GetRoot());
    if (!root)
        return;
    if (const CArchive* archive = CArchive::GetActiveArchive(); archive && archive->IsStoring()) {
        PaintPendingUpdates();
        return;
    }
    const bool wasProcessing = root->IsProcessing();
    if (wasProcessing)
        root->StopProcessing();
    for (qint32 i = 0; i < count; ++i)
        QCoreApplication::processEvents(CArchive::IsArchiveActive() ? QEventLoop::ExcludeUserInputEvents : flags);
    // The events may have destroyed the root; it is resumed only while it lives.
    if (wasProcessing && IsLiveObject(root))
        root->StartProcessing();
}

bool CDumbObject::SetLinkedObject(CLinkageSystem* target)
{
    if (!target)
        return false;
    SetIntProperty(kLinkTypeKey, kLinkObject, kNotifyWhenKeyNotifies);
    if (CLinkageSystem* previous = GetLinkTarget(); previous && previous != target)
        previous->RemoveNotify(this, OBJECT_DESTROYED);
    SetLinkTarget(target);
    SetObsolete(false);
    SetStringProperty(kLinkPathKey, BuildObjectPath(target), kNotifyWhenKeyNotifies);
    if (CSmartObject* parent = GetParentObject())
        parent->RenameChild(this, target->GetName());
    else
        SetStringProperty(kNameKey, target->GetName(), kNotifyWhenKeyNotifies);
    SetStringProperty(kDescriptionKey, target->GetStringProperty(kDescriptionKey), kNotifyWhenKeyNotifies);
    CIRegisterNotify(target, OBJECT_DESTROYED, OBJECT_DESTROYED, kDefaultPriority);
    return true;
}

// --- Well-known objects ---------------------------------------------------------------------------

QStatusBar* CDumbObject::GetStatusBar()
{
    qulonglong& cached = wellKnown().statusBar;
    if (QStatusBar* bar = CWidgetServices::StatusBarAt(cached))
        return bar;
    cached = AskApplication(this, kStatusBarRequest);
    return CWidgetServices::StatusBarAt(cached);
}

bool CDumbObject::ShowStatusText(const QString& text, int timeoutMs)
{
    return CWidgetServices::ShowStatus(GetStatusBar(), text, timeoutMs);
}

CDumbObject* CDumbObject::GetPrinter()
{
    return CachedObject<CDumbObject>(this, wellKnown().printer, kPrinterRequest);
}

CSmartObject* CDumbObject::GetAllInformation()
{
    return CachedObject<CSmartObject>(this, wellKnown().allInformation, kAllInformationRequest);
}

QWidget* CDumbObject::GetMainWindow()
{
    qulonglong& cached = wellKnown().mainWindow;
    if (QWidget* window = CWidgetServices::WidgetAt(cached))
        return window;
    cached = AskApplication(this, kMainWindowRequest);
    return CWidgetServices::WidgetAt(cached);
}

CActionManager* CDumbObject::GetMainWindowObject()
{
    return CachedObject<CActionManager>(this, wellKnown().mainWindow, kMainWindowRequest);
}

CAppInfo* CDumbObject::GetAppInfo()
{
    qulonglong& cached = wellKnown().appInfo;
    if (CAppInfo* info = CAppInfo::FindLive(cached))
        return info;
    const qulonglong address = AskApplication(this, kAppInfoRequest);
    CAppInfo* info = CAppInfo::FindLive(address);
    cached = info ? address : 0;
    return info;
}

CSmartObject* CDumbObject::GetColorPalette()
{
    return CachedObject<CSmartObject>(this, wellKnown().colorPalette, kColorPaletteRequest);
}

CSmartObject* CDumbObject::GetConfiguration()
{
    return CachedObject<CSmartObject>(this, wellKnown().configuration, kConfigurationRequest);
}

CDumbObject* CDumbObject::GetRandomNumbers()
{
    return CachedObject<CDumbObject>(this, wellKnown().randomNumbers, kRandomNumbersRequest);
}

void CDumbObject::ResetWellKnownObjects()
{
    wellKnown() = WellKnownObjects();
}

// --- Script commands ------------------------------------------------------------------------------

std::optional<bool> CDumbObject::ReadModalArgument(CDataTransfer* packet)
{
    const QString mode = TextArg(packet, 1).value_or(QStringLiteral("Modal"));
    if (mode == QLatin1String("Modal"))
        return true;
    if (mode == QLatin1String("Modeless"))
        return false;
    Fail(packet, tr("First argument is not \"Modal\" or \"Modeless\". "));
    return std::nullopt;
}

void CDumbObject::DoTrace(CDataTransfer* packet)
{
    QString text;
    for (int number = 1;; ++number) {
        const QString name = CDataTransfer::ArgName(number);
        const QVariant* value = packet->GetArg(name);
        if (!value)
            break;
        text += name + QStringLiteral(": ") + value->toString() + QLatin1Char('\n');
    }
    CPromptService::Information(GetMainWindow(), tr("Trace Dump"), text);
}

void CDumbObject::DoEdit(CDataTransfer* packet)
{
    const std::optional<bool> modal = ReadModalArgument(packet);
    if (!modal)
        return;
    const QString undoMode = TextArg(packet, 2).value_or(QStringLiteral("NoUndo"));
    if (undoMode != QLatin1String("NoUndo") && undoMode != QLatin1String("Undo"))
        return Fail(packet, tr("Second argument is not \"NoUndo\" or \"Undo\". "));
    const bool undo = undoMode == QLatin1String("Undo");
    if (undo && GetIntProperty(kSmartSystemTypeKey) <= 0)
        return Fail(packet, tr("Can't do an undo on this kind of object."));
    if (undo && !*modal)
        return Fail(packet, tr("Cannot combine \"Modeless\" with \"Undo\". "));
    packet->SetArg(CDataTransfer::ReturnName(), Edit(*modal, GetMainWindow()));
}

void CDumbObject::DoGetParent(CDataTransfer* packet)
{
    const QVariant* levels = packet->GetArg(CDataTransfer::ArgName(1));
    CDumbObject* ancestor = GetAncestor(levels ? levels->toInt() : 0);
    packet->SetArg(CDataTransfer::ReturnName(), ObjectAddress(ancestor));
    if (!ancestor)
        Fail(packet, tr("No parent found."));
}

void CDumbObject::DoLinkObject(CDataTransfer* packet)
{
    if (GetIntProperty(kSmartSystemTypeKey) > 0 && GetLinkTarget())
        return Fail(packet, QStringLiteral("Cannot convert this object to a linked object."));
    const QVariant* argument = packet->GetArg(CDataTransfer::ArgName(1));
    if (!argument)
        return Fail(packet, QStringLiteral("LinkObject must have an argument that represents the target object."));
    const int type = argument->typeId();
    const bool isAddress = type == QMetaType::ULongLong || type == QMetaType::Int || type == QMetaType::UInt;
    // An address that names no live object is refused like any other non-object.
    CLinkageSystem* target = isAddress ? ::FindLiveObject<CLinkageSystem>(*argument) : nullptr;
    if (!target)
        return Fail(packet, QStringLiteral("LinkObject argument must be an address to the target object."));
    SetLinkedObject(target);
}
