#pragma once
// A canvas as the application holds it: a child of a rooted tree (so that its children are made
// and its objects find it with the canvas request), shown offscreen at a chosen size, and drag
// objects that draw something a test can see.

#include "Graphics/Canvas/CAllCanvasDragWidgets.h"
#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDragWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "SmartSystem/CSmartObject.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <memory>
#include <type_traits>

namespace zvtest {

// A drag object that fills the ellipse inside its rectangle (so that its mask is an ellipse).
class CEllipseDragWidget : public CDragWidget
{
public:
    explicit CEllipseDragWidget(const QString& name) : CDragWidget(name, QString())
    {
        SetIntProperty(kPcntTransparencyKey, 0, kSilent);
    }

    void DrawObject(QPainter* painter) override
    {
        ++drawn;
        painter->setPen(Qt::NoPen);
        painter->setBrush(MakeBrush(fill, Qt::SolidPattern, GetIntProperty(kPcntTransparencyKey), painter));
        painter->drawEllipse(GetObjectRect());
    }

    quint32 fill = 0xff2060c0;
    int drawn = 0;
};

// A drag object that takes the keys it is told to take and counts what it was offered.
class CKeyTaker : public CDragWidget
{
public:
    CKeyTaker(const QString& name, bool takes) : CDragWidget(name, QString()), m_takes(takes) {}
    bool HandleKeyPress(QKeyEvent* /*event*/) override
    {
        ++offered;
        return m_takes;
    }
    int offered = 0;

private:
    bool m_takes;
};

// Mouse input as the window system hands it to a widget: the events go to the widget itself, so
// that what it does with them (accepts, ignores) shows.  Returns whether the widget accepted it.
inline bool SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers, const QPoint& at)
{
    const QPointF local(at);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

inline bool Press(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers m, const QPoint& at)
{
    return SendMouse(w, QEvent::MouseButtonPress, b, b, m, at);
}

inline bool Release(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers m, const QPoint& at)
{
    return SendMouse(w, QEvent::MouseButtonRelease, b, Qt::NoButton, m, at);
}

// A move with the buttons held (none: a hover).
inline bool Move(QWidget* w, const QPoint& at, Qt::MouseButtons held = Qt::NoButton)
{
    return SendMouse(w, QEvent::MouseMove, Qt::NoButton, held, Qt::NoModifier, at);
}

inline void Click(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers m, const QPoint& at)
{
    Press(w, b, m, at);
    Release(w, b, m, at);
}

inline void DoubleClick(QWidget* w, Qt::MouseButton b, const QPoint& at)
{
    Click(w, b, Qt::NoModifier, at);
    SendMouse(w, QEvent::MouseButtonDblClick, b, b, Qt::NoModifier, at);
    Release(w, b, Qt::NoModifier, at);
}

class CCanvasTree
{
public:
    explicit CCanvasTree(const QSize& size = QSize(400, 300), bool show = true)
        : root(QStringLiteral("Root"), QString())
    {
        root.AttachToTree(&root, nullptr);
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        root.AddChild(canvas);
        canvas->resize(size);
        if (show)
            canvas->show();
        QCoreApplication::processEvents();
    }
    ~CCanvasTree() { root.RemoveChildren(false); }
    CCanvasTree(const CCanvasTree&) = delete;
    CCanvasTree& operator=(const CCanvasTree&) = delete;

    // A square object at (x, y) of side s on a page.
    template <class T = CDragWidget, class... Args>
    T* Add(const QString& name, qint32 page, const QRectF& rect, Args&&... args)
    {
        T* object = nullptr;
        if constexpr (sizeof...(Args) == 0 && !std::is_constructible_v<T, const QString&>)
            object = new T(name, QString());
        else
            object = new T(name, std::forward<Args>(args)...);
        object->SetIntProperty(CDragWidget::kPageNumberKey, page, CPropertyManager::kSilent);
        object->SetObjectPoints({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
        canvas->AddDragWidget(object, false);
        return object;
    }

    CDrawPageBackground* AddBackground()
    {
        auto* background = new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString());
        canvas->SetBackgroundDrawing(background);
        return background;
    }

    CSmartObject root;
    CCanvasWidget* canvas = nullptr;
};

}  // namespace zvtest
