#include "SmartSystem/CSmartObject.h"

#include "SmartSystem/CRunningScope.h"

#include "SmartSystem/CShowPropertyItem.h"
#include "SmartSystem/CLiveObjects.h"
#include "SmartSystem/LiveObjectEndings.h"
#include "SmartSystem/UniqueListIndex.h"
#include "Utilities/CPromptService.h"
#include "Utilities/CUtils.h"

#include <QtCore/QCollator>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cstring>

ZV_REGISTER_PROPERTY_KEY(CSmartObject::kCreateChildEnabledKey, "CreateChildEnabled", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kChildBaseNameKey, "ChildBaseName", PropertyType::Text, QStringLiteral("Child"));
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kFileFormatKey, "FileFormat", PropertyType::UnsignedInteger, 0u);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kFileFormatChoiceKey, "FileFormatChoice", PropertyType::UnsignedInteger, 1u);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kBinaryExtensionKey, "BinaryExtension", PropertyType::Text, QStringLiteral("bin"));
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kFileDescriptionKey, "FileDescription", PropertyType::Text, QStringLiteral("Binary"));
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kXMLExtensionKey, "XMLExtension", PropertyType::Text, QStringLiteral("xml"));
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kFilePathKey, "FilePath", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kFileNameKey, "FileName", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kEditButtonStatesKey, "EditButtonStates", PropertyType::Integer, 9898);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kPickFolderKey, "PickFolder", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kTreeFolderKey, "TreeFolder", PropertyType::Text, QString());
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kAcceptsDropAndPasteKey, "AcceptsDropAndPaste", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kShowRowHeightKey, "ShowRowHeight", PropertyType::Integer, 0);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kShowIconsKey, "ShowIcons", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kAllowTableSortKey, "AllowTableSort", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kStretchLastColumnKey, "StretchLastColumn", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kSerializeChildrenKey, "SerializeChildren", PropertyType::Switch, true);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kShowChildrenIndicesKey, "ShowChildrenIndices", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kShowPropertyPromptsKey, "ShowPropertyPrompts", PropertyType::Switch, false);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kExpandTreeItemsDepthKey, "ExpandTreeItemsDepth", PropertyType::Integer, -1);
ZV_REGISTER_PROPERTY_KEY(CSmartObject::kAddInsertOnChildrenKey, "AddInsertOnChildren", PropertyType::Switch, false);

ZV_REGISTER_CLASS(CSmartObject, CDumbObject);

namespace {

bool& firstConstruction()
{
    static bool first = true;
    return first;
}

// Child names never hold "/", so that a name is always one piece of an object path.
QString StoredChildName(QString name)
{
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return name;
}

// Type codes whose values sort as numbers.
bool SortsAsNumber(qint32 typeCode)
{
    return typeCode == PropertyType::Integer || typeCode == PropertyType::Switch
           || typeCode == PropertyType::UnsignedInteger || typeCode == PropertyType::Real;
}

// The name as QString::compare folds it when it ignores case: every UTF-16 unit folded, a low
// surrogate after a high one folded as the pair's code point, each result kept whole as four
// bytes, so that two names compare equal ignoring case exactly when their folded forms are equal.
QByteArray FoldedName(QStringView name)
{
    QByteArray folded(name.size() * qsizetype(sizeof(char32_t)), Qt::Uninitialized);
    char* out = folded.data();
    char32_t last = 0;
    for (const QChar unit : name) {
        char32_t code = unit.unicode();
        if (QChar::isLowSurrogate(code) && QChar::isHighSurrogate(last))
            code = QChar::surrogateToUcs4(char16_t(last), char16_t(code));
        last = unit.unicode();
        const char32_t result = QChar::toCaseFolded(code);
        std::memcpy(out, &result, sizeof result);
        out += sizeof result;
    }
    return folded;
}

// The default locale, unless it is the C locale, whose collation compares code points and knows no
// numeric mode; digit runs must compare as numbers whatever the user's locale.
QLocale CollationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

void ClearStringPropertyIn(CDumbObject* object, qint32 keyId)
{
    if (object->HasProperty(keyId)) {
        const QString old = object->GetStringProperty(keyId);
        if (!old.isEmpty())
            CUtils::DebugPrintf("\nObject Name: %s contains %s",
                                object->GetStringProperty(CDumbObject::kUserNameKey).toLocal8Bit().constData(),
                                old.toLocal8Bit().constData());
        object->SetStringProperty(keyId, QString(), CPropertyManager::kSilent);
    }
    if (CSmartObject* tree = CSmartObject::AsTree(object)) {
        CLiveSnapshot<CDumbObject>(tree->GetChildren())
            .ForEach([tree](CDumbObject* child) { return child->GetParent() == tree; },
                     [keyId](CDumbObject* child) {
                         ClearStringPropertyIn(child, keyId);
                         return false;
                     });
    }
}

}  // namespace

// --- Construction -------------------------------------------------------------------------------

CSmartObject::CSmartObject()
{
    SetUpTreeObject();
}

