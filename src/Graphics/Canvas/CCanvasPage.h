#pragma once
// One page of a canvas.  Its UserName is the label on its tab; CustomLabel tells that the user
// named it, so that renumbering leaves the name alone.  The canvas protects its master page by
// clearing UserDeletable.

#include "SmartSystem/CDumbObject.h"

class CCanvasPage : public CDumbObject
{
    ZV_CLASS(CCanvasPage)
    Q_DECLARE_TR_FUNCTIONS(CCanvasPage)

public:
    static constexpr qint32 kCustomLabelKey = zv::KeyIdOf("CustomLabel");

    // An unnamed page.
    CCanvasPage();
    // A page named name (also its label) with the custom-label flag.
    CCanvasPage(const QString& name, bool customLabel, const QString& description);

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUpPropertyList();
};
