#pragma once
// The editor kind of properties whose text may hold information keywords ("[name]"): the cell
// is sized to the text with the keywords replaced by the units' values (GetShownText, which also
// gives the colour of the last unit used when it has one of its own); editing shows the raw text
// in a CInfoLineEdit, whose context menu inserts keywords.  The cell itself is drawn by the
// table's delegate, since the paint call does not name the cell's object.  One instance per
// property descriptor; it keeps no state.

#include "PropertySystem/CPropertyCreateEditor.h"

#include <QtCore/QString>

class CDumbObject;

class CPropertyInformationTableText : public CPropertyCreateEditor
{
public:
    CPropertyInformationTableText() = default;

    QWidget* CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object, CSmartTableItem* cell) override;
    QVariant GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object) override;
    void SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value, CPropertyManager* object) override;
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;

    // The value's display text, keywords as written.
    static QString GetDisplayText(CPropertyManager* object, qint32 propertyId);
    // The display text with the keywords replaced, and the colour of the last unit used when it
    // differs from the default colour (invalid otherwise).
    static QString GetShownText(CPropertyManager* object, qint32 propertyId, QColor* unitColor = nullptr);
};
