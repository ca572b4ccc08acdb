// The action editor paints its cell as a push button with its caption, headless into an image.

#include "PropertySystem/CPropertyActionEditor.h"

#include "SmartSystem/CPropertyManager.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

#include <memory>

namespace {

constexpr qint32 kNamelessKey = zv::KeyIdOf("ActionPaintNameless");
ZV_REGISTER_PROPERTY_KEY(kNamelessKey, "ActionPaintNameless", PropertyType::Text, QString());

const QColor kActiveText(255, 0, 0);
const QColor kDisabledText(0, 0, 255);
const QColor kHighlight(0, 200, 0);
const QRect kCell(10, 10, 200, 30);

// A plain table in a fixed style, and a palette whose colours tell the parts apart.
class ActionEditorPaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.setStyle(style.get());
        palette = style->standardPalette();
        palette.setColor(QPalette::Active, QPalette::ButtonText, kActiveText);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, kActiveText);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledText);
        palette.setColor(QPalette::Active, QPalette::Highlight, kHighlight);
    }

    QStyleOptionViewItem Option(bool enabled, bool selected) const
    {
        QStyleOptionViewItem option;
        option.rect = kCell;
        option.palette = palette;
        option.state = QStyle::State_Active;
        if (enabled)
            option.state |= QStyle::State_Enabled;
        if (selected)
            option.state |= QStyle::State_Selected;
        return option;
    }

    QImage Render(CPropertyActionEditor& editor, const QStyleOptionViewItem& option, const QSize& cellSize,
                  bool pressable)
    {
        QImage image(240, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        editor.PaintButton(&painter, option, &table, {cellSize, pressable});
        painter.end();
        return image;
    }

    // Pixels close to the colour, inside the rectangle.
    static int CountNear(const QImage& image, const QColor& colour, const QRect& within)
    {
        int count = 0;
        for (int y = within.top(); y <= within.bottom(); ++y) {
            for (int x = within.left(); x <= within.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60
                    && std::abs(c.blue() - colour.blue()) < 60 && c.alpha() > 200)
                    ++count;
            }
        }
        return count;
    }

    static bool TransparentOutsideCell(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!kCell.contains(x, y) && image.pixelColor(x, y).alpha() != 0)
                    return false;
        return true;
    }

    std::unique_ptr<QStyle> style{QStyleFactory::create(QStringLiteral("Fusion"))};
    QTableWidget table;
    QPalette palette;
};

TEST_F(ActionEditorPaint, ButtonShowsItsCaptionEnabledOnlyWhenPressable)
{
    CPropertyActionEditor editor(QStringLiteral("Show Prob Hist..."));
    CPropertyActionEditor blank{QString()};
    const QStyleOptionViewItem option = Option(true, false);

    const QImage pressable = Render(editor, option, kCell.size(), true);
    const QImage locked = Render(editor, option, kCell.size(), false);
    const QImage empty = Render(blank, option, kCell.size(), true);

    EXPECT_GT(CountNear(pressable, kActiveText, kCell), 20);
    EXPECT_EQ(CountNear(pressable, kDisabledText, kCell), 0);
    // A button that cannot be pressed shows its caption in the disabled colour.
    EXPECT_EQ(CountNear(locked, kActiveText, kCell), 0);
    EXPECT_GT(CountNear(locked, kDisabledText, kCell), 20);
    EXPECT_EQ(CountNear(empty, kActiveText, kCell), 0);
    for (const QImage* image : {&pressable, &locked, &empty})
        EXPECT_TRUE(TransparentOutsideCell(*image));
}

TEST_F(ActionEditorPaint, SelectedCellOfAPlainTableIsHighlightedAroundTheButton)
{
    CPropertyActionEditor editor(QStringLiteral("Edit..."));
    const QSize smaller(150, 20);
    const QPoint besideButton(kCell.left() + 180, kCell.top() + 25);

    const QImage selected = Render(editor, Option(true, true), smaller, true);
    EXPECT_EQ(selected.pixelColor(besideButton), kHighlight);
    EXPECT_TRUE(TransparentOutsideCell(selected));

    const QImage plain = Render(editor, Option(true, false), smaller, true);
    EXPECT_EQ(plain.pixelColor(besideButton).alpha(), 0);
}

TEST_F(ActionEditorPaint, PaintTakesTheCellFromTheOption)
{
    CPropertyActionEditor editor(QStringLiteral("Import..."));
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        QImage image(240, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        EXPECT_TRUE(editor.Paint(&table, nullptr, &painter, Option(enabled, false), QVariant()));
        painter.end();
        EXPECT_GT(CountNear(image, enabled ? kActiveText : kDisabledText, kCell), 20);
        EXPECT_TRUE(TransparentOutsideCell(image));
    }
}

TEST(ActionEditorCaption, KeyWithoutCaptionShowsItsName)
{
    EXPECT_EQ(CPropertyActionEditor(kNamelessKey).buttonText, QStringLiteral("ActionPaintNameless"));
}

}  // namespace
