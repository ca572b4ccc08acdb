// The canvas shapes on a page: rectangles and ellipses straight and turned, with patterns and
// transparency; labels centred, top-left, wrapped and with an information keyword; lines with
// none, one and two heads and a short one whose heads overlap; a stretched picture.  A second
// scene shows a label's in-place editor open over its text.

#include "SceneRegistry.h"

#include "../Graphics/InformedRoot.h"

#include "Graphics/Canvas/CCanvasWidget.h"
#include "Graphics/Canvas/CDrawPageBackground.h"
#include "Graphics/DragObjects/CDragBitmap.h"
#include "Graphics/DragObjects/CDragContainer.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragLine.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "Graphics/DragObjects/CDragTwoPointLine.h"
#include "Graphics/DragObjects/CDrawSuperPie.h"
#include "Information/CAllInformation.h"
#include "PropertySystem/CInfoLineEdit.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/CSmartObject.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>

#include <memory>

namespace {

QPixmap ScenePicture()
{
    QImage image(160, 120, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(0x5d, 0xad, 0xe2));
    sky.setColorAt(1, QColor(0xd6, 0xea, 0xf8));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf4, 0xd0, 0x3f));
    painter.drawEllipse(QPointF(120, 30), 16, 16);
    painter.setBrush(QColor(0x27, 0xae, 0x60));
    painter.drawPolygon(QPolygonF({QPointF(0, 120), QPointF(50, 60), QPointF(100, 120)}));
    painter.setBrush(QColor(0x1e, 0x84, 0x49));
    painter.drawPolygon(QPolygonF({QPointF(60, 120), QPointF(115, 70), QPointF(160, 120)}));
    painter.end();
    return QPixmap::fromImage(image);
}

class CShapesScene : public QWidget
{
public:
    explicit CShapesScene(bool editing)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x60, 0x60, 0x60));
        setPalette(p);
        m_root.information->AddInformation(QStringLiteral("Events"), 48213, QStringLiteral("Sample"), QString());
        canvas = new CCanvasWidget(this, QStringLiteral("CanvasWidget"), QString());
        m_root.AddChild(canvas);
        canvas->SetBoolProperty(CCanvasWidget::kCanvasResizeContentsKey, false, CPropertyManager::kSilent);
        auto* background = new CDrawPageBackground(QStringLiteral("BackgroundDrawing"), QString());
        canvas->SetBackgroundDrawing(background);
        canvas->move(0, 0);
        m_page = background->GetPageRect().topLeft();
        if (editing)
            BuildEditing();
        else
            BuildShapes();
        canvas->show();
    }

    ~CShapesScene() override
    {
        // The tree deletes the canvas before the window's widgets go.
        m_root.RemoveChildren(false);
    }

    CCanvasWidget* canvas = nullptr;

