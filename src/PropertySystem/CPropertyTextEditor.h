#pragma once
// The default cell editor: the value's display text in a single-line editor (CLineEdit, whose F2
// opens the full text editor), painted as that text.  It serves every type code that has no
// editor of its own (text, numbers, rectangles, points, sizes, byte arrays, passwords).  Passwords
// (type code 15) are edited with hidden echo and painted as one U+25CF per character.  The value
// goes back through the object's text parsing when the delegate ends the edit; no signal is
// connected.  Stateless: one editor serves every cell of its property.

#include "SmartSystem/CPropertyCreateEditor.h"

class CPropertyTextEditor : public CPropertyCreateEditor
{
public:
    static constexpr QChar kPasswordDot = QChar(0x25CF);

    QWidget* CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object, CSmartTableItem* cell) override;
    QVariant GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object) override;
    void SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value, CPropertyManager* object) override;
    // The current value's text (a password's own characters) in the table's font, never below
    // the stored size, widened for the cell's icon.
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;
};