CSmartObject::CSmartObject(const QString& name, const QString& description, bool searchable)
    : CDumbObject(name, description)
{
    SetUpTreeObject();
    if (!searchable)
        SetBoolProperty(kSearchModeKey, false, kNotifyWhenKeyNotifies);
}

void CSmartObject::SetUpTreeObject()
{
    if (firstConstruction()) {
        if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(kChildBaseNameKey)) {
            descriptor->alias = tr("Child Base Name");
            descriptor->prompt = tr("Enter the base name that can be used for children.");
        }
        for (const qint32 key : {kChildBaseNameKey, kBinaryExtensionKey, kXMLExtensionKey, kFileDescriptionKey,
                                 kShowRowHeightKey, kEditButtonStatesKey, kAddInsertOnChildrenKey}) {
            if (CPropertyRegisterItem* descriptor = FindPropertyDescriptor(key))
                descriptor->systemMark = true;
        }
        // Commands a script may call without naming an object.
        for (const char* name : {"Save", "Open", "GetFilePath", "SetFilePath", "GetChild", "FindChild", "DeleteChild",
                                 "FindChildUsingClassName", "FindObjectUsingPath", "SetEditButtons", "SetPickFolder",
                                 "SetTreeFolder", "EditTabProperties", "EditTreeProperties", "CreateSimilarLink"})
            AddActionName(QString::fromLatin1(name), QString::fromLatin1(s_className));
        firstConstruction() = false;
    }
    // The Name and Description columns, made when first asked for.
    m_defaultShownPending = true;
    SetIntProperty(kSmartSystemTypeKey, 1, kNotifyWhenKeyNotifies);
}

CSmartObject::~CSmartObject()
{
    CloseLinkedEditor(CHILDREN_EDITOR);
    CloseLinkedEditor(TAB_EDITOR);
    CloseLinkedEditor(TREE_EDITOR);
    CloseLinkedEditor(ANIMATE_EDITOR);
    MarkAllChildren(true);
    DeleteMarkedChildren();
    ClearShownProperties();
}

CSmartObject::RareParts& CSmartObject::Rare()
{
    if (!m_rare)
        m_rare = std::make_unique<RareParts>();
    return *m_rare;
}

CRTStopWatch& CSmartObject::GetStopWatch()
{
    return Rare().stopWatch;
}

const QString& CSmartObject::GetLastOpenFailure() const
{
    static const QString none;
    return m_rare ? m_rare->lastOpenFailure : none;
}

const QString& CSmartObject::GetLastSaveFailure() const
{
    static const QString none;
    return m_rare ? m_rare->lastSaveFailure : none;
}

// --- Children by position -----------------------------------------------------------------------

void CSmartObject::MakePendingChildren() {}

bool CSmartObject::PendingChildrenMayBe(const QString&) const
{
    return true;
}

bool CSmartObject::PendingChildMayBeNamed(const QString&) const
{
    return true;
}

void CSmartObject::MakeChildrenNow() const
{
    // Cleared first: the hook adds the children through the tree's own roads, which look again.
    auto* self = const_cast<CSmartObject*>(this);
    self->m_childrenPending = false;
    self->MakePendingChildren();
}

CDumbObject* CSmartObject::GetChildAt(qint32 index) const
{
    MakeChildrenIfPending();
    return index >= 0 && index < m_children.size() ? m_children.at(index) : nullptr;
}

qint32 CSmartObject::IndexOfChild(const CDumbObject* child) const
{
    MakeChildrenIfPending();
    // A child stands in the list once; the first and the last are found at once.
    return qint32(zv::IndexOfUniqueEntry(m_children, child));
}

qint32 CSmartObject::PositionOfChild(const CDumbObject* child, qsizetype hint) const
{
    if (hint >= 0 && hint < m_children.size() && m_children.at(hint) == child)
        return qint32(hint);
    return IndexOfChild(child);
}

CDumbObject* CSmartObject::GetNextChild(const CDumbObject* child) const
{
    const qint32 index = IndexOfChild(child);
    return index >= 0 ? GetChildAt(index + 1) : nullptr;
}

CDumbObject* CSmartObject::GetPreviousChild(const CDumbObject* child) const
{
    const qint32 index = IndexOfChild(child);
    return index > 0 ? GetChildAt(index - 1) : nullptr;
}

qint32 CSmartObject::CountSearchableChildren() const
{
    MakeChildrenIfPending();
    return qint32(std::count_if(m_children.cbegin(), m_children.cend(),
                                [](const CDumbObject* child) { return child->GetBoolProperty(kSearchModeKey); }));
}

CSmartObject* CSmartObject::AsTree(CDumbObject* object)
{
    if (!object || object->GetIntProperty(kSmartSystemTypeKey) <= 0)
        return nullptr;
    return object->TreePart();
}

const CSmartObject* CSmartObject::AsTree(const CDumbObject* object)
{
    return AsTree(const_cast<CDumbObject*>(object));
}

template <class Visit>
bool CSmartObject::ForEachChild(Visit visit) const
{
    return CLiveSnapshot<CDumbObject>(m_children)
        .ForEach([this](CDumbObject* child) { return child->GetParent() == this; }, visit);
}

