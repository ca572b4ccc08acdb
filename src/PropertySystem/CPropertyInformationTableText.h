#pragma once
// The editor kind of properties whose text may hold information keywords ("[name]"): the cell
// is drawn and sized with the keywords replaced by the units' values, and in the colour of the
// last unit used when that unit has a colour of its own; editing shows the raw text in a
// CInfoLineEdit, whose context menu inserts keywords.  On a cell of a canvas information table
// the cell's context menu offers the table's structural commands (insert or delete a row or a
// column at the clicked cell).
//
// Numbers are shown with the canvas table's InfoTableNumDecimals for its cells, and with the
// information collection's InfoNumDecimals everywhere else.  One instance per property
// descriptor; it keeps only the layouts of the texts it sized and drew (the shown text is worked
// out at every size and paint, its layout reused when the same text comes again).

#include "SmartSystem/CPropertyCreateEditor.h"
#include "PropertySystem/CPropertyInformationTableTextLayouts.h"

#include <QtCore/QString>
#include <QtGui/QColor>

class CInformationTableGrid;

class CPropertyInformationTableText : public CPropertyCreateEditor
{
public:
    CPropertyInformationTableText() = default;

    QWidget* CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object, CSmartTableItem* cell) override;
    QVariant GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object) override;
    void SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value, CPropertyManager* object) override;
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    // One line of the table's font, whatever the text: no text is measured for a row's height.
    int HeightHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;
    // The table's commands on a cell of a canvas table; false (the caller shows its own menu)
    // anywhere else, on a disabled editable cell, or when the menu was dismissed.
    bool ContextMenu(QContextMenuEvent* event, CSmartTableItem* cell, CPropertyManager* object, QWidget* table,
                     qint32 propertyId) override;

    // The canvas table whose cell the object is (cell, row, table, canvas table); null otherwise.
    static CInformationTableGrid* CanvasTableOf(CPropertyManager* object);
    // The decimals numbers are shown with: the canvas table's for its cells, -1 (the
    // collection's) otherwise.
    static int DecimalsFor(CPropertyManager* object);
    // The value's display text, keywords as written.
    static QString GetDisplayText(CPropertyManager* object, qint32 propertyId);
    // A display text with its keywords replaced (with DecimalsFor the object), and the colour of
    // the last unit used when it differs from the default colour (invalid otherwise).
    static QString InterpretText(CPropertyManager* object, const QString& text, QColor* unitColor = nullptr);
    // The same for the object's current value of the property.
    static QString GetShownText(CPropertyManager* object, qint32 propertyId, QColor* unitColor = nullptr);

    const CPropertyInformationTableTextLayouts& GetLayouts() const { return m_layouts; }

private:
    CPropertyInformationTableTextLayouts m_layouts;
};
