#pragma once
// The cell editor of line-style properties (type code 13, the value a Qt::PenStyle): a combo box
// of "None" and the five pen styles from SolidLine to DashDotDotLine, each shown as a black line
// two pixels wide across the middle.  Values outside 1 to 5 show "None".

#include "PropertySystem/CStyleComboEditor.h"

class CPropertyLineStyleEditor : public CStyleComboEditor
{
    Q_OBJECT
public:
    static constexpr int kEntries = 6;

    CPropertyLineStyleEditor() : CStyleComboEditor(s_slot) {}

    int EntryCount() const override { return kEntries; }
    QString NoneText() const override;
    QPixmap EntryPixmap(int style, const QSize& iconSize, bool fullWidth) const override;
    static const QComboBox* CurrentSharedBox() { return s_slot.box; }

protected:
    void PaintPlain(QPainter* painter, const QRect& cell, int style, const QSize& cachedSize, int frame) const override;

private:
    static inline SharedBoxSlot s_slot;
};