// --- Finding ------------------------------------------------------------------------------------

CDumbObject* CSmartObject::GetChild(const QString& name) const
{
    MakeChildrenIfPendingNamed(name);
    if (name.isEmpty() || m_nameIndex.isEmpty())
        return nullptr;
    return m_nameIndex.value(StoredChildName(name), nullptr);
}

CDumbObject* CSmartObject::FindChildIgnoringCase(const QString& name) const
{
    MakeChildrenIfPendingNamed(name);
    if (m_children.isEmpty())
        return nullptr;
    if (!m_foldedIndexValid) {
        m_foldedIndex.clear();
        m_foldedIndex.reserve(m_children.size());
        for (CDumbObject* child : m_children)
            m_foldedIndex.insert(FoldedName(child->GetName()), child);
        m_foldedIndexValid = true;
    }
    const QByteArray wanted = FoldedName(StoredChildName(name));
    auto it = m_foldedIndex.constFind(wanted);
    if (it == m_foldedIndex.constEnd())
        return nullptr;
    CDumbObject* first = it.value();
    // Names that differ only in letter case: the one nearest the front of the list.
    qint32 firstIndex = -1;
    for (++it; it != m_foldedIndex.constEnd() && it.key() == wanted; ++it) {
        if (firstIndex < 0)
            firstIndex = IndexOfChild(first);
        const qint32 index = IndexOfChild(it.value());
        if (index >= 0 && index < firstIndex) {
            first = it.value();
            firstIndex = index;
        }
    }
    return first;
}

void CSmartObject::RemoveFromFoldedIndex(const CDumbObject* child)
{
    if (m_foldedIndexValid)
        m_foldedIndex.remove(FoldedName(child->GetName()), const_cast<CDumbObject*>(child));
}

CDumbObject* CSmartObject::FindChildRecursive(const QString& name, bool recursive, bool useIndex) const
{
    const QString wanted = StoredChildName(name);
    CDumbObject* found = useIndex ? GetChild(wanted) : FindChildIgnoringCase(wanted);
    if (found || !recursive)
        return found;
    for (CDumbObject* child : m_children) {
        if (const CSmartObject* tree = AsTree(child)) {
            if (CDumbObject* deeper = tree->FindChildRecursive(wanted, true, useIndex))
                return deeper;
        }
    }
    return nullptr;
}

CDumbObject* CSmartObject::FindChildByClassName(const QString& className) const
{
    MakeChildrenIfPendingFor(className);
    for (CDumbObject* child : m_children) {
        if (IsKindOfName(child, className))
            return child;
    }
    for (CDumbObject* child : m_children) {
        if (const CSmartObject* tree = AsTree(child)) {
            if (CDumbObject* deeper = tree->FindChildByClassName(className))
                return deeper;
        }
    }
    return nullptr;
}

bool CSmartObject::CollectMatchingDescendants(QList<CDumbObject*>& list, const QString& className,
                                              const QString& namePattern) const
{
    const qsizetype before = list.size();
    if (namePattern.isEmpty()) {
        CollectMatching(list, className, nullptr);
    } else {
        // Child names hold no "/" (a pattern's "/" stands for the stored "\\"), so the path rules
        // of wildcards never come into play.
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(StoredChildName(namePattern)));
        CollectMatching(list, className, &pattern);
    }
    return list.size() > before;
}

void CSmartObject::CollectMatching(QList<CDumbObject*>& list, const QString& className,
                                   const QRegularExpression* pattern) const
{
    MakeChildrenIfPendingFor(className);
    for (CDumbObject* child : m_children) {
        if (IsKindOfName(child, className) && (!pattern || pattern->match(child->GetName()).hasMatch()))
            list.append(child);
    }
    for (CDumbObject* child : m_children) {
        if (const CSmartObject* tree = AsTree(child))
            tree->CollectMatching(list, className, pattern);
    }
}

CDumbObject* CSmartObject::FindChildByPropertyValue(qint32 keyId, const QVariant& value, bool recursive) const
{
    MakeChildrenIfPending();
    for (CDumbObject* child : m_children) {
        const QVariant& current = child->GetPropertyValue(keyId);
        if (current.isValid() && current == value)
            return child;
    }
    if (!recursive)
        return nullptr;
    for (CDumbObject* child : m_children) {
        if (const CSmartObject* tree = AsTree(child)) {
            if (CDumbObject* deeper = tree->FindChildByPropertyValue(keyId, value, true))
                return deeper;
        }
    }
    return nullptr;
}

CDumbObject* CSmartObject::FindChildByPropertyName(const QString& keyName, const QVariant& value, bool recursive) const
{
    return FindChildByPropertyValue(KeyNameToId(keyName), value, recursive);
}

