// The canvas shapes: rectangle and ellipse, text label and picture, drawn into images and checked
// at known pixels, with their keys, reactions to changes, editing and archives.

#include "Graphics/DragObjects/CDragBitmap.h"
#include "Graphics/DragObjects/CDragLabel.h"
#include "Graphics/DragObjects/CDragRectangle.h"
#include "Graphics/Canvas/CGraphUtils.h"
#include "Information/CAllInformation.h"
#include "Information/CInformationUnit.h"
#include "SmartSystem/CEditPropertyItem.h"
#include "PropertySystem/CInfoLineEdit.h"
#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CLinkageSystem.h"
#include "SmartSystem/CPropertyRegisterItem.h"
#include "CanvasTestTree.h"
#include "InformedRoot.h"
#include "support/ArchiveRoundTrip.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <limits>

namespace {

constexpr quint32 kRed = 0xffff0000u;

// The key registry is flat and preferences replace a key's registered default: once an earlier
// test of this process made a region label, its "Regions" preference set LabelFont's default to the
// region label's 10 points.  A label test that expects the plain label's default puts it back for
// its own run.
class CPlainLabelFontDefault
{
public:
    CPlainLabelFontDefault()
        : m_descriptor(CPropertyManager::FindPropertyDescriptor(CDragLabel::kLabelFontKey))
    {
        if (m_descriptor) {
            m_saved = m_descriptor->defaultValue;
            m_descriptor->defaultValue = QFont(QStringLiteral("Arial"), 12);
        }
    }
    ~CPlainLabelFontDefault()
    {
        if (m_descriptor)
            m_descriptor->defaultValue = m_saved;
    }
    CPlainLabelFontDefault(const CPlainLabelFontDefault&) = delete;
    CPlainLabelFontDefault& operator=(const CPlainLabelFontDefault&) = delete;

private:
    CPropertyRegisterItem* m_descriptor;
    QVariant m_saved;
};

struct CInformedCanvas
{
    CInformedCanvas()
    {
        canvas = new CCanvasWidget(nullptr, QStringLiteral("CanvasWidget"), QString());
        root.AddChild(canvas);
        canvas->resize(500, 400);
        canvas->show();
        QCoreApplication::processEvents();
    }
    template <class T>
    T* Place(T* object, const QRectF& rect)
    {
        object->SetObjectPoints(CGraphUtils::RectToPoints(rect));
        canvas->AddDragWidget(object, false);
        return object;
    }
    zvtest::CInformedRoot root;
    CCanvasWidget* canvas = nullptr;
};

void Place(CDragWidget& object, const QRectF& rect)
{
    object.SetObjectPoints(CGraphUtils::RectToPoints(rect));
}

// The object's content drawn without antialiasing into a transparent image.
QImage Draw(CDragWidget& object, QSize size = QSize(140, 100))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    object.DrawObject(&painter);
    painter.end();
    return image;
}

QList<qint32> ListedKeys(const CPropertyManager& object)
{
    QList<qint32> keys;
    for (const CEditPropertyItem* item : object.GetPropertyItems())
        keys.append(item->kind == CEditPropertyItem::PropertyRow ? item->propertyId : 0);
    return keys;
}

}  // namespace

// --- Rectangle and ellipse -------------------------------------------------------------------------

