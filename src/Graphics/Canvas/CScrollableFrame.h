#pragma once
// The canvas frame of a whole page on paper: the canvas sits in a scroll area with a page
// background ("BackgroundDrawing") that sizes it, so the user scrolls over a fixed-size page
// instead of the canvas stretching with the window.
//
// The scroll position lives in HorizontalScrollValue and VerticalScrollValue: the bars store their
// values there unannounced, and a value set by script (or read from an archive) moves its bar.  The
// canvas's zoom-to-area and zoom-reset messages change the zoom and the scroll position together;
// a mouse dragged past the viewport's edge scrolls.  GUI thread only.

#include "Graphics/Canvas/CCanvasFrame.h"

class QScrollArea;

class CScrollableFrame : public CCanvasFrame
{
    Q_OBJECT
    ZV_CLASS(CScrollableFrame)

public:
    static constexpr qint32 kHorizontalScrollValueKey = zv::KeyIdOf("HorizontalScrollValue");
    static constexpr qint32 kVerticalScrollValueKey = zv::KeyIdOf("VerticalScrollValue");

    // The zoom range of the canvas, in percent.
    static constexpr double kMinimumZoom = 25.0;
    static constexpr double kMaximumZoom = 300.0;
    // The margin kept visible around the mouse while a drag scrolls, in pixels.
    static constexpr int kScrollMargin = 10;

    CScrollableFrame();
    CScrollableFrame(QWidget* parent, const QString& name, bool toolAreaOnRight, const QString& description);
    ~CScrollableFrame() override;

    QScrollArea* GetScrollArea() const { return m_scrollArea; }

    // The zoom factor that makes an area (inclusive corners; a width or height below 1 counts as
    // 1) fill a viewport of the size in its tighter direction, limited so that the zoom from the
    // current percentage stays within 25 to 300 percent.
    static double ZoomFactorForArea(const QRect& area, const QSize& viewport, double currentPercent);

    // Zooms the canvas so that the area fills the viewport and scrolls its corner to the top left.
    void ZoomToArea(const QRect& area) override;
    // 100 percent, scrolled to the top left.
    void ResetZoom() override;

    void OnPropertyChanged(CDataTransfer* packet) override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;
    void OnChildrenSerialized(CArchive& archive) override;
    void CreateChildren() override;
    void OnChildAdded(CDumbObject* child) override;

public slots:
    void HorizontalScrollChanged(int value);
    void VerticalScrollChanged(int value);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildScrollArea();
    // The bars' ranges for the canvas's present size, so that values set now are not clamped to a
    // range the scroll area has not yet updated.
    void UpdateScrollRanges();
    // The bars moved to the stored scroll values.
    void ApplyScrollValues();

    QScrollArea* m_scrollArea = nullptr;
};