CDumbObject* CSmartObject::FindObjectUsingPath(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    CDumbObject* current = path.startsWith(QLatin1Char('/')) ? dynamic_cast<CDumbObject*>(GetRoot())
                                                             : const_cast<CSmartObject*>(this);
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        if (!current)
            return nullptr;
        if (piece == QLatin1String("..")) {
            current = current->GetParentObject();
        } else {
            const CSmartObject* tree = AsTree(current);
            current = tree ? tree->GetChild(piece) : nullptr;
        }
    }
    return current;
}

CDumbObject* CSmartObject::ResolveChild(const QVariant& address) const
{
    CDumbObject* child = ::FindLiveObject<CDumbObject>(address);
    return child && child->GetParent() == this ? child : nullptr;
}

// --- Adding -------------------------------------------------------------------------------------

CDumbObject* CSmartObject::AddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren)
{
    if (!child || child->GetParent())
        return nullptr;
    // The newcomer takes its place among all the children, the pending ones made first.
    MakeChildrenIfPending();
    // An object cannot hang below itself.
    for (const CLinkageSystem* ancestor = this; ancestor; ancestor = ancestor->GetParent()) {
        if (ancestor == child)
            return nullptr;
    }
    // Hooks may delete the child; the steps after them go on only while it is still ours.  While
    // no scriptable object at all has ended since the child was taken, as in nearly every adding,
    // the child is known to live without a look-up in the table of live objects.
    const quint64 ended = zv::EndedLiveObjects();
    const auto stillOurs = [this, child, ended]() {
        return (zv::EndedLiveObjects() == ended || IsLiveObject(child)) && child->GetParent() == this;
    };

    OnBeforeAddChild(child, before, noCreateChildren);
    if ((zv::EndedLiveObjects() != ended && !IsLiveObject(child)) || child->GetParent())
        return nullptr;

    QString name = child->GetName();
    if (name.contains(QLatin1Char('/'))) {
        name = StoredChildName(name);
        child->SetStringProperty(kNameKey, name, kRename);
    }
    if (name.isEmpty() || !IsChildNameFree(name)) {
        name = StoredChildName(child->MakeUniqueName(this));
        // A class's own naming pattern must still give a free name.
        if (name.isEmpty() || !IsChildNameFree(name))
            name = MakeUniqueChildName(nullptr, QString());
        child->SetStringProperty(kNameKey, name, kRename);
    }

    const qint32 beforeIndex = before ? IndexOfChild(before) : -1;
    if (beforeIndex >= 0)
        m_children.insert(beforeIndex, child);
    else
        m_children.append(child);
    // A child marked before it came must still be found by the next clean-up.
    if (child->IsObsolete())
        NoteChildMarked(true);
    m_nameIndex.insert(name, child);
    if (m_foldedIndexValid)
        m_foldedIndex.insert(FoldedName(name), child);

    CLinkageSystem* root = GetRoot();
    if (root && child->GetBoolProperty(kRegisterForFastFindKey)) {
        child->m_fastFindId = child->GetClassID();
        TellRootAboutChild(OBJECT_ADDED, child);
    }
    child->SetParent(this);
    if (root && !GetCommandProcessor()) {
        if (const CSmartObject* rootTree = dynamic_cast<const CSmartObject*>(root))
            SetCommandProcessor(dynamic_cast<CActionManager*>(rootTree->GetChild(QStringLiteral("CommandProcessor"))));
    }
    if (child->GetOwner() != this)
        SetOwner(child);
    child->AttachToTree(GetRoot(), GetCommandProcessor());
    if (!stillOurs())
        return nullptr;
    ResolvePendingLink(child);
    if (!stillOurs())
        return nullptr;

    if (!GetRoot()) {
        child->SetLinksCreated(false);
    } else if (child->IsDeferLinks()) {
        child->SubmitCreateAllCommunications();
    } else {
        child->CreateAllCommunications();
        if (!stillOurs())
            return nullptr;
        if (!child->AreLinksCreated())
            child->SubmitCreateAllCommunications();
    }

    if (!noCreateChildren) {
        if (CSmartObject* tree = AsTree(child))
            tree->CreateChildren();
    }
    if (!stillOurs())
        return nullptr;
    OnChildAdded(child);
    if (!stillOurs())
        return nullptr;
    child->OnAddedToParent();
    if (!stillOurs())
        return nullptr;
    if (m_broadcastsChildList)
        NotifyChildListChange(child, IndexOfChild(child), kChildAdded);
    if (!stillOurs())
        return nullptr;
    OnAfterChildAdded(child);
    if (!stillOurs())
        return nullptr;
    child->OnFinishAdd();
    return stillOurs() ? child : nullptr;
}

void CSmartObject::ResolvePendingLink(CDumbObject* child)
{
    if (!GetRoot() || !GetCommandProcessor())
        return;
    if (child->GetIntProperty(kLinkTypeKey) != kLinkObject || child->GetLinkTarget())
        return;
    const QString linkPath = child->GetStringProperty(kLinkPathKey);
    if (linkPath.isEmpty())
        return;
    if (CDumbObject* target = FindObjectUsingPath(linkPath))
        child->SetLinkedObject(target);
}

