#pragma once
// The property store of every persisted object.
//
// Keys are registered once per process (CPropertyRegisterItem, one descriptor per key); an object
// stores only the values it sets and answers the value in use for any key: its own value, else the
// own default of its newest property item for the key, else the registered default.  A change is
// announced first to the partners linked for PROPERTY_CHANGED and then to the object's own
// OnPropertyChanged, as the notification type of the set operation asks.  The object's property
// items say which keys its property lists show and how.

#include "SmartSystem/CIdentificationSystem.h"
#include "SmartSystem/CPropertyManagerValueStore.h"
#include "SmartSystem/CPropertyRegisterItem.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <utility>
#include <vector>

class CAppInfo;
class CArchive;
class CDataTransfer;
class CEditPropertyItem;
class CPropertyCreateEditor;
class CPropertyTextConversion;
class CShowPropertyItem;
class CSmartTableItem;
class QPainter;
class QStyleOptionViewItem;
class QTableWidget;
class QValidator;
class QWidget;

class CPropertyManager : public CIdentificationSystem
{
    ZV_CLASS(CPropertyManager)
    Q_DECLARE_TR_FUNCTIONS(CPropertyManager)

public:
    // Notifications and the request of the class.
    static constexpr qint64 PROPERTY_CHANGED = s_commandBase + 0;
    static constexpr qint64 GET_PROPERTY_VALUE = s_commandBase + 1;
    static constexpr qint64 PROPERTY_STATE_CHANGED = s_commandBase + 2;
    static constexpr qint64 PROPERTY_VISIBILITY_CHANGED = s_commandBase + 3;

    // The third argument of every set operation.
    enum NotificationType : quint32 {
        kNotifyAlways = 0,         // store, announce to partners and OnPropertyChanged
        kSilent = 1,               // store only
        kNotifyWhenKeyNotifies = 2,  // as 0 when the key notifies, else silent
        kNotifyPartnersOnly = 3,   // store, announce to the partners only
        kNotifyLoaded = 4,         // values from archives and copies; announced when the key notifies
        kNotifyEdited = 5,         // as 4, with "NotifyControl" 5
        kRename = 6,               // stored silently
    };

    CPropertyManager();
    ~CPropertyManager() override;

    CPropertyManager(const CPropertyManager&) = delete;
    CPropertyManager& operator=(const CPropertyManager&) = delete;

    // --- Key registry -------------------------------------------------------------------------

    // Registers a key once per process and returns its identifier.  A second registration of the
    // same identifier changes nothing: the first name, type code and default stay.
    static qint32 RegisterPropertyKey(QString keyName, qint32 typeCode, QVariant defaultValue);
    // Queues a key whose default is a font described by text such as QFont("Arial", 12); the key is
    // registered when the first CPropertyManager is constructed.
    static qint32 RegisterFontPropertyKey(QString keyName, qint32 typeCode, QString defaultText);
    // Registers the queued font keys in the order they were queued and empties the queue.
    static void RegisterPendingFontKeys();
    // The queue: one line per key, name, tab, type code, tab, default text.
    static QStringList& PendingFontKeys();
    // The font that a font default text stands for (the default font when the text is not a
    // font description).
    static QFont FontFromDefaultText(const QString& text);

    static qint32 KeyNameToId(const QString& name);
    static CPropertyRegisterItem* FindPropertyDescriptor(qint32 id);
    static bool IsRegisteredKey(qint32 id);
    static QHash<qint32, CPropertyRegisterItem*>& GetKeyRegistry();
    // The variant type (Qt's type number) that values of a type code have; 0 for none.
    static qint32 TypeCodeToVariantType(qint32 typeCode);
    // Deletes every descriptor and then releases the class registry.  Runs once, at shutdown.
    static void ReleasePropertyRegistry();

    // --- Reading ------------------------------------------------------------------------------

    // The value in use; the reference stays valid until the object's values or items change.
    const QVariant& GetPropertyValue(qint32 id) const;
    const QVariant& GetPropertyValueByName(const QString& keyName) const;
    // The object stores a value of its own for the key.
    bool HasProperty(qint32 id) const;

    QString GetStringProperty(qint32 id) const;
    QByteArray GetByteArrayProperty(qint32 id) const;
    QFont GetFontProperty(qint32 id) const;
    QPointF GetPointFProperty(qint32 id) const;
    QRect GetRectProperty(qint32 id) const;
    QSizeF GetSizeFProperty(qint32 id) const;
    QVariant GetVariantProperty(qint32 id) const;
    bool GetBoolProperty(qint32 id) const;
    double GetDoubleProperty(qint32 id) const;
    qint32 GetIntProperty(qint32 id) const;
    qint64 GetLongLongProperty(qint32 id) const;
    quint64 GetULongLongProperty(qint32 id) const;
    quint32 GetUIntProperty(qint32 id) const;

