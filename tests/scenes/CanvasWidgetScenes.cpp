// The canvas widget with its page: a multi-page report canvas on its mat, page 2 of 3
// current, with objects of the master page and of page 2 (page 1's are hidden), two of them
// selected (one turned by 30 degrees) and one under the mouse.

#include "SceneRegistry.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "SmartSystem/CSmartObject.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

// Fills its outline with a colour and writes its name, so that stacking and turns show.
class CFilledShape : public CDragWidget
{
public:
    CFilledShape(const QString& name, quint32 colour) : CDragWidget(name, QString()), m_colour(colour) {}

    void DrawObject(QPainter* painter) override
    {
        // No rim of its own, so that the hover frame round the hovered one shows.
        painter->setPen(Qt::NoPen);
        painter->setBrush(MakeBrush(m_colour, Qt::SolidPattern, 15, painter));
        painter->drawPolygon(QPolygonF(GetObjectPoints()));
        painter->setPen(QColor(0x20, 0x20, 0x20));
        painter->setFont(QFont(QStringLiteral("Liberation Sans"), 9));
        painter->drawText(GetObjectRect(), Qt::AlignCenter, GetName());
    }

private:
    quint32 m_colour;
};

// The host window: owns the object tree of the canvas and shows the canvas at its top left.
class CCanvasPageScene : public QWidget
{
public:
    CCanvasPageScene() : m_root(QStringLiteral("Root"), QString())
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x60, 0x60, 0x60));
        setPalette(p);
        m_root.AttachToTree(&m_root, nullptr);
        canvas = new CCanvasWidget(this, QStringLiteral("CanvasWidget"), QString());
        m_root.AddChild(canvas);
        canvas->SetBoolProperty(CCanvasWidget::kCanvasResizeContentsKey, false, CPropertyManager::kSilent);
        auto* background = new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString());
        canvas->SetBackgroundDrawing(background);
        background->SetBoolProperty(CDrawPageBackground::kShowMarginGuideKey, true, CPropertyManager::kSilent);
        background->SetDoubleProperty(CDrawPageBackground::kLeftMatMarginKey, 0.6, CPropertyManager::kNotifyWhenKeyNotifies);
        background->SetDoubleProperty(CDrawPageBackground::kTopMatMarginKey, 0.6, CPropertyManager::kNotifyWhenKeyNotifies);
        background->SetDoubleProperty(CDrawPageBackground::kRightMatMarginKey, 0.6, CPropertyManager::kNotifyWhenKeyNotifies);
        background->SetDoubleProperty(CDrawPageBackground::kBottomMatMarginKey, 0.6, CPropertyManager::kNotifyWhenKeyNotifies);
        canvas->SetMultiPage(true);
        canvas->AddPage(QString(), -1);
        canvas->AddPage(QString(), -1);
        canvas->SetIntProperty(CCanvasWidget::kCurrentPageKey, 2, CPropertyManager::kNotifyWhenKeyNotifies);
        canvas->move(0, 0);

        const QPoint page = background->GetPageRect().topLeft();
        const auto add = [&](const QString& name, qint32 pageNumber, const QRectF& rect, quint32 colour) {
            auto* shape = new CFilledShape(name, colour);
            shape->SetIntProperty(CDragWidget::kPageNumberKey, pageNumber, CPropertyManager::kSilent);
            const QRectF r = rect.translated(page);
            shape->SetObjectPoints({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
            canvas->AddDragWidget(shape, false);
            return shape;
        };
        add(QStringLiteral("Master header"), 0, QRectF(60, 50, 700, 70), 0xffd8e4f0);
        add(QStringLiteral("Page 1 only"), 1, QRectF(120, 300, 300, 200), 0xffff0000);
        add(QStringLiteral("Back"), 2, QRectF(80, 170, 260, 180), 0xff7fb3d5);
        CDragWidget* middle = add(QStringLiteral("Middle (selected)"), 2, QRectF(220, 300, 260, 180), 0xfff5b041);
        CDragWidget* turned = add(QStringLiteral("Turned 30"), 2, QRectF(450, 420, 240, 140), 0xff82e0aa);
        CDragWidget* hovered = add(QStringLiteral("Hovered"), 2, QRectF(120, 620, 260, 160), 0xffd7bde2);
        add(QStringLiteral("Master footer"), 0, QRectF(60, 920, 700, 60), 0xffd8e4f0);
        turned->RotateTo(30);
        canvas->SelectDragWidget(middle, false);
        canvas->SelectDragWidget(turned, true);
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(hovered, &enter);

        canvas->show();
    }

    ~CCanvasPageScene() override
    {
        // The tree deletes the canvas before the window's widgets go.
        m_root.RemoveChildren(false);
    }

    CCanvasWidget* canvas = nullptr;

private:
    CSmartObject m_root;
};

}  // namespace

ZV_WIDGET_SCENE("Canvas", "canvas-page", 932, 1172)
{
    return std::make_unique<CCanvasPageScene>();
}