void CSmartObject::AttachToTree(CLinkageSystem* root, CActionManager* commandProcessor)
{
    CDumbObject::AttachToTree(root, commandProcessor);
    ForEachChild([this, root, commandProcessor](CDumbObject* child) {
        child->AttachToTree(root, commandProcessor);
        if (root && commandProcessor && IsLiveObject(child) && child->GetParent() == this)
            ResolvePendingLink(child);
        return false;
    });
}

// --- Removing -----------------------------------------------------------------------------------

void CSmartObject::RemoveChild(CDumbObject* child)
{
    RemoveChildNear(child, -1);
}

void CSmartObject::RemoveChildNear(CDumbObject* child, qsizetype hint)
{
    if (!child || child->GetParent() != this)
        return;
    child->SetObsolete(true);
    child->OnRemoveFromParent();
    if (!IsLiveObject(child) || child->GetParent() != this)
        return;
    OnChildRemoved(child);
    if (!IsLiveObject(child) || child->GetParent() != this)
        return;
    DetachChildNear(child, hint);
    child->SetBeingRemoved(true);
    delete child;
}

bool CSmartObject::DetachChild(CDumbObject* child)
{
    return DetachChildNear(child, -1);
}

bool CSmartObject::DetachChildNear(CDumbObject* child, qsizetype hint)
{
    const qint32 index = PositionOfChild(child, hint);
    if (index < 0)
        return false;
    if (GetRoot() && child->GetBoolProperty(kRegisterForFastFindKey))
        TellRootAboutChild(OBJECT_REMOVED, child);
    child->m_fastFindId = 0;
    RemoveFromNameIndex(child);
    RemoveFromFoldedIndex(child);
    // The message above may have run code that changed the list.
    const qint32 position = PositionOfChild(child, index);
    if (position >= 0)
        m_children.removeAt(position);
    child->SetParent(nullptr);
    if (child->GetOwner() == this)
        RemoveOwned(child);
    if (m_broadcastsChildList)
        NotifyChildListChange(nullptr, position >= 0 ? position : index, kChildRemoved);
    return true;
}

void CSmartObject::TellRootAboutChild(qint64 message, CDumbObject* child)
{
    // A child being deleted directly answers the class id of CDumbObject by now; the id it was
    // registered under is the one the root must hear.
    CDataTransfer packet;
    packet.SetArg(QStringLiteral("ID"), child->m_fastFindId ? child->m_fastFindId : child->GetClassID());
    packet.SetArg(QStringLiteral("FindObjectPtr"), ObjectAddress(child));
    ForwardMessage(this, GetRoot(), message, kNoParameter, &packet);
}

void CSmartObject::RemoveFromNameIndex(const CDumbObject* child)
{
    // A child whose Name was changed behind the parent's back is found by its address, so that no
    // entry outlives the child.
    m_nameIndex.remove(child);
}

void CSmartObject::ChildNameChanged(CDumbObject* child)
{
    ForgetFoldedNames();
    if (child->GetParent() != this)
        return;
    const QString name = child->GetName();
    if (m_nameIndex.value(name) == child)
        return;
    m_nameIndex.remove(child);
    if (!name.isEmpty() && !m_nameIndex.contains(name))
        m_nameIndex.insert(name, child);
}

void CSmartObject::ReserveChildren(qsizetype count)
{
    MakeChildrenIfPending();
    if (count <= m_children.size())
        return;
    m_children.reserve(count);
    m_nameIndex.reserve(count);
}

bool CSmartObject::DeleteChild(CDumbObject* child, bool checkUser, bool messageBox)
{
    if (!child || child->GetParent() != this)
        return false;
    // An object running a script (or holding one that is) is not deleted from inside that script.
    if (CRunningScope::HoldsRunning(child))
        return false;
    if (checkUser) {
        const qint32 deletable = child->GetIntProperty(kUserDeletableKey);
        if (deletable == kNotDeletable) {
            const QString text = tr("%1:  cannot be deleted by the user.").arg(child->GetName());
            if (messageBox)
                CPromptService::Warning(GetMainWindow(), tr("Cannot delete this object."), text, CPromptService::Ok);
            else
                ShowStatusText(text, 1000);
            return false;
        }
        if (deletable == kDeletableWithConfirmation && !child->ConfirmDelete())
            return false;
        // The question ran an event loop; the child may be gone by now.
        if (!IsLiveObject(child) || child->GetParent() != this)
            return false;
    }
    RemoveChild(child);
    return true;
}

bool CSmartObject::DeleteChildByName(const QString& name, bool checkUser, bool messageBox)
{
    CDumbObject* child = GetChild(name);
    return child && DeleteChild(child, checkUser, messageBox);
}

qint32 CSmartObject::MarkAllChildren(bool mark)
{
    MakeChildrenIfPending();
    for (CDumbObject* child : std::as_const(m_children))
        child->SetObsolete(mark);
    return GetChildCount();
}