TEST(DragRectangle, NewRectangleHasAThinBlackOutlineInsideAndNoFill)
{
    CDragRectangle shape;
    EXPECT_EQ(shape.GetIntProperty(CDragRectangle::kShapeTypeKey), CDragRectangle::kRectangle);
    EXPECT_EQ(shape.GetUIntProperty(CDragRectangle::kFillColorKey), 0xffffffffu);
    EXPECT_EQ(shape.GetUIntProperty(CDragRectangle::kPenColorKey), 0xff000000u);
    EXPECT_EQ(shape.GetIntProperty(CDragRectangle::kFillStyleKey), 0);
    EXPECT_EQ(shape.GetIntProperty(CDragRectangle::kPenStyleKey), 1);
    EXPECT_EQ(shape.GetIntProperty(CDragRectangle::kPenWidthKey), 1);
    bool found = false;
    const qint32 id = CIdentificationSystem::FindClassId(QStringLiteral("CDragRectangle"), &found);
    ASSERT_TRUE(found);
    EXPECT_TRUE(CIdentificationSystem::IsDerivedFrom(id, CDragWidget::s_classId));
    using R = CDragRectangle;
    EXPECT_EQ(ListedKeys(shape), (QList<qint32>{R::kShapeTypeKey, R::kFillColorKey, R::kFillStyleKey,
                                                R::kPcntTransparencyKey, R::kPenColorKey, R::kPenStyleKey,
                                                R::kPenWidthKey, R::kRotationAngleKey}));

    Place(shape, QRectF(10, 10, 100, 60));
    const QImage image = Draw(shape);
    EXPECT_EQ(image.pixel(10, 40), 0xff000000u);
    EXPECT_EQ(image.pixel(109, 40), 0xff000000u);
    EXPECT_EQ(image.pixel(60, 69), 0xff000000u);
    EXPECT_EQ(qAlpha(image.pixel(110, 40)), 0) << "the outline stays inside the rectangle";
    EXPECT_EQ(qAlpha(image.pixel(60, 70)), 0);
    EXPECT_EQ(qAlpha(image.pixel(60, 40)), 0) << "no fill";
}

