#pragma once
// Root of the object chain: owners, messages, requests and notifications between objects.
//
// Messages and requests travel up the chain of owners until a class handles them.  Notifications
// travel along two-way links that objects register with each other, in priority order.  All of it
// runs synchronously in the calling thread; the delivery table and the mark-then-purge handling of
// removed links make it safe for handlers to add and remove links and to send further
// notifications while a delivery is running.

#include "SmartSystem/CValidation.h"
#include "SmartSystem/ClassIdentity.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMultiHash>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <memory>

class CCommonInterface;
class CDataTransfer;
class QWidget;

// Command base of CDumbObject, from which the system-wide identifiers below are counted.
inline constexpr qint64 kDumbObjectCommandBase = zv::CommandBaseOf(zv::ClassIdOf("CDumbObject"));

// Notification: an object is being destroyed; "DumbObjectPtr" carries its address (qulonglong).
inline constexpr qint64 OBJECT_DESTROYED = kDumbObjectCommandBase + 5;
// Broadcasts of the application root during start-up and exit.
inline constexpr qint64 APP_STARTING = kDumbObjectCommandBase + 6;
inline constexpr qint64 APP_HAS_STARTED = kDumbObjectCommandBase + 7;
inline constexpr qint64 APP_EXITING = kDumbObjectCommandBase + 8;
// Broadcasts to write, read and reset settings.
inline constexpr qint64 SAVE_SETTINGS = kDumbObjectCommandBase + 9;
inline constexpr qint64 LOAD_SETTINGS = kDumbObjectCommandBase + 10;
inline constexpr qint64 RESET_SETTINGS = kDumbObjectCommandBase + 11;
// Messages around reading an object from a file; OPEN_STARTING's packet returns
// "Multitasking Status".
inline constexpr qint64 OPEN_FINISHED = kDumbObjectCommandBase + 12;
inline constexpr qint64 OPEN_STARTING = kDumbObjectCommandBase + 13;
// Messages to the root when an object joins or leaves the tree ("ID", "FindObjectPtr").
inline constexpr qint64 OBJECT_ADDED = kDumbObjectCommandBase + 14;
inline constexpr qint64 OBJECT_REMOVED = kDumbObjectCommandBase + 15;
// Link identifiers of an object's open property and animation editors.
inline constexpr qint64 PROPERTY_EDITOR = kDumbObjectCommandBase + 16;
inline constexpr qint64 ANIMATE_EDITOR = kDumbObjectCommandBase + 17;
// Message to itself with parameter 0 or 1.
inline constexpr qint64 FLAG_MESSAGE = kDumbObjectCommandBase + 18;
// Broadcasts when the system is locked and unlocked.
inline constexpr qint64 SYSTEM_LOCKED = kDumbObjectCommandBase + 19;
inline constexpr qint64 SYSTEM_UNLOCKED = kDumbObjectCommandBase + 20;
// Message to itself with parameter 1 before and 0 after a long file operation.
inline constexpr qint64 BUSY_STATE = kDumbObjectCommandBase + 21;
// Message and notification: refresh the display of an object.  Class-relative identifiers are all
// at least 4096, so this small fixed number never collides with them.
inline constexpr qint64 REFRESH = 99;

// One link as seen from the object that holds it in its list.
class CNotifyItem
{
public:
    CNotifyItem(qint64 notifyId, CCommonInterface* partner, qint64 alias, qint32 priority)
        : notifyId(notifyId), partner(partner), alias(alias), priority(priority)
    {
    }
    virtual ~CNotifyItem() = default;

    qint64 notifyId;              // the identifier that the holder notifies
    CCommonInterface* partner;    // receives it; not owned
    qint64 alias;                 // the identifier under which the partner receives it
    qint32 priority;              // smaller is delivered earlier
    bool removed = false;         // ignored everywhere; deleted by the next purge
};

class CCommonInterface : public CValidation
{
public:
    // Notification codes: a plain notification, and a broadcast down the owned objects.
    static constexpr qint32 kNotifyPlain = -1;
    static constexpr qint32 kNotifyBroadcast = -2;
    // Alias -1 in CIRegisterNotify and RemoveNotify: the notification identifier itself.
    static constexpr qint64 kAliasSameAsId = -1;
    // Message parameter -1: no parameter.
    static constexpr qint32 kNoParameter = -1;
    // The priority callers use unless they need an earlier or later place.
    static constexpr qint32 kDefaultPriority = 10;

    CCommonInterface();
    virtual ~CCommonInterface();

