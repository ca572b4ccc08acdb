#pragma once
// The scriptable object with an ordered list of owned, named children: the node of the one object
// tree under the application root.
//
// The tree is the ownership structure (a parent deletes its children), the namespace of the script
// language (objects are found by name, class, property value and path) and the unit of saving.
// Every change of the child list runs a fixed sequence of hooks, so that subclasses can adjust or
// react and editors and mirrored lists stay in step.  An object can also mirror another object's
// child list: it keeps one child of its own for each child of the source and follows every change
// the source announces.
//
// Names are unique among siblings; every "/" in a child's name is stored as "\", so that a name
// never breaks an object path.  Everything runs on the GUI thread.

#include "SmartSystem/CDumbObject.h"
#include "SmartSystem/CSmartObjectNameIndex.h"
#include "Utilities/CRTStopWatch.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class CEditSmart;
class CShowPropertyItem;
class CTabEditProperties;
class CTreeEditProperties;
class QDropEvent;
class QRegularExpression;

class CSmartObject : public CDumbObject
{
    ZV_CLASS(CSmartObject)
    Q_DECLARE_TR_FUNCTIONS(CSmartObject)

public:
    // Registered property keys, in registration order.
    static constexpr qint32 kCreateChildEnabledKey = zv::KeyIdOf("CreateChildEnabled");
    static constexpr qint32 kChildBaseNameKey = zv::KeyIdOf("ChildBaseName");
    static constexpr qint32 kFileFormatKey = zv::KeyIdOf("FileFormat");
    static constexpr qint32 kFileFormatChoiceKey = zv::KeyIdOf("FileFormatChoice");
    static constexpr qint32 kBinaryExtensionKey = zv::KeyIdOf("BinaryExtension");
    static constexpr qint32 kFileDescriptionKey = zv::KeyIdOf("FileDescription");
    static constexpr qint32 kXMLExtensionKey = zv::KeyIdOf("XMLExtension");
    static constexpr qint32 kFilePathKey = zv::KeyIdOf("FilePath");
    static constexpr qint32 kFileNameKey = zv::KeyIdOf("FileName");
    static constexpr qint32 kEditButtonStatesKey = zv::KeyIdOf("EditButtonStates");
    static constexpr qint32 kPickFolderKey = zv::KeyIdOf("PickFolder");
    static constexpr qint32 kTreeFolderKey = zv::KeyIdOf("TreeFolder");
    static constexpr qint32 kAcceptsDropAndPasteKey = zv::KeyIdOf("AcceptsDropAndPaste");
    static constexpr qint32 kShowRowHeightKey = zv::KeyIdOf("ShowRowHeight");
    static constexpr qint32 kShowIconsKey = zv::KeyIdOf("ShowIcons");
    static constexpr qint32 kAllowTableSortKey = zv::KeyIdOf("AllowTableSort");
    static constexpr qint32 kStretchLastColumnKey = zv::KeyIdOf("StretchLastColumn");
    static constexpr qint32 kSerializeChildrenKey = zv::KeyIdOf("SerializeChildren");
    static constexpr qint32 kShowChildrenIndicesKey = zv::KeyIdOf("ShowChildrenIndices");
    static constexpr qint32 kShowPropertyPromptsKey = zv::KeyIdOf("ShowPropertyPrompts");
    static constexpr qint32 kExpandTreeItemsDepthKey = zv::KeyIdOf("ExpandTreeItemsDepth");
    static constexpr qint32 kAddInsertOnChildrenKey = zv::KeyIdOf("AddInsertOnChildren");

    // Notifications: a source announces a change of its child list to its mirrors; a partner asks
    // the object to delete its marked children.
    static constexpr qint64 CHILD_LIST_CHANGED = s_commandBase + 0;
    static constexpr qint64 DELETE_MARKED_CHILDREN = s_commandBase + 1;
    // Identifiers under which the open editors of the children are linked to the object.
    static constexpr qint64 CHILDREN_EDITOR = s_commandBase + 2;
    static constexpr qint64 TAB_EDITOR = s_commandBase + 3;
    static constexpr qint64 TREE_EDITOR = s_commandBase + 4;