private:
    template <class T>
    T* Add(T* object, const QRectF& rect)
    {
        const QRectF r = rect.translated(m_page);
        object->SetObjectPoints({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
        canvas->AddDragWidget(object, false);
        return object;
    }

    template <class T>
    T* AddLine(T* line, double x, double y, double length, double angle)
    {
        const QPointF a = m_page + QPointF(x, y);
        line->SetObjectPoints({a, a + QPointF(length, 0)});
        canvas->AddDragWidget(line, false);
        if (angle != 0)
            line->RotateTo(angle);
        return line;
    }

    CDragRectangle* Shape(qint32 type, const QRectF& rect, quint32 fill, int fillStyle, int transparency,
                          double angle = 0)
    {
        auto* shape = Add(new CDragRectangle(type, QStringLiteral("Shape"), QString()), rect);
        shape->SetUIntProperty(CDragRectangle::kFillColorKey, fill, CPropertyManager::kNotifyWhenKeyNotifies);
        shape->SetIntProperty(CDragRectangle::kFillStyleKey, fillStyle, CPropertyManager::kNotifyWhenKeyNotifies);
        shape->SetIntProperty(CDragWidget::kPcntTransparencyKey, transparency, CPropertyManager::kNotifyWhenKeyNotifies);
        if (angle != 0)
            shape->RotateTo(angle);
        return shape;
    }

    CDragLabel* Label(const QString& text, const QRectF& rect, bool centred)
    {
        auto* label = Add(new CDragLabel(text, QStringLiteral("Label"), QString()), rect);
        label->SetBoolProperty(CDragLabel::kLabelCenterKey, centred, CPropertyManager::kNotifyWhenKeyNotifies);
        return label;
    }

    void BuildShapes()
    {
        // Row 1: rectangles and ellipses, plain, patterned, see-through and turned.
        Shape(CDragRectangle::kRectangle, QRectF(40, 40, 150, 90), 0xffffffff, 0, 50);
        Shape(CDragRectangle::kRectangle, QRectF(220, 40, 150, 90), 0xff2e86c1, Qt::DiagCrossPattern, 0);
        Shape(CDragRectangle::kEllipse, QRectF(400, 40, 150, 90), 0xffe74c3c, Qt::SolidPattern, 0);
        Shape(CDragRectangle::kEllipse, QRectF(580, 40, 150, 90), 0xff27ae60, Qt::SolidPattern, 50);
        // Row 2: the same turned by 30 degrees, and a pattern that keeps to the page.
        Shape(CDragRectangle::kRectangle, QRectF(50, 180, 130, 80), 0xfff39c12, Qt::SolidPattern, 30, 30);
        CDragRectangle* thick =
            Shape(CDragRectangle::kRectangle, QRectF(230, 180, 130, 80), 0xff8e44ad, Qt::HorPattern, 0, 30);
        thick->SetIntProperty(CDragRectangle::kPenWidthKey, 4, CPropertyManager::kNotifyWhenKeyNotifies);
        Shape(CDragRectangle::kEllipse, QRectF(410, 180, 130, 80), 0xff16a085, Qt::Dense4Pattern, 0, 30);
        CDragRectangle* dashed = Shape(CDragRectangle::kRectangle, QRectF(590, 180, 130, 80), 0xffffffff, 0, 0);
        dashed->SetIntProperty(CDragRectangle::kPenStyleKey, Qt::DashLine, CPropertyManager::kNotifyWhenKeyNotifies);
        dashed->SetIntProperty(CDragRectangle::kPenWidthKey, 2, CPropertyManager::kNotifyWhenKeyNotifies);

        // Row 3: labels.
        Label(QStringLiteral("Label Text"), QRectF(40, 310, 160, 70), true);
        Label(QStringLiteral("Top left"), QRectF(220, 310, 160, 70), false);
        Label(QStringLiteral("A longer text that wraps onto several lines inside the label"), QRectF(400, 310, 160, 70),
              true);
        CDragLabel* keyword = Label(QStringLiteral("Events: [Events]"), QRectF(580, 310, 160, 70), true);
        keyword->SetIntProperty(CDragRectangle::kFillStyleKey, Qt::SolidPattern, CPropertyManager::kNotifyWhenKeyNotifies);
        keyword->SetIntProperty(CDragWidget::kPcntTransparencyKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);

        // Row 4: lines and arrows.
        AddLine(new CDragLine(CDragLine::kNoHeads, QStringLiteral("Line"), QString()), 40, 440, 160, 0);
        AddLine(new CDragLine(CDragLine::kOneHead, QStringLiteral("Arrow"), QString()), 230, 440, 160, 0);
        AddLine(new CDragLine(CDragLine::kTwoHeads, QStringLiteral("Arrows"), QString()), 420, 440, 160, 0);
        AddLine(new CDragLine(CDragLine::kTwoHeads, QStringLiteral("Short"), QString()), 640, 440, 20, 0);
        AddLine(new CDragTwoPointLine(CDragLine::kOneHead, QStringLiteral("Arrow"), QString()), 60, 540, 150, 30);
        CDragLine* red = AddLine(new CDragLine(CDragLine::kOneHead, QStringLiteral("Arrow"), QString()), 260, 520, 160, 330);
        red->SetUIntProperty(CDragRectangle::kFillColorKey, 0xffc0392b, CPropertyManager::kNotifyWhenKeyNotifies);
        red->SetUIntProperty(CDragRectangle::kPenColorKey, 0xffc0392b, CPropertyManager::kNotifyWhenKeyNotifies);

        // Row 5: the picture at its size and stretched.
        auto* picture = Add(new CDragBitmap(ScenePicture()), QRectF(480, 500, 10, 10));
        picture->MoveTo(m_page + QPointF(480, 500));
        picture->FitToPixmap();
        Add(new CDragBitmap(ScenePicture()), QRectF(40, 640, 300, 90));
        Add(new CDragBitmap(), QRectF(660, 500, 100, 100));

        // Row 6: framed containers with three titles and outlines -1, 0 and 5.
        const int widths[] = {-1, 0, 5};
        for (int i = 0; i < 3; ++i) {
            auto* frame = new CDragContainer(QStringLiteral("Frame"), QString());
            frame->SetStringProperty(CDragContainer::kLeftTitleKey, QStringLiteral("[Events]"),
                                     CPropertyManager::kSilent);
            frame->SetStringProperty(CDragContainer::kCenterTitleKey, QStringLiteral("Line %1").arg(widths[i]),
                                     CPropertyManager::kSilent);
            frame->SetStringProperty(CDragContainer::kRightTitleKey, QStringLiteral("[Events]"),
                                     CPropertyManager::kNotifyWhenKeyNotifies);
            frame->SetIntProperty(CDragContainer::kContainerLineWidthKey, widths[i],
                                  CPropertyManager::kNotifyWhenKeyNotifies);
            Add(frame, QRectF(365 + i * 150, 640, 145, 110));
            auto* content = new QWidget(frame);
            content->setAutoFillBackground(true);
            content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            QPalette contentPalette = content->palette();
            contentPalette.setColor(QPalette::Window, QColor(0xd6, 0xea, 0xf8));
            content->setPalette(contentPalette);
            frame->GetVerticalLayout()->addWidget(content, 0);
        }
    }

    void BuildEditing()
    {
        CDragLabel* label = Label(QStringLiteral("Events: [Events]"), QRectF(80, 80, 320, 90), true);
        label->SetBoolProperty(CDumbObject::kEditEnableKey, true, CPropertyManager::kSilent);
        label->SetIntProperty(CDragRectangle::kFillStyleKey, Qt::SolidPattern, CPropertyManager::kNotifyWhenKeyNotifies);
        label->SetIntProperty(CDragWidget::kPcntTransparencyKey, 0, CPropertyManager::kNotifyWhenKeyNotifies);
        canvas->SelectDragWidget(label, false);
        label->grab();
        label->BeginTextEdit();
        Label(QStringLiteral("Another label, not edited"), QRectF(80, 220, 320, 60), false);
    }

    zvtest::CInformedRoot m_root;
    QPointF m_page;
};

// Three pies in cells of a plot grid, drawn in thousandths of an inch: labels on both sides, a
// slice split into concentric parts with patterns, and one full slice.
class CPiesScene : public QWidget
{
protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(logicalDpiX() / 1000.0, logicalDpiY() / 1000.0);
        const auto cell = [&](CDrawSuperPie& pie, double x, double y) {
            painter.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 10));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(x, y, 3000, 2800));
            pie.cellRect = QRectF(x, y, 3000, 2800);
            pie.centreX = x + 1500;
            pie.centreY = y + 1500;
            pie.width = pie.height = 1400;
            pie.font = QFont(QStringLiteral("Liberation Sans"));
            pie.font.setPointSize(9);
            pie.baseColour = 0xffffff;
        };
        {
            CDrawSuperPie pie;
            cell(pie, 100, 100);
            const struct
            {
                double value;
                quint32 colour;
                const char* label;
            } parts[] = {{42, 0x2e86c1, "CD4+"}, {18, 0xe74c3c, "CD8+"}, {9, 0xf39c12, "NK"}, {6, 0x27ae60, "B"},
                         {4, 0x8e44ad, "Mono"}, {3, 0x16a085, "DC"}, {3, 0xd35400, "Baso"}, {15, 0x7f8c8d, "Other"}};
            for (const auto& p : parts)
                pie.AddSlice(p.value, p.colour, 1)->label = QString::fromLatin1(p.label);
            pie.SetPercentLabel(87.456, 1);
            pie.Draw(&painter, true);
        }
        {
            CDrawSuperPie pie;
            cell(pie, 3200, 100);
            CDrawSuperPie::Slice* a = pie.AddSlice(55, 0x2e86c1, 1);
            a->parts.push_back({0x85c1e9, Qt::Dense4Pattern});
            a->parts.push_back({0x1b4f72, 1});
            a->label = QStringLiteral("Three parts");
            CDrawSuperPie::Slice* b = pie.AddSlice(30, 0xe74c3c, 1);
            b->parts.push_back({0xe74c3c, Qt::DiagCrossPattern});
            b->label = QStringLiteral("Two parts");
            pie.AddSlice(15, 0xf4d03f, Qt::BDiagPattern)->label = QStringLiteral("Pattern");
            pie.SetPercentLabel(12.345, 1);
            pie.Draw(&painter, true);
        }
        {
            CDrawSuperPie pie;
            cell(pie, 6300, 100);
            pie.AddSlice(1, 0x27ae60, 1)->label = QStringLiteral("All events");
            pie.SetPercentLabel(100, 0);
            pie.Draw(&painter, true);
        }
    }
};

}  // namespace

ZV_WIDGET_SCENE("Shapes", "pies", 900, 300)
{
    return std::make_unique<CPiesScene>();
}

ZV_WIDGET_SCENE("Shapes", "shapes", 900, 900)
{
    return std::make_unique<CShapesScene>(false);
}

ZV_WIDGET_SCENE("Shapes", "label-editing", 600, 420)
{
    return std::make_unique<CShapesScene>(true);
}
