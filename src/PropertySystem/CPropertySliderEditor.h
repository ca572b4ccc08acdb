#pragma once
// The editor that shows an integer, unsigned or real property as a line edit and a slider side
// by side, within the range of the property's validator.  Every instance paints its cells through
// one hidden CSliderEditor shared by all of them; it lives from the first instance to the last.
//
// A property without a validator of the right kind, or whose range gives no usable scale, shows a
// disabled slider (see CSlider).

#include "SmartSystem/CPropertyCreateEditor.h"

class CSliderEditor;

class CPropertySliderEditor : public CPropertyCreateEditor
{
public:
    // positionCount 0: one position per unit of the validator's last decimal.
    CPropertySliderEditor(int positionCount, int widthFactor);
    ~CPropertySliderEditor() override;

    QWidget* CreateEditor(QWidget* parent, qint32 propertyId, CPropertyManager* object, CSmartTableItem* cell) override;
    QVariant GetEditorValue(QWidget* editor, qint32 propertyId, CPropertyManager* object) override;
    void SetEditorValue(QWidget* editor, qint32 propertyId, const QVariant& value, CPropertyManager* object) override;
    QSize SizeHint(CSmartTableItem* cell, CPropertyManager* object, QWidget* table, qint32 propertyId,
                   const QStyleOptionViewItem& option) override;
    bool Paint(QTableWidget* table, CSmartTableItem* cell, QPainter* painter, const QStyleOptionViewItem& option,
               const QVariant& value) override;

    int PositionCount() const { return m_positionCount; }
    int WidthFactor() const { return m_widthFactor; }
    // The shared painting editor; null while no slider editor exists.
    static CSliderEditor* PaintingEditor();

private:
    int m_widthFactor;
    int m_positionCount;
};
