#pragma once
// The axis painter: turns a range and a display transform type into ticks with their labels, and
// draws them as an axis (line, long and short tick marks, numbers, the axis label and, on linear
// axes with large values, the note "(x 10)").  It knows nothing of properties or widgets: its
// owner passes the range, fonts, colours, painter and end points.  Its own transform places the
// ticks along the axis and maps pixel positions back to values.

#include "Graphics/DragObjects/CAxisTick.h"
#include "SmartSystem/CValidation.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QFont>
#include <QtGui/QRgb>
#include <QtCore/QString>

class CSmartTransform;
class QFont;
class QPainter;

class CDrawAxis : public CValidation
{
public:
    CDrawAxis();
    ~CDrawAxis();
    CDrawAxis(const CDrawAxis&) = delete;
    CDrawAxis& operator=(const CDrawAxis&) = delete;

    // Ticks (copied), factor, steps, transform settings, label box and show flags; not the counts.
    void CopyFrom(const CDrawAxis& other);
    // Types: 0 linear, 1 log, 2 HyperLog, 3 hyperbolic sine, 4 VLog; others give no ticks.
    void SetupScale(int type, double min, double low, double high, double max, int majorCount, int minorCount,
                    double bCoefficient, double vlogAlpha, double vlogBeta, double maxTransformRange);
    // Orientation 0: horizontal, start the left end, ticks and text below; 1: vertical, start the
    // bottom end, ticks and text to the left.
    void Paint(QPainter& painter, int orientation, QPoint start, QPoint end, const QFont& numberFont,
               const QFont& labelFont, QRgb numberColor, QRgb labelColor, const QString& labelText, int penWidth,
               QRgb penColor);
    // Everything Paint draws from: its arguments, the ticks as drawn, the exponent factor, the
    // show flags and the shown area; and what Paint leaves behind, the label box and the pixel
    // range of the transform, so that a box or range changed since (a paint onto another device)
    // counts as a change too.  Paint draws the same pixels and leaves the same state for equal
    // inputs, so a picture of the axis stays right while they stay equal.
    struct PaintInputs
    {
        struct Tick
        {
            double position = 0;
            bool major = false;
            bool visible = true;
            bool hasLabel = false;
            bool hasExponent = false;
            bool negative = false;
            QString labelText;
            QString exponentText;
            bool operator==(const Tick&) const = default;
        };
        int orientation = 0;
        QPoint start;
        QPoint end;
        QFont numberFont;
        QFont labelFont;
        QRgb numberColor = 0;
        QRgb labelColor = 0;
        QString labelText;
        int penWidth = 0;
        QRgb penColor = 0;
        QList<Tick> ticks;
        double exponentFactor = 1;
        bool showLabel = true;
        bool showNumbers = true;
        bool showTicks = true;
        QRect shownArea;
        QRect labelBox;
        double lowRange2 = 0;
        double highRange2 = 0;
        bool operator==(const PaintInputs&) const = default;
    };
    // The inputs of a Paint with these arguments and the present ticks and settings.
    PaintInputs InputsOf(int orientation, QPoint start, QPoint end, const QFont& numberFont, const QFont& labelFont,
                         QRgb numberColor, QRgb labelColor, const QString& labelText, int penWidth,
                         QRgb penColor) const;
    // The whole-pixel offset from the axis's start of a tick at the scale position (0 .. 100) on
    // an axis whose end lies span pixels from its start (negative for a vertical axis, which runs
    // upwards).  Paint puts its ticks there; the plots' grid lines use it to meet them.
    static int TickOffset(int span, double position);
    // The depth the axis needs across its length: label, numbers and ticks; at least 10.
    int GetLabelExtent(const QFont& labelFont, const QFont& numberFont) const;
    void ClearTicks();

    const QList<CAxisTick*>& Ticks() const { return m_ticks; }
    QRect LabelBox() const { return m_labelBox; }
    CSmartTransform* Transform() const { return m_transform; }
    double ExponentFactor() const { return m_exponentFactor; }
    double MinorStep() const { return m_minorStep; }
    double MajorStep() const { return m_majorStep; }

    // The step of count parts of range among d, 2d, 5d and 10d; 1 for a negative range.
    static double NiceStep(double range, int count);
    static double RoundUpToDecade(double v);
    static double RoundUpToMultiple(double v, double step);

    bool showLabel = true;
    bool showNumbers = true;
    bool showTicks = true;
    // The area the numbers must stay within, in the painter's coordinates: a number at either end
    // of the axis that would pass it is moved inwards instead of being cut by the edge.  An empty
    // area sets no limit.
    QRect shownArea;

private:
    struct BiexponentialStart
    {
        double start = 0;
        double step = 1;
        double zoneLimit = 10;
        double zoneRatio = 1;
    };

    void BuildLinearTicks(double low, double high, double minorStep, double majorStep, double factor);
    void BuildLogTicks(double low, double high);
    void BuildBiexponentialTicks(double low, double high);
    BiexponentialStart FirstBiexponentialTick(double low) const;
    // The scale position (0 .. 100) of a value through the transform.
    double PositionOf(double value) const;
    void AddTick(double value, bool major, bool visible, double labelValue);

    QList<CAxisTick*> m_ticks;
    double m_exponentFactor = 1;
    double m_minorStep = 0;
    double m_majorStep = 0;
    int m_minorCount = 1;
    int m_majorCount = 1;
    CSmartTransform* m_transform = nullptr;
    QRect m_labelBox;
};