TEST(DragRectangle, FillAndOutlineAtKnownPixels)
{
    struct Case
    {
        const char* what;
        qint32 shape, penStyle, penWidth, fillStyle, transparency;
        QPoint at;
        quint32 expected;
    };
    const Case cases[] = {
        {"opaque red fill", 0, 1, 1, 1, 0, {60, 40}, kRed},
        {"fully transparent fill", 0, 1, 1, 1, 100, {60, 40}, 0x00000000u},
        {"half transparent fill", 0, 1, 1, 1, 50, {60, 40}, 0x7fff0000u},
        {"no pen: the fill reaches the left edge", 0, 0, 1, 1, 0, {10, 40}, kRed},
        {"no pen: the fill reaches the right edge", 0, 0, 1, 1, 0, {109, 40}, kRed},
        {"wide pen inset: its outer edge on the rectangle", 0, 1, 10, 1, 0, {10, 40}, 0xff000000u},
        {"wide pen inset: nothing outside", 0, 1, 10, 1, 0, {9, 40}, 0x00000000u},
        {"wide pen inset: the fill starts inside the pen", 0, 1, 10, 1, 0, {21, 40}, kRed},
        {"ellipse: the corner stays empty", 1, 1, 1, 1, 0, {12, 12}, 0x00000000u},
        {"ellipse: the middle is filled", 1, 1, 1, 1, 0, {60, 40}, kRed},
        {"ellipse: the left end is outlined", 1, 1, 1, 1, 0, {10, 40}, 0xff000000u},
        {"unknown shape: nothing at all", 2, 1, 1, 1, 0, {10, 40}, 0x00000000u},
        {"unknown shape: no fill", 2, 1, 1, 1, 0, {60, 40}, 0x00000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDragRectangle shape;
        Place(shape, QRectF(10, 10, 100, 60));
        shape.SetIntProperty(CDragRectangle::kShapeTypeKey, c.shape, CPropertyManager::kSilent);
        shape.SetIntProperty(CDragRectangle::kPenStyleKey, c.penStyle, CPropertyManager::kSilent);
        shape.SetIntProperty(CDragRectangle::kPenWidthKey, c.penWidth, CPropertyManager::kSilent);
        shape.SetIntProperty(CDragRectangle::kFillStyleKey, c.fillStyle, CPropertyManager::kSilent);
        shape.SetUIntProperty(CDragRectangle::kFillColorKey, kRed, CPropertyManager::kSilent);
        shape.SetIntProperty(CDragWidget::kPcntTransparencyKey, c.transparency, CPropertyManager::kSilent);
        const QRgb pixel = Draw(shape).pixel(c.at);
        if (qAlpha(c.expected) == 0)
            EXPECT_EQ(qAlpha(pixel), 0);
        else
            EXPECT_EQ(pixel, c.expected);
    }
}

TEST(DragRectangle, PatternStaysAlignedToTheDeviceWhenTurned)
{
    CDragRectangle shape;
    Place(shape, QRectF(0, 0, 80, 80));
    shape.SetIntProperty(CDragRectangle::kPenStyleKey, 0, CPropertyManager::kSilent);
    shape.SetIntProperty(CDragRectangle::kFillStyleKey, Qt::HorPattern, CPropertyManager::kSilent);
    shape.SetIntProperty(CDragWidget::kPcntTransparencyKey, 0, CPropertyManager::kSilent);
    shape.SetUIntProperty(CDragRectangle::kFillColorKey, 0xff000000u, CPropertyManager::kSilent);
    const auto drawTurned = [&](double degrees) {
        QImage image(QSize(80, 80), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(40, 40);
        painter.scale(3, 3);
        painter.rotate(degrees);
        painter.translate(-40, -40);
        shape.DrawObject(&painter);
        return image;
    };
    const QImage plain = drawTurned(0);
    const QImage turned = drawTurned(30);
    // Horizontal lines of the device: every covered pixel of a row matches its neighbour.
    for (const QImage* image : {&plain, &turned}) {
        for (int y = 30; y < 50; ++y)
            EXPECT_EQ(image->pixel(35, y), image->pixel(45, y)) << "row " << y;
    }
    EXPECT_EQ(plain.pixel(40, 40), turned.pixel(40, 40));
}

TEST(DragRectangle, HugePenWidthIsDrawnAtMostAThousandPixelsAndKept)
{
    CDragRectangle shape;
    Place(shape, QRectF(10, 10, 100, 60));
    shape.SetIntProperty(CDragRectangle::kPenWidthKey, std::numeric_limits<qint32>::max(), CPropertyManager::kSilent);
    EXPECT_EQ(shape.GetPenWidth(), std::numeric_limits<qint32>::max());
    EXPECT_EQ(shape.GetDrawnPenWidth(), 1000.0);
    const QRectF outline = shape.GetOutlineRect();
    EXPECT_DOUBLE_EQ(outline.left(), 10.0 + double(std::numeric_limits<qint32>::max() / 2));
    EXPECT_LT(outline.width(), 0.0) << "the inset is computed without wrapping round";
    Draw(shape);
    EXPECT_EQ(shape.GetIntProperty(CDragRectangle::kPenWidthKey), std::numeric_limits<qint32>::max());
}

TEST(DragRectangle, LayoutKeysRebuildTheMaskAndReadValuesDoNot)
{
    zvtest::CCanvasTree tree;
    auto* shape = tree.Add<CDragRectangle>(QStringLiteral("Shape"), 0, QRectF(40, 40, 120, 80));
    shape->SetIntProperty(CDragRectangle::kFillStyleKey, 1, CPropertyManager::kNotifyWhenKeyNotifies);
    shape->UpdateMask();
    // A corner pixel of the rectangle in widget coordinates.
    const QPoint corner = (QPointF(42, 42) - QPointF(shape->geometry().topLeft())).toPoint();
    ASSERT_TRUE(shape->mask().contains(corner));

    shape->SetIntProperty(CDragRectangle::kShapeTypeKey, CDragRectangle::kEllipse, CPropertyManager::kNotifyLoaded);
    EXPECT_TRUE(shape->mask().contains(corner)) << "a value read from an archive rebuilds nothing";
    shape->SetIntProperty(CDragRectangle::kShapeTypeKey, CDragRectangle::kRectangle, CPropertyManager::kSilent);

    shape->SetIntProperty(CDragRectangle::kShapeTypeKey, CDragRectangle::kEllipse,
                          CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_FALSE(shape->mask().contains(corner)) << "the ellipse leaves the corner out";
    shape->SetIntProperty(CDragRectangle::kShapeTypeKey, CDragRectangle::kRectangle,
                          CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_TRUE(shape->mask().contains(corner));
    // A colour alone leaves the mask as it is, but draws afresh.
    shape->SetIntProperty(CDragRectangle::kShapeTypeKey, CDragRectangle::kEllipse, CPropertyManager::kSilent);
    shape->SetUIntProperty(CDragRectangle::kFillColorKey, kRed, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_TRUE(shape->mask().contains(corner));
    EXPECT_FALSE(shape->HasPicture());
}

TEST(DragRectangle, AltOffersFreezeAndTheFrameRectangleIsStored)
{
    CDragRectangle shape;
    Place(shape, QRectF(0, 0, 100, 50));
    shape.SetDoubleProperty(CDragWidget::kRotationAngleKey, 90, CPropertyManager::kNotifyWhenKeyNotifies);
    shape.PrepareEditPropertiesWithAlt(true);
    EXPECT_NE(shape.FindPropertyItem(CDragWidget::kFreezeDragWidgetKey), nullptr);
    shape.PrepareEditPropertiesWithAlt(true);
    EXPECT_EQ(ListedKeys(shape).count(CDragWidget::kFreezeDragWidgetKey), 1);
    shape.PrepareEditPropertiesWithAlt(false);
    EXPECT_EQ(shape.FindPropertyItem(CDragWidget::kFreezeDragWidgetKey), nullptr);
    const QRectF frame = shape.GetVariantProperty(CDragRectangle::kRectangleCoordsKey).toRectF();
    EXPECT_EQ(frame, shape.GetFrameRect());
    EXPECT_NEAR(frame.width(), 50, 1e-6);
    EXPECT_NEAR(frame.height(), 100, 1e-6);
}

TEST(DragRectangle, WholePixelRectangle)
{
    struct Case
    {
        QRectF in;
        QRect out;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        {{10.5, 20.5, 30, 40}, {11, 21, 30, 40}},
        {{10.4, 20.4, 30.3, 40.3}, {10, 20, 31, 41}},
        {{-2.5, -2.5, 5, 5}, {-3, -3, 5, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDragRectangle::ToWholePixels(c.in), c.out) << c.in.x() << "," << c.in.y();
}

// --- Text label ------------------------------------------------------------------------------------

TEST(DragLabel, NewLabelDefaultsAndList)
{
    const CPlainLabelFontDefault plainFont;
    CDragLabel label;
    EXPECT_EQ(label.GetStringProperty(CDragLabel::kLabelTextKey), QStringLiteral("Label Text"));
    EXPECT_EQ(label.GetUIntProperty(CDragRectangle::kFillColorKey), 0xffc8c8fau);
    EXPECT_EQ(label.GetIntProperty(CDragRectangle::kFillStyleKey), 0);
    EXPECT_EQ(label.GetUIntProperty(CDragLabel::kLabelColorKey), 0xff000000u);
    EXPECT_TRUE(label.GetBoolProperty(CDragLabel::kLabelCenterKey));
    EXPECT_TRUE(label.GetBoolProperty(CDragLabel::kLabelWordWrapKey));
    EXPECT_EQ(label.GetIntProperty(CDragLabel::kLabelMarginKey), 3);
    const QFont font = label.GetFontProperty(CDragLabel::kLabelFontKey);
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pointSize(), 12);
    EXPECT_EQ(label.GetDrawnFont(96).pixelSize(), 16);
    label.SetDoubleProperty(CDragObject::kZoomFactorKey, 2.0, CPropertyManager::kSilent);
    EXPECT_EQ(label.GetDrawnFont(96).pixelSize(), 32);
    EXPECT_EQ(label.GetEditor(), nullptr) << "a label outside the tree has no editor";

    using L = CDragLabel;
    const QList<qint32> keys = ListedKeys(label);
    EXPECT_EQ(keys, (QList<qint32>{L::kLabelTextKey, L::kLabelColorKey, L::kLabelFontKey, L::kLabelCenterKey,
                                   L::kLabelWordWrapKey, L::kLabelMarginKey, 0, L::kFillColorKey, L::kFillStyleKey,
                                   L::kPcntTransparencyKey, L::kPenColorKey, L::kPenStyleKey, L::kPenWidthKey,
                                   L::kRotationAngleKey}));
    EXPECT_FALSE(keys.contains(CDragRectangle::kShapeTypeKey));
    EXPECT_TRUE(label.GetPropertyItems()[6]->headerText.contains(QStringLiteral("Rectangle")));
}

TEST(DragLabel, TextIsCentredOrTopLeftAndClippedToTheMargin)
{
    struct Case
    {
        const char* what;
        bool centred;
        QString text;
        int margin, penWidth;
    };
    const Case cases[] = {
        {"centred", true, QStringLiteral("Label Text"), 3, 1},
        {"top left", false, QStringLiteral("Label Text"), 3, 1},
        {"clipped long text", false, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDragLabel label(c.text, QStringLiteral("Label"), QString());
        Place(label, QRectF(10, 10, 160, 60));
        label.SetBoolProperty(CDragLabel::kLabelCenterKey, c.centred, CPropertyManager::kSilent);
        label.SetIntProperty(CDragLabel::kLabelMarginKey, c.margin, CPropertyManager::kSilent);
        label.SetIntProperty(CDragRectangle::kPenWidthKey, c.penWidth, CPropertyManager::kSilent);
        label.SetUIntProperty(CDragRectangle::kPenColorKey, 0xff00ff00u, CPropertyManager::kSilent);
        const QImage image = Draw(label, QSize(200, 100));
        const QRectF area = label.GetTextArea();
        EXPECT_EQ(area, QRectF(10, 10, 160, 60).adjusted(c.margin + c.penWidth, c.margin + c.penWidth,
                                                       -(c.margin + c.penWidth), -(c.margin + c.penWidth)));
        // Black text pixels lie only inside the text area.
        QRect black;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0 && qGreen(image.pixel(x, y)) < 100)
                    black |= QRect(x, y, 1, 1);
        ASSERT_FALSE(black.isEmpty());
        EXPECT_TRUE(area.toAlignedRect().contains(black)) << black.x() << "," << black.y() << " "
                                                          << black.width() << "x" << black.height();
        const QRectF text = label.GetTextRect();
        if (c.centred) {
            EXPECT_NEAR(text.center().x(), area.center().x(), 1.0);
            EXPECT_NEAR(text.center().y(), area.center().y(), 1.0);
        } else {
            EXPECT_NEAR(black.left(), area.left(), 3.0);
            EXPECT_NEAR(black.top(), area.top(), 8.0);
        }
    }
}

TEST(DragLabel, KeywordShowsItsValueFollowsRefreshAndGoesToTheClipboard)
{
    CInformedCanvas tree;
    tree.root.information->AddInformation(QStringLiteral("Count"), 12, QStringLiteral("S"), QString());
    auto* label = tree.Place(new CDragLabel(QStringLiteral("n = [Count]"), QStringLiteral("Label"), QString()),
                             QRectF(20, 20, 200, 60));
    EXPECT_EQ(label->GetShownText(), QStringLiteral("n = 12"));
    ASSERT_NE(label->GetEditor(), nullptr);
    EXPECT_TRUE(tree.root.information->HasNotify(label, INFO_REFRESHED));

    QMimeData mime;
    label->CreateMimeData(&mime);
    EXPECT_EQ(mime.text(), QStringLiteral("n = 12"));
    EXPECT_FALSE(mime.hasImage());
    EXPECT_FALSE(mime.hasFormat(QStringLiteral("image/svg+xml")));

    label->grab();
    EXPECT_TRUE(label->HasPicture());
    tree.root.information->AddInformation(QStringLiteral("Count"), 345, QStringLiteral("S"), QString());
    tree.root.information->NotifyInformationChanged();
    EXPECT_FALSE(label->HasPicture()) << "the refresh draws the label afresh";
    EXPECT_EQ(label->GetShownText(), QStringLiteral("n = 345"));
}

// A refresh of the information redraws a label only when what it shows differs from what its
// picture and mask were drawn from; a mask left behind while the label was hidden is drawn again.
TEST(DragLabel, RefreshRedrawsOnlyWhatNoLongerShowsTheInformation)
{
    struct Case
    {
        const char* name;
        int newCount;
        bool refontWhileHidden;
        bool redrawn;
    };
    const Case cases[] = {
        {"same value", 12, false, false},
        {"longer value", 12345678, false, true},
        {"same value, font grown while hidden", 12, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInformedCanvas tree;
        tree.root.information->AddInformation(QStringLiteral("Count"), 12, QStringLiteral("S"), QString());
        auto* label = tree.Place(new CDragLabel(QStringLiteral("n = [Count]"), QStringLiteral("Label"), QString()),
                                 QRectF(20, 20, 300, 80));
        label->show();
        label->UpdateMask();
        label->grab();
        ASSERT_TRUE(label->HasPicture());
        const QRegion before = label->mask();
        ASSERT_FALSE(before.isEmpty());
        if (c.refontWhileHidden) {
            label->hide();
            QFont font = label->GetFontProperty(CDragLabel::kLabelFontKey);
            font.setPointSizeF(font.pointSizeF() * 2);
            label->SetFontProperty(CDragLabel::kLabelFontKey, font, CPropertyManager::kNotifyWhenKeyNotifies);
            label->show();
            label->grab();
        }
        tree.root.information->AddInformation(QStringLiteral("Count"), c.newCount, QStringLiteral("S"), QString());
        tree.root.information->NotifyInformationChanged();
        EXPECT_EQ(label->GetShownText(), QStringLiteral("n = %1").arg(c.newCount));
        if (c.redrawn) {
            EXPECT_NE(label->mask(), before) << "the mask follows the text drawn anew";
        } else {
            EXPECT_TRUE(label->HasPicture()) << "the picture shows the same text";
            EXPECT_EQ(label->mask(), before);
        }
    }
}

// Whatever a label kept drawn when the information is refreshed (a picture and a mask, a mask
// alone, or nothing but a mask left behind, shown or hidden), afterwards it shows what a label
// placed anew over the same information shows: the same mask once shown, the same picture.
TEST(DragLabel, AfterARefreshALabelShowsWhatANewLabelShows)
{
    enum Kept { kPictureAndMask, kMaskOnly, kMaskLeftBehind, kHidden };
    struct Case
    {
        const char* name;
        Kept kept;
        int newCount;
    };
    const Case cases[] = {
        {"picture and mask, same value", kPictureAndMask, 12},
        {"picture and mask, longer value", kPictureAndMask, 12345678},
        {"mask only, same value", kMaskOnly, 12},
        {"mask only, longer value", kMaskOnly, 12345678},
        {"mask left behind while dragged, same value", kMaskLeftBehind, 12},
        {"mask left behind while dragged, longer value", kMaskLeftBehind, 12345678},
        {"hidden with the mask left behind, same value", kHidden, 12},
        {"hidden with the mask left behind, longer value", kHidden, 12345678},
    };
    const QRectF rect(20, 20, 300, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInformedCanvas tree;
        tree.root.information->AddInformation(QStringLiteral("Count"), 12, QStringLiteral("S"), QString());
        auto* label = tree.Place(new CDragLabel(QStringLiteral("n = [Count]"), QStringLiteral("Label"), QString()), rect);
        label->show();
        label->UpdateMask();
        if (c.kept == kPictureAndMask)
            label->grab();
        if (c.kept == kMaskLeftBehind) {
            label->SetDragging(true);
            label->UpdateMask();
            label->SetDragging(false);
        }
        if (c.kept == kHidden) {
            // A change while hidden leaves the mask behind, as on a page not shown.
            label->hide();
            label->UpdateMask();
        }
        ASSERT_EQ(label->HasPicture(), c.kept == kPictureAndMask);
        ASSERT_EQ(label->IsMaskBehind(), c.kept == kMaskLeftBehind || c.kept == kHidden);
        tree.root.information->AddInformation(QStringLiteral("Count"), c.newCount, QStringLiteral("S"), QString());
        tree.root.information->NotifyInformationChanged();
        label->show();
        EXPECT_FALSE(label->IsMaskBehind());
        const QRegion keptMask = label->mask();
        const QImage keptImage = label->grab().toImage();
        label->hide();

        auto* fresh = tree.Place(new CDragLabel(QStringLiteral("n = [Count]"), QStringLiteral("Fresh"), QString()), rect);
        fresh->show();
        fresh->UpdateMask();
        EXPECT_EQ(keptMask, fresh->mask());
        EXPECT_EQ(keptImage, fresh->grab().toImage());
    }
}

// A label whose keyword names no unit yet shows nothing in its place, on screen and in its
// copy, while its text keeps the keyword for the value to come.
TEST(DragLabel, AKeywordWithoutItsUnitShowsNothingUntilTheUnitExists)
{
    CInformedCanvas tree;
    auto* label = tree.Place(new CDragLabel(QStringLiteral("File: [FileName]"), QStringLiteral("Label"), QString()),
                             QRectF(20, 20, 200, 60));
    EXPECT_EQ(label->GetShownText(), QStringLiteral("File: "));
    QMimeData mime;
    label->CreateMimeData(&mime);
    EXPECT_EQ(mime.text(), QStringLiteral("File: "));
    EXPECT_EQ(label->GetStringProperty(CDragLabel::kLabelTextKey), QStringLiteral("File: [FileName]"));
    tree.root.information->AddInformation(QStringLiteral("FileName"), QStringLiteral("data1.fcs"), QStringLiteral("S"),
                                          QString());
    tree.root.information->NotifyInformationChanged();
    EXPECT_EQ(label->GetShownText(), QStringLiteral("File: data1.fcs"));
}

TEST(DragLabel, ClickOnTheTextEditsTheRawTextAndReturnStoresIt)
{
    const CPlainLabelFontDefault plainFont;
    CInformedCanvas tree;
    tree.root.information->AddInformation(QStringLiteral("Count"), 12, QStringLiteral("S"), QString());
    auto* label = tree.Place(new CDragLabel(QStringLiteral("[Count] cells"), QStringLiteral("Label"), QString()),
                             QRectF(40, 40, 240, 80));
    label->SetBoolProperty(CDumbObject::kEditEnableKey, true, CPropertyManager::kSilent);
    label->show();
    // Selected first, so that the click itself changes nothing else that redraws the label.
    tree.canvas->SelectDragWidget(label, false);
    label->grab();
    const QPoint onText = (label->GetTextRect().center() - QPointF(label->geometry().topLeft())).toPoint();
    zvtest::Click(label, Qt::LeftButton, Qt::NoModifier, onText);
    ASSERT_TRUE(label->IsEditing());
    EXPECT_FALSE(label->HasPicture()) << "the shown text goes while the editor covers it";
    {
        QImage image(QSize(400, 200), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        label->DrawObject(&painter);
        painter.end();
        const QRect text = label->GetTextRect().toAlignedRect();
        int dark = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                dark += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_EQ(dark, 0) << "no text under the editor";
    }
    CInfoLineEdit* editor = label->GetEditor();
    EXPECT_EQ(editor->text(), QStringLiteral("[Count] cells"));
    EXPECT_EQ(editor->font().pointSize(), 12);
    EXPECT_EQ(editor->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_GE(editor->width(), 240 - 2 * 2);
    EXPECT_FALSE(label->GetControlHandle(CControlHandle::kRotationGrip)->visible);

    editor->setText(QStringLiteral("[Count] events"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(label->IsEditing());
    EXPECT_EQ(label->GetStringProperty(CDragLabel::kLabelTextKey), QStringLiteral("[Count] events"));
    EXPECT_EQ(label->GetShownText(), QStringLiteral("12 events"));
    EXPECT_TRUE(label->GetControlHandle(CControlHandle::kRotationGrip)->visible);

    // Deselection stores too; a click beside the text closes the editor.
    zvtest::Click(label, Qt::LeftButton, Qt::NoModifier, onText);
    ASSERT_TRUE(label->IsEditing());
    editor->setText(QStringLiteral("changed"));
    label->SetBoolProperty(CDragWidget::kSelectedKey, false, CPropertyManager::kNotifyWhenKeyNotifies);
    EXPECT_FALSE(label->IsEditing());
    EXPECT_EQ(label->GetStringProperty(CDragLabel::kLabelTextKey), QStringLiteral("changed"));
}

TEST(DragLabel, LabelsOutsideTheTreeOrWithoutEditingNeverEdit)
{
    CDragLabel loose(QStringLiteral("loose"), QStringLiteral("Label"), QString());
    Place(loose, QRectF(0, 0, 100, 40));
    loose.BeginTextEdit();
    EXPECT_FALSE(loose.IsEditing());
    loose.EndTextEdit();
    EXPECT_EQ(loose.GetStringProperty(CDragLabel::kLabelTextKey), QStringLiteral("loose"));

    CInformedCanvas tree;
    auto* label = tree.Place(new CDragLabel(QStringLiteral("text"), QStringLiteral("Label"), QString()),
                             QRectF(40, 40, 200, 60));
    label->SetBoolProperty(CDumbObject::kEditEnableKey, false, CPropertyManager::kSilent);
    label->show();
    label->grab();
    const QPoint onText = (label->GetTextRect().center() - QPointF(label->geometry().topLeft())).toPoint();
    zvtest::Click(label, Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_FALSE(label->IsEditing());
}

// --- Picture ---------------------------------------------------------------------------------------

namespace {

QPixmap Quarters(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.fillRect(QRect(w / 2, 0, w - w / 2, h), Qt::blue);
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace

TEST(DragBitmap, FitsItsPictureWithoutOutlineOrFillAndStretches)
{
    CDragBitmap bitmap(Quarters(640, 480));
    EXPECT_EQ(bitmap.GetName(), QStringLiteral("Drag Bitmap"));
    EXPECT_EQ(bitmap.GetIntProperty(CDragRectangle::kPenStyleKey), 0);
    EXPECT_EQ(bitmap.GetIntProperty(CDragRectangle::kFillStyleKey), 0);
    EXPECT_FALSE(ListedKeys(bitmap).contains(CDragRectangle::kShapeTypeKey));
    bitmap.FitToPixmap();
    EXPECT_EQ(bitmap.GetDisplayedRect().size(), QSizeF(640, 480));

    Place(bitmap, QRectF(0, 0, 40, 100));
    const QImage image = Draw(bitmap, QSize(60, 120));
    EXPECT_EQ(image.pixel(5, 95), 0xffff0000u);
    EXPECT_EQ(image.pixel(35, 5), 0xff0000ffu) << "stretched both ways, halves stay halves";
    EXPECT_EQ(qAlpha(image.pixel(45, 50)), 0);

    CDragBitmap empty;
    empty.FitToPixmap();
    EXPECT_EQ(empty.GetDisplayedRect().size(), QSizeF(100, 100));
    empty.SetIntProperty(CDragRectangle::kPenStyleKey, 1, CPropertyManager::kSilent);
    Place(empty, QRectF(10, 10, 50, 50));
    EXPECT_EQ(Draw(empty).pixel(10, 30), 0xff000000u) << "an empty picture draws its rectangle";

    bitmap.SetIntProperty(CDragRectangle::kPenStyleKey, 1, CPropertyManager::kSilent);
    bitmap.ResetPropertiesToDefaults();
    EXPECT_EQ(bitmap.GetIntProperty(CDragRectangle::kPenStyleKey), 0);
    EXPECT_EQ(bitmap.GetIntProperty(CDragRectangle::kFillStyleKey), 0);
}

TEST(DragBitmap, SaveReadAndCopyKeepThePixels)
{
    const QImage source = Quarters(64, 48).toImage();
    for (const int format : archivetest::kBothFormats) {
        SCOPED_TRACE(archivetest::FormatName(format));
        CDragBitmap from(QPixmap::fromImage(source));
        CDragBitmap into;
        ASSERT_EQ(archivetest::RoundTrip(&from, &into, format), 0);
        EXPECT_EQ(into.GetPixmap().toImage().convertToFormat(source.format()), source);
        EXPECT_FALSE(into.HasProperty(CDragBitmap::kSerializePixmapDataKey));
        EXPECT_FALSE(from.HasProperty(CDragBitmap::kSerializePixmapDataKey));
    }
    CDragBitmap original(QPixmap::fromImage(source));
    CDragBitmap copy;
    copy.CopyFrom(&original);
    EXPECT_EQ(copy.GetPixmap().toImage().convertToFormat(source.format()), source);

    // Saved again after its picture changed, by a new picture or a copy, the object stores the
    // picture it has now, not the one it stored before.
    QImage other = source;
    other.fill(Qt::green);
    CDragBitmap changing(QPixmap::fromImage(source));
    const auto stored = [&changing, &source] {
        CDragBitmap into;
        EXPECT_EQ(archivetest::RoundTrip(&changing, &into, CArchive::kBinary), 0);
        return into.GetPixmap().toImage().convertToFormat(source.format());
    };
    EXPECT_EQ(stored(), source);
    EXPECT_EQ(stored(), source);
    changing.SetPixmap(QPixmap::fromImage(other));
    EXPECT_EQ(stored(), other);
    changing.CopyFrom(&original);
    EXPECT_EQ(stored(), source);
}

TEST(DragBitmap, DamagedPictureBytesGiveAnEmptyPicture)
{
    const QByteArray good = CDragBitmap::EncodePixmap(Quarters(8, 8), 8);
    bool ok = false;
    EXPECT_FALSE(CDragBitmap::DecodePixmap(good, 8, &ok).isNull());
    EXPECT_TRUE(ok);
    for (const QByteArray& bad : {good.left(good.size() / 2), QByteArray("\xff\xff\xff\xff garbage", 12)}) {
        const QPixmap pixmap = CDragBitmap::DecodePixmap(bad, 8, &ok);
        EXPECT_TRUE(pixmap.isNull());
        EXPECT_FALSE(ok);
    }
}