    // --- Writing ------------------------------------------------------------------------------

    void SetByteArrayProperty(qint32 id, const QByteArray& value, quint32 notificationType);
    void SetFontProperty(qint32 id, const QFont& value, quint32 notificationType);
    void SetPointFProperty(qint32 id, const QPointF& value, quint32 notificationType);
    void SetRectProperty(qint32 id, const QRect& value, quint32 notificationType);
    void SetRectFProperty(qint32 id, const QRectF& value, quint32 notificationType);
    void SetStringProperty(qint32 id, const QString& value, quint32 notificationType);
    // Stores the variant as it is, whatever its type.
    void SetVariantProperty(qint32 id, const QVariant& value, quint32 notificationType);
    void SetIntProperty(qint32 id, qint32 value, quint32 notificationType);
    void SetUIntProperty(qint32 id, quint32 value, quint32 notificationType);
    void SetDoubleProperty(qint32 id, double value, quint32 notificationType);
    void SetLongLongProperty(qint32 id, qint64 value, quint32 notificationType);
    void SetULongLongProperty(qint32 id, quint64 value, quint32 notificationType);
    void SetBoolProperty(qint32 id, bool value, quint32 notificationType);

    // The key announces its changes: its descriptor or the object's newest item for it says so.
    bool IsNotifying(qint32 id) const;
    void NotifyPropertyChanged(qint32 id, bool changed, quint32 notificationType);
    void NotifyPropertyState(qint32 id, bool enabled);
    void NotifyPropertyVisible(qint32 id, bool visible);

    // Deletes the stored value without any notification; true when there was one.
    bool RemoveProperty(qint32 id);
    // Deletes the stored value and, when the key notifies, announces it with type 4 ("PropChanged"
    // telling whether the value in use changed).  True when there was a value.
    bool RemovePropertyAnnounced(qint32 id);

    // Takes over every value the source stores, except for keys that are not registered or carry
    // the system mark; values are converted to the key's registered type (code 16 excepted) and
    // set with type 4.
    void CopyPropertiesFrom(const CPropertyManager* source);
    // Puts back the values of a saved copy for the keys this object stores (system-marked keys and
    // keys kept on cancel excepted); values the copy lacks are removed with announcement.
    void RestorePropertiesFrom(const CPropertyManager* savedCopy);
    // Gives every listed key (property and action items) an explicit value.
    void StoreEffectiveValues();
    // Sets the registered default on every key of a property item, with type 2.
    void ResetItemsToRegisteredDefaults();

    bool IsModified() const { return m_modified != 0; }
    void SetModified(bool modified) { m_modified = modified; }

    // The keys with a stored value, in ascending order.
    QList<qint32> GetStoredKeys() const;
    qsizetype StoredValueCount() const { return qsizetype(m_values.size()); }
    // Makes room for this many stored values in all, for an object that knows how many it will
    // store: the store otherwise grows by doubling, up to twice the room it needs.
    void ReserveStoredValues(qsizetype count) { m_values.reserve(count); }
    // The stored value, or null when the object stores none.
    const QVariant* FindStoredValue(qint32 id) const;
    // A number drawn anew from one count of the whole process when the object is made and
    // whenever one of its stored values changes (set to another value, added, removed, read from
    // an archive), whether announced or not.  So an object that shows the same stamp twice changed
    // none of its stored values in between, and no two objects ever show the same stamp.
    quint64 GetValueStamp() const { return m_valueStamp; }
    // Stores a value without notification and without touching the modified flag (used when
    // values are read back from an archive).
    void StorePropertyValue(qint32 id, const QVariant& value);

    // --- Messages -----------------------------------------------------------------------------

    // Answers GET_PROPERTY_VALUE ("PropName" in, "Value" out) when the object stores the key; the
    // request climbs the owners otherwise.
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    // PROPERTY_CHANGED from a partner goes to OnPropertyChanged; the system lock and unlock
    // broadcasts lock and restore the property items.
    bool OnNotify(CCommonInterface* sender, qint64 id, qint32 code, CDataTransfer* packet) override;

