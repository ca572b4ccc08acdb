// The marker on its strip: placement for a position, dragging with the reports to the owner and
// the log, the strip's resizing and stray moves, and the painted fill and shapes.

#include "Graphics/DragObjects/CMarkerWidget.h"

#include "SmartSystem/CEditPropertyItem.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "support/CTestLogSink.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>

#include <memory>

namespace {

constexpr auto kAnnounce = CPropertyManager::kNotifyWhenKeyNotifies;

// The last message's packet read while it is still alive: the recorder keeps only its address.
struct Report
{
    QString name;
    bool horizontal = false;
    double position = -1;
};

class ReportRecorder : public CCommonInterface
{
public:
    bool ProcessMessage(CCommonInterface*, qint64 id, qint32 parameter, CDataTransfer* packet) override
    {
        EXPECT_EQ(id, CMarkerWidget::MARKER_MOVED);
        EXPECT_EQ(parameter, -1);
        Report report;
        if (packet) {
            if (const QVariant* v = packet->GetArg(QStringLiteral("Marker Name")))
                report.name = v->toString();
            if (const QVariant* v = packet->GetArg(QStringLiteral("Marker Direction")))
                report.horizontal = v->toBool();
            if (const QVariant* v = packet->GetArg(QStringLiteral("Marker Position")))
                report.position = v->toDouble();
        }
        reports << report;
        return true;
    }
    QList<Report> reports;
    QList<double> Positions() const
    {
        QList<double> positions;
        for (const Report& r : reports)
            positions << r.position;
        return positions;
    }
};

// A shown strip of the given size with one marker in it, the marker's messages going to a
// recorder.
struct Strip
{
    Strip(QSize size, bool horizontal, qint32 shape = CMarkerWidget::kSquare)
    {
        strip.resize(size);
        strip.show();
        marker = new CMarkerWidget(&strip, QStringLiteral("Low SI"), horizontal, shape);
        owner.SetOwner(marker);
        marker->show();
        // The strip's owner sizes the marker; the marker makes itself square and takes its place.
        marker->resize(1, 1);
        QCoreApplication::processEvents();
        // The first placement is announced; the tests look at what follows.
        owner.reports.clear();
    }
    ~Strip() { delete marker; }

    double Position() const { return marker->GetDoubleProperty(CMarkerWidget::kMarkerPositionKey); }

