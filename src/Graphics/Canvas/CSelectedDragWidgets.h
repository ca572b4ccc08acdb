#pragma once
// Copies of the selected drag objects of a canvas's current page, in stacking order, on their way
// to the clipboard: a plain tree object whose children are the copies, each under the name of its
// source.  Pasting it places copies of them a quarter inch off; cutting deletes the sources of
// exactly these copies.

#include "SmartSystem/CSmartObject.h"

class CSelectedDragWidgets : public CSmartObject
{
    ZV_CLASS(CSelectedDragWidgets)

public:
    CSelectedDragWidgets();
    CSelectedDragWidgets(const QString& name, const QString& description);

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
};
