#pragma once
// The cell editor of Boolean properties (type code 2): a check box with the value's display text
// beside it ("On"/"Off" or the words of the property's text conversion).  The inline editor is a
// container holding the check box "PropertyCheckbox", which commits at every toggle; the painted
// cell shows the same picture.  An empty display text centres the box in the cell, any other
// text puts the box at the left with the text after it.  Stateless.

#include "SmartSystem/CPropertyCreateEditor.h"

class QCheckBox;

class CPropertyCheckBoxEditor : public CPropertyCreateEditor
{
public:
    static QCheckBox* FindCheckBox(QWidget* editor);

    QWidget* CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object, CSmartTableItem* cell) override;
    QVariant GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object) override;
    void SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value, CPropertyManager* object) override;
    // Sized for the wider of the conversion's two words, or for "Off" without a conversion.
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;
};