bool CSmartObject::DeleteMarkedChildren()
{
    // No child was marked, nor came marked, since the children were last looked at: there is none
    // to delete.  A save and many edits clean up every tree they pass, nearly always with nothing
    // to do.  A hook of a removal below that marks a child sets the note again.
    if (!MayHoldMarkedChild())
        return false;
    NoteChildMarked(false);
    bool deleted = false;
    // Last first.  Hooks of a removal may remove further children, so the position is brought
    // back into the list before every look.
    for (qsizetype i = m_children.size() - 1; i >= 0; --i) {
        i = std::min(i, m_children.size() - 1);
        if (i < 0)
            break;
        CDumbObject* child = m_children.at(i);
        if (child->IsObsolete()) {
            // The position is known: the removal need not look the child up.
            RemoveChildNear(child, i);
            deleted = true;
        }
    }
    return deleted;
}

void CSmartObject::RemoveChildren(bool onlyUserDeletable)
{
    MakeChildrenIfPending();
    for (CDumbObject* child : std::as_const(m_children)) {
        if (!onlyUserDeletable || child->GetIntProperty(kUserDeletableKey) != kNotDeletable)
            child->SetObsolete(true);
    }
    DeleteMarkedChildren();
}

// --- Names and order ------------------------------------------------------------------------------

bool CSmartObject::RenameChild(CDumbObject* child, const QString& newName)
{
    if (IndexOfChild(child) < 0)
        return false;
    const QString name = StoredChildName(newName);
    const QString oldName = child->GetName();
    if (name == oldName)
        return true;
    if (!IsChildNameFree(name))
        return false;
    RemoveFromNameIndex(child);
    m_nameIndex.insert(name, child);
    child->SetStringProperty(kNameKey, name, kRename);
    child->ReservedHook28(oldName, name);
    return true;
}

QString CSmartObject::MakeUniqueChildName(const CSmartObject* otherParent, const QString& base) const
{
    const QString stem = StoredChildName(base.isEmpty() ? GetStringProperty(kChildBaseNameKey) : base);
    const CSmartObject* parent = otherParent ? otherParent : this;
    parent->MakeChildrenIfPending();
    for (qint64 n = 1;; ++n) {
        QString candidate = stem + QString::number(n);
        if (!parent->m_nameIndex.contains(candidate))
            return candidate;
    }
}

bool CSmartObject::IsChildNameFree(const QString& name) const
{
    MakeChildrenIfPending();
    return m_children.isEmpty() || !m_nameIndex.contains(StoredChildName(name));
}

void CSmartObject::MoveChild(CDumbObject* a, CDumbObject* b, bool notify, bool refresh)
{
    const qint32 indexA = IndexOfChild(a);
    const qint32 indexB = IndexOfChild(b);
    if (indexA < 0 || indexB < 0)
        return;
    SwapChildrenAt(indexA, indexB, notify);
    if (refresh)
        NotifyChildrenChanged();
}

void CSmartObject::SwapChildrenAt(qsizetype a, qsizetype b, bool notify)
{
    CDumbObject* moved = m_children.at(a);
    m_children.swapItemsAt(a, b);
    if (notify && m_broadcastsChildList)
        NotifyChildListChange(moved, qint32(a), kChildMoved);
}

bool CSmartObject::MoveChildToIndex(CDumbObject* child, qint32 index)
{
    const qint32 own = IndexOfChild(child);
    if (own < 0 || index == own || index < 0 || index >= m_children.size())
        return false;
    MoveChild(child, m_children.at(index), true, true);
    return true;
}

