// The canvas in its frames: a multi-page canvas framed with its page tabs, add-page button, tool
// area and status bar; the tab menu over "Page1" and the canvas's context menu with "Flag to Print"
// ticked; a scrollable frame showing a Letter page at 100 % and zoomed to a band; and a dialog
// container holding a label's copy, titled by its UserName.

#include "SceneRegistry.h"

#include "../Graphics/InformedRoot.h"

#include "Graphics/Canvas/CCanvasFrame.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDialogContainer.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CScrollableFrame.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "Information/CAllInformation.h"
#include "Utilities/CScriptedPromptService.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>

#include <memory>

namespace {

using P = CPropertyManager;

CDragRectangle* AddShape(CCanvasWidget* canvas, qint32 type, const QRectF& r, quint32 fill, qint32 page)
{
    auto* shape = new CDragRectangle(type, QStringLiteral("Shape"), QString());
    shape->SetObjectPoints({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
    shape->SetIntProperty(CDragWidget::kPageNumberKey, page, P::kSilent);
    canvas->AddDragWidget(shape, false);
    shape->SetUIntProperty(CDragRectangle::kFillColorKey, fill, P::kNotifyWhenKeyNotifies);
    shape->SetIntProperty(CDragRectangle::kFillStyleKey, Qt::SolidPattern, P::kNotifyWhenKeyNotifies);
    return shape;
}

CDragLabel* AddLabel(CCanvasWidget* canvas, const QString& text, const QRectF& r, qint32 page)
{
    auto* label = new CDragLabel(text, QStringLiteral("Label"), QString());
    label->SetObjectPoints({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
    label->SetIntProperty(CDragWidget::kPageNumberKey, page, P::kSilent);
    canvas->AddDragWidget(label, false);
    return label;
}

// A window holding a canvas frame of a multi-page report.
class CFrameScene : public QWidget
{
public:
    CFrameScene()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        frame = new CCanvasFrame(this, QStringLiteral("Report Frame"), true, QString());
        layout->addWidget(frame);
        m_root.AddChild(frame);
        frame->SetStringProperty(CCanvasFrame::kCanvasTitleKey, QStringLiteral("Report"), P::kNotifyAlways);
        canvas = frame->GetCanvasWidget();
        canvas->SetMultiPage(true);
        // Without a page background the footer has no bottom margin to sit on.
        canvas->SetBoolProperty(CCanvasWidget::kShowPageNumberKey, false, P::kNotifyWhenKeyNotifies);
        canvas->AddPage(QString(), -1);
        canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 1, P::kNotifyWhenKeyNotifies);
        AddLabel(canvas, QStringLiteral("CD4+ T cells, stage summary"), QRectF(30, 20, 360, 34), 1);
        AddShape(canvas, CDragRectangle::kRectangle, QRectF(30, 70, 220, 140), 0xff5dade2, 1);
        AddShape(canvas, CDragRectangle::kEllipse, QRectF(290, 80, 170, 120), 0xfff5b041, 1);
        AddShape(canvas, CDragRectangle::kRectangle, QRectF(30, 240, 430, 60), 0xff58d68d, 1);
        AddLabel(canvas, QStringLiteral("Page two: B cells"), QRectF(30, 20, 300, 34), 2);
        frame->GetStatusBar()->showMessage(QStringLiteral("Report: 2 pages"));
    }
    ~CFrameScene() override { m_root.RemoveChildren(false); }

    CCanvasFrame* frame = nullptr;
    CCanvasWidget* canvas = nullptr;

private:
    zvtest::CInformedRoot m_root;
};

// A prompt service that keeps a picture of each menu it is asked to show and chooses nothing.
class CMenuPictures : public CScriptedPromptService
{
public:
    QAction* ChooseFromMenu(QMenu* menu, const QPoint& globalPos) override
    {
        emit menu->aboutToShow();
        menu->adjustSize();
        menu->ensurePolished();
        pictures.append(menu->grab());
        Q_UNUSED(globalPos);
        return nullptr;
    }
    QList<QPixmap> pictures;
};

QString SaveImage(const QImage& image, const zvscenes::SceneContext& scene)
{
    return image.save(scene.PngPath()) ? QString() : QStringLiteral("%1 could not be written").arg(scene.PngPath());
}

}  // namespace

ZV_WIDGET_SCENE("Canvas frames", "canvas-frame", 760, 520)
{
    auto window = std::make_unique<CFrameScene>();
    window->setWindowTitle(QStringLiteral("Report"));
    return window;
}

ZV_FILE_SCENE("Canvas frames", "canvas-menus", 760, 520)
{
    CFrameScene window;
    window.resize(760, 520);
    // Away from the pointer, which would otherwise hover the object at the top left.
    window.move(300, 300);
    window.show();
    zvscenes::SettleWindows();
    window.canvas->SetBoolProperty(CCanvasWidget::kFlagForPrintingCanvasKey, true, P::kSilent);
    const QPixmap shot = window.grab();

    auto owned = std::make_unique<CMenuPictures>();
    CMenuPictures* menus = owned.get();
    std::unique_ptr<CPromptService> previous = CPromptService::Install(std::move(owned));
    QTabBar* tabs = window.frame->GetTabBar();
    const QPoint tabPoint = tabs->tabRect(1).center();
    window.frame->OnTabContextMenu(tabPoint);
    const QPoint canvasPoint(300, 120);
    QWidget* viewport = window.canvas->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, canvasPoint, viewport->mapToGlobal(canvasPoint));
    QCoreApplication::sendEvent(viewport, &event);
    // The service comes back to the scene, which keeps it while the pictures are used.
    std::unique_ptr<CPromptService> used = CPromptService::Install(std::move(previous));
    if (menus->pictures.size() != 2)
        return QStringLiteral("the tab menu and the canvas menu were not both shown");

    QImage sheet(scene.size, QImage::Format_ARGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter painter(&sheet);
    painter.drawPixmap(0, 0, shot);
    // Each menu where it pops up: the tab menu above the tab bar's bottom edge, the canvas menu at
    // the click, moved in so that it stays on the sheet.
    const QPixmap& tabMenu = menus->pictures.at(0);
    QPoint at = tabs->mapTo(&window, tabPoint);
    at.setY(std::max(0, at.y() - tabMenu.height()));
    painter.drawPixmap(at, tabMenu);
    const QPixmap& canvasMenu = menus->pictures.at(1);
    QPoint menuAt = window.canvas->mapTo(&window, canvasPoint) + QPoint(4, 4);
    menuAt.setY(std::min(menuAt.y(), scene.size.height() - canvasMenu.height()));
    painter.drawPixmap(menuAt, canvasMenu);
    painter.end();
    return SaveImage(sheet, scene);
}

ZV_WIDGET_SCENE("Canvas frames", "scrollable-frame", 1200, 640)
{
    struct CScrollScene : QWidget
    {
        CScrollScene()
        {
            auto* layout = new QHBoxLayout(this);
            layout->setContentsMargins(4, 4, 4, 4);
            for (int i = 0; i < 2; ++i) {
                auto* frame = new CScrollableFrame(this, QStringLiteral("Page %1").arg(i), i == 0, QString());
                layout->addWidget(frame);
                root.AddChild(frame);
                CCanvasWidget* canvas = frame->GetCanvasWidget();
                const QPointF page = canvas->GetBackgroundDrawing()->GetPageRect().topLeft();
                AddLabel(canvas, QStringLiteral("Letter page, %1").arg(i == 0 ? "100 %" : "zoomed to a band"),
                         QRectF(page + QPointF(40, 30), QSizeF(360, 34)), 0);
                AddShape(canvas, CDragRectangle::kRectangle, QRectF(page + QPointF(40, 90), QSizeF(300, 180)),
                         0xff5dade2, 0);
                AddShape(canvas, CDragRectangle::kEllipse, QRectF(page + QPointF(380, 110), QSizeF(220, 150)),
                         0xffec7063, 0);
                frames[i] = frame;
            }
        }
        void showEvent(QShowEvent* event) override
        {
            QWidget::showEvent(event);
            QCoreApplication::processEvents();
            const QPointF page = frames[1]->GetCanvasWidget()->GetBackgroundDrawing()->GetPageRect().topLeft();
            frames[1]->ZoomToArea(QRectF(page + QPointF(20, 20), QSizeF(400, 300)).toRect());
        }
        ~CScrollScene() override { root.RemoveChildren(false); }
        zvtest::CInformedRoot root;
        CScrollableFrame* frames[2] = {nullptr, nullptr};
    };
    return std::make_unique<CScrollScene>();
}

ZV_FILE_SCENE("Canvas frames", "dialog-container", 520, 340)
{
    zvtest::CInformedRoot root;
    auto* canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
    root.AddChild(canvas);
    auto* container = new CDialogContainer(nullptr, QStringLiteral("DialogContainer"), QString());
    canvas->AddChild(container);
    auto* label = new CDragLabel(QStringLiteral("Stage 3: 41.2 % of CD4+ cells"), QStringLiteral("Label1"), QString());
    label->SetObjectPoints({QPointF(0, 0), QPointF(480, 0), QPointF(480, 260), QPointF(0, 260)});
    container->AddChild(label);
    label->SetBoolProperty(CDragLabel::kLabelCenterKey, true, P::kNotifyWhenKeyNotifies);
    container->SetHostedWidget(label);
    container->SetStringProperty(CDumbObject::kUserNameKey, QStringLiteral("Label1 (copy)"), P::kNotifyAlways);
    // The dialog opens over the object's rectangle, as the drag-to-dialog mode places it.
    container->resize(label->GetObjectRect().toAlignedRect().size() + QSize(1, 1));
    container->show();
    zvscenes::SettleWindows();

    // The offscreen platform draws no window frames: the title is shown as a caption bar.
    QImage sheet(scene.size, QImage::Format_ARGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter painter(&sheet);
    const QRect caption(10, 10, container->width(), 30);
    painter.fillRect(caption, QColor(0x2c, 0x3e, 0x50));
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 11));
    painter.drawText(caption.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, container->windowTitle());
    painter.drawPixmap(10, caption.bottom() + 1, container->grab());
    painter.end();
    const QString result = SaveImage(sheet, scene);
    container->hide();
    root.RemoveChildren(false);
    return result;
}
