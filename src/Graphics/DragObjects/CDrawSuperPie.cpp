// The super pie: normalising, the concentric sectors, the labels on leader lines.

#include "Graphics/DragObjects/CDrawSuperPie.h"

#include "Graphics/DragObjects/SuperPieLabelLayout.h"

#include "Utilities/CUtils.h"
#include "mathematics/MathConstants.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

CDrawSuperPie::CDrawSuperPie() = default;

CDrawSuperPie::~CDrawSuperPie() = default;

CDrawSuperPie::Slice* CDrawSuperPie::AddSlice(double value, quint32 colour, qint32 fillStyle)
{
    auto slice = std::make_unique<Slice>();
    slice->value = value;
    slice->parts.push_back(Part{colour, fillStyle});
    slices.push_back(std::move(slice));
    return slices.back().get();
}

void CDrawSuperPie::ClearSlices()
{
    slices.clear();
}

void CDrawSuperPie::SetPercentLabel(double value, int decimals)
{
    percentLabel = CUtils::DoubleToString(value, decimals) + QLatin1Char('%');
}

void CDrawSuperPie::NormalizeSlices()
{
    double sum = 0;
    for (const auto& slice : slices)
        sum += slice->value;
    // A total of zero (or less) has no percentages; the values stay as they are.
    if (!(sum > 0) || !std::isfinite(sum))
        return;
    for (const auto& slice : slices)
        slice->value = slice->value * 100 / sum;
}

int CDrawSuperPie::TextPixelSize() const
{
    return int(std::trunc(std::round(font.pointSizeF()) * 1000.0 / 72.0));
}

QFont CDrawSuperPie::TextFont() const
{
    QFont textFont(font);
    const int pixels = TextPixelSize();
    if (pixels > 0)
        textFont.setPixelSize(pixels);
    return textFont;
}

void CDrawSuperPie::Draw(QPainter* painter, bool withLabels)
{
    double sum = 0;
    for (const auto& slice : slices)
        sum += slice->value;
    const bool drawable = sum > 0 && std::isfinite(sum);
    m_labelBoxes.clear();
    NormalizeSlices();
    painter->save();
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    // A painter already holding the text font keeps it: setting a font looks its engine up again.
    const QFont textFont = TextFont();
    if (painter->font() != textFont)
        painter->setFont(textFont);
    m_text.SetFont(painter->font());
    if (drawable) {
        const QBrush base(QColor::fromRgb(QColor::fromRgba(baseColour).rgb()), Qt::SolidPattern);
        const QTransform inverse = painter->worldTransform().inverted();
        int a = 1440;
        for (const auto& slice : slices) {
            const int span = int(std::trunc(slice->value * 360 * 16 / 100));
            const int n = int(slice->parts.size());
            for (int k = 0; k < n; ++k) {
                const double w = width - k * width / n;
                const double h = height - k * height / n;
                const QRectF r(centreX - w / 2, centreY - h / 2, w, h);
                // The sector as QPainter::drawPie makes it, made once for both of its fills.
                QPainterPath sector;
                sector.moveTo(r.center());
                sector.arcTo(r.x(), r.y(), r.width(), r.height(), a / 16.0, -span / 16.0);
                sector.closeSubpath();
                // The base under the part's pattern, then the pattern with the outline: the outline
                // is stroked once.
                painter->fillPath(sector, base);
                const Part& part = slice->parts[std::size_t(k)];
                QBrush brush(QColor::fromRgb(QColor::fromRgba(part.colour).rgb()), Qt::BrushStyle(part.fillStyle));
                brush.setTransform(inverse);
                painter->setBrush(brush);
                painter->drawPath(sector);
            }
            a -= span;
        }
        if (withLabels)
            DrawLabels(painter);
    }
    m_text.DrawAligned(painter, cellRect, int(Qt::AlignHCenter | Qt::AlignTop), percentLabel);
    painter->restore();
}

void CDrawSuperPie::DrawLabels(QPainter* painter)
{
    m_labelBoxes.clear();
    const double r = height / 2;
    const double d = cellRect.height() / 10;
    const QSizeF dot(width / 30, height / 30);
    const QRectF pieRect(centreX - width / 2, centreY - height / 2, width, height);
    m_text.SetFont(painter->font());
    double theta = 1.5 * zv::kPi;
    // The percent figure at the top of the cell is in the way of both sides' labels.
    const QRect figure = percentLabel.isEmpty() ? QRect()
                                                : m_text.AlignedBounds(cellRect.toAlignedRect(),
                                                                       int(Qt::AlignHCenter | Qt::AlignTop), percentLabel);
    std::vector<QRect> side;
    if (!percentLabel.isEmpty())
        side.push_back(figure);
    // Boxes every label keeps off without being pushed by them: the areas kept out, and the left
    // half's labels once the right half's are placed.
    std::vector<QRect> blocked;
    for (const QRectF& area : keepOut)
        blocked.push_back(area.toAlignedRect());
    bool left = false;
    painter->save();
    for (auto it = slices.rbegin(); it != slices.rend(); ++it) {
        const Slice& slice = **it;
        const double span = 2 * zv::kPi * slice.value / 100;
        const double m = theta - span / 2;
        theta -= span;
        if (slice.label.isEmpty())
            continue;
        const QPointF e(centreX + r * std::cos(m), centreY + r * std::sin(m));
        painter->setBrush(Qt::black);
        QRectF dotRect(QPointF(), dot);
        dotRect.moveCenter(e);
        painter->drawEllipse(dotRect);
        const QPointF p(centreX + (r + d) * std::cos(m), centreY + (r + d) * std::sin(m));

        const QRect text = m_text.Bounds(slice.label);
        if (m > zv::kPi / 2 && m <= 1.5 * zv::kPi) {
            left = true;
        } else {
            if (left) {
                blocked.insert(blocked.end(), side.begin() + (percentLabel.isEmpty() ? 0 : 1), side.end());
                side.clear();
                if (!percentLabel.isEmpty())
                    side.push_back(figure);
            }
            left = false;
        }
        const QRect box = zv::PlaceSliceLabel(cellRect, pieRect, p, text.size(), left, side, blocked, labelReach);
        side.push_back(box);

        const QPoint bend(int(std::trunc(p.x())), int(std::trunc(p.y())));
        const int boxMiddle = box.center().y();
        // The leader ends at the box's nearer side; a box over its bend is reached straight up or down.
        const int end = box.right() < bend.x() ? box.right() : box.left() > bend.x() ? box.left() : bend.x();
        const int level = end == bend.x() ? (boxMiddle < bend.y() ? box.bottom() : box.top()) : boxMiddle;
        const QLine leader[] = {QLine(QPoint(int(std::trunc(e.x())), int(std::trunc(e.y()))), bend),
                                QLine(bend, QPoint(end, level))};
        painter->drawLines(leader, 2);
        m_text.DrawAligned(painter, QRectF(box), int(Qt::AlignCenter), slice.label);
        m_labelBoxes.push_back(QRectF(box));
    }
    painter->restore();
}
