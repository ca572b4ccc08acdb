// The context menus of canvas objects: a gate rectangle's standard entries on a two-page report
// (copy and move to a page shown) beside a graph frame's, whose editing entry reads "Edit Frame..."
// and which ends with its checked "Flag to Save"; the page with both objects behind them.

#include "SceneRegistry.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

namespace {

class CMenuSceneRoot : public CSmartObject
{
public:
    CMenuSceneRoot() : CSmartObject(QStringLiteral("Root"), QString())
    {
        SetIntProperty(kSmartSystemTypeKey, 2, kSilent);
        AttachToTree(this, nullptr);
        CDumbObject::ResetWellKnownObjects();
    }
    ~CMenuSceneRoot() override
    {
        RemoveChildren(false);
        AttachToTree(nullptr, nullptr);
        CDumbObject::ResetWellKnownObjects();
    }
};

void Place(CDragWidget* object, const QRectF& rect, CCanvasWidget* canvas)
{
    object->SetIntProperty(CDragWidget::kPageNumberKey, 1, CPropertyManager::kSilent);
    object->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
    canvas->AddDragWidget(object, false);
}

// The object's menu as it would pop up now.
QImage MenuPicture(CDragWidget* object)
{
    object->UpdateContextMenuActions();
    QMenu menu;
    menu.addActions(object->GetContextMenuActions());
    menu.ensurePolished();
    menu.adjustSize();
    return menu.grab().toImage();
}

}  // namespace

ZV_FILE_SCENE("drag-menus", "object-menus", 760, 420)
{
    CMenuSceneRoot root;
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    root.AddChild(canvas);
    canvas->resize(860, 1100);
    canvas->show();
    canvas->SetBackgroundDrawing(new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString()));
    canvas->SetMultiPage(true);
    canvas->AddPage(QString(), -1);
    canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    const QPointF page = canvas->GetBackgroundDrawing()->GetPageRect().topLeft();

    auto* gate = new CDragRectangle(QStringLiteral("Gate1"), QString());
    gate->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("CD4+ gate"), CPropertyManager::kSilent);
    Place(gate, QRectF(page + QPointF(40, 40), QSizeF(160, 90)), canvas);
    auto* frame = new CDragContainer(QStringLiteral("Frame1"), QString());
    frame->SetStringProperty(CDragContainer::kLeftTitleKey, QStringLiteral("CD4 vs CD8"), CPropertyManager::kSilent);
    frame->SetIntProperty(CDragContainer::kContainerLineWidthKey, 1, CPropertyManager::kSilent);
    Place(frame, QRectF(page + QPointF(240, 40), QSizeF(260, 180)), canvas);
    frame->SetStringProperty(CDragContainer::kLeftTitleKey, QStringLiteral("CD4 vs CD8"),
                             CPropertyManager::kNotifyWhenKeyNotifies);
    frame->SetBoolProperty(CDragWidget::kFlagForSavingImageKey, true, CPropertyManager::kNotifyWhenKeyNotifies);
    canvas->SelectDragWidget(gate, false);
    zvscenes::SettleWindows();

    QImage composed(scene.size, QImage::Format_ARGB32);
    composed.fill(QColor(0xe8, 0xe8, 0xe8));
    {
        QPainter painter(&composed);
        painter.drawPixmap(QPoint(0, 0), canvas->grab(QRect(page.toPoint(), QSize(540, 260))));
        painter.drawImage(QPoint(40, 140), MenuPicture(gate));
        painter.drawImage(QPoint(420, 140), MenuPicture(frame));
    }
    return composed.save(scene.PngPath()) ? QString() : QStringLiteral("the PNG could not be saved");
}