    // Kinds of child-list change in CHILD_LIST_CHANGED.
    enum ChildListChange : qint32 { kChildAdded = 0, kChildRemoved = 1, kChildMoved = 2 };

    CSmartObject();
    CSmartObject(const QString& name, const QString& description, bool searchable = true);
    ~CSmartObject() override;

    // --- Children by position -------------------------------------------------------------------

    qint32 GetChildCount() const
    {
        MakeChildrenIfPending();
        return qint32(m_children.size());
    }
    const QList<CDumbObject*>& GetChildren() const
    {
        MakeChildrenIfPending();
        return m_children;
    }
    // Makes room for this many children in all, in the list and in the index by name, for a list
    // about to be given many: they would otherwise grow by doubling, up to twice the room needed.
    void ReserveChildren(qsizetype count);
    // Null outside 0 .. count - 1.
    CDumbObject* GetChildAt(qint32 index) const;
    qint32 IndexOfChild(const CDumbObject* child) const;
    // The neighbour; null when the child is the last (first) or not a child.
    CDumbObject* GetNextChild(const CDumbObject* child) const;
    CDumbObject* GetPreviousChild(const CDumbObject* child) const;
    qint32 CountSearchableChildren() const;

    // Whether the object holds children in a lighter form that are not objects yet.
    bool AreChildrenPending() const { return m_childrenPending; }

    // The tree part of an object that has children (SmartSystemType above 0); null otherwise.
    static CSmartObject* AsTree(CDumbObject* object);
    static const CSmartObject* AsTree(const CDumbObject* object);
    CSmartObject* TreePart() override { return this; }

    // --- Finding (null when nothing matches) ----------------------------------------------------

    // The direct child of that name, exact and case-sensitive, through the name index.
    CDumbObject* GetChild(const QString& name) const;
    // The first direct child whose name equals the name when letter case is ignored (as
    // QString::compare with Qt::CaseInsensitive compares), through an index of the folded names
    // that is made on the first such look-up and kept in step after.
    CDumbObject* FindChildIgnoringCase(const QString& name) const;
    // Own children first (through the index, or case-insensitively by scanning), then, when
    // recursive, the subtree of each child in order.
    CDumbObject* FindChildRecursive(const QString& name, bool recursive, bool useIndex) const;
    // The first object of the class or a derived class in the subtree.
    CDumbObject* FindChildByClassName(const QString& className) const;
    // Appends every object of the subtree of the class or a derived class, direct children first
    // at each level; with a name pattern (wildcards * and ?, case-sensitive, "/" read as "\"),
    // only objects whose Name matches it.  True when the list grew.
    bool CollectMatchingDescendants(QList<CDumbObject*>& list, const QString& className,
                                    const QString& namePattern = QString()) const;
    // The first child whose value of the key (its own or the default) equals the value.
    CDumbObject* FindChildByPropertyValue(qint32 keyId, const QVariant& value, bool recursive) const;
    CDumbObject* FindChildByPropertyName(const QString& keyName, const QVariant& value, bool recursive) const;
    // Resolves an object path ("/" starts at the root, ".." is the parent).
    CDumbObject* FindObjectUsingPath(const QString& path) const;
    // The child that an address from a script or a packet names: a live object that is one of
    // this object's own children; null for anything else.
    CDumbObject* ResolveChild(const QVariant& address) const;

    // --- Changing the tree ----------------------------------------------------------------------

    // Links the child in, in front of `before` (at the end when before is null or no child), and
    // answers it.  Null, and nothing changes, for a null child, one that already has a parent, or
    // one that is this object or an ancestor of it.
    CDumbObject* AddChild(CDumbObject* child, CDumbObject* before = nullptr, bool noCreateChildren = false);
    // Remove and delete one child, with the user checks when checkUser is true.
    bool DeleteChild(CDumbObject* child, bool checkUser, bool messageBox);
    bool DeleteChildByName(const QString& name, bool checkUser, bool messageBox);
    // The removal sequence without user checks: hooks, unlinking, deletion.
    void RemoveChild(CDumbObject* child);
    // Removes all children, or only those whose UserDeletable is not 0; always last first.
    void RemoveChildren(bool onlyUserDeletable);
    // Sets the obsolete mark of every child to the value; answers the number of children.
    qint32 MarkAllChildren(bool mark);
    bool DeleteMarkedChildren();
    // Unlinks the child without deleting it; false when it is no child.
    bool DetachChild(CDumbObject* child);
    bool RenameChild(CDumbObject* child, const QString& newName);
    bool MoveChildToIndex(CDumbObject* child, qint32 index);
    // Stable sort by the key's value: numbers by value, everything else by its display text with
    // digit runs compared as numbers.
    void SortChildren(qint32 keyId, bool descending, Qt::CaseSensitivity caseSensitivity);
    // The base (or ChildBaseName) followed by the first number from 1 that no child of otherParent
    // (of this object when null) carries as its name.
    QString MakeUniqueChildName(const CSmartObject* otherParent, const QString& base) const;
    bool IsChildNameFree(const QString& name) const;

