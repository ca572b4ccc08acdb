// Markers on the strips beside a graph: square and diamond markers, half transparent, at 0, 50
// and 100 percent of horizontal and vertical strips, each centred on its place (so that at either
// end half of it lies beyond the strip).  Thin lines on the strips mark 0, 50 and 100 percent.
#include "SceneRegistry.h"

#include "Graphics/DragObjects/CMarkerWidget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <memory>

namespace {

// A marker strip: a light band with thin marks where 0, 50 and 100 percent lie.
class CMarkerStrip : public QWidget
{
public:
    CMarkerStrip(QWidget* parent, bool horizontal) : QWidget(parent), m_horizontal(horizontal) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xd8, 0xdc, 0xe2));
        painter.setPen(QColor(0x8a, 0x93, 0x9e));
        for (const double percent : {0.0, 50.0, 100.0}) {
            if (m_horizontal) {
                const int x = std::min(width() - 1, int(percent * width() / 100));
                painter.drawLine(x, 0, x, height() - 1);
            } else {
                const int y = std::min(height() - 1, int((100 - percent) * height() / 100));
                painter.drawLine(0, y, width() - 1, y);
            }
        }
    }

private:
    bool m_horizontal;
};

struct StripCase
{
    const char* caption;
    qint32 shape;
    quint32 colour;
};

const StripCase kStrips[] = {
    {"Square markers at 0, 50 and 100 %, transparency 50", CMarkerWidget::kSquare, 0xff1f5fbfu},
    {"Diamond markers at 0, 50 and 100 %, transparency 50", CMarkerWidget::kDiamond, 0xffc0392bu},
};

void AddMarkers(QWidget* strip, bool horizontal, const StripCase& c)
{
    for (const double percent : {0.0, 50.0, 100.0}) {
        auto* marker = new CMarkerWidget(strip, QStringLiteral("Marker %1").arg(percent), horizontal, c.shape);
        marker->SetUIntProperty(CMarkerWidget::kMarkerColorKey, c.colour, CPropertyManager::kSilent);
        marker->SetDoubleProperty(CMarkerWidget::kMarkerTransparencyKey, 50, CPropertyManager::kSilent);
        marker->UpdateTrackGeometry();
        const int side = horizontal ? strip->height() : strip->width();
        marker->resize(side, side);
        marker->SetMarkerPosition(percent, false);
    }
}

}  // namespace

ZV_WIDGET_SCENE("Plots", "markers", 900, 460)
{
    auto window = std::make_unique<QWidget>();
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);

    int y = 30;
    for (const StripCase& c : kStrips) {
        auto* caption = new QLabel(QString::fromLatin1(c.caption), window.get());
        caption->setGeometry(40, y, 600, 20);
        auto* strip = new CMarkerStrip(window.get(), true);
        strip->setGeometry(60, y + 30, 560, 22);
        AddMarkers(strip, true, c);
        y += 110;
    }
    int x = 700;
    for (const StripCase& c : kStrips) {
        auto* strip = new CMarkerStrip(window.get(), false);
        strip->setGeometry(x, 50, 22, 300);
        AddMarkers(strip, false, c);
        auto* caption = new QLabel(c.shape == CMarkerWidget::kSquare ? QStringLiteral("Square") : QStringLiteral("Diamond"),
                                   window.get());
        caption->setGeometry(x - 19, 370, 60, 20);
        caption->setAlignment(Qt::AlignCenter);
        x += 100;
    }
    auto* note = new QLabel(QStringLiteral("Each marker is centred on its position; at 0 and 100 % half of it lies "
                                           "beyond the strip's end."),
                            window.get());
    note->setGeometry(40, 410, 820, 20);
    return window;
}