    // Called after the partners for every announced change of the object's own values, and for
    // changes of partners' values that the object linked itself to.
    virtual void OnPropertyChanged(CDataTransfer* packet);
    // Makes the object's links once it is in its tree; classes that link to others extend it and
    // call their base.  The property store loads its remembered values from the settings here.
    virtual void CreateAllCommunications();
    // Copies the values of the marked items to the target's items of the same keys that are not
    // read-only; true when any marked key has an item on the target.
    virtual bool CopyMarkedPropertiesTo(CPropertyManager* target);
    // Makes the editor rows of an object that makes them only when they are first needed (shown,
    // described, reset, exercised or copied to); the others have theirs from the start.
    virtual void EnsureEditRows() {}

    // --- Property items -----------------------------------------------------------------------

    // Appends an item and makes it the key's item (an older item of the key stays listed).
    CEditPropertyItem* AddProperty(qint32 id, qint32 lockState, qint32 kind, CPropertyManager* owner = nullptr);
    // Appends a heading row, its text padded with a blank on each side.
    CEditPropertyItem* AddNamedProperty(const QString& headingText, const QColor& headingColor, const QColor& backgroundColor);
    // Inserts an item before the row at index (appends when the index is past the end) and makes
    // it the key's item.
    CEditPropertyItem* InsertProperty(qsizetype index, qint32 id, qint32 lockState, qint32 kind,
                                      CPropertyManager* owner = nullptr);
    // Puts an item of newId in the place of the row of oldId, which is deleted; null (and nothing
    // changed) when there is no row of oldId.
    CEditPropertyItem* ReplaceProperty(qint32 oldId, qint32 newId, qint32 lockState, qint32 kind,
                                       CPropertyManager* owner = nullptr);
    // The row index of the key's item, -1 when it has none.
    qsizetype IndexOfPropertyItem(qint32 id) const;
    CEditPropertyItem* FindPropertyItem(qint32 id) const;
    void RemoveEditPropertyItem(qint32 id);
    // Deletes every item; stored values stay.
    void ClearProperties();
    // The items in row order; the object owns them.
    const QList<CEditPropertyItem*>& GetPropertyItems() const { return m_items; }

    // Settings in effect for this object: the item's, else the parent's shown-property entry's
    // (caption and editor), else the key's.
    QString GetPropertyCaption(qint32 id) const;
    CPropertyCreateEditor* GetPropertyEditor(qint32 id) const;
    CPropertyTextConversion* GetTextConversion(qint32 id) const;
    QValidator* GetPropertyValidator(qint32 id) const;
    static const QVariant* GetItemOption(const CEditPropertyItem* item, const QString& name);
    // The option of the key's item when it has one, else the descriptor's, else null.
    const QVariant* GetEffectiveOption(qint32 id, const QString& name) const;

    // Opens the dialog of a dialog-edited key (colour, font, file or folder, web address) on the
    // current value and answers the chosen value, or null when nothing was chosen.
    QVariant BrowseForPath(qint32 id, const QVariant& currentValue, QWidget* parentWidget);
    // Draws a table cell with the key's registered editor; false when it did not draw.
    bool DrawPropertyCell(qint32 id, QTableWidget* table, CSmartTableItem* cell, QPainter* painter,
                          const QStyleOptionViewItem& option, const QVariant& value);
    // Reads the key's registered editor widget and passes the value through the key's validator.
    QVariant ReadEditorValue(qint32 id, QWidget* editorWidget);
    // Shows a value in an editor widget of the editor in effect.
    void WriteEditorValue(QWidget* editorWidget, qint32 id, const QVariant& value);
    qint32 EstimatePropertiesSize() const;

    static QString FilePathTypeOptionName();
    static QString FileFiltersOptionName();
    static QString FileSelectedFilterOptionName();
    static QString FilePathPromptOptionName();

    // --- Text forms ---------------------------------------------------------------------------

    // The text of a value: the converter's when asked for and one is in effect, else the text
    // form of the key's type code (which archives store).
    QString FormatPropertyValue(qint32 id, const QVariant& value, bool useConverter) const;
    // Reads a text into target, the converse of FormatPropertyValue.
    void ParsePropertyValue(qint32 id, const QString& text, qint32 variantType, QVariant& target, bool useConverter) const;
    // As FormatPropertyValue, with password values masked: the only form a value may take in the
    // application log.
    QString FormatPropertyValueForLog(qint32 id, const QVariant& value, bool useConverter) const;
    // The text forms of the type codes themselves, without converter.
    static QString FormatValueText(qint32 typeCode, const QVariant& value);
    static void ParseValueText(qint32 typeCode, const QString& text, qint32 variantType, QVariant& target);