    ReportRecorder owner;
    QWidget strip;
    CMarkerWidget* marker = nullptr;
};

// A mouse event as the window system hands it to the widget under a grab: to the widget itself.
void Send(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapTo(widget->window(), local)),
                      QPointF(widget->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

QImage Render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

}  // namespace

TEST(MarkerWidget, NewMarkerHasItsDefaultsSheetAndTexts)
{
    CMarkerWidget marker(nullptr, QStringLiteral("High SI"), false, CMarkerWidget::kSquare);
    EXPECT_EQ(marker.GetName(), QStringLiteral("High SI"));
    EXPECT_EQ(marker.GetUIntProperty(CMarkerWidget::kMarkerColorKey), 0xff000000u);
    EXPECT_EQ(marker.GetUIntProperty(CMarkerWidget::kMarkerPerimeterColorKey), 0xffffffffu);
    EXPECT_FALSE(marker.GetBoolProperty(CMarkerWidget::kMarkerDirectionKey)) << "the direction given";
    EXPECT_EQ(marker.GetIntProperty(CMarkerWidget::kMarkerShapeKey), CMarkerWidget::kSquare) << "the shape given";
    EXPECT_EQ(marker.GetDoubleProperty(CMarkerWidget::kMarkerTransparencyKey), 0.0);

    CMarkerWidget factoryMade;
    EXPECT_TRUE(factoryMade.GetBoolProperty(CMarkerWidget::kMarkerDirectionKey));
    EXPECT_EQ(factoryMade.GetIntProperty(CMarkerWidget::kMarkerShapeKey), CMarkerWidget::kDiamond);

    QList<qint32> rows;
    for (const CEditPropertyItem* item : marker.GetPropertyItems())
        rows << item->propertyId;
    EXPECT_EQ(rows, (QList<qint32>{CMarkerWidget::kMarkerDirectionKey, CMarkerWidget::kMarkerShapeKey,
                                   CMarkerWidget::kMarkerColorKey, CMarkerWidget::kMarkerPerimeterColorKey,
                                   CMarkerWidget::kMarkerTransparencyKey}));
    EXPECT_EQ(marker.FindPropertyItem(CMarkerWidget::kMarkerDirectionKey)->lockState, CEditPropertyItem::Locked);
    EXPECT_EQ(marker.FindPropertyItem(CMarkerWidget::kMarkerPositionKey), nullptr) << "the position is not edited";

    const CPropertyRegisterItem* direction = CPropertyManager::FindPropertyDescriptor(CMarkerWidget::kMarkerDirectionKey);
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(direction->alias, QStringLiteral("Direction"));
    EXPECT_EQ(direction->prompt, QStringLiteral("Checked if it moves horizontally.  Unchecked, vertically."));
    EXPECT_EQ(CPropertyManager::FindPropertyDescriptor(CMarkerWidget::kMarkerShapeKey)->prompt,
              QStringLiteral("Choose the shape of the marker."));
}

TEST(MarkerWidget, SitsCentredOnItsPositionAndFillsTheStripAcross)
{
    struct Case
    {
        const char* name;
        QSize strip;
        bool horizontal;
        double position;
        QPoint topLeft;
        double stored;
    };
    const Case cases[] = {
        {"horizontal, middle", {200, 12}, true, 50, {94, 0}, 50},
        {"horizontal, left end: half beyond it", {200, 12}, true, 0, {-6, 0}, 0},
        {"horizontal, right end", {200, 12}, true, 100, {194, 0}, 100},
        {"horizontal, below 0 clamps", {200, 12}, true, -20, {-6, 0}, 0},
        {"horizontal, above 100 clamps", {200, 12}, true, 250, {194, 0}, 100},
        {"horizontal, a half pixel rounds away from zero", {201, 12}, true, 50, {95, 0}, 50},
        {"vertical, top end: centre on the top edge", {12, 200}, false, 100, {0, -6}, 100},
        {"vertical, bottom end", {12, 200}, false, 0, {0, 194}, 0},
        {"vertical, a quarter up", {12, 200}, false, 25, {0, 144}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strip strip(c.strip, c.horizontal);
        strip.marker->SetMarkerPosition(c.position, true);
        const int side = c.horizontal ? c.strip.height() : c.strip.width();
        EXPECT_EQ(strip.marker->geometry(), QRect(c.topLeft, QSize(side, side)));
        EXPECT_EQ(strip.Position(), c.stored);
    }
}

TEST(MarkerWidget, EveryAnnouncedChangeIsReportedOnceAndAnUnchangedOneNotAtAll)
{
    Strip strip({200, 12}, true);
    CMarkerWidget& marker = *strip.marker;
    ReportRecorder& owner = strip.owner;

    marker.SetMarkerPosition(30, true);
    ASSERT_EQ(owner.reports.size(), 1);
    EXPECT_EQ(owner.reports[0].name, QStringLiteral("Low SI"));
    EXPECT_TRUE(owner.reports[0].horizontal);
    EXPECT_EQ(owner.reports[0].position, 30.0);

    marker.SetMarkerPosition(30, true);
    marker.SetDoubleProperty(CMarkerWidget::kMarkerPositionKey, 30, kAnnounce);
    EXPECT_EQ(owner.reports.size(), 1) << "the position it already has";

    marker.SetMarkerPosition(70, false);
    EXPECT_EQ(owner.reports.size(), 1) << "a silent placement";
    EXPECT_EQ(marker.x(), 134);

    marker.SetDoubleProperty(CMarkerWidget::kMarkerPositionKey, 10, kAnnounce);
    EXPECT_EQ(owner.Positions(), (QList<double>{30, 10})) << "a script's setting is reported too";
    marker.SetUIntProperty(CMarkerWidget::kMarkerColorKey, 0xff00ff00u, kAnnounce);
    EXPECT_EQ(owner.reports.size(), 2) << "other keys are not reported";
}

TEST(MarkerWidget, DraggingFollowsThePointerReportsEachStepAndStaysWithinTheEnds)
{
    Strip strip({200, 12}, true);
    CMarkerWidget& marker = *strip.marker;
    ReportRecorder& owner = strip.owner;
    marker.SetMarkerPosition(50, false);
    CTestLogSink log;

    // Pressed 4 pixels into the marker at x = 94; each move places its left edge 4 pixels left
    // of the pointer.
    Send(&marker, QEvent::MouseButtonPress, QPoint(4, 6), Qt::LeftButton);
    Send(&marker, QEvent::MouseMove, QPoint(24, 6), Qt::LeftButton);  // left edge 114: centre 120 = 60 %
    EXPECT_EQ(marker.x(), 114);
    Send(&marker, QEvent::MouseMove, QPoint(4 - 114 + 200, 6), Qt::LeftButton);  // left edge 200: past the end
    EXPECT_EQ(marker.x(), 194) << "held at 100 %, half beyond the end";
    Send(&marker, QEvent::MouseMove, QPoint(4 - 194 - 60, 6), Qt::LeftButton);  // far beyond the left end
    EXPECT_EQ(marker.x(), -6);
    Send(&marker, QEvent::MouseButtonRelease, QPoint(4 - 194 - 60, 6), Qt::NoButton);

    EXPECT_EQ(owner.Positions(), (QList<double>{60, 100, 0})) << "never a position beyond the ends";
    EXPECT_EQ(marker.GetDoubleProperty(CMarkerWidget::kMarkerPositionKey), 0.0);
    const QStringList texts = log.Texts();
    EXPECT_EQ(texts.filter(QStringLiteral("Marker moved")),
              (QStringList{"Marker moved: 60", "Marker moved: 100", "Marker moved: 0"}));
    EXPECT_EQ(texts.filter(QStringLiteral("Marker released")), QStringList{"Marker released: 0"});

    // Moves without a button held do not drag.
    Send(&marker, QEvent::MouseMove, QPoint(50, 6), Qt::NoButton);
    EXPECT_EQ(marker.x(), -6);
    EXPECT_EQ(owner.reports.size(), 3);
}

TEST(MarkerWidget, TheStripsResizeAndStrayMovesPutItBackOnItsPosition)
{
    Strip strip({200, 12}, true);
    strip.marker->SetMarkerPosition(50, true);
    strip.marker->move(20, 3);
    EXPECT_EQ(strip.marker->pos(), QPoint(94, 0)) << "a move by anything else is undone";

    strip.strip.resize(400, 20);
    strip.marker->resize(5, 5);  // as the strip's owner does after a resize
    EXPECT_EQ(strip.marker->geometry(), QRect(190, 0, 20, 20));
    EXPECT_EQ(strip.Position(), 50.0);
}

TEST(MarkerWidget, TransparencyGivesTheTruncatedAlphaOfTheFill)
{
    struct Case
    {
        double transparency;
        int alpha;
    };
    const Case cases[] = {{0, 255}, {50, 127}, {100, 0}, {33.3, 170}, {-10, 255}, {150, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CMarkerWidget::AlphaForTransparency(c.transparency), c.alpha) << c.transparency;

    Strip strip({200, 12}, true);
    strip.marker->SetUIntProperty(CMarkerWidget::kMarkerColorKey, 0xff0000ffu, kAnnounce);
    strip.marker->SetDoubleProperty(CMarkerWidget::kMarkerTransparencyKey, 50, kAnnounce);
    const QImage image = Render(*strip.marker);
    EXPECT_EQ(qAlpha(image.pixel(6, 6)), 127);
    EXPECT_NEAR(qBlue(image.pixel(6, 6)), 255, 1);
    EXPECT_EQ(image.pixel(0, 6), 0xffffffffu) << "the perimeter is opaque white";
    EXPECT_EQ(image.pixel(11, 6), 0xffffffffu) << "the right edge lies on the widget's last column";
    EXPECT_EQ(image.pixel(6, 11), 0xffffffffu) << "the bottom edge on its last row";
}

TEST(MarkerWidget, ShapesFillTheirOutlineAndAnUnknownShapeDrawsNothing)
{
    struct Case
    {
        const char* name;
        qint32 shape;
        bool cornerFilled;
        bool centreFilled;
    };
    const Case cases[] = {
        {"square", CMarkerWidget::kSquare, true, true},
        {"diamond", CMarkerWidget::kDiamond, false, true},
        {"unknown", 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strip strip({200, 12}, true, c.shape);
        const QImage image = Render(*strip.marker);
        ASSERT_EQ(image.size(), QSize(12, 12));
        EXPECT_EQ(qAlpha(image.pixel(1, 1)) != 0, c.cornerFilled);
        EXPECT_EQ(qAlpha(image.pixel(6, 6)) != 0, c.centreFilled);
        if (c.shape == CMarkerWidget::kDiamond) {
            EXPECT_EQ(image.pixel(5, 0), 0xffffffffu) << "top vertex at ((w - 1) / 2, 0)";
            EXPECT_EQ(image.pixel(0, 5), 0xffffffffu) << "left vertex at (0, (h - 1) / 2)";
        }
    }
}

TEST(MarkerWidget, AVerticalMarkerRisesWithThePointer)
{
    Strip strip({12, 200}, false);
    CMarkerWidget& marker = *strip.marker;
    marker.SetMarkerPosition(50, false);
    ASSERT_EQ(marker.pos(), QPoint(0, 94));
    Send(&marker, QEvent::MouseButtonPress, QPoint(6, 4), Qt::LeftButton);
    Send(&marker, QEvent::MouseMove, QPoint(6, 4 - 50), Qt::LeftButton);  // 50 px up: a quarter of the strip
    Send(&marker, QEvent::MouseButtonRelease, QPoint(6, 4 - 50), Qt::NoButton);
    EXPECT_EQ(marker.pos(), QPoint(0, 44));
    EXPECT_EQ(strip.owner.Positions(), QList<double>{75});
    EXPECT_FALSE(strip.owner.reports.first().horizontal);
}
