#pragma once
// One entry of an object's ordered list of shown properties: which property (or heading row) the
// property tables show for the object, whether it is locked, enabled and visible, and the object's
// own caption, prompt, default, options, converter, editor and validator for it, which override
// the key's registered ones for this object only.  The object that lists the item owns it.

#include "SmartSystem/CDataTransfer.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QtGlobal>
#include <QtGui/QColor>

class CPropertyCreateEditor;
class CPropertyManager;
class CPropertyTextConversion;
class QValidator;

class CEditPropertyItem
{
public:
    enum Kind : qint32 { PropertyRow = 0, ActionRow = 1, HeadingRow = 2 };
    enum LockState : qint32 { Locked = 0, Unlocked = 1, Hidden = 2 };
    static constexpr qint32 kNoSavedState = 3;

    // A property or action row of the key, shown from the owner (null: the object that lists it).
    CEditPropertyItem(qint32 propertyId, qint32 lockState, qint32 kind, CPropertyManager* owner);
    // A heading row (kind 2, key 0, locked) with its text and two colours.
    CEditPropertyItem(const QString& headerText, const QColor& lineColor, const QColor& fillColor);
    virtual ~CEditPropertyItem();

    CEditPropertyItem(const CEditPropertyItem&) = delete;
    CEditPropertyItem& operator=(const CEditPropertyItem&) = delete;

    // The item's prompt followed by the range of its integer or real validator (the item's own,
    // else the key's); empty when the item has no prompt of its own.
    QString GetPromptWithRange(bool withRange) const;

    // The three overrides are owned: setting one deletes the previous one.  A real validator
    // passes its decimals to the item's converter.
    void SetValidator(QValidator* validator);
    void SetTextConversion(CPropertyTextConversion* conversion);
    void SetEditor(CPropertyCreateEditor* editor);
    QValidator* GetValidator() const { return m_validator; }
    CPropertyTextConversion* GetTextConversion() const { return m_textConversion; }
    CPropertyCreateEditor* GetEditor() const { return m_editor; }

    qint32 kind;
    qint32 propertyId;
    qint32 lockState;  // 0 read-only, 1 editable, 2 not listed
    bool enabled = true;
    bool visible = true;
    CPropertyManager* owner;  // not owned; null for the object that lists the item
    bool marked = false;  // ticked in a property table; marked values are copied to like objects
    bool commandButton = false;  // the properties dialog shows the row as a command button
    QString name;  // caption for this object; empty uses the key's
    QString prompt;  // help line for this object; empty uses the key's
    QVariant value;  // this object's own default; invalid uses the registered default
    CDataTransfer options;  // editor options; they take precedence over the key's
    QString headerText;
    QColor lineColor;
    QColor fillColor;
    bool notifyChanges = false;  // the key announces its changes for this object
    bool remembered = false;  // the value is kept in the application settings
    bool sharedSettings = false;  // ... in the shared settings file
    qint32 savedEnabledState = kNoSavedState;  // 0 or 1 while the system is locked
    bool takesPartInSystemLock = true;

private:
    CPropertyTextConversion* m_textConversion = nullptr;
    CPropertyCreateEditor* m_editor = nullptr;
    QValidator* m_validator = nullptr;
};