    // --- Copying and tree-wide operations -------------------------------------------------------

    void CopyFrom(CDumbObject* source) override;
    bool CopyMarkedPropertiesTo(CPropertyManager* target) override;
    // Empties a text property in the object and its whole subtree.
    void ClearStringPropertyInTree(qint32 keyId);

    // --- Shown properties of the children -------------------------------------------------------

    CShowPropertyItem* AddShownProperty(qint32 keyId, qint32 first, qint32 second, const QString& text);
    void ClearShownProperties();
    CShowPropertyItem* FindShownProperty(qint32 keyId) const;
    // The columns; the default two (Name, Description) are made when first asked for, since most
    // objects never list children.
    const QList<CShowPropertyItem*>& GetShownProperties() const;

    // --- Mirrored child lists -------------------------------------------------------------------

    // Makes this object follow the source's child list; false, and nothing changes, unless
    // CreateChildEnabled is set.
    bool MirrorChildrenOf(CSmartObject* source);
    // Brings the own children to the source's count and points each at its source child.
    void SyncMirrorChildren(CSmartObject* source);
    // Announces a change of the child list to the mirrors.
    void NotifyChildListChange(CDumbObject* child, qint32 index, qint32 type);
    bool AnswerChildQuery(CSmartObject* source, CDataTransfer* packet);
    void ApplyChildListChange(CSmartObject* source, CDumbObject* child, qint32 index, qint32 type, qint32 count);
    bool IsBroadcastingChildList() const { return m_broadcastsChildList; }
    bool IsMirror() const { return m_isMirror; }
    // The object whose child list this mirror follows; null for no mirror.
    CSmartObject* GetMirrorSource() const;

    // --- Settings of the list views -------------------------------------------------------------

    qint32 GetListDepth() const { return m_rare ? m_rare->listDepth : kDefaultListDepth; }
    void SetListDepth(qint32 depth) { Rare().listDepth = depth; }
    bool IsKeepStoredOrder() const { return m_keepStoredOrder; }
    void SetKeepStoredOrder(bool keep) { m_keepStoredOrder = keep; }
    bool IsRememberColumnWidths() const { return m_rememberColumnWidths; }
    void SetRememberColumnWidths(bool remember) { m_rememberColumnWidths = remember; }
    QSize GetTableMinimumSize() const { return m_rare ? m_rare->tableMinimumSize : kDefaultTableMinimumSize; }
    void SetTableMinimumSize(const QSize& size) { Rare().tableMinimumSize = size; }
    // Made on first use.
    CRTStopWatch& GetStopWatch();

    // --- Overrides ------------------------------------------------------------------------------

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    void AttachToTree(CLinkageSystem* root, CActionManager* commandProcessor) override;
    quint16 GetClassVersion() const override;
    QString GetSourceFileName() override;

    // --- Operations of tree objects -------------------------------------------------------------

