#pragma once
// The scriptable, persisted object without children.
//
// Every persisted object of the system derives from this class, most of them through CSmartObject,
// which adds the children.  It carries the standard properties (the name shown to the user, the
// description, a value, the colour, whether the user may delete it ...), copies and clones itself,
// links itself to a target object that it stands for, offers seven script commands, answers the
// notifications of its base and keeps cached pointers to the well-known objects of the
// application (main window, status bar, printer, ...), which it asks the application for once.

#include "SmartSystem/CActionManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPixmap>

#include <memory>
#include <optional>

class CAppInfo;
class CArchive;
class CEditProperties;
class CSmartObject;
class QMimeData;
class QObject;
class QStatusBar;
class QWidget;

class CDumbObject : public CActionManager
{
    ZV_CLASS(CDumbObject)
    Q_DECLARE_TR_FUNCTIONS(CDumbObject)

public:
    // Registered property keys.
    static constexpr qint32 kUserNameKey = zv::KeyIdOf("UserName");
    static constexpr qint32 kDescriptionKey = zv::KeyIdOf("Description");
    static constexpr qint32 kValueKey = zv::KeyIdOf("Value");
    static constexpr qint32 kSearchModeKey = zv::KeyIdOf("SearchMode");
    static constexpr qint32 kInfoKey = zv::KeyIdOf("Info");
    static constexpr qint32 kErrorKey = zv::KeyIdOf("Error");
    static constexpr qint32 kUserDeletableKey = zv::KeyIdOf("UserDeletable");
    static constexpr qint32 kEditEnableKey = zv::KeyIdOf("EditEnable");
    static constexpr qint32 kEditPropertiesOnAddKey = zv::KeyIdOf("EditPropertiesOnAdd");
    static constexpr qint32 kSimilarLinkChildPathKey = zv::KeyIdOf("SimilarLinkChildPath");
    static constexpr qint32 kSmartSystemTypeKey = zv::KeyIdOf("SmartSystemType");
    static constexpr qint32 kRegisterForFastFindKey = zv::KeyIdOf("RegisterForFastFind");
    static constexpr qint32 kCanBeDraggedOrCopiedKey = zv::KeyIdOf("CanBeDraggedOrCopied");
    static constexpr qint32 kColorKey = zv::KeyIdOf("Color");

    // Values of UserDeletable.
    static constexpr qint32 kNotDeletable = 0;
    static constexpr qint32 kDeletable = 1;
    static constexpr qint32 kDeletableWithConfirmation = 2;

    // Notifications received: each calls one of the three hooks below.
    static constexpr qint64 kHook35Notification = s_commandBase + 0;
    static constexpr qint64 EDIT_ACCEPTED = s_commandBase + 1;
    static constexpr qint64 kHook37Notification = s_commandBase + 2;

    // The attached value of an object that is not part of the live tree.
    static constexpr qint32 kDetached = 0;
    static constexpr qint32 kAttached = 1;

    CDumbObject();
    // Name (also the UserName) and description, and a value when one is given; set silently.
    CDumbObject(const QString& name, const QString& description, const QVariant* value = nullptr);
    // A link object that stands for the target.
    explicit CDumbObject(CLinkageSystem* linkTarget);
    ~CDumbObject() override;

    // --- Operations of every persisted object ---------------------------------------------------

