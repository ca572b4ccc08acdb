#pragma once
// The paper a canvas shows behind its drag objects: a page of a size in inches or centimetres, an
// optional mat round it (like the mat round a framed picture) with a drop shadow under the page,
// and an optional dashed guide at the page margins.
//
// The canvas holds it as its child "BackgroundDrawing".  All geometry is computed once per change
// into five integer rectangles in canvas pixels (inclusive corners): page, margins, mat and the two
// shadow strips; drawing only fills them.  Lengths become pixels with the canvas's
// CanvasXScreenDPI / CanvasYScreenDPI and ZoomPercentage; before the canvas is known nothing is
// computed.  The background tells its canvas by messages, which climb the owners: REPAINT (0) and
// RESIZE (1, with kSizeChanged or kZoomChanged) after which the canvas makes itself
// GetDrawingRect()'s size.

#include "SmartSystem/CDumbObject.h"

#include <QtCore/QRect>

class CPropertyManager;
class QPainter;

class CDrawPageBackground : public CDumbObject
{
    ZV_CLASS(CDrawPageBackground)
    Q_DECLARE_TR_FUNCTIONS(CDrawPageBackground)

public:
    static constexpr qint32 kUseMetricKey = zv::KeyIdOf("UseMetric");
    static constexpr qint32 kZoomPercentageKey = zv::KeyIdOf("ZoomPercentage");
    static constexpr qint32 kPageWidthKey = zv::KeyIdOf("PageWidth");
    static constexpr qint32 kPageHeightKey = zv::KeyIdOf("PageHeight");
    static constexpr qint32 kShowMatKey = zv::KeyIdOf("ShowMat");
    static constexpr qint32 kRightMatMarginKey = zv::KeyIdOf("RightMatMargin");
    static constexpr qint32 kBottomMatMarginKey = zv::KeyIdOf("BottomMatMargin");
    static constexpr qint32 kLeftMatMarginKey = zv::KeyIdOf("LeftMatMargin");
    static constexpr qint32 kTopMatMarginKey = zv::KeyIdOf("TopMatMargin");
    static constexpr qint32 kShadowOffsetKey = zv::KeyIdOf("ShadowOffset");
    static constexpr qint32 kPageColorKey = zv::KeyIdOf("PageColor");
    static constexpr qint32 kMatColorKey = zv::KeyIdOf("MatColor");
    static constexpr qint32 kShadowColorKey = zv::KeyIdOf("ShadowColor");
    static constexpr qint32 kRightMarginKey = zv::KeyIdOf("RightMargin");
    static constexpr qint32 kBottomMarginKey = zv::KeyIdOf("BottomMargin");
    static constexpr qint32 kLeftMarginKey = zv::KeyIdOf("LeftMargin");
    static constexpr qint32 kTopMarginKey = zv::KeyIdOf("TopMargin");
    static constexpr qint32 kShowMarginGuideKey = zv::KeyIdOf("ShowMarginGuide");

    // Messages to the canvas and the parameters of RESIZE.
    static constexpr qint64 REPAINT = s_commandBase + 0;
    static constexpr qint64 RESIZE = s_commandBase + 1;
    static constexpr qint32 kSizeChanged = 4096;
    static constexpr qint32 kZoomChanged = 4097;
    static constexpr quint32 kMarginGuideColor = 0xC0C0C0;

    CDrawPageBackground();
    CDrawPageBackground(const QString& name, const QString& description);

    // Fills the mat, the page and the shadows and draws the margin guide; on anything but a widget
    // (printer, image, SVG) only the page is filled.  The area is not used.
    virtual void DrawBackground(QPainter* painter, const QRect& area);
    // The same for a screen (mat, shadows, guide) or for output (the page only), whatever the
    // painter's device: the canvas keeps its screen picture in an image.
    void DrawBackgroundFor(QPainter* painter, bool onScreen);
    // The mat rectangle when the mat is shown, else the page rectangle.
    virtual QRect GetDrawingRect() const;

    QRect GetPageRect() const { return m_pageRect; }
    QRect GetMarginRect() const { return m_marginRect; }
    QRect GetMatRect() const { return m_matRect; }
    QRect GetRightShadowRect() const { return m_rightShadowRect; }
    QRect GetBottomShadowRect() const { return m_bottomShadowRect; }
    // The canvas's object side, from which the resolutions are read; null until known.
    CPropertyManager* GetCanvas() const { return m_canvas; }

    // The five rectangles from the keys and the canvas's resolutions (nothing without a canvas).
    void ComputeGeometry();

    void CreateAllCommunications() override;
    void OnAddedToParent() override;
    void SerializeExtraData(CArchive& archive) override;
    void CopyFrom(CDumbObject* source) override;
    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

private:
    void SetUp();
    void SendResizeAndRepaint(qint32 reason);
    // Lengths in pixels at the current unit, resolution and zoom (before rounding).
    double Horizontal(double length) const;
    double Vertical(double length) const;

    CPropertyManager* m_canvas = nullptr;
    QRect m_pageRect;
    QRect m_marginRect;
    QRect m_matRect;
    QRect m_rightShadowRect;
    QRect m_bottomShadowRect;
};