    virtual void CopyChildrenFrom(CDumbObject* source);
    virtual void OnChildrenLoaded();
    virtual void ConvertFromVersion(quint16 storedVersion);
    virtual void PrepareSerialize(CArchive& archive);
    virtual void OnChildrenSerialized(CArchive& archive);
    // The tree object's body: the inherited body, then the children block unless the parent is
    // handling this object's children itself.
    void Serialize(CArchive& archive) override;
    // The children block.  Reading merges the children of the stream into the current ones: a
    // child of the same name and class is read in place, one of another class is replaced, a
    // missing one is created, one of an unknown class is read and dropped with its subtree,
    // deletable children the stream does not name are deleted, and the stream's order is
    // restored.  A read that fails leaves no child marked for deletion by it.  With discard set
    // (inside a dropped subtree) every child read is deleted again.
    virtual void SerializeChildren(CArchive& archive, bool discard);
    virtual void OnBeforeSave(const QString& finalPath);
    // Writes the object with its children to a file in the form FileFormat (with the save dialog
    // when the path is empty or ask is set); overwrite false picks a free name first; remember
    // stores FileName and FilePath.  False, and nothing happens, while an archive is active.
    virtual bool Save(const QString& path, bool ask, bool overwrite, bool remember);
    // Why the last Save of this object failed (the text its box showed); empty after a save that
    // succeeded or was cancelled.
    const QString& GetLastSaveFailure() const;
    // Why the last Open of this object failed (the text its box showed); empty after an open
    // that succeeded or was cancelled.
    const QString& GetLastOpenFailure() const;
    // How Save compares a path given without dialog with the extension before appending it:
    // exactly by default; a class whose documents keep a name such as "x.ZV" ignores case.
    virtual Qt::CaseSensitivity SaveExtensionCase() const { return Qt::CaseSensitive; }
    virtual void OnBeforeOpen(const QString& path);
    virtual void OnAfterOpen(const QString& path);
    // Reads the object from a file of its own class in the form FileFormat.
    virtual bool Open(const QString& path, bool ask, bool remember);
    // The existing file to read (through the open dialog when the path is empty or ask is set);
    // empty when there is none or the dialog was cancelled.
    QString ChooseFileToOpen(const QString& path, bool ask);
    // Makes one new child of the right class with a generated name, without adding it.
    virtual CDumbObject* CreateChild();
    // Makes the fixed children.
    virtual void CreateChildren();
    virtual void OnChildAdded(CDumbObject* child);
    virtual void OnAfterChildAdded(CDumbObject* child);
    virtual bool CanAcceptChildDrop(QDropEvent* event);
    virtual void InsertDroppedChild(QDropEvent* event, QList<CDumbObject*>& inserted, bool sameTable);
    virtual bool CanAddChild(CDumbObject* candidate);
    virtual void OnBeforeAddChild(CDumbObject* child, CDumbObject* before, bool noCreateChildren);
    virtual void OnChildRemoved(CDumbObject* child);
    // Notification 99 to the partners, without climbing the tree.
    virtual void NotifyChildrenChanged();
    // Message 99 to the object itself, which climbs towards the root.
    virtual void SendRefresh();
    // True stops a refresh at this object.
    virtual bool OnRefresh(CCommonInterface* sender, qint64 message, qint32 parameter);
    virtual void SetupTabEditor(CTabEditProperties* editor);
    virtual void SetupEditor(CEditSmart* editor);
    virtual void ReservedHook91();
    virtual void ReservedHook92();
    virtual void OnEditSmartAccepted(CEditSmart* editor);
    virtual void AddEditorButtons(CEditSmart* editor, QWidget* first, QWidget* second);
    // One step of background work; true when work was done.
    virtual bool RunBackgroundStep();
    // Exchanges the positions of two children.
    virtual void MoveChild(CDumbObject* a, CDumbObject* b, bool notify, bool refresh);
    // "ColumnWidth/<class>_<key name>" for a shown column, empty beyond them.
    virtual QString GetColumnWidthKey(qint32 column);

    // --- Editors of the children ----------------------------------------------------------------

    // Opens the children editor with the button mask EditButtonStates (parent: the main window
    // when none is given) and answers its run; 0 when one is open already or none can be made.
    int Edit(bool modal, QWidget* parent) override;
    // Drop the registration of the open editor of the kind and schedule it for deletion.
    void CloseChildrenEditor();
    void CloseTabEditor();
    void CloseTreeEditor();

    // --- Script commands ------------------------------------------------------------------------

