#pragma once
// The plots canvas: the data area of a graph.  A canvas (pages, drag objects, two transforms) that
// owns the graph's plot container "AllPlots" and population list "AllPlotPopulationInfo", keeps
// the second scale range of its transforms equal to its own size in thousandths of an inch (X 0 ..
// width, Y height .. 0: the vertical axis grows upwards), passes the graph's data passes and
// optimisation mode on to the container, and paints the plots in layers.
//
// Painting, bottom to top: from a cached image, rebuilt only when marked stale, the background
// fill, the grid unless it is on top, every static plot's main layer, their overlay layers, the
// grid when on top; then on every paint the animated plots' main and overlay layers and the static
// plots' dynamic layers, the container's last layer, and the drag objects (child widgets).  With
// PlotsEliminateBackgroundBleedThrough the static plot layers are drawn through an intermediate
// image whose painted pixels are made opaque, so the grid does not show through translucent
// fills.  While the size is dragged with a mouse button held, paints stretch the old image and a
// 200 ms coarse timer rebuilds it when the size settles; a resize without a held button rebuilds
// at the next paint.  Output (print, PDF, SVG) draws every layer directly, without the cache.
//
// Only lines, arrows, rectangles, ellipses and labels may be pasted onto it.  GUI thread only.

#include "Graphics/Canvas/CCanvasWidget.h"
#include "SmartSystem/CCheckedChild.h"

#include <QtCore/QRect>
#include <QtGui/QPixmap>

#include <memory>

class CAllPlotPopulationInfo;
class CAllPlots;

class CPlotsWidget : public CCanvasWidget
{
    ZV_CLASS(CPlotsWidget)

public:
    static constexpr qint32 kPlotsEliminateBackgroundBleedThroughKey =
        zv::KeyIdOf("PlotsEliminateBackgroundBleedThrough");
    static constexpr int kSettleIntervalMs = 200;

    CPlotsWidget();
    CPlotsWidget(QWidget* parent, const QString& name, const QString& description);
    ~CPlotsWidget() override;

    CAllPlots* GetAllPlots() const;
    CAllPlotPopulationInfo* GetPopulationInfo() const;

    // --- The graph's passes and modes: nothing without "AllPlots" ---------------------------------
    // The data-area transforms, then the container's prepare pass.
    virtual void PreparePlotData();
    virtual void ProcessPlotEvents();
    virtual void FinishPlotData();
    virtual void EnterOptimizationMode();
    virtual void LeaveOptimizationMode();

    // The second scale ranges: X 0 .. width x 1000 / CanvasXScreenDPI, Y height x 1000 /
    // CanvasYScreenDPI .. 0.
    void UpdateDataAreaTransforms();
    // Scales the painter to thousandths of an inch, updates the transforms, antialiasing on.
    void PreparePainter(QPainter* painter);

    // --- Cache ------------------------------------------------------------------------------------
    bool IsCacheStale() const { return m_cacheStale; }
    void SetCacheStale() { m_cacheStale = true; }
    // Marks the cache stale and schedules a repaint: what every change of the plots' looks asks.
    void InvalidatePlots();
    bool IsStretching() const { return m_stretching; }
    int GetSettleTimerId() const { return m_settleTimer; }
    const QPixmap* GetCachedImage() const { return m_cache.get(); }
    // Draws the static layers afresh into the cached image (the canvas's size, at the screen's
    // pixel ratio) and clears the stale mark.
    void RebuildCache();
    qint64 GetCacheRebuildCount() const { return m_rebuilds; }
    // The live layers over whatever the painter holds: every plot's main or dynamic layer, then
    // its overlay or dynamic overlay, then the container's last layer.
    void PaintLiveLayers(QPainter* painter);
    // The static plot layers through a transparent image whose painted pixels become opaque,
    // drawn at the pixel origin of the cache painter.
    void PaintPlotsThroughImage(QPainter* cachePainter);

    // --- Canvas overrides -------------------------------------------------------------------------
    void ResizeCanvasWidget(const QRectF& oldRect, const QRectF& newRect) override;
    void PaintPageForOutput(QPainter* painter) override;
    bool CanPasteClass(qint32 classId) override;
    // A plots canvas has no pages of its own to copy.
    bool CanCopyPageToClipboard() const override { return false; }

    // --- Object model -----------------------------------------------------------------------------
    bool ProcessMessage(CCommonInterface* sender, qint64 id, qint32 parameter, CDataTransfer* packet) override;
    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override;
    // The container's "Edit Graphic Options" dialog; 0 when editing is off or not accepted, 1
    // (modal) or -1 (modeless) when accepted.
    int Edit(bool modal, QWidget* parent) override;
    void CreateChildren() override;
    quint16 GetClassVersion() const override;
    QPixmap GetClassIcon() override;
    QString GetSourceFileName() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // Whether the user holds a mouse button while the size changes (the size is being dragged).
    virtual bool IsMouseButtonHeld() const;

private:
    void InitProperties();
    // Every static plot's main layer, then every static plot's overlay layer.
    void PaintStaticPlots(QPainter* painter);
    void StopSettleTimer();

    bool m_cacheStale = true;
    bool m_stretching = false;
    QRect m_lastRect;
    int m_settleTimer = -1;
    std::unique_ptr<QPixmap> m_cache;
    bool m_paintGuard = false;
    qint64 m_rebuilds = 0;
    // The container found by name last.
    CCheckedChild<CAllPlots> m_allPlots;
    // The resolution and size of the last store of the data-area ends, and the value stamps of
    // both transforms after it.
    struct DataAreaEnds
    {
        double dx = -1, dy = -1, w = -1, h = -1;
        quint64 xStamp = 0, yStamp = 0;
        bool operator==(const DataAreaEnds&) const = default;
    };
    DataAreaEnds m_lastEnds;
};
