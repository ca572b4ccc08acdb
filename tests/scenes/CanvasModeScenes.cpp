// The canvas's grid and zoom, and the rubber band mid-gesture: a Letter page on its mat with the
// grid shown at zoom 100 and 200, the rubber shapes of a rectangle, an ellipse and a click-mode
// polygon over page and mat, a page after a zoom, and a rectangle being drawn beside an ellipse and
// an arrow drawn just before.

#include "SceneRegistry.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/Canvas/CShapeShifter.h"
#include "Graphics/DragObjects/CDragLine.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "Utilities/CClock.h"
#include "SmartSystem/CSmartObject.h"

#include <QtGui/QMouseEvent>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <functional>
#include <memory>

namespace {

constexpr auto kNotify = CPropertyManager::kNotifyWhenKeyNotifies;

class CBox : public CDragWidget
{
public:
    CBox(const QString& name, quint32 colour) : CDragWidget(name, QString()), m_colour(colour) {}
    void DrawObject(QPainter* painter) override
    {
        painter->setPen(QColor(0x30, 0x30, 0x30));
        painter->setBrush(MakeBrush(m_colour, Qt::SolidPattern, 10, painter));
        painter->drawRect(GetObjectRect());
        painter->setFont(QFont(QStringLiteral("Liberation Sans"), 9));
        painter->drawText(GetObjectRect(), Qt::AlignCenter, GetName());
    }

private:
    quint32 m_colour;
};

// A host that owns the object trees of its canvases, each with a Letter page on its mat.
class CCanvasHost : public QWidget
{
public:
    CCanvasHost() : m_root(QStringLiteral("Root"), QString())
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x50, 0x50, 0x50));
        setPalette(p);
        m_root.AttachToTree(&m_root, nullptr);
    }
    ~CCanvasHost() override { m_root.RemoveChildren(false); }

    CCanvasWidget* AddCanvas(const QString& name, const QRect& place, double zoom, int gridMode)
    {
        auto* frame = new QWidget(this);
        frame->setGeometry(place);
        auto* canvas = new CCanvasWidget(frame, name, QString());
        m_root.AddChild(canvas);
        canvas->SetBoolProperty(CCanvasWidget::kCanvasResizeContentsKey, false, CPropertyManager::kSilent);
        canvas->SetBackgroundDrawing(new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString()));
        canvas->SetIntProperty(CCanvasWidget::kGridSnapOnKey, gridMode, kNotify);
        canvas->SetDoubleProperty(CCanvasWidget::kCanvasZoomPercentKey, zoom, kNotify);
        canvas->move(0, 0);
        canvas->resize(canvas->GetBackgroundDrawing()->GetDrawingRect().size());
        canvas->show();
        return canvas;
    }

    void AddBox(CCanvasWidget* canvas, const QString& name, const QRectF& rect, quint32 colour)
    {
        auto* box = new CBox(name, colour);
        const QRectF r = rect.translated(canvas->GetBackgroundDrawing()->GetPageRect().topLeft());
        box->SetObjectPoints({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
        canvas->AddDragWidget(box, false);
    }

    void Caption(const QString& text, const QPoint& at)
    {
        auto* label = new QLabel(text, this);
        label->setStyleSheet(QStringLiteral("color: white; font: bold 12px 'Liberation Sans';"));
        label->move(at);
        label->show();
    }

private:
    CSmartObject m_root;
};

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Draws the object by mouse from a press at the point, the gesture (a slow drag to the end point)
// played from a timer while its band runs; the object goes on the canvas when drawn.
bool DrawByMouse(CCanvasWidget* canvas, CDragWidget* object, const QPoint& from, const QPoint& to)
{
    CManualClockGuard clock;
    object->SetCanvasWidget(canvas);
    QWidget* viewport = canvas->viewport();
    QTimer::singleShot(0, [viewport, to, &clock] {
        auto* band = viewport->findChild<CShapeShifter*>();
        if (!band)
            return;
        SendMouse(band, QEvent::MouseMove, to, Qt::LeftButton);
        clock.Advance(600);
        SendMouse(band, QEvent::MouseButtonRelease, to, Qt::NoButton);
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), viewport->mapToGlobal(QPointF(from)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    if (!object->CreateByMouse(&press)) {
        delete object;
        return false;
    }
    canvas->AddDragWidget(object, false);
    object->show();
    return true;
}

} // namespace

ZV_WIDGET_SCENE("Canvas", "canvas-grid", 1240, 760)
{
    auto host = std::make_unique<CCanvasHost>();
    CCanvasWidget* normal = host->AddCanvas(QStringLiteral("Zoom100"), QRect(10, 30, 600, 720), 100, 1);
    CCanvasWidget* doubled = host->AddCanvas(QStringLiteral("Zoom200"), QRect(630, 30, 600, 720), 200, 1);
    host->AddBox(normal, QStringLiteral("Snapped box"), QRectF(92.16, 92.16, 230.4, 115.2), 0xff7fb3d5);
    host->AddBox(doubled, QStringLiteral("Snapped box"), QRectF(184.32, 184.32, 460.8, 230.4), 0xff7fb3d5);
    host->Caption(QStringLiteral("Snap and Grid, zoom 100 %"), QPoint(12, 8));
    host->Caption(QStringLiteral("Snap and Grid, zoom 200 %"), QPoint(632, 8));
    return host;
}

ZV_WIDGET_SCENE("Canvas", "rubber-band", 900, 700)
{
    auto host = std::make_unique<CCanvasHost>();
    CCanvasWidget* canvas = host->AddCanvas(QStringLiteral("Bands"), QRect(0, 0, 900, 700), 100, 0);
    // The bands cover the viewport, which takes its size once the window is shown.
    host->resize(900, 700);
    host->show();
    QApplication::processEvents();
    QWidget* viewport = canvas->viewport();
    const QPoint page = canvas->GetBackgroundDrawing()->GetPageRect().topLeft();

    // A rectangle that starts on the mat and ends on the page.
    auto* rectangle = new CShapeShifter(viewport, QPoint(3, 3));
    rectangle->setGeometry(viewport->rect());
    SendMouse(rectangle, QEvent::MouseMove, page + QPoint(220, 180), Qt::LeftButton);
    // An ellipse across the page's right edge onto the mat.
    auto* ellipse = new CShapeShifter(viewport, page + QPoint(600, 80));
    ellipse->shapeKind = CShapeShifter::kEllipse;
    ellipse->setGeometry(viewport->rect());
    SendMouse(ellipse, QEvent::MouseMove, page + QPoint(880, 260), Qt::LeftButton);
    // A polygon of clicked corners, its first corner marked, with vertical guides.
    auto* polygon = new CShapeShifter(viewport, page + QPoint(120, 360));
    polygon->inputMode = CShapeShifter::kClickInput;
    polygon->shapeKind = CShapeShifter::kLine;
    polygon->markerKind = CShapeShifter::kFirstPointMarker;
    polygon->guideLines = CShapeShifter::kVerticalGuides;
    polygon->setGeometry(viewport->rect());
    // Hover moves reach a band only with tracking on, as its loop switches it.
    polygon->setMouseTracking(true);
    for (const QPoint& corner : {QPoint(360, 330), QPoint(460, 470), QPoint(250, 540)}) {
        SendMouse(polygon, QEvent::MouseButtonPress, page + corner, Qt::LeftButton);
        SendMouse(polygon, QEvent::MouseButtonRelease, page + corner, Qt::NoButton);
    }
    SendMouse(polygon, QEvent::MouseMove, page + QPoint(150, 500), Qt::NoButton);
    for (CShapeShifter* shifter : {rectangle, ellipse, polygon}) {
        shifter->setGeometry(viewport->rect());
        shifter->show();
    }
    return host;
}

ZV_WIDGET_SCENE("Canvas", "canvas-zoom", 900, 760)
{
    auto host = std::make_unique<CCanvasHost>();
    CCanvasWidget* canvas = host->AddCanvas(QStringLiteral("Zoomed"), QRect(0, 30, 900, 730), 100, 1);
    host->AddBox(canvas, QStringLiteral("Header"), QRectF(40, 40, 600, 60), 0xffd8e4f0);
    host->AddBox(canvas, QStringLiteral("Plot"), QRectF(80, 140, 300, 240), 0xfff5b041);
    host->AddBox(canvas, QStringLiteral("Table"), QRectF(420, 140, 300, 240), 0xff82e0aa);
    // The zoom mapping reads the viewport, which takes its size once the window is shown.
    host->resize(900, 760);
    host->show();
    QApplication::processEvents();
    const QRect area(QPoint(60, 120), QPoint(459, 419));
    canvas->ZoomToArea(area);
    canvas->SetDoubleProperty(CCanvasWidget::kCanvasZoomPercentKey, 150, kNotify);
    host->Caption(QStringLiteral("After a zoom to (60, 120) - (459, 419): x %1, offset %2; page at 150 %")
                      .arg(canvas->GetZoomScaleX(), 0, 'f', 3)
                      .arg(canvas->GetZoomOffsetX(), 0, 'f', 1),
                  QPoint(8, 8));
    return host;
}

ZV_WIDGET_SCENE("Canvas", "rectangle-creation", 900, 600)
{
    auto host = std::make_unique<CCanvasHost>();
    CCanvasWidget* canvas = host->AddCanvas(QStringLiteral("Drawing"), QRect(0, 30, 900, 570), 100, 0);
    host->resize(900, 600);
    host->show();
    QApplication::processEvents();
    const QPoint page = canvas->GetBackgroundDrawing()->GetPageRect().topLeft();

    // Drawn before: an ellipse and an arrow pointing at where the rectangle goes.
    auto* ellipse = new CDragRectangle(CDragRectangle::kEllipse, QStringLiteral("Ellipse"), QString());
    ellipse->SetUIntProperty(CDragRectangle::kFillColorKey, 0xff7fb3d5, kNotify);
    ellipse->SetIntProperty(CDragRectangle::kFillStyleKey, 1, kNotify);
    DrawByMouse(canvas, ellipse, page + QPoint(60, 80), page + QPoint(259, 209));
    DrawByMouse(canvas, new CDragLine(CDragLine::kOneHead, QStringLiteral("Arrow"), QString()),
                page + QPoint(280, 300), page + QPoint(400, 210));

    // The rectangle's band mid-gesture, set up as a rectangle's drawing sets it up.
    auto* band = new CShapeShifter(canvas->viewport(), page + QPoint(430, 90));
    band->shapeKind = CShapeShifter::kRectangle;
    band->setGeometry(canvas->viewport()->rect());
    SendMouse(band, QEvent::MouseMove, page + QPoint(700, 260), Qt::LeftButton);
    band->show();
    host->Caption(QStringLiteral("Drawing a rectangle beside a drawn ellipse and arrow"), QPoint(8, 8));
    return host;
}