void CSmartObject::SortChildren(qint32 keyId, bool descending, Qt::CaseSensitivity caseSensitivity)
{
    MakeChildrenIfPending();
    if (m_children.size() < 2)
        return;
    struct Record
    {
        CDumbObject* child;
        double number;
        QString text;
    };
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(keyId);
    const bool numeric = descriptor && SortsAsNumber(descriptor->typeCode);
    std::vector<Record> records;
    records.reserve(size_t(m_children.size()));
    for (CDumbObject* child : std::as_const(m_children)) {
        const QVariant& value = child->GetPropertyValue(keyId);
        if (numeric)
            records.push_back({child, value.toDouble(), QString()});
        else
            records.push_back({child, 0, child->FormatPropertyValue(keyId, value, true)});
    }
    QCollator collator(CollationLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(caseSensitivity);
    std::stable_sort(records.begin(), records.end(), [&](const Record& x, const Record& y) {
        const int order = numeric ? (x.number < y.number ? -1 : (y.number < x.number ? 1 : 0))
                                  : collator.compare(x.text, y.text);
        return descending ? order > 0 : order < 0;
    });
    // Each position in turn takes its child by one exchange, announced as a move.  The positions
    // are kept in a table rather than looked up in the list, checked before use: an announcement
    // may have changed the list.
    QHash<const CDumbObject*, qsizetype> positions;
    positions.reserve(m_children.size());
    for (qsizetype i = 0; i < m_children.size(); ++i)
        positions.insert(m_children.at(i), i);
    for (size_t i = 0; i < records.size() && qsizetype(i) < m_children.size(); ++i) {
        const qsizetype here = qsizetype(i);
        CDumbObject* current = m_children.at(here);
        CDumbObject* wanted = records[i].child;
        if (current == wanted)
            continue;
        qsizetype there = positions.value(wanted, -1);
        if (there < 0 || there >= m_children.size() || m_children.at(there) != wanted)
            there = IndexOfChild(wanted);
        if (there < 0)
            continue;
        SwapChildrenAt(here, there, true);
        positions.insert(current, there);
        positions.insert(wanted, here);
    }
    NotifyChildrenChanged();
}

// --- Copying --------------------------------------------------------------------------------------

void CSmartObject::CopyFrom(CDumbObject* source)
{
    if (!source || source == this)
        return;
    CDumbObject::CopyFrom(source);
    // An object outside the tree asks its questions (well-known objects, ...) through the
    // source's owner while it copies.
    CCommonInterface* borrowed = nullptr;
    if (!GetOwner() && GetAttached() == kAttached && source->GetOwner() && source->GetOwner()->SetOwner(this))
        borrowed = source->GetOwner();
    if (IsChildrenCopyEnabled())
        CopyChildrenFrom(source);
    if (borrowed && GetOwner() == borrowed)
        borrowed->RemoveOwned(this);
}

void CSmartObject::CopyChildrenFrom(CDumbObject* source)
{
    CSmartObject* sourceTree = AsTree(source);
    if (!sourceTree || sourceTree == this)
        return;
    sourceTree->MakeChildrenIfPending();
    if (sourceTree->m_children.isEmpty())
        return;
    MakeChildrenIfPending();
    if (!GetRoot() && sourceTree->GetRoot() && GetAttached() == kAttached) {
        SetRoot(sourceTree->GetRoot());
        SetCommandProcessor(sourceTree->GetCommandProcessor());
    }
    for (CDumbObject* child : std::as_const(m_children)) {
        if (child->GetIntProperty(kUserDeletableKey) != kNotDeletable)
            child->SetObsolete(true);
    }

    const CLiveSnapshot<CDumbObject> sourceChildren(sourceTree->m_children);
    sourceChildren.ForEach([sourceTree](CDumbObject* sourceChild) { return sourceChild->GetParent() == sourceTree; },
                           [this](CDumbObject* sourceChild) {
                               CDumbObject* own = GetChild(sourceChild->GetName());
                               if (own && own->GetClassID() == sourceChild->GetClassID()) {
                                   own->SetAttached(GetAttached());
                                   own->SetObsolete(false);
                                   own->CopyFrom(sourceChild);
                                   return false;
                               }
                               if (own)
                                   RemoveChild(own);
                               CDumbObject* fresh = sourceChild->CreateNew();
                               fresh->SetAttached(GetAttached());
                               fresh->SetChildrenCopyEnabled(false);
                               fresh->CopyFrom(sourceChild);
                               fresh->SetChildrenCopyEnabled(true);
                               if (!AddChild(fresh, nullptr, false)) {
                                   if (IsLiveObject(fresh) && !fresh->GetParent())
                                       delete fresh;
                                   return false;
                               }
                               // In the tree now, its links resolve.
                               fresh->CDumbObject::CopyFrom(sourceChild);
                               if (CSmartObject* tree = AsTree(fresh); tree && IsLiveObject(sourceChild))
                                   tree->CopyChildrenFrom(sourceChild);
                               return false;
                           });

    DeleteMarkedChildren();

    // The source's order: own children that the source has take the source's positions in turn;
    // the others keep theirs.
    qint32 i = 0;
    for (qint32 j = 0; j < GetChildCount() && i < sourceTree->GetChildCount(); ++j) {
        CDumbObject* own = m_children.at(j);
        if (!sourceTree->GetChild(own->GetName()))
            continue;
        const QString wanted = sourceTree->m_children.at(i)->GetName();
        if (own->GetName() != wanted) {
            if (CDumbObject* named = GetChild(wanted))
                MoveChild(own, named, true, false);
        }
        ++i;
    }

    if (GetRefreshLinkCount() > 0)
        Notify(REFRESH, kNotifyPlain, nullptr);
    OnChildrenLoaded();
}

bool CSmartObject::CopyMarkedPropertiesTo(CPropertyManager* target)
{
    bool copied = CDumbObject::CopyMarkedPropertiesTo(target);
    CSmartObject* targetTree = AsTree(dynamic_cast<CDumbObject*>(target));
    if (!targetTree)
        return copied;
    MakeChildrenIfPending();
    ForEachChild([targetTree, &copied](CDumbObject* child) {
        if (CDumbObject* counterpart = targetTree->GetChild(child->GetName()))
            copied = child->CopyMarkedPropertiesTo(counterpart) || copied;
        return false;
    });
    return copied;
}

void CSmartObject::ClearStringPropertyInTree(qint32 keyId)
{
    ClearStringPropertyIn(this, keyId);
}

// --- Shown properties -------------------------------------------------------------------------------

const QList<CShowPropertyItem*>& CSmartObject::GetShownProperties() const
{
    if (m_defaultShownPending) {
        m_defaultShownPending = false;
        m_shownProperties.append(new CShowPropertyItem(kNameKey, 0, 1));
        m_shownProperties.append(new CShowPropertyItem(kDescriptionKey, 1, 1));
    }
    return m_shownProperties;
}

CShowPropertyItem* CSmartObject::AddShownProperty(qint32 keyId, qint32 first, qint32 second, const QString& text)
{
    GetShownProperties();
    auto* item = new CShowPropertyItem(keyId, first, second);
    item->caption = text;
    m_shownProperties.append(item);
    return item;
}

void CSmartObject::ClearShownProperties()
{
    m_defaultShownPending = false;
    qDeleteAll(m_shownProperties);
    m_shownProperties.clear();
}

CShowPropertyItem* CSmartObject::FindShownProperty(qint32 keyId) const
{
    const QList<CShowPropertyItem*>& shown = GetShownProperties();
    const auto it = std::find_if(shown.cbegin(), shown.cend(),
                                 [keyId](const CShowPropertyItem* item) { return item->propertyId == keyId; });
    return it != shown.cend() ? *it : nullptr;
}

// --- Notifications and messages -------------------------------------------------------------------

bool CSmartObject::OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet)
{
    if (id == CHILD_LIST_CHANGED) {
        AnswerChildQuery(dynamic_cast<CSmartObject*>(sender), packet);
        return true;
    }
    if (id == DELETE_MARKED_CHILDREN)
        DeleteMarkedChildren();
    return CDumbObject::OnNotify(sender, id, code, packet);
}