    // Copies the source's properties and link; see the source file for the rules.
    virtual void CopyFrom(CDumbObject* source);
    // Called last by CopyFrom.
    virtual void OnCopied(CDumbObject* source);
    // A new object of this class, with the attached value given, holding a copy of this object;
    // owned by the caller.
    virtual CDumbObject* Clone(qint32 attached);
    // The name this object takes when the parent has no room for its own.
    virtual QString MakeUniqueName(CSmartObject* parent);
    // Called by the parent's RenameChild after the object got its new name.
    virtual void ReservedHook28(const QString& oldName, const QString& newName);
    // Asks the user whether the object may be deleted.
    virtual bool ConfirmDelete();
    // The parent calls it just before it removes and deletes the object.
    virtual void OnRemoveFromParent();
    // Called after the tree linked the object in, and at the end of adding.
    virtual void OnAddedToParent();
    virtual void OnFinishAdd();
    // Sets every editable property item back to its default (notification type 3).
    virtual void ResetPropertiesToDefaults();
    // The work of the script command ProcessObject.
    virtual void ProcessObject(CDataTransfer* packet);
    // Called for the three notifications of the class.
    virtual void ReservedHook35(qint32 code, CDataTransfer* packet);
    virtual void OnEditAccepted(qint32 code, CDataTransfer* packet);
    virtual void ReservedHook37(qint32 code, CDataTransfer* packet);
    // One object's part of an archive: UpdateProperties, the properties block, the read-back
    // fix-ups (FinishPropertiesRead), then SerializeExtraData.
    virtual void Serialize(CArchive& archive);
    virtual void UpdateProperties(CArchive& archive);
    virtual void SerializeExtraData(CArchive& archive);
    // Called after reading an object whose stored class version differs from GetClassVersion.
    virtual void ConvertPropertiesFromVersion(quint16 storedVersion);
    // The object's tree part when its class has one (a CSmartObject), whatever it holds; the tree's
    // AsTree asks this instead of a cast at every child it visits.
    virtual CSmartObject* TreePart() { return nullptr; }
    // Gives the object the root and the command processor of the tree it joins (nulls: leaves).
    virtual void AttachToTree(CLinkageSystem* root, CActionManager* commandProcessor);
    // Asked by the properties dialog before it applies edits.
    virtual bool CanAcceptEdits();
    // Edits the object; by default the properties dialog.
    virtual int Edit(bool modal, QWidget* parent);
    // Clears the modified mark, so that the editor can tell whether anything changed.
    virtual void PrepareForEdit();
    virtual void OnEditFinished();
    // Send FLAG_MESSAGE to the object itself with the flag as parameter.
    virtual void ReservedHook47(bool flag);
    virtual void ReservedHook48(bool flag);
    // The properties dialog, before it is shown and after the user cancelled.
    virtual void PrepareEditProperties(CEditProperties* dialog);
    virtual void OnEditCancelled(CEditProperties* dialog);
    // The properties dialog and its animated form, made through the editor factory: a modal run
    // answers 1 when accepted and 0 otherwise, a modeless one -1 at once (the dialog stays open
    // and linked under PROPERTY_EDITOR, resp. ANIMATE_EDITOR).  An open dialog of the same kind is
    // committed and closed first.  0 without asking for a dialog when EditEnable is false, and 0
    // when no dialog of the kind is available.  A null parent means the main window.
    virtual int EditProperties(bool modal, QWidget* parent);
    virtual int AnimateEditProperties(bool modal, QWidget* parent);
    // Drops the link to the open properties dialog and deletes the dialog once control is back in
    // the event loop; the dialog calls it when it closes.
    void CloseEditProperties();
    virtual void EditHelp(QWidget* parent);
    // The help page file: the class name without its first character, then ".htm".
    virtual QString GetHelpFileName();
    virtual quint16 GetClassVersion() const;
    // The class icon, drawn once and kept in the class-icon cache (ClassIconCache.h); a plain
    // object has none (a null pixmap).
    virtual QPixmap GetClassIcon();
    // Deletes every cached class icon, then releases the process-wide registries
    // (CActionManager::ReleaseRegistries).  The application object calls it when it is destroyed.
    static void ReleaseIconCache();
    // The file-name part of the class's source path.
    virtual QString GetSourceFileName();
    // Diagnostic dump of the object at a nesting level; nothing by default.
    virtual void WriteTrace(qint32 level);
    // One blank per level; empty for 0 or less.
    virtual QString MakeIndent(qint32 level);
    // A small square filled with the object's Color.
    virtual QPixmap GetColorIcon();
    // The random exercise of properties.  CanRandomize: an editable ordinary row whose key has a
    // validator exists.  RandomizeProperty picks a row with CNRPlus::UniformRandom and, for an
    // editable integer, real or choice row, sets a random value inside the row's validator range
    // (the object's own validator, else the key's) or below its choice count, logged and with
    // notification type 2; any other row is left alone.
    virtual bool CanRandomize();
    virtual void RandomizeProperty();
    // The font of the object's row in list views, by the display emphasis: 1 bold; 2 one and a
    // half times the size, bold; 3 three quarters of the size; 4 three quarters, normal weight;
    // sizes rounded half away from zero.  Other values give the font unchanged.
    virtual QFont GetListFont(const QFont& font);
    virtual QString GetDescription();
    virtual QPixmap GetIcon();
    // Drag and copy data: the object (for a tree object with its children) in the BINARY archive
    // form under MimeType().  A non-copyable object leaves the data untouched.  Reading gives a
    // new object owned by the caller and part of no tree, or null for data without that entry or
    // with a class id that names no registered persisted class.  Failures of the archive
    // (another archive active, an empty, truncated or crafted payload) are thrown as the
    // archive's errors, with the archive ended and nothing left behind.
    virtual void CreateMimeData(QMimeData* mimeData);
    virtual CDumbObject* CreateFromMimeData(const QMimeData* mimeData);
    static QString MimeType();

