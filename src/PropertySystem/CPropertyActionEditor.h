#pragma once
// The editor that shows a property as a push button ("Edit...", "Show...").  With its call-handlers
// flag set, pressing the button runs the object's own action handlers for the property
// (ActionButtonClicked with the property's value as text, then OnActionProperty); without it the
// press is left to the property table, which runs the value as script text.  The button has no
// value of its own.

#include "SmartSystem/CPropertyCreateEditor.h"

#include <QtCore/QSize>
#include <QtCore/QString>

class QStyle;

class CPropertyActionEditor : public CPropertyCreateEditor
{
public:
    explicit CPropertyActionEditor(const QString& buttonText);
    // The button text is the key's caption, else its name.
    explicit CPropertyActionEditor(qint32 propertyId);

    QWidget* CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object, CSmartTableItem* cell) override;
    QVariant GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object) override;
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    // Paints the cell as the button: see PaintButton.  The cell's size is the option's
    // rectangle; the button can be pressed when the option says the cell is enabled and, for a
    // cell of a table model, editable.
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;

    // What painting the button needs to know of its cell.
    struct ButtonCell
    {
        QSize size;  // the cell's size
        bool pressable = false;  // the cell is editable and enabled
    };
    // The button at the top-left corner of the option's rectangle, the cell's size less the
    // style's default-button indicator on each side, raised, enabled only when pressable, with
    // the button text; a selected cell of a table other than the property sheet is filled with
    // the highlight first.  Nothing is drawn outside the option's rectangle.
    void PaintButton(QPainter* painter, const QStyleOptionViewItem& option, QWidget* table,
                     const ButtonCell& cell) const;

    QString buttonText;
    bool m_bCallHandlers = false;
    int extraHeight = 0;
    int extraWidth = 132;
};
