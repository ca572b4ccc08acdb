#pragma once
// What the line-style and fill-style editors share: an inline combo box whose entry index is the
// style value (entry 0 "None", the others a picture of the style), the value read and shown as
// that index, a fixed 40 x 20 cell, and the painting of a cell.
//
// An editable cell is painted as a snapshot of the class's one hidden combo box, which is filled
// with the current entry, rendered into the cell and emptied again for every paint, so no widget
// exists per cell.  A read-only cell shows only the style's picture (or "None").  Each subclass
// keeps its own hidden box and a count of its live editors; the box goes with the last editor.

#include "SmartSystem/CPropertyCreateEditor.h"

#include <QtCore/QRect>
#include <QtGui/QPixmap>

class QComboBox;

class CStyleComboEditor : public CPropertyCreateEditor
{
    Q_OBJECT
public:
    static constexpr QSize kCellSize{40, 20};

    QWidget* CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object, CSmartTableItem* cell) override;
    // The current entry's index; no value while no entry is chosen.
    QVariant GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object) override;
    void SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value, CPropertyManager* object) override;
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;

    // The style a value stands for: values without an entry count as 0 ("None").
    int StyleIndex(const QVariant& value) const;
    virtual int EntryCount() const = 0;
    virtual QString NoneText() const = 0;
    // The picture of a style (1 or more) at the icon size; fullWidth draws a line over the whole
    // width (the snapshot of a cell) instead of leaving a margin at the right.
    virtual QPixmap EntryPixmap(int style, const QSize& iconSize, bool fullWidth) const = 0;

protected:
    // The hidden box of one class and the count of that class's live editors.
    struct SharedBoxSlot
    {
        int liveEditors = 0;
        QComboBox* box = nullptr;
    };
    // Counts the editor in its class's slot; the last editor of the class deletes the box.
    explicit CStyleComboEditor(SharedBoxSlot& slot);
    ~CStyleComboEditor() override;

    // The read-only picture of a style other than 0 in the cell rectangle.
    virtual void PaintPlain(QPainter* painter, const QRect& cell, int style, const QSize& cachedSize, int frame) const = 0;

private:
    // The class's hidden box, made on first use: no parent, a sub-window, rendered once so that
    // it is polished.
    QComboBox* SharedBox();

    SharedBoxSlot& m_slot;
};