    CCommonInterface(const CCommonInterface&) = delete;
    CCommonInterface& operator=(const CCommonInterface&) = delete;

    // Handlers answer true when they handled the call.  A class that does not handle an identifier
    // calls its base class's implementation, so that unhandled calls keep travelling up.
    virtual bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet);
    virtual bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet);
    // Links this object to the partner so that the partner's notification `id` reaches this
    // object as `alias`, and this object's notification -alias reaches the partner as `id`.
    // False when the partner already had that link.
    virtual bool CIRegisterNotify(CCommonInterface* partner, qint64 id, qint64 alias = kAliasSameAsId,
                                  qint32 priority = kDefaultPriority);
    virtual bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet);
    virtual QString GetName() const;
    virtual QString GetObjectPath() const;
    virtual QWidget* GetAssociatedWidget() const;

    // Owners.  SetOwner is called on the new owner.
    bool SetOwner(CCommonInterface* object);
    bool RemoveOwned(CCommonInterface* object);
    CCommonInterface* GetOwner() const { return m_owner; }
    const QList<CCommonInterface*>& GetOwnedObjects() const { return m_owned; }

    // Messages and requests to this object itself, and a message to another object.
    bool SendMessage(qint64 id, qint32 parameter, CDataTransfer* packet);
    bool SendRequest(qint64 id, CDataTransfer* packet);
    static bool ForwardMessage(CCommonInterface* sender, CCommonInterface* target, qint64 id, qint32 parameter,
                               CDataTransfer* packet);

    // Notifies the partners linked under `id` (only `onlyTo` when given), or with code -2
    // broadcasts down the owned objects.  Never re-enters itself with the same id and code.
    bool Notify(qint64 id, qint32 code, CDataTransfer* packet, CCommonInterface* onlyTo = nullptr);

    // Link removal marks items; they are deleted by the next purge when no delivery is running.
    bool RemoveNotify(CCommonInterface* partner, qint64 id, qint64 alias = kAliasSameAsId);
    bool RemoveAllNotify(CCommonInterface* partner, bool both);
    bool HasNotify(const CCommonInterface* partner, qint64 id, qint64 alias = kAliasSameAsId) const;
    CCommonInterface* FindNotifyPartner(qint64 id, int start, int* index = nullptr) const;
    void DisconnectAll();

    // Number of live links with identifier 99 on this object's list; refresh messages are relayed
    // to partners only when it is greater than 0.
    qint32 GetRefreshLinkCount() const { return m_refreshLinkCount; }
    // Every item of this object's list in delivery order, removed ones included until purged.
    const QList<CNotifyItem*>& GetNotifyItems() const { return m_notifyItems; }
    bool IsDelivering() const { return m_deliveries != nullptr; }

private:
    // One delivery running on this object; the frames live on the stack of the running Notify
    // calls, innermost first.
    struct DeliveryFrame
    {
        qint64 id;
        qint32 code;
        const DeliveryFrame* outer;
    };
    // What only linked objects need: who points at this object, and, for a long list, the live
    // items by partner.  Made on the first link.
    struct LinkIndex;

    LinkIndex& Links();
    // Counts one more (or one less) live item of the holder's list pointing at this object.
    void AddReferrer(CCommonInterface* holder);
    void DropReferrer(CCommonInterface* holder);
    // The live item of this object's list with the key, or null.
    CNotifyItem* FindLiveItem(qint64 id, const CCommonInterface* partner, qint64 alias) const;
    // Every live item of this object's list that points at the partner, in list order.
    QList<CNotifyItem*> LiveItemsPointingTo(const CCommonInterface* partner) const;

    bool AddNotifyItem(qint64 id, CCommonInterface* partner, qint64 alias, qint32 priority);
    void MarkRemoved(CNotifyItem* item);
    int MarkItemsPointingTo(const CCommonInterface* partner);
    void PurgeRemovedItems();
    void Broadcast(qint64 id, CDataTransfer* packet);
    bool CanOwn(const CCommonInterface* object) const;
    // Drops the object from the owned list; false when it is not on it.
    bool TakeOwned(const CCommonInterface* object);

    CCommonInterface* m_owner = nullptr;
    QList<CCommonInterface*> m_owned;
    QList<CNotifyItem*> m_notifyItems;
    // Identifier and code of every delivery running on this object.
    const DeliveryFrame* m_deliveries = nullptr;
    qint32 m_refreshLinkCount = 0;
    // Items marked removed and not yet purged.
    qint32 m_removedItems = 0;
    std::unique_ptr<LinkIndex> m_links;
};