    // --- Overrides ------------------------------------------------------------------------------

    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;
    QString GetObjectPath() const override;

    // --- Place in the tree ----------------------------------------------------------------------

    // The parent as a tree object (null without parent).
    CSmartObject* GetParentObject() const;
    // The parent for n <= 0, else the ancestor n levels above the parent; null when there is none.
    CDumbObject* GetAncestor(qint32 n) const;
    // Index among the parent's children; -1 without parent.
    qint32 GetIndexInParent() const;
    // Sets UserName through the string setter with the notification type given.
    void SetUserName(const QString& name, quint32 notificationType);
    // The object or an ancestor has its marker flag set.
    bool HasFlaggedAncestor() const;
    // Whether the object sits in the live tree: walking up from the parent, every ancestor is
    // attached, and the top one reached is the object's root.  False without parent.
    bool GetTopOwner() const;
    // In a mirror's child list: the source child that this object stands for; else null.
    CDumbObject* GetCounterpart() const;

    // Queue, as script text run later by the command processor, the deletion of this object from
    // its parent, or the processing of this object.
    void SubmitDeleteSelf();
    void SubmitProcessSelf();

    // Keeps the user interface responsive during long work on the GUI thread: when the object's
    // root is the application root, its background processing is paused while pending events are
    // processed count times with the flags (user input always excluded while an archive is
    // active, so that no click starts a second file operation), then resumed.  Nothing happens
    // under any other root.
    // While an archive is being written only the windows paint (the status text, the progress):
    // a posted command, a timer's step or a deferred delete would run inside the write and could
    // delete the object being written.
    void ProcessAppEvents(QEventLoop::ProcessEventsFlags flags, qint32 count);
    // The windows paint what waits to be painted; nothing else runs.
    static void PaintPendingUpdates();

    // Makes this object a link that stands for the target; false (and nothing changes) for null.
    bool SetLinkedObject(CLinkageSystem* target);

    // The read-back fix-ups of Serialize, once the properties block has been read: the name under
    // which the parent holds the object wins over the stored one, a link without target is linked
    // again by a queued script line, and an object stored with another class version converts its
    // values.
    void FinishPropertiesRead(const QString& nameInParent, qint32 storedVersion);

    // --- Well-known objects of the application --------------------------------------------------

    // Each asks the application once, through this object, and keeps the answer for the process.
    // A request nobody answers gives null and is asked again next time.
    QStatusBar* GetStatusBar();
    // Shows the text in the application's status bar for timeoutMs milliseconds (0: until the
    // next text); false when there is no status bar (no main window, a program without widgets).
    bool ShowStatusText(const QString& text, int timeoutMs = 0);
    CDumbObject* GetPrinter();
    CSmartObject* GetAllInformation();
    QWidget* GetMainWindow();
    // The main window as the scriptable object it also is, or null.
    CActionManager* GetMainWindowObject();
    // The application information object; it is no scriptable object and is looked up among the
    // live application information objects instead.
    CAppInfo* GetAppInfo();
    CSmartObject* GetColorPalette();
    CSmartObject* GetConfiguration();
    CDumbObject* GetRandomNumbers();
    // Forgets every cached answer (the application that answered them is gone).
    static void ResetWellKnownObjects();