    void DoSave(CDataTransfer* packet);
    void DoOpen(CDataTransfer* packet);
    void DoGetFilePath(CDataTransfer* packet);
    void DoSetFilePath(CDataTransfer* packet);
    void DoGetChild(CDataTransfer* packet);
    void DoFindChild(CDataTransfer* packet);
    void DoDeleteChild(CDataTransfer* packet);
    void DoFindChildUsingClassName(CDataTransfer* packet);
    void DoFindObjectUsingPath(CDataTransfer* packet);
    void DoSetEditButtons(CDataTransfer* packet);
    void DoSetPickFolder(CDataTransfer* packet);
    void DoSetTreeFolder(CDataTransfer* packet);
    void DoEditTabProperties(CDataTransfer* packet);
    void DoEditTreeProperties(CDataTransfer* packet);

protected:
    // Writes one child of the children block (its class definition, its body and its own
    // children, then the definition's end).  A list that can write a child's bytes more cheaply
    // (bytes it kept from an earlier write of the same child) overrides it; the block around it
    // stays the tree's.
    virtual void WriteChildEntry(CArchive& archive, CDumbObject* child);

    // A class that keeps its children in a lighter form until someone asks for them (a keyword
    // list keeps its keywords as plain values) marks them pending.  Every look-up and walk of the
    // children that answers something about them (by position, name, class, value or path,
    // counting, adding next to them, sorting, copying, saving) first has them made, so that it
    // sees them whatever road it came by.  Spreading the object's own state down (joining a tree,
    // links, destruction) does not: children made later take it when they join.
    void SetChildrenPending(bool pending) { m_childrenPending = pending; }
    // Makes the pending children as objects; the pending mark is cleared before it is called.
    virtual void MakePendingChildren();
    // Whether a pending child, once made, could be of the class or hold one in its subtree.  A
    // search by class passes over pending children that could not, without making them.
    virtual bool PendingChildrenMayBe(const QString& className) const;
    // Whether a pending child, once made, could bear the name (as a look-up by name compares it,
    // with or without letter case).  A look-up by name passes over pending children that could
    // not, without making them.
    virtual bool PendingChildMayBeNamed(const QString& name) const;
    // Whether a child the stream names and the object does not hold is made and kept when the
    // object is read; one that is not is read to its end and dropped.  Every one is by default;
    // an object whose children are all made by the application takes none.
    virtual bool TakesNewChildFromStream(const QString& name, qint32 classId) const;
    // Reading a children block of the binary form into an object that held no child when the
    // block began: before each entry's class definition is read, the object may take the entry
    // as a pending child instead (a child the stream holds exactly as the object would make it),
    // having passed over its bytes (CArchive::PassOverObject); true when it did.  The pending
    // children taken are the last of the children, in the stream's order; before an entry that
    // is not taken they are made, so that the children stay in that order.  The default takes
    // none.
    virtual bool TakeChildEntryAsPending(CArchive& archive);
    // Writing a children block: the number of pending children the object writes itself, after
    // the children made, with the very bytes their objects would write once made
    // (WritePendingChildEntries); -1, the default, has them made and written as objects.  Only
    // asked while children are pending.
    virtual qint32 PendingChildEntriesToWrite(const CArchive& archive) const;
    virtual void WritePendingChildEntries(CArchive& archive, qint32 count);
    // The children made as objects and whether one of them bears the stored name, without making
    // the pending ones.
    qint32 MadeChildCount() const { return qint32(m_children.size()); }
    bool HoldsMadeChildNamed(const QString& storedName) const
    {
        return !m_nameIndex.isEmpty() && m_nameIndex.contains(storedName);
    }

private:
    // A child tells its parent when its Name changes.
    friend class CDumbObject;

    // A flag test when nothing is pending.
    void MakeChildrenIfPending() const
    {
        if (m_childrenPending) [[unlikely]]
            MakeChildrenNow();
    }
    void MakeChildrenNow() const;
    // As MakeChildrenIfPending, for a search that only wants objects of the class.
    void MakeChildrenIfPendingFor(const QString& className) const
    {
        if (m_childrenPending && PendingChildrenMayBe(className)) [[unlikely]]
            MakeChildrenNow();
    }
    // As MakeChildrenIfPending, for a look-up of one name.
    void MakeChildrenIfPendingNamed(const QString& name) const
    {
        if (m_childrenPending && PendingChildMayBeNamed(name)) [[unlikely]]
            MakeChildrenNow();
    }

