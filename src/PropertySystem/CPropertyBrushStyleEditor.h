#pragma once
// The cell editor of fill-style properties (type code 14, the value a Qt::BrushStyle): a combo
// box of "None" and the 14 patterns from SolidPattern to DiagCrossPattern, each shown as a swatch
// of that pattern.  Values outside 1 to 14 show "None".

#include "PropertySystem/CStyleComboEditor.h"

class CPropertyBrushStyleEditor : public CStyleComboEditor
{
    Q_OBJECT
public:
    static constexpr int kEntries = 15;

    CPropertyBrushStyleEditor() : CStyleComboEditor(s_slot) {}

    int EntryCount() const override { return kEntries; }
    QString NoneText() const override;
    QPixmap EntryPixmap(int style, const QSize& iconSize, bool fullWidth) const override;
    // The hidden box of the class; null while no editable cell was painted.
    static const QComboBox* CurrentSharedBox() { return s_slot.box; }

protected:
    void PaintPlain(QPainter* painter, const QRect& cell, int style, const QSize& cachedSize, int frame) const override;

private:
    static inline SharedBoxSlot s_slot;
};
