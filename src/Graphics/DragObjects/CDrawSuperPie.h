#pragma once
// Draws a super pie: a pie chart whose slices may be split into concentric parts, each with its
// own colour and fill pattern over a common base colour, optionally labelled outside the pie on
// leader lines, with a percent figure above it.  A plain drawing class: the owner fills the
// members and slices, calls Draw with a painter, and clears the slices for the next pie.
//
// Lengths are in the painter's units.  Slices run clockwise from 12 o'clock in list order; Draw
// first turns their values into percentages of the total.  Angles of sectors are whole
// sixteenths of a degree, so rounding can leave a sliver bare before 12 o'clock.  A pie whose
// values do not add up to a positive total draws only its percent label.  Labels stay inside the
// cell rectangle sideways, those of one side are pushed apart, at most 10 times each, and none
// meets another or an area kept out (SuperPieLabelLayout.h).

#include "Graphics/DragObjects/CTextExtentCache.h"
#include "SmartSystem/CValidation.h"

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <memory>
#include <vector>

class QPainter;

class CDrawSuperPie : public CValidation
{
public:
    struct Part
    {
        quint32 colour = 0;  // RGB; the alpha byte is ignored
        qint32 fillStyle = 1;  // a Qt brush style
    };
    struct Slice
    {
        std::vector<Part> parts;  // outermost first
        double value = 0;
        QString label;
    };

    CDrawSuperPie();
    virtual ~CDrawSuperPie();

    // Appends a slice with one part and an empty label.
    Slice* AddSlice(double value, quint32 colour, qint32 fillStyle);
    // Deletes every slice; the other members stay.
    void ClearSlices();
    // The percent label: the value with that many decimals and "%".
    void SetPercentLabel(double value, int decimals);
    // Each value as its percentage of the total; nothing when the total is not positive.
    void NormalizeSlices();
    // The pixel size of the texts: the font's point size (rounded) x 1000 / 72, truncated.
    int TextPixelSize() const;
    // The font of the texts: `font` at that pixel size (when above 0).
    QFont TextFont() const;
    void Draw(QPainter* painter, bool withLabels);
    void DrawLabels(QPainter* painter);
    // Where the labels went by the last DrawLabels, in slice order of drawing (last slice first).
    const std::vector<QRectF>& GetLabelBoxes() const { return m_labelBoxes; }

    double width = -1;
    double height = -1;
    double centreX = 0;
    double centreY = 0;
    std::vector<std::unique_ptr<Slice>> slices;
    QRectF cellRect;
    QFont font;
    quint32 baseColour = 0;
    QString percentLabel;
    // Areas the labels stay off (say a key drawn over the cell), in the painter's units.
    std::vector<QRectF> keepOut;
    // Where the labels of a crowded pie may go beyond the cell's top and bottom (say its column of
    // the graph); empty: the cell alone.
    QRectF labelReach;

private:
    std::vector<QRectF> m_labelBoxes;
    // The measures of the labels and the percent figure; a pie kept for the next paint keeps them.
    CTextExtentCache m_text;
};
