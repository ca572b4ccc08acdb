// The plots' pictures: axes of each scale kind as the axis painter draws them, horizontal and
// vertical, with their ticks, labels, the exponent note of a linear axis with large values, and a
// short axis whose crowded labels are partly left out.  Below them, axis objects as a graph draws
// them: the widget's depth fitted to what it shows (outlined), the focus frame of the label under
// the pointer, and an axis whose numbers are switched off.
#include "SceneRegistry.h"

#include "Graphics/DragObjects/CAxisWidget.h"
#include "Graphics/DragObjects/CDrawAxis.h"

#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace {

struct AxisCase
{
    const char* caption;
    int type;
    double min, low, high, max, b;
};

const AxisCase kAxes[] = {
    {"Linear 0 .. 10000, note (x 10)", 0, 0, 0, 10000, 10000, 100},
    {"Linear 0 .. 1", 0, 0, 0, 1, 1, 100},
    {"Log 1 .. 262144", 1, 0, 0, 262144, 262144, 100},
    {"HyperLog B 100 from -1000", 2, -1000, -1000, 262144, 262144, 100},
    {"Hyperbolic sine B 30 from -150", 3, -150, -150, 10000, 10000, 30},
    {"VLog beta 100", 4, -1000, -1000, 262144, 262144, 100},
};

}  // namespace

ZV_FILE_SCENE("Plots", "axes", 1200, 1000)
{
    QImage sheet(scene.size, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont numbers(QStringLiteral("Liberation Sans"));
    numbers.setPixelSize(13);
    QFont label(QStringLiteral("Liberation Sans"));
    label.setPixelSize(15);
    label.setBold(true);
    const int rowHeight = 110;
    int y = 30;
    for (const AxisCase& c : kAxes) {
        CDrawAxis axis;
        axis.SetupScale(c.type, c.min, c.low, c.high, c.max, 5, 5, c.b, 0, c.b, 4.5);
        painter.setPen(Qt::darkGray);
        painter.setFont(numbers);
        painter.drawText(QRect(20, y - 24, 400, 20), Qt::AlignLeft | Qt::AlignBottom, QString::fromLatin1(c.caption));
        axis.Paint(painter, 0, {20, y}, {700, y}, numbers, label, 0xff202020, 0xff000080, QStringLiteral("FL1-H"), 1,
                   0xffc00000);
        y += rowHeight;
    }
    // A short axis with many labels: those that would touch the last one drawn are left out.
    {
        CDrawAxis axis;
        axis.SetupScale(0, 0, 0, 1000, 1000, 20, 2, 100, 0, 100, 4.5);
        painter.setPen(Qt::darkGray);
        painter.setFont(numbers);
        painter.drawText(QRect(20, y - 24, 400, 20), Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("Linear 0 .. 1000, 20 labels on 200 px (some skipped)"));
        axis.Paint(painter, 0, {20, y}, {220, y}, numbers, label, 0xff202020, 0xff000080, QStringLiteral("Time"), 1,
                   0xffc00000);
    }
    // Vertical axes beside: the linear one with its note and the HyperLog one.
    int x = 820;
    for (int i : {0, 3}) {
        const AxisCase& c = kAxes[i];
        CDrawAxis axis;
        axis.SetupScale(c.type, c.min, c.low, c.high, c.max, 5, 5, c.b, 0, c.b, 4.5);
        axis.Paint(painter, 1, {x, 680}, {x, 40}, numbers, label, 0xff202020, 0xff000080, QStringLiteral("SSC-A"), 1,
                   0xffc00000);
        x += 220;
    }
    // Axis objects: each drawn where its widget lies, the widget's rectangle outlined.
    {
        struct ObjectCase
        {
            const char* caption;
            bool hovered;
            bool numbers;
        };
        const ObjectCase objects[] = {
            {"Axis object, pointer on its label (label menu)", true, true},
            {"Axis object without numbers: a shallower widget", false, false},
        };
        int top = 790;
        for (int i = 0; i < 2; ++i) {
            CAxisWidget axis(CAxisWidget::kHorizontal, nullptr, QStringLiteral("X-Axis Area"), QString());
            axis.SetBoolProperty(CAxisWidget::kAxisDrawingByParentKey, false, CPropertyManager::kSilent);
            axis.SetUIntProperty(CAxisWidget::kAxisPenColorKey, 0xff202020u, CPropertyManager::kSilent);
            axis.SetIntProperty(CAxisWidget::kAxisPenWeightKey, 1, CPropertyManager::kSilent);
            axis.ParameterNames = QStringList{QStringLiteral("FSC-A"), QStringLiteral("SSC-A"), QStringLiteral("FL1-H")};
            axis.SetIntProperty(CAxisWidget::kAxisParameterKey, 2, CPropertyManager::kNotifyWhenKeyNotifies);
            if (!objects[i].numbers)
                axis.SetBoolProperty(CAxisWidget::kShowAxisNumbersKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
            axis.resize(680, axis.height());
            const QPoint at(20, top);
            painter.setPen(Qt::darkGray);
            painter.setFont(numbers);
            painter.drawText(QRect(20, top - 24, 600, 20), Qt::AlignLeft | Qt::AlignBottom,
                             QString::fromLatin1(objects[i].caption));
            painter.save();
            painter.translate(at);
            axis.DrawAxis(&painter);  // learns where the label lies
            if (objects[i].hovered) {
                const QPointF onLabel = axis.Painter.LabelBox().center();
                QMouseEvent move(QEvent::MouseMove, onLabel, onLabel, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(&axis, &move);
                painter.fillRect(QRect(0, 0, axis.width(), axis.height()), Qt::white);
                axis.DrawAxis(&painter);
            }
            painter.setPen(QPen(QColor(0x40, 0x80, 0xc0), 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(0, 0, axis.width() - 1, axis.height() - 1));
            painter.restore();
            top += 110;
        }
    }
    painter.end();
    return sheet.save(scene.PngPath()) ? QString() : QStringLiteral("%1 could not be written").arg(scene.PngPath());
}