bool CSmartObject::ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet)
{
    if (id == REFRESH) {
        if (OnRefresh(sender, REFRESH, parameter))
            return true;
        if (GetRefreshLinkCount() > 0)
            Notify(REFRESH, kNotifyPlain, nullptr);
    }
    return CDumbObject::ProcessMessage(sender, id, parameter, packet);
}

void CSmartObject::NotifyChildrenChanged()
{
    Notify(REFRESH, kNotifyPlain, nullptr);
}

void CSmartObject::SendRefresh()
{
    SendMessage(REFRESH, kNoParameter, nullptr);
}

bool CSmartObject::OnRefresh(CCommonInterface* /*sender*/, qint64 /*message*/, qint32 /*parameter*/)
{
    return false;
}

// --- Identity -------------------------------------------------------------------------------------

quint16 CSmartObject::GetClassVersion() const
{
    return 0;
}

QString CSmartObject::GetSourceFileName()
{
    return QStringLiteral("SmartObject");
}

QString CSmartObject::GetColumnWidthKey(qint32 column)
{
    const QList<CShowPropertyItem*>& shown = GetShownProperties();
    if (column < 0 || column >= shown.size())
        return QString();
    const CPropertyRegisterItem* descriptor = FindPropertyDescriptor(shown.at(column)->propertyId);
    return QStringLiteral("ColumnWidth/") + GetClassName() + QLatin1Char('_')
           + (descriptor ? descriptor->keyName : QString());
}

// --- Hooks with nothing to do by default ------------------------------------------------------------

void CSmartObject::OnChildrenLoaded() {}
void CSmartObject::ConvertFromVersion(quint16 /*storedVersion*/) {}
void CSmartObject::PrepareSerialize(CArchive& /*archive*/) {}
void CSmartObject::OnChildrenSerialized(CArchive& /*archive*/) {}
void CSmartObject::OnBeforeSave(const QString& /*finalPath*/) {}
void CSmartObject::OnBeforeOpen(const QString& /*path*/) {}
void CSmartObject::OnAfterOpen(const QString& /*path*/) {}
CDumbObject* CSmartObject::CreateChild() { return nullptr; }
void CSmartObject::CreateChildren() {}
void CSmartObject::OnChildAdded(CDumbObject* /*child*/) {}
void CSmartObject::OnAfterChildAdded(CDumbObject* /*child*/) {}
bool CSmartObject::CanAcceptChildDrop(QDropEvent* /*event*/) { return false; }
void CSmartObject::InsertDroppedChild(QDropEvent* /*event*/, QList<CDumbObject*>& /*inserted*/, bool /*sameTable*/) {}
bool CSmartObject::CanAddChild(CDumbObject* /*candidate*/) { return true; }

bool CSmartObject::TakesNewChildFromStream(const QString& /*name*/, qint32 /*classId*/) const { return true; }
void CSmartObject::OnBeforeAddChild(CDumbObject* /*child*/, CDumbObject* /*before*/, bool /*noCreateChildren*/) {}
void CSmartObject::OnChildRemoved(CDumbObject* /*child*/) {}
void CSmartObject::SetupTabEditor(CTabEditProperties* /*editor*/) {}
void CSmartObject::SetupEditor(CEditSmart* /*editor*/) {}
void CSmartObject::ReservedHook91() {}
void CSmartObject::ReservedHook92() {}
void CSmartObject::OnEditSmartAccepted(CEditSmart* /*editor*/) {}
void CSmartObject::AddEditorButtons(CEditSmart* /*editor*/, QWidget* /*first*/, QWidget* /*second*/) {}
bool CSmartObject::RunBackgroundStep() { return false; }