    void SetUpTreeObject();
    // File dialogs and paths of Save and Open.
    QString BinaryFilter() const;
    QString XmlFilter() const;
    QString FileDialogFilters() const;
    QString SelectedFileFilter() const;
    QString OwnFileFolder() const;
    QString FileDialogStartPath(const QString& path) const;
    QString DirectFilePath(const QString& path, Qt::CaseSensitivity extensionCase) const;
    void TakeFormatFromFilter(const QString& selectedFilter);
    QString DialogTitleName() const;
    // Asks through the prompt service for a file to open or save, starting at the path's folder
    // with this object's filters; takes the archive form from the chosen filter.  Empty when the
    // user cancels.
    QString AskForFile(bool save, const QString& caption, const QString& path);
    void RememberFile(const QString& path);
    bool PrepareFileCommand(CDataTransfer* packet, QString& path);
    void SetFolderCommand(CDataTransfer* packet, qint32 keyId, const QString& command);
    // Links the child again to the object at its LinkPath when it is a link without target.
    void ResolvePendingLink(CDumbObject* child);
    void RemoveFromNameIndex(const CDumbObject* child);
    void RemoveFromFoldedIndex(const CDumbObject* child);
    // A child's Name changed: the folded index is made again on its next use.
    void ForgetFoldedNames() { m_foldedIndexValid = false; }
    // A child's Name changed, by whatever road: the child is found under its new name (unless a
    // sibling holds it), and the folded index is made again on its next use.
    void ChildNameChanged(CDumbObject* child);
    // The child's position, taken from the hint when the child stands there.
    qint32 PositionOfChild(const CDumbObject* child, qsizetype hint) const;
    // RemoveChild and DetachChild for a child expected at the hinted position.
    void RemoveChildNear(CDumbObject* child, qsizetype hint);
    bool DetachChildNear(CDumbObject* child, qsizetype hint);
    // Exchanges the children at two positions, announcing the move to the mirrors when notify is
    // set.
    void SwapChildrenAt(qsizetype a, qsizetype b, bool notify);
    // OBJECT_ADDED or OBJECT_REMOVED to the root, with the child's class id and address.
    void TellRootAboutChild(qint64 message, CDumbObject* child);
    // A copy of the child list whose walk skips children deleted or moved away meanwhile.
    template <class Visit>
    bool ForEachChild(Visit visit) const;
    void CollectMatching(QList<CDumbObject*>& list, const QString& className, const QRegularExpression* pattern) const;
    void WriteChildrenBlock(CArchive& archive);
    void ReadChildrenBlock(CArchive& archive, bool discard);
    // Reads one child of the block whose class definition has just been read; answers the child
    // when it is kept, null when it was dropped.
    CDumbObject* ReadChild(CArchive& archive, bool discard, QList<CDumbObject*>& markedByLoad);

    // What few objects use (a file that failed to save, timed work, a list depth or table size of
    // their own), made on first use.
    static constexpr qint32 kDefaultListDepth = 2;
    static constexpr QSize kDefaultTableMinimumSize{500, 300};
    struct RareParts
    {
        QString lastSaveFailure;
        QString lastOpenFailure;
        CRTStopWatch stopWatch;
        qint32 listDepth = kDefaultListDepth;
        QSize tableMinimumSize = kDefaultTableMinimumSize;
    };
    RareParts& Rare();

    // The flags first, in the room left at the end of the base, then the wide members: no padding
    // sits between them.
    bool m_childrenPending = false;
    mutable bool m_foldedIndexValid = false;
    mutable bool m_defaultShownPending = false;
    bool m_broadcastsChildList = false;
    bool m_isMirror = false;
    bool m_keepStoredOrder = true;
    bool m_rememberColumnWidths = true;
    QList<CDumbObject*> m_children;
    CSmartObjectNameIndex m_nameIndex;
    // Children by their case-folded name (several may share one); valid only while the flag is
    // set.
    mutable QMultiHash<QByteArray, CDumbObject*> m_foldedIndex;
    // Made on first use while the default columns are pending.
    mutable QList<CShowPropertyItem*> m_shownProperties;
    std::unique_ptr<RareParts> m_rare;
};
