#pragma once
// One canvas page on its way to the clipboard or a page file: child 0 a copy of the page, child 1
// the group "Page Export Drag Objects" holding copies of the page's copyable drag objects in
// stacking order.  The canvas builds it, writes it out and deletes it at once; reading one back
// (paste, page import) makes a new page from it.  Its archive is the object model's own, so it
// has no format of its own.

#include "SmartSystem/CSmartObject.h"

class CPageData : public CSmartObject
{
    ZV_CLASS(CPageData)

public:
    // The name of the group that holds the page's objects.
    static QString ObjectGroupName();

    CPageData();
    CPageData(const QString& name, const QString& description);

    // The page copy (child 0) and the object group (child 1); null when missing.
    CDumbObject* GetPage() const;
    CSmartObject* GetObjectGroup() const;

    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
};