    // --- Fields ---------------------------------------------------------------------------------

    // An object owned by this one; deleted with it.
    QObject* GetOwnedObject() const { return m_ownedObject; }
    void SetOwnedObject(QObject* object) { m_ownedObject = object; }
    // While set, CopyFrom of a tree object copies the children too.
    bool IsChildrenCopyEnabled() const { return m_copyChildren; }
    void SetChildrenCopyEnabled(bool enabled) { m_copyChildren = enabled; }
    bool GetSecondFlag() const { return m_secondFlag; }
    void SetSecondFlag(bool flag) { m_secondFlag = flag; }
    // Set by the parent just before it deletes the object.
    bool IsBeingRemoved() const { return m_beingRemoved; }
    void SetBeingRemoved(bool removing) { m_beingRemoved = removing; }
    bool IsMarkerFlagSet() const { return m_markerFlag; }
    void SetMarkerFlag(bool flag) { m_markerFlag = flag; }
    QSize GetObjectSize() const { return m_size; }
    void SetObjectSize(const QSize& size) { m_size = size; }
    // 0: not part of the live tree.
    qint32 GetAttached() const { return m_attached; }
    void SetAttached(qint32 attached) { m_attached = attached; }
    QColor GetColorField() const { return m_color ? *m_color : QColor(); }
    void SetColorField(const QColor& color)
    {
        if (color.isValid())
            m_color = std::make_unique<QColor>(color);
        else
            m_color.reset();
    }
    // Font emphasis of the object's row in list views.
    qint32 GetDisplayEmphasis() const { return m_displayEmphasis; }
    void SetDisplayEmphasis(qint32 emphasis) { m_displayEmphasis = emphasis; }
    // When false the object gives no drag or copy data.
    bool IsCopyable() const { return m_copyable; }
    void SetCopyable(bool copyable) { m_copyable = copyable; }

    // --- Script commands ------------------------------------------------------------------------

    void DoTrace(CDataTransfer* packet);
    void DoEdit(CDataTransfer* packet);
    void DoEditProperties(CDataTransfer* packet);
    void DoAnimateEditProperties(CDataTransfer* packet);
    void DoGetParent(CDataTransfer* packet);
    void DoLinkObject(CDataTransfer* packet);

protected:
    // The parent's shown-property entry of the key.
    const CShowPropertyItem* FindParentShownProperty(qint32 id) const override;
    // Tells the parent, whose look-up of names ignoring case must hear of it.
    void OnStoredNameChanged() override;
    // Closes the editor linked under the identifier: drops the link and deletes it once control
    // is back in the event loop.
    void CloseLinkedEditor(qint64 id);

private:
    // The tree keeps the class id under which it registered the object with the root, so that the
    // removal names the same id even when it runs from the destructor, where the object already
    // answers the id of this class.
    friend class CSmartObject;

    void CommonSetUp();
    // Reads Arg1 of the edit commands: true for modal; nothing after reporting the error.
    static std::optional<bool> ReadModalArgument(CDataTransfer* packet);
    // Makes, links, prepares and runs one properties dialog of the kind linked under linkId.
    template <class Dialog, class Make, class Prepare>
    int RunPropertiesDialog(qint64 linkId, bool modal, QWidget* parent, Make make, Prepare prepare);

    // Wide members first and the flags last, so that no padding sits between them.
    QObject* m_ownedObject = nullptr;
    // Few objects have a colour: it is held only once set.
    std::unique_ptr<QColor> m_color;
    QSize m_size{300, 150};
    qint32 m_attached = kAttached;
    qint32 m_displayEmphasis = 0;
    qint32 m_fastFindId = 0;
    bool m_copyChildren = true;
    bool m_secondFlag = true;
    bool m_beingRemoved = false;
    bool m_markerFlag = false;
    bool m_copyable = true;
};
