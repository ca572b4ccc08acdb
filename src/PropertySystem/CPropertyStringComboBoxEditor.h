#pragma once
// The cell editor of a property whose value is one choice out of a list of texts: the cell shows
// the current choice as text (optionally with an icon) and editing opens a combo box.
//
// The texts, values and modes are those of CPropertyChoices, the object model's side of it: in
// value mode the stored value is the integer value of the chosen text, in text mode the chosen
// text itself, converted to the property's type.  It is the default editor of choice keys (type
// code 17), and the editor that CPropertyEditorFactory::CreateChoiceEditor makes for the keys that
// attach one of their own.
//
// One editor serves every cell of its property; the code that attaches it sets the public fields
// before it is used.

#include "SmartSystem/CPropertyChoices.h"

#include <QtCore/QSize>
#include <QtCore/QVariant>

class QStyleOptionViewItem;

class CPropertyStringComboBoxEditor : public CPropertyChoices
{
public:
    CPropertyStringComboBoxEditor() = default;
    CPropertyStringComboBoxEditor(const QStringList& texts, bool editable, bool valueMode);

    // As the choices' own, and the cached cell size is measured again.
    using CPropertyChoices::SetItems;
    void SetItems(const QStringList& texts, const QList<qint32>& values) override;

    QWidget* CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object, CSmartTableItem* cell) override;
    QVariant GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object) override;
    void SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value, CPropertyManager* object) override;
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;

    // The size of a cell in the widget's font (the application's without a widget), with or
    // without the combo-box look.  Cached unless the editor is editable.
    QSize CellSize(const QWidget* widget, bool dropDownLook);
    // Draws a cell showing the value, in the plain look or as a combo box; always true.
    bool PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QVariant& value, bool dropDownLook);

private:
    QString DisplayText(CPropertyManager* object, qint32 propertyId, const QVariant& value) const;

    QSize m_cachedSize{-1, -1};
};
