#pragma once
// The output canvas with registered shapes (so that clipboard data and files can make them
// again), the system clipboard emptied around each test, and the object data read back from it.

#include "Graphics/CanvasOutputFixture.h"

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CAllCanvasPages.h"
#include "Graphics/DragObjects/CDragRectangle.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <memory>

namespace transfertest {

class CTransferFixture : public outputtest::CCanvasOutputFixture
{
public:
    explicit CTransferFixture(bool multiPage, int pages = 1) : CCanvasOutputFixture(multiPage, pages)
    {
        QGuiApplication::clipboard()->clear();
    }
    ~CTransferFixture() { QGuiApplication::clipboard()->clear(); }

    // A rectangle on a page, its top left at (x, y) of the canvas, 100 x 50.
    CDragRectangle* AddBox(const QString& name, int page, double x = 100, double y = 100)
    {
        auto* box = new CDragRectangle(name, QString());
        box->SetIntProperty(CDragWidget::kPageNumberKey, page, CPropertyManager::kSilent);
        const QRectF rect(x, y, 100, 50);
        box->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
        canvas->AddDragWidget(box, false);
        return box;
    }

    CDragWidget* Find(const QString& name) const { return canvas->FindDragWidgetByName(name); }

    // The objects of a page in stacking order, by name.
    QStringList NamesOnPage(int page) const
    {
        QStringList names;
        for (CDumbObject* child : canvas->GetDragWidgetCollection()->GetChildren()) {
            if (child->GetIntProperty(CDragWidget::kPageNumberKey) == page)
                names.append(child->GetName());
        }
        return names;
    }

    // The object the clipboard's object data holds; null without any.
    static std::unique_ptr<CDumbObject> ClipboardObject()
    {
        CDumbObject reader;
        return std::unique_ptr<CDumbObject>(reader.CreateFromMimeData(QGuiApplication::clipboard()->mimeData()));
    }
};

}  // namespace transfertest