    // --- Archives and settings ------------------------------------------------------------------

    // The properties block of the object's body: writes every stored value when the archive is
    // storing; when loading, replaces the stored values (system-marked keys excepted) by those of
    // the block.  Raises CSerializeError 12 or 13.
    virtual void SerializeProperties(CArchive& archive);
    // Line feeds as "[n]" and carriage returns as "[r]", and back ("[n]" first).
    static QString EscapeLineBreaks(QString text);
    static QString UnescapeLineBreaks(QString text);
    // Loads or saves the values of the remembered property items in the application settings,
    // under the object path, "_" and the key name; with another settings path, imports from or
    // exports to the settings file in that folder instead.  Password values are never exported
    // or imported.
    void ExchangeSettings(bool load, const QString& otherSettingsPath);
    // The application's settings object, asked for once through this object; null when nobody
    // answers.
    CAppInfo* GetSettingsObject();

    static QVariant ColorToVariant(const QColor& color);  // opaque 0xFFRRGGBB
    static QColor VariantToColor(const QVariant& value);  // opaque

protected:
    // The shown-property entry of the key in the list of the object's tree parent; objects in the
    // tree answer it, a plain property store has no parent.
    virtual const CShowPropertyItem* FindParentShownProperty(qint32 id) const;
    // Called whenever the stored value of Name changes, by whatever road (set, stored, removed,
    // read); a tree object tells its parent, whose look-ups by name depend on it.
    virtual void OnStoredNameChanged();

private:
    // The newest item of each key that has one, ascending by key: one small block instead of a
    // hash table, since most objects list only a few keys.
    using ItemIndex = std::vector<std::pair<qint32, CEditPropertyItem*>>;

    // Draws a new value stamp; calls OnStoredNameChanged when the key is Name.
    void StoredValueChanged(qint32 id);
    ItemIndex::const_iterator ItemIndexLowerBound(qint32 id) const;
    // Makes the item the key's item.
    void IndexItem(qint32 id, CEditPropertyItem* item);
    void SetValue(qint32 id, const QVariant& value, quint32 notificationType);
    void ApplyLockState(bool locked);
    // Sets an item flag of the key (when the object has an item) and notifies the new value.
    void NotifyItemFlag(qint32 id, bool CEditPropertyItem::*flag, bool value, const QString& entry, qint64 notification);
    void WritePropertiesBlock(CArchive& archive) const;
    void ReadPropertiesBlock(CArchive& archive);
    // Step of reading one value: stores it unless the key is unknown or system-marked.
    void TakeReadValue(qint32 key, QVariant value);

    CPropertyManagerValueStore m_values;  // ascending by key
    QList<CEditPropertyItem*> m_items;
    ItemIndex m_itemIndex;
    // The value stamp and the modified flag share one word: 2^63 stamps outlast any process.
    quint64 m_valueStamp : 63;
    quint64 m_modified : 1 = 0;
    CAppInfo* m_settingsObject = nullptr;
};

// Registers a property key from a static initialiser, at namespace scope in the registering
// class's source file.  KeyId is the class's constant for the key, zv::KeyIdOf of the same literal
// name; the compiler checks that the two agree.
#define ZV_PROPERTY_KEY_CONCAT2(a, b) a##b
#define ZV_PROPERTY_KEY_CONCAT(a, b) ZV_PROPERTY_KEY_CONCAT2(a, b)
#define ZV_REGISTER_PROPERTY_KEY(KeyId, KeyName, TypeCode, DefaultValue)                                     \
    static_assert((KeyId) == zv::KeyIdOf(KeyName), "the key identifier is not the CRC-32 of its name");     \
    [[maybe_unused]] static const qint32 ZV_PROPERTY_KEY_CONCAT(zvPropertyKey_, __COUNTER__) =                  \
        CPropertyManager::RegisterPropertyKey(QStringLiteral(KeyName), TypeCode, QVariant(DefaultValue))
// The same for a font key, whose default is given as text such as QFont("Arial", 12).
#define ZV_REGISTER_FONT_PROPERTY_KEY(KeyId, KeyName, DefaultText)                                           \
    static_assert((KeyId) == zv::KeyIdOf(KeyName), "the key identifier is not the CRC-32 of its name");     \
    [[maybe_unused]] static const qint32 ZV_PROPERTY_KEY_CONCAT(zvPropertyKey_, __COUNTER__) =                  \
        CPropertyManager::RegisterFontPropertyKey(QStringLiteral(KeyName), PropertyType::Font,               \
                                                  QStringLiteral(DefaultText))
